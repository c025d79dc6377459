//===- foundation/data_exchange.h - The dialog data-exchange context -*- C++ -*-===//
//
// One exchange between a dialog's controls and its fields runs with a context that
// knows the direction and the control prepared last, so that a refused field can be
// focused (and an edit control's text selected) once the exchange has given up with
// a CSSUserException.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>

class CSSWindow;

/// Bits of the context's flag word.
enum DataExchangeFlags : uint16_t {
    DataExchangeLastIsEdit = 1,      ///< the last control prepared is an edit control
    DataExchangeTemporaryWindow = 2, ///< the window object is temporary and belongs to the context
};

/// The context of one data exchange.
///
/// Invariants: the window object outlives the context; the last control is a child
/// of its window or null.
class CSSDataExchange {
public:
    /// An exchange on window's controls; save: controls to fields.
    CSSDataExchange(CSSWindow* window, BOOL save) noexcept : m_save(save), m_window(window) {}
    CSSDataExchange(const CSSDataExchange&) = delete;
    CSSDataExchange& operator=(const CSSDataExchange&) = delete;
    ~CSSDataExchange() = default;

    /// Finds control id of the window and remembers it as the last control.
    HWND PrepareCtrl(int id);
    /// PrepareCtrl for an edit control: a refusal selects its whole text.
    HWND PrepareEditCtrl(int id);
    /// Gives up the exchange; the user has been told why.
    [[noreturn]] void Fail();

    BOOL IsSaving() const noexcept { return m_save; }
    CSSWindow* GetWindow() const noexcept { return m_window; }
    HWND GetLastControl() const noexcept { return m_lastControl; }
    bool IsLastControlEdit() const noexcept { return (m_flags & DataExchangeLastIsEdit) != 0; }

private:
    BOOL m_save;
    CSSWindow* m_window;
    HWND m_lastControl = nullptr;
    uint16_t m_flags = 0;
};
