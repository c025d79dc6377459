//===- control/book_events.cpp - The control's event source ---------------===//

#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/book_events.h"

#include "control/automation_text.h"
#include "control/book_control.h"
#include "control/dual_objects.h"

#include "zentab_h.h"

#include <olectl.h>

namespace {

// The events' DISPIDs in DZtEvents.
enum EventId : DISPID {
    kClickEvent = 1,
    kDblClickEvent = 2,
    kCancelEditEvent = 3,
    kSelChangeEvent = 4,
    kStartEditEvent = 5,
    kEndEditEvent = 6,
    kStartRecalcEvent = 7,
    kEndRecalcEvent = 8,
    kTopLeftChangedEvent = 9,
    kObjClickEvent = 10,
    kObjDblClickEvent = 11,
    kRClickEvent = 12,
    kRDblClickEvent = 13,
    kObjValueChangedEvent = 14,
    kModifiedEvent = 15,
    kObjGotFocusEvent = 16,
    kObjLostFocusEvent = 17,
    kValidationFailedEvent = 18,
    kFoundEvent = 19,
    kBeforeReplaceEvent = 20,
    kODBCExecuteErrorEvent = 21,
    // Each Safe event stands in for the plain event of the same name. SafeEvents decides which of
    // the two a report fires, so the start of an edit goes out as 5 or as 22, not as both.
    kSafeStartEditEvent = 22,
    kSafeEndEditEvent = 23,
    kSafeValidationFailedEvent = 24,
    kSafeFoundEvent = 25,
    kSafeBeforeReplaceEvent = 26,
    kSafeODBCExecuteErrorEvent = 27,
};

// A sink gets the address of a value of these types and may write its answer through it. The event
// methods read that answer back once the firing is over.
constexpr VARTYPE kTextRef = VT_BYREF | VT_BSTR;
constexpr VARTYPE kShortRef = VT_BYREF | VT_I2;
constexpr VARTYPE kObjectRef = VT_BYREF | VT_DISPATCH;

// One list per signature, in the order in which the arguments follow the EVENTINFO in FireEvent. A
// list and its calls must change together: kValidationParameters names six types, and
// ValidationFailed passes entry, sheet, row, column, message and action.
constexpr VARTYPE kCellParameters[] = {VT_I4, VT_I4};
constexpr VARTYPE kEditParameters[] = {kTextRef, kShortRef};
constexpr VARTYPE kSafeEditParameters[] = {kObjectRef, kObjectRef};
constexpr VARTYPE kObjectParameters[] = {kTextRef, VT_I4};
constexpr VARTYPE kValidationParameters[] = {kTextRef, VT_I4, VT_I4, VT_I4, kTextRef, kShortRef};
constexpr VARTYPE kSafeValidationParameters[] = {kObjectRef, VT_I4, VT_I4, VT_I4, kObjectRef, kObjectRef};
constexpr VARTYPE kFoundParameters[] = {VT_I4, VT_I4, VT_I4, kShortRef};
constexpr VARTYPE kSafeFoundParameters[] = {VT_I4, VT_I4, VT_I4, kObjectRef};
constexpr VARTYPE kReplaceParameters[] = {kTextRef, VT_I4, VT_I4, VT_I4, kShortRef};
constexpr VARTYPE kSafeReplaceParameters[] = {kObjectRef, VT_I4, VT_I4, VT_I4, kObjectRef};
constexpr VARTYPE kOdbcParameters[] = {VT_I4, VT_I4, kShortRef};
constexpr VARTYPE kSafeOdbcParameters[] = {VT_I4, VT_I4, kObjectRef};

// Taking the array by reference lets the compiler count it, so kCellParameters gives a count of 2.
// The EVENTINFO keeps only the pointer, so the array has to outlive it, as the constants above do.
template <size_t Count>
EVENTINFO Describe(DISPID dispid, const VARTYPE (&parameters)[Count]) {
    return EVENTINFO{dispid, static_cast<int>(Count), parameters};
}

EVENTINFO DescribeWithout(DISPID dispid) {
    return EVENTINFO{dispid, 0, nullptr};
}

/// Holds the control for the time of a firing: a sink that releases the control's
/// last reference from inside an event leaves it alive until the event is done.
class ControlPin {
public:
    // The reference is taken before the sinks run, so construct the pin ahead of FireEvent.
    explicit ControlPin(ZtBook& control) noexcept : m_unknown(control.ControllingUnknown()) {
        m_unknown->AddRef();
    }
    // A copy would release a second time for a single AddRef.
    ControlPin(const ControlPin&) = delete;
    ControlPin& operator=(const ControlPin&) = delete;
    // This may be the control's last reference. Code after a pin's scope must therefore leave
    // m_control alone; the event methods below touch only their own arguments and the caller's
    // buffers from there on.
    ~ControlPin() { m_unknown->Release(); }

private:
    IUnknown* m_unknown;
};

/// One by-reference argument of an event: a ZtEventArg of a fixed type and the value
/// it holds, which is set before the firing and read after it.
class EventArgument {
public:
    // A failed creation leaves m_value null, which IsMade reports. The setters and readers use
    // m_value unchecked, so a caller has to test IsMade before anything else.
    explicit EventArgument(VARTYPE type) noexcept {
        if (SUCCEEDED(NewEventArgObject(type, &m_object))) {
            m_value = EventArgValue(m_object);
        }
    }
    EventArgument(const EventArgument&) = delete;
    EventArgument& operator=(const EventArgument&) = delete;
    // Two references may be held: the one in the slot, which may by now belong to an object the
    // sink put there, and the argument's own. Each is released by itself, and a slot the sink set
    // to null is skipped.
    ~EventArgument() {
        if (m_slot != nullptr) {
            m_slot->Release();
        }
        if (m_object != nullptr) {
            m_object->Release();
        }
    }

