//===- dialogs/object_chart_page.cpp - The chart's Options page ------------------===//

#include "dialogs/object_chart_page.h"

#include "foundation/data_exchange.h"
#include "foundation/error_codes.h"
#include "view/objects/chart_object.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

// Keeps references, so view and chart must outlive the page. The load runs before a window exists
// and therefore fills the fields only.
CObjectChartPage::CObjectChartPage(CSSView& view, ChartObject& chart)
    : CSSPropertyPage(&view), m_view(view), m_chart(chart) {
    LoadFromBook(0);
}

void CObjectChartPage::ResetDefaults() {
    m_allowUserChanges = 1;
    m_formula[0] = '\0';
}

BOOL CObjectChartPage::LoadFromBook(WPARAM) {
    m_allowUserChanges = m_chart.GetAllowUserChanges() ? 1 : 0;
    try {
        const std::string text = m_chart.GetRangeText();
        // A longer range text is cut to the buffer, with one byte kept for the terminator.
        const size_t length = std::min(text.size(), sizeof m_formula - 1);
        std::memcpy(m_formula, text.data(), length);
        m_formula[length] = '\0';
    } catch (const std::bad_alloc&) {
        // The flag has already been reloaded by now; only the formula is dropped.
        m_formula[0] = '\0';
        return FALSE;
    }
    if (GetSafeHwnd())
        UpdateData(FALSE);
    return TRUE;
}

void CObjectChartPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Check(IDC_CHART_ALLOW_CHANGES, m_allowUserChanges);
    exchange->Text(IDC_CHART_FORMULA, m_formula, static_cast<int>(sizeof m_formula));
    // Loading checks nothing, and an empty formula is accepted when saving.
    if (!exchange->IsSaving() || m_formula[0] == '\0')
        return;
    // CheckRange only tests the text; the chart gets it from SetRange in OnOK.
    if (const int32_t code = m_chart.CheckRange(m_formula)) {
        m_view.ShowErrorMessage(code, &m_view);
        exchange->PrepareEditCtrl(IDC_CHART_FORMULA);
        exchange->Fail();
    }
}

void CObjectChartPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // SetRange can still refuse a text that passed the exchange, so its code is checked as well.
    // An empty formula is passed on too.
    if (const int32_t code = m_chart.SetRange(m_formula)) {
        m_view.ShowErrorMessage(code, &m_view);
        return;
    }
    m_chart.SetAllowUserChanges(m_allowUserChanges ? TRUE : FALSE);
}

void InstallChartOptionsPage() noexcept {
    // The lambda captures nothing; each call creates a new page for the chart it is given.
    SetChartOptionsPageMaker([](CSSView& view, ChartObject& chart) -> CSSPropertyPage* {
        return new CObjectChartPage(view, chart);
    });
}
