// Value and formula cells: the attribute word, the 8-byte cached result of the Excel
// record formats both ways, storing calculated results, copying between workbooks and
// precision-as-displayed rounding.
#include "model/cells.h"

#include "model/book.h"
#include "model/cell_format.h"
#include "model/number_format.h"
#include "model/sheet.h"
#include "model/rows.h"
#include "support/allocation_failures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Filling the buffer with 0xCC first means a byte that ToFileResult leaves unwritten shows up as
// 204 in the comparison, instead of passing by luck as one of the many expected zeros.
Bytes ResultOf(const ValueCell& cell) {
    uint8_t out[kFileResultSize];
    std::memset(out, 0xCC, sizeof out);
    cell.ToFileResult(out);
    return Bytes(out, out + kFileResultSize);
}

// Gives the eight little-endian bytes that a number's result has on file. -2.5 is
// 0xC004000000000000, so its bytes are six zeros, then 0x04 and 0xC0.
Bytes DoubleBytes(double value) {
    uint8_t out[kFileResultSize];
    WriteLEDouble(out, value);
    return Bytes(out, out + kFileResultSize);
}

const std::string kLongText(40, 'x'); // pooled, not held in place

/// A shared record told apart by its key, standing for a cell format.
class KeyRecord : public PooledRecord {
public:
    // The default key lets Create hand out a blank record that CopyFrom then fills, which is the
    // two-step way a table can duplicate a record without knowing its type.
    explicit KeyRecord(int key = 0) : key(key) {}
    CSSObject* Create() const override { return new KeyRecord(); }
    void CopyFrom(const CSSObject& source) override { key = static_cast<const KeyRecord&>(source).key; }
    // Nonzero means different, as with strcmp. Both casts are unchecked, so a format table that
    // compares these records must hold nothing but KeyRecords.
    int Differs(const CSSObject& other) const override {
        return key != static_cast<const KeyRecord&>(other).key;
    }
    int key;
};

// The old size is the new sheet's index, so the table is grown before SetAt stores into the new
// slot. The sheet is also told its own index, which has to match that slot. No test deletes the
// sheet itself.
void AddSheet(CSSBook& book) {
    const int index = book.GetSize();
    book.EnsureSize(index + 1);
    book.SetAt(index, new CSSSheet(&book, static_cast<uint16_t>(index)));
}

// Append returns the new slot, which is filled here. A key's place in the list is its format index
// if the table starts empty: {100, 101, 102} puts key 102 at index 2.
void AddFormats(CSSBook& book, std::initializer_list<int> keys) {
    for (int key : keys)
        *book.CellFormats().Append() = new KeyRecord(key);
}

// The attribute word has two parts: the low 12 bits hold the format index and bits 12 to 15 hold
// flags such as formula and tracked. Setting one part must leave the other alone.
TEST(CellsTest, NewCellsHaveTheDefaultFormatAndKindBit) {
    ValueCell* cell = new ValueCell();
    EXPECT_EQ(cell->GetFormatIndex(), kDefaultCellFormat);
    EXPECT_EQ(cell->GetAttributes(), kDefaultCellFormat);
    EXPECT_TRUE(cell->Value().IsBlank());
    delete cell;

    // 0xF123 & 0x0FFF is 0x0123. If the top bits got through, a constant cell could claim to be a
    // formula cell, and code that then looked for its formula would read past the cell's end.
    ValueCell* formatted = new ValueCell(0xF123);
    EXPECT_EQ(formatted->GetAttributes(), 0x0123) << "only the low 12 bits name a format";
    delete formatted;

    const uint8_t tokens[] = {ptgInt, 7, 0};
    FormulaCell* formula = FormulaCell::New(tokens, sizeof tokens, true, false);
    EXPECT_TRUE(formula->IsFormula());
    EXPECT_EQ(formula->GetFormatIndex(), kDefaultCellFormat);
    EXPECT_EQ(formula->Formula().Length(), sizeof tokens);
    // The third argument of New becomes the carried flag and the fourth the volatile flag. The
    // mask drops flags outside the copied group, so the comparison covers just those a formula
    // takes along when copied.
    EXPECT_EQ(formula->Formula().Flags() & kFormulaCopiedFlags, kFormulaCarried);
    EXPECT_EQ(std::memcmp(formula->Formula().Tokens(), tokens, sizeof tokens), 0);

    formula->SetAttributes(formula->GetAttributes() | kCellTracked);
    // 4095 is the largest index that 12 bits can hold. With its bits all set, an index that
    // spilled over or a mask that was too wide would change the flags tested below.
    formula->SetFormatIndex(4095);
    EXPECT_EQ(formula->GetAttributes(), kCellIsFormula | kCellTracked | 4095) << "bits 12-15 stay";
    delete formula;
}

