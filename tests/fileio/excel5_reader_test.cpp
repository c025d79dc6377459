// The Excel 5/7 and native workbook reader: cells, formulas and tables read from
// streams built record by record and from files Gnumeric wrote, and every way a
// damaged file must fail (12) or be mended (an index past its table becomes the
// default) instead of crashing, hanging or keeping what a view cannot use.
#include "fileio/excel5_reader.h"

#include "formula/formula_text.h"
#include "foundation/object_base.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/font_record.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/span_list.h"
#include "model/view_settings.h"
#include "support/allocation_failures.h"
#include "support/excel5_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Owning the book this way deletes it at the end of its scope, also when an ASSERT leaves the test
// early. The exhausted-memory test depends on that: the half-read book must be gone before the
// pool is counted.
struct BookDeleter {
    void operator()(CSSBook* book) const { delete book; }
};
using BookPtr = std::unique_ptr<CSSBook, BookDeleter>;

// Body of a NUMBER record (0x0203): row and column counted from 0, the cell format index, then the
// double. Format 15 is the default here and also what the reader falls back to when a cell names a
// format past the table.
Bytes NumberRecord(uint16_t row, uint16_t column, double value, uint16_t format = 15) {
    return BodyBytes().U16(row).U16(column).U16(format).F64(value);
}
// Body of an RK record (0x027E). The two low bits of rk say how to read the rest: with bit 1 set
// the upper 30 bits are a signed integer, otherwise they are the top 30 bits of a double; bit 0
// set divides the result by 100.
Bytes RkRecord(uint16_t row, uint16_t column, uint32_t rk, uint16_t format = 15) {
    return BodyBytes().U16(row).U16(column).U16(format).U32(rk);
}
// The 16-bit length counts the whole text, even past the 255 characters the reader keeps, so a
// 300-character label is still a well-formed record.
Bytes LabelRecord(uint16_t row, uint16_t column, const std::string& text, uint16_t format = 15) {
    return BodyBytes().U16(row).U16(column).U16(format).U16(static_cast<uint32_t>(text.size())).Text(text);
}
/// A FORMULA record; \p cached is the 8-byte result field.
Bytes FormulaRecord(uint16_t row, uint16_t column, const Bytes& tokens, const Bytes& cached,
                    uint16_t options = 0, uint16_t format = 15) {
    // The result field must be exactly 8 bytes. It starts at offset 6, which puts the options at
    // 14, four bytes of zeros at 16, the token length at 20 and the tokens at 22; a shorter field
    // would shift them all.
    return BodyBytes()
        .U16(row)
        .U16(column)
        .U16(format)
        .Raw(cached)
        .U16(options)
        .U32(0)
        .U16(static_cast<uint32_t>(tokens.size()))
        .Raw(tokens);
}
// A numeric result fills the whole field with the double. Its top word must not be 0xFFFF, which
// marks a result of another kind.
Bytes CachedNumber(double value) {
    return BodyBytes().F64(value);
}
// The top word 0xFFFF says the result is not a number and the first byte 0 says it is a text. The
// text itself comes in a later STRING record (0x0207), so the formula cell is left waiting for it.
const Bytes kCachedText = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
/// ptgInt n.
Bytes IntToken(uint16_t n) {
    // The token takes three bytes, the code and a 16-bit value, which is why the name records
    // below give a token length of 3.
    return BodyBytes().U8(0x1E).U16(n);
}

// A missing cell and a cell that holds no number both give -12345.0, a value no test writes, so a
// wrong read shows up as a failed comparison instead of a null dereference. The sheet itself must
// exist.
double NumberAt(const CSSBook& book, int sheet, int row, int column) {
    const ValueCell* cell = book.GetSheet(sheet)->CellAt(row, column);
    return cell && cell->Value().IsNumber() ? cell->Value().GetNumber() : -12345.0;
}
std::string TextAt(CSSBook& book, int sheet, int row, int column) {
    // The casts lose nothing for cells the reader accepts, since rows end at 16383 and columns at
    // 255. The text is what the cell shows, so a logical compares as TRUE and an error as #DIV/0!.
    return book.GetSheet(sheet)->GetCellText(CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column)),
                                             false);
}

