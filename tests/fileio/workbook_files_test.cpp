// The read entry points: detection by content, the compound path, what a failed read
// leaves; write, read and write again byte for byte in every container; and the
// committed fixtures of other programs read with everything xlrd reports of them.
#include "fileio/workbook_files.h"

#include "fileio/record_stream.h"
#include "fileio/workbook_writer.h"
#include "foundation/error_codes.h"
#include "foundation/files.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/font_record.h"
#include "model/number_format.h"
#include "model/sheet.h"
#include "model/span_list.h"
#include "model/view_settings.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, not an error, so a caller comparing two
// results must also check that they are not empty.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// The bytes of the "Book" stream of a compound file; empty when there is none.
std::string BookStreamOf(const std::string& path) {
    // Each char becomes one wchar_t with no code page conversion, which is exact for ASCII paths.
    const std::wstring wide(path.begin(), path.end());
    IStorage* storage = nullptr;
    // Opening fails for a file that is not a compound file as well as for a missing one; both give
    // the empty result.
    if (FAILED(
            StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage)))
        return {};
    IStream* stream = nullptr;
    std::string bytes;
    // OpenStream requires exclusive sharing for the stream, even though the storage itself is open
    // for reading with other readers allowed.
    if (SUCCEEDED(storage->OpenStream(L"Book", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
        char chunk[4096];
        ULONG got = 0;
        // At the end of the stream Read still succeeds and may return fewer bytes than asked, so
        // the loop stops on a count of zero, not on an error.
        while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &got)) && got != 0)
            bytes.append(chunk, got);
        stream->Release();
    }
    storage->Release();
    return bytes;
}

/// A workbook made empty with its defaults, as the entry points are given one to
/// read into; `shown` completes its built-in tables too, as a view shows a book.
class FreshBook {
public:
    // The one reference taken here is given back by the destructor. The defaults are set before
    // the built-in tables are completed.
    explicit FreshBook(bool shown = false) : m_book(new CSSBook()) {
        m_book->AddRef();
        m_book->SetDefaults();
        if (shown)
            m_book->EnsureBuiltinTables();
    }
    // A copy would hold the same pointer without a reference of its own, and the two destructors
    // would release it twice.
    FreshBook(const FreshBook&) = delete;
    FreshBook& operator=(const FreshBook&) = delete;
    ~FreshBook() { m_book->Release(false); }
    CSSBook* operator->() const { return m_book; }
    CSSBook* Get() const { return m_book; }

private:
    CSSBook* m_book;
};

class WorkbookFilesTest : public testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, so the code page is set up
    // before any test makes a book.
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }

    std::string PathOf(const char* name) const { return scratch.PathOf(name); }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // reader opens it. Binary mode keeps line ends as given, NUL bytes are written too, and an
    // earlier file of the same name is replaced.
    void Put(const char* name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    /// Fills a book with values, formats, a formula, two sheets and sizes.
    static void Fill(CSSBook& book) {
        // The ASSERT macros below leave Fill alone when they fail; the calling test goes on with a
        // partly filled book, though it is marked as failed.
        book.SetSheetCount(2);
        CSSSheet& first = *book.GetSheet(0);
        // Row 0 holds 1.5, "text", 1 and 2, so the SUM over A1:D1 set below skips the text and
        // gives 4.5, the result the tests look for after reading back.
        first.GetConstantCell(0, 0)->SetNumber(1.5);
        first.GetConstantCell(0, 1)->SetText("text");
        first.GetConstantCell(0, 2)->SetNumber(1);
        first.GetConstantCell(0, 3)->SetNumber(2);
        first.GetConstantCell(1, 0)->SetLogical(true);
        first.GetConstantCell(1, 1)->SetNumber(0.1);
        // This cell is asked for but given no value, so a blank cell goes through the writer and
        // reader along with the filled ones.
        first.GetConstantCell(1, 2);
        // Rows and columns count from zero: CellRef(2, 0) is A3, just below the two rows of
        // constants.
        ASSERT_EQ(0, first.SetCellFormula(CellRef(2, 0), "SUM(A1:D1)", false));
        ASSERT_EQ(0, book.SetDefinedName(0, 0, "Total", "Sheet1!$A$1:$A$3", false));
        // The two indexes are the first and last of the range, so this sizes column 1 alone, and
        // the next call row 2 alone.
        ASSERT_EQ(0, first.ColumnSizes().SetSizeOverRange(&first, 1, 1, 5000, false, false));
        ASSERT_EQ(0, first.RowSizes().SetSizeOverRange(&first, 2, 2, 600, false, false));
        book.GetSheet(1)->GetConstantCell(4, 4)->SetText("second");
        // The formula gets its value here, after its inputs are set and before any writing; the
        // tests that read the book back do not recalculate it.
        RecalcBook(book, -1);
    }

    // GoogleTest builds a new fixture object for each test, so each one asks for a folder name of
    // its own.
    ScratchFolder scratch{ScratchFolder::UniqueName("ztr")};
};

