// A1 reference text: the writers against python3-xlrd's cell names, the parsers
// against a table of accepted and refused texts, and the width-unit conversion.
#include "model/reference_text.h"

#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

/// Row word of a compiled reference with both parts absolute or both relative.
uint16_t RowWord(int row, bool relative) {
    // A row of 0 to 16383 fills the low 14 bits of the word, which leaves room for the two
    // relative bits. The cast narrows the int that | produces.
    return static_cast<uint16_t>(row | (relative ? kRefRowRelativeBit | kRefColumnRelativeBit : 0));
}

} // namespace

/// The parsers ask the string layer whether a character continues a name, so the
/// layer must know the process code page.
class ReferenceParsers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
};

TEST(ReferenceWriters, ColumnLettersAndRowNumbers) {
    // Past Z the letters count in 26s with no zero letter: 255 is 9 × 26 + 21, which gives I, the
    // ninth letter, and V, the letter at index 21. The indexes just outside the range, -1 and 256,
    // give an empty text.
    const struct {
        int column;
        const char* letters;
    } columns[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}, {256, ""}, {-1, ""}};
    for (const auto& c : columns)
        EXPECT_STREQ(ColumnLetters(c.column), c.letters) << c.column;
    EXPECT_STREQ(RowNumberText(0), "1");
    EXPECT_STREQ(RowNumberText(16383), "16384");
    EXPECT_STREQ(RowNumberText(16384), "");
}

TEST(ReferenceWriters, DollarsFollowTheRelativeBits) {
    // A row word without relative bits is absolute in both parts, and each bit drops only the "$"
    // of its own part. A false last argument leaves out both dollars even for an absolute word.
    EXPECT_STREQ(RefToText(2, 0, true), "$A$3");
    EXPECT_STREQ(RefToText(RowWord(2, true), 0, true), "A3");
    EXPECT_STREQ(RefToText(static_cast<uint16_t>(2 | kRefRowRelativeBit), 0, true), "$A3");
    EXPECT_STREQ(RefToText(static_cast<uint16_t>(2 | kRefColumnRelativeBit), 0, true), "A$3");
    EXPECT_STREQ(RefToText(2, 0, false), "A3");
}

TEST(ReferenceWriters, CallerBufferFormIsBoundedAndSurvivesTheNextCall) {
    char first[kCellRefTextSize];
    // The result is the length without the terminator: the last row and column with both dollars
    // take 9 characters, so kCellRefTextSize must be at least 10.
    ASSERT_EQ(RefToText(first, sizeof first, 16383, 255, true), 9u);
    RefToText(0, 0, true); // the static form does not touch the caller's buffer
    EXPECT_STREQ(first, "$IV$16384");
    // Filled beforehand, so that the empty string afterwards proves the refused call wrote a
    // terminator instead of leaving the buffer alone.
    char small[9] = "xxxxxxxx";
    EXPECT_EQ(RefToText(small, sizeof small, 16383, 255, true), 0u); // needs 10 bytes
    EXPECT_STREQ(small, "");
    EXPECT_EQ(RefToText(small, sizeof small, 0, 256, false), 0u);
}

// tests/fixtures/xlrd_cell_names.txt: python3-xlrd's cellname and cellnameabs for every
// column (scripts/make-fixtures).
TEST(ReferenceWriters, AgreeWithXlrdForEveryColumn) {
    std::ifstream fixture(ZT_FIXTURE_DIR "/xlrd_cell_names.txt");
    ASSERT_TRUE(fixture.is_open());
    int lines = 0;
    for (std::string line; std::getline(fixture, line); ++lines) {
        std::istringstream fields(line);
        int row = 0, column = 0;
        std::string relative, absolute;
        ASSERT_TRUE(fields >> row >> column >> relative >> absolute) << line;
        // The form without a buffer returns static storage, so each result is compared, by
        // content, before the next call can overwrite it.
        EXPECT_EQ(RefToText(RowWord(row, true), column, true), relative);
        EXPECT_EQ(RefToText(RowWord(row, false), column, true), absolute);
        // And back: the parser reads what xlrd writes.
        const char* p = absolute.c_str();
        int flags = 0, parsedRow = -1, parsedColumn = -1;
        ASSERT_EQ(ParseCellRef(p, flags, parsedRow, parsedColumn), 1) << absolute;
        EXPECT_EQ(parsedRow, row);
        EXPECT_EQ(parsedColumn, column);
        // The two sides use opposite senses: the writer's row word marks relative parts, the
        // parser's flags mark absolute ones. "$A$1" has no bits in the word but both flags here.
        EXPECT_EQ(flags, kRefColumnAbsolute | kRefRowAbsolute);
    }
    // One line per column. Without this count an empty or shortened fixture would pass, since the
    // other checks sit inside the loop.
    EXPECT_EQ(lines, 256);
}

