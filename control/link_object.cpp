//===- control/link_object.cpp - The link object ZtLink --------------------===//

#include "control/link_object.h"

#include "ctlframe/com_boundary.h"
#include "ctlframe/com_object.h"
#include "include/zentab.h"

#include <new>

namespace {

/// What a failed link creation means to the client.
HRESULT LinkCreationResult(int code) {
    // Errors that stem from the names, reference or formula the client passed all become
    // E_INVALIDARG, for example ZT_ERROR_NOT_FOUND. A code not listed here ends as E_UNEXPECTED,
    // so a new engine error needs its own case to say more.
    switch (code) {
    case ZT_ERROR_NONE:
        return S_OK;
    case ZT_ERROR_NO_MEMORY:
        return E_OUTOFMEMORY;
    case ZT_ERROR_BAD_ARGUMENT:
    case ZT_ERROR_BAD_FORMULA:
    case ZT_ERROR_NOT_FOUND:
    case ZT_ERROR_BAD_RC:
    case ZT_ERROR_ONLY_ONE_RANGE:
    case ZT_ERROR_STRING_TOO_LONG:
    case ZT_ERROR_FORMULA_TOO_LONG:
    case ZT_ERROR_INVALID_NAME:
    case ZT_ERROR_UNABLE_TO_FIND_NAME:
        return E_INVALIDARG;
    default:
        return E_UNEXPECTED;
    }
}

/// Holds one reference for the time of a scope.
class ReferencePin {
public:
    // The object must not be null: both the constructor and the destructor call through it
    // unchecked.
    explicit ReferencePin(IUnknown* object) noexcept : m_object(object) { m_object->AddRef(); }
    ReferencePin(const ReferencePin&) = delete;
    ReferencePin& operator=(const ReferencePin&) = delete;
    ~ReferencePin() { m_object->Release(); }

private:
    IUnknown* m_object;
};

/// Invariants: m_client holds a reference while not null; m_link is a live link whose
/// user data is this object, or 0; both are set together by a successful connect.
class ZtLink final : public ComObject<IZtLink> {
public:
    explicit ZtLink(IUnknown* outer) noexcept : ComObject(outer) { HarbrookTextFormat(); }
    // The link carries this object's address as its user data, so it has to be deleted before the
    // object goes.
    ~ZtLink() override { DropConnection(); }

    STDMETHODIMP ConnectByName(IDataObject* client, UINT format, const char* bookName,
                               const char* reference) override {
        return Guarded([&] {
            return Connect(client, format, [&](HSSLINK* link) {
                return SSLinkNewEx(bookName, reference, OnLinkChanged, this, link);
            });
        });
    }

    STDMETHODIMP Disconnect() override {
        return Guarded([&] { return DropConnection(); });
    }

    STDMETHODIMP Refresh() override {
        return Guarded([&]() -> HRESULT {
            // Being unconnected is no error: the client gets S_FALSE and no push is tried. The
            // check also meets PushData's need for a non-null client.
            if (m_client == nullptr || m_link == 0) {
                return S_FALSE;
            }
            return PushData() ? S_OK : E_UNEXPECTED;
        });
    }

