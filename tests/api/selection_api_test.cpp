// The selection functions: ranges and the active cell in 1-based numbers, whole rows
// and columns, heading selections, the selection text buffers and in-cell editing.
#include "api_test_support.h"

#include "foundation/memory_pools.h"
#include "model/selection.h"
#include "view/view_test_support.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

/// A view with its workbook, whose SelChange reports are counted.
class SelectionApiTest : public ApiViewTest {
protected:
    // The sink is attached only after the view exists, so reports made during its creation are not
    // counted. Reports of selection changes must also be enabled, or the counter would stay at 0.
    void SetUp() override {
        ApiViewTest::SetUp();
        handle = NewView();
        int32_t count = 0;
        ASSERT_EQ(SSGetSelectionCount(handle, &count), 0);
        view = ViewOf(handle);
        view->SetNotifySink(&sink);
        view->SetNotifyEnable(kNotifySelChange, TRUE);
    }
    // The sink is detached first so that nothing the base class does while tearing down is
    // reported to it.
    void TearDown() override {
        view->SetNotifySink(nullptr);
        ApiViewTest::TearDown();
    }

    /// Range `index` as the API gives it: first row, first column, last row, last column.
    std::vector<int32_t> Range(int32_t index) {
        // No valid row or column is -7, so an output that the call left unwritten shows up in the
        // comparison.
        int32_t r1 = -7, c1 = -7, r2 = -7, c2 = -7;
        EXPECT_EQ(SSGetSelection(handle, index, &r1, &c1, &r2, &c2), 0);
        return {r1, c1, r2, c2};
    }
    std::vector<int32_t> Active() {
        int32_t row = -7, col = -7;
        EXPECT_EQ(SSGetActiveCell(handle, &row, &col), 0);
        return {row, col};
    }
    int32_t Count() {
        int32_t count = -1;
        EXPECT_EQ(SSGetSelectionCount(handle, &count), 0);
        return count;
    }

    HSS handle = 0;
    // The object behind handle, used to look at state that the API does not return. The fixture
    // does not delete it.
    CSSView* view = nullptr;
    // Setting up a selection raises the count too, so tests put selChange back to 0 just before
    // the calls they measure.
    CountingSink sink;
};

// The API counts rows and columns from 1 and the view from 0, so row 2 given here is stored as
// firstRow 1.
TEST_F(SelectionApiTest, RangesGoInAndComeOutOneBased) {
    ASSERT_EQ(SSSetSelection(handle, 2, 3, 5, 4), 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Range(0), (std::vector<int32_t>{2, 3, 5, 4}));
    EXPECT_EQ(Active(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(view->GetSelection().GetRanges()[0].firstRow, 1);

    ASSERT_EQ(SSAddSelection(handle, 10, 1, 12, 2), 0);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Range(0), (std::vector<int32_t>{2, 3, 5, 4}));
    EXPECT_EQ(Range(1), (std::vector<int32_t>{10, 1, 12, 2}));
    // The added range becomes the active one, and the active cell moves to its first corner, row
    // 10, column 1.
    EXPECT_EQ(view->GetSelection().GetActiveRange(), 1);
    EXPECT_EQ(Active(), (std::vector<int32_t>{10, 1}));

    // One past the last range: 2 and four zeros.
    int32_t r1 = 9, c1 = 9, r2 = 9, c2 = 9;
    // With two ranges the valid indexes are 0 and 1. The outputs start at 9, so a sum of 0 means
    // that they were written.
    EXPECT_EQ(SSGetSelection(handle, 2, &r1, &c1, &r2, &c2), SSErrorBadArgument);
    EXPECT_EQ(r1 + c1 + r2 + c2, 0);
    EXPECT_EQ(SSGetSelection(handle, -1, &r1, &c1, &r2, &c2), SSErrorBadArgument);
}

TEST_F(SelectionApiTest, SelectionTextNamesTheSheetOfEveryRangeAndSelectsThemAgain) {
    EXPECT_EQ(Count(), 1) << "a new view starts at A1";
    ASSERT_EQ(SSSetSelection(handle, 2, 3, 5, 4), 0);
    ASSERT_EQ(SSAddSelection(handle, 10, 1, 10, 1), 0);
    char text[64] = "junk";
    ASSERT_EQ(SSGetSelectionText(handle, text, sizeof text), 0);
    // Rows 2 to 5 and columns 3 to 4 read C2:D5, while a range of one cell is written without a
    // colon.
    EXPECT_STREQ(text, "Sheet1!C2:D5,Sheet1!A10");
    // Another selection is made first, so that the two ranges found afterwards can only come from
    // the text.
    ASSERT_EQ(SSSetSelection(handle, 1, 1, 1, 1), 0);
    ASSERT_EQ(SSSetSelectionText(handle, text), 0);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Range(1), (std::vector<int32_t>{10, 1, 10, 1}));
    // A formula that yields a number instead of cells is refused with the same code as a bad row
    // or column.
    EXPECT_EQ(SSSetSelectionText(handle, "1+2"), SSErrorBadRC);
}

