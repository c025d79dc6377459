//===- tests/fileio/excel4_files_test.cpp - Excel 4 and native 2.x files -------===//
//
// The reader against small record files made in the test (each showing one rule: a
// FORMULA with bytes after its tokens, indexes that name nothing, the FORMAT and
// EXTERNSHEET bounds, a STRING without its formula), the writer against what the
// reader and the peers take back, and a sweep of damaged files. The peers' view of
// the committed fixtures is in workbook_files_test.cpp.
#include "fileio/excel4_sheets.h"
#include "fileio/workbook_files.h"

#include "fileio/record_stream.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/font_record.h"
#include "model/graphic_object.h"
#include "model/number_format.h"
#include "model/object_list.h"
#include "model/palette.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/sheet_objects.h"
#include "support/allocation_failures.h"
#include "support/excel5_files.h"
#include "support/fake_model_view.h"
#include "support/record_bytes.h"
#include "support/scratch_folder.h"
#include "support/test_books.h"
#include "view/objects/object_kinds.h"
#include "view/objects/shape_kinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Record = std::pair<uint16_t, Bytes>;

// Six body bytes, which with the four-byte record header make a BOF of ten bytes. ReadRecords
// starts behind it, so only whole files built by Excel4File carry it.
const Bytes kExcel4Bof = BodyBytes().U16(0).U16(0x0010).U16(0);

/// The records after the BOF, ended by an EOF: what ReadExcel4Sheet reads.
Bytes SheetRecords(const std::vector<Record>& records) {
    RecordBytes out;
    for (const Record& record : records)
        out.Plain(record.first, record.second);
    return out.Plain(0x000A, {}).Get();
}