// The RK values cover each combination of the two low bits: 0x3FF00000 is the top of the double
// 1.0, (100 << 2) | 2 is the integer 100, the same with | 3 is 100 / 100 = 1, and -7 checks that
// the shift back keeps the sign. The MULRK body is 18 bytes, 6 + 6 * 2, so it fills columns 2 and
// 3.
TEST(Excel5Reader, ValueCellsOfEveryRecord) {
    const Excel5Stream stream =
        Excel5Stream()
            .Sheet("Data", 0x0010, 0x0100) // a hidden sheet
            .Record(0x0203, NumberRecord(0, 0, 2.5))
            .Record(0x027E, RkRecord(1, 0, 0x3FF00000))
            .Record(0x027E, RkRecord(2, 0, (100 << 2) | 2))
            .Record(0x027E, RkRecord(3, 0, (100 << 2) | 3))
            .Record(0x027E, RkRecord(4, 0, static_cast<uint32_t>(-7 << 2) | 2))
            .Record(0x0204, LabelRecord(0, 1, std::string(300, 'x')))
            .Record(0x0205, BodyBytes().U16(1).U16(1).U16(15).U8(1).U8(0))
            .Record(0x0205, BodyBytes().U16(2).U16(1).U16(15).U8(7).U8(1))
            // MULRK of length 6 + 6k holds k cells, the last-column word unread
            .Record(0x00BD,
                    BodyBytes().U16(5).U16(2).U16(15).U32(0x3FF00000).U16(15).U32((3 << 2) | 2).U16(3))
            .Record(0x00BE, BodyBytes().U16(6).U16(0).U16(15).U16(15).U16(1));
    BookPtr book(NewBookForReading());
    int32_t type = 0;
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build(), &type), 0);
    // Type 4 is an Excel file; the native streams further down report 5.
    EXPECT_EQ(type, 4);
    EXPECT_NE(book->GetFlags() & kBookCompressedFiles, 0) << "an Excel file saves as a compact native one";
    EXPECT_STREQ(book->GetSheet(0)->GetName().GetText(), "Data");
    // The hidden state 0x0100 given to the sheet comes back as 1, its high byte.
    EXPECT_EQ(book->GetSheet(0)->GetStoredTypeBits(), 1) << "kept for the writer";
    EXPECT_EQ(NumberAt(*book, 0, 0, 0), 2.5);
    EXPECT_EQ(NumberAt(*book, 0, 1, 0), 1.0);
    EXPECT_EQ(NumberAt(*book, 0, 2, 0), 100.0);
    EXPECT_EQ(NumberAt(*book, 0, 3, 0), 1.0);
    EXPECT_EQ(NumberAt(*book, 0, 4, 0), -7.0);
    // The label was written with 300 characters; the cell keeps the first 255.
    EXPECT_EQ(TextAt(*book, 0, 0, 1), std::string(255, 'x'));
    EXPECT_EQ(TextAt(*book, 0, 1, 1), "TRUE");
    EXPECT_EQ(TextAt(*book, 0, 2, 1), "#DIV/0!");
    EXPECT_EQ(NumberAt(*book, 0, 5, 2), 1.0);
    EXPECT_EQ(NumberAt(*book, 0, 5, 3), 3.0);
    // A blank cell has no value to compare, so its presence and its format are what show that
    // MULBLANK was read as far as its second column.
    ASSERT_NE(book->GetSheet(0)->CellAt(6, 1), nullptr);
    EXPECT_EQ(book->GetSheet(0)->CellAt(6, 1)->GetFormatIndex(), 15);
    EXPECT_FALSE(book->IsReadingFile());
}

