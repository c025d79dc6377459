// The view option functions: every option set and read back, where it lands in the
// views' settings, which views share it, when the workbook is marked modified, and
// the values refused before anything changes.
#include "api_test_support.h"

#include "model/book.h"
#include "model/view_settings.h"
#include "view/view_test_support.h"

#include <functional>
#include <string>
#include <vector>

namespace {

/// One option: how the API sets and reads it, two values it can take (the second
/// differs from the default), and where the view keeps it.
struct Option {
    // Names the option in the trace of a failed check, since one loop runs through the whole
    // table.
    const char* name;
    int32_t (*set)(HSS, int32_t);
    int32_t (*get)(HSS, int32_t*);
    int32_t first;
    int32_t second;
    // Reads the setting straight from the view but returns it in the API's terms, so it can be
    // compared with `first` and `second` without conversion.
    std::function<int32_t(const CSSView&)> stored;
};

// Reduces a masked bit to 1 or 0. A bit such as 0x0400 would otherwise compare unequal to the 1
// that the API reports.
int32_t Bit(uint16_t flags, uint16_t bit) {
    return (flags & bit) != 0 ? 1 : 0;
}

std::function<int32_t(const CSSView&)> Display(uint16_t bit) {
    // The bit is captured by value because the returned function is called long after this one has
    // ended.
    return [bit](const CSSView& v) { return Bit(v.GetSettings().displayFlags, bit); };
}
std::function<int32_t(const CSSView&)> Permission(uint16_t bit) {
    return [bit](const CSSView& v) { return Bit(v.GetSettings().permissionFlags, bit); };
}

/// The options shared by the views of a sheet.
std::vector<Option> SharedOptions() {
    // The API counts rows and columns from 1 and the settings from 0, so the last four readers add
    // 1: MinCol 5 is stored as 4. ShowTabs lives in the window info, not in the sheet settings,
    // and is shared all the same. The loops leave each option at its second value, so the limits
    // must fit together in this order: MinCol stays at 5 while MaxCol goes to 256 and then 40.
    return {
        {"RowMode", SSSetRowMode, SSGetRowMode, 0, 1, Permission(kRowMode)},
        {"AllowDelete", SSSetAllowDelete, SSGetAllowDelete, 1, 0, Permission(kAllowDelete)},
        {"AllowEditHeaders", SSSetAllowEditHeaders, SSGetAllowEditHeaders, 1, 0, Permission(kAllowEditHeaders)},
        {"AllowArrows", SSSetAllowArrows, SSGetAllowArrows, 1, 0, Display(kAllowArrows)},
        {"AllowTabs", SSSetAllowTabs, SSGetAllowTabs, 1, 0, Permission(kAllowTabs)},
        {"AllowResize", SSSetAllowResize, SSGetAllowResize, 1, 0, Display(kAllowResize)},
        {"AllowFillRange", SSSetAllowFillRange, SSGetAllowFillRange, 1, 0, Display(kAllowFillRange)},
        {"AllowMoveRange", SSSetAllowMoveRange, SSGetAllowMoveRange, 1, 0, Display(kAllowMoveRange)},
        {"AllowSelections", SSSetAllowSelections, SSGetAllowSelections, 1, 0, Display(kAllowSelections)},
        {"AllowObjSelections", SSSetAllowObjSelections, SSGetAllowObjSelections, 1, 0,
         Permission(kAllowObjSelections)},
        {"AllowAutoFill", SSSetAllowAutoFill, SSGetAllowAutoFill, 1, 0, Permission(kAllowAutoFill)},
        {"AllowFormulas", SSSetAllowFormulas, SSGetAllowFormulas, 1, 0, Display(kAllowFormulas)},
        {"AllowInCellEditing", SSSetAllowInCellEditing, SSGetAllowInCellEditing, 1, 0,
         Display(kAllowInCellEditing)},
        {"EnterMovesDown", SSSetEnterMovesDown, SSGetEnterMovesDown, 1, 0, Permission(kEnterMovesDown)},
        {"ShowGridLines", SSSetShowGridLines, SSGetShowGridLines, 1, 0, Display(kShowGridLines)},
        {"ShowRowHeading", SSSetShowRowHeading, SSGetShowRowHeading, 1, 0, Display(kShowRowHeading)},
        {"ShowColHeading", SSSetShowColHeading, SSGetShowColHeading, 1, 0, Display(kShowColHeading)},
        {"ShowZeroValues", SSSetShowZeroValues, SSGetShowZeroValues, 1, 0, Display(kShowZeroValues)},
        {"ShowFormulas", SSSetShowFormulas, SSGetShowFormulas, 0, 1, Display(kShowFormulas)},
        {"ShowSelections", SSSetShowSelections, SSGetShowSelections, 2, 0,
         [](const CSSView& v) { return int32_t(v.GetSettings().GetShowSelections()); }},
        {"ShowHScrollBar", SSSetShowHScrollBar, SSGetShowHScrollBar, 2, 1,
         [](const CSSView& v) { return int32_t(v.GetSettings().showHScrollBar); }},
        {"ShowVScrollBar", SSSetShowVScrollBar, SSGetShowVScrollBar, 2, 0,
         [](const CSSView& v) { return int32_t(v.GetSettings().showVScrollBar); }},
        {"ShowTabs", SSSetShowTabs, SSGetShowTabs, 1, 2,
         [](const CSSView& v) { return int32_t(v.GetWindowInfo().showTabs); }},
        {"ViewScale", SSSetViewScale, SSGetViewScale, 100, 250,
         [](const CSSView& v) { return int32_t(v.GetSettings().viewScale); }},
        {"BackColor", SSSetBackColor, SSGetBackColor, -1, 0x123456,
         [](const CSSView& v) { return int32_t(v.GetSettings().backColor); }},
        {"ExtraColor", SSSetExtraColor, SSGetExtraColor, -1, 0x00FF00,
         [](const CSSView& v) { return int32_t(v.GetSettings().extraColor); }},
        {"MinCol", SSSetMinCol, SSGetMinCol, 1, 5, [](const CSSView& v) { return v.GetSettings().minCol + 1; }},
        {"MinRow", SSSetMinRow, SSGetMinRow, 1, 7, [](const CSSView& v) { return v.GetSettings().minRow + 1; }},
        {"MaxCol", SSSetMaxCol, SSGetMaxCol, 256, 40, [](const CSSView& v) { return v.GetSettings().maxCol + 1; }},
        {"MaxRow", SSSetMaxRow, SSGetMaxRow, 16384, 900,
         [](const CSSView& v) { return v.GetSettings().maxRow + 1; }},
    };
}

/// The options of one view alone.
std::vector<Option> OwnOptions() {
    // Both are bits of the window info's flags. The sharing flag of the designer's mode does not
    // carry them to other views.
    return {
        {"ShowTypeMarkers", SSSetShowTypeMarkers, SSGetShowTypeMarkers, 0, 1,
         [](const CSSView& v) { return Bit(v.GetWindowInfo().windowFlags, kShowTypeMarkers); }},
        {"ScrollToLastRC", SSSetScrollToLastRC, SSGetScrollToLastRC, 1, 0,
         [](const CSSView& v) { return Bit(v.GetWindowInfo().windowFlags, kScrollToLastRC); }},
    };
}

/// Every scalar a setter could change in a view, to see that a refused call changed
/// none of them.
std::vector<int64_t> Snapshot(const CSSView& view) {
    const SheetViewSettings& s = view.GetSettings();
    const BookWindowInfo& w = view.GetWindowInfo();
    // The 64-bit elements hold signed and unsigned 32-bit values without mixing them up, so two
    // snapshots can be compared as plain vectors. The change count is included so that a refused
    // call which still marked the workbook would show. A new scalar setting has to be added here
    // to be covered.
    return {s.displayFlags, s.permissionFlags, s.showHScrollBar, s.showVScrollBar, s.minCol,    s.minRow,
            s.maxCol,       s.maxRow,          s.leftCol,        s.topRow,         s.fixedCol,  s.fixedRow,
            s.fixedCols,    s.fixedRows,       s.viewScale,      s.backColor,      s.extraColor, w.windowFlags,
            w.showTabs,     view.GetStateFlags(), view.GetChangeCount()};
}

/// Three views of one sheet: `main` and `partner` share their settings (the
/// designer's flag), `bystander` does not.
class ViewOptionsTest : public ApiViewTest {
protected:
    // The order counts: `main` needs a workbook before the others can attach to it, and the sink
    // is connected at the end. Each test therefore starts with three views on one book, two of
    // them in the designer's mode.
    void SetUp() override {
        ApiViewTest::SetUp();
        main = NewView();
        partner = NewView();
        bystander = NewView();
        int32_t count = 0;
        ASSERT_EQ(SSGetSelectionCount(main, &count), 0); // gives main its workbook
        for (HSS other : {partner, bystander})
            ViewOf(other)->AttachToSheet(ViewOf(main)->GetBook(), FALSE, TRUE, 0, FALSE);
        // `bystander` is left out on purpose: it shows the same sheet, so a value that reached it
        // would have spread through the sheet and not through the flag.
        ASSERT_EQ(SSSetDesignerMode(main, 1), 0);
        ASSERT_EQ(SSSetDesignerMode(partner, 1), 0);
        // Just `main` is connected to the sink, so `sink.modified` counts its reports and not the
        // partner's.
        ViewOf(main)->SetNotifySink(&sink);
        ViewOf(main)->SetNotifyEnable(kNotifyModified, TRUE);
    }
    void TearDown() override {
        // The sink is a member of the fixture, so the view must let go of it before the fixture is
        // destroyed. A test may have deleted `main` already; the lookup then gives null and there
        // is nothing to disconnect.
        if (CSSView* view = ViewOf(main))
            view->SetNotifySink(nullptr);
        ApiViewTest::TearDown();
    }

