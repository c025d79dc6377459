// The tab-separated text reader: lines, fields and line ends, the measuring pass and
// its refusals, quotes, the two storing modes, the limits, and what it leaves when a
// field is too long, a clear is refused or memory runs out.
#include "fileio/tab_text_reader.h"
#include "fileio/tab_text_writer.h"
#include "fileio/workbook_files.h"

#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "support/allocation_failures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Reads tab-separated text into the first sheet of a new book and compares the cells as one joined
// string. Read passes the text to ReadTabbedTextFromMemory and leaves the measured size in rows
// and columns, while At and Grid turn the sheet back into text, with "-" for a cell that does not
// exist. A limit of -1, -1 stands for no limit. The last test goes below that level and drives the
// character sources directly, to pin down where a text ends and how double-byte characters are put
// together.
constexpr CellRef kNoLimit(-1, -1);

class TabTextReaderTest : public testing::Test {
protected:
    // Runs once, before the first test's SetUp, so the code page tables are ready when text is
    // first read.
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        book = new CSSBook();
        // This reference is given back by Release in TearDown. The sheet pointer is borrowed from
        // the book and is invalid after that.
        book->AddRef();
        book->SetDefaults();
        book->EnsureBuiltinTables();
        sheet = book->GetSheet(0);
    }
    void TearDown() override { book->Release(false); }

    int32_t Read(const std::string& text, CellRef start = CellRef(0, 0), CellRef limit = kNoLimit,
                 BOOL valuesOnly = FALSE) {
        // Goes through c_str, so the reader sees the text up to its first NUL. The result is an
        // error code, 0 for success.
        return ReadTabbedTextFromMemory(sheet, text.c_str(), start, limit, rows, columns, valuesOnly);
    }
    /// The cell's plain text, "-" for a missing cell.
    std::string At(int row, int column) const {
        if (sheet->GetCellAt(CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column))) == nullptr)
            return "-";
        return sheet->GetCellText(CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column)), false);
    }
    /// The sheet's cells in A1:D4 as rows of plain texts joined by "|".
    std::string Grid(int lastRow = 3, int lastColumn = 3) const {
        // Fields are joined by "|" and rows by "/", with neither at the end: Grid(1, 1) over a, b
        // and c gives "a|b/c|-".
        std::string grid;
        for (int row = 0; row <= lastRow; ++row) {
            for (int column = 0; column <= lastColumn; ++column)
                grid += At(row, column) + (column == lastColumn ? "" : "|");
            grid += row == lastRow ? "" : "/";
        }
        return grid;
    }
    uint16_t NumberFormatAt(int row, int column) const {
        const ValueCell* cell =
            sheet->GetCellAt(CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column)));
        // 0xFFFF for a cell that does not exist keeps it apart from format 0, General, so a check
        // for General cannot pass on an empty place.
        return cell ? NumberFormatIndexOf(*book, *cell) : 0xFFFF;
    }

    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
    // Both counts start at -1, which no successful read reports, since even an empty text gives 0
    // rows and 1 column.
    int32_t rows = -1;
    int32_t columns = -1;
};