// Each row pairs a FORMULA record with what may follow it. A text result needs the next STRING
// record, and only while its cell is still the pending one; tokens that cannot be used must not
// cost the cell its cached result or a message in its place.
TEST(Excel5Reader, FormulasWithTheirResults) {
    const Excel5Stream stream =
        Excel5Stream()
            .Sheet("F")
            .Record(0x0006, FormulaRecord(0, 0, IntToken(5), CachedNumber(5)))
            .Record(0x0006, FormulaRecord(1, 0, IntToken(6), kCachedText))
            .Record(0x0207, BodyBytes().U16(3).Text("six"))
            .Record(0x0207, BodyBytes().U16(5).Text("stray")) // nothing pending: skipped
            .Record(0x0006, FormulaRecord(2, 0, IntToken(7), kCachedText))
            .Record(0x0203, NumberRecord(2, 0, 70)) // replaces the pending cell
            .Record(0x0207, BodyBytes().U16(5).Text("seven"))
            // an array formula's cell keeps its message, not tokens it cannot evaluate
            .Record(0x0006, FormulaRecord(3, 0, BodyBytes().U8(0x01).U16(3).U16(0), CachedNumber(1)))
            // tokens the verifier refuses: the cached result stays, as a value
            .Record(0x0006, FormulaRecord(4, 0, BodyBytes().U8(0x03).U8(0x03), CachedNumber(42)));
    BookPtr book(NewBookForReading());
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build()), 0);
    CSSSheet& sheet = *book->GetSheet(0);
    ASSERT_TRUE(sheet.CellAt(0, 0)->IsFormula());
    EXPECT_EQ(NumberAt(*book, 0, 0, 0), 5.0);
    EXPECT_EQ(TextAt(*book, 0, 1, 0), "six");
    // The NUMBER record took the place of the formula that was waiting for its text, so the later
    // STRING "seven" has no cell to go to and 70 stays.
    EXPECT_FALSE(sheet.CellAt(2, 0)->IsFormula());
    EXPECT_EQ(NumberAt(*book, 0, 2, 0), 70.0);
    // The token 0x01 points to a formula stored elsewhere. Without the shared option 0x0008, which
    // the next test sets, it is taken for an array formula.
    EXPECT_EQ(TextAt(*book, 0, 3, 0), "#ARRAY_FORMULA!");
    // The two tokens 0x03 are additions with no operands before them, so the formula is refused
    // and the cached 42 becomes a plain number.
    EXPECT_FALSE(sheet.CellAt(4, 0)->IsFormula());
    EXPECT_EQ(NumberAt(*book, 0, 4, 0), 42.0);
}

// SHRFMLA holds one set of tokens for B1:B3, and the cells hold just a pointer to the owner. The
// first FORMULA comes before the SHRFMLA, so its tokens cannot be resolved when the cell is read;
// the chain is settled at the finish, which must cope with a cell replaced meanwhile.
TEST(Excel5Reader, SharedFormulasAreOffsetToEachCell) {
    // ptgRefN to the cell one column left (relative row 0, column -1), owned by B1.
    const Bytes relativeRef = BodyBytes().U8(0x2C).U16(0xC000).U8(0xFF);
    // The pointer each sharing cell carries: token 0x01 with row 0 and column 1, the position of
    // B1. The option 0x0008 on the records marks them as shared.
    const Bytes owner = BodyBytes().U8(0x01).U16(0).U16(1);
    const Excel5Stream stream =
        Excel5Stream()
            .Sheet("S")
            .Record(0x0006, FormulaRecord(0, 1, owner, CachedNumber(0), 0x0008))
            .Record(0x04BC, BodyBytes().U16(0).U16(2).U8(1).U8(1).U16(0).U16(4).Raw(relativeRef))
            .Record(0x0006, FormulaRecord(1, 1, owner, CachedNumber(0), 0x0008))
            .Record(0x0006, FormulaRecord(2, 1, owner, CachedNumber(0), 0x0008))
            .Record(0x0006, FormulaRecord(3, 1, owner, CachedNumber(0), 0x0008))
            // a later record replaces a cell of the chain: the finish finds a number there
            .Record(0x0203, NumberRecord(3, 1, 4));
    BookPtr book(NewBookForReading());
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build()), 0);
    CSSSheet& sheet = *book->GetSheet(0);
    EXPECT_EQ(NumberAt(*book, 0, 3, 1), 4.0);
    // The column offset 0xFF is -1 and the row offset 0, so the cell in row 2, column 1 resolves
    // to row 2, column 0, which is A3.
    for (int row = 0; row < 3; ++row) {
        ValueCell* cell = sheet.CellAt(row, 1);
        ASSERT_TRUE(cell && cell->IsFormula()) << row;
        EXPECT_STREQ(
            FormulaTextOf(book.get(), &sheet, static_cast<FormulaCell*>(cell)->Formula(), row, 1, true),
            ("A" + std::to_string(row + 1)).c_str());
    }
}

