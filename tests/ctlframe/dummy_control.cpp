//===- tests/ctlframe/dummy_control.cpp - A small control over the control base -===//

#include "dummy_control.h"

#include <new>

// {6C1A8E34-9F0B-4E57-B2D4-3A1F0C7E5D01}
const CLSID CLSID_ZtDummyPage = {
    0x6c1a8e34, 0x9f0b, 0x4e57, {0xb2, 0xd4, 0x3a, 0x1f, 0x0c, 0x7e, 0x5d, 0x01}};

namespace {

const CLSID kDummyPages[] = {CLSID_ZtDummyPage};

// An event's argument types stand in declaration order and must agree with what FireEvent is
// passed: two plain LONGs here, but for KeyDown a pointer to a SHORT first and a plain SHORT
// second.
const VARTYPE kClickedParameters[] = {VT_I4, VT_I4};
const EVENTINFO kClickedEvent = {1, 2, kClickedParameters};
const VARTYPE kKeyDownParameters[] = {VT_I2 | VT_BYREF, VT_I2};
const EVENTINFO kKeyDownEvent = {DISPID_KEYDOWN, 2, kKeyDownParameters};

// The reference that Create leaves on the non-delegating unknown passes to the caller. When
// allocation fails, the out pointer is null and the result is E_OUTOFMEMORY.
HRESULT CreateControl(IUnknown* outer, IUnknown** object) {
    DummyControl* control = DummyControl::Create(outer);
    *object = control != nullptr ? control->Unknown() : nullptr;
    return control != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreatePage(IUnknown* outer, IUnknown** object) {
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    return HandOutNewObject(DummyPage::Create(), object);
}

const ControlDescription kControl = {"ZtDummyWndClass",
                                     OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                                         OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST,
                                     0};
const PropertyPageDescription kPage = {kDummyPageTemplate, kDummyPageTitle, "dummy.hlp", 4711};

const ObjectDescription kControlObject = {"ZtDummyControl",
                                          &CLSID_ZtDummyControl,
                                          CreateControl,
                                          &IID_IZtDummy,
                                          &DIID_DZtDummyEvents,
                                          1,
                                          nullptr,
                                          &kControl,
                                          nullptr};
const ObjectDescription kPageObject = {
    "ZtDummyPage", &CLSID_ZtDummyPage, CreatePage, nullptr, nullptr, 1, nullptr, nullptr, &kPage};

// Rows are found by position, so their order must match DummyControlRow: control at 0, page at 1.
// The End row closes the table.
const ObjectTableRow kRows[] = {
    {ObjectKind::Control, &kControlObject, 0},
    {ObjectKind::PropertyPage, &kPageObject, 0},
    {ObjectKind::End, nullptr, 0},
};

const ServerDescription kServer = {"ZTDUMMY", &LIBID_ZtDummyControlLib, 1, 0, nullptr, kRows};

// A stream may report success yet deliver fewer bytes than asked, so the count is checked too. A
// short read becomes STG_E_READFAULT, and a full one is always plain S_OK.
HRESULT ReadExactly(IStream* stream, void* buffer, ULONG size) {
    ULONG read = 0;
    const HRESULT result = stream->Read(buffer, size, &read);
    if (FAILED(result)) {
        return result;
    }
    return read == size ? S_OK : STG_E_READFAULT;
}

HRESULT WriteExactly(IStream* stream, const void* buffer, ULONG size) {
    ULONG written = 0;
    const HRESULT result = stream->Write(buffer, size, &written);
    if (FAILED(result)) {
        return result;
    }
    return written == size ? S_OK : STG_E_WRITEFAULT;
}

} // namespace

void InstallDummyControlServer() {
    InstallServer(kServer);
}

// --- The automation object -----------------------------------------------------------

STDMETHODIMP DummyAutomation::get_Caption(BSTR* caption) {
    if (caption == nullptr) {
        return E_POINTER;
    }
    *caption = SysAllocStringLen(m_control.caption.data(), static_cast<UINT>(m_control.caption.size()));
    return *caption != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP DummyAutomation::put_Caption(BSTR caption) {
    // A null BSTR is a valid empty string in COM, so it sets an empty caption instead of failing.
    if (!m_control.ChangeCaption(caption != nullptr ? caption : L"")) {
        return RaiseError(2, L"The caption may not change now.");
    }
    return S_OK;
}

STDMETHODIMP DummyAutomation::Ping(LONG x, LONG y) {
    m_control.FireClicked(x, y);
    return S_OK;
}

// --- The control ---------------------------------------------------------------------

DummyControl::DummyControl(IUnknown* outer)
    : ControlBase(outer, kDummyControlRow, nullptr, kDummyPages), m_automation(*this, ControllingUnknown()) {
    // The automation object is a member, constructed only after the ControlBase part, so it can't
    // be handed to the base constructor and is registered here.
    SetDispatchObject(&m_automation);
}

DummyControl* DummyControl::Create(IUnknown* outer) {
    return new (std::nothrow) DummyControl(outer);
}

// The order matters: sinks are asked while the old caption still stands, so a refusal leaves the
// control untouched. They are notified only once the new text can be read back.
bool DummyControl::ChangeCaption(const std::wstring& text) {
    if (!RequestPropertyEdit(1)) {
        return false;
    }
    caption = text;
    SetModifiedFlag();
    NotifyPropertyChanged(1);
    InvalidateControl();
    return true;
}

void DummyControl::FireClicked(LONG x, LONG y) {
    FireEvent(kClickedEvent, x, y);
}

// Reads what SaveToStream wrote: a DWORD colour, a DWORD length in characters, then the characters
// without a terminator. Both functions must change together.
HRESULT DummyControl::LoadFromStream(IStream* stream) {
    DWORD storedColor = 0;
    DWORD length = 0;
    HRESULT result = ReadExactly(stream, &storedColor, sizeof(storedColor));
    if (SUCCEEDED(result)) {
        result = ReadExactly(stream, &length, sizeof(length));
    }
    // The length comes from the stream, so it is bounded before it sizes an allocation: 4096
    // characters, or 8192 bytes, is the most accepted.
    if (SUCCEEDED(result) && length > 4096) {
        result = STG_E_READFAULT;
    }
    std::wstring text(SUCCEEDED(result) ? length : 0, L'\0');
    if (SUCCEEDED(result) && length > 0) {
        result = ReadExactly(stream, text.data(), length * sizeof(wchar_t));
    }
    if (FAILED(result)) {
        return result;
    }
    // The members are assigned only after every read succeeded, so a failed load keeps the
    // previous colour and caption.
    color = storedColor;
    caption = text;
    return S_OK;
}

// The caption "abc" takes 14 bytes: 4 for the colour, 4 for the length 3, and 6 for the UTF-16
// characters. An empty caption ends after the length.
HRESULT DummyControl::SaveToStream(IStream* stream) {
    const DWORD storedColor = color;
    const DWORD length = static_cast<DWORD>(caption.size());
    HRESULT result = WriteExactly(stream, &storedColor, sizeof(storedColor));
    if (SUCCEEDED(result)) {
        result = WriteExactly(stream, &length, sizeof(length));
    }
    if (SUCCEEDED(result) && length > 0) {
        result = WriteExactly(stream, caption.data(), length * sizeof(wchar_t));
    }
    return result;
}

HRESULT DummyControl::LoadFromPropertyBag(IPropertyBag* bag, IErrorLog* log) {
    VARIANT value;
    VariantInit(&value);
    // The type set before Read tells the bag which type the value is wanted in.
    value.vt = VT_BSTR;
    HRESULT result = bag->Read(L"Caption", &value, log);
    if (FAILED(result)) {
        return result;
    }
    caption = value.bstrVal != nullptr ? value.bstrVal : L"";
    // Clearing frees the string and resets the type to VT_EMPTY, so the type has to be set again
    // before the colour is read.
    VariantClear(&value);
    value.vt = VT_I4;
    result = bag->Read(L"Color", &value, log);
    if (FAILED(result)) {
        return result;
    }
    color = static_cast<COLORREF>(value.lVal);
    return S_OK;
}

HRESULT DummyControl::SaveToPropertyBag(IPropertyBag* bag, BOOL) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(caption.data(), static_cast<UINT>(caption.size()));
    HRESULT result = bag->Write(L"Caption", &value);
    // The string is freed before the result is checked, so a failed write doesn't leak it.
    VariantClear(&value);
    if (FAILED(result)) {
        return result;
    }
    value.vt = VT_I4;
    value.lVal = static_cast<LONG>(color);
    return bag->Write(L"Color", &value);
}

HRESULT DummyControl::OnDraw(DWORD, HDC dc, const RECT& bounds, const RECT*, HDC, bool) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &bounds, brush);
    DeleteObject(brush);
    return S_OK;
}

