//===- view/view_notifications.cpp - What a sheet view reports to its owner -------===//
//
// The senders of the view's reports: each checks the master switch and its code's
// enable, then calls the owner's sink or, without one, hands the report to the host
// callback as a message with its record behind lParam, copying the record's in-out
// fields back afterwards. Texts the owner may rewrite are ended inside their buffers
// after the call, whatever the owner wrote. A help request the owner does not take
// opens the help file.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/graphic_object.h"
#include "model/sheet.h"

#include <cstring>

// Turns events in a view into calls on its owner. The short Notify methods pair a report code with
// a sink method and go through a helper for their argument shape, while those with special records
// build their two callbacks themselves; both ways meet in Report, which runs one callback at once
// on the caller's stack. Records and converted rectangles are therefore locals, and a receiver may
// use their addresses only until it returns. SetModified does its own dispatch because it has
// bookkeeping to do whether or not a report goes out. The help services are one global set shared
// by the views.
static_assert(kValidationEntrySize == CSSSheet::kEntryBufferSize,
              "the entry buffer the model hands the view");
// EndTextInBuffer is given the view's constants, not the real buffer sizes, so a mismatch with the
// model would put the terminator in the wrong place; this stops the build instead.
static_assert(kValidationMessageSize == CSSSheet::kEntryMessageSize,
              "the message buffer the model hands the view");

namespace {

/// Reports carry rows, columns and sheets 1-based.
int32_t OneBased(int32_t index) {
    // Index 0 goes out as 1, and an index of -1 would go out as 0.
    return index + 1;
}

// A missing object or a null name becomes an empty string, so receivers always get a readable
// pointer.
const char* ObjectName(const GraphicObject* object) {
    const char* name = object ? object->GetName() : nullptr;
    return name ? name : "";
}

int32_t ObjectId(const GraphicObject* object) {
    return object ? object->GetId() : 0;
}

/// Ends a text that a receiver may have rewritten in its buffer of `size` bytes: the
/// terminator is inside the buffer, and no double-byte character is left half there
/// (a receiver that filled the buffer had its last byte taken by the terminator).
void EndTextInBuffer(char* text, size_t size) {
    if (!text || size == 0)
        return;
    // A result equal to size means no terminator was found in the buffer, so the last byte is
    // given up for one.
    if (strnlen(text, size) == size)
        text[size - 1] = '\0';
    if (text[0] == '\0')
        return;
    // The walk starts at the front because a trail byte can have the same value as a lead byte;
    // only stepping by characters shows where the last one begins. With size 4 and the bytes 'a',
    // 'b', lead, trail, the terminator replaces the trail, last stops at the lead, and the text is
    // cut to "ab".
    char* last = text;
    for (char* p = text; *p; p = CSSCharNext(p))
        last = p;
    // The layer reads a lead byte before the terminator as one byte: a character cut
    // in two looks whole to it.
    if (IsLeadByteValue(static_cast<unsigned char>(*last)) && last[1] == '\0')
        *last = '\0';
}

ViewHelpServices g_helpServices;

} // namespace

//===-- Modified ---------------------------------------------------------------===//

void CSSView::SetModified() {
    // The book's flag, the format painter and the change count are handled on every call; only the
    // report below is limited by the sent flag.
    if (m_book)
        m_book->AddFlags(kBookModified);
    CancelFormatPaint();
    ++m_changeCount;
    if (IsModifiedSent())
        return;
    // Set before the enable is tested and before the owner runs. A change made while the report is
    // disabled thus uses it up, and enabling the code later does not send it by itself.
    AddStateFlags(kViewModifiedSent);
    if (!WillNotify(kNotifyModified))
        return;
    ViewPin pin(this);
    if (m_sink)
        m_sink->Modified();
    else
        SendNotification(kNotifyModified, 0, 0);
}

//===-- Notifications ----------------------------------------------------------===//

