// The workbook writer: the records it writes and their order, the cell records it
// chooses, the texts and colours it must write so that they read back, and the
// offsets it patches; the file entry points around it: containers, temporary files,
// refused types and paths.
#include "fileio/workbook_writer.h"

#include "fileio/record_stream.h"
#include "fileio/workbook_files.h"
#include "foundation/error_codes.h"
#include "foundation/files.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/extern_links.h"
#include "model/font_record.h"
#include "model/graphic_object.h"
#include "model/sheet_objects.h"
#include "model/sheet.h"
#include "support/record_bytes.h"
#include "support/scratch_folder.h"
#include "view/objects/object_kinds.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One record parsed back from written bytes. The body leaves out the header, while the offset is
// that of the header itself, so a position stored inside one record can be compared with the place
// where another begins.
struct Record {
    uint16_t type;
    Bytes body;
    uint32_t offset; ///< where its header starts in the file
};

/// The records of a written file, with plain or compact headers.
std::vector<Record> RecordsOf(const Bytes& bytes, bool compact) {
    // The caller must name the header form the bytes were written with. The two forms differ in
    // size, so a wrong choice would misread the first length and lose every boundary after it.
    ByteFile file(bytes);
    RecordStream stream(nullptr, compact ? TRUE : FALSE);
    std::vector<Record> records;
    while (file.GetPosition() < bytes.size()) {
        // Taken before the read, because ReadNextRecord moves the file past the header.
        const uint32_t at = file.GetPosition();
        uint16_t length = 0;
        const auto type = static_cast<uint16_t>(stream.ReadNextRecord(file, length));
        Bytes body(length);
        stream.ReadBytes(body.data(), length);
        records.push_back({type, body, at});
    }
    return records;
}

// The result points into `records` and copies nothing, so the pointers hold only while that vector
// lives unchanged. File order is kept, which lets a test match the n-th record to the n-th sheet.
std::vector<const Record*> OfType(const std::vector<Record>& records, uint16_t type) {
    std::vector<const Record*> found;
    for (const Record& record : records)
        if (record.type == type)
            found.push_back(&record);
    return found;
}

// Low byte first: the bytes 6C 09 give 0x096C. There is no bounds check, so the body must reach at
// least to at + 1.
uint16_t U16At(const Bytes& body, size_t at) {
    return static_cast<uint16_t>(body[at] | (body[at + 1] << 8));
}

// Gives each test a fresh book with its built-in tables and first sheet. Tests change the model,
// write it to memory and look at the parsed records, so no file or container is involved until the
// derived fixture adds them.
class WorkbookWriterTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        book = new CSSBook();
        // This reference is the one TearDown gives back with Release; the book is never deleted
        // directly.
        book->AddRef();
        book->SetDefaults();
        book->EnsureBuiltinTables();
        // Borrowed from the book, so it needs no release of its own.
        sheet = book->GetSheet(0);
    }
    void TearDown() override { book->Release(false); }

    /// The bytes of the book written as `type` to memory.
    Bytes Write(int32_t type) {
        ByteFile file;
        WriteExcel5Book(*book, nullptr, file, type);
        return file.GetBytes();
    }
    /// Type 4 (plain headers), or type 5 with Compressed off.
    std::vector<Record> PlainRecords(int32_t type = SSFileExcel5) {
        // The flag stays cleared on the book after the call. It has to go before the write, since
        // RecordsOf is told here to expect plain headers.
        book->ClearFlags(kBookCompressedFiles);
        return RecordsOf(Write(type), false);
    }
    /// The records of the first sheet's substream.
    std::vector<Record> SheetRecords(const std::vector<Record>& records) {
        // The first BOF opens the workbook's own records and the second opens the first sheet.
        // Copying while the count is 2 takes that second BOF and what follows it, up to the third
        // BOF or the end of the file.
        std::vector<Record> substream;
        int bofs = 0;
        for (const Record& record : records) {
            if (record.type == kRecordBof)
                ++bofs;
            if (bofs == 2)
                substream.push_back(record);
        }
        return substream;
    }

    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
};