TEST(Excel5Reader, IndexesPastTheirTablesBecomeDefaults) {
    // One font, an XF naming font 4, number format 200 and pattern 40, a cell of XF 900,
    // and the columns 3 to 300 of XF 901 at a width past the largest.
    Excel5Stream stream;
    stream.Global(
        0x0031,
        BodyBytes().U16(200).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0).Short("Arial"));
    // Sixteen plain formats take the indexes 0 to 15, so the damaged one added next is number 16
    // and the default 15 exists for the cell that names 900.
    for (int i = 0; i < 16; ++i)
        stream.Global(0x00E0, BodyBytes().U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0));
    // The words in order are font 4, number format 200, then 0xFFF4, whose upper 12 bits are the
    // parent index 0xFFF, and in the sixth word the pattern 40.
    stream.Global(0x00E0, BodyBytes().U16(4).U16(200).U16(0xFFF4).U16(0).U16(0).U16(40).U16(0).U16(0));
    stream.Sheet("X")
        .Record(0x0203, NumberRecord(0, 0, 1, 900))
        .Record(0x0203, NumberRecord(1, 0, 1, 16))
        .Record(0x0200, BodyBytes().U16(0).U16(0xFFFF).U16(0).U16(0xFFFF).U16(0))
        .Record(0x007D, BodyBytes().U16(3).U16(300).U16(0xFFFF).U16(901).U16(0).U16(0))
        .Record(0x007D, BodyBytes().U16(400).U16(500).U16(100).U16(15).U16(0).U16(0));
    BookPtr book(NewBookForReading());
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build()), 0);
    CSSSheet& sheet = *book->GetSheet(0);
    // Format 900 does not exist and falls back to 15, while 16 exists and is kept. Only the bad
    // fields inside format 16 are mended, as the checks below show.
    EXPECT_EQ(sheet.CellAt(0, 0)->GetFormatIndex(), 15);
    ASSERT_EQ(sheet.CellAt(1, 0)->GetFormatIndex(), 16);
    const auto* format = static_cast<CellFormatRecord*>(book->CellFormats().RecordAt(16));
    EXPECT_EQ(format->GetFontIndex(), 0);
    EXPECT_EQ(format->GetNumberFormatIndex(), 0);
    EXPECT_EQ(format->GetPattern(), 1);
    // The parent 0xFFF is past the 17 formats too, yet it is kept as it is and not turned into a
    // default.
    EXPECT_EQ(format->GetParentIndex(), 0xFFF);
    // Column 255 lies inside the run 3 to 300, so it proves the run was applied up to the last
    // column. The width 0xFFFF is limited to 65280, which is 255 * 256. The second run, 400 to
    // 500, lies wholly outside the sheet and does not fail the read.
    EXPECT_EQ(sheet.ColumnSizes().GetSize(255), 65280) << "the run is cut at the sheet and the width clamped";
    EXPECT_LE(sheet.GetSize(), 16384) << "DIMENSIONS is a hint inside the sheet";
}

// The file defines the formats 64 and 66 and leaves 65 out. Cell formats refer to number formats
// by index, so the gap is filled with an entry that carries the placeholder flag and its own index
// in the text.
TEST(Excel5Reader, MissingUserNumberFormatsGetThePlaceholder) {
    const Excel5Stream stream = Excel5Stream()
                                    .Global(0x041E, BodyBytes().U16(64).Short("0.0"))
                                    .Global(0x041E, BodyBytes().U16(66).Short("0.000"))
                                    .Sheet("N");
    BookPtr book(NewBookForReading());
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build()), 0);
    const auto* placeholder = dynamic_cast<NumberFormatEntry*>(book->NumberFormats().RecordAt(65));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetFlagWord(), kNumberFormatPlaceholder);
    EXPECT_STREQ(placeholder->ToText(2), "\"Hide 65\"");
}