    bool IsMade() const noexcept { return m_value != nullptr; }
    VARIANT& Value() noexcept { return *m_value; }

    /// The slot a Safe event passes by reference. It holds a reference of its own, so
    /// a sink may swap the object for another as an in-out argument allows; what is
    /// left in it is released with the argument, and the value read is always this
    /// argument's own.
    IDispatch** Slot() noexcept {
        // The slot is filled on first use, so an argument passed to a plain event has no second
        // reference. Later calls return the same address.
        if (m_slot == nullptr) {
            m_object->AddRef();
            m_slot = m_object;
        }
        // The address is that of a member, so it is good only while this argument lives.
        return &m_slot;
    }

    void SetText(const char* text) noexcept { VariantHolder(m_value, false).SetText(text); }
    void SetBool(bool on) noexcept {
        // Clearing first frees a string or object the VARIANT may hold, which overwriting the type
        // would leak.
        VariantClear(m_value);
        V_VT(m_value) = VT_BOOL;
        // VARIANT_TRUE is -1 and not 1, so the flag is translated and not just assigned.
        V_BOOL(m_value) = on ? VARIANT_TRUE : VARIANT_FALSE;
    }
    void SetShort(int16_t number) noexcept {
        VariantClear(m_value);
        V_VT(m_value) = VT_I2;
        V_I2(m_value) = number;
    }

    /// The text the sink left, into the sender's buffer of size bytes; a value that
    /// cannot become text leaves the buffer as it was.
    void ReadText(char* buffer, size_t size) const noexcept {
        if (buffer != nullptr) {
            VariantHolder(m_value, false).GetText(buffer, static_cast<int>(size));
        }
    }
    /// The boolean the sink left into flag (1 or 0); a value that cannot become a
    /// boolean leaves flag as it was.
    void ReadBool(int32_t* flag) const noexcept {
        // A null flag means that the sender takes no answer.
        if (flag == nullptr) {
            return;
        }
        // A sink of a plain event may have written any 16-bit number here through ShortCopy.
        // Testing against 0 turns 1, -1 or 5 alike into 1.
        if (V_VT(m_value) == VT_BOOL) {
            *flag = V_BOOL(m_value) != 0 ? 1 : 0;
            return;
        }
        // A sink of a Safe event can leave a value of another type in the object. It is converted
        // into a local first, so that a failure does not reach flag.
        BOOL converted = FALSE;
        if (SUCCEEDED(VariantHolder(m_value, false).GetBool(&converted))) {
            *flag = converted;
        }
    }
    /// The action the sink left; one that cannot become a 16-bit number leaves it.
    void ReadShort(int16_t* number) const noexcept {
        // The local keeps a failed conversion from changing the sender's number.
        short converted = 0;
        if (number != nullptr && SUCCEEDED(VariantHolder(m_value, false).GetShort(&converted))) {
            *number = converted;
        }
    }

