//===- control/book_control.cpp - The spreadsheet control ZtBook ------------===//

#include "control/book_control.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "api/view_handles.h"
#include "control/object_table.h"
#include "ctlframe/com_boundary.h"
#include "dialogs/designer_frame.h"
#include "foundation/module_state.h"
#include "foundation/resource_strings.h"
#include "model/palette.h"
#include "resources/cursors.h"
#include "view/clipboard_data.h"
#include "view/sheet_view.h"

#include "zentab_h.h"

#include <cwchar>
#include <new>
#include <vector>

// {3D6A7B10-52C4-4E8F-A1D2-7C9E0B4F6A11}
const IID IID_IZtControlView = {0x3d6a7b10, 0x52c4, 0x4e8f, {0xa1, 0xd2, 0x7c, 0x9e, 0x0b, 0x4f, 0x6a, 0x11}};

namespace {

// Counts open requests to hold painting. RaiseControlsBusy and LowerControlsBusy move it, and
// while it is not zero OnDraw answers S_OK without drawing. The count is shared, so one raise
// holds back the drawing of each control in the module.
long g_busy = 0;
// Head of a doubly linked list of the living controls, newest first. The constructor puts a
// control in front and the destructor takes it out. The list holds no references, so it keeps no
// control alive.
ZtBook* g_controls = nullptr;

constexpr DISPID kDispidAllowDesigner = 1;
constexpr DISPID kDispidLaunchDesigner = 271;
constexpr DISPID kDispidFileName = 33;
constexpr DISPID kDispidUrl = 1441;
// NewDefaultPalette copies this many entries out of the default palette, so it must not exceed
// kPaletteSize.
constexpr int kPaletteEntries = 64;

/// The notifications the control has the view send: selection, edits, recalculation,
/// clicks, focus requests, modification, cancelled edits and 1044 to 1056.
constexpr UINT kEnabledNotifications[] = {1025, 1026, 1027, 1028, 1029, 1030, 1031, 1035, 1036, 1040};
// Both ends are included: EnableViewNotifications loops with <=, which enables 13 codes from this
// range.
constexpr UINT kFirstLateNotification = 1044, kLastLateNotification = 1056;

// Pairs a module file name, without its directory, with the host number HostTypeForModule answers
// for it. Names are compared without regard to case.
struct KnownHost {
    const wchar_t* module;
    int hostType;
};
constexpr KnownHost kKnownHosts[] = {
    {L"msvbvm50.dll", 5}, {L"vb40032.dll", 3}, {L"mshtml.dll", 6},   {L"shdocvw.dll", 7},
    {L"vb5.exe", 4},      {L"vb32.exe", 2},    {L"fpeditor.exe", 8}, {L"objed.dll", 9},
    {L"ped.exe", 10},     {L"msdev.exe", 11},  {L"PBSYS60.DLL", 12}, {L"PBUDO60.DLL", 13},
};
/// Hosts that size the control themselves after activation.
constexpr int kHostFrontPageEditor = 8, kHostObjectEditor = 9;

/// The system cursors of MousePointer 1 to 15 (14 is the control's own).
const LPCSTR kSystemCursors[] = {
    nullptr,      IDC_ARROW,  IDC_CROSS,   IDC_IBEAM, IDC_ICON, IDC_SIZE,        IDC_SIZENESW, IDC_SIZENS,
    IDC_SIZENWSE, IDC_SIZEWE, IDC_UPARROW, IDC_WAIT,  IDC_NO,   IDC_APPSTARTING, nullptr,      IDC_SIZEALL};

/// The enumerations whose constants a property browser offers, by the DISPID of the
/// property that takes them.
struct BrowsedEnumeration {
    DISPID dispid;
    // Must equal the enumeration's name in the type library exactly, since FindEnumeration
    // compares with wcscmp and upper and lower case count.
    const wchar_t* name;
};
constexpr BrowsedEnumeration kBrowsedEnumerations[] = {
    {DISPID_BORDERSTYLE, L"ZtBookBorderConstants"},
    {6, L"ZtShowOffOnAutoConstants"},
    {16, L"ZtShowOffOnAutoConstants"},
    {25, L"ZtShowOffOnAutoConstants"},
    {107, L"ZtColWidthUnitsConstants"},
    {109, L"ZtShowTabsConstants"},
};

// The cast relies on the handle table holding CSSView objects. Callers test the result for null
// before they use it, because a control can be without a view.
CSSView* SheetView(HSS handle) {
    return static_cast<CSSView*>(ViewHandles().Find(handle));
}

/// The module's file name as a sized string (however long the path).
std::wstring ModuleFileName(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // On a path that does not fit, the call fills the buffer and returns the buffer's size, so
        // only a length below the size proves the path whole. A 300-character path first returns
        // 260, the buffer grows to 520, and the second round returns 300.
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            // A failed query gives an empty string, which HostTypeForModule then treats as an
            // unknown host (1).
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring Widened(const std::string& text) {
    // The first call only measures and the second converts. The length is passed explicitly, so no
    // terminator is counted into the result, and empty text measures 0 and stays empty.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrowed(const std::wstring& text) {
    // Works in two calls as Widened does, in the other direction. Characters that the ANSI code
    // page lacks are replaced by the system's default character.
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

/// The 64-entry palette of the default colours, task-allocated; null when the task
/// allocator gives no memory.
LOGPALETTE* NewDefaultPalette() {
    // LOGPALETTE already contains one entry, so only 63 more are added: 8 bytes for the structure
    // plus 63 times 4 gives 260.
    const size_t size = sizeof(LOGPALETTE) + (kPaletteEntries - 1) * sizeof(PALETTEENTRY);
    // The task allocator is required because the palette leaves through GetColorSet, whose caller
    // frees it with CoTaskMemFree.
    auto* palette = static_cast<LOGPALETTE*>(CoTaskMemAlloc(size));
    if (palette == nullptr) {
        return nullptr;
    }
    // GDI expects this version number in every logical palette.
    palette->palVersion = 0x300;
    palette->palNumEntries = kPaletteEntries;
    const PALETTEENTRY(&entries)[kPaletteSize] = DefaultPaletteEntries();
    for (int index = 0; index < kPaletteEntries; ++index) {
        palette->palPalEntry[index] = entries[index];
    }
    return palette;
}

HRESULT LoadControlTypeLibrary(ITypeLib** library) {
    // The registered library is tried first. When it cannot be loaded, the one bound into the
    // server's own module is used, so the property lists do not depend on registration. The caller
    // releases the library.
    const ServerDescription& server = ControlServer();
    if (SUCCEEDED(LoadRegTypeLib(*server.typeLibraryId, server.typeLibraryMajor, server.typeLibraryMinor, 0,
                                 library))) {
        return S_OK;
    }
    return LoadTypeLib(ModuleFileName(ServerModule()).c_str(), library);
}

/// The enumeration of the type library named `name`; TYPE_E_ELEMENTNOTFOUND without it.
HRESULT FindEnumeration(ITypeLib* library, const wchar_t* name, ITypeInfo** info) {
    const UINT count = library->GetTypeInfoCount();
    for (UINT index = 0; index < count; ++index) {
        TYPEKIND kind{};
        BSTR found = nullptr;
        // The kind is tested before the name is asked for, so a skipped entry has no string to
        // free.
        if (FAILED(library->GetTypeInfoType(index, &kind)) || kind != TKIND_ENUM ||
            FAILED(library->GetDocumentation(static_cast<INT>(index), &found, nullptr, nullptr, nullptr))) {
            continue;
        }
        const bool match = found != nullptr && wcscmp(found, name) == 0;
        // The comparison result is taken first because the name is gone after this call.
        // SysFreeString accepts null, so a type without a name needs no extra test.
        SysFreeString(found);
        if (match) {
            return library->GetTypeInfo(index, info);
        }
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

/// "%ld - %s" of each constant of the enumeration, with the values as cookies.
HRESULT ListConstants(ITypeInfo* enumeration, CALPOLESTR& strings, CADWORD& cookies) {
    // Fills arrays that must arrive empty, with both counts 0. On an error it returns with
    // whatever it has built so far, and the caller must then run FreeConstants.
    TYPEATTR* attributes = nullptr;
    if (const HRESULT got = enumeration->GetTypeAttr(&attributes); FAILED(got)) {
        return got;
    }
    // The count is copied out because the attributes may not be touched after ReleaseTypeAttr.
    const UINT count = attributes->cVars;
    enumeration->ReleaseTypeAttr(attributes);
    strings.pElems = static_cast<LPOLESTR*>(CoTaskMemAlloc(count * sizeof(LPOLESTR)));
    cookies.pElems = static_cast<DWORD*>(CoTaskMemAlloc(count * sizeof(DWORD)));
    // An enumeration without constants may get null for a zero-byte allocation, which is no
    // failure, so the pointers are judged only when count is above 0.
    if ((count > 0 && strings.pElems == nullptr) || (count > 0 && cookies.pElems == nullptr)) {
        return E_OUTOFMEMORY;
    }
    for (UINT index = 0; index < count; ++index) {
        VARDESC* variable = nullptr;
        if (const HRESULT got = enumeration->GetVarDesc(index, &variable); FAILED(got)) {
            return got;
        }
        VARIANT value;
        VariantInit(&value);
        // Constants can be stored in various integer types. Converting to VT_I4 gives one type for
        // both the text and the cookie. The member id is copied next, since the description is
        // released before the name is looked up.
        const HRESULT converted = VariantChangeType(&value, variable->lpvarValue, 0, VT_I4);
        const MEMBERID member = variable->memid;
        enumeration->ReleaseVarDesc(variable);
        if (FAILED(converted)) {
            return converted;
        }
        BSTR name = nullptr;
        if (const HRESULT named = enumeration->GetDocumentation(member, &name, nullptr, nullptr, nullptr);
            FAILED(named)) {
            return named;
        }
        // The measured length leaves out the terminator, hence the + 1 below. The value 2 with a
        // five-letter name gives 9 characters, so room for 10 is allocated.
        const int length = _scwprintf(L"%ld - %ls", static_cast<long>(V_I4(&value)), name);
        auto* text =
            static_cast<LPOLESTR>(CoTaskMemAlloc((static_cast<size_t>(length) + 1) * sizeof(OLECHAR)));
        if (text != nullptr) {
            swprintf(text, static_cast<size_t>(length) + 1, L"%ld - %ls", static_cast<long>(V_I4(&value)),
                     name);
        }
        SysFreeString(name);
        if (text == nullptr) {
            return E_OUTOFMEMORY;
        }
        strings.pElems[index] = text;
        cookies.pElems[index] = static_cast<DWORD>(V_I4(&value));
        // The counts rise only after the slot is filled, so at every early return they cover
        // exactly the strings that exist and FreeConstants never touches an unset pointer.
        strings.cElems = cookies.cElems = index + 1;
    }
    return S_OK;
}

void FreeConstants(CALPOLESTR& strings, CADWORD& cookies) {
    // Works on half-built lists too: it frees only the counted strings, and CoTaskMemFree ignores
    // a null array. Both structures end up empty, so a caller that reads them after a failure
    // finds no dangling pointers.
    for (ULONG index = 0; index < strings.cElems; ++index) {
        CoTaskMemFree(strings.pElems[index]);
    }
    CoTaskMemFree(strings.pElems);
    CoTaskMemFree(cookies.pElems);
    strings = CALPOLESTR{};
    cookies = CADWORD{};
}

/// The designer over the control's view, modal to `owner` (null: the active window).
/// The designer's view goes with the frame, before the idle pass that shows the
/// control what the designer changed.
HRESULT RunDesignerModal(BookAutomation& book, HWND owner, bool designMode) {
    int result = 0;
    {
        // The two callbacks give the frame a way to raise and lower the busy count, and so to hold
        // back the controls' OnDraw. Without an owner the calling thread's active window stands
        // in.
        DesignerFrame frame(book.Api().View(), owner != nullptr ? owner : GetActiveWindow(), designMode,
                            DesignerHost{&RaiseControlsBusy, &LowerControlsBusy});
        result = frame.DoModal();
    }
    SSUpdate();
    // The HRESULT rests on the dialog's result alone: any value but 0 counts as success.
    return result != 0 ? S_OK : E_FAIL;
}

short ShiftState() {
    short shift = 0;
    // GetKeyState sets the high bit while a key is down, which makes the short negative. The bits
    // add up: Shift with Alt gives 1 + 4 = 5. The state belongs to the message being handled, not
    // to the keyboard at this instant.
    if (GetKeyState(VK_SHIFT) < 0) {
        shift |= 1;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        shift |= 2;
    }
    if (GetKeyState(VK_MENU) < 0) {
        shift |= 4;
    }
    return shift;
}

short MouseButtons(WPARAM keys) {
    short buttons = 0;
    // Builds the mask of the buttons held, in the same 1, 2, 4 scheme: left and middle together
    // give 5. FireMouseEvent replaces it for presses and releases.
    if ((keys & MK_LBUTTON) != 0) {
        buttons |= 1;
    }
    if ((keys & MK_RBUTTON) != 0) {
        buttons |= 2;
    }
    if ((keys & MK_MBUTTON) != 0) {
        buttons |= 4;
    }
    return buttons;
}

// These arrays describe the event arguments in order, and the count in each EVENTINFO must match:
// two, one and four. The key code is passed by reference so that the host's handler can change it.
const VARTYPE kKeyParameters[] = {VT_I2 | VT_BYREF, VT_I2};
const VARTYPE kKeyPressParameters[] = {VT_I2 | VT_BYREF};
const VARTYPE kMouseParameters[] = {VT_I2, VT_I2, VT_I4, VT_I4};

} // namespace

void RaiseControlsBusy() {
    // Raises nest, so each one needs its own LowerControlsBusy before the controls draw again.
    ++g_busy;
}

void LowerControlsBusy() {
    // A lowering without a matching raise is ignored. A negative count would also be non-zero and
    // would keep OnDraw from drawing.
    if (g_busy > 0) {
        --g_busy;
    }
}

int HostTypeForModule(const wchar_t* path) {
    if (path == nullptr) {
        return 1;
    }
    // Only the part after the last backslash is compared. A path ending in \VB5.EXE yields
    // VB5.EXE, which matches vb5.exe and answers 4. A path without a backslash is taken whole, and
    // an unlisted name answers 1.
    const wchar_t* separator = wcsrchr(path, L'\\');
    const wchar_t* name = separator != nullptr ? separator + 1 : path;
    for (const KnownHost& host : kKnownHosts) {
        if (_wcsicmp(name, host.module) == 0) {
            return host.hostType;
        }
    }
    return 1;
}

HRESULT CreateBookControl(IUnknown* outer, IUnknown** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    ZtBook* control = nullptr;
    // Create already answers null when memory for the object runs out. The catch covers what the
    // constructor itself throws, since no C++ exception may cross into a COM caller.
    try {
        control = ZtBook::Create(outer);
    } catch (...) {
        control = nullptr;
    }
    return HandOutNewObject(control, object);
}

// --- The IZtBook part ----------------------------------------------------------------

ZtBookAutomation::ZtBookAutomation(ZtBook& control, IUnknown* outer) noexcept
    : SafeAutomationObject(outer, kRowZtBook), m_control(control) {}

ZtBookAutomation::~ZtBookAutomation() {
    // Gives back the one reference that PutMouseIcon or ResetMouseIcon left in the object.
    if (m_mouseIcon != nullptr) {
        m_mouseIcon->Release();
    }
}

STDMETHODIMP ZtBookAutomation::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                      VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    // Members that the shared table lacks are tried here first. A DISP_E_MEMBERNOTFOUND from
    // InvokeKeptMember, or a call without parameters, goes on to the base, which gives the final
    // answer.
    if (FindBookMember(member) == nullptr && parameters != nullptr) {
        // The kept members raise as the table's do: into the caller's record.
        HRESULT kept = S_OK;
        {
            // The inner block ends this scope before the call can fall through to the base's
            // Invoke.
            const ExceptionRecordScope record(*this, exception);
            kept = InvokeKeptMember(member, flags, *parameters, result);
        }
        if (kept != DISP_E_MEMBERNOTFOUND) {
            return kept;
        }
    }
    return BookAutomation::Invoke(member, flags, parameters, result, exception, argumentError);
}

HRESULT ZtBookAutomation::InvokeKeptMember(DISPID member, WORD flags, DISPPARAMS& parameters,
                                           VARIANT* result) {
    // The argument count decides together with the flags, because script callers may set
    // DISPATCH_METHOD and DISPATCH_PROPERTYGET at once. A call with both flags and no arguments
    // makes get and method true, and the member then picks the one it serves. Any other shape ends
    // in DISP_E_MEMBERNOTFOUND.
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0 && parameters.cArgs == 0;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 && parameters.cArgs == 1;
    const bool method = (flags & DISPATCH_METHOD) != 0 && parameters.cArgs == 0;
    if (member == kDispidAllowDesigner && (get || put)) {
        if (get) {
            if (result != nullptr) {
                VariantInit(result);
                V_VT(result) = VT_BOOL;
                V_BOOL(result) = AllowDesigner() != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            }
            return S_OK;
        }
        VARIANT value;
        VariantInit(&value);
        // The conversion lets callers pass a number or a text such as "True" as well as a Boolean.
        // A VT_BOOL owns nothing, so the value needs no clearing.
        if (const HRESULT converted = VariantChangeType(&value, &parameters.rgvarg[0], 0, VT_BOOL);
            FAILED(converted)) {
            return converted;
        }
        SetAllowDesigner(V_BOOL(&value) != VARIANT_FALSE);
        // Sent for each successful put, even when the value stays the same.
        OnPropertyChanged(member);
        return S_OK;
    }
    if (member == DISPID_MOUSEICON && get) {
        if (result != nullptr) {
            VariantInit(result);
            V_VT(result) = VT_DISPATCH;
            V_DISPATCH(result) = nullptr;
            if (m_mouseIcon != nullptr) {
                // The reference QueryInterface adds passes to the caller with the result. Without
                // a picture the caller gets a VT_DISPATCH holding null, not an error.
                m_mouseIcon->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&V_DISPATCH(result)));
            }
        }
        return S_OK;
    }
    if (member == DISPID_MOUSEICON && put) {
        const VARIANT& value = parameters.rgvarg[0];
        // Script engines hand over a variable as a reference to a VARIANT. One such level is
        // unwrapped so that the switch sees the real type.
        const VARIANT* plain = V_VT(&value) == (VT_VARIANT | VT_BYREF) ? V_VARIANTREF(&value) : &value;
        if (plain == nullptr) {
            return DISP_E_TYPEMISMATCH;
        }
        switch (V_VT(plain)) {
        case VT_EMPTY:
        case VT_NULL:
            // Empty and Null work like a null object: the picture is replaced by an empty one.
            return PutMouseIcon(nullptr);
        case VT_DISPATCH:
        case VT_UNKNOWN:
            // Serves both object types: the variant's pointers share one storage, and an IDispatch
            // pointer is also a valid IUnknown pointer.
            return PutMouseIcon(V_UNKNOWN(plain));
        case VT_DISPATCH | VT_BYREF:
        case VT_UNKNOWN | VT_BYREF:
            // Two kinds of null differ here. A missing reference is a type mismatch, while a
            // reference to a null pointer clears the picture.
            return V_UNKNOWNREF(plain) != nullptr ? PutMouseIcon(*V_UNKNOWNREF(plain)) : DISP_E_TYPEMISMATCH;
        default:
            return DISP_E_TYPEMISMATCH;
        }
    }
    if ((member == kDispidFileName || member == kDispidUrl) && (get || put)) {
        HRESULT refusal = S_OK;
        // Stands ahead of both the get and the put, so a refused call neither reads FileName nor
        // changes it, and the caller receives the code CheckSafeMode filled in.
        if (member == kDispidFileName && CheckSafeMode(&refusal)) {
            return refusal;
        }
        if (get) {
            if (result == nullptr) {
                return S_OK;
            }
            VariantInit(result);
            V_VT(result) = VT_BSTR;
            return member == kDispidFileName ? m_control.GetFileName(&V_BSTR(result))
                                             : m_control.GetUrl(&V_BSTR(result));
        }
        VARIANT text;
        VariantInit(&text);
        if (const HRESULT converted = VariantChangeType(&text, &parameters.rgvarg[0], 0, VT_BSTR);
            FAILED(converted)) {
            return converted;
        }
        // The outcome is kept in a variable so that the converted string is freed on success and
        // failure alike. Only a successful put announces a change.
        const HRESULT set = member == kDispidFileName ? m_control.PutFileName(V_BSTR(&text))
                                                      : m_control.PutUrl(V_BSTR(&text));
        VariantClear(&text);
        if (SUCCEEDED(set)) {
            OnPropertyChanged(member);
        }
        return set;
    }
    if (member == kDispidLaunchDesigner && method) {
        if (result != nullptr) {
            VariantInit(result);
        }
        return m_control.LaunchDesigner();
    }
    return DISP_E_MEMBERNOTFOUND;
}

void ZtBookAutomation::ResetKeptValues() noexcept {
    // Covers the plain values only. The picture is not among them, and SetDefaults resets it with
    // a separate call to ResetMouseIcon.
    for (int index = 0; index < kEventFlagCount; ++index) {
        SetEventFlag(index, true);
    }
    SetAllowDesigner(true);
    SetDoSafeEvents(false);
    SetMousePointer(kMousePointerDefault);
}

HRESULT ZtBookAutomation::ResetMouseIcon() {
    PICTDESC description{};
    description.cbSizeofstruct = sizeof(description);
    description.picType = PICTYPE_NONE;
    IPicture* empty = nullptr;
    const HRESULT made =
        OleCreatePictureIndirect(&description, IID_IPicture, TRUE, reinterpret_cast<void**>(&empty));
    // The old picture goes even when the new one could not be made; the member is then null, which
    // the property get and CustomCursor both accept. Neither the cursor nor the container is told
    // here, and PutMouseIcon refreshes the cursor itself.
    if (m_mouseIcon != nullptr) {
        m_mouseIcon->Release();
    }
    m_mouseIcon = SUCCEEDED(made) ? empty : nullptr;
    return made;
}

HRESULT ZtBookAutomation::PutMouseIcon(IUnknown* object) {
    if (object == nullptr) {
        const HRESULT made = ResetMouseIcon();
        UpdateMousePointer();
        return made;
    }
    IPicture* picture = nullptr;
    // The reference gained here is the one the object keeps, so there is no further AddRef. Each
    // refusal after this point must release it.
    if (FAILED(object->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture)))) {
        return DISP_E_TYPEMISMATCH;
    }
    SHORT type = PICTYPE_UNINITIALIZED;
    if (FAILED(picture->get_Type(&type)) || (type != PICTYPE_ICON && type != PICTYPE_NONE)) {
        picture->Release();
        return DISP_E_TYPEMISMATCH;
    }
    // The new picture already holds its own reference, so putting the picture that is already kept
    // cannot destroy it between the release and the assignment.
    if (m_mouseIcon != nullptr) {
        m_mouseIcon->Release();
    }
    m_mouseIcon = picture;
    UpdateMousePointer();
    OnPropertyChanged(DISPID_MOUSEICON);
    return S_OK;
}

