//===- control/book_automation.cpp - The control's IZtBook part --------------===//

#include "control/book_automation.h"

#include "control/automation_text.h"

#include "zentab_h.h"

#include <string>

namespace {

/// The DISPIDs of the event enables, in BookEvent's order.
constexpr DISPID kEventEnableIds[] = {51, 52, 53, 54, 55, 56, 57, 71, 73, 74, 76, 77, 99, 102, 103};
// Serves a few automation properties from values the object keeps: event enables, two more flags,
// the mouse pointer and its icon. Invoke passes a call to StockInvoke, which picks the property by
// DISPID, tells a get from a put, and reads or changes the value. Engine codes are raised as COM
// error info, which Invoke then moves into the caller's exception record. The object also holds a
// sheet view, deleted here only if it was made here, and one reference on its icon.
static_assert(std::size(kEventEnableIds) == static_cast<size_t>(BookEvent::Count));

constexpr DISPID kDispidAllowDesigner = 1;
constexpr DISPID kDispidDoSafeEvents = 1430;

// The position in the table is also the index into m_eventEnables, so the order of the two must
// agree: DISPID 71 is the eighth entry and gives 7. A member that is no event enable gives -1.
int EventEnableIndex(DISPID member) {
    for (size_t index = 0; index < std::size(kEventEnableIds); ++index) {
        if (kEventEnableIds[index] == member) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Tests the bit rather than the whole value, because a host may combine DISPATCH_PROPERTYGET with
// DISPATCH_METHOD in one call.
bool IsPropertyGet(WORD flags, const DISPPARAMS& parameters) {
    return (flags & DISPATCH_PROPERTYGET) != 0 && parameters.cArgs == 0;
}

bool IsPropertyPut(WORD flags, const DISPPARAMS& parameters) {
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 && parameters.cArgs == 1;
}

/// A new empty picture of the type a null put of MouseIcon makes, so that a host can
/// read the default and put it back.
HRESULT NewEmptyPicture(IPicture** picture) {
    PICTDESC description{};
    description.cbSizeofstruct = sizeof(description);
    description.picType = PICTYPE_NONE;
    return OleCreatePictureIndirect(&description, IID_IPicture, TRUE, reinterpret_cast<void**>(picture));
}

} // namespace

const wchar_t* EngineErrorText(int32_t code) {
    // The automation error copies the text at once, so one buffer serves every call.
    static wchar_t text[256];
    char ansi[256] = {};
    if (SSErrorNumberToText(code, ansi, static_cast<int>(sizeof(ansi))) != 0) {
        ansi[0] = '\0';
    }
    // The ANSI text with its terminator fills at most 256 bytes and no byte yields more than one
    // wide character here, so 256 wide characters are enough. A failed lookup or conversion leaves
    // an empty text, not the one of an earlier call.
    if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, text, static_cast<int>(std::size(text))) == 0) {
        text[0] = L'\0';
    }
    return text;
}

BookAutomation::BookAutomation(IUnknown* outer, int row) noexcept : SafeAutomationObject(outer, row) {
    m_eventEnables.fill(true);
}

BookAutomation::~BookAutomation() {
    DeleteOwnView();
    if (m_mouseIcon != nullptr) {
        m_mouseIcon->Release();
    }
}

// Call it while no view is held, since m_view is overwritten without deleting what it named. When
// the engine cannot make a view, the handle and the ownership flag stay as they were.
bool BookAutomation::CreateOwnView() noexcept {
    HSS view = 0;
    if (SSNewView(nullptr, &view) != 0) {
        return false;
    }
    m_view = view;
    m_ownsView = true;
    SSInitTable(m_view);
    return true;
}

void BookAutomation::DeleteOwnView() noexcept {
    // A notification the deletion sends must find no handle of a view half gone.
    const HSS view = m_view;
    m_view = 0;
    // A view the object did not make is only forgotten; its maker still has to delete it.
    if (view != 0 && m_ownsView) {
        SSDeleteView(view, TRUE);
    }
    m_ownsView = false;
}