// CR LF counts as one line end, but LF CR as two, so "a\n\rb" makes three rows with an empty one
// between. Fields are counted by TABs plus one: two TABs, c and a TAB make four, though the grid
// shows three of them. Empty fields leave no cell behind.
TEST_F(TabTextReaderTest, LinesAreRowsAndTabsSeparateTheFields) {
    struct Case {
        const char* what;
        std::string text;
        int32_t rows, columns;
        const char* grid; // A1:C3
    } const cases[] = {
        {"two lines, a missing field cleared", "a\tb\r\nc", 2, 2, "a|b|-/c|-|-/-|-|-"},
        {"LF alone ends a line", "a\nb", 2, 1, "a|-|-/b|-|-/-|-|-"},
        {"CR alone ends a line", "a\rb", 2, 1, "a|-|-/b|-|-/-|-|-"},
        {"LF CR is two line ends with an empty row", "a\n\rb", 3, 1, "a|-|-/-|-|-/b|-|-"},
        {"a last line end adds no row", "a\r\n", 1, 1, "a|-|-/-|-|-/-|-|-"},
        {"empty fields and a trailing TAB", "\t\tc\t", 1, 4, "-|-|c/-|-|-/-|-|-"},
        {"the text ends at its NUL", std::string("a\0b", 3), 1, 1, "a|-|-/-|-|-/-|-|-"},
        {"an empty text", "", 0, 1, "-|-|-/-|-|-/-|-|-"},
        {"numbers and logicals are values", "1.5\tTRUE\t#N/A", 1, 3, "1.5|TRUE|#N/A/-|-|-/-|-|-"},
    };
    for (const Case& c : cases) {
        // The cases share one sheet, so what an earlier one stored is cleared first and cannot
        // satisfy a later one.
        sheet->ClearRange(0, 0, 10, 10, false, false, ZtClearAll, false);
        EXPECT_EQ(0, Read(c.text)) << c.what;
        EXPECT_EQ(c.rows, rows) << c.what;
        EXPECT_EQ(c.columns, columns) << c.what;
        EXPECT_EQ(c.grid, Grid(2, 2)) << c.what;
    }
    // Looks at what the last case left in A1, the 1.5; a case added after it would change what is
    // tested here.
    EXPECT_TRUE(sheet->GetCellAt(CellRef(0, 0)) != nullptr &&
                sheet->GetCellAt(CellRef(0, 0))->Value().IsNumber());
}

// A pair of quotes goes when a field both begins and ends with one and has at least two
// characters. So a lone quote stays, two quotes become an empty field without a cell, and a quote
// at just one end is kept as text.
TEST_F(TabTextReaderTest, QuotesAroundAFieldGoAndInnerQuotesStay) {
    ASSERT_EQ(0, Read("\"12\"\t\"a\"b\"\t\"\t\"\"\tx\"\t\"y"));
    EXPECT_TRUE(sheet->GetCellAt(CellRef(0, 0))->Value().IsNumber())
        << "the digits between quotes are a number";
    EXPECT_EQ("12|a\"b|\"|-", Grid(0, 3));
    EXPECT_EQ("x\"|\"y", At(0, 4) + "|" + At(0, 5));
}

TEST_F(TabTextReaderTest, TextThatWouldRunOffTheSheetChangesNothing) {
    // Marks the cells where the two refused reads would start, so that clearing or storing before
    // the size check would be noticed.
    sheet->GetConstantCell(16383, 0)->SetText("kept");
    sheet->GetConstantCell(0, 255)->SetText("kept");
    // Two lines from row 16383 would need row 16384, and two fields from column 255 would need
    // column 256.
    EXPECT_EQ(SSErrorPasteWouldOverflowSheet, Read("a\nb", CellRef(16383, 0)));
    EXPECT_EQ(SSErrorPasteWouldOverflowSheet, Read("a\tb", CellRef(0, 255)));
    EXPECT_EQ("kept", At(16383, 0));
    EXPECT_EQ("kept", At(0, 255));
    // Ending on the last row and column is fine.
    EXPECT_EQ(0, Read("a\tb\nc", CellRef(16382, 254)));
    EXPECT_EQ("a|b/c|-", At(16382, 254) + "|" + At(16382, 255) + "/" + At(16383, 254) + "|" + At(16383, 255));
}

// A line count kept in 16 bits would wrap: 65537 lines would count as one and pass.
TEST_F(TabTextReaderTest, LineAndFieldCountsDoNotWrap) {
    // The x adds no line, as the first line feed ends the one it stands on. The fields below
    // number 65537 as well: 65536 TABs plus one. Both leave 1 when cut to 16 bits.
    std::string lines(65537, '\n');
    lines.insert(0, "x");
    EXPECT_EQ(SSErrorPasteWouldOverflowSheet, Read(lines));
    std::string fields(65536, '\t');
    fields.insert(0, "x");
    EXPECT_EQ(SSErrorPasteWouldOverflowSheet, Read(fields));
    EXPECT_EQ("-", At(0, 0));
}