    HSS main = 0;
    HSS partner = 0;
    HSS bystander = 0;
    CountingSink sink;
};

TEST_F(ViewOptionsTest, EverySharedOptionReadsBackAndReachesTheSharingViewsOnly) {
    for (const Option& option : SharedOptions()) {
        SCOPED_TRACE(option.name);
        // `main` and `bystander` start from the same value, then `main` alone is changed. The
        // partner must follow to the second value while the bystander still reads the first, which
        // proves both the sharing and its limit.
        ASSERT_EQ(option.set(main, option.first), 0);
        ASSERT_EQ(option.set(bystander, option.first), 0);
        ASSERT_EQ(option.set(main, option.second), 0);
        // A start value that no option uses, so a getter that reports success without writing its
        // output is noticed.
        int32_t read = -99;
        EXPECT_EQ(option.get(main, &read), 0);
        EXPECT_EQ(read, option.second);
        EXPECT_EQ(option.get(partner, &read), 0);
        EXPECT_EQ(read, option.second);
        EXPECT_EQ(option.get(bystander, &read), 0);
        EXPECT_EQ(read, option.first) << "a view that does not share took the value";
        // The stored form of the colours has a test of its own, because there -1 is kept as a
        // system colour together with a flag.
        if (option.set != SSSetBackColor && option.set != SSSetExtraColor) {
            EXPECT_EQ(option.stored(*ViewOf(main)), option.second);
            EXPECT_EQ(option.stored(*ViewOf(partner)), option.second);
        }
    }
}

TEST_F(ViewOptionsTest, EveryOwnOptionStaysInItsView) {
    for (const Option& option : OwnOptions()) {
        SCOPED_TRACE(option.name);
        ASSERT_EQ(option.set(main, option.first), 0);
        // The partner is the stricter witness here: it is in the designer's mode and would follow
        // a shared option, so keeping the first value shows that this one is not shared.
        ASSERT_EQ(option.set(partner, option.first), 0);
        ASSERT_EQ(option.set(main, option.second), 0);
        int32_t read = -99;
        EXPECT_EQ(option.get(main, &read), 0);
        EXPECT_EQ(read, option.second);
        EXPECT_EQ(option.stored(*ViewOf(main)), option.second);
        EXPECT_EQ(option.stored(*ViewOf(partner)), option.first);
    }
    // The edit bar has two values per call and does not fit the option table, so it is checked by
    // hand. A view starts with the bar hidden (0) and the reference part on (1); `main` reverses
    // both and the partner must keep them.
    int32_t shown = -1, reference = -1;
    ASSERT_EQ(SSGetShowEditBar(partner, &shown, &reference), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(reference, 1);
    ASSERT_EQ(SSSetShowEditBar(main, 1, 0), 0);
    EXPECT_EQ(SSGetShowEditBar(main, &shown, &reference), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(reference, 0);
    EXPECT_NE(ViewOf(main)->GetWindowInfo().windowFlags & kShowEditBar, 0);
    EXPECT_EQ(SSGetShowEditBar(partner, &shown, &reference), 0);
    EXPECT_EQ(shown, 0) << "the edit bar is the view's own";
    EXPECT_EQ(reference, 1);
}

TEST_F(ViewOptionsTest, ColoursReadBackAsSetWithTheSystemFollowFlag) {
    ASSERT_EQ(SSSetBackColor(main, 0x123456), 0);
    EXPECT_EQ(ViewOf(partner)->GetSettings().backColor, 0x123456u);
    // An explicit colour must clear the system flag, or the getter could not tell the two kinds
    // apart.
    EXPECT_EQ(ViewOf(partner)->GetSettings().permissionFlags & kBackColorIsSystem, 0);
    ASSERT_EQ(SSSetExtraColor(main, -1), 0);
    int32_t color = 0;
    EXPECT_EQ(SSGetExtraColor(partner, &color), 0);
    // The getter gives back the -1 that was set, while the settings hold the button-face colour it
    // stands for. The flag is what connects the two, so colour and flag have to be changed
    // together.
    EXPECT_EQ(color, -1);
    EXPECT_EQ(ViewOf(partner)->GetSettings().extraColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(ViewOf(partner)->GetSettings().permissionFlags & kExtraColorIsSystem, 0);
}

TEST_F(ViewOptionsTest, AChangedValueMarksEachChangedViewOnceAndAnUnchangedOneNone) {
    for (const Option& option : SharedOptions()) {
        SCOPED_TRACE(option.name);
        // The first call may or may not change anything, depending on where the option stood, so
        // the counts are taken after it. Repeating the value must then add 0 and the second value
        // exactly 1.
        ASSERT_EQ(option.set(main, option.first), 0);
        const uint32_t mainBefore = ViewOf(main)->GetChangeCount();
        const uint32_t partnerBefore = ViewOf(partner)->GetChangeCount();
        ASSERT_EQ(option.set(main, option.first), 0);
        EXPECT_EQ(ViewOf(main)->GetChangeCount(), mainBefore) << "an unchanged value marked the workbook";
        ASSERT_EQ(option.set(main, option.second), 0);
        EXPECT_EQ(ViewOf(main)->GetChangeCount(), mainBefore + 1);
        // Each view keeps its own count, so one call on `main` has to raise the partner's as well,
        // and by one, not once per view.
        EXPECT_EQ(ViewOf(partner)->GetChangeCount(), partnerBefore + 1);
    }
    // The type markers and the edit bar of a view that shows them as asked already.
    int32_t markers = 0;
    // Reads the current state and writes it back, so the test holds whatever the default is. The
    // edit bar call repeats the starting state, hidden with the reference on.
    ASSERT_EQ(SSGetShowTypeMarkers(main, &markers), 0);
    const uint32_t before = ViewOf(main)->GetChangeCount();
    EXPECT_EQ(SSSetShowTypeMarkers(main, markers), 0);
    EXPECT_EQ(SSSetShowEditBar(main, 0, 1), 0);
    EXPECT_EQ(ViewOf(main)->GetChangeCount(), before);
    // The one real change of this part: `!markers` turns 0 into 1 and 1 into 0, so it must add 1
    // to the count.
    EXPECT_EQ(SSSetShowTypeMarkers(main, !markers), 0);
    EXPECT_EQ(ViewOf(main)->GetChangeCount(), before + 1);
}

TEST_F(ViewOptionsTest, TheHostHearsModifiedOnceUntilTheWorkbookIsUnmarked) {
    // The workbook is unmarked first because a report comes when the mark is set, not at each
    // change. The counter is cleared after that, so nothing from the set-up is counted.
    ASSERT_EQ(SSSetModified(main, 0), 0);
    sink.modified = 0;
    EXPECT_EQ(SSSetAllowArrows(main, 1), 0); // as it is
    EXPECT_EQ(sink.modified, 0);
    EXPECT_FALSE(ViewOf(main)->GetBook()->IsModified());
    EXPECT_EQ(SSSetAllowArrows(main, 0), 0);
    EXPECT_EQ(sink.modified, 1);
    // Going back to 1 is a real change too, but the mark is already set, so the host hears nothing
    // new.
    EXPECT_EQ(SSSetAllowArrows(main, 1), 0);
    EXPECT_EQ(sink.modified, 1) << "heard twice before the workbook was unmarked";
    int32_t modified = 0;
    EXPECT_EQ(SSGetModified(main, &modified), 0);
    EXPECT_EQ(modified, 1);

    // SSClearModified unmarks the view alone; SSSetModified(0) the workbook.
    SSClearModified(main);
    EXPECT_EQ(SSGetModified(main, &modified), 0);
    EXPECT_EQ(modified, 0);
    EXPECT_TRUE(ViewOf(main)->GetBook()->IsModified());
    // Any nonzero value marks. The book was still modified here and the view alone was unmarked,
    // yet the host hears a second report: the view's own mark decides whether it is told.
    EXPECT_EQ(SSSetModified(main, 7), 0);
    EXPECT_EQ(sink.modified, 2);
    EXPECT_EQ(SSSetModified(main, 0), 0);
    EXPECT_FALSE(ViewOf(main)->GetBook()->IsModified());
    // Unmarking through `main` reaches the other views of the book; the partner had been marked by
    // the shared changes above.
    EXPECT_EQ(SSGetModified(partner, &modified), 0);
    EXPECT_EQ(modified, 0);
}

TEST_F(ViewOptionsTest, AnyNonzeroFlagMeansOn) {
    // Each value catches a different mistake: 2 fails a comparison with 1, -1 fails a test for
    // positive values, and 0x10000 becomes 0 when cut to 16 bits. The getter must still answer 1.
    for (int32_t flag : {2, -1, 0x10000}) {
        ASSERT_EQ(SSSetShowFormulas(main, flag), 0);
        int32_t read = 0;
        EXPECT_EQ(SSGetShowFormulas(main, &read), 0);
        EXPECT_EQ(read, 1);
        // Switched off again so that the next flag has to turn it on and cannot pass on the old
        // state.
        ASSERT_EQ(SSSetShowFormulas(main, 0), 0);
        ASSERT_EQ(SSSetShowEditBar(main, flag, flag), 0);
        int32_t shown = 0, reference = 0;
        EXPECT_EQ(SSGetShowEditBar(main, &shown, &reference), 0);
        // The sum is 2 if both read back as 1; flags stored as given would make 4 for the value 2.
        EXPECT_EQ(shown + reference, 2);
    }
}

/// A call that must be refused with `code`.
struct Refusal {
    // Describes the case in the trace, since the lambda in `call` has no name to show.
    const char* what;
    std::function<int32_t(HSS)> call;
    int32_t code;
};

TEST_F(ViewOptionsTest, ValuesOutOfRangeAreRefusedBeforeAnythingChanges) {
    // Narrow limits let the crossing cases work with small numbers: 21 is a valid column but lies
    // after MaxCol 20, and 2 is valid but lies before MinCol 3.
    ASSERT_EQ(SSSetMaxCol(main, 20), 0);
    ASSERT_EQ(SSSetMinCol(main, 3), 0);
    ASSERT_EQ(SSSetMaxRow(main, 100), 0);
    ASSERT_EQ(SSSetMinRow(main, 10), 0);
    // Two selected ranges are needed for the last entry of the table, where the format painter is
    // refused.
    ASSERT_EQ(SSSetSelection(main, 1, 1, 2, 2), 0);
    ASSERT_EQ(SSAddSelection(main, 5, 5, 6, 6), 0);
    // A row or column outside the sheet gives SSErrorBadRC, while a valid one that crosses the
    // opposite limit gives SSErrorBadArgument. Values beyond 16 bits must be checked before they
    // are narrowed: 65536 + 100 would become the valid scale 100, and 65538 the valid scroll bar
    // value 2. Frozen columns must end before MaxCol: from 1, a count of 20 ends at 1 + 20 - 1 =
    // 20, which is MaxCol itself. Likewise rows from 95 with a count of 6 end at 100.
    const std::vector<Refusal> refusals = {
        {"scale 9", [](HSS h) { return SSSetViewScale(h, 9); }, SSErrorBadArgument},
        {"scale 401", [](HSS h) { return SSSetViewScale(h, 401); }, SSErrorBadArgument},
        {"scale beyond 16 bits", [](HSS h) { return SSSetViewScale(h, 65536 + 100); }, SSErrorBadArgument},
        {"tabs 3", [](HSS h) { return SSSetShowTabs(h, 3); }, SSErrorBadArgument},
        {"selections -1", [](HSS h) { return SSSetShowSelections(h, -1); }, SSErrorBadArgument},
        {"hscroll 3", [](HSS h) { return SSSetShowHScrollBar(h, 3); }, SSErrorBadArgument},
        {"vscroll 65538", [](HSS h) { return SSSetShowVScrollBar(h, 65538); }, SSErrorBadArgument},
        {"back colour -2", [](HSS h) { return SSSetBackColor(h, -2); }, SSErrorBadArgument},
        {"back colour beyond RGB", [](HSS h) { return SSSetBackColor(h, 0x1000000); }, SSErrorBadArgument},
        {"extra colour beyond RGB", [](HSS h) { return SSSetExtraColor(h, 0x7FFFFFFF); }, SSErrorBadArgument},
        {"fixed column 0", [](HSS h) { return SSSetFixedCol(h, 0, 1); }, SSErrorBadRC},
        {"fixed column 257", [](HSS h) { return SSSetFixedCol(h, 257, 0); }, SSErrorBadRC},
        {"fixed count -1", [](HSS h) { return SSSetFixedCol(h, 1, -1); }, SSErrorBadRC},
        {"fixed columns reach MaxCol", [](HSS h) { return SSSetFixedCol(h, 1, 20); }, SSErrorBadRC},
        {"fixed count beyond 16 bits", [](HSS h) { return SSSetFixedCol(h, 1, 65537); }, SSErrorBadRC},
        {"fixed rows reach MaxRow", [](HSS h) { return SSSetFixedRow(h, 95, 6); }, SSErrorBadRC},
        {"fixed row 16385", [](HSS h) { return SSSetFixedRow(h, 16385, 0); }, SSErrorBadRC},
        {"min column 0", [](HSS h) { return SSSetMinCol(h, 0); }, SSErrorBadRC},
        {"min column after max", [](HSS h) { return SSSetMinCol(h, 21); }, SSErrorBadArgument},
        {"max column 257", [](HSS h) { return SSSetMaxCol(h, 257); }, SSErrorBadRC},
        {"max column before min", [](HSS h) { return SSSetMaxCol(h, 2); }, SSErrorBadArgument},
        {"min row 16385", [](HSS h) { return SSSetMinRow(h, 16385); }, SSErrorBadRC},
        {"min row after max", [](HSS h) { return SSSetMinRow(h, 101); }, SSErrorBadArgument},
        {"max row 0", [](HSS h) { return SSSetMaxRow(h, 0); }, SSErrorBadRC},
        {"max row beyond 16 bits", [](HSS h) { return SSSetMaxRow(h, 65536 + 50); }, SSErrorBadRC},
        {"max row before min", [](HSS h) { return SSSetMaxRow(h, 9); }, SSErrorBadArgument},
        {"format painter on two ranges", [](HSS h) { return SSSetFormatPaintMode(h, 1); }, SSErrorOnlyOneRange},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // Taken anew for each case, from both sharing views, so a failure points to the call that
        // caused it. A setter that wrote to the partner before checking would show in the second
        // snapshot.
        const std::vector<int64_t> mainBefore = Snapshot(*ViewOf(main));
        const std::vector<int64_t> partnerBefore = Snapshot(*ViewOf(partner));
        EXPECT_EQ(refusal.call(main), refusal.code);
        EXPECT_EQ(Snapshot(*ViewOf(main)), mainBefore);
        EXPECT_EQ(Snapshot(*ViewOf(partner)), partnerBefore);
    }
}

TEST_F(ViewOptionsTest, TheLimitsOfScaleAndUsableAreaAreAccepted) {
    // The outermost accepted scales; the refusals above use their neighbours 9 and 401.
    EXPECT_EQ(SSSetViewScale(main, 10), 0);
    EXPECT_EQ(SSSetViewScale(main, 400), 0);
    // MaxCol is lowered first, so the next call can set MinCol to the same column. That leaves a
    // usable area one column wide, which is allowed.
    EXPECT_EQ(SSSetMaxCol(main, 30), 0);
    EXPECT_EQ(SSSetMinCol(main, 30), 0) << "equal to MaxCol";
    EXPECT_EQ(SSSetMaxCol(main, 256), 0);
    EXPECT_EQ(SSSetMaxRow(main, 16384), 0);
    // With a count of 0 nothing is frozen, so even the last column is accepted as the first one:
    // 256 + 0 - 1 = 255 lies before MaxCol.
    EXPECT_EQ(SSSetFixedCol(main, 256, 0), 0);
    // 1 + 16383 - 1 = 16383, one less than MaxRow 16384, so a single row is left to scroll. One
    // more would be refused.
    EXPECT_EQ(SSSetFixedRow(main, 1, 16383), 0) << "the last frozen row lies just before MaxRow";
    EXPECT_EQ(ViewOf(partner)->GetSettings().fixedRows, 16383);
}

TEST_F(ViewOptionsTest, FrozenRowsAndColumnsAndWhatTheLimitsDoToThem) {
    // Columns 2 to 4. The API's first column 2 is stored as 1, while the count is stored as it is.
    ASSERT_EQ(SSSetFixedCol(main, 2, 3), 0);
    int32_t first = 0, count = 0;
    EXPECT_EQ(SSGetFixedCol(partner, &first, &count), 0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ViewOf(main)->GetSettings().fixedCol, 1);
    EXPECT_NE(ViewOf(main)->GetSettings().displayFlags & kFrozenPanes, 0);
    // A count of 0 is how columns are unfrozen. The frozen-panes flag goes as well here because no
    // rows are frozen either; it covers both directions.
    ASSERT_EQ(SSSetFixedCol(main, 1, 0), 0);
    EXPECT_EQ(SSGetFixedCol(main, &first, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ViewOf(main)->GetSettings().displayFlags & kFrozenPanes, 0);

    // A last usable row within the frozen rows unfreezes them, then moves.
    ASSERT_EQ(SSSetFixedRow(main, 5, 10), 0); // rows 5 to 14
    const uint32_t mainChanges = ViewOf(main)->GetChangeCount();
    const uint32_t partnerChanges = ViewOf(partner)->GetChangeCount();
    // The frozen rows end at 5 + 10 - 1 = 14, the new last row, so nothing would be left to scroll
    // below them. They are dropped rather than the call refused, unlike SSSetFixedRow, which
    // refuses such a block. Row 14 is stored as 13.
    ASSERT_EQ(SSSetMaxRow(main, 14), 0);
    EXPECT_EQ(SSGetFixedRow(partner, &first, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ViewOf(partner)->GetSettings().maxRow, 13);
    EXPECT_EQ(ViewOf(partner)->GetSettings().displayFlags & kFrozenPanes, 0);
    // Unfreezing and moving the limit are two writes inside one call, and must still count as one
    // change in each sharing view.
    EXPECT_EQ(ViewOf(main)->GetChangeCount(), mainChanges + 1) << "one change, marked once";
    EXPECT_EQ(ViewOf(partner)->GetChangeCount(), partnerChanges + 1);
    // Beyond them the frozen rows stay.
    ASSERT_EQ(SSSetFixedRow(main, 2, 3), 0); // rows 2 to 4
    // The block ends at row 4, before the new limit 5, so it survives. This is the smallest MaxRow
    // that keeps it.
    ASSERT_EQ(SSSetMaxRow(main, 5), 0);
    EXPECT_EQ(SSGetFixedRow(main, &first, &count), 0);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(SSSetFixedCol(main, 1, 4), 0);
    // The same rule for columns: 1 to 4 are frozen and 4 becomes the last one, so they are
    // released and the limit is stored as 3.
    ASSERT_EQ(SSSetMaxCol(main, 4), 0);
    EXPECT_EQ(ViewOf(main)->GetSettings().fixedCols, 0);
    EXPECT_EQ(ViewOf(main)->GetSettings().maxCol, 3);
}

TEST_F(ViewOptionsTest, TheFormatPainterStartsOnOneRangeAndStops) {
    // Exactly one range must be selected when the painter starts. Its last row 4 appears as 3 in
    // the source, which counts from 0.
    ASSERT_EQ(SSSetSelection(main, 2, 2, 4, 3), 0);
    EXPECT_EQ(SSSetFormatPaintMode(main, 1), 0);
    int32_t on = 0;
    EXPECT_EQ(SSGetFormatPaintMode(main, &on), 0);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(ViewOf(main)->GetFormatPaintSource().lastRow, 3);
    const uint32_t changes = ViewOf(main)->GetChangeCount();
    EXPECT_EQ(SSSetFormatPaintMode(main, 1), 0) << "already on";
    ASSERT_EQ(SSAddSelection(main, 9, 9, 9, 9), 0);
    // The one-range rule holds for starting the painter, not for keeping it on. With two ranges
    // selected by now, a call that checked the selection first would be refused.
    EXPECT_EQ(SSSetFormatPaintMode(main, 1), 0) << "already on: nothing is asked of the view";
    EXPECT_EQ(SSSetFormatPaintMode(main, 0), 0);
    EXPECT_EQ(SSGetFormatPaintMode(main, &on), 0);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(ViewOf(main)->GetChangeCount(), changes) << "the painter does not mark the workbook";
    // The second range is still selected, and the painter is off, so this is a real start and the
    // rule applies again.
    EXPECT_EQ(SSSetFormatPaintMode(main, 1), SSErrorOnlyOneRange);
}

TEST_F(ViewOptionsTest, RepaintCursorsAndSharingAreTheViewsOwnFlags) {
    EXPECT_EQ(SSSetRepaint(main, 0), 0);
    int32_t on = 1;
    EXPECT_EQ(SSGetRepaint(main, &on), 0);
    EXPECT_EQ(on, 0);
    EXPECT_FALSE(ViewOf(main)->IsRepaintOn());
    // Empties the record of what needs repainting, so the `whole` flag checked below can come from
    // nothing but switching repaint on.
    ViewOf(main)->TakeInvalidation();
    EXPECT_EQ(SSSetRepaint(main, 5), 0);
    EXPECT_TRUE(ViewOf(main)->IsRepaintOn());
    EXPECT_TRUE(ViewOf(main)->GetInvalidation().whole);
    // Repaint stays with one view: the partner, although it shares settings, was on all the time.
    EXPECT_EQ(SSGetRepaint(partner, &on), 0);
    EXPECT_EQ(on, 1);

    // Both directions are tried, so the test does not depend on the state the flag starts in.
    EXPECT_EQ(SSSetDefaultMousePointer(main, 0), 0);
    EXPECT_EQ(ViewOf(main)->GetStateFlags() & kViewOwnCursors, 0);
    EXPECT_EQ(SSSetDefaultMousePointer(main, 1), 0);
    EXPECT_NE(ViewOf(main)->GetStateFlags() & kViewOwnCursors, 0);

    // Out of the designer's mode the partner no longer follows.
    EXPECT_EQ(SSSetDesignerMode(partner, 0), 0);
    EXPECT_EQ(SSSetViewScale(main, 150), 0);
    // `main` is still in the designer's mode, but that is not enough: a view follows if it has the
    // flag itself. The partner keeps the default scale of 100.
    EXPECT_EQ(ViewOf(partner)->GetSettings().viewScale, 100);
    // Taken after the scale was changed, which does count, so the comparison covers just the two
    // calls that follow. Neither of those may mark the workbook.
    const uint32_t unchanged = ViewOf(main)->GetChangeCount();
    EXPECT_EQ(SSSetDesignerMode(main, 0), 0);
    EXPECT_EQ(SSSetRepaint(main, 1), 0);
    EXPECT_EQ(ViewOf(main)->GetChangeCount(), unchanged);
}

TEST_F(ApiViewTest, FunctionsWithoutAPrologueAndTheScrollPositionMakeNoWorkbook) {
    const HSS handle = NewView();
    int32_t column = 0;
    // The scroll functions report the missing workbook and do not make one, unlike getters such as
    // SSGetSelectionCount. The two setters after them work on the view itself and succeed without
    // a book.
    EXPECT_EQ(SSGetLeftCol(handle, &column), SSErrorNoTable);
    EXPECT_EQ(SSSetTopRow(handle, 1), SSErrorNoTable);
    EXPECT_EQ(SSSetRepaint(handle, 0), 0);
    EXPECT_EQ(SSSetDesignerMode(handle, 1), 0);
    EXPECT_EQ(ViewOf(handle)->GetBook(), nullptr);
    EXPECT_FALSE(ViewOf(handle)->IsRepaintOn());
    // The designer's mode is kept as this bit of the view's settings, so it can be set before the
    // view is attached to a sheet.
    EXPECT_NE(ViewOf(handle)->GetSettings().permissionFlags & kWantAllWindowInfoChanges, 0);
    SSClearModified(handle); // makes the workbook, as its prologue does
    EXPECT_NE(ViewOf(handle)->GetBook(), nullptr);
}

TEST_F(ApiViewTest, TheScrollPositionNeedsScreenMetricsAndChecksAfterThem) {
    const HSS handle = NewView();
    int32_t count = 0;
    // Called for its side effect: it makes the workbook, without which the scroll calls below
    // would return SSErrorNoTable.
    ASSERT_EQ(SSGetSelectionCount(handle, &count), 0);
    // A view without a window is measured on the screen, so it scrolls; the row and
    // column are checked once the metrics are there.
    EXPECT_EQ(SSSetLeftCol(handle, 2), 0);
    int32_t column = 0;
    EXPECT_EQ(SSGetLeftCol(handle, &column), 0);
    EXPECT_EQ(column, 2);
    // One below the first column, and then one past the last row. As the call before succeeded,
    // the metrics are known to be there and the position itself is what is refused.
    EXPECT_EQ(SSSetLeftCol(handle, 0), SSErrorBadRC);
    EXPECT_EQ(SSSetTopRow(handle, 16385), SSErrorBadRC);
    int32_t row = 0;
    EXPECT_EQ(SSGetTopRow(handle, &row), 0);
    // The row was not set before, so it must still be the first one after the refused call.
    EXPECT_EQ(row, 1);
}

TEST_F(ApiViewTest, GettersRefuseNullOutputsAndBadHandlesTouchNothing) {
    const HSS handle = NewView();
    EXPECT_EQ(SSGetAllowArrows(handle, nullptr), SSErrorBadArgument);
    int32_t one = 0;
    // With two outputs, a null in either place is enough to refuse the call, so one case leaves
    // out the second and the next the first.
    EXPECT_EQ(SSGetFixedCol(handle, &one, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSGetShowEditBar(handle, nullptr, &one), SSErrorBadArgument);
    const HSS bad = 0x7777;
    // A recognisable value, which must still be there after the refused call.
    int32_t out = 42;
    EXPECT_EQ(SSGetViewScale(bad, &out), SSErrorBadHSS);
    EXPECT_EQ(out, 42);
    // 9 is below the lowest scale 10, so both arguments are bad and the code returned shows which
    // check came first.
    EXPECT_EQ(SSSetViewScale(bad, 9), SSErrorBadHSS) << "the handle is checked before the value";
    EXPECT_EQ(SSSetRepaint(bad, 1), SSErrorBadHSS);
    EXPECT_EQ(SSSetDesignerMode(bad, 1), SSErrorBadHSS);
    // No result is compared; the call just has to return for a handle that leads to no view.
    SSClearModified(bad);
}

TEST_F(ViewOptionsTest, AHostThatDeletesTheViewWhenToldOfTheChangeDoesNoHarm) {
    // Set before the workbook is unmarked, so the test also relies on unmarking raising no report:
    // one at that point would delete the view too early.
    sink.onModified = [this] { SSDeleteView(main, FALSE); };
    ASSERT_EQ(SSSetModified(main, 0), 0);
    // The view is destroyed inside its own setter, as the change is reported before the call
    // returns. The setter must still give 0, so it may not use the view after the report.
    EXPECT_EQ(SSSetViewScale(main, 120), 0);
    // The handle is gone although the setter succeeded. TearDown then gets null for `main` and
    // skips the sink.
    EXPECT_EQ(ViewHandles().Find(main), nullptr);
    int32_t scale = 0;
    EXPECT_EQ(SSGetViewScale(main, &scale), SSErrorBadHSS);
}

} // namespace
