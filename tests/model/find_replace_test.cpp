// The sheet's half of a search: the text test of one cell under each pair of case and
// byte options, and the walk to the next matching cell of a range, by rows and by
// columns, round from the last cell to the first and to its stop.
#include "foundation/cell_ranges.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/find_replace.h"
#include "model/model_value_services.h"
#include "model/sheet.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

/// "B3" as a cell.
CellRef At(const std::string& name) {
    // Takes one column letter and a row counted from 1, and gives both counted from 0: "B3" is row
    // 2, column 1. Upper-case letters only, as the column is the distance from 'A'.
    return CellRef(int16_t(std::stoi(name.substr(1)) - 1), int16_t(name[0] - 'A'));
}
std::string NameOf(CellRef cell) {
    return std::string(1, char('A' + cell.GetCol())) + std::to_string(cell.GetRow() + 1);
}

// Gives each test a new book, so cells put by one test are not found by another. Tests fill cells
// with Put, then call MatchCell for a single cell, or FindNextInRange, directly or through Walk,
// to go from match to match.
class FindReplaceTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        InstallProgramServices();
        m_book = new CSSBook();
        // This is the reference that TearDown gives back; the tests do not delete the book
        // themselves.
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
    }
    void TearDown() override { m_book->Release(false); }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }
    // The ASSERT leaves only Put: if the text is not accepted, the test is marked as failed but
    // carries on without that cell.
    void Put(const std::string& cell, const char* text) { ASSERT_EQ(0, Sheet().SetCellText(At(cell), text)); }

    /// The cells the walk of `range` gives, one call after the other from `start` on,
    /// until it gives none or gives its stop (the range's first cell with
    /// kFindStopAtFirstCell, else the start).
    std::vector<std::string> Walk(const char* search, const std::string& start, CSSRange range,
                                  uint32_t options) {
        // Works on its own copy, so that FirstCorner below is the top left cell: CSSRange(3, 2, 0,
        // 0) has its first corner at A1.
        range.Normalize();
        const CellRef stop = (options & kFindStopAtFirstCell) ? range.FirstCorner() : At(start);
        std::vector<std::string> stops;
        CellRef position = At(start);
        // A bound for a walk that misses its stop and would go round for ever. The longest list
        // expected has five cells.
        for (int step = 0; step < 20; ++step) {
            // The position is both input and output: each call goes on from the cell the last one
            // found.
            if (Sheet().FindNextInRange(search, position, range, options) < 0)
                break;
            // Recorded before the stop is tested, so a stop that matches is the last name in the
            // list.
            stops.push_back(NameOf(position));
            if (position == stop)
                break;
        }
        return stops;
    }

    CSSBook* m_book = nullptr;
};

TEST_F(FindReplaceTest, ACellIsTestedAsTheCaseAndByteOptionsSay) {
    Put("A1", "Banana");
    Put("A2", "");
    ASSERT_EQ(0, Sheet().SetCellText(At("A3"), "007"));
    // The prefix is set apart from the text: the entry text is then '007 while the value stays
    // 007. Hence "07" is found at offset 1 in the value.
    ASSERT_EQ(0, Sheet().SetRangeTextPrefix(At("A3"), true));
    // The offset is where the first match begins, or -1: "NAN" lies at 2 in "Banana". Matching
    // bytes does not by itself make case count; that takes ZtFindMatchCase. If neither formulas
    // nor values are asked for, the entry text is searched, as the row with "'007" and
    // ZtFindEntireCells shows.
    struct Case {
        const char* cell;
        const char* search;
        uint32_t options;
        int offset;
    } const cases[] = {
        {"A1", "an", 0, 1},
        {"A1", "AN", 0, 1},
        {"A1", "AN", ZtFindMatchCase, -1},
        {"A1", "an", ZtFindMatchCase, 1},
        {"A1", "NAN", ZtFindMatchBytes, 2},
        {"A1", "nan", ZtFindMatchBytes | ZtFindMatchCase, 2},
        {"A1", "Nan", ZtFindMatchBytes | ZtFindMatchCase, -1},
        {"A1", "x", 0, -1},
        // Whole cells: equal texts only, and the offset is 0.
        {"A1", "banana", ZtFindEntireCells, 0},
        {"A1", "ban", ZtFindEntireCells, -1},
        {"A1", "banana", ZtFindEntireCells | ZtFindMatchCase, -1},
        {"A1", "BANANA", ZtFindEntireCells | ZtFindMatchBytes, 0},
        {"A1", "BANANA", ZtFindEntireCells | ZtFindMatchBytes | ZtFindMatchCase, -1},
        {"A1", "Banana", ZtFindEntireCells | ZtFindMatchBytes | ZtFindMatchCase, 0},
        // Nothing is found by an empty search text, not even in an empty cell.
        {"A1", "", 0, -1},
        {"A2", "", ZtFindEntireCells, -1},
        {"B9", "", ZtFindEntireCells, -1},
        {"B9", "a", 0, -1},
        // The entry text keeps the apostrophe a prefixed text was typed with; the value
        // has none.
        {"A3", "'0", ZtFindInFormulas, 0},
        {"A3", "'0", ZtFindInValues, -1},
        {"A3", "07", ZtFindInValues, 1},
        {"A3", "'007", ZtFindEntireCells, 0},
        {"A3", "007", ZtFindEntireCells | ZtFindInValues, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.offset, Sheet().MatchCell(c.search, At(c.cell), c.options))
            << c.cell << " '" << c.search << "' options " << c.options;
    }
    EXPECT_EQ(-1, Sheet().MatchCell(nullptr, At("A1"), 0));
}

