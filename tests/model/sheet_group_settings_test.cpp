// The sheet group's fill, format, size, heading and protection operations: on a
// group they do what the per-sheet operation does on each selected sheet, nothing
// without a selection, and a group operation reached from inside another leaves the
// outer walk alone.
#include "model/sheet_group.h"

#include "foundation/error_codes.h"
#include "model/autofill_lists.h"
#include "model/cells.h"
#include "model/intl_settings.h"
#include "support/fake_model_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// CellRef takes the zero-based row first and the column second, so B3 is (2, 1); swapped arguments
// would name C2 instead.
const CellRef kA1(0, 0);
const CellRef kB2(1, 1);
const CellRef kB3(2, 1);
const CellRef kC3(2, 2);

/// A book of three sheets, each with the same few cells, and a view of it with the
/// sheets `selected` (by index).
struct Group {
    // Clears the flag of all three sheets before setting the wanted ones, so the selection is
    // exactly `selected` whatever the new view starts with. An empty list therefore gives a view
    // with no sheet selected.
    explicit Group(std::initializer_list<int> selected) : book(NewReadyBook(3)), view(NewViewOf(book)) {
        BookWindowInfo& info = view->GetWindowInfo();
        for (int sheet = 0; sheet < 3; ++sheet) {
            info.SetSheetSelected(sheet, false);
            CSSSheet* s = book->GetSheet(sheet);
            // A1 holds a day name because the AutoFill operation needs a list entry to continue
            // from. The number in B2 gives the formatting operation an existing cell inside its
            // range.
            s->SetCellText(kA1, g_intlSettings.shortDayNames[1]);
            s->SetCellNumber(kB2, 1.5);
        }
        for (int sheet : selected)
            info.SetSheetSelected(sheet, true);
    }
    // Only the view is deleted here, since the book goes with its last view. Don't release the
    // book as well.
    ~Group() { FakeModelView::Delete(view); }
    // A copy would hold the same view pointer, and both destructors would delete it.
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    CSSSheet& Sheet(int index) const { return *book->GetSheet(index); }

    CSSBook* book;
    FakeModelView* view;
};

/// What the operations here change on a sheet, as text.
std::string Describe(CSSSheet& sheet) {
    // A null text becomes "-", so a heading without a text differs from one holding an empty
    // string.
    auto text = [](const char* t) { return std::string(t ? t : "-"); };
    std::string out;
    // The window is rows and columns 0 to 5, with cells only in columns 0 to 2. The operations
    // below stay within it; one that changes something further out would look as if it did
    // nothing, so widen the bounds along with the table.
    for (int i = 0; i < 6; ++i) {
        // Find may return null for an index, so the hidden and auto-size flags are read only
        // behind a null check, while GetSize is asked directly.
        const SpanSegment* column = sheet.ColumnSizes().Find(i);
        const SpanSegment* row = sheet.RowSizes().Find(i);
        out += " col" + std::to_string(i) + "=" + std::to_string(sheet.ColumnSizes().GetSize(i)) +
               (column && column->IsHidden() ? "h" : "");
        out += " row" + std::to_string(i) + "=" + std::to_string(sheet.RowSizes().GetSize(i)) +
               (row && row->IsHidden() ? "h" : "") + (row && row->IsAutoSize() ? "a" : "");
        out += " coltext=" + text(sheet.ColumnTexts().GetAt(i));
        out += " rowtext=" + text(sheet.RowTexts().GetAt(i));
        for (int c = 0; c < 3; ++c) {
            // Cells that don't exist add nothing to the text, so a cell created by an operation
            // shows up as an extra entry.
            const ValueCell* cell = sheet.GetCellAtRowCol(i, c);
            if (!cell)
                continue;
            // Value and format index are joined by a slash: the 1.5 in B2 reads
            // "cell1,1=1.500000/" and then its format. Anything that isn't text is printed as a
            // number with six decimals, so smaller differences stay hidden.
            out += " cell" + std::to_string(i) + "," + std::to_string(c) + "=" +
                   (cell->Value().IsText() ? cell->Value().TextPtr()
                                           : std::to_string(cell->Value().GetNumber())) +
                   "/" + std::to_string(cell->GetFormatIndex());
        }
    }
    out += " corner=" + text(sheet.GetTopLeftText());
    // The sizes cross over: the height of the column heading band is kept with the row sizes, and
    // the width of the row heading band with the column sizes.
    out += " colband=" + std::to_string(sheet.RowSizes().HeadingSize());
    out += " rowband=" + std::to_string(sheet.ColumnSizes().HeadingSize());
    out += sheet.IsProtected() ? " protected" : "";
    return out;
}

