//===- fileio/data_object.cpp - The OLE data-object base --------------------===//

#include "fileio/data_object.h"

#include "ctlframe/com_boundary.h"
#include "fileio/drag_drop.h"

#include <new>

// Offers clipboard data to OLE receivers and lets the program look at data objects that others
// offer. A request to the source object goes through the subclass's list of formats before its
// renderer is called, and enumerators walk that same live list by index while holding a reference
// to the object. A drag first runs the drop source's wait, and only when that succeeds does OLE's
// modal drag loop start. The receiving side borrows or owns a foreign object depending on a flag
// given when it is attached.
void FillFormatEtc(CLIPFORMAT clipFormat, FORMATETC& format) {
    format.cfFormat = clipFormat;
    format.ptd = nullptr;
    format.dwAspect = DVASPECT_CONTENT;
    // -1 stands for the whole content rather than one page or piece of it.
    format.lindex = -1;
    switch (clipFormat) {
    case CF_BITMAP:
    case CF_PALETTE:
        format.tymed = TYMED_GDI;
        break;
    case CF_METAFILEPICT:
        format.tymed = TYMED_MFPICT;
        break;
    case CF_ENHMETAFILE:
        format.tymed = TYMED_ENHMF;
        break;
    default:
        format.tymed = TYMED_HGLOBAL;
        break;
    }
}

//===-- CSSDataObject -------------------------------------------------------===//

CSSDataObject::~CSSDataObject() {
    if (m_adviseHolder != nullptr) {
        m_adviseHolder->Release();
    }
}

// The cast matters because the result travels as void*: it must be the address of the interface's
// own vtable pointer, which can differ from the address of the object.
void* CSSDataObject::FindInterface(REFIID interfaceId) {
    return interfaceId == IID_IDataObject ? static_cast<IDataObject*>(this) : nullptr;
}

// Searches the subclass's list afresh on each call, so a subclass may change its formats between
// calls. A count of 0 offers nothing.
bool CSSDataObject::OffersFormat(CLIPFORMAT format) {
    const int count = FormatCount();
    for (int i = 0; i < count; ++i) {
        if (FormatAt(i) == format) {
            return true;
        }
    }
    return false;
}

STDMETHODIMP CSSDataObject::GetData(FORMATETC* request, STGMEDIUM* medium) {
    if (request == nullptr || medium == nullptr) {
        return E_INVALIDARG;
    }
    // Subclass code runs inside Guarded so that an exception there becomes an HRESULT instead of
    // crossing the COM boundary.
    return Guarded([&]() -> HRESULT {
        const HRESULT offered = QueryGetData(request);
        if (offered != S_OK) {
            return offered;
        }
        // A null pUnkForRelease makes the receiver the owner of the block: ReleaseStgMedium then
        // frees it with GlobalFree.
        medium->pUnkForRelease = nullptr;
        // tymed is a mask of acceptable media, so one bit is tested. TYMED_HGLOBAL | TYMED_ISTREAM
        // (1 | 4 = 5) passes, while TYMED_ISTREAM alone is refused with an empty medium.
        if ((request->tymed & TYMED_HGLOBAL) == 0) {
            medium->tymed = TYMED_NULL;
            medium->hGlobal = nullptr;
            return DV_E_FORMATETC;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = nullptr;
        return RenderFormat(request->cfFormat, &medium->hGlobal);
    });
}

STDMETHODIMP CSSDataObject::GetDataHere(FORMATETC* /*request*/, STGMEDIUM* /*medium*/) {
    return E_NOTIMPL;
}

STDMETHODIMP CSSDataObject::QueryGetData(FORMATETC* request) {
    if (request == nullptr) {
        return E_INVALIDARG;
    }
    return Guarded([&]() -> HRESULT { return OffersFormat(request->cfFormat) ? S_OK : DV_E_FORMATETC; });
}

STDMETHODIMP CSSDataObject::GetCanonicalFormatEtc(FORMATETC* /*request*/, FORMATETC* canonical) {
    if (canonical != nullptr) {
        // The COM contract wants ptd null along with DATA_S_SAMEFORMATETC; the other fields stay
        // as the caller left them.
        canonical->ptd = nullptr;
    }
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP CSSDataObject::SetData(FORMATETC* /*format*/, STGMEDIUM* /*medium*/, BOOL /*release*/) {
    return E_NOTIMPL;
}

STDMETHODIMP CSSDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
    if (enumerator == nullptr) {
        return E_INVALIDARG;
    }
    *enumerator = nullptr;
    if (direction != DATADIR_GET) {
        return E_NOTIMPL;
    }
    // This method has no Guarded around it, so the allocation must report failure by null rather
    // than by throwing.
    auto* created = new (std::nothrow) CSSEnumFormatEtc(*this, 0);
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    *enumerator = created;
    return S_OK;
}

STDMETHODIMP CSSDataObject::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) {
    if (connection == nullptr) {
        return E_INVALIDARG;
    }
    if (m_adviseHolder == nullptr) {
        const HRESULT created = CreateDataAdviseHolder(&m_adviseHolder);
        if (FAILED(created)) {
            // Keeps the member null after a failure, so the calls below still see "no holder" and
            // the next DAdvise tries again.
            m_adviseHolder = nullptr;
            *connection = 0;
            return created;
        }
    }
    return m_adviseHolder->Advise(this, format, flags, sink, connection);
}

STDMETHODIMP CSSDataObject::DUnadvise(DWORD connection) {
    return m_adviseHolder == nullptr ? OLE_E_NOCONNECTION : m_adviseHolder->Unadvise(connection);
}