TEST_F(WorkbookFilesTest, TheReaderIsChosenByTheFilesFirstBytes) {
    // Byte strings holding NULs are given with their length, since a plain literal would end at
    // the first NUL. The control character's literal is split in two because a hex escape takes as
    // many hex digits as follow, and would swallow the "cd".
    struct Case {
        const char* what;
        std::string bytes;
        int32_t code;
        int32_t type;
    } const cases[] = {
        {"an empty file", "", SSErrorInvalidFile, 0},
        {"a line of text", "a\tb\r\n", 0, 3},
        {"text of one field, no line end", "7", 0, 3},
        {"a sheet's BOF first", std::string("\x09\x08\x08\x00\x00\x05\x10\x00\x6C\x09\xC9\x07", 12),
         SSErrorInvalidFile, 0},
        {"an Excel 97 BOF", std::string("\x09\x08\x08\x00\x00\x06\x05\x00\x6C\x09\xC9\x07", 12),
         SSErrorInvalidFile, 0},
        {"a compact BOF and nothing else", std::string("\x09\x00\x05\x05\x00", 5), SSErrorInvalidFile, 0},
        {"bytes with a NUL among them", std::string("ab\0cdefgh", 9), SSErrorInvalidFile, 0},
        {"a control character",
         "ab\x01"
         "cd",
         SSErrorInvalidFile, 0},
    };
    for (const Case& c : cases) {
        Put("in.dat", c.bytes);
        FreshBook book;
        // The start value is neither of the expected types, 0 and 3, so the check below also
        // proves that a failed read sets the type.
        int32_t type = -1;
        EXPECT_EQ(c.code, ReadWorkbookFile(book.Get(), PathOf("in.dat").c_str(), type)) << c.what;
        EXPECT_EQ(c.type, type) << c.what;
        EXPECT_FALSE(book->IsReadingFile()) << c.what << ": the mark goes with the read";
    }
    FreshBook book;
    int32_t type = -1;
    EXPECT_EQ(SSErrorUnableToOpenFile, ReadWorkbookFile(book.Get(), PathOf("missing.xls").c_str(), type));
    // The same book is read into again after the failed open, so that failure must leave it
    // usable. The tab puts 2 in row 0, column 1, and the second line puts "x" in row 1, column 0.
    Put("in.txt", "1\t2\r\nx\r\n");
    ASSERT_EQ(0, ReadWorkbookFile(book.Get(), PathOf("in.txt").c_str(), type));
    EXPECT_STREQ("x", book->GetSheet(0)->GetCellText(CellRef(1, 0), false));
    EXPECT_EQ(2.0, book->GetSheet(0)->CellAt(0, 1)->Value().GetNumber());
}