/// A group operation and the per-sheet operation it stands for.
struct Operation {
    const char* name;
    // Both functions return an error code with 0 for success. Calls whose result isn't used are
    // wrapped to return 0, so for those entries only the described sheet state can show a failure.
    std::function<int(SheetGroupIter&)> group;
    std::function<int(CSSSheet&)> each;
};

// Both table-driven tests run over this list, so an entry added here is checked for equality with
// the per-sheet call and for doing nothing without a selection. Its arguments must change
// something that Describe prints.
std::vector<Operation> Operations() {
    return {
        {"AutoFill", [](SheetGroupIter& it) { return SheetGroup::AutoFill(it, kA1, 3, 0, 0, 0, 1); },
         [](CSSSheet& s) { return s.GetBook()->AutoFillLists().FillFromList(s, kA1, 3, 0, 0, 0, 1); }},
        {"SetRangeCellFormat",
         [](SheetGroupIter& it) { return SheetGroup::SetRangeCellFormat(it, kB2, kC3, 20); },
         [](CSSSheet& s) { return s.SetRangeCellFormat(kB2, kC3, 20); }},
        {"SetColWidth", [](SheetGroupIter& it) { return SheetGroup::SetColWidth(it, 1, 2, 3000, false); },
         [](CSSSheet& s) {
             s.SetColWidth(1, 2, 3000, false);
             return 0;
         }},
        {"SetRowHeight",
         [](SheetGroupIter& it) { return SheetGroup::SetRowHeight(it, 1, 2, 400, false, false); },
         [](CSSSheet& s) { return s.SetRowHeight(1, 2, 400, false, false); }},
        {"SetColHidden", [](SheetGroupIter& it) { return SheetGroup::SetColHidden(it, 2, 3, true); },
         [](CSSSheet& s) { return s.SetColHidden(2, 3, true); }},
        {"SetRowHidden", [](SheetGroupIter& it) { return SheetGroup::SetRowHidden(it, 3, 4, true); },
         [](CSSSheet& s) { return s.SetRowHidden(3, 4, true); }},
        {"SetColText", [](SheetGroupIter& it) { return SheetGroup::SetColText(it, 1, "Col"); },
         [](CSSSheet& s) { return s.SetColText(1, "Col"); }},
        {"SetRowText", [](SheetGroupIter& it) { return SheetGroup::SetRowText(it, 2, "Row"); },
         [](CSSSheet& s) { return s.SetRowText(2, "Row"); }},
        {"SetTopLeftText", [](SheetGroupIter& it) { return SheetGroup::SetTopLeftText(it, "Corner"); },
         [](CSSSheet& s) { return s.SetTopLeftText("Corner"); }},
        {"SetColHdrHeight",
         [](SheetGroupIter& it) {
             SheetGroup::SetColHdrHeight(it, 500);
             return 0;
         },
         [](CSSSheet& s) {
             // The per-sheet call takes a flag that the group call lacks. Comparing the two
             // results pins the group operation to the behaviour with true.
             s.SetColHdrHeight(500, true);
             return 0;
         }},
        {"SetRowHdrWidth",
         [](SheetGroupIter& it) {
             SheetGroup::SetRowHdrWidth(it, 900);
             return 0;
         },
         [](CSSSheet& s) {
             s.SetRowHdrWidth(900, true);
             return 0;
         }},
        {"SetEnableProtection",
         [](SheetGroupIter& it) {
             SheetGroup::SetEnableProtection(it, true);
             return 0;
         },
         [](CSSSheet& s) {
             s.SetEnableProtection(true);
             return 0;
         }},
    };
}