LRESULT DummyControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Reflected messages are the original message number plus OCM__BASE. They are recorded and
    // answered with 0 before the switch, so they don't reach the base class.
    if (message >= OCM__BASE && message <= OCM__BASE + WM_CTLCOLORSTATIC) {
        reflectedMessages.push_back(message);
        return 0;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(GetControlWindow(), &paint);
        RECT client;
        GetClientRect(GetControlWindow(), &client);
        OnDraw(DVASPECT_CONTENT, dc, client, nullptr, nullptr, false);
        EndPaint(GetControlWindow(), &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The coordinates are signed 16-bit values: a low word of 0xFFFF must become -1, not
        // 65535.
        FireClicked(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        return 0;
    case WM_KEYDOWN: {
        // A handler may release the last reference to this control during the event. The static
        // destruction count, compared before and after, shows that without touching a member.
        const int destroyedBefore = destroyedCount;
        // The key is a local because the event passes its address: a handler can write a new code
        // there even if the control is destroyed meanwhile.
        SHORT key = static_cast<SHORT>(wParam);
        FireEvent(kKeyDownEvent, &key, 0);
        aliveAfterKeyEvent = destroyedCount == destroyedBefore;
        if (!aliveAfterKeyEvent) {
            return 0;
        }
        // Going through USHORT avoids sign extension: a key of -1 becomes 0xFFFF rather than a
        // WPARAM with all its bits set.
        keyAfterEvents = static_cast<WPARAM>(static_cast<USHORT>(key));
        return 0;
    }
    default:
        return ControlBase::WindowProc(message, wParam, lParam);
    }
}

void DummyControl::OnAmbientPropertyChanged(DISPID dispid) {
    ambientChanges.push_back(dispid);
}

void DummyControl::PreCreateWindowStyle(DWORD& style, DWORD&) {
    // This acts on the style before the window exists, so the switch must be set before the window
    // is created.
    if (withBorder) {
        style |= WS_BORDER;
    }
}

HRESULT DummyControl::OnCustomVerb(LONG verb, HWND parent) {
    if (verb != 1) {
        return ControlBase::OnCustomVerb(verb, parent);
    }
    customVerbs.push_back(verb);
    return S_OK;
}

bool DummyControl::OnResetState() {
    // The refusal comes before any change, so a refused reset keeps the state and isn't counted.
    if (refuseReset) {
        return false;
    }
    ++resets;
    caption.clear();
    color = RGB(0, 128, 0);
    return true;
}

int DummyControl::DetectHostType(HWND frameWindow) {
    hostDetections.push_back(frameWindow);
    return hostTypeAnswer;
}

bool DummyControl::OnGetColorSet(LOGPALETTE** palette) {
    if (!withPalette) {
        return false;
    }
    // LOGPALETTE already holds one entry, so room for one more makes two. The block comes from the
    // COM task allocator and must be released with CoTaskMemFree.
    auto* colours = static_cast<LOGPALETTE*>(CoTaskMemAlloc(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY)));
    if (colours == nullptr) {
        return false;
    }
    colours->palVersion = 0x300;
    colours->palNumEntries = 2;
    colours->palPalEntry[0] = PALETTEENTRY{0, 0, 0, 0};
    colours->palPalEntry[1] = PALETTEENTRY{GetRValue(color), GetGValue(color), GetBValue(color), 0};
    *palette = colours;
    return true;
}