TEST_F(WorkbookFilesTest, WhatIsWrittenReadsBackAndWritesTheSameBytes) {
    // `type` goes to the writer and must come back from the reader. Both native cases have type 5
    // and differ by the book's compression flag; `compound` tells where the bytes to compare are
    // found.
    struct Case {
        const char* what;
        int32_t type;
        bool compressed;
        bool compound;
    } const cases[] = {
        {"Excel 5/7", 4, false, true},
        {"native, compound", 5, false, true},
        {"native, compact", 5, true, false},
    };
    for (const Case& c : cases) {
        // The book to be written has its built-in tables completed, while the one read into below
        // starts with the defaults alone.
        FreshBook book(true);
        Fill(*book.Get());
        // The flag is set or cleared explicitly, so no case depends on what a new book starts
        // with.
        if (c.compressed)
            book->AddFlags(kBookCompressedFiles);
        else
            book->ClearFlags(kBookCompressedFiles);
        ASSERT_EQ(0,
                  WriteWorkbookFile(book.Get(), nullptr, book->GetSheet(0), PathOf("one").c_str(), c.type));
        FreshBook read;
        int32_t type = 0;
        ASSERT_EQ(0, ReadWorkbookFile(read.Get(), PathOf("one").c_str(), type)) << c.what;
        EXPECT_EQ(c.type, type) << c.what;
        CSSSheet& first = *read->GetSheet(0);
        EXPECT_EQ(2, read->GetSheetCount()) << c.what;
        EXPECT_STREQ("1.5", first.GetCellText(CellRef(0, 0), false)) << c.what;
        EXPECT_STREQ("text", first.GetCellText(CellRef(0, 1), false)) << c.what;
        EXPECT_STREQ("TRUE", first.GetCellText(CellRef(1, 0), false)) << c.what;
        // The sum of 1.5, 1 and 2, with the text cell in the range left out; the next check makes
        // sure that it came back as a formula and not as a plain number.
        EXPECT_STREQ("4.5", first.GetCellText(CellRef(2, 0), false)) << c.what;
        EXPECT_TRUE(first.CellAt(2, 0)->IsFormula()) << c.what;
        EXPECT_STREQ("second", read->GetSheet(1)->GetCellText(CellRef(4, 4), false)) << c.what;
        EXPECT_EQ(5000, first.ColumnSizes().GetSize(1)) << c.what;
        EXPECT_EQ(600, first.RowSizes().GetSize(2)) << c.what;
        EXPECT_NE(nullptr, read->FindName("Total")) << c.what;
        // The compression flag is not touched on this book. The two native cases can both give
        // equal bytes only if reading brings back the form the file was in.
        ASSERT_EQ(0,
                  WriteWorkbookFile(read.Get(), nullptr, read->GetSheet(0), PathOf("two").c_str(), c.type));
        // For a compound file the Book stream is compared, not the whole file, since the container
        // around it can differ between two writes of the same book.
        const std::string once = c.compound ? BookStreamOf(PathOf("one")) : ReadAll(PathOf("one"));
        const std::string twice = c.compound ? BookStreamOf(PathOf("two")) : ReadAll(PathOf("two"));
        // Both helpers return an empty string on failure, and two empty strings would pass the
        // comparison below.
        EXPECT_FALSE(once.empty()) << c.what;
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of the whole
        // binary contents.
        EXPECT_TRUE(once == twice) << c.what << ": " << once.size() << " and " << twice.size() << " bytes";
    }
}

TEST_F(WorkbookFilesTest, BlobsGoBothWaysAfterTheReservedBytes) {
    FreshBook book(true);
    Fill(*book.Get());
    // The writer hands back a global memory block through this handle. The block belongs to the
    // test, which frees both blocks at the end.
    HGLOBAL block = nullptr;
    ASSERT_EQ(0, WriteWorkbookMemory(book.Get(), nullptr, block, 16));
    FreshBook read;
    EXPECT_EQ(0, ReadWorkbookMemory(read.Get(), block, 16));
    EXPECT_STREQ("4.5", read->GetSheet(0)->GetCellText(CellRef(2, 0), false));
    HGLOBAL again = nullptr;
    ASSERT_EQ(0, WriteWorkbookMemory(read.Get(), nullptr, again, 16));
    ASSERT_EQ(GlobalSize(block) >= 20, true);
    const auto* a = static_cast<const uint8_t*>(GlobalLock(block));
    const auto* b = static_cast<const uint8_t*>(GlobalLock(again));
    // The first four bytes are a little-endian length that does not count itself: 2C 01 00 00
    // would be 300, with 304 bytes compared. GlobalSize can be larger than the size asked for, so
    // it is not used as the length. The cast keeps the top byte from being shifted into the sign
    // bit of an int.
    const uint32_t length = a[0] | (a[1] << 8) | (a[2] << 16) | (uint32_t(a[3]) << 24);
    EXPECT_EQ(0, std::memcmp(a, b, length + 4));
    GlobalUnlock(again);
    GlobalUnlock(block);
    // The wrong count of reserved bytes puts the start in the wrong place.
    FreshBook wrong;
    EXPECT_EQ(SSErrorInvalidFile, ReadWorkbookMemory(wrong.Get(), block, 15));
    GlobalFree(again);
    GlobalFree(block);
}