class SheetGroupSettings : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The Group constructor and the AutoFill test
    // read day names from g_intlSettings, so the settings have to be loaded before any book is
    // built.
    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        ReloadIntlSettings();
    }
};

} // namespace

TEST_F(SheetGroupSettings, OnAGroupEachOperationEqualsThePerSheetOperationOnEachSelectedSheet) {
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        // One sheet is enough for the baseline because the constructor fills all three alike.
        Group untouched({});
        const std::string before = Describe(untouched.Sheet(0));

        // The expected result comes from calling the per-sheet operation directly on a book with
        // no selection, so the group code has no part in it.
        Group alone({});
        for (int sheet = 0; sheet < 3; ++sheet)
            ASSERT_EQ(op.each(alone.Sheet(sheet)), 0);
        const std::string after = Describe(alone.Sheet(0));
        // Without this check an operation with no visible effect would pass the comparisons below
        // even if the group call did nothing.
        ASSERT_NE(after, before) << "the operation changes a sheet";

        Group all({0, 1, 2});
        SheetGroupIter iter(all.view);
        EXPECT_EQ(op.group(iter), 0);
        for (int sheet = 0; sheet < 3; ++sheet)
            EXPECT_EQ(Describe(all.Sheet(sheet)), Describe(alone.Sheet(sheet))) << "sheet " << sheet;

        // The gap at sheet 1 shows that the walk steps over an unselected sheet and goes on to
        // sheet 2, instead of ending there.
        Group outer({0, 2});
        SheetGroupIter outerIter(outer.view);
        EXPECT_EQ(op.group(outerIter), 0);
        EXPECT_EQ(Describe(outer.Sheet(0)), after);
        EXPECT_EQ(Describe(outer.Sheet(1)), before) << "an unselected sheet keeps what it had";
        EXPECT_EQ(Describe(outer.Sheet(2)), after);
    }
}

TEST_F(SheetGroupSettings, WithNoSheetSelectedNothingChanges) {
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        Group none({});
        std::vector<std::string> before;
        for (int sheet = 0; sheet < 3; ++sheet)
            before.push_back(Describe(none.Sheet(sheet)));
        SheetGroupIter iter(none.view);
        // An empty walk counts as success, so the code is 0 and not an error.
        EXPECT_EQ(op.group(iter), 0);
        for (int sheet = 0; sheet < 3; ++sheet)
            EXPECT_EQ(Describe(none.Sheet(sheet)), before[sheet]) << "sheet " << sheet;
    }
}

TEST_F(SheetGroupSettings, HeadingSizesAndProtectionReachEverySelectedSheet) {
    Group group({0, 1, 2});
    SheetGroupIter iter(group.view);
    // Fixed numbers are checked here, because comparing group and per-sheet results would not
    // notice a mistake common to both. 611 must arrive in the row sizes and 1234 in the column
    // sizes.
    SheetGroup::SetColHdrHeight(iter, 611);
    SheetGroup::SetRowHdrWidth(iter, 1234);
    SheetGroup::SetEnableProtection(iter, true);
    for (int sheet = 0; sheet < 3; ++sheet) {
        EXPECT_EQ(group.Sheet(sheet).RowSizes().HeadingSize(), 611) << sheet;
        EXPECT_EQ(group.Sheet(sheet).ColumnSizes().HeadingSize(), 1234) << sheet;
        EXPECT_TRUE(group.Sheet(sheet).IsProtected()) << sheet;
    }
    // The same iterator serves a fourth operation without a reset, and protection must come off
    // again on all three sheets.
    SheetGroup::SetEnableProtection(iter, false);
    for (int sheet = 0; sheet < 3; ++sheet)
        EXPECT_FALSE(group.Sheet(sheet).IsProtected()) << sheet;
}