int32_t CSSView::SetNotifyEnable(UINT code, BOOL enable) {
    // The range check must come before the subtraction, which gives the index into the enable
    // array.
    if (!IsViewNotifyCode(code))
        return SSErrorBadArgument;
    m_notifyEnables[code - kNotifyFirst] = enable ? TRUE : FALSE;
    return SSErrorNone;
}

// Gives the code's own setting, whatever the master switch says; for a bad code enable is left
// untouched.
int32_t CSSView::GetNotifyEnable(UINT code, BOOL& enable) const {
    if (!IsViewNotifyCode(code))
        return SSErrorBadArgument;
    enable = m_notifyEnables[code - kNotifyFirst];
    return SSErrorNone;
}

// The order of the tests matters: the array is indexed only once the code is known to be in range.
bool CSSView::WillNotify(UINT code) const {
    return m_notificationsOn && IsViewNotifyCode(code) && m_notifyEnables[code - kNotifyFirst];
}

// Returns the host's answer, or 0 when nothing was sent, so a caller cannot tell a host's 0 from
// silence. The enable is tested here too, for callers that do not come through Report.
LRESULT CSSView::SendNotification(UINT code, WPARAM wParam, LPARAM lParam) {
    if (!m_hostProc || !WillNotify(code))
        return 0;
    ViewPin pin(this);
    return m_hostProc(m_hWnd, code, wParam, lParam);
}

template <class SinkCall, class MessageCall>
void CSSView::Report(UINT code, SinkCall&& toSink, MessageCall&& toHost) {
    if (!WillNotify(code))
        return;
    // Held from before control leaves the view until the owner's code has returned.
    ViewPin pin(this);
    if (m_sink)
        toSink(*m_sink);
    else
        toHost();
}

void CSSView::ReportPlain(UINT code, void (BookNotify::*operation)()) {
    Report(
        code, [&](BookNotify& sink) { (sink.*operation)(); }, [&] { SendNotification(code, 0, 0); });
}

void CSSView::ReportCell(UINT code, void (BookNotify::*operation)(int32_t, int32_t), int32_t row,
                         int32_t column) {
    Report(
        code, [&](BookNotify& sink) { (sink.*operation)(OneBased(row), OneBased(column)); },
        [&] {
            // The cell at row 0, column 2 is sent as 1, 3.
            NotifyCellRecord record{OneBased(row), OneBased(column)};
            SendNotification(code, 0, reinterpret_cast<LPARAM>(&record));
        });
}

void CSSView::ReportObject(UINT code, void (BookNotify::*operation)(const char*, int32_t),
                           const GraphicObject* object) {
    Report(
        code, [&](BookNotify& sink) { (sink.*operation)(ObjectName(object), ObjectId(object)); },
        [&] {
            // The object's id travels in wParam and its name in lParam, so no record is needed.
            SendNotification(code, WPARAM(ObjectId(object)), reinterpret_cast<LPARAM>(ObjectName(object)));
        });
}

void CSSView::ReportEdit(UINT code, void (BookNotify::*operation)(char*, int32_t*), char* text,
                         int32_t* cancel) {
    Report(
        code, [&](BookNotify& sink) { (sink.*operation)(text, cancel); },
        [&] {
            // The host works on a copy of the cancel value, starting at 0 if the caller gave no
            // pointer; a sink gets the caller's pointer itself, null included.
            NotifyEditRecord record{text, cancel ? *cancel : 0};
            SendNotification(code, 0, reinterpret_cast<LPARAM>(&record));
            // With no host callback the record is unchanged, so this writes back the value the
            // caller passed in.
            if (cancel)
                *cancel = record.cancel;
        });
    // Runs even when the report is disabled, so text must be null or point to a buffer of
    // kEditTextSize bytes.
    EndTextInBuffer(text, kEditTextSize);
}