/// A whole Excel 4 file.
Bytes Excel4File(const std::vector<Record>& records) {
    // The BOF goes in front of the same record run that SheetRecords makes, so one list of records
    // can serve both the file and memory entry points and the direct call in ReadRecords.
    Bytes out = RecordBytes().Plain(0x0409, kExcel4Bof).Get();
    const Bytes rest = SheetRecords(records);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The token count covers `tokens` alone, so whatever is passed in `after` lies inside the record
// but outside the formula. With kInt1 and three extra bytes the body is 18 + 3 + 3 = 24 bytes
// while its count field says 3. The stored result is 2.0 whatever the tokens would give.
Record Formula(uint16_t row, uint16_t column, const Bytes& tokens, const Bytes& after = {}) {
    return {0x0406, BodyBytes()
                        .U16(row)
                        .U16(column)
                        .U16(15)
                        .F64(2.0)
                        .U16(0)
                        .U16(static_cast<uint32_t>(tokens.size()))
                        .Raw(tokens)
                        .Raw(after)};
}

// `format` is the position of a cell format record in the file, not a number format. The tests
// that write sixteen 0x0443 records and then one of their own pass 16 to name that seventeenth
// record.
Record Number(uint16_t row, uint16_t column, uint16_t format, double value) {
    return {0x0203, BodyBytes().U16(row).U16(column).U16(format).F64(value)};
}

// The leading index field is 0 in each record made here, so a list of several formats can only be
// told apart by its order.
Record Format(const std::string& text) {
    return {0x041E, BodyBytes().U16(0).Short(text)};
}

// An integer token: one byte for the kind, then the value 1 in two bytes, low byte first. Its
// formula text reads back as "1".
const Bytes kInt1 = {0x1E, 0x01, 0x00};

// Owns the books that no view is attached to. The tests that call NewViewOf keep a plain pointer
// to the book instead and end with FakeModelView::Delete, so the two ways must not be mixed for
// one book.
struct BookDeleter {
    void operator()(CSSBook* book) const { delete book; }
};
using BookPtr = std::unique_ptr<CSSBook, BookDeleter>;

/// Reads the records into the first sheet of a book made as the entry points make
/// one; the code the entry points would answer.
int32_t ReadRecords(CSSBook& book, const Bytes& afterBof, int32_t* type = nullptr,
                    ModelView* view = nullptr) {
    // The reading position begins at the first record after the BOF, so `afterBof` must not
    // contain one.
    ByteFile file(afterBof);
    try {
        // The reader fills a sheet that already exists, so a book without sheets gets one before
        // GetSheet(0) is used.
        if (book.GetSheetCount() == 0)
            book.CreateSheet(false);
        int32_t found = 0;
        ReadExcel4Sheet(book, *book.GetSheet(0), file, found, view);
        // Reached only when nothing was thrown: after a failed read `*type` still holds what the
        // caller put there.
        if (type)
            *type = found;
    } catch (...) {
        // Exceptions end here and become a code, so that a test can compare a refusal like any
        // other result.
        return CurrentExceptionToCode(SSErrorInvalidFile);
    }
    return SSErrorNone;
}

/// A global block as the memory entry points take one: its byte count, then the bytes.
HGLOBAL BlobOf(const Bytes& bytes) {
    // Four bytes more than the content, for the count in front. The count is needed because
    // GlobalAlloc may round a block up, so GlobalSize need not give the length of the file. The
    // caller frees the block with GlobalFree.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 4);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    const auto count = static_cast<uint32_t>(bytes.size());
    std::memcpy(data, &count, 4);
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    // The sweep of cut files passes an empty vector for its cut of length 0.
    if (!bytes.empty())
        std::memcpy(data + 4, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

/// The sheet view's drawing object kinds for a scope: without them a sheet makes no
/// objects.
class ObjectKindsScope {
public:
    // The maker in force is saved by the initializer, which runs before the body installs the new
    // one. In the other order the destructor would put back NewGraphicObject instead of the
    // earlier maker.
    ObjectKindsScope() : m_previous(InstalledGraphicObjectMaker()) {
        InstallGraphicObjectMaker(NewGraphicObject);
    }
    // A copy would restore the earlier maker when it ended, while the first scope was still in
    // use.
    ObjectKindsScope(const ObjectKindsScope&) = delete;
    ObjectKindsScope& operator=(const ObjectKindsScope&) = delete;
    ~ObjectKindsScope() { InstallGraphicObjectMaker(m_previous); }

private:
    GraphicObjectMaker m_previous;
};

/// The records of a written Excel 4 file: type and body, in order.
std::vector<Record> RecordsOf(const std::string& bytes) {
    // Walks the headers: two bytes of type, two of body length, low byte first, then the body. The
    // bytes 0A 00 00 00 give type 0x000A with an empty body and move `at` on by 4. The length is
    // taken as it stands, so the input has to be a complete file as the writer leaves it; one to
    // three bytes left at the end are ignored.
    std::vector<Record> records;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        // The casts to uint8_t matter where char is signed: the low byte of 0x7EF7 would otherwise
        // widen to a negative number and spoil the high byte when the two are joined.
        const auto type = static_cast<uint16_t>(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8));
        const size_t length = uint8_t(bytes[at + 2]) | (uint8_t(bytes[at + 3]) << 8);
        records.push_back({type, Bytes(bytes.begin() + at + 4, bytes.begin() + at + 4 + length)});
        at += 4 + length;
    }
    return records;
}

// Keeps the order of the file, so for records that are numbered by position the index in the
// result is that number.
std::vector<Bytes> BodiesOf(const std::vector<Record>& records, uint16_t type) {
    std::vector<Bytes> bodies;
    for (const Record& record : records)
        if (record.first == type)
            bodies.push_back(record.second);
    return bodies;
}

// Gives each test a scratch folder of its own, since the test framework makes a new fixture object
// per test. The helpers check with EXPECT and not ASSERT where they return a value, because ASSERT
// can only leave a function that returns void; after a failed check they therefore go on.
class Excel4FilesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }

    std::string PathOf(const char* name) const { return scratch.PathOf(name); }
    std::string ReadAll(const char* name) const {
        // A file that cannot be opened gives an empty string and no failure here, so the code
        // returned by the write has to be checked separately.
        std::ifstream file(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Put(const char* name, const Bytes& bytes) const {
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // when Put returns.
        std::ofstream(PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    /// Writes `book` as `type` to `name` and reads it into a new book (returned); that
    /// book written and read again writes the same bytes. A type 1 file carries the
    /// sheet's heading format too, so it is the same from the first write on; a type 2
    /// file does not: its reader makes the heading format anew, after the file's.
    BookPtr RoundTrip(CSSBook& book, const char* name, int32_t type) {
        // Three writes and two reads follow one another: `book` to `name`, that file's book to
        // again.xls, and again.xls's book to third.xls.
        EXPECT_EQ(0, WriteWorkbookFile(&book, nullptr, book.GetSheet(0), PathOf(name).c_str(), type));
        BookPtr read = ReadBack(name, type);
        EXPECT_EQ(
            0, WriteWorkbookFile(read.get(), nullptr, read->GetSheet(0), PathOf("again.xls").c_str(), type));
        // Only this type must match from the first write on. For SSFileExcel4 the first and second
        // files may differ, and the comparison of the second with the third below is the one that
        // counts.
        if (type == SSFileZentab) {
            EXPECT_EQ(ReadAll(name), ReadAll("again.xls")) << "a second write of what was read";
        }
        BookPtr again = ReadBack("again.xls", type);
        EXPECT_EQ(0, WriteWorkbookFile(again.get(), nullptr, again->GetSheet(0), PathOf("third.xls").c_str(),
                                       type));
        EXPECT_EQ(ReadAll("again.xls"), ReadAll("third.xls")) << "a write of what was read of Zentab's file";
        // The book from the first read, so callers check what came straight from the file of
        // `book` and not what a further round made of it.
        return read;
    }
    BookPtr ReadBack(const char* name, int32_t type) {
        BookPtr read(NewBookForReading());
        int32_t found = 0;
        EXPECT_EQ(0, ReadWorkbookFile(read.get(), PathOf(name).c_str(), found));
        EXPECT_EQ(type, found);
        return read;
    }
    /// The number format of a cell as text.
    static std::string FormatText(const CSSBook& book, const CSSSheet& sheet, int row, int column) {
        const ValueCell* cell = sheet.CellAt(row, column);
        const NumberFormatRecord* format = cell ? NumberFormatOf(book, *cell) : nullptr;
        return format ? format->ToText(2) : "<none>";
    }

    ScratchFolder scratch{ScratchFolder::UniqueName("zt4")};
};

//===-- Reading ----------------------------------------------------------------===//

TEST_F(Excel4FilesTest, AFormulaWithBytesAfterItsTokensFailsAndShowsItsBoxOnlyOnAWindow) {
    // Row 1 and column 1 count from zero, which the message names as B2.
    const Bytes file = Excel4File({Formula(1, 1, kInt1, {0xAA, 0xBB, 0xCC})});
    const std::vector<std::string> shown = {"Unsupported formula at cell B2."};
    // `boxes` is the exact list the view must have collected, so an extra box fails as much as a
    // lacking one. All three cases answer the same code; only the box differs.
    struct Case {
        const char* what;
        bool window;
        bool blob;
        std::vector<std::string> boxes;
    } const cases[] = {
        {"a view with a window", true, false, shown},
        {"a view without a window", false, false, {}},
        {"a blob, whatever the view", true, true, {}},
    };
    Put("trailing.xls", file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSSBook* book = NewReadyBook();
        FakeModelView* view = NewViewOf(book);
        view->SetHasWindow(c.window);
        int32_t type = -1;
        if (c.blob) {
            // The view still has its window in this case, so the empty list of boxes comes from
            // the memory entry point and not from the lack of a window.
            HGLOBAL block = BlobOf(file);
            EXPECT_EQ(SSErrorInvalidFile, ReadWorkbookMemory(book, block, 0));
            GlobalFree(block);
        } else {
            EXPECT_EQ(SSErrorInvalidFile, ReadWorkbookFile(book, PathOf("trailing.xls").c_str(), type));
        }
        EXPECT_EQ(c.boxes, view->ErrorBoxes());
        FakeModelView::Delete(view);
    }
    // A token length past the body is a damaged record, not an unknown formula.
    {
        CSSBook* book = NewReadyBook();
        FakeModelView* view = NewViewOf(book);
        view->SetHasWindow(true);
        // The count says 5 token bytes, but only the 3 of kInt1 follow.
        const Record cut = {0x0406, BodyBytes().U16(1).U16(1).U16(15).F64(2.0).U16(0).U16(5).Raw(kInt1)};
        // The view with its window is handed to the reader directly, so a box could appear; none
        // may, although the code is the same as for the unsupported formula.
        EXPECT_EQ(SSErrorInvalidFile, ReadRecords(*book, SheetRecords({cut}), nullptr, view));
        EXPECT_TRUE(view->ErrorBoxes().empty());
        FakeModelView::Delete(view);
    }
    // The same formula without the extra bytes is read.
    BookPtr book(NewBookForReading());
    // Shows that the three trailing bytes alone caused the refusals above. The text is "1", from
    // the token, and not 2, the stored result that Formula writes.
    ASSERT_EQ(0, ReadRecords(*book, SheetRecords({Formula(1, 1, kInt1)})));
    EXPECT_STREQ("1", book->GetSheet(0)->GetFormulaText(CellRef(1, 1), false));
}

TEST_F(Excel4FilesTest, IndexesThatNameNothingTakeTheDefaultsOfTheExcel5Reader) {
    // Font 200, number format 250, pattern 40 and parent 4000 name nothing.
    const Bytes xf = BodyBytes().U8(200).U8(250).U16(4000 << 4).U16(0).U16(40).U16(0).U16(0);
    std::vector<Record> records;
    // Sixteen formats fill positions 0 to 15, so the record under test lands at 16, the index
    // given to Number. Their 0xFFF5 has 0xFFF in its upper twelve bits, the same value that the
    // format under test must end up with as its parent.
    for (int i = 0; i < 16; ++i)
        records.push_back({0x0443, BodyBytes().U8(0).U8(0).U16(0xFFF5).U16(0).U16(0).U16(0).U16(0)});
    records.push_back({0x0443, xf});
    records.push_back(Number(0, 0, 16, 1.0));
    BookPtr book(NewBookForReading());
    ASSERT_EQ(0, ReadRecords(*book, SheetRecords(records)));
    const ValueCell* cell = book->GetSheet(0)->CellAt(0, 0);
    ASSERT_NE(nullptr, cell);
    const CellFormatRecord* format = FormatRecordOfCell(*book, *cell);
    ASSERT_NE(nullptr, format);
    EXPECT_EQ(0, format->GetFontIndex());
    EXPECT_EQ(0, format->GetNumberFormatIndex());
    EXPECT_EQ(1, format->GetPattern()) << "a pattern past the last fills solid";
    // All twelve bits set, in place of the 4000 from the file.
    EXPECT_EQ(0xFFF, format->GetParentIndex());
}

TEST_F(Excel4FilesTest, FormatsAreNumberedInFileOrderUpTo256) {
    // The built-in formats in their slots (nothing moves), then the file's own.
    BookPtr ready(NewReadyBook());
    // Builds `count` FORMAT records in slot order, repeating the built-in text where the slot has
    // a record and putting "0.000" where it has none. It reads the table of `ready`, which must
    // therefore outlive its calls.
    auto formats = [&ready](int count) {
        std::vector<Record> records;
        const CSSObTable& builtins = ready->NumberFormats();
        for (int i = 0; i < count; ++i) {
            const auto* builtin = static_cast<const NumberFormatRecord*>(builtins.RecordAt(i));
            records.push_back(Format(builtin ? builtin->ToText(2) : "0.000"));
        }
        return records;
    };
    BookPtr fits(NewBookForReading());
    // Positions 0 to 255 are all filled here; the 257th format would need number 256 and makes the
    // whole read fail. Each read gets a new book so that the first one's formats do not count
    // towards the second.
    EXPECT_EQ(0, ReadRecords(*fits, SheetRecords(formats(256))));
    BookPtr over(NewBookForReading());
    EXPECT_EQ(SSErrorInvalidFile, ReadRecords(*over, SheetRecords(formats(257))));

    // A format that does not parse leaves no gap: the later ones move down, and the
    // cell formats follow them.
    std::vector<Record> records = {Format("General"), Format("\"open"), Format("0.000%")};
    for (int i = 0; i < 16; ++i)
        records.push_back({0x0443, BodyBytes().U8(0).U8(0).U16(0xFFF5).U16(0).U16(0).U16(0).U16(0)});
    // Names format 2, the third in the file. With the broken one dropped, "0.000%" is stored one
    // place lower, so the reader must translate 2 by file position; used unchanged, it would miss
    // the format expected below.
    records.push_back({0x0443, BodyBytes().U8(0).U8(2).U16(1).U16(0x0400).U16(0).U16(0).U16(0)});
    records.push_back(Number(0, 0, 16, 0.5));
    BookPtr book(NewBookForReading());
    ASSERT_EQ(0, ReadRecords(*book, SheetRecords(records)));
    const NumberFormatRecord* format = NumberFormatOf(*book, *book->GetSheet(0)->CellAt(0, 0));
    ASSERT_NE(nullptr, format);
    EXPECT_STREQ("0.000%", format->ToText(2));
}

TEST_F(Excel4FilesTest, ExternSheetNeedsItsKindByteAndItsBytes) {
    struct Case {
        const char* what;
        // A length of 0 leaves no room for the kind byte, and 9 is more than the three bytes that
        // follow it. In the last case the byte after the length is 'x', 0x78, which is above 3 and
        // so belongs to the text: the length 3 covers "xyz" whole.
        Bytes body;
        int32_t code;
    } const cases[] = {
        {"no bytes at all", {}, SSErrorInvalidFile},
        {"a length of 0", {0x00}, SSErrorInvalidFile},
        {"a length past the body", BodyBytes().U8(9).U8(1).Text("ab"), SSErrorInvalidFile},
        {"an encoded path", BodyBytes().U8(8).U8(1).Text("[a.xls]S"), SSErrorNone},
        {"a kind past 3: all text", BodyBytes().U8(3).Text("xyz"), SSErrorNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BookPtr book(NewBookForReading());
        EXPECT_EQ(c.code, ReadRecords(*book, SheetRecords({{0x0017, c.body}})));
        if (c.code == SSErrorNone) {
            // Checked on the book and not on its sheet, because both keep a table of links.
            EXPECT_EQ(1, book->ExternLinks().GetSize()) << "the link goes to the book's table";
        }
    }
}

TEST_F(Excel4FilesTest, AFormulaLongerThanTheTranslationBufferIsRefused) {
    // 187 name references fill a record; ours would take 2805 bytes.
    Bytes names;
    // Each name token takes 11 bytes, so 187 of them take 2057 and the record body 2075, within
    // the limit of 2080. One more would pass it. Our form needs 15 bytes for each, 187 * 15 =
    // 2805, so a record of legal size can still overflow the translation buffer.
    for (int i = 0; i < 187; ++i) {
        const Bytes name = {0x43, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
        names.insert(names.end(), name.begin(), name.end());
    }
    BookPtr book(NewBookForReading());
    EXPECT_EQ(SSErrorInvalidFile, ReadRecords(*book, SheetRecords({Formula(0, 0, names)})));
}

TEST_F(Excel4FilesTest, AStringNeedsTheFormulaBeforeIt) {
    // A two-byte count and then the characters. The record has no row or column, so only the
    // formula read before it can say which cell the text belongs to.
    const Record text = {0x0207, BodyBytes().U16(2).Text("ok")};
    BookPtr lone(NewBookForReading());
    EXPECT_EQ(SSErrorInvalidFile, ReadRecords(*lone, SheetRecords({text})));
    BookPtr book(NewBookForReading());
    ASSERT_EQ(0, ReadRecords(*book, SheetRecords({Formula(0, 0, {0x17, 0x02, 'o', 'k'}), text})));
    EXPECT_STREQ("ok", book->GetSheet(0)->GetCellText(CellRef(0, 0), false));
}

TEST_F(Excel4FilesTest, TheSelectionOfPaneThreeIsReadWhateverThePanes) {
    // Pane 3, active cell at row 2 and column 3, then one range: rows 2 to 3 of column 3. The
    // active cell lies inside that range.
    const Record selection = {0x001D,
                              BodyBytes().U8(3).U16(2).U16(3).U16(0).U16(1).U16(2).U16(3).U8(3).U8(3)};
    // The second value adds the bit for frozen panes. Neither file has a PANE record, so the
    // selection must be taken in both cases without one.
    for (const uint16_t window : {0x00B6, 0x00B6 | 0x0008}) {
        SCOPED_TRACE(window);
        BookPtr book(NewBookForReading());
        const Record window2 = {0x023E, BodyBytes().U16(window).U16(0).U16(0).U32(0)};
        ASSERT_EQ(0, ReadRecords(*book, SheetRecords({window2, selection})));
        const CSSSelection& read = book->GetSheet(0)->ViewSettings().selection;
        EXPECT_EQ(2, read.GetActiveCell().GetRow());
        EXPECT_EQ(3, read.GetActiveCell().GetCol());
    }
}

TEST_F(Excel4FilesTest, TheSheetOptionsRecordMakesANative2File) {
    // This record alone tells the two types apart: both files start with the same BOF type, and
    // ReadRecords never shows the reader a BOF.
    const Record options = {0x7EF7, BodyBytes().Fill(24)};
    for (const bool native : {false, true}) {
        BookPtr book(NewBookForReading());
        int32_t type = 0;
        ASSERT_EQ(0, ReadRecords(*book,
                                 SheetRecords(native ? std::vector<Record>{options} : std::vector<Record>{}),
                                 &type));
        EXPECT_EQ(native ? SSFileZentab : SSFileExcel4, type);
    }
}

//===-- Writing ----------------------------------------------------------------===//

/// A book of three sheets whose first holds values, formats, a border, a name, a
/// formula with a name and a lookup, a text result, a width and a height.
void FillBook(CSSBook& book) {
    book.SetSheetCount(3);
    CSSSheet& sheet = *book.GetSheet(0);
    // A failed ASSERT here leaves only FillBook; the calling test carries on with the part of the
    // book that was filled.
    ASSERT_EQ(0, book.SetDefinedName(0, 0, "Rate", "0.25", false));
    auto* bold = static_cast<FontRecord*>(book.Fonts().RecordAt(0)->Create());
    bold->Build(280, true, true, true, false, false, false, 1, "Courier New", 0);
    const int boldIndex = book.Fonts().FindOrAdd(bold);
    // Starts from a copy of cell format 15, changes it and returns the index that the book gives
    // the result, which is what SetFormatIndex takes. Border().Set gets four styles and then four
    // colours, with the top edge second in each group.
    auto formatWith = [&](uint16_t numberFormat, int font, uint8_t topStyle, uint8_t topColor) {
        auto* format = static_cast<CellFormatRecord*>(book.CellFormats().RecordAt(15)->Create());
        format->CopyFrom(*book.CellFormats().RecordAt(15));
        format->SetNumberFormatIndex(numberFormat);
        format->SetFontIndex(static_cast<uint16_t>(font));
        format->Border().Set(0, topStyle, 0, 0, 0, topColor, 0, 0);
        // The format's own number format, font and border, not its style's.
        format->SetAlignmentFlags(static_cast<uint16_t>(format->GetAlignmentFlags() |
                                                        kCellFormatDefinesNumber | kCellFormatDefinesFont |
                                                        kCellFormatDefinesBorder));
        return static_cast<uint16_t>(book.InternCellFormat(format));
    };
    sheet.GetConstantCell(0, 0)->SetNumber(1);
    sheet.GetConstantCell(0, 1)->SetNumber(1.5);
    sheet.GetConstantCell(0, 1)->SetFormatIndex(formatWith(2, boldIndex, 0, 0));
    sheet.GetConstantCell(0, 2)->SetText("text");
    sheet.GetConstantCell(1, 0)->SetLogical(true);
    sheet.GetConstantCell(1, 1)->SetError(7);
    sheet.GetConstantCell(1, 2)->SetNumber(12345);
    sheet.GetConstantCell(1, 2)->SetFormatIndex(formatWith(3, 0, 2, 10));
    // A cell with a format and no value, so the writer has to keep a cell for its border alone.
    sheet.GetConstantCell(1, 3)->SetFormatIndex(formatWith(0, 0, 1, 0));
    // With A1 = 1 and B1 = 1.5 this is 0.25 + 2.5 = 2.75. The condition picks the defined name, so
    // the result is right only if Rate is resolved as well.
    ASSERT_EQ(0, sheet.SetCellFormula(CellRef(2, 0), "IF(A1>0,Rate,0)+SUM(A1:B1)", false));
    // The form with three arguments: the one with four cannot be carried by Excel 4 and makes the
    // write fail, as a later test shows.
    ASSERT_EQ(0, sheet.SetCellFormula(CellRef(2, 1), "VLOOKUP(1,A1:C2,2)", false));
    ASSERT_EQ(0, sheet.SetCellFormula(CellRef(2, 2), "C1&\"s\"", false));
    ASSERT_EQ(0, sheet.ColumnSizes().SetSizeOverRange(&sheet, 1, 1, 5000, false, false));
    ASSERT_EQ(0, sheet.RowSizes().SetSizeOverRange(&sheet, 3, 3, 600, false, false));
    // Text on a second sheet, which must stay out of the file: the writer takes one sheet, and the
    // book read back has just one.
    book.GetSheet(1)->GetConstantCell(0, 0)->SetText("second");
    // FORMULA records carry results beside the tokens, so the cells need their values before the
    // book is written.
    RecalcBook(book, -1);
}

TEST_F(Excel4FilesTest, BothTypesWriteTheFirstSheetThatReadsBackAndWritesAgainTheSame) {
    BookPtr book(NewReadyBook());
    FillBook(*book);
    for (const int32_t type : {SSFileExcel4, SSFileZentab}) {
        SCOPED_TRACE(type);
        BookPtr read = RoundTrip(*book, "Sales.XLS", type);
        ASSERT_EQ(1, read->GetSheetCount());
        // The sheet takes its name from the file, Sales.XLS without the extension.
        EXPECT_STREQ("Sales", read->GetSheet(0)->GetName().GetText());
        CSSSheet& sheet = *read->GetSheet(0);
        EXPECT_STREQ("IF(A1>0,Rate,0)+SUM(A1:B1)", sheet.GetFormulaText(CellRef(2, 0), false));
        EXPECT_STREQ("VLOOKUP(1,A1:C2,2)", sheet.GetFormulaText(CellRef(2, 1), false));
        EXPECT_STREQ("texts", sheet.GetCellText(CellRef(2, 2), false));
        EXPECT_STREQ("2.75", sheet.GetCellText(CellRef(2, 0), false));
        EXPECT_EQ("#,##0", FormatText(*read, sheet, 1, 2));
        EXPECT_EQ("0.00", FormatText(*read, sheet, 0, 1));
        EXPECT_EQ(5000, sheet.ColumnSizes().GetSize(1));
        EXPECT_EQ(600, sheet.RowSizes().GetSize(3));
        // The bold italic underlined font, in white (the palette's white of Excel 4 files).
        const auto* font = static_cast<const FontRecord*>(
            read->Fonts().RecordAt(FormatRecordOfCell(*read, *sheet.CellAt(0, 1))->GetFontIndex()));
        ASSERT_NE(nullptr, font);
        EXPECT_STREQ("Courier New", font->GetFace());
        EXPECT_TRUE(font->IsBold() && font->IsItalic() && font->IsUnderline());
        // The palette has to exist before GetPalette is used to turn the font's colour index into
        // a colour.
        read->EnsurePalette();
        EXPECT_EQ(RGB(255, 255, 255), read->GetPalette()->GetRGB(font->GetColor()));
        // Top borders keep their styles and colours, the automatic one included.
        const CellBorder& red = FormatRecordOfCell(*read, *sheet.CellAt(1, 2))->Border();
        EXPECT_EQ(2, red.styles[kBorderTop]);
        EXPECT_EQ(10, red.colors[kBorderTop]);
        const CellBorder& plain = FormatRecordOfCell(*read, *sheet.CellAt(1, 3))->Border();
        EXPECT_EQ(1, plain.styles[kBorderTop]);
        EXPECT_EQ(0, plain.colors[kBorderTop]);
    }
    // Both rounds write to the same name, so the file now on disk is that of the last type in the
    // loop, the native one. Changing the order of the loop would break the checks below.
    const std::vector<Record> native = RecordsOf(ReadAll("Sales.XLS"));
    ASSERT_GE(native.size(), 2u);
    EXPECT_EQ(0x0409, native[0].first);
    EXPECT_EQ(0x7EF7, native[1].first) << "the native 2.x form begins with its sheet options";
}

TEST_F(Excel4FilesTest, NumbersAreNumberRecordsAndEveryFormatSlotIsWritten) {
    BookPtr book(NewReadyBook());
    CSSSheet& sheet = *book->GetSheet(0);
    sheet.GetConstantCell(0, 0)->SetNumber(1);
    // A user format past a gap of empty slots.
    CSSObTable& formats = book->NumberFormats();
    // Makes slots 0 to 70, so that 70 is the last valid position for SetAt.
    formats.EnsureSize(71);
    auto* entry = new NumberFormatEntry(0, 0);
    ASSERT_TRUE(entry->Parse("0.0000", nullptr, 2));
    formats.SetAt(70, entry);
    auto* format = static_cast<CellFormatRecord*>(book->CellFormats().RecordAt(15)->Create());
    format->CopyFrom(*book->CellFormats().RecordAt(15));
    format->SetNumberFormatIndex(70);
    sheet.GetConstantCell(0, 1)->SetNumber(2);
    sheet.GetConstantCell(0, 1)->SetFormatIndex(static_cast<uint16_t>(book->InternCellFormat(format)));

    BookPtr read = RoundTrip(*book, "formats.xls", SSFileExcel4);
    const std::vector<Record> records = RecordsOf(ReadAll("formats.xls"));
    // Both values are whole numbers, 1 and 2, yet each must be stored as a full NUMBER record.
    EXPECT_EQ(2u, BodiesOf(records, 0x0203).size());
    EXPECT_TRUE(BodiesOf(records, 0x027E).empty()) << "no RK";
    const std::vector<Bytes> written = BodiesOf(records, 0x041E);
    // One record for each slot from 0 to 70. The reader numbers formats by file order, so leaving
    // out the empty slots would move the format in slot 70 down and the cell using it would get
    // another one.
    ASSERT_EQ(71u, written.size());
    EXPECT_EQ(BodyBytes().U16(65).Short("General").Get(), written[65]) << "an empty slot";
    EXPECT_EQ("0.0000", FormatText(*read, *read->GetSheet(0), 0, 1));
}

TEST_F(Excel4FilesTest, ExternSheetCountsExactlyTheBytesWritten) {
    BookPtr book(NewReadyBook());
    CSSSheet& sheet = *book->GetSheet(0);
    // A cell formula through a sheet token of a link whose text is too long for a
    // record: ='...[far.xls]Data'!A1.
    auto* link = new ExternLink(sheet.ExternLinks().ScopeFlag());
    // The text has 3 + 300 + 14 = 317 characters, more than the 255 that a single length byte can
    // express.
    link->ParseBookSheet(("C:\\" + std::string(300, 'd') + "\\[far.xls]Data").c_str(), 1);
    *sheet.ExternLinks().Append() = link;
    const Bytes tokens = {0x1A, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x44, 0x00, 0xC0, 0x00, 0x1B, 0, 0, 0, 0};
    CSSRow* row = sheet.GetRow(0);
    // The row needs a place at column 0 before SetAt can put the cell there.
    row->EnsureSize(1);
    row->SetAt(0, FormulaCell::New(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false));

    BookPtr read = RoundTrip(*book, "links.xls", SSFileExcel4);
    const std::vector<Bytes> links = BodiesOf(RecordsOf(ReadAll("links.xls")), 0x0017);
    ASSERT_EQ(1u, links.size());
    // The length byte does not count itself: at its limit of 255 the body is 256 bytes long. A
    // larger or smaller count would make a reader run past the text or stop before its end.
    EXPECT_EQ(links[0].size(), size_t{links[0][0]} + 1) << "the length byte counts the kind and the text";
    EXPECT_EQ(255, links[0][0]);
    ASSERT_NE(nullptr, read->GetSheet(0)->CellAt(0, 0));
    // The link text had to be cut to fit, but the cell must still come back as a formula.
    EXPECT_TRUE(read->GetSheet(0)->CellAt(0, 0)->IsFormula());
}

TEST_F(Excel4FilesTest, AFormulaExcel4CannotCarryFailsTheWriteWithItsMessage) {
    // Exactly one of the two formulas is set in each case; the null one is skipped in the loop.
    struct Case {
        const char* what;
        const char* cellFormula;
        const char* nameFormula;
        std::string message;
    } const cases[] = {
        {"a lookup of four arguments", "VLOOKUP(1,A1:C2,2,FALSE)", nullptr,
         "Unsupported formula at cell B2."},
        {"a 3-D reference in a name", nullptr, "Sheet2!$A$1", "Unsupported formula in defined name 'Far'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two sheets, because the name's formula refers to Sheet2.
        CSSBook* book = NewReadyBook(2);
        FakeModelView* view = NewViewOf(book);
        view->SetHasWindow(true);
        if (c.cellFormula) {
            ASSERT_EQ(0, book->GetSheet(0)->SetCellFormula(CellRef(1, 1), c.cellFormula, false));
        }
        if (c.nameFormula) {
            ASSERT_EQ(0, book->SetDefinedName(0, 0, "Far", c.nameFormula, false));
        }
        // Puts a file at the target path first. The stream is a temporary and is closed before the
        // write begins, so the write finds a finished file that it must leave untouched when it
        // fails.
        std::ofstream(PathOf("kept.xls")) << "kept";
        EXPECT_EQ(SSErrorUnableToWriteFile,
                  WriteWorkbookFile(book, view, book->GetSheet(0), PathOf("kept.xls").c_str(), SSFileExcel4));
        EXPECT_EQ(std::vector<std::string>{c.message}, view->ErrorBoxes());
        EXPECT_EQ("kept", ReadAll("kept.xls")) << "the old file stays";
        FakeModelView::Delete(view);
    }
}

TEST_F(Excel4FilesTest, DrawingObjectsTravelInBothTypesAndOnlyType1KeepsTheirNames) {
    // Declared before the books, so it is destroyed after them, and it covers both the creation of
    // the objects and the reads that make them again.
    const ObjectKindsScope kinds;
    BookPtr book(NewReadyBook());
    CSSSheet& sheet = *book->GetSheet(0);
    for (const int32_t type : {kObjRectangle, kObjLine}) {
        GraphicObject* object = nullptr;
        ASSERT_EQ(0, sheet.CreateObject(type, object));
        CSSObjectAnchor& anchor = object->Anchor();
        anchor.firstRow = 1, anchor.firstCol = 2, anchor.lastRow = 4, anchor.lastCol = 3;
        anchor.lastColFraction = 512;
    }
    // Only the first object gets a name, so a native file has two object records but a single name
    // record.
    sheet.Objects().GetHead()->SetName("Box");
    for (const int32_t fileType : {SSFileExcel4, SSFileZentab}) {
        SCOPED_TRACE(fileType);
        ByteFile file;
        WriteExcel4Sheet(*book, nullptr, sheet, file, fileType);
        const std::vector<Record> records =
            RecordsOf(std::string(file.GetBytes().begin(), file.GetBytes().end()));
        EXPECT_EQ(2u, BodiesOf(records, 0x005D).size());
        EXPECT_EQ(fileType == SSFileZentab ? 1u : 0u, BodiesOf(records, 0x7EF1).size());
        BookPtr read(NewBookForReading());
        // Skips the ten bytes of the BOF, since ReadRecords starts at the record after it.
        const Bytes bytes(file.GetBytes().begin() + 10, file.GetBytes().end());
        ASSERT_EQ(0, ReadRecords(*read, bytes));
        const GraphicObject* source = sheet.Objects().GetHead();
        const GraphicObject* object = read->GetSheet(0)->Objects().GetHead();
        // Walks both lists in step and stops at the end of the shorter one. Both pointers are null
        // afterwards only if the lists have the same length.
        for (; source && object; source = source->GetNext(), object = object->GetNext()) {
            EXPECT_EQ(source->GetType(), object->GetType());
            EXPECT_EQ(0, std::memcmp(&source->Anchor(), &object->Anchor(), sizeof(CSSObjectAnchor)));
        }
        EXPECT_TRUE(source == nullptr && object == nullptr) << "as many objects as were written";
        const char* name = read->GetSheet(0)->Objects().GetHead()->GetName();
        // A null name and an empty one count alike as no name.
        EXPECT_STREQ(fileType == SSFileZentab ? "Box" : "", name ? name : "");
    }
}

// The program's first run leaves both types for the peers' checks (a ctest of its own).
TEST_F(Excel4FilesTest, WritesTheFilesThatThePeersRead) {
    const char* folder = std::getenv("ZT_EXCEL4_OUT");
    // An unset or empty variable skips the test instead of failing it, so an ordinary run needs no
    // output folder.
    if (folder == nullptr || *folder == '\0')
        GTEST_SKIP() << "ZT_EXCEL4_OUT names no folder";
    BookPtr book(NewReadyBook());
    FillBook(*book);
    for (const auto& [type, name] :
         {std::pair{SSFileExcel4, "excel4.xls"}, std::pair{SSFileZentab, "native2.xls"}})
        EXPECT_EQ(0, WriteWorkbookFile(book.get(), nullptr, book->GetSheet(0),
                                       (std::string(folder) + "/" + name).c_str(), type));
}

// Each attempt answers "no memory" and leaves no half-written file; the pools' own
// bytes are not compared, since a book whose built-in tables fail part-way keeps some.
TEST_F(Excel4FilesTest, EveryAllocationOfAReadAndAWriteMayFail) {
    const std::string path = std::string(ZT_FIXTURE_DIR) + "/excel4/excel4_sheet.xls";
    const long granted = UntilAllocationsSuffice(
        [&] {
            // A new book for each attempt, so that nothing left from a failed read is carried into
            // the next one.
            BookPtr book(NewBookForReading());
            int32_t type = 0;
            const int32_t code = ReadWorkbookFile(book.get(), path.c_str(), type);
            EXPECT_TRUE(code == SSErrorNone || code == SSErrorNoMemory) << code;
            // False means that this attempt did not get through; only a read and a write that both
            // succeed answer true. The write is not tried with a book that was read in part.
            if (code != SSErrorNone)
                return false;
            return WriteWorkbookFile(book.get(), nullptr, book->GetSheet(0), PathOf("out.xls").c_str(),
                                     SSFileExcel4) == SSErrorNone;
        },
        [&] { EXPECT_EQ(std::vector<std::string>{}, scratch.Files()) << "no file of a failed write stays"; },
        5000);
    // A very small count would mean that the failures hardly reached the reader and the writer.
    EXPECT_GT(granted, 10);
}

//===-- Damaged files ----------------------------------------------------------===//
//
// The seeds: the committed fixtures and a native 2.x file of Zentab's own with
// drawing objects.

std::vector<Bytes> Excel4Seeds() {
    std::vector<Bytes> seeds;
    for (const char* name : {"excel4/excel4_sheet.xls", "excel4/native2_sheet.xls"}) {
        std::ifstream file(std::string(ZT_FIXTURE_DIR) + "/" + name, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A file that could not be opened gives an empty seed, which this check reports by name;
        // otherwise the sweep would go on with nothing to damage.
        EXPECT_GT(seeds.back().size(), 100u) << name;
    }
    return seeds;
}

/// A native 2.x file of Zentab's own with formulas, a name, a link and drawing
/// objects, so that the damage reaches their records too.
Bytes Native2FileWithObjects() {
    BookPtr book(NewReadyBook());
    FillBook(*book);
    CSSSheet& sheet = *book->GetSheet(0);
    // The order matters: the code below takes the second object in the list for the polygon. The
    // cast is to a reference, so an object of another kind there throws instead of giving a null
    // pointer.
    for (const int32_t type : {kObjRectangle, kObjPolygon, kObjLine}) {
        GraphicObject* object = nullptr;
        EXPECT_EQ(0, sheet.CreateObject(type, object));
        object->Anchor().lastRow = 3;
        object->Anchor().lastCol = 2;
        object->SetName("Shape");
    }
    const POINT points[3] = {{0, 0}, {16384, 0}, {8192, 16384}};
    EXPECT_EQ(0,
              dynamic_cast<PolygonObject&>(*sheet.Objects().GetHead()->GetNext()).SetPoints(points, 3, TRUE));
    ByteFile file;
    WriteExcel4Sheet(*book, nullptr, sheet, file, SSFileZentab);
    return file.GetBytes();
}

TEST(Excel4Fuzz, TruncatedAndDamagedFilesAnswerACode) {
    // Needed before the seeds are built, because Native2FileWithObjects creates drawing objects
    // and does not install their kinds itself.
    const ObjectKindsScope kinds;
    std::vector<Bytes> seeds = Excel4Seeds();
    seeds.push_back(Native2FileWithObjects());
    // A fixed start value gives the same sequence of damage in each run, so the case number in a
    // failure message is enough to find the case again.
    std::mt19937 random(20261228);
    constexpr int kCases = 3000;
    int read = 0;
    for (int i = 0; i < kCases; ++i) {
        // The seeds are taken in turn: three of them over 3000 cases gives each 1000 damaged
        // forms.
        const Bytes bytes = MutateRecords(seeds[static_cast<size_t>(i) % seeds.size()], random);
        BookPtr book(NewBookForReading());
        HGLOBAL block = BlobOf(bytes);
        const ULONGLONG start = GetTickCount64();
        const int32_t code = ReadWorkbookMemory(book.get(), block, 0);
        // Freed before the checks, since a failing ASSERT leaves the test at once. The time limit
        // catches damage that sends the reader into a very long loop without a crash.
        GlobalFree(block);
        ASSERT_LT(GetTickCount64() - start, 2000u) << "case " << i;
        ASSERT_TRUE(code == 0 || code == SSErrorNoMemory || code == SSErrorInvalidFile) << "case " << i;
        read += code == 0;
    }
    // More than 300 of the 3000 must still read. If nearly all were refused, the damage would be
    // stopping reads early and the code for the later records would hardly be tried.
    EXPECT_GT(read, kCases / 10);
    // Every cut of a whole file: only the whole file reads.
    const Bytes& whole = seeds[0];
    // The cuts lie seven bytes apart and start with an empty file; the full length is never
    // reached. A cut that happens to fall between two records leaves only complete ones, but
    // without the EOF at the end it must be refused like the others.
    for (size_t length = 0; length < whole.size(); length += 7) {
        BookPtr book(NewBookForReading());
        HGLOBAL block = BlobOf(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_EQ(SSErrorInvalidFile, ReadWorkbookMemory(book.get(), block, 0)) << length;
        GlobalFree(block);
    }
}

} // namespace