TEST_F(WorkbookWriterTest, ANativeBookStartsWithItsBofAndTheNativeMark) {
    book->AddFlags(kBookCompressedFiles);
    const Bytes compact = Write(SSFileZentab3);
    // After the byte 09 come 00 05 05 00, the same four bytes that begin the plain BOF body
    // checked below; the plain body goes on for four more. The native mark shows here as EE, the
    // low byte of its plain type 0x7EEE.
    const Bytes expected = {0x09, 0x00, 0x05, 0x05, 0x00, 0xEE, 0x04, 0x00, 0x00, 0x00, 0x00};
    // An ASSERT, because the next line copies 11 bytes and must not run past a shorter result.
    ASSERT_GE(compact.size(), expected.size());
    EXPECT_EQ(expected, Bytes(compact.begin(), compact.begin() + 11));
    const std::vector<Record> plain = PlainRecords(SSFileZentab3);
    ASSERT_GE(plain.size(), 2u);
    EXPECT_EQ((Bytes{0x00, 0x05, 0x05, 0x00, 0x6C, 0x09, 0xC9, 0x07}), plain[0].body);
    EXPECT_EQ(0x7EEE, plain[1].type);
}

TEST_F(WorkbookWriterTest, AnExcelBookHasNoPrivateRecordsAndEachOffsetFindsItsSheet) {
    book->SetSheetCount(3);
    book->GetSheet(1)->SetStoredTypeBits(1); // hidden
    const std::vector<Record> records = PlainRecords();
    for (const Record& record : records)
        EXPECT_FALSE(record.type >= 0x7EEC && record.type <= 0x7EF7) << std::hex << record.type;
    // 0x0085 is the record that lists one sheet: its first four bytes give the position of the
    // sheet's BOF, and the byte at 5 holds the bits set above.
    const auto bounds = OfType(records, 0x0085);
    ASSERT_EQ(3u, bounds.size());
    EXPECT_EQ(0, bounds[0]->body[5]);
    EXPECT_EQ(1, bounds[1]->body[5]) << "the sheet-type bits of the file it came from";
    for (const Record* bound : bounds) {
        // The position is put together from two 16-bit halves, low half first. It can be compared
        // with Record::offset directly because Write produces the bare record stream, with nothing
        // in front of it.
        const uint32_t offset = U16At(bound->body, 0) | (uint32_t(U16At(bound->body, 2)) << 16);
        bool found = false;
        // The BOF must also carry 0x10, the worksheet kind. The workbook's own BOF carries 5 in
        // the same place, so an offset left pointing at the start of the file would not pass.
        for (const Record& record : records)
            found = found ||
                    (record.offset == offset && record.type == kRecordBof && U16At(record.body, 2) == 0x10);
        EXPECT_TRUE(found) << offset;
    }
}

TEST_F(WorkbookWriterTest, CellRecordsFollowTheValues) {
    sheet->GetConstantCell(0, 0)->SetNumber(1);
    sheet->GetConstantCell(0, 1)->SetNumber(2);
    sheet->GetConstantCell(0, 2)->SetNumber(3);
    // 1.5 is 0x3FF8000000000000 as a double, so nothing is lost when the low half is dropped. 0.1
    // is 0x3FB999999999999A, whose low half is not zero, and it takes the full eight bytes.
    sheet->GetConstantCell(1, 0)->SetNumber(1.5);
    sheet->GetConstantCell(2, 0)->SetNumber(0.1);
    // Asking for the cell is enough to create it. Without a value it is written as a blank, and
    // two side by side make a run.
    sheet->GetConstantCell(3, 0);
    sheet->GetConstantCell(3, 1);
    sheet->GetConstantCell(4, 0)->SetText("text");
    sheet->GetConstantCell(5, 0)->SetLogical(true);
    // The results 2 and 4 are neighbouring integers, just what would join into a MULRK if the
    // writer looked at values alone.
    ASSERT_EQ(0, sheet->SetCellFormula(CellRef(6, 0), "1+1", false));
    ASSERT_EQ(0, sheet->SetCellFormula(CellRef(6, 1), "2+2", false));
    const std::vector<Record> cells = SheetRecords(PlainRecords());
    // Row and column are the first four bytes of the cell records tested here; for a run they name
    // its first cell.
    struct Case {
        const char* what;
        uint16_t type;
        uint16_t row, column;
    } const cases[] = {
        {"integers in a row: one MULRK", 0x00BD, 0, 0},
        {"1.5: RK, its low 32 bits are 0", 0x027E, 1, 0},
        {"0.1: NUMBER", 0x0203, 2, 0},
        {"two blanks: MULBLANK", 0x00BE, 3, 0},
        {"text: LABEL", 0x0204, 4, 0},
        {"a logical: BOOLERR", 0x0205, 5, 0},
        {"formulas: FORMULA each", 0x0006, 6, 0},
        {"formulas: FORMULA each", 0x0006, 6, 1},
    };
    for (const Case& c : cases) {
        bool found = false;
        for (const Record* record : OfType(cells, c.type))
            found = found || (U16At(record->body, 0) == c.row && U16At(record->body, 2) == c.column);
        EXPECT_TRUE(found) << c.what;
    }
    // The body is row and first column (4 bytes), three entries of 6 bytes, then the last column.
    // That puts the last column at 4 + 3 * 6 = 22, where C is 2.
    ASSERT_EQ(1u, OfType(cells, 0x00BD).size());
    EXPECT_EQ(2, U16At(OfType(cells, 0x00BD)[0]->body, 4 + 3 * 6)) << "the MULRK runs to column C";
    for (const Record* record : OfType(cells, 0x00BD))
        EXPECT_NE(6, U16At(record->body, 0)) << "no MULRK of formulas";
}

