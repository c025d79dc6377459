//===- plotara/chart_wizard.h - The chart's wizard ----------------*- C++ -*-===//
//
// The wizard is a modal dialog made from a template in memory (the DLLs carry no
// resources): the chart kind as three radio buttons and the title as an edit, OK and
// Cancel. It edits a copy of the chart's look; only OK hands the copy back.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "plotara/chart_drawing.h"

#include <windows.h>

#include <optional>

/// Shows the wizard over owner (may be null) on the look given; the look chosen with
/// OK, or none for Cancel or a dialog that could not be shown.
std::optional<ChartLook> RunChartWizard(HWND owner, const ChartLook& look);

/// The module the chart's code is linked into.
HINSTANCE PlotaraModule();
