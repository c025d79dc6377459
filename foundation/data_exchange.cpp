//===- foundation/data_exchange.cpp - The dialog data-exchange context ----===//

#include "foundation/data_exchange.h"

#include "foundation/css_window.h"
#include "foundation/exceptions.h"

HWND CSSDataExchange::PrepareCtrl(int id) {
    m_lastControl = GetDlgItem(m_window->GetSafeHwnd(), id);
    m_flags &= ~DataExchangeLastIsEdit;
    return m_lastControl;
}

HWND CSSDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_flags |= DataExchangeLastIsEdit;
    return control;
}

void CSSDataExchange::Fail() {
    ThrowUserException();
}