TEST_F(ReferenceParsers, ColumnLettersAndRowNumbers) {
    // The parser takes the letters and leaves the rest: "Az1" gives 1 × 26 + 25 = 51 and stops at
    // the digit after 2 characters. "IW" would be 256, one past the last column, and "ABC" is
    // refused whole rather than read as AB. A refused text consumes nothing.
    const struct {
        const char* text;
        int ok;
        int value;
        size_t consumed;
    } columns[] = {
        {"A", 1, 0, 1},   {"iv", 1, 255, 2}, {"Az1", 1, 51, 2}, {"IW", 0, 0, 0},
        {"ABC", 0, 0, 0}, {"1", 0, 0, 0},    {"", 0, 0, 0},
        {"\xC9", 0, 0, 0}, // an accented capital in code page 1252
    };
    for (const auto& c : columns) {
        const char* p = c.text;
        int column = -1;
        EXPECT_EQ(ParseColumnLetters(p, column), c.ok) << c.text;
        EXPECT_EQ(size_t(p - c.text), c.consumed) << c.text;
        if (c.ok) {
            EXPECT_EQ(column, c.value) << c.text;
        }
    }
    // Leading zeros are no reason to refuse a number, so the long run ending in 1 is row index 0.
    // The row of nines exceeds even 64 bits and checks that a value cannot wrap round into a valid
    // row.
    const struct {
        const char* text;
        int ok;
        int value;
    } rows[] = {
        {"1", 1, 0},       {"16384", 1, 16383}, {"16385", 0, 0}, {"0", 0, 0},
        {"000000000000000000000000000001", 1, 0}, {"99999999999999999999", 0, 0},
        {"\x82\x50", 0, 0}, // a full-width 1 in code page 932
    };
    for (const auto& r : rows) {
        const char* p = r.text;
        int row = -1;
        EXPECT_EQ(ParseRowNumber(p, row), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(row, r.value) << r.text;
        } else {
            // Both sides are const char*, so this compares addresses: a refusal leaves the
            // caller's pointer at the start of the text.
            EXPECT_EQ(p, r.text) << r.text;
        }
    }
}

TEST_F(ReferenceParsers, CellAndAreaReferences) {
    // A range lists first row, first column, last row and last column from 0, so "$B$3" is {2, 1,
    // 2, 1}; flag value 3 has both absolute bits. Corners come out sorted. A character that can
    // continue a name, as in "A1_", refuses the whole text, while "+" merely ends the reference.
    // The kanji literal is split because a "1" right after \xBF would be read as part of the hex
    // escape.
    const struct {
        const char* text;
        int ok;
        int isRange;
        CSSRange range;
        int firstFlags;
        int lastFlags;
        const char* rest;
    } cases[] = {
        {"$B$3", 1, 0, {2, 1, 2, 1}, 3, 3, ""},
        {"A1", 1, 0, {0, 0, 0, 0}, 0, 0, ""},
        {"A16384", 1, 0, {16383, 0, 16383, 0}, 0, 0, ""},
        {"A0", 0, 0, {}, 0, 0, nullptr},
        {"A16385", 0, 0, {}, 0, 0, nullptr},
        {"AB1C", 0, 0, {}, 0, 0, nullptr},
        {"A1_", 0, 0, {}, 0, 0, nullptr},
        {"A1?", 0, 0, {}, 0, 0, nullptr},
        {"A1\\", 0, 0, {}, 0, 0, nullptr},
        {"B3:A1", 1, 1, {0, 0, 2, 1}, 0, 0, ""},
        // Each "$" moves with its own row or column: A$1 gives the first row, $B3 the last column.
        {"$B3:A$1", 1, 1, {0, 0, 2, 1}, kRefRowAbsolute, kRefColumnAbsolute, ""},
        {"A1..B2", 1, 1, {0, 0, 1, 1}, 0, 0, ""},
        {"A1.B2", 1, 1, {0, 0, 1, 1}, 0, 0, ""},
        {"A1:B2+1", 1, 1, {0, 0, 1, 1}, 0, 0, "+1"},
        // No second corner: the cell alone, the separator left for the caller.
        {"A1:", 1, 0, {0, 0, 0, 0}, 0, 0, ":"},
        {"A1:Total", 1, 0, {0, 0, 0, 0}, 0, 0, ":Total"},
        {"\x8A\xBF" "1", 0, 0, {}, 0, 0, nullptr}, // a kanji in code page 932
        {"A\x82\x50", 0, 0, {}, 0, 0, nullptr},    // a full-width digit
    };
    for (const auto& c : cases) {
        const char* p = c.text;
        int isRange = -1, firstFlags = -1, lastFlags = -1;
        CSSRange range;
        ASSERT_EQ(ParseAreaRef(p, isRange, firstFlags, lastFlags, range), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(p, c.text) << c.text;
            continue;
        }
        EXPECT_EQ(isRange, c.isRange) << c.text;
        EXPECT_EQ(range.firstRow, c.range.firstRow) << c.text;
        EXPECT_EQ(range.firstCol, c.range.firstCol) << c.text;
        EXPECT_EQ(range.lastRow, c.range.lastRow) << c.text;
        EXPECT_EQ(range.lastCol, c.range.lastCol) << c.text;
        EXPECT_EQ(firstFlags, c.firstFlags) << c.text;
        EXPECT_EQ(lastFlags, c.lastFlags) << c.text;
        EXPECT_STREQ(p, c.rest) << c.text;
    }
}