// The chart sheet keeps its place, so the sheet after it is still number 1. The number in its
// substream is dropped, A1 gets the message instead, and column 0 is widened to 10240, which is 40
// * 256, against the same scale as the 65280 limit.
TEST(Excel5Reader, UnsupportedSheetsAreKeptAsPlaceholders) {
    const Excel5Stream stream = Excel5Stream()
                                    .Sheet("Chart", 0x0020)
                                    .Record(0x0203, NumberRecord(0, 0, 1))
                                    .Sheet("Data")
                                    .Record(0x0203, NumberRecord(0, 0, 9));
    BookPtr book(NewBookForReading());
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build()), 0);
    ASSERT_EQ(book->GetSheetCount(), 2);
    EXPECT_EQ(TextAt(*book, 0, 0, 0), "Unsupported Chart");
    EXPECT_EQ(book->GetSheet(0)->ColumnSizes().GetSize(0), 10240);
    EXPECT_EQ(NumberAt(*book, 1, 0, 0), 9.0);
}

// A BOF inside a sheet opens a nested substream. Its EOF must close just that one: row 1 is
// skipped with it, and row 2 after it still belongs to the sheet.
TEST(Excel5Reader, EmbeddedSubstreamsAreSkippedToTheirEof) {
    const Excel5Stream stream = Excel5Stream()
                                    .Sheet("E")
                                    .Record(0x0203, NumberRecord(0, 0, 1))
                                    .Record(0x0809, BodyBytes().U16(0x0500).U16(0x0020).U32(0))
                                    .Record(0x0203, NumberRecord(1, 0, 2))
                                    .Record(0x000A, {})
                                    .Record(0x0203, NumberRecord(2, 0, 3));
    BookPtr book(NewBookForReading());
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build()), 0);
    EXPECT_EQ(NumberAt(*book, 0, 0, 0), 1.0);
    EXPECT_EQ(book->GetSheet(0)->CellAt(1, 0), nullptr);
    EXPECT_EQ(NumberAt(*book, 0, 2, 0), 3.0);
}

// A repeated sheet name would ask the user outside a read; inside one it keeps the
// sheet's own name and the read goes on without a message box.
TEST(Excel5Reader, RepeatedSheetNamesAskNobody) {
    const Excel5Stream stream = Excel5Stream().Sheet("Same").Sheet("Same");
    BookPtr book(NewBookForReading());
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build()), 0);
    ASSERT_EQ(book->GetSheetCount(), 2);
    EXPECT_STRNE(book->GetSheet(1)->GetName().GetText(), "Same");
    EXPECT_FALSE(book->IsReadingFile());
}