    /// The BSTR of a text value, which a plain event passes by reference.
    BSTR* Text() noexcept { return &V_BSTR(m_value); }

private:
    // The reference that creation returned, released by the destructor.
    IZtEventArg* m_object = nullptr;
    // Not freed here; it is obtained from m_object and used only while that reference is held.
    VARIANT* m_value = nullptr;
    IDispatch* m_slot = nullptr;
};

/// A boolean argument passed to a plain event as the 16-bit value it declares, and
/// taken back into the argument afterwards.
class ShortCopy {
public:
    // Reads the boolean member of the VARIANT directly, so the argument must be made and set with
    // SetBool beforehand. The copy starts as -1 or 0.
    explicit ShortCopy(EventArgument& argument) noexcept
        : m_argument(argument), m_copy(V_BOOL(&argument.Value())) {}
    ShortCopy(const ShortCopy&) = delete;
    ShortCopy& operator=(const ShortCopy&) = delete;
    // The sink's answer reaches the argument only here. The copy's scope must end before ReadBool
    // is called, as the else blocks in FireEdit and Found see to.
    ~ShortCopy() { V_BOOL(&m_argument.Value()) = m_copy; }

    short* get() noexcept { return &m_copy; }

private:
    // The argument has to outlive the copy, so it is declared in the outer block.
    EventArgument& m_argument;
    short m_copy;
};

} // namespace

// The flag is asked for at each report and not cached here.
bool BookEventSource::Enabled(int flagIndex) const noexcept {
    return m_control.Automation().EventFlag(flagIndex) != 0;
}

bool BookEventSource::SafeEvents() const noexcept {
    return m_control.Automation().DoSafeEvents() != 0;
}

// A negative flagIndex means that no flag is consulted and the event is fired unconditionally;
// DblClick uses this with -1.
void BookEventSource::FireCell(int flagIndex, DISPID dispid, int32_t row, int32_t column) {
    if (flagIndex >= 0 && !Enabled(flagIndex)) {
        return;
    }
    ControlPin pin(m_control);
    // The casts give the arguments the C type that VT_I4 stands for on Windows, as kCellParameters
    // declares.
    m_control.FireEvent(Describe(dispid, kCellParameters), static_cast<long>(row), static_cast<long>(column));
}

// The counterpart of FireCell for events without parameters, with the same meaning of a negative
// flagIndex.
void BookEventSource::FirePlain(int flagIndex, DISPID dispid) {
    if (flagIndex >= 0 && !Enabled(flagIndex)) {
        return;
    }
    ControlPin pin(m_control);
    m_control.FireEvent(DescribeWithout(dispid));
}

void BookEventSource::Click(int32_t row, int32_t column) {
    FireCell(kDoClick, kClickEvent, row, column);
}

void BookEventSource::DblClick(int32_t row, int32_t column) {
    // The view's own enable of double clicks is DoDblClick.
    FireCell(-1, kDblClickEvent, row, column);
}

void BookEventSource::RClick(int32_t row, int32_t column) {
    FireCell(kDoRClick, kRClickEvent, row, column);
}

void BookEventSource::RDblClick(int32_t row, int32_t column) {
    FireCell(kDoRDblClick, kRDblClickEvent, row, column);
}

void BookEventSource::CancelEdit() {
    FirePlain(kDoCancelEdit, kCancelEditEvent);
}

void BookEventSource::StartRecalc() {
    FirePlain(kDoStartRecalc, kStartRecalcEvent);
}

void BookEventSource::EndRecalc() {
    FirePlain(kDoEndRecalc, kEndRecalcEvent);
}

void BookEventSource::SelChange() {
    FirePlain(kDoSelChange, kSelChangeEvent);
}

void BookEventSource::TopLeftChanged() {
    FirePlain(kDoTopLeftChanged, kTopLeftChangedEvent);
}

// No event is fired and no flag consulted: the view's request goes straight to the control.
void BookEventSource::InvalidateRect(const RECT* rect) {
    m_control.InvalidateControl(rect, false);
}

void BookEventSource::RequestFocus() {
    m_control.SetControlFocus();
}