TEST_F(WorkbookFilesTest, ACompoundFileNeedsItsBookStreamAndItsBof) {
    const std::string path = PathOf("book.xls");
    const std::wstring wide(path.begin(), path.end());
    // STGM_CREATE replaces the file left by an earlier call, so the second compound file holds the
    // Book stream alone. A failed ASSERT in here leaves the lambda, not the test.
    auto makeCompound = [&](const wchar_t* streamName, const std::string& bytes) {
        IStorage* storage = nullptr;
        ASSERT_TRUE(SUCCEEDED(StgCreateDocfile(
            wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)));
        IStream* stream = nullptr;
        ASSERT_TRUE(SUCCEEDED(storage->CreateStream(
            streamName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)));
        ULONG written = 0;
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        // The stream is released before its storage, and both before the lambda returns: they are
        // open exclusively, and the reader has to open the same path next.
        stream->Release();
        storage->Release();
    };
    int32_t type = -1;
    // A sound container without a stream named Book counts as a file that cannot be opened, not as
    // an invalid one.
    makeCompound(L"Workbook", "anything");
    FreshBook noStream;
    EXPECT_EQ(SSErrorUnableToOpenFile, ReadWorkbookFile(noStream.Get(), path.c_str(), type));
    // The stream exists this time but starts with a compact BOF, the form that belongs to files
    // outside a container. The error is therefore the one for invalid content.
    makeCompound(L"Book", std::string("\x09\x00\x05\x05\x00\x0A", 6));
    FreshBook compact;
    EXPECT_EQ(SSErrorInvalidFile, ReadWorkbookFile(compact.Get(), path.c_str(), type))
        << "a compound stream has plain records only";
}

// The compound file is read from its bytes in memory: a file cut anywhere, its
// sectors claimed past its end, is refused as before and never read outside them.
TEST_F(WorkbookFilesTest, ACompoundFileCutShortIsRefused) {
    FreshBook written(true);
    CSSSheet& sheet = *written->GetSheet(0);
    // Each of the 2000 cells holds row * 10 + column, so the last one, row 199 and column 9, holds
    // 1999. That cell shows below whether the end of the data was reached.
    for (int row = 0; row < 200; ++row)
        for (int column = 0; column < 10; ++column)
            sheet.GetConstantCell(row, column)->SetNumber(row * 10 + column);
    ASSERT_EQ(0, WriteWorkbookFile(written.Get(), nullptr, &sheet, PathOf("whole.xls").c_str(), 4));
    const std::string whole = ReadAll(PathOf("whole.xls"));
    // With more than 8192 bytes, half the file is over 4096, so the four lengths below are
    // distinct, increasing and all shorter than the whole.
    ASSERT_GT(whole.size(), 8192u);
    // A compound file's header takes 512 bytes: the first cut keeps just that, the second one byte
    // more. The others lose half of the file and its last 512 bytes.
    for (const size_t length : {size_t(512), size_t(513), whole.size() / 2, whole.size() - 512}) {
        Put("cut.xls", whole.substr(0, length));
        FreshBook read;
        int32_t type = -1;
        const int32_t code = ReadWorkbookFile(read.Get(), PathOf("cut.xls").c_str(), type);
        // Either code counts as a refusal, because the cut may be noticed on opening the container
        // or on reading its contents.
        EXPECT_TRUE(code == SSErrorInvalidFile || code == SSErrorUnableToOpenFile) << length << ": " << code;
        EXPECT_EQ(0, type) << length;
        // The refused read must still leave a first sheet in the book, and must not have brought
        // in the last cell.
        EXPECT_EQ(nullptr, read->GetSheet(0)->CellAt(199, 9)) << length;
    }
    // The uncut file has to read in full, which shows that the refusals above come from the
    // cutting.
    FreshBook read;
    int32_t type = 0;
    ASSERT_EQ(0, ReadWorkbookFile(read.Get(), PathOf("whole.xls").c_str(), type));
    EXPECT_STREQ("1999", read->GetSheet(0)->GetCellText(CellRef(199, 9), false));
}

