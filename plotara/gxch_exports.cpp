//===- plotara/gxch_exports.cpp - The GxCh functions of both DLLs -----------===//
//
// Each function pins its chart for the call (a host may delete it from a callback),
// answers GxChBadHandle for a dead handle and lets no exception out.
//
//===----------------------------------------------------------------------===//

#include "plotara/chart_handles.h"

#include <climits>
#include <cmath>
#include <new>
#include <type_traits>

namespace {

/// Runs body(HandleChart&, GxChartHandle) on a live chart; every failure is a code.
template <class Body>
long WithChart(GxChartHandle handle, Body body) noexcept {
    try {
        // The pin lasts until the body has returned and its answer is made. If the body's
        // callbacks delete the chart, it is freed only when this pin, or an outer one of a nested
        // call, goes as the last.
        PinnedChart pinned(handle);
        // The handle is checked before the body looks at its arguments, so a dead handle together
        // with a null pointer answers GxChBadHandle.
        if (pinned.get() == nullptr) {
            return GxChBadHandle;
        }
        // The body gets the pin as well, so that it can ask whether the chart was deleted while it
        // ran.
        return body(*pinned.get(), pinned);
    } catch (const std::bad_alloc&) {
        return GxChOutOfMemory;
    } catch (...) {
        // An exception must not cross the C interface into the host, so the kinds not named above
        // become a code as well.
        return GxChBadArgument;
    }
}

void ListenForChanges(HandleChart& entry, GxChartHandle handle) {
    if (entry.changeCallback == nullptr) {
        entry.chart.SetChangeListener({});
        return;
    }
    // The listener holds copies of the callback and its context, not a reference to entry.
    // Changing the fields alone therefore has no effect; this function must run again.
    entry.chart.SetChangeListener([handle, callback = entry.changeCallback, context = entry.changeContext] {
        callback(handle, context);
    });
}

/// The value the host's callback answered, made safe: a known type, a finite number,
/// a terminated text.
ChartCell CellOfValue(const GxChValue& value) {
    ChartCell cell;
    // A number that is not finite matches neither branch and gives an empty cell, as an unknown
    // type does.
    if (value.type == GxChValueNumber && std::isfinite(value.number)) {
        cell.type = GxChValueNumber;
        cell.number = value.number;
    } else if (value.type == GxChValueText) {
        cell.type = GxChValueText;
        // The text is read up to its NUL, so TableFromCallback ends its buffer before it calls
        // this.
        cell.text = value.text;
    }
    return cell;
}

/// Asks the host's callback for every value of the description.
ChartTable TableFromCallback(GxChartHandle handle, const HandleChart& entry,
                             const GxChLinkDescription& description) {
    ChartTable table;
    // Reset cuts the size described, and the loops run over the table's own size. However much the
    // host describes, it is asked for at most 1024 * 64 = 65536 values.
    table.Reset(description.rows, description.columns);
    // The callback and its context are copied first, since the host may replace or delete the link
    // from inside the callback. This update then still finishes with the link it began with.
    const GxChDataCallback callback = entry.linkCallback;
    const LPARAM context = entry.linkContext;
    char text[ChartTable::kMaxTextBytes + 1];
    for (long row = 1; row <= table.Rows(); ++row) {
        for (long column = 1; column <= table.Columns(); ++column) {
            // The one buffer serves all cells; without this a host that sets the type but writes
            // no text would repeat the previous cell's text.
            text[0] = '\0';
            // The type starts as none, so a value the callback leaves alone becomes an empty cell.
            GxChValue value{GxChValueNone, 0, text, static_cast<long>(sizeof text)};
            // The host is asked in its own numbering: with firstRow 5, row 1 of the table is its
            // row 5 and row 3 its row 7.
            callback(handle, context, 0, description.firstRow + row - 1, description.firstColumn + column - 1,
                     &value);
            // A host that fills all 256 bytes loses the last one to the NUL, which leaves the 255
            // a cell may hold.
            text[sizeof text - 1] = '\0';
            table.Set(row, column, CellOfValue(value));
        }
    }
    return table;
}

bool DescribesTable(const GxChLinkDescription& description) {
    // The sizes are tested for a negative value first, so the subtractions from LONG_MAX cannot
    // overflow. They in turn keep firstRow + row in TableFromCallback in range: with 10 rows,
    // firstRow may be at most LONG_MAX - 10. Zero rows or columns pass and give an empty table.
    return description.rows >= 0 && description.columns >= 0 && description.firstRow >= 1 &&
           description.firstColumn >= 1 && description.firstRow <= LONG_MAX - description.rows &&
           description.firstColumn <= LONG_MAX - description.columns;
}

} // namespace