TEST_F(TabTextReaderTest, ALimitDropsTheExtraLinesAndFields) {
    // The limit is the last cell that may be filled, not a size: from B2 to C3 leaves two rows of
    // two fields. What lies beyond is dropped without an error, and the reported counts are those
    // after the cut.
    ASSERT_EQ(0, Read("a\tb\tc\nd\te\tf\ng\th\ti", CellRef(1, 1), CellRef(2, 2)));
    EXPECT_EQ(2, rows);
    EXPECT_EQ(2, columns);
    EXPECT_EQ("-|-|-|-/-|a|b|-/-|d|e|-/-|-|-|-", Grid());
}

TEST_F(TabTextReaderTest, AFieldLongerThanTheLimitEndsTheReadKeepingWhatCameBefore) {
    sheet->GetConstantCell(1, 1)->SetText("old");
    const std::string longest(255, 'x');
    // 255 characters is the longest field accepted; 256 is refused below.
    ASSERT_EQ(0, Read(longest));
    EXPECT_EQ(longest, At(0, 0));
    // Two lines of two fields make A1:B2 the target, and it is cleared before anything is stored.
    // The error comes at the third field, so the first two stay, the old text in B2 is gone and z
    // is not reached.
    EXPECT_EQ(SSErrorStringTooLong, Read("first\tsecond\n" + std::string(256, 'y') + "\tz"));
    EXPECT_EQ("first|second/-|-", Grid(1, 1)) << "B2 is cleared with the target range";
}

TEST_F(TabTextReaderTest, ALockedTargetRefusesTheReadAndStoresNothing) {
    sheet->GetConstantCell(0, 0)->SetText("locked");
    // No cell is unlocked first, so the test relies on cells being locked by default.
    sheet->SetEnableProtection(true);
    EXPECT_EQ(SSErrorLockedCellsCannotBeModified, Read("new\tcells"));
    EXPECT_EQ(SSErrorLockedCellsCannotBeModified, Read("new\tcells", CellRef(0, 0), kNoLimit, TRUE));
    EXPECT_EQ("locked|-", Grid(0, 1));
}

TEST_F(TabTextReaderTest, AnEntryTakesTheFormatItImpliesAndValuesOnlyKeepTheCellsFormat) {
    ASSERT_EQ(0, Read("25%"));
    const uint16_t percent = NumberFormatAt(0, 0);
    EXPECT_NE(0, percent) << "the entry gave its cell a percent format";
    EXPECT_EQ(0.25, sheet->GetCellAt(CellRef(0, 0))->Value().GetNumber());
    // This cell is new, so a percent format could come only from the entry itself, which this mode
    // must not apply.
    ASSERT_EQ(0, Read("50%", CellRef(1, 0), kNoLimit, TRUE));
    EXPECT_EQ(0, NumberFormatAt(1, 0)) << "values only: the cell keeps General";
    // A1 still has its percent format from the first read, so clearing the target in this mode has
    // to spare formats.
    ASSERT_EQ(0, Read("7", CellRef(0, 0), kNoLimit, TRUE));
    EXPECT_EQ(percent, NumberFormatAt(0, 0)) << "values only over a formatted cell: its format stays";
}

