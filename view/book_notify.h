//===- view/book_notify.h - What a sheet view reports to its owner -*- C++ -*-===//
//
// A sheet view reports user actions and changes of its workbook to whoever owns it:
// the control (which turns them into events), the designer frame, or any other host
// of the flat interface. An owner either attaches a BookNotify sink, whose operation
// for the report is called, or leaves the view without one, and then its host
// callback receives the report as the window message WM_USER + n with the records
// below behind lParam.
//
// Rows, columns and sheets in every report are 1-based. Text arguments point at the
// sender's buffers, which the receiver may rewrite in place; cancel flags and chosen
// actions come back through pointers (or through the record, whose in-out fields the
// sender copies back after the call).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

/// The view notification codes: WM_USER + n. Each has a per-view enable; codes 1024,
/// 1032, 1039 and 1041 to 1043 have enables but nothing sends them.
enum ViewNotifyCode : UINT {
    kNotifyFirst = WM_USER,                 ///< 1024, lowest code with an enable
    kNotifySelChange = WM_USER + 1,         ///< 1025
    kNotifyStartEdit = WM_USER + 2,         ///< 1026, lParam: NotifyEditRecord*
    kNotifyEndEdit = WM_USER + 3,           ///< 1027, lParam: NotifyEditRecord*
    kNotifyStartRecalc = WM_USER + 4,       ///< 1028
    kNotifyEndRecalc = WM_USER + 5,         ///< 1029
    kNotifyClick = WM_USER + 6,             ///< 1030, lParam: NotifyCellRecord*
    kNotifyDblClick = WM_USER + 7,          ///< 1031, lParam: NotifyCellRecord*
    kNotifyEscape = WM_USER + 9,            ///< 1033, message only; wParam active row + 1
    kNotifyEntryComing = WM_USER + 10,      ///< 1034, message only; lParam: NotifyCellRecord*
    kNotifyTakeFocus = WM_USER + 11,        ///< 1035
    kNotifyModified = WM_USER + 12,         ///< 1036
    kNotifyBookReleased = WM_USER + 13,     ///< 1037, message only
    kNotifyHelp = WM_USER + 14,             ///< 1038, wParam command, lParam data
    kNotifyCancelEdit = WM_USER + 16,       ///< 1040
    kNotifyTopLeftChanged = WM_USER + 20,   ///< 1044
    kNotifyObjClick = WM_USER + 21,         ///< 1045, wParam object id, lParam name
    kNotifyObjDblClick = WM_USER + 22,      ///< 1046, wParam object id, lParam name
    kNotifyRClick = WM_USER + 23,           ///< 1047, lParam: NotifyCellRecord*
    kNotifyRDblClick = WM_USER + 24,        ///< 1048, lParam: NotifyCellRecord*
    kNotifyInvalidate = WM_USER + 25,       ///< 1049, lParam: const RECT* or null for all
    kNotifyObjValueChanged = WM_USER + 26,  ///< 1050, wParam object id, lParam name
    kNotifyObjGotFocus = WM_USER + 27,      ///< 1051, wParam object id, lParam name
    kNotifyObjLostFocus = WM_USER + 28,     ///< 1052, wParam object id, lParam name
    kNotifyValidationFailed = WM_USER + 29, ///< 1053, lParam: NotifyValidationRecord*
    kNotifyFound = WM_USER + 30,            ///< 1054, lParam: NotifyFoundRecord*
    kNotifyBeforeReplace = WM_USER + 31,    ///< 1055, lParam: NotifyReplaceRecord*
    kNotifyODBCExecuteError = WM_USER + 32, ///< 1056, lParam: NotifyOdbcRecord*
    kNotifyLast = WM_USER + 32,             ///< highest code with an enable
};

/// Number of per-view notification enables (codes 1024 to 1056).
constexpr int kNotifyEnableCount = kNotifyLast - kNotifyFirst + 1;

/// Whether `code` is one that has an enable (1024 to 1056).
constexpr bool IsViewNotifyCode(UINT code) {
    return code >= kNotifyFirst && code <= kNotifyLast;
}

//===-- Buffers a receiver may rewrite ----------------------------------------===//

/// Bytes of the sender's buffers behind the texts a receiver may rewrite in place,
/// terminator included. After the report the sender ends each text inside its
/// buffer, never after half a double-byte character, whatever the receiver wrote.
constexpr size_t kEditTextSize = 2048;         ///< StartEdit and EndEdit: the edit text
constexpr size_t kValidationEntrySize = 512;   ///< ValidationFailed: the entry
constexpr size_t kValidationMessageSize = 256; ///< ValidationFailed: the message
/// BeforeReplace: the replacement text, as long as the longest text a cell holds.
constexpr size_t kReplaceTextSize = 256;

//===-- Records behind lParam of the message form ---------------------------===//

/// A cell: Click, DblClick, RClick, RDblClick and the entry-coming message.
struct NotifyCellRecord {
    int32_t row;
    int32_t column;
};

/// StartEdit and EndEdit: the edit text (kEditTextSize bytes, rewritable) and the
/// cancel flag the host may set.
struct NotifyEditRecord {
    char* text;
    int32_t cancel;
};