TEST_F(SelectionApiTest, MinusOneSelectsWholeRowsAndColumns) {
    // A first row of -1 takes all rows and makes the given last row, 99, irrelevant. The columns 2
    // to 3 are kept.
    ASSERT_EQ(SSSetSelection(handle, -1, 2, 99, 3), 0);
    EXPECT_EQ(Range(0), (std::vector<int32_t>{1, 2, 16384, 3})) << "whatever the last row said";
    // The same for columns: rows 4 to 6 become full width, 1 to 256, although the last column was
    // given as 1.
    ASSERT_EQ(SSSetSelection(handle, 4, -1, 6, 1), 0);
    EXPECT_EQ(Range(0), (std::vector<int32_t>{4, 1, 6, 256}));

    // With -1 the call does more than move the active cell: it replaces the selection with a whole
    // column, a whole row or, with -1 twice, the whole sheet. The active cell is then the first
    // cell of that range.
    ASSERT_EQ(SSSetActiveCell(handle, -1, 3), 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Range(0), (std::vector<int32_t>{1, 3, 16384, 3})) << "column C";
    EXPECT_EQ(Active(), (std::vector<int32_t>{1, 3}));
    ASSERT_EQ(SSSetActiveCell(handle, 7, -1), 0);
    EXPECT_EQ(Range(0), (std::vector<int32_t>{7, 1, 7, 256}));
    ASSERT_EQ(SSSetActiveCell(handle, -1, -1), 0);
    EXPECT_EQ(Range(0), (std::vector<int32_t>{1, 1, 16384, 256}));
    EXPECT_EQ(Active(), (std::vector<int32_t>{1, 1}));
}