void ZtBookAutomation::UpdateMousePointer() {
    m_control.UpdateMousePointer();
}

BOOL ZtBookAutomation::IsDesignMode() {
    return m_control.IsInDesignMode() ? TRUE : FALSE;
}

void ZtBookAutomation::OnPropertyChanged(DISPID dispid) {
    // Both steps belong to a property change: listeners are told, and the control is marked as
    // needing to be saved. Values set by SetDefaults do not come through here.
    m_control.NotifyPropertyChanged(dispid);
    m_control.SetModifiedFlag();
}

HWND ZtBookAutomation::GetControlWindow() {
    return m_control.GetControlWindow();
}

HRESULT ZtBookAutomation::get_Enabled(VARIANT_BOOL* enabled) {
    *enabled = m_control.Enabled() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ZtBookAutomation::put_Enabled(VARIANT_BOOL enabled) {
    m_control.PutEnabled(enabled != VARIANT_FALSE);
    return S_OK;
}

HRESULT ZtBookAutomation::get_BorderStyle(LONG* style) {
    *style = m_control.BorderStyle();
    return S_OK;
}

HRESULT ZtBookAutomation::put_BorderStyle(LONG style) {
    // PutBorderStyle answers an engine code, not an HRESULT, so it has to be turned into an
    // automation error before it reaches the caller.
    return RaiseBookError(m_control.PutBorderStyle(style));
}

HRESULT ZtBookAutomation::Refresh() {
    m_control.Refresh();
    return S_OK;
}

void ZtBookAutomation::RunWorkbookDesigner() {
    RunDesignerModal(*this, GetActiveWindow(), m_control.IsInDesignMode());
}

// --- Construction ----------------------------------------------------------------------

ZtBook* ZtBook::Create(IUnknown* outer) {
    // Out of memory gives null instead of an exception, which CreateBookControl passes on.
    return new (std::nothrow) ZtBook(outer);
}

ZtBook::ZtBook(IUnknown* outer)
    : ControlBase(outer, kRowZtBook, nullptr, kControlPropertyPages),
      m_automation(*this, ControllingUnknown()) {
    // Makes the automation member answer for the control's IDispatch. It was built with the
    // controlling unknown, so both share one identity.
    SetDispatchObject(&m_automation);
    // A view that cannot be made now is made at its first use.
    m_automation.Api().InitTable();
    SetDefaults();
    // The view's handle is read only after SetDefaults, which detaches the view and runs InitTable
    // again. A handle taken earlier might not be the current one.
    SSSetNotifySink(m_automation.View(), static_cast<BookNotify*>(&m_events));
    EnableViewNotifications();
    m_next = g_controls;
    if (m_next != nullptr) {
        m_next->m_previous = this;
    }
    g_controls = this;
}

ZtBook::~ZtBook() {
    // With a predecessor, that one is linked past this control. Without one, the list head moves
    // on, but only if it really points here, so a control that never got into the list leaves the
    // others alone.
    if (m_previous != nullptr) {
        m_previous->m_next = m_next;
    } else if (g_controls == this) {
        g_controls = m_next;
    }
    if (m_next != nullptr) {
        m_next->m_previous = m_previous;
    }
    // The sink points at a member of this object. It is taken away while the members still exist,
    // so the view cannot call into a destroyed control.
    SSSetNotifySink(m_automation.View(), nullptr);
    ReleaseCustomCursor();
}

void ZtBook::SetDefaults() {
    SSDetachView(m_automation.View());
    // A view that could not be made before is made now.
    m_automation.Api().InitTable();
    // Read after InitTable, since the detach above may have left another handle or none. The calls
    // below all use this copy.
    const HSS view = m_automation.View();
    BSTR displayName = AmbientDisplayName();
    // A container without a display name gives null, which becomes an empty name. SysFreeString
    // accepts the null as well.
    m_displayName = displayName != nullptr ? displayName : L"";
    SysFreeString(displayName);
    // The title starts out equal to the container's name, so OnAmbientPropertyChanged treats it as
    // following that name until someone sets another.
    SetTitle(Narrowed(m_displayName));
    m_enabled = true;
    m_borderStyle = 1;
    m_automation.ResetKeptValues();
    // 1 lets the sheet choose its own cursors, the same value UpdateMousePointer passes for
    // MousePointer 0. It is set directly because ResetKeptValues changes only the kept value.
    SSSetDefaultMousePointer(view, 1);
    m_automation.ResetMouseIcon();
    SSSetNotifyEnabled(view, kNotifyDblClick, 1);
    SetControlSize(kDefaultExtent.cx, kDefaultExtent.cy);
    m_binding.Clear();
}

void ZtBook::EnableViewNotifications() {
    const HSS view = m_automation.View();
    for (UINT code : kEnabledNotifications) {
        SSSetNotifyEnabled(view, static_cast<int>(code), 1);
    }
    for (UINT code = kFirstLateNotification; code <= kLastLateNotification; ++code) {
        SSSetNotifyEnabled(view, static_cast<int>(code), 1);
    }
}

bool ZtBook::OnResetState() {
    SetDefaults();
    return true;
}

void* ZtBook::FindInterface(REFIID iid) {
    // Each branch casts to the interface asked for before the pointer becomes void*. The cast
    // picks that interface's own part of the object, and a plain this would hand the caller the
    // wrong method table.
    if (iid == DIID_IZtBook) {
        return static_cast<IDispatch*>(&m_automation);
    }
    if (iid == IID_ISupportErrorInfo) {
        return static_cast<ISupportErrorInfo*>(&m_automation);
    }
    if (iid == IID_IObjectSafety) {
        return static_cast<IObjectSafety*>(this);
    }
    if (iid == IID_IPerPropertyBrowsing) {
        return static_cast<IPerPropertyBrowsing*>(this);
    }
    if (iid == IID_IZtControlView) {
        return static_cast<IZtControlView*>(this);
    }
    if (iid == IID_IZtControlStream) {
        return static_cast<IZtControlStream*>(this);
    }
    if (iid == IID_IDataObject) {
        // May be null when there is no view. The query then fails for IDataObject without asking
        // the base class.
        return ViewDataObjectInterface();
    }
    return ControlBase::FindInterface(iid);
}

void* ZtBook::ViewDataObjectInterface() {
    // The view may have been made after the control (or made again): it is aggregated
    // at each query, before the caller takes its reference through the control.
    CSSView* view = SheetView(m_automation.View());
    ViewDataObject* data = view != nullptr ? view->GetHostDataObject() : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    // Sends the data object's identity back to the control, so that a query on it reaches the
    // control's other interfaces, as COM requires of one object.
    data->SetOuter(ControllingUnknown());
    return static_cast<IDataObject*>(data);
}

void* ZtBook::GetControl(REFCLSID classId) {
    // The result travels as void*, so the receiver must cast it to ZtBook itself and to no base
    // class.
    return IsEqualCLSID(classId, CLSID_ZtBook) ? this : nullptr;
}

// --- IObjectSafety ---------------------------------------------------------------------

STDMETHODIMP ZtBook::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) {
    return m_safety.GetInterfaceSafetyOptions(iid, supported, enabled);
}

