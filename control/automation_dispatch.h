//===- control/automation_dispatch.h - The workbook automation class -*- C++ -*-===//
//
// The control and the memory workbook are one automation class over a sheet view:
// every call on either arrives at BookAutomation::Invoke, which owns the member
// signatures (it never asks the type library). It checks the flags and counts,
// fetches the arguments into the declared types, refuses run-time-only members in
// design mode and file, blob, picture, printer and ODBC members in safe mode, runs the
// member and turns a nonzero engine code into an automation exception in the caller's
// EXCEPINFO.
//
// An object derives from BookAutomation and forwards IDispatch::Invoke to it; it
// overrides the virtual operations where it differs (the control's design mode,
// property notifications, window and stock properties).
//
// Members whose work is not built yet answer DISP_E_MEMBERNOTFOUND, as a DISPID of no
// member does (FindBookMember gives the members served); an owner may serve such a
// member itself before it calls Invoke (the control keeps MouseIcon so).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "control/book_api.h"

#include <oaidl.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

//===-- Argument fetch ---------------------------------------------------------===//

/// The most parameters a member declares.
inline constexpr UINT kMaxMemberParameters = 16;
/// How deep a chain of VT_BYREF|VT_VARIANT arguments is followed before the
/// argument counts as a type mismatch: a host's loop of references never hangs a call.
inline constexpr int kMaxReferenceDepth = 16;

/// The arguments of one call in declaration order, released when it goes: the
/// conversions it made are cleared, the plain copies (which share the caller's data)
/// are not.
class DispArguments {
public:
    DispArguments() noexcept;
    DispArguments(const DispArguments&) = delete;
    DispArguments& operator=(const DispArguments&) = delete;
    ~DispArguments() { Free(); }

    VARIANT& operator[](UINT index) noexcept { return m_values[index]; }
    UINT Count() const noexcept { return m_count; }

    /// Fetches the arguments of parameters into the declared types: the checks of
    /// count, named arguments and flags, then one argument after another (the caller's
    /// array holds them last to first). A conversion failure names its argument in
    /// argumentError, counted from the last. isProperty: a get or put of a property.
    HRESULT Fetch(const DISPPARAMS* parameters, WORD flags, bool isProperty, UINT* argumentError,
                  const VARTYPE* declared, UINT count) noexcept;
    HRESULT Fetch(const DISPPARAMS* parameters, WORD flags, bool isProperty, UINT* argumentError,
                  std::initializer_list<VARTYPE> declared) noexcept {
        return Fetch(parameters, flags, isProperty, argumentError, declared.begin(),
                     static_cast<UINT>(declared.size()));
    }
    /// Clears the conversions; the result of the last VariantClear that failed, else S_OK.
    HRESULT Free() noexcept;

private:
    VARIANT m_values[kMaxMemberParameters];
    bool m_converted[kMaxMemberParameters] = {};
    UINT m_count = 0;
};

//===-- Small utilities ----------------------------------------------------------===//

/// The 16-bit characters before the terminator; 0 for null.
int WideStrLen(const wchar_t* text) noexcept;
/// The difference of the first unequal pair (as unsigned 16-bit values); 0 when equal.
int WideCompare(const wchar_t* a, const wchar_t* b) noexcept;

/// One VARIANT, its own or a caller's, with the conversions the event arguments use.
class VariantHolder {
public:
    /// Holds a copy of nothing: an empty VARIANT of its own.
    VariantHolder() noexcept;
    /// Uses the caller's VARIANT in place; owns: clear it when the holder goes.
    VariantHolder(VARIANT* value, bool owns) noexcept;
    VariantHolder(const VariantHolder&) = delete;
    VariantHolder& operator=(const VariantHolder&) = delete;
    ~VariantHolder();

    VARIANT* Get() noexcept { return m_value; }

