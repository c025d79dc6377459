// The DLL form of the charting control: its exports, its checked handles, the data it
// asks its host's callback for and the change reports it sends back.

#include "plotara_test_support.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

namespace {

// Exercises the flat functions of the charting library from the host's side, after checking what
// the two binaries export. Tests create a chart, pass its handle to each call and compare the
// returned code. Data flows by request: newLink registers a callback, updateLink makes the chart
// call it cell by cell, and getValue reads back what was kept. HostData and ChangeCounter play the
// host; their address travels as the context, so they must outlive the calls that may use it. Both
// can run an action inside a callback, which is how deleting a chart in mid-call is tested.
TEST(PlotaraExports, BothDllsExportEveryFunctionUndecoratedAndOnlyTheOcxIsAComServer) {
    for (const char* name : {kPlotaraOcxName, kPlotaraDllName}) {
        SCOPED_TRACE(name);
        PlotaraLibrary library(name);
        ASSERT_NE(library.module, nullptr);
        for (const char* function : kGxChFunctionNames) {
            // The lookup is by plain name, so a decorated export of the form _Name@8 would not be
            // found.
            EXPECT_NE(GetProcAddress(library.module, function), nullptr) << function;
        }
        EXPECT_NE(library.describe, nullptr);
        EXPECT_NE(library.getValue, nullptr);
        const bool server = std::string(name) == kPlotaraOcxName;
        for (const char* function : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer"}) {
            // Compares two truths: the OCX must export each of these, and the plain DLL must
            // export none.
            EXPECT_EQ(GetProcAddress(library.module, function) != nullptr, server) << function;
        }
    }
}

TEST(PlotaraHandles, ADeletedChartsHandleIsDeadAndNotReusedByTheNextChart) {
    PlotaraLibrary& dll = DllForm();
    GxChartHandle first = 0;
    ASSERT_EQ(dll.create(&first, 0), GxChOk);
    ASSERT_NE(first, 0u);
    ASSERT_EQ(dll.destroy(first), GxChOk);
    GxChartHandle second = 0;
    ASSERT_EQ(dll.create(&second, 0), GxChOk);
    // Were the number reused, a host still holding the old handle would reach the new chart
    // unnoticed.
    EXPECT_NE(second, first);
    PlotaraDescription description{};
    EXPECT_EQ(dll.describe(first, &description), GxChBadHandle);
    // A second destroy is refused like any other call on a dead handle, and zero or an arbitrary
    // number below gets the same code.
    EXPECT_EQ(dll.destroy(first), GxChBadHandle);
    EXPECT_EQ(dll.useWizard(first), GxChBadHandle);
    EXPECT_EQ(dll.describe(0, &description), GxChBadHandle);
    EXPECT_EQ(dll.describe(0x12345678, &description), GxChBadHandle);
    EXPECT_EQ(dll.destroy(second), GxChOk);
}

TEST(PlotaraHandles, BadArgumentsAreRefusedWithTheirCode) {
    PlotaraLibrary& dll = DllForm();
    HandleChartForTest chart;
    const GxChartHandle h = chart.handle();
    GxChartHandle made = 0;
    EXPECT_EQ(dll.create(nullptr, 0), GxChBadArgument);
    EXPECT_EQ(dll.create(&made, 1), GxChBadArgument);
    EXPECT_EQ(dll.getBackdrop(h, nullptr), GxChBadArgument);
    EXPECT_EQ(dll.getHwnd(h, nullptr), GxChBadArgument);
    EXPECT_EQ(dll.writeToBlob(h, nullptr), GxChBadArgument);
    EXPECT_EQ(dll.copy(h, nullptr), GxChBadArgument);
    // Not a null pointer but a number that names no window, so the function has to ask the system
    // about it.
    EXPECT_EQ(dll.setHwnd(h, reinterpret_cast<HWND>(0x5555)), GxChBadArgument);
    // A plain RGB colour uses the low three bytes; a set bit in the top byte is refused.
    EXPECT_EQ(dll.setBackdrop(h, 0x01000000 | RGB(1, 2, 3)), GxChBadArgument);
    EXPECT_EQ(dll.selectPart(h, 4, 0, 0, 0, 0), GxChBadArgument);
    // The position has to suit the part: all zeros are accepted for the chart area but not for a
    // series, and the chart area refuses a position of its own.
    EXPECT_EQ(dll.selectPart(h, GxChPartSeries, 0, 0, 0, 0), GxChBadArgument);
    EXPECT_EQ(dll.selectPart(h, GxChPartChartArea, 0, 0, 1, 0), GxChBadArgument);
    const RECT area{0, 0, 10, 10};
    HDC screen = GetDC(nullptr);
    // A mode below and one above the accepted ones, then a scale with a zero on either side.
    for (const auto& [mode, numerator, denominator] :
         {std::tuple{0L, 1L, 1L}, std::tuple{4L, 1L, 1L}, std::tuple{1L, 0L, 1L}, std::tuple{1L, 1L, 0L}}) {
        EXPECT_EQ(dll.draw(h, screen, mode, &area, numerator, denominator), GxChBadArgument) << mode;
    }
    EXPECT_EQ(dll.draw(h, screen, GxChDrawScreen, nullptr, 1, 1), GxChBadArgument);
    EXPECT_EQ(dll.draw(h, nullptr, GxChDrawScreen, &area, 1, 1), GxChBadArgument);
    ReleaseDC(nullptr, screen);
    // None of the refused calls may count as a draw.
    EXPECT_EQ(chart.Describe().draws, 0);
}

/// A host's data: the callback answers from a table and records what it was asked.
struct HostData {
    // Keyed by row and column in the host's table, not in the chart. A cell that is absent here is
    // one the host leaves unanswered.
    std::map<std::pair<long, long>, SeenValue> cells;
    std::vector<std::pair<long, long>> asked;
    std::function<void(GxChartHandle)> during; ///< run inside the first call