// No enable flag applies. The pin covers the whole method, because the control is still used after
// the sinks have run.
void BookEventSource::Modified() {
    ControlPin pin(m_control);
    m_control.FireEvent(DescribeWithout(kModifiedEvent));
    // In design mode a changed workbook is a changed control, to be saved with the
    // form: the workbook itself no longer counts as changed.
    if (m_control.IsInDesignMode()) {
        // DISPID_UNKNOWN tells property listeners that a change is not tied to one property.
        m_control.NotifyPropertyChanged(DISPID_UNKNOWN);
        SSSetModified(m_control.GetView(), 0);
        m_control.SetModifiedFlag();
    }
}

// The buffer must hold kEditTextSize bytes, because the answer is written back up to that size.
// With the event disabled, both text and cancel stay as they were.
void BookEventSource::StartEdit(char* text, int32_t* cancel) {
    if (Enabled(kDoStartEdit)) {
        FireEdit(kStartEditEvent, kSafeStartEditEvent, text, cancel);
    }
}

void BookEventSource::EndEdit(char* text, int32_t* cancel) {
    if (Enabled(kDoEndEdit)) {
        FireEdit(kEndEditEvent, kSafeEndEditEvent, text, cancel);
    }
}

// Loads text and cancel into two arguments, fires the Safe or the plain event with them, then
// reads both back into the sender's variables.
void BookEventSource::FireEdit(DISPID dispid, DISPID safeDispid, char* text, int32_t* cancel) {
    EventArgument editText(VT_BSTR);
    EventArgument cancelFlag(VT_BOOL);
    // Without both arguments no event goes out, and the view goes on with its own text and cancel.
    if (!editText.IsMade() || !cancelFlag.IsMade()) {
        return;
    }
    editText.SetText(text);
    // A null cancel is shown to the sink as false.
    cancelFlag.SetBool(cancel != nullptr && *cancel != 0);
    {
        ControlPin pin(m_control);
        if (SafeEvents()) {
            m_control.FireEvent(Describe(safeDispid, kSafeEditParameters), editText.Slot(),
                                cancelFlag.Slot());
        } else {
            // The plain event declares a 16-bit integer while the argument holds a boolean, so the
            // sink works on a copy that is stored back at the end of this block.
            ShortCopy cancelCopy(cancelFlag);
            m_control.FireEvent(Describe(dispid, kEditParameters), editText.Text(), cancelCopy.get());
        }
    }
    cancelFlag.ReadBool(cancel);
    // The text is copied back even when the sink has cancelled.
    editText.ReadText(text, kEditTextSize);
}

// Unlike FireCell, this takes only a real flag index, since Enabled is asked in every case. An
// object without a name fires nothing.
void BookEventSource::FireObject(int flagIndex, DISPID dispid, const char* name, int32_t id) {
    if (!Enabled(flagIndex) || name == nullptr || *name == '\0') {
        return;
    }
    // The name is the host's to read only: whatever it writes there is dropped.
    BSTR wideName = nullptr;
    // If the name cannot be converted, the event is dropped.
    if (FAILED(BstrFromAnsi(name, &wideName))) {
        return;
    }
    {
        ControlPin pin(m_control);
        m_control.FireEvent(Describe(dispid, kObjectParameters), &wideName, static_cast<long>(id));
    }
    // The string went out by reference, so a sink may have freed it and put another in its place.
    // Freeing the variable after the firing releases whichever is there now.
    SysFreeString(wideName);
}

void BookEventSource::ObjClick(const char* name, int32_t id) {
    FireObject(kDoObjClick, kObjClickEvent, name, id);
}

void BookEventSource::ObjDblClick(const char* name, int32_t id) {
    FireObject(kDoObjDblClick, kObjDblClickEvent, name, id);
}

void BookEventSource::ObjValueChanged(const char* name, int32_t id) {
    FireObject(kDoObjValueChanged, kObjValueChangedEvent, name, id);
}

void BookEventSource::ObjGotFocus(const char* name, int32_t id) {
    FireObject(kDoObjGotFocus, kObjGotFocusEvent, name, id);
}

void BookEventSource::ObjLostFocus(const char* name, int32_t id) {
    FireObject(kDoObjLostFocus, kObjLostFocusEvent, name, id);
}