    /// The held value as a boolean 0 or 1; on failure out is untouched.
    HRESULT GetBool(BOOL* out) const noexcept;
    /// The held value as a 16-bit integer; on failure out is untouched.
    HRESULT GetShort(short* out) const noexcept;
    /// The held value as ANSI text in a buffer of size bytes: at most size - 1 bytes of
    /// whole characters, terminated; a failed conversion leaves the buffer untouched.
    HRESULT GetText(char* buffer, int size) const noexcept;
    /// Makes the held value the text (null BSTR for empty text).
    HRESULT SetText(const char* text) noexcept;

private:
    VARIANT m_own;
    VARIANT* m_value;
    bool m_owns;
};

//===-- The automation class ---------------------------------------------------------===//

/// Whether any object of the module was told to be safe for scripting.
bool IsModuleInSafeMode() noexcept;

struct MemberCall;
struct BookMember;
struct BookRoutes;

/// The event-enable flags the object keeps, in the order of the type library's Do
/// members (DoDblClick is the view's own enable).
enum EventFlagIndex : int {
    kDoCancelEdit,
    kDoSelChange,
    kDoStartEdit,
    kDoEndEdit,
    kDoStartRecalc,
    kDoEndRecalc,
    kDoClick,
    kDoTopLeftChanged,
    kDoObjClick,
    kDoObjDblClick,
    kDoRClick,
    kDoRDblClick,
    kDoObjValueChanged,
    kDoObjGotFocus,
    kDoObjLostFocus,
};

class BookAutomation {
public:
    /// The number of event-enable flags the object keeps itself.
    static constexpr int kEventFlagCount = 15;

    BookAutomation() noexcept = default;
    BookAutomation(const BookAutomation&) = delete;
    BookAutomation& operator=(const BookAutomation&) = delete;
    virtual ~BookAutomation();

    /// The one dispatch of IZtBook and IZtBookView (the interface id and locale are not
    /// looked at).
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                   UINT* argumentError) noexcept;

    /// Fails the current call with automation error 20000 + code in the current
    /// exception record: S_OK for 0, DISP_E_EXCEPTION otherwise, E_UNEXPECTED while
    /// another raise is being built.
    HRESULT RaiseBookError(int code) noexcept;
    /// Fills the current exception record (taking both strings) or frees them.
    HRESULT FillExcepInfo(long number, BSTR source, BSTR description) noexcept;
    /// TRUE, with *result the raise of code 50, when safe mode refuses the member.
    BOOL CheckSafeMode(HRESULT* result) noexcept;

    BookApi& Api() noexcept { return m_api; }
    const BookApi& Api() const noexcept { return m_api; }

    /// An event-enable flag, 0 or 1, in the order of the type library's Do members.
    LONG EventFlag(int index) const noexcept { return m_eventFlags[index]; }
    LONG DoSafeEvents() const noexcept { return m_doSafeEvents; }
    LONG MousePointer() const noexcept { return m_mousePointer; }
    LONG AllowDesigner() const noexcept { return m_allowDesigner; }

    // The owner's own settings of the kept values, without change notifications: its
    // defaults and its persisted state. A MousePointer is stored as it is; what does
    // not name a pointer counts as the default where the pointer is chosen.
    void SetEventFlag(int index, bool on) noexcept { m_eventFlags[index] = on ? 1 : 0; }
    void SetAllowDesigner(bool on) noexcept { m_allowDesigner = on ? 1 : 0; }
    void SetDoSafeEvents(bool on) noexcept { m_doSafeEvents = on ? 1 : 0; }
    void SetMousePointer(LONG pointer) noexcept { m_mousePointer = pointer; }

    //===-- What the control and the memory workbook do differently ------------------===//

    /// Whether the container is in design mode (its ambient user mode FALSE).
    virtual BOOL IsDesignMode() { return FALSE; }
    /// A stock or flag property changed its value.
    virtual void OnPropertyChanged(DISPID /*member*/) {}
    /// MousePointer or MouseIcon changed.
    virtual void UpdateMousePointer() {}
    virtual HWND GetControlWindow() { return nullptr; }
    /// The source of every raised error: the view's AppName.
    virtual HRESULT get_AppName(BSTR* name);
    /// The message of an automation error number (20000 + engine code).
    virtual HRESULT ErrorNumberToText(long number, BSTR* text);

    // The control's stock members; an object without them answers E_NOTIMPL.
    virtual HRESULT get_Enabled(VARIANT_BOOL* /*enabled*/) { return E_NOTIMPL; }
    virtual HRESULT put_Enabled(VARIANT_BOOL /*enabled*/) { return E_NOTIMPL; }
    virtual HRESULT get_BorderStyle(LONG* /*style*/) { return E_NOTIMPL; }
    virtual HRESULT put_BorderStyle(LONG /*style*/) { return E_NOTIMPL; }
    virtual HRESULT Refresh() { return E_NOTIMPL; }
    /// The control's window as a 32-bit integer (window handles keep their meaning in
    /// 32 bits; WindowFromLong widens them back).
    virtual HRESULT get_hWnd(LONG* window) {
        *window = LongFromWindow(GetControlWindow());
        return S_OK;
    }
    /// Asked before PrecisionAsDisplayed is switched on in design mode, when it is off:
    /// whether the user accepts that data will permanently lose accuracy. The control
    /// asks with a message box; an object never in design mode is never asked.
    virtual bool ConfirmPrecisionAsDisplayed() { return true; }
    /// A new cell format object of the view's workbook.
    virtual HRESULT CreateNewCellFormat(IDispatch** format);
    /// Runs the workbook designer modally over the object's view, owned by the active
    /// window; an object without a designer does nothing.
    virtual void RunWorkbookDesigner() {}
    /// Whether Find and Replace may run: they report each find to the host through an
    /// event, so an object without events refuses them.
    virtual bool CanFindAndReplace() const { return true; }
    /// Whether the save dialog may show: an object without a window refuses it.
    virtual bool CanShowSaveDialog() const { return true; }