    static void WINAPI Answer(GxChartHandle chart, LPARAM context, long link, long row, long column,
                              GxChValue* value) {
        HostData& host = *reinterpret_cast<HostData*>(context);
        EXPECT_EQ(link, 0);
        // The value arrives already marked as none, so a callback that returns without writing has
        // answered "empty".
        EXPECT_EQ(value->type, GxChValueNone);
        EXPECT_GE(value->textCapacity, 2);
        host.asked.emplace_back(row, column);
        if (host.during) {
            // Emptied before it is called, so the action runs once even if it leads back into this
            // callback.
            std::exchange(host.during, nullptr)(chart);
        }
        const auto found = host.cells.find({row, column});
        if (found == host.cells.end()) {
            return;
        }
        value->type = found->second.type;
        value->number = found->second.number;
        if (found->second.text == "<unterminated>") {
            // Fills the buffer to its last character with no terminating zero, as a careless host
            // might.
            std::memset(value->text, 'x', static_cast<size_t>(value->textCapacity));
        } else {
            // Cuts the text to the buffer and ends it with a zero.
            std::snprintf(value->text, static_cast<size_t>(value->textCapacity), "%s",
                          found->second.text.c_str());
        }
    }
};

SeenValue ValueInChart(GxChartHandle chart, long row, long column) {
    // Larger than the 255 characters a test expects at most, so a cut seen in the result was made
    // by the chart and not by this buffer.
    char text[300] = "";
    GxChValue value{GxChValueNone, 0, text, sizeof text};
    EXPECT_EQ(DllForm().getValue(chart, row, column, &value), GxChOk);
    return {value.type, value.number, value.type == GxChValueText ? text : ""};
}

TEST(PlotaraLink, TheChartAsksTheCallbackForEveryValueOfTheDescribedTable) {
    PlotaraLibrary& dll = DllForm();
    HandleChartForTest chart;
    HostData host;
    host.cells[{3, 5}] = {GxChValueText, 0, "Jan"};
    host.cells[{3, 6}] = {GxChValueNumber, 2.5, ""};
    host.cells[{4, 6}] = {GxChValueNumber, -7, ""};
    ASSERT_EQ(dll.newLink(chart.handle(), &HostData::Answer, reinterpret_cast<LPARAM>(&host), kGxChLinkTable),
              GxChOk);
    // Two rows and two columns, starting at row 3 and column 5 of the host's table: cells {3, 5}
    // to {4, 6}.
    const GxChLinkDescription description{2, 2, 3, 5};
    ASSERT_EQ(dll.updateLink(chart.handle(), 0, &description), GxChOk);

    const std::vector<std::pair<long, long>> rowByRow{{3, 5}, {3, 6}, {4, 5}, {4, 6}};
    // The order is fixed as well as the set: all columns of a row before the next row.
    EXPECT_EQ(host.asked, rowByRow);
    EXPECT_EQ(chart.Describe().rows, 2);
    EXPECT_EQ(chart.Describe().columns, 2);
    EXPECT_EQ(ValueInChart(chart.handle(), 1, 1), (SeenValue{GxChValueText, 0, "Jan"}));
    // The chart counts its own cells from 1, so the host's {3, 6} is read back as {1, 2}.
    EXPECT_EQ(ValueInChart(chart.handle(), 1, 2), (SeenValue{GxChValueNumber, 2.5, ""}));
    // The host's {4, 5} has no entry, so the chart keeps an empty cell and not an error.
    EXPECT_EQ(ValueInChart(chart.handle(), 2, 1), SeenValue{});
    EXPECT_EQ(ValueInChart(chart.handle(), 2, 2), (SeenValue{GxChValueNumber, -7, ""}));
    // A row past the table also reads as empty with GxChOk.
    EXPECT_EQ(ValueInChart(chart.handle(), 3, 1), SeenValue{});

    // New data replace the old; after the link is gone the data stay and no update is taken.
    const GxChLinkDescription smaller{1, 1, 4, 6};
    ASSERT_EQ(dll.updateLink(chart.handle(), 0, &smaller), GxChOk);
    EXPECT_EQ(ValueInChart(chart.handle(), 1, 1), (SeenValue{GxChValueNumber, -7, ""}));
    ASSERT_EQ(dll.deleteLink(chart.handle()), GxChOk);
    EXPECT_EQ(dll.updateLink(chart.handle(), 0, &description), GxChBadArgument);
    EXPECT_EQ(chart.Describe().rows, 1);
}

TEST(PlotaraLink, WhatACallbackAnswersIsMadeSafeBeforeTheChartKeepsIt) {
    PlotaraLibrary& dll = DllForm();
    HandleChartForTest chart;
    HostData host;
    host.cells[{1, 1}] = {GxChValueNumber, std::numeric_limits<double>::quiet_NaN(), ""};
    host.cells[{1, 2}] = {GxChValueNumber, std::numeric_limits<double>::infinity(), ""};
    // A type the chart does not know makes the cell empty, though a number and a text came with
    // it.
    host.cells[{1, 3}] = {7, 1, "seven"};
    host.cells[{1, 4}] = {GxChValueText, 0, "<unterminated>"};
    ASSERT_EQ(dll.newLink(chart.handle(), &HostData::Answer, reinterpret_cast<LPARAM>(&host), kGxChLinkTable),
              GxChOk);
    const GxChLinkDescription description{1, 4, 1, 1};
    ASSERT_EQ(dll.updateLink(chart.handle(), 0, &description), GxChOk);
    for (long column = 1; column <= 3; ++column) {
        // Not a number, infinity and the unknown type all end as an empty cell.
        EXPECT_EQ(ValueInChart(chart.handle(), 1, column), SeenValue{}) << column;
    }
    const SeenValue cut = ValueInChart(chart.handle(), 1, 4);
    EXPECT_EQ(cut.type, GxChValueText);
    // The callback gave no end of text, so the chart must set one itself instead of reading on
    // past the buffer.
    EXPECT_EQ(cut.text, std::string(255, 'x'));
}

TEST(PlotaraLink, LinksAndTheirDescriptionsOutOfRangeAreRefused) {
    PlotaraLibrary& dll = DllForm();
    HandleChartForTest chart;
    HostData host;
    const LPARAM context = reinterpret_cast<LPARAM>(&host);
    EXPECT_EQ(dll.newLink(chart.handle(), nullptr, context, kGxChLinkTable), GxChBadArgument);
    EXPECT_EQ(dll.newLink(chart.handle(), &HostData::Answer, context, 1), GxChBadArgument);
    const GxChLinkDescription fine{1, 1, 1, 1};
    EXPECT_EQ(dll.updateLink(chart.handle(), 0, &fine), GxChBadArgument) << "no link yet";
    ASSERT_EQ(dll.newLink(chart.handle(), &HostData::Answer, context, kGxChLinkTable), GxChOk);
    EXPECT_EQ(dll.updateLink(chart.handle(), 1, &fine), GxChBadArgument);
    EXPECT_EQ(dll.updateLink(chart.handle(), 0, nullptr), GxChBadArgument);
    // Negative counts, then a first row and a first column of 0 where counting starts at 1. In the
    // last one, two rows from LONG_MAX would end at LONG_MAX + 1, which overflows a long.
    for (const GxChLinkDescription& bad :
         {GxChLinkDescription{-1, 1, 1, 1}, GxChLinkDescription{1, -1, 1, 1}, GxChLinkDescription{1, 1, 0, 1},
          GxChLinkDescription{1, 1, 1, 0}, GxChLinkDescription{2, 1, LONG_MAX, 1}}) {
        EXPECT_EQ(dll.updateLink(chart.handle(), 0, &bad), GxChBadArgument)
            << bad.rows << " " << bad.firstRow;
    }
    // The refusals come before the host is asked for anything.
    EXPECT_TRUE(host.asked.empty());

    // A table larger than a chart shows is cut to its bounds: the chart asks no more.
    const GxChLinkDescription huge{100000, 100000, 1, 1};
    ASSERT_EQ(dll.updateLink(chart.handle(), 0, &huge), GxChOk);
    EXPECT_EQ(chart.Describe().rows, 1024);
    EXPECT_EQ(chart.Describe().columns, 64);
    // 1024 rows of 64 columns make 65,536 calls, where the uncut table would have taken ten
    // thousand million.
    EXPECT_EQ(host.asked.size(), 1024u * 64u);
}

TEST(PlotaraLink, AChartItsHostDeletesFromInsideTheCallbackGoesAwayAfterTheCall) {
    PlotaraLibrary& dll = DllForm();
    // A bare handle, as the chart is destroyed inside the callback and nothing is left to clean up
    // at the end.
    GxChartHandle chart = 0;
    ASSERT_EQ(dll.create(&chart, 0), GxChOk);
    HostData host;
    // The destroy succeeds at once from the host's view, although the chart is still in the middle
    // of its update.
    host.during = [&](GxChartHandle asking) { EXPECT_EQ(dll.destroy(asking), GxChOk); };
    ASSERT_EQ(dll.newLink(chart, &HostData::Answer, reinterpret_cast<LPARAM>(&host), kGxChLinkTable), GxChOk);
    const GxChLinkDescription description{2, 2, 1, 1};
    // The update began with a good handle but reports a bad one, which tells the caller that the
    // chart has gone.
    EXPECT_EQ(dll.updateLink(chart, 0, &description), GxChBadHandle);
    PlotaraDescription description2{};
    EXPECT_EQ(dll.describe(chart, &description2), GxChBadHandle);
    EXPECT_EQ(dll.destroy(chart), GxChBadHandle);
}

/// A window for the chart: a plain child-less top-level window of the static class.
struct ChartWindow {
    ChartWindow()
        : hwnd(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr, nullptr,
                               nullptr)) {}
    ~ChartWindow() { DestroyWindow(hwnd); }
    // A copy would destroy the same window a second time.
    ChartWindow(const ChartWindow&) = delete;
    ChartWindow& operator=(const ChartWindow&) = delete;
    HWND hwnd;
};