// The used range of a sheet without cells is inverted; written as it stands it gave
// 0xFFFF and 0 where the format wants zeros.
TEST_F(WorkbookWriterTest, AnEmptySheetHasZeroDimensions) {
    const auto dimensions = OfType(SheetRecords(PlainRecords()), 0x0200);
    ASSERT_EQ(1u, dimensions.size());
    EXPECT_EQ(Bytes(10, 0), dimensions[0]->body);
    sheet->GetConstantCell(2, 3)->SetNumber(1);
    // The cell is at row 2, column 3. The record holds the first row and the row after the last
    // (2, 3), then the first column and the column after the last (3, 4), each in two bytes, and
    // ends with two zero bytes.
    EXPECT_EQ((Bytes{2, 0, 3, 0, 3, 0, 4, 0, 0, 0}), OfType(SheetRecords(PlainRecords()), 0x0200)[0]->body);
}

// White is palette entry 1, one of the fixed colours that ColorToFile writes as
// automatic: a white font and a solid white fill read back black and automatic.
TEST_F(WorkbookWriterTest, WhiteFontsAndSolidWhiteFillsKeepTheirColour) {
    auto* font = static_cast<FontRecord*>(book->Fonts().RecordAt(0)->Create());
    // The 1 before the font name is the colour, palette entry 1.
    font->Build(200, false, false, false, false, false, false, 1, "Arial", 0);
    const int white = book->Fonts().FindOrAdd(font);
    auto* format = static_cast<CellFormatRecord*>(book->CellFormats().RecordAt(15)->Create());
    format->SetFontIndex(static_cast<uint16_t>(white));
    // Pattern 1 is a solid fill, and both of its colours are entry 1.
    format->SetPattern(1, 1, 1);
    const int formatIndex = book->InternCellFormat(format);
    // A cell uses the format, so the test does not rest on what the writer does with formats that
    // no cell has.
    sheet->GetConstantCell(0, 0)->SetFormatIndex(static_cast<uint16_t>(formatIndex));
    const std::vector<Record> records = PlainRecords();
    bool whiteFont = false;
    // The colour stands at offset 4 of a font record, where 0x7FFF means automatic.
    for (const Record* record : OfType(records, 0x0031))
        whiteFont = whiteFont || U16At(record->body, 4) == 1;
    EXPECT_TRUE(whiteFont) << "the font's colour is 1, not automatic";
    bool whiteFill = false;
    bool automaticFont = false;
    // The low six bits at offset 10 are the pattern and the low seven at offset 8 the foreground
    // colour. Both are tested on the same record, so a solid fill in one format and colour 65 in
    // another do not add up to a pass.
    for (const Record* record : OfType(records, 0x00E0))
        whiteFill =
            whiteFill || ((U16At(record->body, 10) & 0x3F) == 1 && (U16At(record->body, 8) & 0x7F) == 65);
    for (const Record* record : OfType(records, 0x0031))
        automaticFont = automaticFont || U16At(record->body, 4) == 0x7FFF;
    EXPECT_TRUE(whiteFill) << "a solid fill's foreground white is 65";
    EXPECT_TRUE(automaticFont) << "colour 0 stays automatic";
}