STDMETHODIMP ZtBook::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD options) {
    return m_safety.SetInterfaceSafetyOptions(iid, mask, options);
}

// --- IPerPropertyBrowsing --------------------------------------------------------------

STDMETHODIMP ZtBook::GetDisplayString(DISPID, BSTR* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP ZtBook::MapPropertyToPage(DISPID, CLSID* page) {
    if (page != nullptr) {
        *page = CLSID_NULL;
    }
    return PERPROP_E_NOPAGEAVAILABLE;
}

STDMETHODIMP ZtBook::GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
    if (strings == nullptr || cookies == nullptr) {
        return E_POINTER;
    }
    *strings = CALPOLESTR{};
    *cookies = CADWORD{};
    const wchar_t* enumeration = nullptr;
    for (const BrowsedEnumeration& browsed : kBrowsedEnumerations) {
        if (browsed.dispid == dispid) {
            enumeration = browsed.name;
        }
    }
    if (enumeration == nullptr) {
        // An unlisted property is no error. S_FALSE with two empty lists tells the browser that
        // there is nothing to choose from.
        return S_FALSE;
    }
    // Building the module path allocates a string and can throw, so the work runs inside the guard
    // that keeps exceptions away from the COM caller.
    return Guarded([&] {
        ITypeLib* library = nullptr;
        HRESULT result = LoadControlTypeLibrary(&library);
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(result)) {
            result = FindEnumeration(library, enumeration, &info);
            library->Release();
        }
        if (SUCCEEDED(result)) {
            result = ListConstants(info, *strings, *cookies);
            info->Release();
        }
        // A caller does not free out parameters after a failure, so a half-built list is freed
        // here. After success the strings and both arrays belong to the caller.
        if (FAILED(result)) {
            FreeConstants(*strings, *cookies);
        }
        return result;
    });
}