protected:
    /// For the length of one call: every raise it makes, however deep, fills a record of
    /// the call's own (aligned: a script engine's is not always), which goes to the
    /// caller's `exception` at the end when a raise filled it; a call made inside it (a
    /// host's handler calling back) keeps a record of its own and leaves this one.
    class ExceptionRecordScope {
    public:
        ExceptionRecordScope(BookAutomation& object, EXCEPINFO* exception) noexcept;
        ~ExceptionRecordScope();
        ExceptionRecordScope(const ExceptionRecordScope&) = delete;
        ExceptionRecordScope& operator=(const ExceptionRecordScope&) = delete;

    private:
        BookAutomation& m_object;
        EXCEPINFO* m_callers;
        EXCEPINFO m_record = {};
        EXCEPINFO* m_outerRecord;
        bool m_outerFilled;
    };

    BookApi m_api;

private:
    friend struct BookRoutes;

    HRESULT Dispatch(const BookMember& member, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                     UINT* argumentError) noexcept;

    // The record of the call being made (an aligned one of Invoke's, handed to the
    // caller at the end), and whether a raise of this call already filled it (so that
    // a second raise frees the first one's strings).
    EXCEPINFO* m_exception = nullptr;
    bool m_exceptionFilled = false;

    LONG m_eventFlags[kEventFlagCount] = {};
    LONG m_allowDesigner = 0;
    LONG m_doSafeEvents = 0;
    LONG m_odbcErrorStale = 1;
    // The error the ODBC members left, as the error properties last asked for it.
    std::wstring m_odbcState;
    std::wstring m_odbcMessage;
    LONG m_odbcNativeError = 0;
    LONG m_mousePointer = 0;
};

/// The members Invoke serves, by DISPID; null for any other.
const BookMember* FindBookMember(DISPID member) noexcept;

/// A member Invoke serves, as the type library names it.
struct ServedMember {
    DISPID id;
    const wchar_t* name;
};
/// Every member Invoke serves, by DISPID.
std::vector<ServedMember> ServedBookMembers();
