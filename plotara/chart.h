//===- plotara/chart.h - One chart, whichever form wraps it -------*- C++ -*-===//
//
// A Chart is what both forms of the control share: its look, its data, its window and
// its selected part, and what it does with them (draw, handle its window's messages,
// run its wizard, read and write its contents). The form that wraps it (a handle of
// the DLL form or the COM object) decides how a change report reaches the host, and
// keeps the chart alive while the host is called back: a host may delete the chart
// from inside a report.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "plotara/chart_drawing.h"
#include "plotara/chart_table.h"
#include "plotara/plotara_interface.h"

#include <windows.h>

#include <functional>

class Chart {
public:
    Chart() = default;
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    /// Takes the look and data of another chart, not its window, selection or listener.
    void CopyLookAndData(const Chart& source);

    const ChartLook& Look() const { return m_look; }
    const ChartTable& Data() const { return m_data; }
    const ChartSelection& Selection() const { return m_selection; }
    HWND Window() const { return m_window; }

    /// Who hears the change reports; empty: nobody.
    void SetChangeListener(std::function<void()> listener) { m_onChange = std::move(listener); }

    /// Draws into the rectangle; GxChBadArgument for a mode or scale out of range.
    GxChResult Draw(HDC dc, long mode, const RECT& rectangle, ChartScale scale);
    /// A message of the chart's window (painting, clicks, keys); the message's answer.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// The window painted and edited in, or null; GxChBadArgument for a handle that is
    /// no window.
    GxChResult SetWindow(HWND window);
    GxChResult SelectPart(ChartSelection selection);
    /// Runs the wizard; OK with a changed look applies it and reports the change.
    void RunWizard();
    /// Takes new data; the window shows them.
    void SetData(ChartTable data);
    /// The look of a contents block; false leaves the chart as it was.
    bool ReadContents(HGLOBAL block);
    /// The contents in a new block, or null without memory.
    HGLOBAL WriteContents() const;
    GxChResult SetBackdrop(COLORREF colour);

    PlotaraDescription Describe() const;
    /// The value at a 1-based row and column of the data, as the host's callback gives one.
    void ValueAt(long row, long column, GxChValue& value) const;

private:
    void Apply(const ChartLook& look);
    void ReportChange();
    void Repaint() const;
    void TypeKey(char key);

    ChartLook m_look;
    ChartTable m_data;
    ChartSelection m_selection;
    HWND m_window = nullptr;
    std::function<void()> m_onChange;
    long m_changeReports = 0;
    long m_draws = 0;
};

/// Copies a text into a value's buffer as the callback's contract says.
void SetValueText(GxChValue& value, const std::string& text);