TEST_F(SheetGroupSettings, AutoFillEndsAtTheFirstSheetWhoseSourceIsNoListRun) {
    Group group({0, 1, 2});
    // A number replaces the day name on the middle sheet, so its fill has no list to follow and
    // returns 1. Sheet 0 is filled before that and sheet 2 is not reached.
    ASSERT_EQ(group.Sheet(1).SetCellNumber(kA1, 2.0), 0);
    SheetGroupIter iter(group.view);
    EXPECT_EQ(SheetGroup::AutoFill(iter, kA1, 1, 0, 0, 0, 1), 1);
    const ValueCell* filled = group.Sheet(0).GetCellAtRowCol(1, 0);
    ASSERT_NE(filled, nullptr);
    // Sheet 0 keeps its fill despite the later failure: A1 holds day name 1, so A2 must hold day
    // name 2.
    EXPECT_STREQ(filled->Value().TextPtr(), g_intlSettings.shortDayNames[2]);
    EXPECT_EQ(group.Sheet(2).GetCellAtRowCol(1, 0), nullptr) << "the walk ended before sheet 3";
}

// A per-sheet change reports Modified; the host answers with another group operation
// on the very iterator the outer operation was given. Each walks its own copy, so the
// outer change still reaches every selected sheet, and the caller's iterator is left
// as it was.
TEST_F(SheetGroupSettings, AGroupOperationReachedFromInsideAnotherLeavesTheOuterWalkAlone) {
    Group group({0, 1, 2});
    SheetGroupIter iter(group.view);
    CountingSink sink;
    int nested = 0;
    sink.onModified = [&] {
        // Only the first report starts the nested operation; a report raised by the nested change
        // itself would otherwise start another one.
        if (nested++ == 0) {
            EXPECT_EQ(SheetGroup::SetColText(iter, 1, "nested"), 0);
        }
    };
    group.view->SetNotifySink(&sink);
    // Building the group wrote cells, so the mark is reset to let the first SetNumber below report
    // Modified. Without that report the nested operation would not run.
    group.view->ClearModifiedMark();

    EXPECT_EQ(SheetGroup::SetNumber(iter, kB3, 7.0), 0);
    EXPECT_EQ(nested, 1);
    for (int sheet = 0; sheet < 3; ++sheet) {
        const ValueCell* cell = group.Sheet(sheet).GetCellAt(kB3);
        ASSERT_NE(cell, nullptr) << "sheet " << sheet;
        EXPECT_EQ(cell->Value().GetNumber(), 7.0) << "sheet " << sheet;
        EXPECT_STREQ(group.Sheet(sheet).ColumnTexts().GetAt(1), "nested") << "sheet " << sheet;
    }
    // Index -1 with a null sheet is the state before the first step. Neither the outer nor the
    // nested operation may have moved the iterator.
    EXPECT_EQ(iter.index, -1);
    EXPECT_EQ(iter.sheet, nullptr);
    // The sink is destroyed before the group, so the view must drop its pointer before the test
    // ends.
    group.view->SetNotifySink(nullptr);

    // A caller walking the iterator itself may run a group operation on it per sheet.
    int visited = 0;
    iter.index = -1;
    // Each of the three steps runs an operation over all three sheets. If that operation advanced
    // `iter` itself, the loop would end before `visited` reached 3.
    while (iter.NextSelectedSheet()) {
        ++visited;
        EXPECT_EQ(SheetGroup::SetTopLeftText(iter, "corner"), 0);
    }
    EXPECT_EQ(visited, 3);
}