TEST_F(ReferenceParsers, ALetterOfAnotherScriptAfterTheRowMakesAName) {
    // Under another code page the byte 0xC9 need not be a letter, and the refusal expected below
    // would not have to hold.
    if (GetACP() != 1252)
        GTEST_SKIP() << "the accented letter is a code page 1252 byte";
    const char* text = "A1\xC9";
    const char* p = text;
    int flags = 0, row = 0, column = 0;
    EXPECT_EQ(ParseCellRef(p, flags, row, column), 0);
    EXPECT_EQ(p, text);
}

TEST_F(ReferenceParsers, WholeColumnsAndRows) {
    // Whole columns span rows 0 to 16383 and whole rows span columns 0 to 255, with the ends
    // sorted: "2.$5" gives rows 1 to 4. A single column or row succeeds with isRange 0. One end
    // out of bounds refuses the text even if the other is valid, as in "16385:1".
    const struct {
        const char* text;
        bool columns;
        int ok;
        int isRange;
        CSSRange range;
    } cases[] = {
        {"A:C", true, 1, 1, {0, 0, 16383, 2}},
        {"$D:$b", true, 1, 1, {0, 1, 16383, 3}},
        {"IV..A", true, 1, 1, {0, 0, 16383, 255}},
        {"F", true, 1, 0, {0, 5, 16383, 5}},
        {"IW:IX", true, 0, 0, {}},
        {"3:1", false, 1, 1, {0, 0, 2, 255}},
        {"$16384", false, 1, 0, {16383, 0, 16383, 255}},
        {"2.$5", false, 1, 1, {1, 0, 4, 255}},
        {"0:4", false, 0, 0, {}},
        {"16385:1", false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        const char* p = c.text;
        int isRange = -1;
        CSSRange range;
        int ok = c.columns ? ParseColumnRangeRef(p, isRange, range) : ParseRowRangeRef(p, isRange, range);
        ASSERT_EQ(ok, c.ok) << c.text;
        if (!ok) {
            EXPECT_EQ(p, c.text);
            continue;
        }
        EXPECT_EQ(*p, '\0') << c.text;
        EXPECT_EQ(isRange, c.isRange) << c.text;
        EXPECT_EQ(range.firstRow, c.range.firstRow) << c.text;
        EXPECT_EQ(range.firstCol, c.range.firstCol) << c.text;
        EXPECT_EQ(range.lastRow, c.range.lastRow) << c.text;
        EXPECT_EQ(range.lastCol, c.range.lastCol) << c.text;
    }
}

TEST(WidthUnits, ConvertsRoundsHalfUpAndClamps) {
    // The expected numbers fit width × 7 × (1440 / 96) / 256: 2342 × 105 / 256 is 960.6, rounded
    // to 961, and 961 × 256 / 105 is 2343.01, hence the shift by one.
    const WidthUnitMetrics metrics{96, 7};
    uint16_t width = 2342;
    ASSERT_TRUE(ConvertWidthUnits(metrics, width, true));
    EXPECT_EQ(width, 961);
    ASSERT_TRUE(ConvertWidthUnits(metrics, width, false));
    EXPECT_EQ(width, 2343); // a round trip may move a width by one unit
    // A wide column at a coarse resolution would wrap a 16-bit result: it stops at the limit.
    uint16_t wide = 65000;
    // By the same arithmetic 65000 × 300 / 256 is about 76172, which cut to 16 bits would come out
    // as 10636, a plausible but wrong width.
    ASSERT_TRUE(ConvertWidthUnits(WidthUnitMetrics{96, 20}, wide, true));
    EXPECT_EQ(wide, kMaxColumnWidth);
}

TEST(WidthUnits, UnmeasuredMetricsConvertNothing) {
    for (WidthUnitMetrics metrics : {WidthUnitMetrics{0, 7}, WidthUnitMetrics{96, 0}, WidthUnitMetrics{}}) {
        uint16_t width = 2342;
        EXPECT_FALSE(ConvertWidthUnits(metrics, width, true));
        EXPECT_EQ(width, 2342);
    }
}

namespace {

class BookWidthUnits : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    // The reference is taken before the ASSERT because a fatal failure here skips the test body
    // but still runs TearDown, whose Release gives that reference back.
    void SetUp() override {
        m_book = new CSSBook();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        m_book->AddRef();
        ASSERT_EQ(0, m_book->InsertSheets(1, 1));
        m_book->SetReadingFile(true);
    }
    void TearDown() override { m_book->Release(false); }
    CSSBook& Book() { return *m_book; }
    SpanList& Columns(int sheet) { return m_book->GetSheet(sheet)->ColumnSizes(); }

private:
    CSSBook* m_book = nullptr;
};

} // namespace