    STDMETHODIMP ConnectToBook(IDataObject* client, UINT format, void* book, const char* reference) override {
        return Guarded([&] {
            // Differs from ConnectByName only in how the link is made: the workbook is given by
            // pointer, not by name.
            return Connect(client, format, [&](HSSLINK* link) {
                return SSLinkNewInternal(book, reference, OnLinkChanged, this, link);
            });
        });
    }

protected:
    void* FindInterface(REFIID interfaceId) override {
        // Both ids get the same pointer, so they must share the method layout of IZtLink.
        if (interfaceId == IID_IZtLink || interfaceId == IID_IZtChartLink) {
            return static_cast<IZtLink*>(this);
        }
        return nullptr;
    }

private:
    template <class MakeLink>
    HRESULT Connect(IDataObject* client, UINT format, MakeLink makeLink) {
        // The old connection goes first, so any failure below, even a refused format, leaves the
        // object unconnected. S_FALSE from an object with no connection is not a failure and
        // passes.
        const HRESULT dropped = DropConnection();
        if (FAILED(dropped)) {
            return dropped;
        }
        if (format != CF_TEXT && format != HarbrookTextFormat()) {
            return DV_E_FORMATETC;
        }
        if (client == nullptr) {
            return E_INVALIDARG;
        }
        m_format = format;
        HSSLINK link = 0;
        const int code = makeLink(&link);
        if (code != ZT_ERROR_NONE || link == 0) {
            return code != ZT_ERROR_NONE ? LinkCreationResult(code) : E_UNEXPECTED;
        }
        // Members are set only after the link exists. Should the link fire while it is being made,
        // OnLinkChanged finds a null client and returns 0.
        m_link = link;
        m_client = client;
        m_client->AddRef();
        return S_OK;
    }

    HRESULT DropConnection() noexcept {
        if (m_client == nullptr && m_link == 0) {
            return S_FALSE;
        }
        // Locals carry the link and client past the clearing of the members, and nothing below
        // touches the object again. A nested call would find both members empty and return
        // S_FALSE.
        const HSSLINK link = m_link;
        IDataObject* client = m_client;
        // Cleared before anything is released: the client's release may reach back
        // into this object.
        m_link = 0;
        m_client = nullptr;
        SSLinkDelete(link);
        if (client != nullptr) {
            client->Release();
        }
        return S_OK;
    }

    /// Hands the range's text to the client; whether the client took it.
    bool PushData() {
        // The client may disconnect, or drop its last reference to this object, from
        // inside SetData: both stay alive until the push is over.
        ReferencePin self(ControllingUnknown());
        IDataObject* client = m_client;
        ReferencePin clientPin(client);
        void* memory = nullptr;
        // The registered format asks for the raw text with 1, CF_TEXT for the other form with 0.
        const int raw = m_format == HarbrookTextFormat() ? 1 : 0;
        if (SSLinkGetTabbedText(m_link, raw, &memory) != ZT_ERROR_NONE || memory == nullptr) {
            return false;
        }
        const auto block = static_cast<HGLOBAL>(memory);
        FORMATETC format{static_cast<CLIPFORMAT>(m_format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        medium.pUnkForRelease = nullptr;
        // FALSE leaves the memory with this side, so the client must copy what it wants to keep,
        // and the block is freed here whether the client took it or not.
        const HRESULT taken = client->SetData(&format, &medium, FALSE);
        GlobalFree(block);
        return SUCCEEDED(taken);
    }

    static int ZTAPI OnLinkChanged(void* userData, int /*reason*/, const SSLinkInfo* /*info*/) {
        auto* object = static_cast<ZtLink*>(userData);
        try {
            // Returns 1 only when the client accepted the data. The object is not used after
            // PushData, whose pins may drop its last reference on return.
            return object->m_client != nullptr && object->PushData() ? 1 : 0;
        } catch (...) {
            return 0;
        }
    }

    UINT m_format = CF_TEXT;
    IDataObject* m_client = nullptr;
    HSSLINK m_link = 0;
};

} // namespace

UINT HarbrookTextFormat() {
    // The function-local static registers the name on the first call and reuses the number
    // afterwards. Windows gives the same number to any program registering the same name, which
    // lets a client in another process ask for this format.
    static const UINT format = RegisterClipboardFormatA(kHarbrookTextFormatName);
    return format;
}

HRESULT CreateLinkObject(IUnknown* outer, IUnknown** object) {
    return HandOutNewObject(new (std::nothrow) ZtLink(outer), object);
}

HRESULT NewInModuleLinkObject(IZtLink** link) {
    // Checked before the object is made, so a null out pointer leaves nothing to delete.
    if (link == nullptr) {
        return E_POINTER;
    }
    auto* object = new (std::nothrow) ZtLink(nullptr);
    *link = object;
    return object != nullptr ? S_OK : E_OUTOFMEMORY;
}
