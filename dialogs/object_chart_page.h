//===- dialogs/object_chart_page.h - The chart's Options page -----------*- C++ -*-===//
//
// The Format Object dialog shows a chart's own settings on its Options page: whether
// the user may change the chart in place, and the formula of its data range. The text
// is checked as the user leaves the page and applied with OK.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/property_page.h"
#include "formula/formula_parser.h"
#include "resources/string_ids.h"

class ChartObject;
class CSSView;

/// The Options page of a chart (template 12436, tab text "Options").
class CObjectChartPage : public CSSPropertyPage {
public:
    /// Loads the page's fields from `chart`, a chart of `view`'s sheet.
    CObjectChartPage(CSSView& view, ChartObject& chart);

    /// Changes allowed, no formula.
    void ResetDefaults() override;
    /// The chart's flag and the text of its data range.
    BOOL LoadFromBook(WPARAM flag) override;

    UINT PageTemplateId() const override { return IDD_OBJECT_CHART_PAGE; }
    UINT PageCaptionId() const override { return IDS_OBJECT_CHART_PAGE_TAB; }

    /// The check box and the formula; saving refuses a formula that does not compile,
    /// with the parser's message, and keeps the page open.
    void DoDataExchange(CSSDataExchange* exchange) override;
    /// Saves the controls and applies them: the data range first (an error is shown
    /// and the flag kept), then the flag.
    void OnOK() override;

    BOOL AllowUserChanges() const { return m_allowUserChanges; }
    const char* FormulaText() const { return m_formula; }

private:
    CSSView& m_view;
    ChartObject& m_chart;
    int m_allowUserChanges = 1;
    char m_formula[FormulaParser::kMaxTextBytes + 1] = {};
};

/// Lets charts make their Options page (start-up).
void InstallChartOptionsPage() noexcept;