// Fires without an enable flag. The entry and message buffers must hold kValidationEntrySize and
// kValidationMessageSize bytes, as both answers are written back.
void BookEventSource::ValidationFailed(char* entry, int32_t sheet, int32_t row, int32_t column, char* message,
                                       int16_t* action) {
    EventArgument entryText(VT_BSTR);
    EventArgument messageText(VT_BSTR);
    EventArgument chosen(VT_I2);
    if (!entryText.IsMade() || !messageText.IsMade() || !chosen.IsMade()) {
        return;
    }
    entryText.SetText(entry);
    messageText.SetText(message);
    // A null action is shown to the sink as 0, and its answer is then discarded by ReadShort.
    chosen.SetShort(action != nullptr ? *action : int16_t{0});
    {
        ControlPin pin(m_control);
        const long place[] = {sheet, row, column};
        if (SafeEvents()) {
            m_control.FireEvent(Describe(kSafeValidationFailedEvent, kSafeValidationParameters),
                                entryText.Slot(), place[0], place[1], place[2], messageText.Slot(),
                                chosen.Slot());
        } else {
            // The action is already a 16-bit integer in its VARIANT, so the sink may write
            // straight into it; no ShortCopy is needed as for a boolean.
            m_control.FireEvent(Describe(kValidationFailedEvent, kValidationParameters), entryText.Text(),
                                place[0], place[1], place[2], messageText.Text(), &V_I2(&chosen.Value()));
        }
    }
    chosen.ReadShort(action);
    messageText.ReadText(message, kValidationMessageSize);
    entryText.ReadText(entry, kValidationEntrySize);
}

// Fires without an enable flag. With cancel at 0 and a plain sink that writes -1, ShortCopy stores
// -1 in the argument and ReadBool sets cancel to 1.
void BookEventSource::Found(int32_t sheet, int32_t row, int32_t column, int32_t* cancel) {
    EventArgument cancelFlag(VT_BOOL);
    if (!cancelFlag.IsMade()) {
        return;
    }
    cancelFlag.SetBool(cancel != nullptr && *cancel != 0);
    {
        ControlPin pin(m_control);
        const long place[] = {sheet, row, column};
        if (SafeEvents()) {
            m_control.FireEvent(Describe(kSafeFoundEvent, kSafeFoundParameters), place[0], place[1], place[2],
                                cancelFlag.Slot());
        } else {
            ShortCopy cancelCopy(cancelFlag);
            m_control.FireEvent(Describe(kFoundEvent, kFoundParameters), place[0], place[1], place[2],
                                cancelCopy.get());
        }
    }
    cancelFlag.ReadBool(cancel);
}

// The sink may change both the replacement text and the action. The buffer must hold
// kReplaceTextSize bytes.
void BookEventSource::BeforeReplace(char* text, int32_t sheet, int32_t row, int32_t column, int16_t* action) {
    EventArgument newText(VT_BSTR);
    EventArgument chosen(VT_I2);
    if (!newText.IsMade() || !chosen.IsMade()) {
        return;
    }
    newText.SetText(text);
    chosen.SetShort(action != nullptr ? *action : int16_t{0});
    {
        ControlPin pin(m_control);
        const long place[] = {sheet, row, column};
        // Asked once per firing, inside the pin, so that the event number, the type list and the
        // arguments come from the same branch.
        if (SafeEvents()) {
            m_control.FireEvent(Describe(kSafeBeforeReplaceEvent, kSafeReplaceParameters), newText.Slot(),
                                place[0], place[1], place[2], chosen.Slot());
        } else {
            m_control.FireEvent(Describe(kBeforeReplaceEvent, kReplaceParameters), newText.Text(), place[0],
                                place[1], place[2], &V_I2(&chosen.Value()));
        }
    }
    chosen.ReadShort(action);
    newText.ReadText(text, kReplaceTextSize);
}

// Only row and column are reported, without a sheet. If the argument cannot be made, action keeps
// the view's own choice.
void BookEventSource::ODBCExecuteError(int32_t row, int32_t column, int16_t* action) {
    EventArgument chosen(VT_I2);
    if (!chosen.IsMade()) {
        return;
    }
    chosen.SetShort(action != nullptr ? *action : int16_t{0});
    {
        ControlPin pin(m_control);
        const long place[] = {row, column};
        if (SafeEvents()) {
            m_control.FireEvent(Describe(kSafeODBCExecuteErrorEvent, kSafeOdbcParameters), place[0], place[1],
                                chosen.Slot());
        } else {
            m_control.FireEvent(Describe(kODBCExecuteErrorEvent, kOdbcParameters), place[0], place[1],
                                &V_I2(&chosen.Value()));
        }
    }
    chosen.ReadShort(action);
}