// Counts the change reports a chart sends; the action in during, if set, runs inside the first
// report only.
struct ChangeCounter {
    int reports = 0;
    std::function<void(GxChartHandle)> during;
    static void WINAPI Report(GxChartHandle chart, LPARAM context) {
        ChangeCounter& counter = *reinterpret_cast<ChangeCounter*>(context);
        // Counted before the action runs, so a report in which the chart is deleted is included.
        ++counter.reports;
        if (counter.during) {
            std::exchange(counter.during, nullptr)(chart);
        }
    }
};

TEST(PlotaraEditing, KeysInTheChartsWindowChangeItsKindAndReportEachChange) {
    PlotaraLibrary& dll = DllForm();
    HandleChartForTest chart;
    ChartWindow window;
    ChangeCounter counter;
    ASSERT_EQ(dll.setHwnd(chart.handle(), window.hwnd), GxChOk);
    HWND given = nullptr;
    ASSERT_EQ(dll.getHwnd(chart.handle(), &given), GxChOk);
    EXPECT_EQ(given, window.hwnd);
    ASSERT_EQ(dll.setEventHandler(chart.handle(), reinterpret_cast<LPARAM>(&counter), &ChangeCounter::Report),
              GxChOk);
    struct Case {
        char key;
        long kind;
        int reports;
    };
    // The counts run on over one chart. 'p' changes the kind, 'P' asks for the kind it already
    // has, 'L' shows that case does not matter, 'x' means nothing, and 'b' is the third change.
    for (const Case c : {Case{'p', GxChPie, 1}, Case{'P', GxChPie, 1}, Case{'L', GxChLine, 2},
                         Case{'x', GxChLine, 2}, Case{'b', GxChBar, 3}}) {
        // Starts at -1 so that the 0 below proves the result was written.
        LRESULT result = -1;
        ASSERT_EQ(dll.winProc(chart.handle(), window.hwnd, WM_CHAR, c.key, 0, &result), GxChOk);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(chart.Describe().kind, c.kind) << c.key;
        EXPECT_EQ(counter.reports, c.reports) << c.key;
    }
    // Selecting a part is no change.
    ASSERT_EQ(dll.winProc(chart.handle(), window.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), nullptr),
              GxChOk);
    EXPECT_EQ(counter.reports, 3);
    EXPECT_EQ(chart.Describe().changeReports, 3);

    // Cleared, the handler hears nothing more.
    ASSERT_EQ(dll.setEventHandler(chart.handle(), 0, nullptr), GxChOk);
    // The kind was bar, so this is a real change that would have been reported.
    ASSERT_EQ(dll.winProc(chart.handle(), window.hwnd, WM_CHAR, 'p', 0, nullptr), GxChOk);
    EXPECT_EQ(counter.reports, 3);
}