STDMETHODIMP ZtBook::GetPredefinedValue(DISPID, DWORD cookie, VARIANT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    VariantInit(value);
    V_VT(value) = VT_I2;
    // The cookie is the constant's value as ListConstants stored it, so no lookup is needed. Only
    // the low 16 bits are kept: a constant of -1 has the cookie 0xFFFFFFFF and comes back as -1.
    V_I2(value) = static_cast<SHORT>(cookie);
    return S_OK;
}

// --- Overrides of the framework's interfaces -----------------------------------------

STDMETHODIMP ZtBook::GetControlInfo(CONTROLINFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    // A failure of the framework is not passed on. An empty structure takes its place, so that the
    // two flags below still reach the container.
    if (FAILED(ControlBase::GetControlInfo(info))) {
        *info = CONTROLINFO{};
        info->cb = sizeof(CONTROLINFO);
    }
    // The sheet takes Return and Escape for its edits.
    info->dwFlags |= CTRLINFO_EATS_RETURN | CTRLINFO_EATS_ESCAPE;
    return S_OK;
}

STDMETHODIMP ZtBook::TranslateAccelerator(LPMSG message) {
    if (message == nullptr) {
        return E_POINTER;
    }
    return Guarded([&]() -> HRESULT {
        // Decides in stages who gets the key: keys the sheet claims skip the framework, the
        // engine's modeless windows are asked next, and whatever is still claimed is delivered by
        // hand. Without a window nothing is claimed.
        HWND window = GetControlWindow();
        bool taken = false;
        if ((message->message == WM_KEYDOWN || message->message == WM_KEYUP) && window != nullptr) {
            const bool isControl = message->hwnd == window;
            const bool inControl = isControl || IsChild(window, message->hwnd);
            const WPARAM key = message->wParam;
            // Stays 0 when the engine's query fails, so a failed query never claims the key.
            int allowed = 0;
            if (key == VK_TAB) {
                // A child window inside the control keeps Tab in any case. The control's own
                // window keeps it only if the sheet allows tabs; otherwise the container can use
                // it to move the focus. The arrow keys follow the same pattern with their own
                // setting.
                taken = IsChild(window, message->hwnd) ||
                        (isControl && SSGetAllowTabs(m_automation.View(), &allowed) == 0 && allowed != 0);
            } else if (key >= VK_LEFT && key <= VK_DOWN) {
                taken = IsChild(window, message->hwnd) ||
                        (isControl && SSGetAllowArrows(m_automation.View(), &allowed) == 0 && allowed != 0);
            } else if (key == VK_DECIMAL) {
                // Claimed for the control and its children with no setting to ask, so the
                // framework does not see it first.
                taken = inControl;
            }
        }
        if (!taken) {
            const HRESULT framework = ControlBase::TranslateAccelerator(message);
            // S_FALSE means that the framework had no use for the key. Anything else, errors
            // included, is the final answer.
            if (framework != S_FALSE) {
                return framework;
            }
        }
        // Then the engine's modeless windows may take the key.
        if (FilterMessage(message)) {
            return S_OK;
        }
        if (!taken) {
            return S_FALSE;
        }
        if (message->hwnd == window) {
            // The control's own window gets the message straight through WindowProc, so the key
            // events fire as usual. A child has its own procedure and is reached by dispatching.
            // S_OK then tells the container not to handle the key again.
            WindowProc(message->message, message->wParam, message->lParam);
        } else {
            DispatchMessageW(message);
        }
        return S_OK;
    });
}