STDMETHODIMP CSSDataObject::EnumDAdvise(IEnumSTATDATA** enumerator) {
    if (enumerator == nullptr) {
        return E_INVALIDARG;
    }
    if (m_adviseHolder == nullptr) {
        *enumerator = nullptr;
        return S_OK;
    }
    return m_adviseHolder->EnumAdvise(enumerator);
}

// Returns only when the drag is over, since both the wait and OLE's drag run their own message
// loops.
DWORD CSSDataObject::DoDragDrop(DWORD allowedEffects, const RECT* start, CSSDropSource& source) {
    RECT rect{};
    if (start != nullptr) {
        rect = *start;
    } else {
        POINT cursor{};
        GetCursorPos(&cursor);
        rect = {cursor.x, cursor.y, cursor.x, cursor.y};
    }
    // A rectangle without width or height counts as empty too. With a cursor at (100, 50) and a
    // distance of 2 it becomes (98, 48, 102, 52).
    if (IsRectEmpty(&rect)) {
        const int distance = DragSourceSettings().minDistance;
        InflateRect(&rect, distance, distance);
    }
    source.SetStarted(false);
    // The rectangle has to be set before the wait, which compares each pointer position with it.
    source.SetStartRect(rect);
    if (!source.WaitForDragStart(m_owner)) {
        return 0;
    }
    DWORD effect = 0;
    // The global qualifier is needed because this method hides the OLE function of the same name.
    // A cancelled drag is also a success code, with an effect of 0.
    const HRESULT dragged = ::DoDragDrop(this, &source, allowedEffects, &effect);
    return SUCCEEDED(dragged) ? effect : 0;
}

//===-- CSSEnumFormatEtc ----------------------------------------------------===//

CSSEnumFormatEtc::CSSEnumFormatEtc(CSSDataObject& data, int index) noexcept
    : ComObject(nullptr), m_data(data), m_index(index) {
    // Balanced by the destructor; without it the source could be destroyed while a receiver still
    // enumerates.
    m_data.AddRef();
}

CSSEnumFormatEtc::~CSSEnumFormatEtc() {
    m_data.Release();
}

void* CSSEnumFormatEtc::FindInterface(REFIID interfaceId) {
    return interfaceId == IID_IEnumFORMATETC ? static_cast<IEnumFORMATETC*>(this) : nullptr;
}

// Comparing before subtracting keeps the result from wrapping when the list has shrunk: index 3
// with 2 formats gives 0.
ULONG CSSEnumFormatEtc::FormatsLeft() {
    const int count = m_data.FormatCount();
    return m_index < count ? static_cast<ULONG>(count - m_index) : 0;
}

STDMETHODIMP CSSEnumFormatEtc::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
    return Guarded([&]() -> HRESULT {
        if (fetched != nullptr) {
            *fetched = 0;
        }
        const ULONG left = FormatsLeft();
        if (left == 0) {
            return count != 0 ? S_FALSE : S_OK;
        }
        // With 5 formats and the index at 3, a request for 4 yields 2, moves the index to 5 and
        // answers S_FALSE.
        const ULONG n = count < left ? count : left;
        if (n != 0 && formats == nullptr) {
            return E_INVALIDARG;
        }
        for (ULONG i = 0; i < n; ++i) {
            FillFormatEtc(m_data.FormatAt(m_index++), formats[i]);
        }
        if (fetched != nullptr) {
            *fetched = n;
        }
        return n < count ? S_FALSE : S_OK;
    });
}

STDMETHODIMP CSSEnumFormatEtc::Skip(ULONG count) {
    return Guarded([&]() -> HRESULT {
        const ULONG left = FormatsLeft();
        const ULONG n = count < left ? count : left;
        // The step is clamped to what is left, so skipping too far stops at the end of the list.
        m_index += static_cast<int>(n);
        return n < count ? S_FALSE : S_OK;
    });
}

STDMETHODIMP CSSEnumFormatEtc::Reset() {
    m_index = 0;
    return S_OK;
}

STDMETHODIMP CSSEnumFormatEtc::Clone(IEnumFORMATETC** clone) {
    if (clone == nullptr) {
        return E_INVALIDARG;
    }
    auto* created = new (std::nothrow) CSSEnumFormatEtc(m_data, m_index);
    *clone = created;
    return created != nullptr ? S_OK : E_OUTOFMEMORY;
}

//===-- DataObjectRef -------------------------------------------------------===//

void DataObjectRef::Attach(IDataObject* data, bool releaseOnDetach) noexcept {
    Release();
    m_data = data;
    m_releaseOnDetach = releaseOnDetach;
}

IDataObject* DataObjectRef::GetInterface(bool addReference) const noexcept {
    if (addReference && m_data != nullptr) {
        m_data->AddRef();
    }
    return m_data;
}

bool DataObjectRef::IsFormatAvailable(CLIPFORMAT clipFormat, const FORMATETC* format) const noexcept {
    if (m_data == nullptr) {
        return false;
    }
    FORMATETC request{clipFormat, nullptr, DVASPECT_CONTENT, -1,
                      TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI | TYMED_MFPICT |
                          TYMED_ENHMF};
    // A given format replaces the whole request, and clipFormat is then ignored.
    if (format != nullptr) {
        request = *format;
    }
    return m_data->QueryGetData(&request) == S_OK;
}

void DataObjectRef::Release() noexcept {
    if (m_data != nullptr && m_releaseOnDetach) {
        m_data->Release();
    }
    m_data = nullptr;
    // Clearing both members makes a second call, such as the destructor's, do nothing.
    m_releaseOnDetach = false;
}