/// ValidationFailed: the entry (kValidationEntrySize bytes) and the message
/// (kValidationMessageSize bytes) may be rewritten; the action (0 to 3) is written
/// through its pointer.
struct NotifyValidationRecord {
    char* entry;
    int32_t sheet;
    int32_t row;
    int32_t column;
    char* message;
    int16_t* action;
};

/// Found: the host sets cancel to stop the search.
struct NotifyFoundRecord {
    int32_t sheet;
    int32_t row;
    int32_t column;
    int32_t cancel;
};

/// BeforeReplace: the replacement text (kReplaceTextSize bytes) may be rewritten;
/// action 0 replace, 1 skip, 2 cancel.
struct NotifyReplaceRecord {
    char* text;
    int32_t sheet;
    int32_t row;
    int32_t column;
    int16_t action;
};

/// ODBCExecuteError: the host's choice for the failed row.
struct NotifyOdbcRecord {
    int32_t row;
    int32_t column;
    int16_t action;
};

/// The owner's notification interface: one operation per report, each with an empty
/// default, so an owner overrides only what it listens to. Operations are in slot
/// order. A view never owns its sink and never deletes it; the owner detaches the sink
/// (CSSView::SetNotifySink with null) before the sink goes.
///
/// A receiver may call back into the view, delete views (the reporting one included)
/// and change the selection from inside an operation: the view stays alive until the
/// operation returns (see CSSView's pin count) and re-checks its state afterwards.
class BookNotify {
public:
    virtual void Click(int32_t /*row*/, int32_t /*column*/) {}
    virtual void DblClick(int32_t /*row*/, int32_t /*column*/) {}
    /// `text` is the view's zero-terminated edit text (kEditTextSize bytes); a nonzero
    /// cancel stops the edit from starting.
    virtual void StartEdit(char* /*text*/, int32_t* /*cancel*/) {}
    virtual void CancelEdit() {}
    /// A nonzero cancel stores nothing and keeps the edit going.
    virtual void EndEdit(char* /*text*/, int32_t* /*cancel*/) {}
    virtual void StartRecalc() {}
    virtual void EndRecalc() {}
    virtual void SelChange() {}
    virtual void TopLeftChanged() {}
    /// `rect` in view client coordinates, null for the whole view.
    virtual void InvalidateRect(const RECT* /*rect*/) {}
    virtual void RequestFocus() {}
    virtual void Modified() {}
    /// `data` is what WinHelp takes with `command`: pointer-sized, since with
    /// HELP_PARTIALKEY it points at the key.
    virtual void Help(ULONG_PTR /*data*/, int32_t /*command*/) {}
    virtual void ObjClick(const char* /*name*/, int32_t /*id*/) {}
    virtual void ObjDblClick(const char* /*name*/, int32_t /*id*/) {}
    virtual void RClick(int32_t /*row*/, int32_t /*column*/) {}
    virtual void RDblClick(int32_t /*row*/, int32_t /*column*/) {}
    virtual void ObjValueChanged(const char* /*name*/, int32_t /*id*/) {}
    virtual void ObjGotFocus(const char* /*name*/, int32_t /*id*/) {}
    virtual void ObjLostFocus(const char* /*name*/, int32_t /*id*/) {}
    /// The entry (kValidationEntrySize bytes) and the message (kValidationMessageSize
    /// bytes) may be rewritten; *action starts
    /// at 1: 0 reject silently, 1 show the message and reject, 2 store unvalidated,
    /// 3 validate the entry again.
    virtual void ValidationFailed(char* /*entry*/, int32_t /*sheet*/, int32_t /*row*/, int32_t /*column*/,
                                  char* /*message*/, int16_t* /*action*/) {}
    /// *action: 0 replace, 1 skip, 2 cancel.
    virtual void BeforeReplace(char* /*text*/, int32_t /*sheet*/, int32_t /*row*/, int32_t /*column*/,
                               int16_t* /*action*/) {}
    /// A nonzero *cancel stops the search.
    virtual void Found(int32_t /*sheet*/, int32_t /*row*/, int32_t /*column*/, int32_t* /*cancel*/) {}
    /// No view calls it.
    virtual void Reserved23(int32_t, int32_t) {}
    /// No view calls it.
    virtual int32_t Reserved24(int32_t, int32_t) { return 0; }
    virtual void ODBCExecuteError(int32_t /*row*/, int32_t /*column*/, int16_t* /*action*/) {}

protected:
    BookNotify() = default;
    BookNotify(const BookNotify&) = default;
    BookNotify& operator=(const BookNotify&) = default;
    // Sinks are owned and deleted by their owners, never through this interface.
    ~BookNotify() = default;
};

//===-- Help the owner does not take ------------------------------------------===//

/// How a view opens the help file for a help request when its owner does not take
/// help (notifications off or the Help code disabled). The module installs its help
/// file path at start-up; tests replace the viewer.
struct ViewHelpServices {
    /// The help file's path; null (or an empty path) opens nothing.
    char* (*helpFilePath)() = nullptr;
    /// Opens the help file for a window: the system's WinHelp.
    BOOL(WINAPI* openHelp)(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data) = ::WinHelpA;
};

void SetViewHelpServices(const ViewHelpServices& services);
const ViewHelpServices& GetViewHelpServices();