//===-- The fixtures of other programs -------------------------------------===//

/// One fact of a fixture's .expected file (see tests/fixtures/excel5/xlrd_expected.py);
/// `name` is the path in the fixtures' folder.
std::vector<std::vector<std::string>> ExpectedFacts(const std::string& name) {
    std::ifstream file(std::string(ZT_FIXTURE_DIR "/") + name, std::ios::binary);
    // A function that returns a value cannot use ASSERT. A missing file is noted here and gives no
    // facts, which CheckFixture's count of facts then reports as well.
    EXPECT_TRUE(file) << name;
    std::vector<std::vector<std::string>> facts;
    std::string line;
    // Lines end at \n alone and the file is read as binary, so a \r before it would stay in the
    // last field and spoil its comparison.
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        // An empty field between two tabs is kept, which a blank cell's value needs. An empty
        // field at the very end of a line is dropped, so the field count comes out one lower.
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        facts.push_back(fields);
    }
    return facts;
}

/// The value of a text, logical or error cell in the form the expected file
/// writes it.
std::string ValueText(const ValueCell& cell, int kind) {
    // Kinds 2 and 3, the numbers, are compared by the caller. A cell of another type than its kind
    // gives a marker in angle brackets, so the failure message tells a wrong type from a wrong
    // value.
    const CellValue& value = cell.Value();
    switch (kind) {
    case 1:
        return value.IsText() ? value.TextPtr() : "<not text>";
    case 4:
        return value.IsLogical() ? std::to_string(value.GetLogical() != 0 ? 1 : 0) : "<not logical>";
    case 5:
        return value.IsError() ? std::to_string(value.ErrorToCode()) : "<not an error>";
    case 6:
        return value.IsBlank() ? "" : "<not blank>";
    default:
        return "<blank>";
    }
}