// Every text with a length byte is cut to what the byte holds, on a character
// boundary, so the reader never meets a text longer than its record says; an
// encoded link's byte counts its kind byte too.
TEST_F(WorkbookWriterTest, TextsWithALengthByteAreCutToFit) {
    CSSObTable& links = sheet->ExternLinks();
    auto* made = new ExternLink(links.ScopeFlag());
    // 2 + 253 = 255 characters. The kind byte would bring the count to 256, one more than a byte
    // can hold, so exactly one character has to go.
    const std::string longest = "C:" + std::string(253, 'b');
    made->ParseBookSheet(longest.c_str(), 1);
    ASSERT_EQ(255u, std::strlen(made->DisplayText().GetText()));
    ASSERT_GE(links.FindOrAdd(made), 0);
    ByteFile file;
    // Plain headers, to match the `false` given to RecordsOf below.
    RecordStream stream(book, FALSE);
    WriteExternSheets(stream, file, links);
    const auto externs = OfType(RecordsOf(file.GetBytes(), false), 0x0017);
    ASSERT_EQ(1u, externs.size());
    EXPECT_EQ(255, externs[0]->body[0]) << "254 bytes of text and the kind byte";
    EXPECT_EQ(256u, externs[0]->body.size());
    // The bytes 82 A0 form one character in code page 932. In another code page they need not
    // belong together, and the rest of the test would say nothing about character boundaries.
    if (GetACP() != 932)
        return;
    // A double-byte character that would end past the limit is left out whole.
    links.RemoveAll();
    auto* wide = new ExternLink(links.ScopeFlag());
    // 1 + 127 * 2 = 255 bytes, with room for 254. Byte 254 is the first half of the last pair, so
    // the text is cut back to 253, and with the kind byte the count is 254.
    std::string text = "a";
    for (int i = 0; i < 127; ++i)
        text += "\x82\xA0";
    wide->ParseBookSheet(text.c_str(), 1);
    ASSERT_GE(links.FindOrAdd(wide), 0);
    ByteFile cut;
    WriteExternSheets(stream, cut, links);
    const auto cutExterns = OfType(RecordsOf(cut.GetBytes(), false), 0x0017);
    ASSERT_EQ(1u, cutExterns.size());
    EXPECT_EQ(254, cutExterns[0]->body[0]) << "253 bytes: the half character goes";
}

//===-- The entry points -------------------------------------------------------===//