TEST(CellsTest, ValueCellsFitTheirPoolItem) {
    EXPECT_LE(sizeof(ValueCell), kValueCellItemSize);
    EXPECT_EQ(ValueCellPool.itemSize, kValueCellItemSize);

    // The attribute word shares storage with the value's padding: no value operation
    // may touch it.
    ValueCell* cell = new ValueCell(0x0ABC);
    FormulaValue other;
    other.SetText(kLongText.c_str());
    // The calls run through the kinds in turn: pooled text to number, number to a copied text, a
    // moved text, an error and finally blank. Each writes or clears the payload and tag in a
    // different way, and 0x0ABC has to survive the whole run.
    cell->SetText(kLongText.c_str());
    cell->SetNumber(1e300);
    cell->Value().Assign(other);
    cell->Value().MoveFrom(other);
    cell->SetError(7);
    cell->Value().Release();
    EXPECT_EQ(cell->GetAttributes(), 0x0ABC);
    delete cell;
}

// These sizes hold for 8-byte pointers. The value cell adds up as 8 for the vtable pointer, 14 for
// the value and 2 for the attribute word, which is 24 with no gap. One more byte in the value
// would push the attributes out and enlarge the cell.
TEST(CellsTest, LayoutGivesTheDesignedSizes) {
    // A cell's value is a 12-byte payload and a 16-bit tag; the stack's value keeps the
    // 16-byte payload that the reference kinds' pointers need.
    EXPECT_EQ(14u, sizeof(CellValue));
    // 16 bytes of payload and 2 of tag make 18, which alignment to 8 rounds up to 24. The cell's
    // value avoids that padding, which leaves room for the attribute word.
    EXPECT_EQ(24u, sizeof(FormulaValue));
    // The vtable pointer, the value and the attribute word, in one pool item.
    EXPECT_EQ(24u, sizeof(ValueCell));
    EXPECT_EQ(24u, ValueCellPool.itemSize);
    // The value cell, the next and sheet pointers, row and column, the formula's
    // 3-byte header (47 bytes) padded to the pointers' alignment; the tokens follow
    // the header directly.
    EXPECT_EQ(48u, sizeof(FormulaCell));
    const uint8_t tokens[] = {0x1E, 0x07, 0x00};
    FormulaCell* formula = FormulaCell::New(tokens, sizeof tokens, false, false);
    // The sum is 24 for the value cell, 16 for two pointers, 4 for row and column and 3 for the
    // header. The tokens therefore start at byte 47, inside the padding and one byte before
    // sizeof(FormulaCell). Code must reach them through Tokens(), not by stepping one whole object
    // past the cell.
    EXPECT_EQ(47, formula->Formula().Tokens() - reinterpret_cast<const uint8_t*>(formula));
    delete formula;
}

// One row of the result table. The setter is a plain function pointer, so the lambdas in the table
// must not capture anything.
struct ResultCase {
    const char* name;
    void (*set)(ValueCell&);
    Bytes bytes;
};

