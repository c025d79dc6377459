//===- plotara/chart_handles.h - The charts of the DLL form -------*- C++ -*-===//
//
// The DLL form hands its charts out as checked handles: a slot index and the slot's
// generation, which changes when the chart is deleted, so that a stale handle names
// nothing. A chart is pinned while a GxCh function works on it; a chart deleted while
// pinned (a host deleting it from inside its data or change callback) goes away when
// the last pin is released, and its handle is dead at once.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "plotara/chart.h"
#include "plotara/plotara_interface.h"

#include <memory>

/// A chart of the DLL form with what the host gave it.
struct HandleChart {
    Chart chart;
    GxChDataCallback linkCallback = nullptr;
    LPARAM linkContext = 0;
    GxChChangeCallback changeCallback = nullptr;
    LPARAM changeContext = 0;
};

/// A new chart's handle, or 0 when the table is full.
GxChartHandle AddHandleChart(std::unique_ptr<HandleChart> chart);
/// Deletes the chart now, or when its last pin goes; false for a dead handle.
bool RemoveHandleChart(GxChartHandle handle);

/// Keeps the chart of a handle alive for the pin's life.
class PinnedChart {
public:
    explicit PinnedChart(GxChartHandle handle);
    ~PinnedChart();
    PinnedChart(const PinnedChart&) = delete;
    PinnedChart& operator=(const PinnedChart&) = delete;

    /// Null for a dead handle.
    HandleChart* get() const { return m_chart; }
    /// Whether the chart was deleted since it was pinned.
    bool Deleted() const;

private:
    size_t m_slot = 0;
    HandleChart* m_chart = nullptr;
};
