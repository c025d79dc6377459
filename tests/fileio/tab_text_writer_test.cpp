// The tab-separated text writer: which cells of a range it writes, the three value
// forms, its line ends and separators, and its sinks: any file, and the global-memory
// text that becomes a host's block.
#include "fileio/tab_text_writer.h"
#include "fileio/workbook_files.h"

#include "values/compiled_formula.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// A file that keeps what is written to it.
class StringSink : public CSSFile {
public:
    void Write(const void* buffer, uint32_t n) override {
        text.append(static_cast<const char*>(buffer), n);
        ++writes;
    }
    std::string text;
    int writes = 0;
};

/// A file whose every write fails as a full disk does.
class FullDiskSink : public CSSFile {
public:
    void Write(const void*, uint32_t) override { ThrowFileException(FileCauseDiskFull, ERROR_DISK_FULL, "full"); }
};

/// The text of a block that GetRangeTabbedText or Detach handed out, its NUL
/// included, and the block freed.
std::string TakeBlock(HGLOBAL block) {
    const SIZE_T size = GlobalSize(block);
    const auto* data = static_cast<const char*>(GlobalLock(block));
    std::string text(data, size);
    GlobalUnlock(block);
    GlobalFree(block);
    return text;
}

constexpr CSSRange kWholeSheet(0, 0, kMaxRow, kMaxCol);

class TabTextWriterTest : public testing::Test {
protected:
    void SetUp() override {
        book = new CSSBook();
        book->AddRef();
        book->SetDefaults();
        book->EnsureBuiltinTables();
        sheet = book->GetSheet(0);
    }
    void TearDown() override { book->Release(false); }

    std::string Write(const CSSRange& range, BOOL valuesOnly, BOOL quoted) {
        StringSink sink;
        WriteTabbedText(*sheet, range, valuesOnly, sink, quoted);
        return sink.text;
    }
    /// A blank cell: the quoted form writes it as two quotes, a missing cell as nothing,
    /// so the text shows which cells the writer found.
    void Blank(int row, int column) { sheet->GetConstantCell(row, column); }
    /// A cell format of the default one with number format \p numberFormat.
    uint16_t FormatWithNumberFormat(uint16_t numberFormat) {
        auto* format = static_cast<CellFormatRecord*>(book->CellFormats().RecordAt(15)->Create());
        format->SetNumberFormatIndex(numberFormat);
        return static_cast<uint16_t>(book->InternCellFormat(format));
    }

    /// The sheet of scripts/make-fixtures' gnumeric_tab_values.tsv, in A1:C6.
    void FillGnumericSheet() {
        const char* const texts[] = {"alpha", "a\"b", "\"quoted\"", "caf\xE9", nullptr, "tab\tin"};
        const double numbers[][2] = {
            {1, 0.5}, {-2, 1234.5}, {0, 0.001}, {123456789, 3.25}, {12345678901, 0.333333333333333},
            {0, 0.1}};
        for (int16_t row = 0; row < 6; ++row) {
            if (texts[row])
                sheet->GetConstantCell(row, 0)->SetText(texts[row]);
            if (row != 2 && row != 5)
                sheet->GetConstantCell(row, 1)->SetNumber(numbers[row][0]);
            sheet->GetConstantCell(row, 2)->SetNumber(numbers[row][1]);
        }
        sheet->GetConstantCell(5, 1)->SetLogical(true);
    }
    /// What Gnumeric writes of that sheet as tab-separated plain values, but for the
    /// one place where this writer differs on purpose: Gnumeric leaves the TAB inside
    /// "tab\tin" as it stands, which makes two fields of it when the text is read
    /// back; this writer writes it as a space.
    static std::string GnumericText() {
        std::ifstream fixture(ZT_FIXTURE_DIR "/gnumeric_tab_values.tsv", std::ios::binary);
        EXPECT_TRUE(fixture) << "the fixture made by scripts/make-fixtures";
        std::string text{std::istreambuf_iterator<char>(fixture), std::istreambuf_iterator<char>()};
        const size_t inner = text.find("tab\tin");
        EXPECT_NE(std::string::npos, inner);
        if (inner != std::string::npos)
            text[inner + 3] = ' ';
        return text;
    }

    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
};