STDMETHODIMP ZtBook::GetColorSet(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** palette) {
    if (palette == nullptr) {
        return E_POINTER;
    }
    *palette = nullptr;
    if (aspect != DVASPECT_CONTENT) {
        return DV_E_DVASPECT;
    }
    // The palette is the workbook's: the view must have one (a default one when none).
    ApiView* view = nullptr;
    // The order matters: EnsureView makes the view if needed, only then does the handle lead to
    // one, and only then can its workbook be asked for. Any miss answers S_FALSE, meaning that
    // there is no palette to offer.
    if (m_automation.Api().EnsureView() != 0 || SSViewFromHandle(m_automation.View(), view) != 0 ||
        view->GetBook() == nullptr) {
        return S_FALSE;
    }
    return OnGetColorSet(palette) ? S_OK : S_FALSE;
}

bool ZtBook::OnGetColorSet(LOGPALETTE** palette) {
    *palette = NewDefaultPalette();
    return *palette != nullptr;
}

// --- The control's own members -------------------------------------------------------

void ZtBook::PutEnabled(bool enabled) {
    m_enabled = enabled;
    // In design mode the window stays enabled and only the value changes, so the host can go on
    // working with the control. PreCreateWindowStyle applies the same rule to a window made later.
    if (m_windowExists && !IsInDesignMode()) {
        EnableWindow(GetControlWindow(), m_enabled ? TRUE : FALSE);
    }
    m_automation.OnPropertyChanged(DISPID_ENABLED);
}