// Bytes 6 and 7 both 255 mark a result that is not a number. Byte 0 then gives the kind (0 text, 1
// logical, 2 error) and byte 2 the logical or error code. Read as a double, such bytes would be a
// NaN, so no finite number can be mistaken for them. The three texts share one pattern because
// their characters are not in it.
const ResultCase kResults[] = {
    {"number", [](ValueCell& c) { c.SetNumber(-2.5); }, DoubleBytes(-2.5)},
    {"blank", [](ValueCell&) {}, DoubleBytes(0.0)},
    {"short text", [](ValueCell& c) { c.SetText("abc"); }, {0, 0, 0, 0, 0, 0, 255, 255}},
    {"pooled text", [](ValueCell& c) { c.SetText(kLongText.c_str()); }, {0, 0, 0, 0, 0, 0, 255, 255}},
    {"empty text", [](ValueCell& c) { c.SetText(""); }, {0, 0, 0, 0, 0, 0, 255, 255}},
    {"true", [](ValueCell& c) { c.SetLogical(true); }, {1, 0, 1, 0, 0, 0, 255, 255}},
    {"false", [](ValueCell& c) { c.SetLogical(false); }, {1, 0, 0, 0, 0, 0, 255, 255}},
    {"#NULL!", [](ValueCell& c) { c.SetError(0); }, {2, 0, 0, 0, 0, 0, 255, 255}},
    {"#DIV/0!", [](ValueCell& c) { c.SetError(7); }, {2, 0, 7, 0, 0, 0, 255, 255}},
    {"#VALUE!", [](ValueCell& c) { c.SetError(15); }, {2, 0, 15, 0, 0, 0, 255, 255}},
    {"#REF!", [](ValueCell& c) { c.SetError(23); }, {2, 0, 23, 0, 0, 0, 255, 255}},
    {"#NAME?", [](ValueCell& c) { c.SetError(29); }, {2, 0, 29, 0, 0, 0, 255, 255}},
    {"#NUM!", [](ValueCell& c) { c.SetError(36); }, {2, 0, 36, 0, 0, 0, 255, 255}},
    {"#N/A", [](ValueCell& c) { c.SetError(42); }, {2, 0, 42, 0, 0, 0, 255, 255}},
};

TEST(CellsTest, FileResultsBothWays) {
    for (const ResultCase& test : kResults) {
        SCOPED_TRACE(test.name);
        ValueCell* cell = new ValueCell();
        test.set(*cell);
        EXPECT_EQ(ResultOf(*cell), test.bytes);

        // Reading the bytes back into a cell that held something else gives the same
        // value again, except for texts, whose bytes carry nothing and change nothing.
        ValueCell* read = new ValueCell();
        // 99 matches no number in the table, so a result that was ignored can be told from one
        // that was read. Text bytes must leave the 99 standing.
        read->SetNumber(99);
        read->FromFileResult(test.bytes.data());
        if (cell->Value().IsText()) {
            EXPECT_TRUE(read->Value().IsNumber());
            EXPECT_EQ(read->Value().GetNumber(), 99);
        } else if (cell->Value().IsBlank()) {
            // A blank cell does not come back blank. It is written as the double 0.0, and nothing
            // in those bytes tells it from a real zero.
            EXPECT_TRUE(read->Value().IsNumber());
            EXPECT_EQ(read->Value().GetNumber(), 0.0);
        } else {
            EXPECT_EQ(read->Value().GetTag(), cell->Value().GetTag());
            EXPECT_EQ(read->Value().Compare(cell->Value()), 0);
        }
        delete read;
        delete cell;
    }
}