// Each case breaks one rule, and the whole read must answer 12. The limits are hit by the smallest
// step: row 16384 is one past the last, MULRK starts at column 255 with two cells, and the 14
// bytes of MULBLANK are 7 cells from column 250, ending at 256.
TEST(Excel5Reader, DamagedStreamsAreInvalidFiles) {
    auto sheetWith = [](uint16_t type, const Bytes& body) {
        return Excel5Stream().Sheet("D").Record(type, body).Build();
    };
    Excel5Stream manySheets;
    for (int i = 0; i < 257; ++i)
        manySheets.Sheet("S" + std::to_string(i));
    Bytes sheetBofFirst = Excel5Stream().Sheet("A").Build();
    // The record header takes bytes 0 to 3 and the version bytes 4 and 5, so byte 6 is the low
    // byte of the substream type, where 0x10 means a worksheet.
    sheetBofFirst[6] = 0x10; // the globals' BOF says worksheet
    Bytes excel97 = Excel5Stream().Sheet("A").Build();
    // Byte 5 is the high byte of the version, which turns 0x0500 into 0x0600.
    excel97[5] = 0x06;
    Bytes noSheetBof = Excel5Stream().Sheet("A").Build();
    // Cuts the last 20 bytes, the EOF of the globals, the sheet's 12-byte BOF and its EOF, and
    // then puts one EOF back. The globals still announce a sheet, but no substream follows them.
    noSheetBof.resize(noSheetBof.size() - 4 - 12 - 4);
    noSheetBof.insert(noSheetBof.end(), {0x0A, 0, 0, 0});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"row past the sheet", sheetWith(0x0203, NumberRecord(16384, 0, 1))},
        {"column past the sheet", sheetWith(0x0204, LabelRecord(0, 256, "x"))},
        {"MULRK past column 255",
         sheetWith(0x00BD, BodyBytes().U16(0).U16(255).U16(15).U32(2).U16(15).U32(2).U16(256))},
        {"MULRK without its last word", sheetWith(0x00BD, BodyBytes().U16(0).U16(0))},
        {"MULBLANK past column 255", sheetWith(0x00BE, BodyBytes().U16(0).U16(250).Fill(14).U16(0))},
        {"ROW past the sheet",
         sheetWith(0x0208, BodyBytes().U16(16384).U16(0).U16(1).U16(255).U32(0).U16(0).U16(15))},
        {"ROW columns crossed",
         sheetWith(0x0208, BodyBytes().U16(1).U16(9).U16(3).U16(255).U32(0).U16(0).U16(15))},
        {"COLINFO last before first",
         sheetWith(0x007D, BodyBytes().U16(5).U16(4).U16(1).U16(15).U16(0).U16(0))},
        {"EOF with a body", sheetWith(0x000A, BodyBytes().U16(0))},
        {"LABEL longer than its body",
         sheetWith(0x0204, BodyBytes().U16(0).U16(0).U16(15).U16(10).Text("abc"))},
        {"shared owner without SHRFMLA",
         sheetWith(0x0006, FormulaRecord(0, 0, BodyBytes().U8(1).U16(0).U16(0), CachedNumber(0), 8))},
        {"shared reference to no formula",
         sheetWith(0x0006, FormulaRecord(0, 0, BodyBytes().U8(1).U16(5).U16(5), CachedNumber(0), 8))},
        {"EXTERNNAME without a link", sheetWith(0x0023, BodyBytes().U16(0).U32(0).Short("n"))},
        {"EXTERNSHEET over 256 bytes",
         Excel5Stream().Global(0x0017, BodyBytes().U8(0).U8(2).Fill(300, 'a')).Build()},
        {"FORMAT index past 255",
         Excel5Stream().Global(0x041E, BodyBytes().U16(256).Short("0")).Sheet("A").Build()},
        {"built-in name without its code",
         Excel5Stream().Global(0x0018, BodyBytes().U16(0x20).U8(0).U8(0).U16(0).Fill(8)).Sheet("A").Build()},
        {"more than 256 sheets", manySheets.Build()},
        {"a sheet's BOF first", sheetBofFirst},
        {"an Excel 97 BOF", excel97},
        {"a substream without BOF", noSheetBof},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        BookPtr book(NewBookForReading());
        EXPECT_EQ(ReadExcel5Bytes(*book, c.bytes), SSErrorInvalidFile) << c.what;
        // The reading state must be cleared on the failing paths as well, or the book would go on
        // behaving as if a read were under way.
        EXPECT_FALSE(book->IsReadingFile()) << c.what;
    }
}

// A table that refuses another entry could look like a failed allocation. Here the file is at
// fault, with 256 fonts or 4096 cell formats, so the answer must be 12 and not 3.
TEST(Excel5Reader, TablesTheFileOverfillsAreInvalidNotOutOfMemory) {
    Excel5Stream fonts;
    for (int i = 0; i < 256; ++i)
        fonts.Global(0x0031, BodyBytes().Fill(14).Short("F"));
    Excel5Stream formats;
    for (int i = 0; i < 4096; ++i)
        formats.Global(0x00E0, BodyBytes().Fill(16));
    for (const Bytes& bytes : {fonts.Sheet("A").Build(), formats.Sheet("A").Build()}) {
        BookPtr book(NewBookForReading());
        EXPECT_EQ(ReadExcel5Bytes(*book, bytes), SSErrorInvalidFile);
    }
}

