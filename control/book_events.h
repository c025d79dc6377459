//===- control/book_events.h - The control's event source ----------*- C++ -*-===//
//
// The control registers a BookEventSource with its view: each report of the view
// becomes an event of DZtEvents at every connected sink, subject to the event's
// enable. By-reference answers (an edited text, a cancel, a chosen action) go back
// into the view's own buffers, cut to the sizes the notification header names and
// never inside a double-byte character. With DoSafeEvents the Safe variants pass
// ZtEventArg objects in place of by-reference values.
//
// A sink may release the control from inside an event: the control is held for the
// time of each firing (the view holds itself while it reports).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "view/book_notify.h"

#include <oaidl.h>

#include <cstdint>

class ZtBook;

class BookEventSource final : public BookNotify {
public:
    explicit BookEventSource(ZtBook& control) noexcept : m_control(control) {}

    void Click(int32_t row, int32_t column) override;
    void DblClick(int32_t row, int32_t column) override;
    void StartEdit(char* text, int32_t* cancel) override;
    void CancelEdit() override;
    void EndEdit(char* text, int32_t* cancel) override;
    void StartRecalc() override;
    void EndRecalc() override;
    void SelChange() override;
    void TopLeftChanged() override;
    void InvalidateRect(const RECT* rect) override;
    void RequestFocus() override;
    void Modified() override;
    void ObjClick(const char* name, int32_t id) override;
    void ObjDblClick(const char* name, int32_t id) override;
    void RClick(int32_t row, int32_t column) override;
    void RDblClick(int32_t row, int32_t column) override;
    void ObjValueChanged(const char* name, int32_t id) override;
    void ObjGotFocus(const char* name, int32_t id) override;
    void ObjLostFocus(const char* name, int32_t id) override;
    void ValidationFailed(char* entry, int32_t sheet, int32_t row, int32_t column, char* message,
                          int16_t* action) override;
    void BeforeReplace(char* text, int32_t sheet, int32_t row, int32_t column, int16_t* action) override;
    void Found(int32_t sheet, int32_t row, int32_t column, int32_t* cancel) override;
    void ODBCExecuteError(int32_t row, int32_t column, int16_t* action) override;

private:
    /// Whether the control's event-enable flag of that index is on.
    bool Enabled(int flagIndex) const noexcept;
    bool SafeEvents() const noexcept;
    void FireCell(int flagIndex, DISPID dispid, int32_t row, int32_t column);
    void FirePlain(int flagIndex, DISPID dispid);
    void FireEdit(DISPID dispid, DISPID safeDispid, char* text, int32_t* cancel);
    void FireObject(int flagIndex, DISPID dispid, const char* name, int32_t id);

    ZtBook& m_control;
};