void BookAutomation::ResetAutomationState() {
    m_eventEnables.fill(true);
    m_allowDesigner = true;
    m_doSafeEvents = false;
    m_mousePointer = kMousePointerDefault;
}

// The value is checked before it is stored, so a refused one changes nothing and notifies nobody.
// The new pointer is in place before the two virtual calls, which may read it.
int32_t BookAutomation::PutMousePointer(long value) {
    if (!IsKnownMousePointer(value)) {
        return ZT_ERROR_BAD_ARGUMENT;
    }
    m_mousePointer = value;
    UpdateMousePointer();
    OnPropertyChanged(DISPID_MOUSEPOINTER);
    return ZT_ERROR_NONE;
}

// The empty picture is made before the old icon is released. If that fails, the old icon still
// goes and m_mouseIcon is left null, so its readers must allow for null.
HRESULT BookAutomation::ResetMouseIcon() {
    IPicture* empty = nullptr;
    const HRESULT made = NewEmptyPicture(&empty);
    if (m_mouseIcon != nullptr) {
        m_mouseIcon->Release();
    }
    m_mouseIcon = SUCCEEDED(made) ? empty : nullptr;
    return made;
}

HRESULT BookAutomation::PutMouseIcon(IUnknown* object) {
    if (object == nullptr) {
        const HRESULT made = ResetMouseIcon();
        UpdateMousePointer();
        return made;
    }
    // QueryInterface returns a reference of its own. It passes to m_mouseIcon on success and is
    // released when the picture is refused, so the caller's reference is never consumed.
    IPicture* picture = nullptr;
    if (FAILED(object->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture)))) {
        return DISP_E_TYPEMISMATCH;
    }
    SHORT type = PICTYPE_UNINITIALIZED;
    // Only an icon or an empty picture is taken; a bitmap, for one, is a type mismatch, and the
    // icon held so far stays.
    if (FAILED(picture->get_Type(&type)) || (type != PICTYPE_ICON && type != PICTYPE_NONE)) {
        picture->Release();
        return DISP_E_TYPEMISMATCH;
    }
    if (m_mouseIcon != nullptr) {
        m_mouseIcon->Release();
    }
    m_mouseIcon = picture;
    UpdateMousePointer();
    OnPropertyChanged(DISPID_MOUSEICON);
    return S_OK;
}

HRESULT BookAutomation::RaiseEngineError(int32_t code) {
    return RaiseError(code, EngineErrorText(code));
}

HRESULT BookAutomation::ReturnBool(bool value, VARIANT* result) {
    if (result != nullptr) {
        VariantInit(result);
        V_VT(result) = VT_BOOL;
        V_BOOL(result) = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}

HRESULT BookAutomation::ReturnLong(long value, VARIANT* result) {
    if (result != nullptr) {
        VariantInit(result);
        V_VT(result) = VT_I4;
        V_I4(result) = value;
    }
    return S_OK;
}

// Reads the first argument only, so IsPropertyPut must have confirmed that there is exactly one.
// The caller need not clear the result for VT_BOOL or VT_I4, which own no memory; a type such as
// VT_BSTR would need VariantClear.
HRESULT BookAutomation::ArgumentAs(DISPPARAMS& parameters, VARTYPE type, VARIANT& value) {
    VariantInit(&value);
    return VariantChangeType(&value, &parameters.rgvarg[0], 0, type);
}

STDMETHODIMP BookAutomation::Invoke(DISPID member, REFIID reserved, LCID, WORD flags, DISPPARAMS* parameters,
                                    VARIANT* result, EXCEPINFO* exception, UINT*) {
    if (!IsEqualIID(reserved, IID_NULL)) {
        return DISP_E_UNKNOWNINTERFACE;
    }
    if (parameters == nullptr) {
        return E_POINTER;
    }
    // Clears what an earlier call left on this thread, so that a failure below cannot report an
    // old error's text.
    SetErrorInfo(0, nullptr);
    const HRESULT answer = StockInvoke(member, flags, *parameters, result);
    // Failures such as DISP_E_TYPEMISMATCH or DISP_E_MEMBERNOTFOUND skip this branch and reach the
    // caller unchanged. Raised errors are all answered with DISP_E_EXCEPTION, and their own code
    // survives in scode.
    if (answer == DISP_E_EXCEPTION || (FAILED(answer) && HRESULT_FACILITY(answer) == FACILITY_CONTROL)) {
        // The error info the raise left becomes the caller's exception record.
        if (exception != nullptr) {
            *exception = EXCEPINFO{};
            IErrorInfo* info = nullptr;
            // GetErrorInfo hands over the error object and clears it from the thread. The two
            // strings then belong to the caller, who frees them.
            if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
                info->GetSource(&exception->bstrSource);
                info->GetDescription(&exception->bstrDescription);
                info->Release();
            }
            exception->scode = answer;
        }
        return DISP_E_EXCEPTION;
    }
    return answer;
}