int32_t ZtBook::PutBorderStyle(long style) {
    // Any value but 0 and 1 is refused before anything changes, and nothing is announced.
    if (style != 0 && style != 1) {
        return ZT_ERROR_BAD_ARGUMENT;
    }
    m_borderStyle = style;
    if (HWND window = GetControlWindow(); window != nullptr) {
        LONG_PTR windowStyle = GetWindowLongPtrW(window, GWL_STYLE);
        windowStyle =
            style == 1 ? (windowStyle | WS_BORDER) : (windowStyle & ~static_cast<LONG_PTR>(WS_BORDER));
        SetWindowLongPtrW(window, GWL_STYLE, windowStyle);
        // Windows keeps the computed frame until it is told otherwise, so the new style would not
        // show without SWP_FRAMECHANGED. The other flags leave size, place, order and activation
        // alone.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else {
        // Without a window OnDraw paints the border itself, so a redraw is enough.
        InvalidateControl();
    }
    m_automation.OnPropertyChanged(DISPID_BORDERSTYLE);
    return ZT_ERROR_NONE;
}

void ZtBook::Refresh() {
    // Runs before the invalidation so that the repaint already shows its results.
    SSUpdate();
    InvalidateControl();
}

std::string ZtBook::Title() const {
    // The table name has no fixed limit: the buffer grows until the whole name fits.
    std::string buffer(256, '\0');
    for (;;) {
        if (SSGetTableName(m_automation.View(), buffer.data(), static_cast<int>(buffer.size())) != 0) {
            return {};
        }
        const size_t length = buffer.find('\0');
        // A name that reaches the end of the buffer may have been cut, so one spare byte is
        // demanded. With 256 bytes a 254-character name is accepted, while 255 characters lead to
        // another round with 512. At 1,048,576 bytes the growth stops and the name is taken as it
        // is.
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 20)) {
            buffer.resize(length);
            return buffer;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
}

void ZtBook::SetTitle(const std::string& title) {
    SSSetTableName(m_automation.View(), title.c_str());
}

// --- Ambient properties ----------------------------------------------------------------

void ZtBook::OnAmbientPropertyChanged(DISPID dispid) {
    if (dispid != DISPID_AMBIENT_DISPLAYNAME) {
        return;
    }
    // Must be found out before m_displayName is overwritten. Afterwards the title would be
    // compared with the new name, and one that had followed the old name would look like the
    // user's own.
    const bool titleFollowed = UserTitleMatchesDisplayName();
    BSTR displayName = AmbientDisplayName();
    if (displayName == nullptr) {
        // When the container gives no name, the stored name and the title both stay as they were.
        return;
    }
    m_displayName = displayName;
    SysFreeString(displayName);
    // A title the user gave is kept; one that followed the container's name follows it.
    if (titleFollowed) {
        SetTitle(Narrowed(m_displayName));
    }
}