// These are byte patterns that ToFileResult would not write, or not in this form, but that a file
// may hold. Reading must turn them into a valid value or leave the cell's value alone, and must
// not keep a NaN, an infinity or an unknown error code.
TEST(CellsTest, FileResultsFromOutside) {
    struct Case {
        const char* name;
        Bytes bytes;
        FormulaValueTag tag;
        int32_t payload;
    };
    // The payload is the expected logical or error code, while kept text is compared with
    // kLongText. The last row needs both marker bytes to be tested: with byte 6 at 255 and byte 7
    // at 0 the value is a tiny positive double, not a special result.
    const Case cases[] = {
        {"unknown kind keeps the text", {3, 0, 1, 0, 0, 0, 255, 255}, kTagPooledText, 0},
        {"any nonzero byte 2 is true", {1, 0, 7, 0, 0, 0, 255, 255}, kTagLogical, 1},
        {"an unknown error byte reads as #N/A", {2, 0, 99, 0, 0, 0, 255, 255}, kTagError, kErrorNA},
        {"a NaN becomes #NUM!", DoubleBytes(std::numeric_limits<double>::quiet_NaN()), kTagError, kErrorNum},
        {"an infinity becomes #NUM!", DoubleBytes(std::numeric_limits<double>::infinity()), kTagError,
         kErrorNum},
        {"only byte 6 set is a double", {0, 0, 0, 0, 0, 0, 255, 0}, kTagNumber, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ValueCell* cell = new ValueCell();
        // Starting from pooled text covers both outcomes: an unknown kind has to keep the text,
        // and a readable result has to replace a value that holds a pool string.
        cell->SetText(kLongText.c_str());
        cell->FromFileResult(test.bytes.data());
        ASSERT_EQ(cell->Value().GetTag(), test.tag);
        if (test.tag == kTagLogical) {
            EXPECT_EQ(cell->Value().GetLogical(), test.payload);
        } else if (test.tag == kTagError) {
            EXPECT_EQ(cell->Value().GetErrorCode(), test.payload);
        } else if (test.tag == kTagPooledText) {
            EXPECT_EQ(std::string(cell->Value().TextPtr()), kLongText);
        }
        delete cell;
    }
}

// The tokens are stored in the same allocation as the cell, so a formula cell cannot grow later.
// Create must therefore take the length from its source, here 7 bytes, before CopyFrom has
// anywhere to put them.
TEST(CellsTest, FormulaCellsCreateAndCopyAtTheirLength) {
    const uint8_t tokens[] = {ptgInt, 1, 0, ptgInt, 2, 0, ptgAdd};
    FormulaCell* source = FormulaCell::New(tokens, sizeof tokens, false, true);
    source->SetNumber(3);
    source->SetFormatIndex(21);

    auto* copy = static_cast<FormulaCell*>(source->Create());
    EXPECT_TRUE(copy->IsFormula());
    EXPECT_EQ(copy->Formula().Length(), sizeof tokens);
    EXPECT_EQ(copy->GetFormatIndex(), kDefaultCellFormat);
    EXPECT_EQ(copy->Formula().Tokens()[0], 0) << "a created formula is empty";

    // CopyFrom brings over the tokens, the volatile flag, the format and the value. No copy
    // context is set, so format index 21 passes unchanged instead of being looked up in another
    // book.
    copy->CopyFrom(*source);
    EXPECT_EQ(std::memcmp(copy->Formula().Tokens(), tokens, sizeof tokens), 0);
    EXPECT_TRUE(copy->Formula().IsVolatile());
    EXPECT_EQ(copy->GetFormatIndex(), 21);
    EXPECT_EQ(copy->Value().GetNumber(), 3);
    delete copy;
    delete source;
}

// Assign stores a calculated result and, for a tracked formula cell, notes what changed. A
// different number sets the value flag, and a different kind sets the type flag as well. An equal
// result or an untracked cell sets neither.
TEST(CellsTest, AssignRecordsChangesOfTrackedCells) {
    const uint8_t tokens[] = {ptgInt, 1, 0};
    struct Case {
        const char* name;
        bool tracked;
        double before;
        void (*result)(FormulaValue&);
        uint8_t flags;
    };
    const Case cases[] = {
        {"untracked number", false, 1, [](FormulaValue& v) { v.SetNumber(2); }, 0},
        {"tracked, same number", true, 1, [](FormulaValue& v) { v.SetNumber(1); }, 0},
        {"tracked, new number", true, 1, [](FormulaValue& v) { v.SetNumber(2); }, kFormulaValueChanged},
        {"tracked, new kind", true, 1, [](FormulaValue& v) { v.SetText("a"); },
         kFormulaValueChanged | kFormulaTypeChanged},
        {"untracked, new kind", false, 1, [](FormulaValue& v) { v.SetText("a"); }, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FormulaCell* cell = FormulaCell::New(tokens, sizeof tokens, false, false);
        if (test.tracked)
            cell->SetAttributes(cell->GetAttributes() | kCellTracked);
        cell->SetNumber(test.before);
        FormulaValue result;
        test.result(result);
        // Assign empties the value it is given, so the expected value is copied beforehand.
        // Comparing with result afterwards would compare with a blank.
        FormulaValue expected(result);
        cell->Assign(result);
        EXPECT_EQ(cell->Value().Compare(expected), 0);
        EXPECT_EQ(cell->Formula().Flags() & (kFormulaValueChanged | kFormulaTypeChanged), test.flags);
        delete cell;
    }
}

// Assign must check that the cell is a formula before it records a change, since the tracked bit
// alone proves nothing. A formula's 3-byte header would sit at bytes 44 to 46, which here are
// after[20] to after[22], so a stray flag shows up as a nonzero byte.
TEST(CellsTest, ATrackedBitOnAConstantCellMarksNoFormula) {
    // A constant cell whose attributes a file set to tracked: where a formula cell
    // keeps its formula, this one's neighbours live. They stay as they are.
    struct Neighbours {
        ValueCell cell;
        unsigned char after[64] = {};
    };
    auto guarded = std::make_unique<Neighbours>();
    guarded->cell.SetAttributes(static_cast<uint16_t>(guarded->cell.GetAttributes() | kCellTracked));
    guarded->cell.SetNumber(1);
    // The unary plus turns each lambda into a function pointer, which gives the braced list one
    // element type. In order, the results change number to number, number to text and text to
    // text, so both kinds of change mark are provoked.
    for (void (*result)(FormulaValue&) :
         {+[](FormulaValue& v) { v.SetNumber(2); }, +[](FormulaValue& v) { v.SetText("a"); },
          +[](FormulaValue& v) { v.SetText("b"); }}) {
        FormulaValue value;
        result(value);
        FormulaValue expected(value);
        guarded->cell.Assign(value);
        EXPECT_EQ(guarded->cell.Value().Compare(expected), 0);
    }
    EXPECT_EQ(std::vector<unsigned char>(std::begin(guarded->after), std::end(guarded->after)),
              std::vector<unsigned char>(64, 0));
}

TEST(CellsTest, AssignTextMovesThePooledText) {
    const uint8_t tokens[] = {ptgInt, 1, 0};
    FormulaCell* cell = FormulaCell::New(tokens, sizeof tokens, false, false);
    cell->SetAttributes(cell->GetAttributes() | kCellTracked);
    cell->SetText(kLongText.c_str());
    FormulaValue result;
    const std::string other(30, 'y');
    result.SetText(other.c_str());
    // The address is taken before Assign because result is blank afterwards. Thirty characters do
    // not fit a 12-byte payload, so the text lives in the pool, and finding the same address in
    // the cell proves that it was handed over and not copied.
    const char* pooled = result.TextPtr();
    cell->Assign(result);
    EXPECT_TRUE(result.IsBlank()) << "the caller's value is left blank";
    EXPECT_EQ(cell->Value().TextPtr(), pooled) << "the text itself moved into the cell";
    EXPECT_EQ(cell->Formula().Flags() & kFormulaValueChanged, kFormulaValueChanged);
    EXPECT_EQ(cell->Formula().Flags() & kFormulaTypeChanged, 0) << "two texts are of one kind";
    delete cell;
}

// A format index means something only within its own book. Source index 2 is key 102, which the
// target holds at index 1. Source index 0 is key 100, which the target lacks, so it is appended at
// index 2.
TEST(CellsTest, CopyBetweenBooksInternsTheFormat) {
    CSSBook source;
    CSSBook target;
    AddSheet(source);
    AddSheet(target);
    AddFormats(source, {100, 101, 102});
    AddFormats(target, {200, 102});

    ValueCell* from = source.GetSheet(0)->GetConstantCell(0, 0);
    from->SetText("moved");
    from->SetFormatIndex(2);
    ValueCell* to = target.GetSheet(0)->GetConstantCell(0, 0);

    source.CellFormats().InvalidateFrom(0);
    // CopyFrom receives just the source cell, so the two books reach it through this shared
    // context, target first. It has to be cleared after the copies, or later copies within one
    // book would have their indexes translated too.
    SetCopyContext(target.GetSheet(0), &target, source.GetSheet(0), &source);
    to->CopyFrom(*from);
    EXPECT_EQ(to->GetFormatIndex(), 1) << "the equal format of the target book";
    from->SetFormatIndex(0);
    to->CopyFrom(*from);
    EXPECT_EQ(to->GetFormatIndex(), 2) << "a format the target lacks is appended";
    EXPECT_EQ(target.CellFormats().GetSize(), 3);
    ClearCopyContext();

    // 7 is neither the source's index nor the translated one. Ending at 0, and not at 2 where the
    // target keeps key 100, shows that the cleared context stopped the lookup.
    to->SetFormatIndex(7);
    to->CopyFrom(*from);
    EXPECT_EQ(to->GetFormatIndex(), 0) << "within one book indexes pass unchanged";
    EXPECT_STREQ(to->Value().TextPtr(), "moved");
}

// A formula cell replaced by a constant one, or a cell made past the row's end: when
// the new cell cannot be had, the row keeps its cells and its size, and the book is not
// marked for a recalculation that nothing asked for.
TEST(CellsTest, AFailedConstantCellLeavesTheRowAsItWas) {
    CSSBook book;
    AddSheet(book);
    CSSSheet& sheet = *book.GetSheet(0);
    const uint8_t tokens[] = {ptgInt, 7, 0};
    CSSRow* row = sheet.GetRow(4);
    row->EnsureSize(2);
    row->SetAt(1, FormulaCell::New(tokens, sizeof tokens, false, false));
    // Column 1 replaces the formula cell in place, while column 9 lies past the row's two cells
    // and makes it grow. The first pass leaves the size at 2, so both passes can expect that size
    // after a failure.
    for (int column : {1, 9}) {
        SCOPED_TRACE(column);
        // The pointer, flags and pool use are read again on each pass because the first pass
        // changes them: on the second, column 1 already holds the new constant cell. Comparing the
        // pointer demands the same cell, not an equal one.
        const ValueCell* held = row->CellAt(1);
        const auto flags = book.GetFlags();
        const size_t before = PoolBytesInUse();
        // The first function is the attempt, which succeeds once it returns a cell. The second
        // states what must hold after a failed attempt, including that the pool is back at its
        // earlier use, so nothing half built was left behind.
        UntilAllocationsSuffice([&] { return row->GetConstantCell(sheet, column) != nullptr; },
                                [&] {
                                    EXPECT_EQ(row->GetSize(), 2);
                                    EXPECT_EQ(row->CellAt(1), held);
                                    EXPECT_EQ(book.GetFlags(), flags);
                                    EXPECT_EQ(before, PoolBytesInUse());
                                });
        ASSERT_NE(row->CellAt(column), nullptr);
        EXPECT_FALSE(row->CellAt(column)->IsFormula());
    }
}

TEST(CellsTest, FullPrecisionKeepsNumbers) {
    CSSBook book;
    AddSheet(book);
    AddFormats(book, {1});
    book.AddFlags(kBookFullPrecision);
    ValueCell* cell = book.GetSheet(0)->GetConstantCell(2, 3);
    cell->SetFormatIndex(0);
    cell->SetNumber(0.126);
    cell->RoundToDisplayed(book);
    EXPECT_EQ(cell->Value().GetNumber(), 0.126);

    // Setting the mode it already has must not ask for a recalculation. Turning it off must,
    // because stored numbers may change and formulas that read them would be out of date.
    book.SetFullPrecision(true);
    EXPECT_EQ(book.GetFlags() & kBookRecalcPending, 0) << "no change, no recalculation";
    book.SetFullPrecision(false);
    EXPECT_FALSE(book.KeepsFullPrecision());
    EXPECT_NE(book.GetFlags() & kBookRecalcPending, 0);
}

// With full precision off, a number keeps what its cell's fraction format shows:
// turning it off rounds the cells already there, and a cell rounds again when asked.
TEST(CellsTest, PrecisionAsDisplayedKeepsTheShownFraction) {
    CSSBook* book = new CSSBook();
    book->AddRef();
    // A plain CSSBook starts without sheets, and this test adds none. The setup calls have to come
    // before sheet 0 and the built-in number format 12 are used.
    book->SetDefaults();
    book->EnsureBuiltinTables();
    auto* hundredths = new NumberFormatRecord();
    ASSERT_TRUE(hundredths->Parse("# ?/100", nullptr, FormatTextCanonical));
    // The size is read before Append, so it is the index the new record is about to get. The cell
    // format helper below relies on the same order.
    const int hundredthsIndex = book->NumberFormats().GetSize();
    *book->NumberFormats().Append() = hundredths;
    auto addCellFormat = [&](int numberFormat) {
        auto* format = new CellFormatRecord();
        format->SetNumberFormatIndex(static_cast<uint16_t>(numberFormat));
        const int index = book->CellFormats().GetSize();
        *book->CellFormats().Append() = format;
        return static_cast<uint16_t>(index);
    };
    const uint16_t eighthsFormat = addCellFormat(12); // "# ?/?"
    const uint16_t hundredthsFormat = addCellFormat(hundredthsIndex);

    CSSSheet& sheet = *book->GetSheet(0);
    // "# ?/?" allows one-digit denominators. For 0.3 the nearest such fraction is 2/7 (0.2857),
    // closer than 1/3 or 1/4, so 1.3 becomes 1 + 2/7. The sign is kept, and 0.123 in hundredths
    // becomes 12/100.
    struct Case {
        int row;
        uint16_t format;
        double number, rounded;
    } const cases[] = {
        {0, eighthsFormat, 1.3, 1 + 2.0 / 7},
        {1, eighthsFormat, -0.3, -2.0 / 7},
        {2, eighthsFormat, 5.0, 5.0},          // no fraction shown: the value stays
        {3, hundredthsFormat, 0.123, 0.12},
        {4, kDefaultCellFormat, 0.126, 0.126}, // General shows what there is
    };
    for (const Case& c : cases) {
        ValueCell* cell = sheet.GetConstantCell(c.row, 0);
        cell->SetFormatIndex(c.format);
        cell->SetNumber(c.number);
    }
    // A text that looks like a number, in a cell with a fraction format, must come through the
    // rounding pass unchanged.
    ValueCell* text = sheet.GetConstantCell(5, 0);
    text->SetFormatIndex(eighthsFormat);
    text->SetText("1.3");

    ASSERT_TRUE(book->KeepsFullPrecision());
    book->SetFullPrecision(false);
    EXPECT_NE(book->GetFlags() & kBookRecalcPending, 0);
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(sheet.GetConstantCell(c.row, 0)->Value().GetNumber(), c.rounded) << c.number;
    EXPECT_STREQ(text->Value().TextPtr(), "1.3");

    ValueCell* later = sheet.GetConstantCell(0, 1);
    later->SetFormatIndex(hundredthsFormat);
    later->SetNumber(2.345);
    // Storing a number does not round it by itself, so a cell filled after the switch needs this
    // call. 2.345 lies between 34/100 and 35/100 and goes to the upper one.
    later->RoundToDisplayed(*book);
    EXPECT_DOUBLE_EQ(later->Value().GetNumber(), 2.35);
    // The book is counted, so this gives back the reference taken by AddRef instead of deleting
    // it.
    book->Release(false);
}

} // namespace