// Only the width is tested, and the limit itself is allowed: with the default 5000, a width of
// 5000 passes and 5001 is refused.
bool DummyControl::OnSetExtent(const SIZE& size) {
    return size.cx <= widestExtent;
}

// --- The property page ---------------------------------------------------------------

DummyPage::DummyPage() : PropertyPageBase(kDummyPageRow, GetModuleHandleW(nullptr), kDummyPageDescription) {}

DummyPage* DummyPage::Create() {
    return new (std::nothrow) DummyPage();
}

STDMETHODIMP DummyPage::Apply() {
    const HRESULT result = PropertyPageBase::Apply();
    if (FAILED(result)) {
        return result;
    }
    // The buffer holds 255 characters and the terminator; GetDlgItemTextW cuts longer text to fit.
    wchar_t text[256] = {};
    GetDlgItemTextW(GetPageWindow(), kDummyPageCaptionEdit, text, 256);
    // The first object that fails ends the loop. Objects before it keep the new caption, and the
    // dirty flag is not cleared below.
    for (IUnknown* object : GetObjects()) {
        IZtDummy* dummy = nullptr;
        if (FAILED(object->QueryInterface(IID_IZtDummy, reinterpret_cast<void**>(&dummy)))) {
            return E_UNEXPECTED;
        }
        BSTR caption = SysAllocString(text);
        const HRESULT put = dummy->put_Caption(caption);
        SysFreeString(caption);
        dummy->Release();
        if (FAILED(put)) {
            return put;
        }
    }
    SetDirty(false);
    return S_OK;
}

// Only a change in the caption edit is handled: it marks the page dirty, which Apply undoes. Other
// messages return false with the result left unset.
bool DummyPage::OnPageMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    if (message == WM_COMMAND && LOWORD(wParam) == kDummyPageCaptionEdit && HIWORD(wParam) == EN_CHANGE) {
        SetDirty(true);
        result = TRUE;
        return true;
    }
    return false;
}

LRESULT DummyPage::OnFrameworkMessage(UINT message, WPARAM wParam, LPARAM) {
    if (message == kPageObjectsMessage) {
        objectMessages.push_back(wParam);
    } else if (message == kPageClosingMessage) {
        ++closingMessages;
    }
    return S_OK;
}