TEST_F(SelectionApiTest, TheActiveCellMovesWithinTheSelection) {
    ASSERT_EQ(SSSetSelection(handle, 1, 1, 4, 4), 0);
    // Row 3, column 2 lies inside the selected block, so only the active cell moves and the range
    // is kept.
    ASSERT_EQ(SSSetActiveCell(handle, 3, 2), 0);
    EXPECT_EQ(Active(), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(Range(0), (std::vector<int32_t>{1, 1, 4, 4})) << "the selection stays";
    // The last cell of the sheet is the upper limit for both numbers and is accepted although it
    // lies outside A1:D4.
    ASSERT_EQ(SSSetActiveCell(handle, 16384, 256), 0);
    EXPECT_EQ(Active(), (std::vector<int32_t>{16384, 256}));
}

TEST_F(SelectionApiTest, BadCellsAndRangesAreRefusedAndNothingChanges) {
    ASSERT_EQ(SSSetSelection(handle, 2, 2, 3, 3), 0);
    // The cases cover numbers below 1 and beyond 16384 rows or 256 columns, and a last row or
    // column before the first. Only -1 has a special meaning, so -2 is refused. A -1 in one place
    // does not excuse a bad number in the other, as in -1, 0.
    const std::vector<std::function<int32_t()>> refused = {
        [&] { return SSSetSelection(handle, 0, 1, 1, 1); },
        [&] { return SSSetSelection(handle, 1, 1, 16385, 1); },
        [&] { return SSSetSelection(handle, 5, 1, 4, 1); },
        [&] { return SSSetSelection(handle, 1, 257, 1, 257); },
        [&] { return SSAddSelection(handle, 1, 3, 1, 2); },
        [&] { return SSAddSelection(handle, -2, 1, 1, 1); },
        [&] { return SSSetActiveCell(handle, 0, 1); },
        [&] { return SSSetActiveCell(handle, -2, 1); },
        [&] { return SSSetActiveCell(handle, 1, 257); },
        [&] { return SSSetActiveCell(handle, -1, 0); },
        [&] { return SSSetActiveCell(handle, 16385, -1); },
    };
    // The selection made above is reported as well, so the counter is cleared before the refused
    // calls.
    sink.selChange = 0;
    for (size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(i);
        // All refusals give the same code, and the whole state is compared after each one, so a
        // partial change is caught at the call that made it.
        EXPECT_EQ(refused[i](), SSErrorBadRC);
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(Range(0), (std::vector<int32_t>{2, 2, 3, 3}));
        EXPECT_EQ(Active(), (std::vector<int32_t>{2, 2}));
    }
    EXPECT_EQ(sink.selChange, 0);
}

TEST_F(SelectionApiTest, HeadingSelectionsLeaveNoRangeAndAreToldToTheHost) {
    ASSERT_EQ(SSSetSelection(handle, 2, 2, 3, 3), 0);
    sink.selChange = 0;
    // The flags are top left, rows and columns. Selecting headings drops the cell range made above
    // and is reported to the sink once.
    ASSERT_EQ(SSSetHdrSelection(handle, 0, 2, -1), 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(sink.selChange, 1);
    int32_t topLeft = 9, rows = 9, cols = 9;
    EXPECT_EQ(SSGetHdrSelection(handle, &topLeft, &rows, &cols), 0);
    EXPECT_EQ(topLeft, 0);
    EXPECT_EQ(rows, 1) << "any nonzero flag is stored as 1";
    EXPECT_EQ(cols, 1);
    int32_t r1 = 9, c1 = 9, r2 = 9, c2 = 9;
    // With no range left even index 0 is out of bounds, and the outputs are zeroed as for other
    // bad indexes.
    EXPECT_EQ(SSGetSelection(handle, 0, &r1, &c1, &r2, &c2), SSErrorBadArgument);
    EXPECT_EQ(r1 + c1 + r2 + c2, 0);
}

TEST_F(SelectionApiTest, SelectionTextBuffersOfNoBytesAreNeverWritten) {
    // Both functions have the same signature and must keep the same buffer rules, so one loop
    // serves them.
    for (auto get : {SSGetSelectionText, SSGetSelectionLocal}) {
        // The size is judged before the pointer: a null buffer with size 0 or -5 is too short, and
        // only with a usable size is it a bad argument.
        EXPECT_EQ(get(handle, nullptr, 0), SSErrorBufTooShort);
        EXPECT_EQ(get(handle, nullptr, -5), SSErrorBufTooShort);
        char one = 'x';
        EXPECT_EQ(get(handle, &one, 0), SSErrorBufTooShort);
        EXPECT_EQ(one, 'x');
        EXPECT_EQ(get(handle, nullptr, 16), SSErrorBadArgument);
        // A failure leaves an empty text, whatever the view gave.
        char text[16] = "junk";
        EXPECT_EQ(get(0x7777, text, sizeof text), SSErrorBadHSS);
        EXPECT_STREQ(text, "");
        // The buffer is filled again because the call before emptied it. A size of 1 has room for
        // the terminator alone, so the text must come out empty.
        std::strcpy(text, "junk");
        get(handle, text, 1);
        EXPECT_EQ(text[0], '\0');
    }
    EXPECT_EQ(SSSetSelectionText(handle, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSSetSelectionLocal(handle, nullptr), SSErrorBadArgument);
}

TEST_F(SelectionApiTest, EditingWithoutAnEditUnderWay) {
    EXPECT_EQ(SSEndEdit(handle), 0);
    // The number is taken after SSEndEdit, so the difference of one below belongs to SSCancelEdit
    // alone. It goes up even though there was no edit to cancel.
    const uint32_t generation = view->GetEntryGeneration();
    EXPECT_EQ(SSCancelEdit(handle), 0);
    EXPECT_EQ(view->GetEntryGeneration(), generation + 1);
    EXPECT_EQ(SSStartEdit(handle, 1, 1, 0), 0) << "the view's result is not passed on";
    EXPECT_EQ(SSShowActiveCell(handle), 0);
}

/// The selection as the API gives it, range by range, with the active cell.
std::vector<int32_t> Whole(HSS handle) {
    std::vector<int32_t> all;
    int32_t count = 0;
    EXPECT_EQ(SSGetSelectionCount(handle, &count), 0);
    // Each range adds four numbers and the active cell two at the end, so comparing two such lists
    // also compares the number of ranges.
    for (int32_t i = 0; i < count; ++i) {
        int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        EXPECT_EQ(SSGetSelection(handle, i, &r1, &c1, &r2, &c2), 0);
        all.insert(all.end(), {r1, c1, r2, c2});
    }
    int32_t row = 0, col = 0;
    EXPECT_EQ(SSGetActiveCell(handle, &row, &col), 0);
    all.insert(all.end(), {row, col});
    return all;
}

TEST_F(SelectionApiTest, AFailedAllocationLeavesTheSelectionAsItWas) {
    // Enough ranges that one more grows the selection's list.
    ASSERT_EQ(SSSetSelection(handle, 1, 1, 2, 2), 0);
    // Forty single cells in rows 3 to 42 join the first range, which makes 41 ranges with indexes
    // 0 to 40.
    for (int32_t extra = 0; extra < 40; ++extra)
        ASSERT_EQ(SSAddSelection(handle, 3 + extra, 1, 3 + extra, 1), 0);
    const std::vector<int32_t> before = Whole(handle);
    // Starting with the failure code lets the loop run its first round.
    int32_t code = SSErrorNoMemory;
    long allowed = 0;
    // Each round allows one allocation more than the last, so the call fails at each of its
    // allocations in turn until it gets through. The limit of 50 stops a call that never succeeds.
    for (; code == SSErrorNoMemory && allowed < 50; ++allowed) {
        {
            // The inner block ends the forced failure before the selection is read back, so that
            // the check itself is not affected by it.
            ScopedPoolFailure failure(allowed);
            code = SSAddSelection(handle, 20, 20, 30, 30);
        }
        if (code == SSErrorNoMemory) {
            ASSERT_EQ(Whole(handle), before) << "after " << allowed << " allocations";
        }
    }
    EXPECT_EQ(code, 0);
    // The counter is raised once more after the successful round. A call that succeeded at once
    // with 0 allowed would end at 1, so a value above 1 means that at least one round failed.
    EXPECT_GT(allowed, 1) << "no allocation failed: the test proves nothing";
    // Index 41 directly follows the 41 earlier ranges, so the failed rounds left no entry behind.
    EXPECT_EQ(Range(41), (std::vector<int32_t>{20, 20, 30, 30}));
}

/// Every function of the family with a handle that designates no view.
TEST_F(ApiViewTest, ABadHandleIsRefusedByEverySelectionFunction) {
    const HSS bad = 0x7777;
    // Four outputs of 5 add up to 20, which the last line checks. The text buffer is left out,
    // because the text functions empty it on failure.
    int32_t a = 5, b = 5, c = 5, d = 5;
    char text[8] = "junk";
    const std::vector<std::function<int32_t()>> calls = {
        [&] { return SSGetSelectionCount(bad, &a); },
        [&] { return SSGetSelection(bad, 0, &a, &b, &c, &d); },
        [&] { return SSSetSelection(bad, 1, 1, 1, 1); },
        [&] { return SSAddSelection(bad, 1, 1, 1, 1); },
        [&] { return SSGetActiveCell(bad, &a, &b); },
        [&] { return SSSetActiveCell(bad, 1, 1); },
        [&] { return SSShowActiveCell(bad); },
        [&] { return SSSetSelectionText(bad, "A1"); },
        [&] { return SSSetSelectionLocal(bad, "A1"); },
        [&] { return SSGetSelectionText(bad, text, sizeof text); },
        [&] { return SSGetSelectionLocal(bad, text, sizeof text); },
        [&] { return SSSetHdrSelection(bad, 1, 1, 1); },
        [&] { return SSGetHdrSelection(bad, &a, &b, &c); },
        [&] { return SSStartEdit(bad, 0, 0, 0); },
        [&] { return SSEndEdit(bad); },
        [&] { return SSCancelEdit(bad); },
    };
    // The trace adds the index to a failure message, as the calls have no names of their own.
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i](), SSErrorBadHSS);
    }
    EXPECT_EQ(a + b + c + d, 20) << "nothing written through the outputs";
}

} // namespace