void CSSView::NotifySelChange() {
    // A formula being typed takes the new selection in; any other edit ends.
    UpdatePointedReference();
    // Tested after the update above, so that a deletion that became pending during it also
    // silences the report.
    if (IsDeletePending())
        return;
    ReportPlain(kNotifySelChange, &BookNotify::SelChange);
}
void CSSView::NotifyStartEdit(char* text, int32_t* cancel) {
    ReportEdit(kNotifyStartEdit, &BookNotify::StartEdit, text, cancel);
}
void CSSView::NotifyEndEdit(char* text, int32_t* cancel) {
    ReportEdit(kNotifyEndEdit, &BookNotify::EndEdit, text, cancel);
}
void CSSView::NotifyCancelEdit() {
    ReportPlain(kNotifyCancelEdit, &BookNotify::CancelEdit);
}
void CSSView::NotifyStartRecalc() {
    ReportPlain(kNotifyStartRecalc, &BookNotify::StartRecalc);
}
void CSSView::NotifyEndRecalc() {
    ReportPlain(kNotifyEndRecalc, &BookNotify::EndRecalc);
}
void CSSView::NotifyClick(int32_t row, int32_t column) {
    ReportCell(kNotifyClick, &BookNotify::Click, row, column);
}
void CSSView::NotifyDblClick(int32_t row, int32_t column) {
    ReportCell(kNotifyDblClick, &BookNotify::DblClick, row, column);
}
void CSSView::NotifyRClick(int32_t row, int32_t column) {
    ReportCell(kNotifyRClick, &BookNotify::RClick, row, column);
}
void CSSView::NotifyRDblClick(int32_t row, int32_t column) {
    ReportCell(kNotifyRDblClick, &BookNotify::RDblClick, row, column);
}
void CSSView::NotifyTakeFocus() {
    ReportPlain(kNotifyTakeFocus, &BookNotify::RequestFocus);
}
void CSSView::NotifyTopLeftChanged() {
    ReportPlain(kNotifyTopLeftChanged, &BookNotify::TopLeftChanged);
}

void CSSView::NotifyHelp(ULONG_PTR data, int32_t command) {
    // Being enabled is what counts as taken: the owner's answer is not looked at, and the help
    // file stays closed even if there is neither sink nor host callback.
    if (WillNotify(kNotifyHelp)) {
        // Going through uint32_t keeps a negative command from being sign-extended in a 64-bit
        // wParam: -1 arrives as 0xFFFFFFFF.
        Report(
            kNotifyHelp, [&](BookNotify& sink) { sink.Help(data, command); },
            [&] { SendNotification(kNotifyHelp, WPARAM(uint32_t(command)), LPARAM(data)); });
        return;
    }
    // A view being deleted has fallen silent: it opens nothing either.
    if (IsDeletePending())
        return;
    // With no path function, no path, an empty path or no opener, the request ends silently.
    const char* file = g_helpServices.helpFilePath ? g_helpServices.helpFilePath() : nullptr;
    if (!file || file[0] == '\0' || !g_helpServices.openHelp)
        return;
    // The help viewer may send messages to the window, and so reach the host.
    ViewPin pin(this);
    g_helpServices.openHelp(m_hWnd, file, UINT(command), data);
}

void SetViewHelpServices(const ViewHelpServices& services) {
    g_helpServices = services;
}

// Refers to the live global, so a later SetViewHelpServices shows through a reference already
// held.
const ViewHelpServices& GetViewHelpServices() {
    return g_helpServices;
}

void CSSView::NotifyInvalidate(const CSSRect* rect) {
    // Declared outside the branch because areaOrAll may point to it until Report returns. A null
    // rect stays null and reaches the receiver as a null pointer or a zero lParam.
    RECT area{};
    const RECT* areaOrAll = nullptr;
    if (rect) {
        area = rect->ToRECT();
        areaOrAll = &area;
    }
    Report(
        kNotifyInvalidate, [&](BookNotify& sink) { sink.InvalidateRect(areaOrAll); },
        [&] { SendNotification(kNotifyInvalidate, 0, reinterpret_cast<LPARAM>(areaOrAll)); });
}