bool ZtBook::UserTitleMatchesDisplayName() const {
    // Upper and lower case do not count, so a title that differs from the container's name only in
    // case still follows it. The title is kept in the ANSI code page and is widened for the
    // comparison.
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Widened(Title()).c_str(), -1,
                          m_displayName.c_str(), -1) == CSTR_EQUAL;
}

// --- Hosts -----------------------------------------------------------------------------

int ZtBook::DetectHostType(HWND frameWindow) {
    if (frameWindow == nullptr) {
        return 1;
    }
    // The instance stored with the frame window names the module that created the window, and its
    // file name identifies the host.
    const auto module = reinterpret_cast<HMODULE>(GetWindowLongPtrW(frameWindow, GWLP_HINSTANCE));
    return HostTypeForModule(ModuleFileName(module).c_str());
}

bool ZtBook::AdoptsPositionAtActivation() const {
    const int host = HostType();
    return host != kHostFrontPageEditor && host != kHostObjectEditor;
}

// --- The window ------------------------------------------------------------------------

void ZtBook::PreCreateWindowStyle(DWORD& style, DWORD&) {
    // Gives a new window the state that PutBorderStyle and PutEnabled would give an existing one,
    // so values set before the window exists are not lost.
    if (m_borderStyle == 1) {
        style |= WS_BORDER;
    }
    if (!m_enabled && !IsInDesignMode()) {
        style |= WS_DISABLED;
    }
}

LRESULT ZtBook::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    // The mouse range ends at the middle button's double click. Wheel messages have higher
    // numbers, do not count as input here, and reach the engine in design mode too.
    const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK);
    // The flag is still false during WM_CREATE and already false again during WM_DESTROY, so both
    // go to the system's procedure. In design mode the engine gets no key or button input, so the
    // sheet cannot be edited by it.
    if (!m_windowExists || (input && IsInDesignMode())) {
        return DefWindowProcA(GetControlWindow(), message, wParam, lParam);
    }
    return SSDefWindowProc(m_automation.View(), message, wParam, lParam);
}

void ZtBook::FireKeyEvent(DISPID dispid, WPARAM& key) {
    short code = static_cast<short>(key);
    if (dispid == DISPID_KEYPRESS) {
        const EVENTINFO event{dispid, 1, kKeyPressParameters};
        // The host's handler writes its change into code through this address. If it sets 0, the
        // message goes on to the engine with key 0.
        FireEvent(event, &code);
    } else {
        const EVENTINFO event{dispid, 2, kKeyParameters};
        FireEvent(event, &code, static_cast<int>(ShiftState()));
    }
    // The message goes on with what the host left: a 16-bit key code or character,
    // zero-extended as the message carries it (a sign-extended one names no key).
    key = static_cast<WPARAM>(static_cast<unsigned short>(code));
}

void ZtBook::FireMouseEvent(DISPID dispid, UINT message, WPARAM wParam, LPARAM lParam) {
    // For a move this mask of held buttons stands. A press or release reports just the button that
    // changed: with the left held, pressing the right gives 2, while moving with both down gives
    // 3.
    short button = MouseButtons(wParam);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        button = 1;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        button = 2;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        button = 4;
        break;
    default:
        break;
    }
    const EVENTINFO event{dispid, 4, kMouseParameters};
    // The coordinates are signed 16-bit values. Going through short keeps positions left of or
    // above the window negative: 0xFFFB becomes -5 and not 65531.
    FireEvent(event, static_cast<int>(button), static_cast<int>(ShiftState()),
              static_cast<long>(static_cast<short>(LOWORD(lParam))),
              static_cast<long>(static_cast<short>(HIWORD(lParam))));
}

LRESULT ZtBook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = DefaultHandling(message, wParam, lParam);
        // -1 means that creation failed. The view then never hears of the window and the flag
        // stays false.
        if (result != -1) {
            SSSetWindow(m_automation.View(), GetControlWindow());
            m_windowExists = true;
        }
        return result;
    }
    case WM_DESTROY:
        // Cleared first, so that DefaultHandling and UpdateMousePointer stop counting on the
        // window. The view gives it up before the destruction goes on.
        m_windowExists = false;
        SSSetWindow(m_automation.View(), nullptr);
        return DefaultHandling(message, wParam, lParam);
    case WM_SETCURSOR:
        // A value the object does not know (one from an old or damaged state) is the
        // default: the sheet's own cursors.
        if (IsKnownMousePointer(m_automation.MousePointer()) &&
            m_automation.MousePointer() != kMousePointerDefault) {
            // TRUE ends the cursor handling for this message. FALSE, when no cursor could be
            // loaded, lets it go on.
            return SetOwnCursor() ? TRUE : FALSE;
        }
        break;
    case WM_KEYDOWN:
        // wParam is passed by reference, so the engine below handles the key the host left and not
        // the one pressed.
        FireKeyEvent(DISPID_KEYDOWN, wParam);
        break;
    case WM_KEYUP:
        FireKeyEvent(DISPID_KEYUP, wParam);
        break;
    case WM_CHAR:
        FireKeyEvent(DISPID_KEYPRESS, wParam);
        break;
    case WM_MOUSEMOVE:
        FireMouseEvent(DISPID_MOUSEMOVE, message, wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        FireMouseEvent(DISPID_MOUSEDOWN, message, wParam, lParam);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        FireMouseEvent(DISPID_MOUSEUP, message, wParam, lParam);
        break;
    case WM_RBUTTONDBLCLK:
        if (m_automation.AllowDesigner() != 0 || IsInDesignMode()) {
            OnCustomVerb(kDesignerVerb, nullptr);
            // The double click has been used up by the designer, so the engine does not see it.
            return 0;
        }
        break;
    default:
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

// --- Cursors ---------------------------------------------------------------------------

bool ZtBook::SetOwnCursor() {
    // WindowProc comes here only with a known value other than 0. After 99 and 14 are handled, the
    // index into kSystemCursors lies within 1 to 15 and never meets one of its null slots.
    const long pointer = m_automation.MousePointer();
    HCURSOR cursor = nullptr;
    if (pointer == kMousePointerCustom) {
        cursor = CustomCursor();
    } else if (pointer == 14) {
        HMODULE language = GetResourceModule();
        // The language module's version comes first. When there is no separate language module, or
        // it lacks the cursor, the server's own copy is used.
        if (language != nullptr && language != GetOwnModule()) {
            cursor = LoadCursorW(language, MAKEINTRESOURCEW(IDC_ARROW_QUESTION_CURSOR));
        }
        if (cursor == nullptr) {
            cursor = LoadCursorW(ServerModule(), MAKEINTRESOURCEW(IDC_ARROW_QUESTION_CURSOR));
        }
    } else {
        cursor = LoadCursorA(nullptr, kSystemCursors[pointer]);
    }
    if (cursor == nullptr) {
        return false;
    }
    SetCursor(cursor);
    return true;
}

HCURSOR ZtBook::CustomCursor() {
    IPicture* picture = m_automation.MouseIcon();
    OLE_HANDLE icon = 0;
    SHORT type = PICTYPE_NONE;
    // Only an icon with a real handle can become a cursor. For an empty picture or another type
    // the answer is null, and SetOwnCursor then leaves the cursor unchanged.
    if (picture == nullptr || FAILED(picture->get_Type(&type)) || type != PICTYPE_ICON ||
        FAILED(picture->get_Handle(&icon)) || icon == 0) {
        return nullptr;
    }
    // The system makes a new cursor at every call: one per icon is kept instead of one
    // per mouse move.
    if (m_customCursor == nullptr || m_customCursorIcon != icon) {
        ReleaseCustomCursor();
        m_customCursor =
            OleIconToCursor(ServerModule(), reinterpret_cast<HICON>(static_cast<UINT_PTR>(icon)));
        // 0 after a failed conversion, so no icon counts as converted and the next call tries
        // again.
        m_customCursorIcon = m_customCursor != nullptr ? icon : 0;
    }
    // The object keeps ownership. Callers may set this cursor but must not destroy it.
    return m_customCursor;
}

void ZtBook::ReleaseCustomCursor() {
    if (m_customCursor != nullptr) {
        DestroyCursor(m_customCursor);
    }
    // Both fields are cleared together, so a second call does nothing and CustomCursor cannot take
    // the old cursor for a current one.
    m_customCursor = nullptr;
    m_customCursorIcon = 0;
}

void ZtBook::UpdateMousePointer() {
    const long pointer = m_automation.MousePointer();
    // An unknown stored value counts as the default here as it does for WM_SETCURSOR, so the
    // engine and the window procedure agree on who sets the cursor.
    const bool sheetChooses = pointer == kMousePointerDefault || !IsKnownMousePointer(pointer);
    SSSetDefaultMousePointer(m_automation.View(), sheetChooses ? 1 : 0);
    HWND window = GetControlWindow();
    if (!m_windowExists || window == nullptr) {
        return;
    }
    // Replays what a mouse move would cause, so the new cursor shows without waiting for one. The
    // hit test takes screen coordinates, which is what GetCursorPos gives.
    POINT position{};
    GetCursorPos(&position);
    const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(position.x, position.y));
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(hit, WM_MOUSEMOVE));
}