TEST_F(BookWidthUnits, SwitchConvertsEverySheetAndSetsTheRequestedUnit) {
    // Columns B and C differ by one unit, which twips no longer tell apart.
    ASSERT_EQ(0, Columns(0).SetSizeOverRange(nullptr, 1, 1, 2343, false, false));
    ASSERT_EQ(0, Columns(0).SetSizeOverRange(nullptr, 2, 2, 2344, false, false));
    const int segmentsBefore = Columns(0).SegmentCount();

    // A refused switch must change neither the flag nor a width; otherwise the two would disagree
    // about the unit when the switch is tried again.
    EXPECT_EQ(39, Book().SetColWidthUnits(WidthUnitMetrics{96, 0}, true));
    EXPECT_FALSE(Book().KeepsWidthsInTwips());
    EXPECT_EQ(2343, Columns(0).GetSize(1)) << "nothing converted while the view has not measured";

    const WidthUnitMetrics metrics{96, 7};
    ASSERT_EQ(0, Book().SetColWidthUnits(metrics, true));
    EXPECT_TRUE(Book().KeepsWidthsInTwips());
    for (int sheet : {0, 1}) {
        EXPECT_EQ(961, Columns(sheet).DefaultSize()) << sheet;
        EXPECT_EQ(656, Columns(sheet).HeadingSize()) << sheet;
        EXPECT_EQ(961, Columns(sheet).GetSize(0)) << sheet;
    }
    // 2343 × 105 / 256 is 961.0 and 2344 × 105 / 256 is 961.4, so both columns round to 961 and
    // the equal neighbours merge.
    EXPECT_EQ(961, Columns(0).GetSize(1));
    EXPECT_EQ(961, Columns(0).GetSize(2));
    EXPECT_EQ(segmentsBefore - 1, Columns(0).SegmentCount()) << "B and C became one segment";

    // Scaling a second time would shrink 961 to 394, so a request for the unit already in use must
    // leave the widths alone.
    ASSERT_EQ(0, Book().SetColWidthUnits(metrics, true)) << "already in twips: nothing to do";
    EXPECT_EQ(961, Columns(0).DefaultSize());

    ASSERT_EQ(0, Book().SetColWidthUnits(metrics, false));
    EXPECT_FALSE(Book().KeepsWidthsInTwips()) << "the flag follows the requested unit";
    EXPECT_EQ(2343, Columns(1).DefaultSize());
}