extern "C" {

long WINAPI GxChWinProc(GxChartHandle chart, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                        LRESULT* result) {
    // The code tells only whether the call reached the chart; the answer to the message itself
    // goes to result, which may be null.
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        const LRESULT answer = entry.chart.HandleMessage(window, message, wParam, lParam);
        if (result != nullptr) {
            *result = answer;
        }
        return GxChOk;
    });
}

long WINAPI GxChSetHWND(GxChartHandle chart, HWND window) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) { return entry.chart.SetWindow(window); });
}

long WINAPI GxChNew(GxChartHandle* chart, DWORD flags) {
    // No handle exists yet, so WithChart cannot serve here and the function does its own checks
    // and catching. Past these checks the host's handle is set to 0 first, so a later failure
    // leaves it 0.
    if (chart == nullptr || flags != 0) {
        return GxChBadArgument;
    }
    *chart = 0;
    try {
        *chart = AddHandleChart(std::make_unique<HandleChart>());
        // A full handle table is reported in the same way as a lack of memory.
        return *chart != 0 ? GxChOk : GxChOutOfMemory;
    } catch (...) {
        return GxChOutOfMemory;
    }
}

long WINAPI GxChDelete(GxChartHandle chart) {
    // No pin is taken, as it would only put off the deletion to the end of this call. Called from
    // inside a callback of the same chart, this answers GxChOk and the outer call's pin keeps the
    // chart until that call ends. A second delete of the handle answers GxChBadHandle.
    return RemoveHandleChart(chart) ? GxChOk : GxChBadHandle;
}

long WINAPI GxChDraw(GxChartHandle chart, HDC dc, long mode, const RECT* rectangle, long scaleNumerator,
                     long scaleDenominator) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        return rectangle == nullptr
                   ? GxChBadArgument
                   : entry.chart.Draw(dc, mode, *rectangle, {scaleNumerator, scaleDenominator});
    });
}

long WINAPI GxChGetChartBackdrop(GxChartHandle chart, COLORREF* colour) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        if (colour == nullptr) {
            return GxChBadArgument;
        }
        *colour = entry.chart.Look().backdrop;
        return GxChOk;
    });
}

long WINAPI GxChSetChartBackdrop(GxChartHandle chart, COLORREF colour) {
    return WithChart(chart,
                     [&](HandleChart& entry, PinnedChart&) { return entry.chart.SetBackdrop(colour); });
}

long WINAPI GxChSetEventHandler(GxChartHandle chart, LPARAM context, GxChChangeCallback callback) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        // Both fields are stored before ListenForChanges, which reads them. A null callback ends
        // the notices.
        entry.changeCallback = callback;
        entry.changeContext = context;
        ListenForChanges(entry, chart);
        return GxChOk;
    });
}

long WINAPI GxChGetHWND(GxChartHandle chart, HWND* window) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        if (window == nullptr) {
            return GxChBadArgument;
        }
        *window = entry.chart.Window();
        return GxChOk;
    });
}

long WINAPI GxChWriteToBlob(GxChartHandle chart, HGLOBAL* block) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        if (block == nullptr) {
            return GxChBadArgument;
        }
        *block = entry.chart.WriteContents();
        // A null block is stored for the host too, and the code then tells why.
        return *block != nullptr ? GxChOk : GxChOutOfMemory;
    });
}

long WINAPI GxChReadFromBlob(GxChartHandle chart, HGLOBAL block) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        return entry.chart.ReadContents(block) ? GxChOk : GxChBadContents;
    });
}

long WINAPI GxChNewLink(GxChartHandle chart, GxChDataCallback callback, LPARAM context, long dimensions) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        // Both arguments are tested before anything is stored, so a refused call leaves the
        // earlier link in place. An accepted one replaces it, since a chart has room for one link.
        if (callback == nullptr || dimensions != kGxChLinkTable) {
            return GxChBadArgument;
        }
        entry.linkCallback = callback;
        entry.linkContext = context;
        return GxChOk;
    });
}

long WINAPI GxChDeleteLink(GxChartHandle chart) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        // Only the link is forgotten; the chart's data is not touched here. With no link set the
        // answer is GxChOk as well.
        entry.linkCallback = nullptr;
        entry.linkContext = 0;
        return GxChOk;
    });
}