// --- Drawing ---------------------------------------------------------------------------

HRESULT ZtBook::OnDraw(DWORD, HDC dc, const RECT& bounds, const RECT*, HDC attributeDc, bool) {
    if (g_busy != 0) {
        return S_OK;
    }
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // Nothing shows in an empty rectangle, and an empty extent would make a degenerate
    // mapping.
    if (width <= 0 || height <= 0) {
        return S_OK;
    }
    CSSView* view = SheetView(m_automation.View());
    if (view == nullptr) {
        return S_OK;
    }
    HWND window = m_windowExists ? GetControlWindow() : nullptr;
    RECT area = bounds;
    RECT clip = bounds;
    // A metafile has no device whose mapping or clip region could be asked for, so it is drawn
    // with the bounds as given. The steps inside apply to real devices only.
    if (GetDeviceCaps(dc, TECHNOLOGY) != DT_METAFILE) {
        // The size the sheet is laid out for. The window's client area is preferred when it is not
        // empty, and the control's stored size serves otherwise.
        SIZE source = GetControlSize();
        if (window != nullptr) {
            RECT client{};
            GetClientRect(window, &client);
            if (client.right > client.left && client.bottom > client.top) {
                source = SIZE{client.right - client.left, client.bottom - client.top};
            }
        }
        if (source.cx <= 0 || source.cy <= 0) {
            return S_OK;
        }
        // The base saved the context: what is changed here is restored with it.
        if (source.cx != width || source.cy != height) {
            // Scales the sheet to the rectangle asked for. A source of 200 by 100 drawn into 400
            // by 200 maps one unit to two pixels, and DPtoLP then turns the rectangle (0, 0, 400,
            // 200) into (0, 0, 200, 100).
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, source.cx, source.cy, nullptr);
            SetViewportExtEx(dc, width, height, nullptr);
            DPtoLP(dc, reinterpret_cast<POINT*>(&area), 2);
        }
        if (window == nullptr) {
            POINT origin{};
            GetWindowOrgEx(dc, &origin);
            // Shifts the mapping so that the area starts at 0,0. With area.left 30 and an origin
            // of 0, the new origin is -30, and logical 0 falls where 30 was before.
            SetWindowOrgEx(dc, origin.x - area.left, origin.y - area.top, nullptr);
            area = RECT{0, 0, area.right - area.left, area.bottom - area.top};
        }
        // Asked for last, so that the clip box comes in the same logical units as area.
        GetClipBox(dc, &clip);
    }
    // A real window has its border from WS_BORDER, so it is drawn by hand only without one. The
    // null brush leaves the inside untouched, and the previous pen and brush are put back
    // afterwards.
    if (m_borderStyle != 0 && window == nullptr) {
        HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, area.left, area.top, area.right, area.bottom);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        // Moves the sheet one unit inward on each side, so that it does not paint over the border.
        InflateRect(&area, -1, -1);
    }
    const CSSRect target(area.left, area.top, area.right, area.bottom);
    const CSSRect update(clip.left, clip.top, clip.right, clip.bottom);
    view->DrawToDC(dc, attributeDc, target, &update);
    return S_OK;
}

// --- The designer ----------------------------------------------------------------------

HRESULT ZtBook::OnCustomVerb(LONG verb, HWND) {
    if (verb != kDesignerVerb) {
        return OLEOBJ_S_INVALIDVERB;
    }
    // Read once before the dialog, so that the designer and the step after it go by the same mode.
    const bool designMode = IsInDesignMode();
    // Must be paired with PostModalDialog, which is why the designer's result is kept and returned
    // only at the end.
    PreModalDialog();
    const HRESULT result = RunDesignerModal(m_automation, GetControlWindow(), designMode);
    PostModalDialog();
    if (designMode) {
        SetModifiedFlag();
    }
    // DISPID_UNKNOWN says that several properties may have changed, since the designer can alter
    // more than one. It is sent whatever the designer's result was.
    m_automation.OnPropertyChanged(DISPID_UNKNOWN);
    return result;
}

ZtBook* ZtBook::FirstControl() {
    // The newest control, or null when there is none. The pointer carries no reference.
    return g_controls;
}