TEST_F(TabTextWriterTest, WritesTheRangeNarrowedToTheCellsOfWholeRowsAndColumns) {
    Blank(0, 0); // A1
    Blank(1, 2); // C2
    Blank(3, 1); // B4
    Blank(9, 7); // H10
    struct Case {
        const char* what;
        CSSRange range;
        const char* text;
    } const cases[] = {
        {"a plain range: every position, missing cells as empty fields", {0, 0, 1, 2}, "\"\"\t\t\r\n\t\t\"\"\r\n"},
        {"one missing cell: an empty line", {0, 3, 0, 3}, "\r\n"},
        {"whole rows: columns A to the last cell of those rows", {1, 0, 3, kMaxCol}, "\t\t\"\"\r\n\t\t\r\n\t\"\"\t\r\n"},
        {"whole rows without cells: nothing", {4, 0, 8, kMaxCol}, ""},
        {"whole columns: down to the last row with a cell in them", {0, 1, kMaxRow, 2},
         "\t\r\n\t\"\"\r\n\t\r\n\"\"\t\r\n"},
        {"whole columns without cells: their first row", {0, 4, kMaxRow, 5}, "\t\r\n"},
        {"first row after the last", {2, 0, 1, 0}, ""},
        {"a corner outside the sheet", {0, 0, 0, 256}, ""},
        {"a negative corner", {-1, 0, 0, 0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Write(c.range, FALSE, TRUE)) << c.what;
}

TEST_F(TabTextWriterTest, WholeSheetIsItsUsedRangeWhereverThatStarts) {
    EXPECT_EQ("", Write(kWholeSheet, FALSE, TRUE)) << "a sheet without cells";
    Blank(1, 1); // B2
    Blank(2, 2); // C3
    EXPECT_EQ("\"\"\t\r\n\t\"\"\r\n", Write(kWholeSheet, FALSE, TRUE));
}

TEST_F(TabTextWriterTest, EachModeWritesItsValueForm) {
    ValueCell* number = sheet->GetConstantCell(0, 0);
    number->SetNumber(1234.5);
    number->SetFormatIndex(FormatWithNumberFormat(4)); // #,##0.00
    sheet->GetConstantCell(0, 1)->SetText("abc");
    sheet->GetConstantCell(0, 2)->SetText("a\"b");
    sheet->GetConstantCell(0, 3)->SetLogical(true);
    sheet->GetConstantCell(0, 4)->SetLogical(false);
    sheet->GetConstantCell(0, 5)->SetError(7); // #DIV/0!
    Blank(0, 6);
    sheet->GetConstantCell(0, 7)->SetText("caf\xE9"); // bytes of the code page, as they stand
    sheet->GetConstantCell(0, 8)->SetNumber(-0.25);

    struct Case {
        int16_t column;
        const char* formatted;
        const char* valuesOnly;
        const char* quoted;
    } const cases[] = {
        {0, "1,234.50", "1234.5", "1234.5"},
        {1, "abc", "abc", "\"abc\""},
        {2, "a\"b", "a\"b", "\"a\"b\""}, // inner quotes are not doubled
        {3, "TRUE", "TRUE", "1"},
        {4, "FALSE", "FALSE", "0"},
        {5, "#DIV/0!", "#DIV/0!", "\"#DIV/0!\""},
        {6, "", "", "\"\""},
        {7, "caf\xE9", "caf\xE9", "\"caf\xE9\""},
        {8, "-0.25", "-0.25", "-0.25"},
    };
    for (const Case& c : cases) {
        const CSSRange cell(0, c.column, 0, c.column);
        EXPECT_EQ(std::string(c.formatted) + "\r\n", Write(cell, FALSE, FALSE)) << "formatted, column " << c.column;
        EXPECT_EQ(std::string(c.valuesOnly) + "\r\n", Write(cell, TRUE, FALSE)) << "values, column " << c.column;
        EXPECT_EQ(std::string(c.quoted) + "\r\n", Write(cell, FALSE, TRUE)) << "quoted, column " << c.column;
        EXPECT_EQ(std::string(c.quoted) + "\r\n", Write(cell, TRUE, TRUE)) << "quoted wins, column " << c.column;
    }
}

TEST_F(TabTextWriterTest, FormulaCellsWriteTheirLastResultWithoutRecalculating) {
    const uint8_t tokens[] = {ptgInt, 7, 0}; // =7
    CSSRow* row = sheet->GetRow(0);
    row->EnsureSize(1);
    auto* formula = FormulaCell::New(tokens, sizeof tokens, false, false);
    row->SetAt(0, formula);
    formula->Value().SetNumber(3); // the result of an earlier calculation
    book->AddFlags(kBookRecalcPending);

    const CSSRange cell(0, 0, 0, 0);
    for (BOOL valuesOnly : {FALSE, TRUE})
        for (BOOL quoted : {FALSE, TRUE})
            EXPECT_EQ("3\r\n", Write(cell, valuesOnly, quoted)) << valuesOnly << quoted;
}

// Gnumeric writes the same plain values the same way once its own quoting is off: by
// default it would put a field holding a TAB or a double quote between quotes and
// double the inner ones, which this format never does.
TEST_F(TabTextWriterTest, PlainValuesMatchWhatGnumericWrites) {
    FillGnumericSheet();
    EXPECT_EQ(GnumericText(), Write(CSSRange(0, 0, 5, 2), TRUE, FALSE));
}

TEST_F(TabTextWriterTest, LongTextReachesTheSinkWholeInFewWrites) {
    constexpr int kRows = 3000;
    for (int16_t row = 0; row < kRows; ++row)
        for (int16_t column = 0; column < 3; ++column)
            Blank(row, column);
    std::string expected;
    for (int row = 0; row < kRows; ++row)
        expected += "\"\"\t\"\"\t\"\"\r\n";

    StringSink sink;
    WriteTabbedText(*sheet, CSSRange(0, 0, kRows - 1, 2), FALSE, sink, TRUE);
    EXPECT_EQ(expected, sink.text);
    EXPECT_LT(sink.writes, kRows / 100) << "a file makes a system call per write";
}

TEST_F(TabTextWriterTest, FailuresOfTheSinkReachTheCaller) {
    Blank(0, 0);
    FullDiskSink sink;
    try {
        WriteTabbedText(*sheet, CSSRange(0, 0, 0, 0), FALSE, sink, TRUE);
        FAIL() << "the write failure was swallowed";
    } catch (const CSSFileException& e) {
        EXPECT_EQ(FileCauseDiskFull, e.GetCause());
    }
}

TEST_F(TabTextWriterTest, WritesAFileThroughTheFileClasses) {
    Blank(0, 1);
    Blank(1, 0);
    char folder[MAX_PATH];
    char path[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, folder));
    ASSERT_NE(0u, GetTempFileNameA(folder, "ztt", 0, path));
    {
        CSSFile file;
        ASSERT_TRUE(file.Open(path, CSSFile::ModeCreate | CSSFile::ModeWrite, nullptr));
        WriteTabbedText(*sheet, CSSRange(0, 0, 1, 1), FALSE, file, TRUE);
        file.Close();
    }
    std::ifstream written(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    written.close();
    CSSFile::Remove(path);
    EXPECT_EQ("\t\"\"\r\n\"\"\t\r\n", text);
}

TEST_F(TabTextWriterTest, RangeTextIsAHostBlockEndedByNul) {
    // Whole rows without cells narrow to nothing; a plain range would still give its
    // empty fields.
    HGLOBAL empty = GetRangeTabbedText(sheet, CSSRange(0, 0, 4, kMaxCol), FALSE, FALSE);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(std::string(1, '\0'), TakeBlock(empty)) << "rows without cells: the NUL alone";

    Blank(0, 0);
    Blank(1, 1);
    HGLOBAL text = GetRangeTabbedText(sheet, CSSRange(0, 0, 1, 1), FALSE, TRUE);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::string("\"\"\t\r\n\t\"\"\r\n") + '\0', TakeBlock(text)) << "raw is the quoted form";

    EXPECT_EQ(nullptr, GetRangeTabbedText(nullptr, CSSRange(0, 0, 1, 1), FALSE, FALSE));
}

/// The text file types written through the file entry points, each test in a folder
/// of its own so that it sees every file a write leaves behind.
class TextFileTest : public TabTextWriterTest {
protected:
    void SetUp() override {
        TabTextWriterTest::SetUp();
        ASSERT_TRUE(scratch.IsMade());
    }

    std::string PathOf(const char* name) const { return scratch.PathOf(name); }
    std::vector<std::string> Files() const { return scratch.Files(); }
    std::string Read(const char* name) const {
        std::ifstream file(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Put(const char* name, const std::string& text) const {
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }

    ScratchFolder scratch{ScratchFolder::UniqueName("ztf")};
};

TEST_F(TextFileTest, TextFilesOfASheetAndOfARangeAreWhatGnumericWrites) {
    FillGnumericSheet();
    EXPECT_EQ(0, WriteRangeToFile(sheet, CSSRange(0, 0, 5, 2), PathOf("range.txt").c_str(), 6, nullptr));
    EXPECT_EQ(GnumericText(), Read("range.txt"));
    // A sheet is written as its used range.
    EXPECT_EQ(0, WriteWorkbookFile(book, nullptr, sheet, PathOf("sheet.txt").c_str(), 6));
    EXPECT_EQ(GnumericText(), Read("sheet.txt"));
    EXPECT_EQ((std::vector<std::string>{"range.txt", "sheet.txt"}), Files()) << "no temporary file is left";
}

TEST_F(TextFileTest, TypeThreeWritesTheDisplayedValuesAndTypeSixThePlainOnes) {
    ValueCell* number = sheet->GetConstantCell(1, 1); // B2: the used range starts there
    number->SetNumber(1234.5);
    number->SetFormatIndex(FormatWithNumberFormat(4)); // #,##0.00
    sheet->GetConstantCell(1, 2)->SetLogical(true);
    struct Case {
        int32_t type;
        const char* text;
    } const cases[] = {{3, "1,234.50\tTRUE\r\n"}, {6, "1234.5\tTRUE\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(0, WriteWorkbookFile(book, nullptr, sheet, PathOf("sheet.txt").c_str(), c.type));
        EXPECT_EQ(c.text, Read("sheet.txt"));
        EXPECT_EQ(
            0, WriteRangeToFile(sheet, CSSRange(1, 1, 1, 2), PathOf("range.txt").c_str(), c.type, nullptr));
        EXPECT_EQ(c.text, Read("range.txt"));
    }
}

TEST_F(TextFileTest, TypesThatNameNoFormatAreRefusedAndTouchNoFile) {
    Blank(0, 0);
    Put("old.file", "old");
    for (const int32_t type : {0, 7, 8, 11})
        EXPECT_EQ(SSErrorBadArgument,
                  WriteWorkbookFile(book, nullptr, sheet, PathOf("old.file").c_str(), type))
            << type;
    EXPECT_EQ("old", Read("old.file"));
    EXPECT_EQ(std::vector<std::string>{"old.file"}, Files());
}

TEST_F(TextFileTest, AFileIsReplacedOnlyByAWholeNewOne) {
    Blank(0, 0);
    const CSSRange cell(0, 0, 0, 0);
    Put("target.txt", std::string(100, 'o'));
    EXPECT_EQ(0, WriteRangeToFile(sheet, cell, PathOf("target.txt").c_str(), 6, nullptr));
    EXPECT_EQ("\r\n", Read("target.txt")) << "nothing of the longer old file is left";

    // A target that cannot be replaced (another program holds it open) keeps its
    // contents, and the text written for it goes.
    Put("kept.txt", "kept");
    HANDLE held =
        CreateFileA(PathOf("kept.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(SSErrorUnableToOpenFile, WriteRangeToFile(sheet, cell, PathOf("kept.txt").c_str(), 6, nullptr));
    CloseHandle(held);
    EXPECT_EQ("kept", Read("kept.txt"));
    EXPECT_EQ((std::vector<std::string>{"kept.txt", "target.txt"}), Files());

    ASSERT_TRUE(CreateDirectoryA(PathOf("sub").c_str(), nullptr));
    struct Case {
        const char* what;
        std::string path;
    } const cases[] = {
        {"a folder that does not exist", PathOf("missing\\a.txt")},
        {"a path that names a folder", scratch.Path()},
        {"a folder in the target's place", PathOf("sub")},
        {"an empty path", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SSErrorUnableToOpenFile, WriteRangeToFile(sheet, cell, c.path.c_str(), 3, nullptr))
            << c.what;
        EXPECT_EQ(SSErrorUnableToOpenFile, WriteWorkbookFile(book, nullptr, sheet, c.path.c_str(), 3))
            << c.what;
    }
    EXPECT_EQ((std::vector<std::string>{"kept.txt", "target.txt"}), Files());
    RemoveDirectoryA(PathOf("sub").c_str());
}

TEST(GlobalTextSink, GrowsAsWrittenAndHandsOutTheTextCutToSize) {
    GlobalTextSink sink;
    sink.Open();
    // Enough to double the block twice, in pieces that straddle each boundary.
    std::string expected;
    for (int i = 0; expected.size() < 3 * GlobalTextSink::kInitialCapacity + 100; ++i) {
        const std::string piece(1000 + i % 7, static_cast<char>('a' + i % 26));
        sink.Write(piece.data(), static_cast<uint32_t>(piece.size()));
        expected += piece;
    }
    sink.Write("", 0);
    EXPECT_EQ(expected.size(), sink.GetLength());
    EXPECT_EQ(expected + '\0', TakeBlock(sink.Detach()));
    EXPECT_EQ(nullptr, sink.Detach()) << "the block went to the caller";
}

TEST(GlobalTextSink, TheNulMayNeedRoomOfItsOwn) {
    GlobalTextSink sink;
    sink.Open();
    const std::string full(GlobalTextSink::kInitialCapacity, 'f');
    sink.Write(full.data(), static_cast<uint32_t>(full.size()));
    EXPECT_EQ(full + '\0', TakeBlock(sink.Detach()));
}

TEST(GlobalTextSink, ALengthPastTheCountIsRefusedAndKeepsTheText) {
    GlobalTextSink sink;
    sink.Open();
    sink.Write("kept", 4);
    // The length would pass the 32-bit count: refused before a byte is read.
    EXPECT_THROW(sink.Write("x", UINT32_MAX), CSSMemoryException);
    EXPECT_EQ(4u, sink.GetLength());
    EXPECT_EQ(std::string("kept") + '\0', TakeBlock(sink.Detach()));
}

TEST(GlobalTextSink, OnlyAnOpenedSinkTakesText) {
    GlobalTextSink unopened;
    EXPECT_EQ(nullptr, unopened.Detach());
    EXPECT_THROW(unopened.Write("x", 1), CSSFileException);

    GlobalTextSink reopened;
    reopened.Open();
    reopened.Write("old", 3);
    reopened.Open(); // starts again
    EXPECT_EQ(std::string(1, '\0'), TakeBlock(reopened.Detach()));

    GlobalTextSink dropped;
    dropped.Open();
    dropped.Write("left behind", 11); // the destructor frees the block
}

} // namespace