TEST(Excel5Reader, LinksAndNamesOfTheGlobals) {
    const Excel5Stream stream =
        Excel5Stream()
            // kind 1, an encoded path: drive C, folder separators, a parent folder
            .Global(0x0017,
                    BodyBytes().U8(16).U8(1).U8(1).Text("C").U8(3).Text("dir").U8(4).Text("[b.xls]S1"))
            .Global(0x0023, BodyBytes().U16(0).U32(0).Short("Rate").U16(3).Raw(IntToken(9)))
            // a kind past 4: the whole body is the text, decoded as a path and cut at 255 bytes
            .Global(0x0017, BodyBytes().U8(0).U8(0x41).Fill(254, 'z'))
            .Global(0x0018, BodyBytes().U16(0x0020).U8(0).U8(1).U16(0).Fill(8).U8(6))
            .Global(0x0018, BodyBytes().U16(0x0002).U8(0).U8(3).U16(3).Fill(8).Text("Tax").Raw(IntToken(7)))
            .Sheet("A");
    BookPtr book(NewBookForReading());
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build()), 0);
    ASSERT_EQ(book->ExternLinks().GetSize(), 2);
    const auto* link = static_cast<ExternLink*>(book->ExternLinks().RecordAt(0));
    EXPECT_STREQ(link->DisplayText().GetText(), "C:\\dir..\\[b.xls]S1");
    // EXTERNNAME belongs to the EXTERNSHEET read just before it, and the names of a link count
    // from 1.
    ASSERT_NE(link->NameAt(1), nullptr);
    EXPECT_STREQ(link->NameAt(1)->Text(), "Rate");
    const auto* longLink = static_cast<ExternLink*>(book->ExternLinks().RecordAt(1));
    EXPECT_LE(longLink->DisplayText().GetLength(), 255u);
    ASSERT_EQ(book->Names().GetSize(), 2);
    const auto* builtIn = static_cast<CSSName*>(book->Names().RecordAt(0));
    // With the option 0x0020 the name's text is a single byte, the code of the built-in name, here
    // 6.
    EXPECT_TRUE(builtIn->IsBuiltin());
    EXPECT_EQ(builtIn->BuiltinCode(), 6);
    const auto* tax = static_cast<CSSName*>(book->Names().RecordAt(1));
    EXPECT_STREQ(tax->GetText(), "Tax");
    EXPECT_NE(tax->Formula(), nullptr);
}

// The record 0x7EEE among the globals is what tells a native file from an Excel one; the rest of
// the stream has the same form.
TEST(Excel5Reader, NativeMarksReportTypeFive) {
    const Excel5Stream stream = Excel5Stream().Global(0x7EEE, BodyBytes().U32(0)).Sheet("N");
    BookPtr book(NewBookForReading());
    int32_t type = 0;
    ASSERT_EQ(ReadExcel5Bytes(*book, stream.Build(), &type), 0);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(book->GetFlags() & kBookCompressedFiles, 0) << "a native compound file stays compound";
}

// In the compact form a record's type is one byte, 0x7EEE becoming 0xEE and 0x0809 becoming 0x09.
// The braces hold the length byte, 4 for the first two bodies; BOF, RK and EOF carry none, so the
// reader has to know their sizes.
TEST(Excel5Reader, CompactNativeFile) {
    // After the BOF the detection consumed: 0x7EEE, BOUNDSHEET, EOF, the sheet's
    // BOF, an RK, EOF.
    const Bytes bytes = RecordBytes()
                            .Compact(0xEE, {4}, BodyBytes().U32(0))
                            .Compact(0x85, {4}, BodyBytes().U16(0).Short("C"))
                            .Compact(0x0A, {}, {})
                            .Compact(0x09, {}, BodyBytes().U16(0x0500).U16(0x0010))
                            .Compact(0x7E, {}, RkRecord(2, 3, (8 << 2) | 2))
                            .Compact(0x0A, {}, {});
    BookPtr book(NewBookForReading());
    int32_t type = 0;
    ASSERT_EQ(ReadExcel5Bytes(*book, bytes, &type, TRUE), 0);
    EXPECT_EQ(type, 5);
    EXPECT_NE(book->GetFlags() & kBookCompressedFiles, 0);
    EXPECT_STREQ(book->GetSheet(0)->GetName().GetText(), "C");
    EXPECT_EQ(NumberAt(*book, 0, 2, 3), 8.0);
}