class WorkbookFileTest : public WorkbookWriterTest {
protected:
    std::string PathOf(const char* name) const { return scratch.PathOf(name); }
    // A file that cannot be opened reads as an empty string, so a comparison with known content
    // also shows that the file exists. Binary mode keeps line-end bytes and 0x1A as they are.
    std::string Read(const char* name) const {
        std::ifstream file(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Put(const char* name, const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the file is complete and
        // no longer held when the test goes on.
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }

    // A folder of its own for each test, which is why the tests can compare the full list of files
    // in it.
    ScratchFolder scratch{ScratchFolder::UniqueName("ztb")};
};

TEST_F(WorkbookFileTest, ContainersFollowTheTypeAndTheCompressedFlag) {
    sheet->GetConstantCell(0, 0)->SetNumber(7);
    book->AddFlags(kBookCompressedFiles);
    // Type 5 with the flag set gives a flat file: the record stream starts at byte 0, with no
    // compound container around it.
    ASSERT_EQ(0, WriteWorkbookFile(book, nullptr, sheet, PathOf("flat.zt3").c_str(), 5));
    // The length is passed because the text contains zero bytes, at which a plain literal would
    // end.
    EXPECT_EQ(std::string("\x09\x00\x05\x05\x00", 5), Read("flat.zt3").substr(0, 5));
    // Both types go to the same name, so the second pass also replaces a workbook that is already
    // there.
    for (const int32_t type : {4, 5}) {
        book->ClearFlags(kBookCompressedFiles);
        ASSERT_EQ(0, WriteWorkbookFile(book, nullptr, sheet, PathOf("compound.xls").c_str(), type));
        const std::string path = PathOf("compound.xls");
        const std::wstring wide(path.begin(), path.end());
        IStorage* storage = nullptr;
        ASSERT_TRUE(SUCCEEDED(
            StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage)));
        IStream* stream = nullptr;
        // A compound-file stream can be opened only with exclusive sharing, whatever the mode of
        // its storage.
        ASSERT_TRUE(
            SUCCEEDED(storage->OpenStream(L"Book", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)));
        // Twelve bytes are the whole first record: a 4-byte header (type 0x0809, length 8) and its
        // 8-byte body. The first eight are compared.
        uint8_t bof[12] = {};
        ULONG got = 0;
        stream->Read(bof, sizeof bof, &got);
        EXPECT_EQ(12u, got);
        EXPECT_EQ((Bytes{0x09, 0x08, 0x08, 0x00, 0x00, 0x05, 0x05, 0x00}), Bytes(bof, bof + 8)) << type;
        // Stream and storage are let go within the pass, since the next one writes the same path
        // and an open storage denies writing.
        stream->Release();
        storage->Release();
    }
    EXPECT_EQ((std::vector<std::string>{"compound.xls", "flat.zt3"}), scratch.Files())
        << "no temporary file left";
}

TEST_F(WorkbookFileTest, RefusedTypesAndPathsTouchNoFile) {
    // The target exists beforehand, so a refusal that came after opening or truncating it would
    // show as lost content.
    Put("old.xls", "old");
    EXPECT_EQ(SSErrorBadArgument, WriteWorkbookFile(book, nullptr, sheet, PathOf("old.xls").c_str(), 7));
    EXPECT_EQ(SSErrorBadArgument, WriteWorkbookFile(book, nullptr, sheet, PathOf("old.xls").c_str(), 0));
    // 1,100 characters are far beyond MAX_PATH, which is 260.
    const std::string tooLong = PathOf("") + std::string(1100, 'n') + ".xls";
    EXPECT_EQ(SSErrorUnableToOpenFile, WriteWorkbookFile(book, nullptr, sheet, tooLong.c_str(), 4));
    // Here the path is of normal length, but its folders do not exist.
    EXPECT_EQ(SSErrorUnableToOpenFile,
              WriteWorkbookFile(book, nullptr, sheet, PathOf("no\\such\\a.xls").c_str(), 4));
    EXPECT_EQ("old", Read("old.xls"));
    EXPECT_EQ(std::vector<std::string>{"old.xls"}, scratch.Files());
}

TEST_F(WorkbookFileTest, AWorkbookReplacesItsTargetOnlyWhenComplete) {
    // One letter repeated can never be a workbook, so any successful write must change the
    // content.
    Put("book.xls", std::string(100000, 'o'));
    ASSERT_EQ(0, WriteWorkbookFile(book, nullptr, sheet, PathOf("book.xls").c_str(), 4));
    EXPECT_NE(std::string(100000, 'o'), Read("book.xls"));
    // A target held open by another program cannot be replaced: it keeps its bytes,
    // and the file written for it goes.
    Put("held.zt3", "held");
    // Sharing for reading alone: while this handle is open the file can be neither written,
    // deleted nor renamed over.
    HANDLE held = CreateFileA(PathOf("held.zt3").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(SSErrorUnableToOpenFile,
              WriteWorkbookFile(book, nullptr, sheet, PathOf("held.zt3").c_str(), 5));
    CloseHandle(held);
    EXPECT_EQ("held", Read("held.zt3"));
    EXPECT_EQ((std::vector<std::string>{"book.xls", "held.zt3"}), scratch.Files());
}

TEST_F(WorkbookFileTest, AMemoryBlockHoldsItsCountTheRoomAskedForAndTheFile) {
    HGLOBAL block = nullptr;
    // The 6 asks for six free bytes between the count and the file. With the 4-byte count in
    // front, the file begins at 4 + 6 = 10, where the BOF is looked for below.
    ASSERT_EQ(0, WriteWorkbookMemory(book, nullptr, block, 6));
    ASSERT_NE(nullptr, block);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    // The count is stored low byte first. The top byte is widened to unsigned before the shift, so
    // a value of 0x80 or more does not reach the sign bit of an int.
    const uint32_t count = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24);
    // GlobalSize may report more than was asked for, so the block is required to be large enough
    // and not of an exact size.
    EXPECT_EQ(GlobalSize(block) >= count + 4, true);
    EXPECT_EQ((Bytes{0x09, 0x00, 0x05, 0x05, 0x00}), Bytes(bytes + 10, bytes + 15));
    GlobalUnlock(block);
    GlobalFree(block);
}

/// A small book of each kind of value with formats, widths and heights, which other
/// programs read back in the checks of files_check_written_book.py.
void FillPeerBook(CSSBook& book) {
    // An ASSERT in this helper leaves the helper alone; the calling test still goes on to its next
    // step.
    book.SetSheetCount(2);
    CSSSheet& first = *book.GetSheet(0);
    ASSERT_EQ(0, first.SetName("First", false, false));
    ASSERT_EQ(0, book.GetSheet(1)->SetName("Second", false, false));
    auto* bold = static_cast<FontRecord*>(book.Fonts().RecordAt(0)->Create());
    bold->CopyFrom(*book.Fonts().RecordAt(0));
    bold->Build(280, true, false, false, false, false, false, 0, "Arial", 0);
    const int boldIndex = book.Fonts().FindOrAdd(bold);
    // Starts from a copy of format 15, changes just the number format and the font, and returns
    // the index under which the book keeps the result. The cells thus differ from the default in
    // those two points only.
    auto formatWith = [&](uint16_t numberFormat, int font) {
        auto* format = static_cast<CellFormatRecord*>(book.CellFormats().RecordAt(15)->Create());
        format->CopyFrom(*book.CellFormats().RecordAt(15));
        format->SetNumberFormatIndex(numberFormat);
        format->SetFontIndex(static_cast<uint16_t>(font));
        return static_cast<uint16_t>(book.InternCellFormat(format));
    };
    ValueCell* a1 = first.GetConstantCell(0, 0);
    a1->SetNumber(1.5);
    a1->SetFormatIndex(formatWith(2, boldIndex)); // 0.00
    first.GetConstantCell(0, 1)->SetText("text");
    ASSERT_EQ(0, first.SetCellFormula(CellRef(0, 2), "A1*2", false));
    first.GetConstantCell(1, 0)->SetLogical(true);
    first.GetConstantCell(1, 1)->SetNumber(0.1);
    ValueCell* c2 = first.GetConstantCell(1, 2);
    c2->SetNumber(12345);
    c2->SetFormatIndex(formatWith(3, 0)); // #,##0
    book.GetSheet(1)->GetConstantCell(0, 0)->SetNumber(-7);
    ASSERT_EQ(0, first.ColumnSizes().SetSizeOverRange(&first, 1, 1, 5000, false, false));
    ASSERT_EQ(0, first.RowSizes().SetSizeOverRange(&first, 2, 2, 600, false, false));
    // Gives the formula its value before the book is written: C1 is A1*2, so 1.5 becomes 3.
    RecalcBook(book, -1);
}

// The program's first run leaves the book for the peers' checks (a ctest of its own).
/// One object of every shape kind on `sheet`, below the cells, for the peers to read
/// past: the sheet view's kinds are installed while they are made.
void AddPeerObjects(CSSSheet& sheet) {
    // The maker is shared by the whole program, so the one in place is kept and put back once the
    // objects exist.
    const GraphicObjectMaker previous = InstalledGraphicObjectMaker();
    InstallGraphicObjectMaker(NewGraphicObject);
    // The cells end in row 1. Each object covers three rows and the next starts four further down
    // (4 to 6, 8 to 10 and so on), so no two overlap.
    int16_t row = 4;
    for (int32_t type : {kObjLine, kObjRectangle, kObjOval, kObjArc, kObjPolygon, kObjPicture}) {
        GraphicObject* object = nullptr;
        ASSERT_EQ(sheet.CreateObject(type, object), 0);
        CSSObjectAnchor& anchor = object->Anchor();
        anchor.firstRow = row, anchor.firstCol = 1, anchor.lastRow = int16_t(row + 2), anchor.lastCol = 3;
        row = int16_t(row + 4);
        if (type == kObjPolygon) {
            const POINT points[3] = {{0, 0}, {16384, 8192}, {0, 16384}};
            ASSERT_EQ(object->SetPoints(points, 3, TRUE), 0);
        }
        if (type == kObjPicture) {
            // Without a file name the metafile is recorded in memory; CloseMetaFile ends the
            // recording and yields the handle given to the object.
            HDC dc = ::CreateMetaFileA(nullptr);
            ::Rectangle(dc, 0, 0, 100, 50);
            ASSERT_EQ(object->SetMetafile(ObjectMetafile{::CloseMetaFile(dc), MM_ANISOTROPIC, 100, 50, true}),
                      0);
        }
    }
    InstallGraphicObjectMaker(previous);
}

TEST_F(WorkbookWriterTest, WritesTheBookThatThePeersRead) {
    // The output path comes from the environment, so an ordinary run of the tests skips this one
    // and writes nothing.
    const char* out = std::getenv("ZT_WRITTEN_BOOK_OUT");
    if (out == nullptr || *out == '\0')
        GTEST_SKIP() << "ZT_WRITTEN_BOOK_OUT names no file";
    FillPeerBook(*book);
    AddPeerObjects(*book->GetSheet(0));
    ASSERT_EQ(0, WriteWorkbookFile(book, nullptr, book->GetSheet(0), out, SSFileExcel5));
}

} // namespace
