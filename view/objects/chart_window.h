//===- view/objects/chart_window.h - The window a chart shows in -------*- C++ -*-===//
//
// In every screen pane a chart is a child window of the class "CCHARTVIEW" inside its
// form-control container. The chart draws into the window of the active view only
// (it is bound to one window at a time); other views' windows paint the chart
// themselves. A double click starts editing the chart in place, when the chart allows
// user changes and the sheet is not protected; while it edits, keys, commands and the
// mouse go to the chart, otherwise to the sheet, so the chart can be selected and
// moved like any object.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_window.h"

#include <windows.h>

class ChartObject;
class FormControlWindow;

/// The window class of the charts' windows.
inline constexpr char kChartWindowClass[] = "CCHARTVIEW";

/// One view's window of a chart; its container (the placement) owns it.
class ChartWindow : public CSSWindow {
public:
    ChartWindow(ChartObject& chart, FormControlWindow& placement) : m_chart(chart), m_placement(&placement) {}
    ~ChartWindow() override;

    /// Creates the window inside `parent` with `id`; false when it cannot.
    bool CreateIn(CSSWindow& parent, UINT id);
    bool IsEditing() const { return m_editing; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    /// What a window the chart is not bound to does with a message.
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);
    /// Hands a message to the chart's own window procedure.
    void ToChart(UINT message, WPARAM wParam, LPARAM lParam);
    void StartEditing();
    void StopEditing();
    /// The chart follows the active view's window.
    void BindIfActive();
    bool SelectedInView() const;

    ChartObject& m_chart;
    FormControlWindow* m_placement;
    bool m_destroyed = false;
    bool m_editing = false;
};

/// Registers "CCHARTVIEW" (double clicks, the arrow cursor, the common window
/// procedure) once for the module; false when the system refuses.
bool RegisterChartWindowClass();