/// Reads the fixture `xls` of the folder `folder` and compares the book with what xlrd
/// reported of it; the file must read as `fileType`. An Excel 4 file numbers its
/// colours in its own way: xlrd's index is compared through that numbering.
void CheckFixture(const char* xls, const char* expected, const char* folder = "excel5",
                  int32_t fileType = 4) {
    FreshBook book;
    int32_t type = 0;
    const std::string path = std::string(ZT_FIXTURE_DIR "/") + folder + "/" + xls;
    ASSERT_EQ(0, ReadWorkbookFile(book.Get(), path.c_str(), type));
    EXPECT_EQ(fileType, type);
    const bool excel4 = fileType == 1 || fileType == 2;
    // Made after the read, over the book just filled, and used below solely to turn an Excel 4
    // file's colour numbers into the book's.
    Excel4RecordStream excel4Colours(book.Get());
    int facts = 0;
    for (const std::vector<std::string>& fact : ExpectedFacts(std::string(folder) + "/" + expected)) {
        SCOPED_TRACE(testing::Message() << xls << ":" << ::testing::PrintToString(fact));
        ++facts;
        const std::string& what = fact.at(0);
        // Names are handled before the sheet lookup because their second field is the name's text;
        // taken as a sheet number, it would make std::stoi throw.
        if (what == "name") {
            ASSERT_EQ(4u, fact.size());
            // Names of one sheet's scope (the print settings some writers add) are
            // the sheets' business; the book's names are checked by their text.
            if (fact[2] != "-1")
                continue;
            const CSSName* name = book->FindName(fact[1].c_str());
            ASSERT_NE(nullptr, name);
            EXPECT_STREQ(fact[3].c_str(), name->GetFormulaText(*book.Get(), 0, 0));
            continue;
        }
        // In the remaining kinds of fact the second field is the sheet's index, counted from zero.
        CSSSheet* sheet = book->GetSheet(std::stoi(fact.at(1)));
        ASSERT_NE(nullptr, sheet);
        // Dropping the last four characters removes the extension: "excel4_sheet.xls" must give a
        // sheet called "excel4_sheet".
        if (what == "sheet") {
            // An Excel 4 sheet takes the name of its file.
            const std::string name = excel4 ? std::string(xls).substr(0, std::strlen(xls) - 4) : fact.at(2);
            EXPECT_STREQ(name.c_str(), sheet->GetName().GetText());
        } else if (what == "cell") {
            // The fields after the word "cell" are sheet, row, column, kind, value, number format,
            // font face, weight, italic, underline, height and colour. The count is checked first
            // because the fields are then indexed without a bounds check.
            ASSERT_EQ(13u, fact.size());
            const int row = std::stoi(fact[2]);
            const int column = std::stoi(fact[3]);
            const int kind = std::stoi(fact[4]);
            const ValueCell* cell = sheet->CellAt(row, column);
            ASSERT_NE(nullptr, cell);
            // xlrd reports dates as kind 3, but the cell stores a plain number either way. The
            // comparison is exact, so the expected file must give enough digits to restore the
            // same double.
            if (kind == 2 || kind == 3) {
                ASSERT_TRUE(cell->Value().IsNumber());
                EXPECT_EQ(std::strtod(fact[5].c_str(), nullptr), cell->Value().GetNumber());
            } else {
                EXPECT_EQ(fact[5], ValueText(*cell, kind));
            }
            // The same format, whatever escapes its text is written with.
            const NumberFormatRecord* format = NumberFormatOf(*book.Get(), *cell);
            ASSERT_NE(nullptr, format);
            NumberFormatRecord expectedFormat;
            int errorAt = 0;
            // A format text that does not parse ends the check here, before the half-made record
            // could be compared.
            ASSERT_TRUE(expectedFormat.Parse(fact[6].c_str(), &errorAt, 2));
            EXPECT_EQ(0, expectedFormat.Differs(*format)) << format->ToText(2);
            const CellFormatRecord* cellFormat = FormatRecordOfCell(*book.Get(), *cell);
            ASSERT_NE(nullptr, cellFormat);
            // A cell leads to its format record, that record to a font index, and the index to an
            // entry of the book's font table. Entries come back as a base type; those of Fonts()
            // are font records, which makes the cast valid.
            const auto* font =
                static_cast<const FontRecord*>(book->Fonts().RecordAt(cellFormat->GetFontIndex()));
            ASSERT_NE(nullptr, font);
            EXPECT_EQ(fact[7], font->GetFace());
            // The file's weight is a number while the book is asked for a yes or no: 700 and above
            // counts as bold, so 400 does not.
            EXPECT_EQ(std::stoi(fact[8]) >= 700, font->IsBold()) << "weight " << fact[8];
            EXPECT_EQ(fact[9] == "1", font->IsItalic());
            EXPECT_EQ(fact[10] == "1", font->IsUnderline());
            EXPECT_EQ(std::stoi(fact[11]), font->GetHeight());
            const int color = std::stoi(fact[12]);
            EXPECT_EQ(excel4 ? excel4Colours.ColorFromFile(color, 0) : color, font->GetColor());
        } else if (what == "width") {
            EXPECT_EQ(std::stoi(fact.at(3)), sheet->ColumnSizes().GetSize(std::stoi(fact.at(2))));
        } else if (what == "height") {
            EXPECT_EQ(std::stoi(fact.at(3)), sheet->RowSizes().GetSize(std::stoi(fact.at(2))));
        } else if (what == "pane") {
            const SheetViewSettings& settings = sheet->ViewSettings();
            EXPECT_EQ(fact.at(2) == "1", (settings.displayFlags & kFrozenPanes) != 0);
            // The row and column counts are compared for frozen panes alone; for other sheets just
            // the absence of the flag is checked.
            if (fact.at(2) == "1") {
                EXPECT_EQ(std::stoi(fact.at(3)), settings.fixedRows);
                EXPECT_EQ(std::stoi(fact.at(4)), settings.fixedCols);
            }
        } else {
            // A kind of fact not handled above fails the test instead of being passed over, so a
            // new kind in the expected files needs a branch here.
            ADD_FAILURE() << "unknown fact " << what;
        }
    }
    // Without this, an empty expected file would pass with nothing compared. Skipped sheet names
    // count too, as the counter goes up before they are passed over.
    EXPECT_GT(facts, 10);
}