TEST_F(FindReplaceTest, FullWidthAndHalfWidthLettersAreEqualUnlessBytesMustMatch) {
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932, running under " << GetACP();
    // The x takes one byte and each full-width letter two, so the letters begin at 1, 3 and 5. "b"
    // is therefore found at 3, not at 2 as a count of characters would give.
    Put("A1", "x\x82\x60\x82\x61\x82\x62"); // x and full-width ABC
    Put("A2", "\x82\x60\x82\x61\x82\x62");
    // Without ZtFindMatchBytes a half-width letter equals its full-width form. With it the widths
    // must agree, yet case is still ignored: full-width lower-case ab is found in full-width ABC.
    struct Case {
        const char* cell;
        const char* search;
        uint32_t options;
        int offset; // in bytes
    } const cases[] = {
        {"A1", "abc", 0, 1},
        {"A1", "b", 0, 3},
        {"A1", "ABC", ZtFindMatchCase, 1},
        {"A1", "abc", ZtFindMatchCase, -1},
        {"A1", "abc", ZtFindMatchBytes, -1},
        {"A1", "\x82\x81\x82\x82", ZtFindMatchBytes, 1}, // full-width lower-case ab
        {"A1", "\x82\x61", ZtFindMatchBytes | ZtFindMatchCase, 3},
        {"A2", "abc", ZtFindEntireCells, 0},
        {"A2", "ABC", ZtFindEntireCells | ZtFindMatchCase, 0},
        {"A2", "abc", ZtFindEntireCells | ZtFindMatchBytes, -1},
        {"A2", "\x82\x81\x82\x82\x82\x83", ZtFindEntireCells | ZtFindMatchBytes, 0},
    };
    for (const Case& c : cases) {
        // Names the row by its index, since the search texts are raw double-byte characters.
        EXPECT_EQ(c.offset, Sheet().MatchCell(c.search, At(c.cell), c.options))
            << c.cell << " case " << (&c - cases);
    }
}