TEST_F(TabTextReaderTest, WhatTheWriterWritesReadsBackAsTheSameGrid) {
    sheet->GetConstantCell(0, 0)->SetText("tab\there");
    sheet->GetConstantCell(0, 1)->SetText("line\r\nbreak");
    sheet->GetConstantCell(1, 1)->SetNumber(2.5);
    HGLOBAL block = GetRangeTabbedText(sheet, CSSRange(0, 0, 1, 1), TRUE, FALSE);
    ASSERT_NE(nullptr, block);
    // Copied while the block is locked, as the pointer is no longer valid once it is unlocked and
    // freed.
    const std::string text(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    // Each TAB, CR or LF inside a text becomes one space, so CR LF leaves two. Without that the
    // text would split into more fields and rows when read back. A2 has no cell and gives the
    // empty field before 2.5.
    EXPECT_EQ("tab here\tline  break\r\n\t2.5\r\n", text);
    // Starts at row 4, clear of the source cells, so the values checked cannot be the ones that
    // were written.
    ASSERT_EQ(0, Read(text, CellRef(4, 0)));
    EXPECT_EQ(2, rows);
    EXPECT_EQ(2, columns);
    EXPECT_EQ("tab here|line  break", At(4, 0) + "|" + At(4, 1));
    EXPECT_EQ("2.5", At(5, 1));
}

TEST_F(TabTextReaderTest, MemoryRunningOutAnswersThreeAndLeavesAUsableSheet) {
    const std::string text = "a\tb\tc\n1\t2\t3\n" + std::string(40, 'z');
    const long attempts = UntilAllocationsSuffice(
        [&] {
            // Each attempt reads into the same sheet, so one that succeeds must cope with whatever
            // the failed ones left. The text is built outside the lambda, so its own allocation is
            // not among those that fail.
            const int32_t code = Read(text);
            EXPECT_TRUE(code == 0 || code == SSErrorNoMemory) << code;
            return code == 0;
        },
        [&] { return true; });
    // More than one attempt means that at least one read really met a failed allocation.
    EXPECT_GT(attempts, 1);
    EXPECT_EQ("a|b|c|-/1|2|3|-/" + std::string(40, 'z') + "|-|-|-/-|-|-|-", Grid());
}

/// Bytes handed out as one block, as a file's buffer is: what follows a NUL in it
/// is there to be read by mistake.
class BufferSource : public TextCharSource {
public:
    explicit BufferSource(std::string bytes) : m_bytes(std::move(bytes)) {}
    void Rewind() override {
        // With no bytes left to take, the next character asks for a refill, which hands out the
        // buffer from its start again.
        m_count = 0;
        m_handedOut = false;
    }

protected:
    // The whole buffer goes out as a single block at the first call; the next call marks the end.
    void Refill() override {
        if (m_handedOut) {
            SetEndBlock();
            return;
        }
        m_handedOut = true;
        // The block points into m_bytes, so the string must stay unchanged and alive while
        // characters are being read.
        m_pos = reinterpret_cast<const uint8_t*>(m_bytes.data());
        m_count = m_bytes.size();
    }

private:
    std::string m_bytes;
    bool m_handedOut = false;
};

// A lead byte whose trail would be the terminator stands alone, and the text ends
// there: taking the NUL as its trail would read on past the end of the text.
TEST_F(TabTextReaderTest, ALoneLeadByteBeforeTheEndIsReadAlone) {
    // 0x82 starts a double-byte character in code page 932; elsewhere it may be a character by
    // itself and the test would prove nothing.
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932";
    // The explicit length keeps the four bytes from the NUL on, which a plain C string would lose.
    // If 0x82 took the NUL as its trail, X and Y would be read as well.
    BufferSource source(std::string("a\tb\x82\0X\tY", 8));
    source.Rewind();
    std::vector<MbcsChar> read;
    for (MbcsChar c = source.NextChar(); c != 0; c = source.NextChar())
        read.push_back(c);
    EXPECT_EQ((std::vector<MbcsChar>{'a', '\t', 'b', 0x82}), read);
    EXPECT_EQ(0, source.NextChar()) << "the end stays the end";
    // The loop has left the source at its end and the test does not rewind it, so the reader has
    // to do so itself.
    ASSERT_EQ(0, ReadTabbedText(*sheet, 0, 0, rows, columns, source, false, -1, -1));
    EXPECT_EQ(1, rows);
    EXPECT_EQ(2, columns);
    EXPECT_EQ("a|b\x82|-", Grid(0, 2));
    // A double-byte character split over two blocks is still one character.
    std::string spanning(MemoryTextSource::kBlockSize - 1, 'x');
    // The first block ends with 0x82 and the second begins with 0xA0, so the lead byte must be
    // held over until the refill.
    spanning += "\x82\xA0";
    MemoryTextSource blocks(spanning.c_str());
    blocks.Rewind();
    for (size_t i = 0; i + 1 < MemoryTextSource::kBlockSize; ++i)
        ASSERT_EQ('x', blocks.NextChar());
    // The lead byte is the low half and the trail byte the high half: 0x82 and 0xA0 give 0xA082.
    EXPECT_EQ(0xA082, blocks.NextChar());
    EXPECT_EQ(0, blocks.NextChar());
}

} // namespace