TEST_F(WorkbookFilesTest, GnumericsAndLibreOfficesBooksReadAsXlrdReportsThem) {
    // The default arguments apply: the excel5 folder and file type 4. A fatal failure in the first
    // call leaves CheckFixture alone, so the second fixture is still checked.
    CheckFixture("gnumeric_book.xls", "gnumeric_book.expected");
    CheckFixture("libreoffice_book.xls", "libreoffice_book.expected");
}

/// The fields of a line of Gnumeric's CSV export (fields with commas or quotes are
/// quoted; the fixtures have none).
std::vector<std::vector<std::string>> CsvRows(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        // "1,,3" gives three fields with an empty one in the middle, while "1,2," gives two: an
        // empty last field is dropped, and the caller does not look at that cell.
        while (std::getline(split, field, ','))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(WorkbookFilesTest, Excel4FixturesReadAsXlrdAndGnumericReadThem) {
    struct Fixture {
        const char* xls;
        const char* expected;
        const char* csv;
        int32_t type;
    } const fixtures[] = {{"excel4_sheet.xls", "excel4_sheet.expected", "excel4_sheet.csv", 2},
                          {"native2_sheet.xls", "native2_sheet.expected", "native2_sheet.csv", 1}};
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.xls);
        // CheckFixture reads a book of its own; the one read below serves the CSV comparison, the
        // formula texts and the recalculation.
        CheckFixture(f.xls, f.expected, "excel4", f.type);
        FreshBook book;
        int32_t type = 0;
        ASSERT_EQ(
            0, ReadWorkbookFile(book.Get(), (std::string(ZT_FIXTURE_DIR "/excel4/") + f.xls).c_str(), type));
        CSSSheet& sheet = *book->GetSheet(0);
        // Gnumeric's values: numbers by value (its dates in its own format), the rest as text.
        const auto rows = CsvRows(std::string(ZT_FIXTURE_DIR "/excel4/") + f.csv);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const std::string& field = rows[r][c];
                const ValueCell* cell = sheet.CellAt(static_cast<int>(r), static_cast<int>(c));
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << c << ": " << field);
                // An empty field does not say whether the cell is blank or absent, so either is
                // accepted.
                if (field.empty()) {
                    EXPECT_TRUE(cell == nullptr || cell->Value().IsBlank());
                    continue;
                }
                ASSERT_NE(nullptr, cell);
                char* end = nullptr;
                const double number = std::strtod(field.c_str(), &end);
                // The whole field must have been taken as a number: "3/4" stops at the slash. A
                // number cell whose field is not a plain number, such as a date, falls through
                // both branches and is not compared here.
                if (cell->Value().IsNumber() && *end == '\0') {
                    EXPECT_EQ(number, cell->Value().GetNumber());
                } else if (!cell->Value().IsNumber()) {
                    EXPECT_STREQ(field.c_str(), sheet.GetCellText(CellRef(int16_t(r), int16_t(c)), false));
                }
            }
        // The formulas in our tokens: arithmetic, SUM, the lookup of three arguments
        // (a variable count in ours), IF over a name whose jumps moved, text.
        const struct {
            int row, column;
            const char* text;
        } formulas[] = {{0, 2, "A1*2"},
                        {2, 0, "SUM(A1:B2)"},
                        {2, 1, "VLOOKUP(7,B2:C2,2)"},
                        {2, 2, "IF(A1>1,Rate,0)"},
                        {2, 3, "\"ab\"&\"cd\""}};
        for (const auto& formula : formulas)
            EXPECT_STREQ(formula.text,
                         sheet.GetFormulaText(CellRef(int16_t(formula.row), int16_t(formula.column)), false));
        // Recalculated, they give what the file stored.
        RecalcBook(*book.Get(), -1);
        // The other branch of this IF gives 0, so 0.25 shows that the condition held and the name
        // Rate was evaluated after its jumps were moved.
        EXPECT_STREQ("0.25", sheet.GetCellText(CellRef(2, 2), false));
        EXPECT_STREQ("12345", sheet.GetCellText(CellRef(2, 1), false));
    }
}

} // namespace