TEST_F(FindReplaceTest, TheWalkGoesRowByRowOrColumnByColumnAndComesRoundToTheStop) {
    // D1 matches but lies outside the ranges below, so it must not turn up. C1 and A3, filled
    // next, lie inside but do not match and must be passed over.
    for (const char* cell : {"A1", "B1", "A2", "C2", "B4", "D1"})
        Put(cell, "x");
    Put("C1", "y");
    Put("A3", "y");
    // A range is given as first row, first column, last row, last column, from 0: (0, 0, 3, 2) is
    // A1:C4. The search begins behind the start cell, so from A1 the first stop by rows is B1, and
    // A1 itself comes last, after the walk has gone round.
    struct Case {
        const char* name;
        const char* start;
        CSSRange range;
        uint32_t options;
        std::vector<std::string> stops;
    } const cases[] = {
        {"by rows", "A1", CSSRange(0, 0, 3, 2), kFindStopAtFirstCell, {"B1", "A2", "C2", "B4", "A1"}},
        {"by columns",
         "A1",
         CSSRange(0, 0, 3, 2),
         ZtFindByColumns | kFindStopAtFirstCell,
         {"A2", "B1", "B4", "C2", "A1"}},
        {"from the middle, round to the first cell", "C2", CSSRange(0, 0, 3, 2), kFindStopAtFirstCell,
         {"B4", "A1"}},
        {"from the middle, round to the start", "C2", CSSRange(0, 0, 3, 2), 0, {"B4", "A1", "B1", "A2", "C2"}},
        {"corners given the other way round", "A1", CSSRange(3, 2, 0, 0), kFindStopAtFirstCell,
         {"B1", "A2", "C2", "B4", "A1"}},
        {"a range reaching off the sheet", "B1", CSSRange(0, 1, 20000, 2), kFindStopAtFirstCell,
         {"C2", "B4", "B1"}},
        {"by columns within columns B to C", "B1", CSSRange(0, 1, 3, 2), ZtFindByColumns | kFindStopAtFirstCell,
         {"B4", "C2", "B1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stops, Walk("x", c.start, c.range, c.options)) << c.name;
    }
}

// A walk that merely compared the cells it visits with its stop would miss a stop where no cell
// stands, and go round without end. It must notice that it has passed the place.
TEST_F(FindReplaceTest, TheWalkEndsWhereItPassesItsStopEvenWhereNoCellStands) {
    // Rows 2 and 3 hold no cells; row 4 holds one outside the range.
    Put("A1", "y");
    Put("B5", "y");
    // The only match on the sheet, in column F and so outside the range: each walk has to give up
    // and not return it.
    Put("F4", "x");
    const CSSRange range(0, 0, 4, 2); // A1:C5
    struct Case {
        const char* name;
        const char* start;
        uint32_t options;
    } const cases[] = {
        {"start and stop in a row without cells", "B3", 0},
        {"by columns, in a column without cells", "C2", ZtFindByColumns},
        {"stop at the first cell, from a row without cells", "B2", kFindStopAtFirstCell},
        {"start outside the range", "F4", 0},
        {"start outside the range, stop at the first cell", "F4", kFindStopAtFirstCell},
    };
    for (const Case& c : cases) {
        CellRef position = At(c.start);
        EXPECT_EQ(-1, Sheet().FindNextInRange("x", position, range, c.options)) << c.name;
        // A search without a result must leave the caller's position alone, even after going all
        // the way round.
        EXPECT_EQ(At(c.start), position) << c.name << ": the position stays";
    }
}

TEST_F(FindReplaceTest, AStartOutsideTheRangeWalksItFromItsFirstCell) {
    for (const char* cell : {"B2", "C2", "B3"})
        Put(cell, "x");
    // From outside, the first cell is itself tested, so B2 is found at once. With a start inside
    // the range, that start comes last.
    const CSSRange range(1, 1, 2, 2); // B2:C3
    struct Case {
        const char* start;
        uint32_t options;
    } const cases[] = {
        {"A1", 0},
        {"A1", kFindStopAtFirstCell},
        {"C1", ZtFindByColumns},
        {"D3", kFindStopAtFirstCell | ZtFindByColumns},
    };
    for (const Case& c : cases) {
        CellRef position = At(c.start);
        EXPECT_EQ(0, Sheet().FindNextInRange("x", position, range, c.options)) << c.start << " " << c.options;
        EXPECT_EQ(At("B2"), position) << c.start << " " << c.options;
    }
}

TEST_F(FindReplaceTest, AnEmptySearchTextFindsNothing) {
    Put("A1", "");
    Put("B1", "text");
    // A1 was given an empty text, so under ZtFindEntireCells it would equal the empty search text
    // if that were compared at all. The casts give the list one type, which the loop needs.
    for (uint32_t options : {0u, uint32_t(ZtFindEntireCells), uint32_t(ZtFindInValues | ZtFindEntireCells)}) {
        CellRef position = At("A1");
        EXPECT_EQ(-1, Sheet().FindNextInRange("", position, CSSRange(0, 0, 9, 9), options)) << options;
        EXPECT_EQ(-1, Sheet().FindNextInRange(nullptr, position, CSSRange(0, 0, 9, 9), options)) << options;
        EXPECT_EQ(At("A1"), position);
    }
}

} // namespace