// The flags share one path through a pointer to the member that holds them; the pointer and icon
// follow in the switch because their puts need checks of their own.
HRESULT BookAutomation::StockInvoke(DISPID member, WORD flags, DISPPARAMS& parameters, VARIANT* result) {
    bool* flag = nullptr;
    if (const int event = EventEnableIndex(member); event >= 0) {
        flag = &m_eventEnables[static_cast<size_t>(event)];
    } else if (member == kDispidAllowDesigner) {
        flag = &m_allowDesigner;
    } else if (member == kDispidDoSafeEvents) {
        flag = &m_doSafeEvents;
    }
    if (flag != nullptr) {
        if (IsPropertyGet(flags, parameters)) {
            return ReturnBool(*flag, result);
        }
        if (IsPropertyPut(flags, parameters)) {
            VARIANT value;
            if (const HRESULT converted = ArgumentAs(parameters, VT_BOOL, value); FAILED(converted)) {
                return converted;
            }
            *flag = V_BOOL(&value) != VARIANT_FALSE;
            // Sent on every successful put, even when the flag already had that value.
            OnPropertyChanged(member);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    switch (member) {
    case DISPID_MOUSEPOINTER:
        if (IsPropertyGet(flags, parameters)) {
            return ReturnLong(m_mousePointer, result);
        }
        if (IsPropertyPut(flags, parameters)) {
            VARIANT value;
            if (const HRESULT converted = ArgumentAs(parameters, VT_I4, value); FAILED(converted)) {
                return converted;
            }
            const int32_t code = PutMousePointer(V_I4(&value));
            return code == ZT_ERROR_NONE ? S_OK : RaiseEngineError(code);
        }
        break;
    case DISPID_MOUSEICON:
        if (IsPropertyGet(flags, parameters)) {
            if (result != nullptr) {
                VariantInit(result);
                V_VT(result) = VT_DISPATCH;
                // Set to null first, so that an object without an icon answers with a null
                // VT_DISPATCH. Otherwise QueryInterface adds the reference that the caller must
                // release.
                V_DISPATCH(result) = nullptr;
                if (m_mouseIcon != nullptr) {
                    m_mouseIcon->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&V_DISPATCH(result)));
                }
            }
            return S_OK;
        }
        if (IsPropertyPut(flags, parameters)) {
            VARIANT& value = parameters.rgvarg[0];
            // A script may pass a variable by reference, so one level of VT_VARIANT is unwrapped
            // before the type is looked at.
            VARIANT* plain = V_VT(&value) == (VT_VARIANT | VT_BYREF) ? V_VARIANTREF(&value) : &value;
            if (V_VT(plain) == VT_EMPTY || V_VT(plain) == VT_NULL) {
                return PutMouseIcon(nullptr);
            }
            if (V_VT(plain) == VT_DISPATCH || V_VT(plain) == VT_UNKNOWN) {
                // Valid for VT_DISPATCH as well: both pointers share the VARIANT's union, and
                // IDispatch derives from IUnknown.
                return PutMouseIcon(V_UNKNOWN(plain));
            }
            return DISP_E_TYPEMISMATCH;
        }
        break;
    default:
        break;
    }
    // Also reached by a known member whose flags and argument count form neither a get nor a put,
    // such as a get with one argument.
    return DISP_E_MEMBERNOTFOUND;
}