void CSSView::NotifyObjClick(const GraphicObject* object) {
    ReportObject(kNotifyObjClick, &BookNotify::ObjClick, object);
}
void CSSView::NotifyObjDblClick(const GraphicObject* object) {
    ReportObject(kNotifyObjDblClick, &BookNotify::ObjDblClick, object);
}
// The second argument is not passed on; receivers get only the object's name and id.
void CSSView::NotifyObjValueChanged(const GraphicObject* object, int32_t) {
    ReportObject(kNotifyObjValueChanged, &BookNotify::ObjValueChanged, object);
}
void CSSView::NotifyObjGotFocus(const GraphicObject* object) {
    ReportObject(kNotifyObjGotFocus, &BookNotify::ObjGotFocus, object);
}
void CSSView::NotifyObjLostFocus(const GraphicObject* object) {
    ReportObject(kNotifyObjLostFocus, &BookNotify::ObjLostFocus, object);
}

void CSSView::NotifyValidationFailed(char* entry, int32_t sheet, int32_t row, int32_t column, char* message,
                                     int16_t* action) {
    Report(
        kNotifyValidationFailed,
        [&](BookNotify& sink) {
            sink.ValidationFailed(entry, OneBased(sheet), OneBased(row), OneBased(column), message, action);
        },
        [&] {
            // The record carries the action pointer itself, so the host writes straight to the
            // caller's variable and nothing is copied back, unlike the cancel and action values in
            // the reports below.
            NotifyValidationRecord record{entry,   OneBased(sheet), OneBased(row), OneBased(column),
                                          message, action};
            SendNotification(kNotifyValidationFailed, 0, reinterpret_cast<LPARAM>(&record));
        });
    EndTextInBuffer(entry, kValidationEntrySize);
    EndTextInBuffer(message, kValidationMessageSize);
}

void CSSView::NotifyFound(int32_t sheet, int32_t row, int32_t column, int32_t* cancel) {
    Report(
        kNotifyFound,
        [&](BookNotify& sink) { sink.Found(OneBased(sheet), OneBased(row), OneBased(column), cancel); },
        [&] {
            // The search position is one-way; only cancel is read back from the record.
            NotifyFoundRecord record{OneBased(sheet), OneBased(row), OneBased(column), cancel ? *cancel : 0};
            SendNotification(kNotifyFound, 0, reinterpret_cast<LPARAM>(&record));
            if (cancel)
                *cancel = record.cancel;
        });
}

void CSSView::NotifyBeforeReplace(char* text, int32_t sheet, int32_t row, int32_t column, int16_t* action) {
    Report(
        kNotifyBeforeReplace,
        [&](BookNotify& sink) {
            sink.BeforeReplace(text, OneBased(sheet), OneBased(row), OneBased(column), action);
        },
        [&] {
            // The text is shared by pointer and edited in place, while action is a copy that
            // starts at 0 when the caller passed null.
            NotifyReplaceRecord record{text, OneBased(sheet), OneBased(row), OneBased(column),
                                       action ? *action : int16_t(0)};
            SendNotification(kNotifyBeforeReplace, 0, reinterpret_cast<LPARAM>(&record));
            if (action)
                *action = record.action;
        });
    // As with edits, this happens whether or not anyone was told, so the buffer must hold
    // kReplaceTextSize bytes.
    EndTextInBuffer(text, kReplaceTextSize);
}

void CSSView::NotifyODBCExecuteError(int32_t row, int32_t column, int16_t* action) {
    Report(
        kNotifyODBCExecuteError,
        [&](BookNotify& sink) { sink.ODBCExecuteError(OneBased(row), OneBased(column), action); },
        [&] {
            NotifyOdbcRecord record{OneBased(row), OneBased(column), action ? *action : int16_t(0)};
            SendNotification(kNotifyODBCExecuteError, 0, reinterpret_cast<LPARAM>(&record));
            // Without a caller's pointer the host's choice of action is dropped.
            if (action)
                *action = record.action;
        });
}