TEST(PlotaraEditing, AHostMayDeleteTheChartFromInsideItsChangeReport) {
    PlotaraLibrary& dll = DllForm();
    GxChartHandle chart = 0;
    ASSERT_EQ(dll.create(&chart, 0), GxChOk);
    ChartWindow window;
    ChangeCounter counter;
    counter.during = [&](GxChartHandle reporting) { EXPECT_EQ(dll.destroy(reporting), GxChOk); };
    ASSERT_EQ(dll.setHwnd(chart, window.hwnd), GxChOk);
    ASSERT_EQ(dll.setEventHandler(chart, reinterpret_cast<LPARAM>(&counter), &ChangeCounter::Report), GxChOk);
    // Unlike an update cut short by a deletion, the key message still returns GxChOk; only the
    // next call finds the handle dead.
    EXPECT_EQ(dll.winProc(chart, window.hwnd, WM_CHAR, 'p', 0, nullptr), GxChOk);
    EXPECT_EQ(counter.reports, 1);
    EXPECT_EQ(dll.winProc(chart, window.hwnd, WM_CHAR, 'l', 0, nullptr), GxChBadHandle);
}

TEST(PlotaraEditing, ACopyHasTheLookAndDataButNoWindowOrHandler) {
    PlotaraLibrary& dll = DllForm();
    HandleChartForTest chart;
    ChartWindow window;
    ChangeCounter counter;
    HostData host;
    host.cells[{1, 1}] = {GxChValueNumber, 4, ""};
    ASSERT_EQ(dll.newLink(chart.handle(), &HostData::Answer, reinterpret_cast<LPARAM>(&host), kGxChLinkTable),
              GxChOk);
    const GxChLinkDescription description{1, 1, 1, 1};
    ASSERT_EQ(dll.updateLink(chart.handle(), 0, &description), GxChOk);
    ASSERT_EQ(dll.setHwnd(chart.handle(), window.hwnd), GxChOk);
    ASSERT_EQ(dll.setEventHandler(chart.handle(), reinterpret_cast<LPARAM>(&counter), &ChangeCounter::Report),
              GxChOk);
    // Gives the copy a kind other than the default bar to take over, and brings the counter to 1
    // before copying.
    ASSERT_EQ(dll.winProc(chart.handle(), window.hwnd, WM_CHAR, 'p', 0, nullptr), GxChOk);
    ASSERT_EQ(dll.setBackdrop(chart.handle(), RGB(10, 20, 30)), GxChOk);

    GxChartHandle copy = 0;
    ASSERT_EQ(dll.copy(chart.handle(), &copy), GxChOk);
    PlotaraDescription described{};
    ASSERT_EQ(dll.describe(copy, &described), GxChOk);
    EXPECT_EQ(described.kind, GxChPie);
    EXPECT_EQ(described.window, nullptr);
    EXPECT_EQ(ValueInChart(copy, 1, 1), (SeenValue{GxChValueNumber, 4, ""}));
    COLORREF backdrop = 0;
    ASSERT_EQ(dll.getBackdrop(copy, &backdrop), GxChOk);
    EXPECT_EQ(backdrop, RGB(10, 20, 30));
    EXPECT_EQ(dll.updateLink(copy, 0, &description), GxChBadArgument) << "the copy has no link";
    // Turns the copy from pie to bar, a change that would raise the counter if the handler had
    // been copied too.
    ASSERT_EQ(dll.winProc(copy, window.hwnd, WM_CHAR, 'b', 0, nullptr), GxChOk);
    EXPECT_EQ(counter.reports, 1) << "the copy reports to nobody";
    // The copy has a handle of its own, which the caller has to destroy separately from the
    // original.
    EXPECT_EQ(dll.destroy(copy), GxChOk);
}

} // namespace