long WINAPI GxChUpdateLink(GxChartHandle chart, long link, const GxChLinkDescription* description) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart& pinned) {
        // A chart has one link, so 0 is the only number accepted. The null test must stay ahead of
        // DescribesTable, which reads the description.
        if (link != 0 || entry.linkCallback == nullptr || description == nullptr ||
            !DescribesTable(*description)) {
            return GxChBadArgument;
        }
        // The table is completed before the chart is touched, so an exception on the way leaves
        // the chart's data as it was.
        ChartTable table = TableFromCallback(chart, entry, *description);
        // The pin keeps entry valid even after such a deletion, but its handle is dead by then, so
        // the new table is dropped.
        if (pinned.Deleted()) {
            return GxChBadHandle; // deleted by its host from inside the callback
        }
        entry.chart.SetData(std::move(table));
        return GxChOk;
    });
}

long WINAPI GxChCopy(GxChartHandle chart, GxChartHandle* copy) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        if (copy == nullptr) {
            return GxChBadArgument;
        }
        // The new entry starts with null callbacks and only the look and the data are copied into
        // it, so the host must set a link and an event handler for the copy itself.
        auto made = std::make_unique<HandleChart>();
        made->chart.CopyLookAndData(entry.chart);
        *copy = AddHandleChart(std::move(made));
        // Adding the copy may move the slots of the table, but entry stays valid because a slot
        // only points to its chart. When the table is full, the copy is destroyed and its handle
        // is 0.
        return *copy != 0 ? GxChOk : GxChOutOfMemory;
    });
}

long WINAPI GxChSelectPart(GxChartHandle chart, long part, long series, long point, long reserved1,
                           long reserved2) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        if (reserved1 != 0 || reserved2 != 0) {
            return GxChBadArgument;
        }
        return entry.chart.SelectPart({static_cast<GxChPart>(part), series, point});
    });
}

long WINAPI GxChUseWizard(GxChartHandle chart) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        // The pin holds the chart for as long as the wizard runs. The host gets GxChOk whatever
        // RunWizard did, so the code does not tell OK from Cancel.
        entry.chart.RunWizard();
        return GxChOk;
    });
}

long WINAPI PlotaraDescribe(GxChartHandle chart, PlotaraDescription* description) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        if (description == nullptr) {
            return GxChBadArgument;
        }
        *description = entry.chart.Describe();
        return GxChOk;
    });
}

long WINAPI PlotaraGetValue(GxChartHandle chart, long row, long column, GxChValue* value) {
    return WithChart(chart, [&](HandleChart& entry, PinnedChart&) {
        if (value == nullptr) {
            return GxChBadArgument;
        }
        // Row and column go on as given, and GxChOk does not tell whether a cell was found there.
        entry.chart.ValueAt(row, column, *value);
        return GxChOk;
    });
}

} // extern "C"

// The exports are the types the hosts cast them to.
static_assert(std::is_same_v<decltype(&GxChWinProc), GxChWinProcFunction>);
// The comparison covers the return type, the parameters and the calling convention. A signature
// changed on one side alone therefore stops the build, where a host's cast pointer would call with
// the wrong arguments. A new export needs its own line here.
static_assert(std::is_same_v<decltype(&GxChSetHWND), GxChSetHWNDFunction>);
static_assert(std::is_same_v<decltype(&GxChNew), GxChNewFunction>);
static_assert(std::is_same_v<decltype(&GxChDelete), GxChDeleteFunction>);
static_assert(std::is_same_v<decltype(&GxChDraw), GxChDrawFunction>);
static_assert(std::is_same_v<decltype(&GxChGetChartBackdrop), GxChGetChartBackdropFunction>);
static_assert(std::is_same_v<decltype(&GxChSetChartBackdrop), GxChSetChartBackdropFunction>);
static_assert(std::is_same_v<decltype(&GxChSetEventHandler), GxChSetEventHandlerFunction>);
static_assert(std::is_same_v<decltype(&GxChGetHWND), GxChGetHWNDFunction>);
static_assert(std::is_same_v<decltype(&GxChWriteToBlob), GxChWriteToBlobFunction>);
static_assert(std::is_same_v<decltype(&GxChReadFromBlob), GxChReadFromBlobFunction>);
static_assert(std::is_same_v<decltype(&GxChNewLink), GxChNewLinkFunction>);
static_assert(std::is_same_v<decltype(&GxChDeleteLink), GxChDeleteLinkFunction>);
static_assert(std::is_same_v<decltype(&GxChUpdateLink), GxChUpdateLinkFunction>);
static_assert(std::is_same_v<decltype(&GxChCopy), GxChCopyFunction>);
static_assert(std::is_same_v<decltype(&GxChSelectPart), GxChSelectPartFunction>);
static_assert(std::is_same_v<decltype(&GxChUseWizard), GxChUseWizardFunction>);
static_assert(std::is_same_v<decltype(&PlotaraDescribe), PlotaraDescribeFunction>);
static_assert(std::is_same_v<decltype(&PlotaraGetValue), PlotaraGetValueFunction>);