TEST(Excel5Reader, GnumericWorkbook) {
    const Bytes bytes = BookStreamOf(ZT_FIXTURE_DIR "/reader/gnumeric_values.xls");
    // A fixture that is missing or has no book stream stops here, before it could be mistaken for
    // a failed read.
    ASSERT_FALSE(bytes.empty());
    BookPtr book(NewBookForReading());
    int32_t type = 0;
    ASSERT_EQ(ReadExcel5Bytes(*book, bytes, &type), 0);
    EXPECT_EQ(type, 4);
    CSSSheet& sheet = *book->GetSheet(0);
    EXPECT_EQ(TextAt(*book, 0, 0, 0), "Name");
    EXPECT_EQ(NumberAt(*book, 0, 2, 1), 2.5);
    EXPECT_EQ(NumberAt(*book, 0, 3, 1), -300.0);
    ASSERT_TRUE(sheet.CellAt(4, 1)->IsFormula());
    EXPECT_STREQ(FormulaTextOf(book.get(), &sheet, static_cast<FormulaCell*>(sheet.CellAt(4, 1))->Formula(),
                               4, 1, true),
                 "SUM(B2:B4)");
    // B5 holds the sum of B2:B4. With B3 = 2.5 and B4 = -300 the result -296.5 leaves 1 for B2.
    EXPECT_EQ(NumberAt(*book, 0, 4, 1), -296.5);
    EXPECT_EQ(TextAt(*book, 0, 4, 3), "alphabeta");
    EXPECT_EQ(TextAt(*book, 0, 4, 2), "TRUE");
}

// Memory that runs out anywhere in a read answers 3 and leaves nothing behind once the
// half-filled book is discarded, as the entry points discard it.
TEST(Excel5Reader, ExhaustedMemoryAnywhereAnswersThreeAndLeaksNothing) {
    const Bytes bytes = Excel5StreamOfEveryRecord();
    // A first read fills what the process keeps once made.
    BookPtr(NewBookForReading()).reset();
    {
        BookPtr warm(NewBookForReading());
        ASSERT_EQ(ReadExcel5Bytes(*warm, bytes), 0);
    }
    // Taken after the warm-up read and once its book is gone, so what the process keeps for good
    // is part of the baseline and does not count as a leak.
    const size_t before = PoolBytesInUse();
    long allowed = 0;
    // Each round grants one allocation more than the last, so the failure moves through the read
    // one allocation at a time until the read succeeds.
    for (;; ++allowed) {
        ASSERT_LT(allowed, 20000) << "the read never succeeded";
        int32_t code = 0;
        {
            BookPtr book(NewBookForReading());
            // Declared after the book, so the book is built with memory to spare and the failure
            // is lifted again before the book is destroyed. Swapping the two lines would make the
            // failure hit the construction instead of the read.
            ScopedPoolFailure failure(allowed);
            code = ReadExcel5Bytes(*book, bytes);
        }
        if (code == 0)
            break;
        ASSERT_EQ(code, SSErrorNoMemory) << "allocations granted: " << allowed;
        // What the model parks for the idle pass goes as the idle pass would.
        DeleteDeferredObjects();
        ASSERT_EQ(PoolBytesInUse(), before) << "allocations granted: " << allowed;
    }
    // Guards against an empty success: if the failures were not reaching the reader, the first
    // round would answer 0 and the loop would have checked nothing.
    EXPECT_GT(allowed, 10);
}

} // namespace
