// Copying, clearing, inserting and deleting ranges, on one sheet and over the
// selected sheets of a view: what moves, what the cells look like afterwards, what
// the reference rewriting is told, and that refusals and failures change nothing.
#include "model/sheet_group.h"

#include "foundation/error_codes.h"
#include "foundation/memory_pools.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/reference_adjusters.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/sheet_objects.h"
#include "model/span_list.h"
#include "support/fake_model_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kTwoDecimals = 2; // built-in number format "0.00"
constexpr uint16_t kPercent = 9;     // built-in number format "0%"

// Lets the tests use plain ints. The casts narrow to 16 bits without a range check, so a test can
// also build a position off the sheet, such as At(kRowCount, 0), and see the operation refuse it.
CellRef At(int row, int column) {
    return CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column));
}

/// A book of three sheets and a view of it with the sheets `selected` (by index).
struct Group {
    explicit Group(std::initializer_list<int> selected) : book(NewReadyBook(3)), view(NewViewOf(book)) {
        Select(selected);
    }
    // Each instance deletes its view when it ends, so a Group is passed by reference, as
    // Fingerprints does, and not copied.
    ~Group() { FakeModelView::Delete(view); }

    // Leaves exactly the listed sheets selected: all three are switched off first, so a second
    // call replaces the earlier selection instead of adding to it. Indexes must lie in 0 to 2, the
    // sheets that the constructor asks for.
    void Select(std::initializer_list<int> selected) {
        BookWindowInfo& info = view->GetWindowInfo();
        for (int sheet = 0; sheet < 3; ++sheet)
            info.SetSheetSelected(sheet, false);
        for (int sheet : selected)
            info.SetSheetSelected(sheet, true);
    }
    CSSSheet& Sheet(int index) const { return *book->GetSheet(index); }

    // Must stay declared before view: members are initialized in the order of declaration, and the
    // initializer of view reads book.
    CSSBook* book;
    FakeModelView* view;
};

/// The number at a cell, or nothing for a missing or non-numeric cell.
std::optional<double> Number(const CSSSheet& sheet, int row, int column) {
    // A text or blank cell gives the same empty result as no cell at all, so tests that care about
    // the difference look at CellAt as well. A formula cell counts by its stored value, so a
    // formula whose value was set to 42 yields 42.
    const ValueCell* cell = sheet.CellAt(row, column);
    if (!cell || !cell->Value().IsNumber())
        return std::nullopt;
    return cell->Value().GetNumber();
}

/// The number format of the format that a cell carries; -1 without a cell.
int NumberFormatAt(const CSSSheet& sheet, int row, int column) {
    const ValueCell* cell = sheet.CellAt(row, column);
    // The two negative results keep failures apart: -1 means that there is no cell, -2 that the
    // cell names a format index without a record in the book's table. Neither can be mistaken for
    // the number formats the tests expect, such as 0, 2 or 9.
    if (!cell)
        return -1;
    const auto* record =
        static_cast<const CellFormatRecord*>(sheet.GetBook()->CellFormats().RecordAt(cell->GetFormatIndex()));
    return record ? record->GetNumberFormatIndex() : -2;
}

/// The number format that a position shows, from its cell or from its row and column.
int ShownNumberFormat(const CSSSheet& sheet, int row, int column) {
    // Unlike NumberFormatAt this also answers for a position without a cell. The possibly null
    // cell is passed on together with the position, so that the row's or column's format can be
    // used in its place.
    const CellRef at(static_cast<int16_t>(row), static_cast<int16_t>(column));
    return sheet.CellFormatOf(sheet.CellAt(row, column), at).GetNumberFormatIndex();
}

// Turns a record index into the number format it stands for. Indexes depend on the order in which
// a book got its records, so two books can name the same look by different indexes; comparing
// number formats makes fingerprints of sheets in different books comparable.
int NumberFormatOf(const CSSBook& book, uint16_t format) {
    const auto* record = static_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(format));
    return record ? record->GetNumberFormatIndex() : -2;
}

void DescribeSpans(std::ostringstream& out, const CSSBook& book, const SpanList& list) {
    // Writes the segments as they are linked, not row by row. Two lists that give every row the
    // same size but are split at different places therefore print differently, so a fingerprint
    // also notices a changed division into segments. The flags are masked with
    // kSpanAttributeFlags, so that a change in other bits does not count as a difference.
    for (const SpanSegment* s = list.Head(); s; s = s->next)
        out << s->first << '-' << s->last << ':' << s->size << '/' << NumberFormatOf(book, s->format) << '/'
            << (s->flags & kSpanAttributeFlags) << ' ';
    out << '\n';
}

void DescribeTexts(std::ostringstream& out, CSSSheet& sheet, StringList& texts) {
    // Empty entries are skipped but each text is printed with its index. A list that has merely
    // grown by empty entries prints the same as before, while a text that moved by one place does
    // not.
    for (int i = 0; i < texts.GetSize(); ++i)
        if (const char* text = texts.GetAt(i))
            out << i << '=' << text << ' ';
    out << '\n';
    (void)sheet;
}

/// Everything a range operation may change on a sheet, as text: every cell with its
/// kind, value and number format, the row and column attributes and heading texts.
std::string Fingerprint(CSSSheet& sheet) {
    // The text is compared as a whole, before against after or sheet against sheet. Drawing
    // objects, the sheet's name and its top left text are not in it, so tests of those check them
    // separately. Numbers are written with the stream's default six significant digits, which is
    // exact for the values that Populate stores, at most 3073 for the seeds 1 to 3.
    std::ostringstream out;
    RangeCellIter cells(sheet);
    for (int more = cells.First(); more; more = cells.NextInRow()) {
        const ValueCell& cell = *cells.cell;
        out << cells.row << ',' << cells.column << (cell.IsFormula() ? "f" : "") << ':';
        // Text is put in quotes so that the text 5 and the number 5 print differently. A value
        // that is neither number nor text falls through to "blank".
        if (cell.Value().IsNumber())
            out << cell.Value().GetNumber();
        else if (cell.Value().IsText())
            out << '"' << sheet.GetCellText(At(cells.row, cells.column), false) << '"';
        else
            out << "blank";
        out << '/' << NumberFormatAt(sheet, cells.row, cells.column) << ' ';
    }
    out << '\n';
    DescribeSpans(out, *sheet.GetBook(), sheet.RowSizes());
    DescribeSpans(out, *sheet.GetBook(), sheet.ColumnSizes());
    DescribeTexts(out, sheet, sheet.RowTexts());
    DescribeTexts(out, sheet, sheet.ColumnTexts());
    return out.str();
}

/// A small sheet of everything: numbers in A1:D8 (and one near the far corner),
/// number formats, a taller row, a wider column and heading texts, all depending on
/// `seed` so that sheets differ.
void Populate(CSSSheet& sheet, int seed) {
    // The value encodes where it came from: with seed 1, row 4 and column 2 hold 1000 + 40 + 2 =
    // 1042. The literal numbers in the tests are to be read this way, so changing the formula
    // invalidates them. ASSERT_EQ leaves only this helper when it fails; the calling test runs on.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(0, sheet.SetCellNumber(At(r, c), seed * 1000 + r * 10 + c));
    // A lone cell far from the block shows whether a shift reaches distant rows and columns: after
    // three rows are inserted near the top it must be at row 9003, after two are deleted at row
    // 8998.
    ASSERT_EQ(0, sheet.SetCellNumber(At(9000, 200), seed));
    ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(1, 1), At(2, 2), kTwoDecimals));
    ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(5, 0), At(5, 3), kPercent));
    // Height and width depend on the seed, 401 and 3001 for seed 1, so a size taken from the wrong
    // sheet shows up in the comparison.
    ASSERT_EQ(0, sheet.SetRowHeight(3, 3, static_cast<uint16_t>(400 + seed), false, false));
    sheet.SetColWidth(2, 2, static_cast<uint16_t>(3000 + seed), false);
    ASSERT_EQ(0, sheet.SetRowText(4, ("row" + std::to_string(seed)).c_str()));
    ASSERT_EQ(0, sheet.SetColText(1, ("col" + std::to_string(seed)).c_str()));
}

// Takes all three sheets, selected or not, so a comparison also catches an operation that strays
// onto a sheet outside the selection.
std::vector<std::string> Fingerprints(const Group& group) {
    std::vector<std::string> prints;
    for (int i = 0; i < 3; ++i)
        prints.push_back(Fingerprint(group.Sheet(i)));
    return prints;
}

/// Records what the range operations hand the reference rewriting, for the scope.
struct RecordedAdjustments {
    RecordedAdjustments() {
        // The callbacks capture nothing and find the recorder through this static pointer, so only
        // one recorder may be alive at a time. It is set before the adjusters are installed, so
        // that a callback cannot meet a null pointer.
        current = this;
        ReferenceAdjusters adjusters;
        // The state is copied into the vector, because the tests look at it after the operation
        // has returned.
        adjusters.copied = [](CSSSheet&, const CopyAdjustState& state) { current->copies.push_back(state); };
        adjusters.moved = [](CSSSheet&, const MoveAdjustState& state) { current->moves.push_back(state); };
        adjusters.shifted = [](CSSBook&, const ShiftAdjustState& state) { current->shifts.push_back(state); };
        InstallReferenceAdjusters(adjusters);
    }
    ~RecordedAdjustments() {
        // Uninstalls before clearing the pointer, the reverse of the constructor's order, so no
        // installed callback can run without a recorder. The default adjusters are put back, not
        // whatever was installed earlier.
        InstallReferenceAdjusters(ReferenceAdjusters());
        current = nullptr;
    }

    static inline RecordedAdjustments* current = nullptr;
    std::vector<CopyAdjustState> copies;
    std::vector<MoveAdjustState> moves;
    std::vector<ShiftAdjustState> shifts;
};

/// A one-sheet book with a view, for single-sheet operations.
struct OneSheet {
    // The group underneath holds three sheets. Index 0 is the one that is selected and that
    // sheet() hands out; the other two stay untouched.
    OneSheet() : group({0}) {}
    CSSSheet& sheet() { return group.Sheet(0); }
    Group group;
};

} // namespace

//===-- Copy -------------------------------------------------------------------===//

TEST(RangeCopy, ASourceRepeatsOverALargerDestination) {
    OneSheet s;
    ASSERT_EQ(0, s.sheet().SetCellNumber(At(0, 0), 1));
    ASSERT_EQ(0, s.sheet().SetCellNumber(At(0, 1), 2));
    RecordedAdjustments recorded;
    // The destination's corners come first, then the source sheet and the source's corners. Here
    // A1:B1 is spread over A1:D3, so column c must hold c % 2 + 1, which gives 1, 2, 1, 2 in every
    // row, including the row that served as the source.
    ASSERT_EQ(0, s.sheet().CopyRange(At(0, 0), At(2, 3), s.sheet(), At(0, 0), At(0, 1), nullptr, false, false,
                                     ZtPasteAll, 0));
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 3; ++c)
            EXPECT_EQ(Number(s.sheet(), r, c), c % 2 + 1) << r << "," << c;
    // One record for the whole copy, not one per tile: the 3 by 4 destination takes six tiles of
    // the 1 by 2 source, and the rewriting is handed both ranges once.
    ASSERT_EQ(recorded.copies.size(), 1u);
    EXPECT_EQ(recorded.copies[0].source, CSSRange(0, 0, 0, 1));
    EXPECT_EQ(recorded.copies[0].destination, CSSRange(0, 0, 2, 3));
    // Formulas alone are re-based as well; values and formats hold no references.
    for (int what : {ZtPasteFormulas, ZtPasteValues, ZtPasteFormats})
        ASSERT_EQ(0, s.sheet().CopyRange(At(5, 0), At(5, 1), s.sheet(), At(0, 0), At(0, 1), nullptr, false,
                                         false, what, 0));
    // Of the three further copies just the one of formulas was reported, which takes the count
    // from 1 to 2 and not to 4.
    EXPECT_EQ(recorded.copies.size(), 2u);
}

// A copy clears its destination first: when the destination overlaps the source,
// the source must have been read before.
TEST(RangeCopy, OverlappingCopiesCopyTheSourceAsItStood) {
    struct Case {
        const char* name;
        CSSRange source;
        CSSRange dest;
    } const cases[] = {
        {"onto itself", CSSRange(0, 0, 7, 3), CSSRange(0, 0, 7, 3)},
        {"fill down", CSSRange(0, 0, 0, 3), CSSRange(0, 0, 9, 3)},
        {"fill right", CSSRange(0, 0, 7, 0), CSSRange(0, 0, 7, 5)},
        {"one row further", CSSRange(0, 0, 7, 3), CSSRange(1, 0, 8, 3)},
        {"one column back", CSSRange(0, 1, 7, 3), CSSRange(0, 0, 7, 2)},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh sheet, since the copy before it has overwritten part of
        // its own source.
        OneSheet s;
        Populate(s.sheet(), 1);
        CSSSheet& sheet = s.sheet();
        // What each destination position must hold: its tile's source as it stood.
        std::vector<std::optional<double>> expected;
        std::vector<int> expectedFormat;
        const int rows = c.source.lastRow - c.source.firstRow + 1;
        const int columns = c.source.lastCol - c.source.firstCol + 1;
        for (int r = c.dest.firstRow; r <= c.dest.lastRow; ++r)
            for (int col = c.dest.firstCol; col <= c.dest.lastCol; ++col) {
                // Maps a destination position back to its place in the source tile. In "one row
                // further" the tile has 8 rows, so destination row 8 comes from 0 + (8 - 1) % 8 =
                // 7. In "fill right" the tile has one column, so destination column 5 comes from 0
                // + 5 % 1 = 0.
                const int sr = c.source.firstRow + (r - c.dest.firstRow) % rows;
                const int sc = c.source.firstCol + (col - c.dest.firstCol) % columns;
                // Must be collected before the copy runs. Afterwards the overlapping part of the
                // source holds new values, and an implementation that read its own output would
                // agree with expectations taken from there.
                expected.push_back(Number(sheet, sr, sc));
                expectedFormat.push_back(NumberFormatAt(sheet, sr, sc));
            }
        ASSERT_EQ(0, sheet.CopyRange(c.dest.FirstCorner(), c.dest.LastCorner(), sheet, c.source.FirstCorner(),
                                     c.source.LastCorner(), nullptr, false, false, ZtPasteAll, 0))
            << c.name;
        // The checking loops run in the same order as the collecting loops above, so one running
        // index pairs each position with its expectation. Changing the order of one pair of loops
        // requires changing the other.
        size_t i = 0;
        for (int r = c.dest.firstRow; r <= c.dest.lastRow; ++r)
            for (int col = c.dest.firstCol; col <= c.dest.lastCol; ++col, ++i) {
                EXPECT_EQ(Number(sheet, r, col), expected[i]) << c.name << " at " << r << "," << col;
                EXPECT_EQ(NumberFormatAt(sheet, r, col), expectedFormat[i])
                    << c.name << " at " << r << "," << col;
            }
    }
}

TEST(RangeCopy, OverlappingWholeRowsKeepTheirSizesFormatsAndTexts) {
    OneSheet s;
    CSSSheet& sheet = s.sheet();
    Populate(sheet, 1);
    // Replaces the height of 401 that Populate gave the row by 400 and gives the row a format of
    // its own, so that size and format can both be followed through the copy.
    sheet.SetRowInfo(3, 3, false, 400, false, 22, false, 0, false);
    const std::string before = Fingerprint(sheet);
    // Whole rows 4 to 5 onto rows 4 to 7 (0-based 3..4 onto 3..6): a fill down of rows.
    ASSERT_EQ(0, sheet.CopyRange(At(3, 0), At(6, kMaxCol), sheet, At(3, 0), At(4, kMaxCol), nullptr, false,
                                 false, ZtPasteAll, 0));
    // The source tile is two rows high, so row 5 repeats row 3 + (5 - 3) % 2 = 3 and row 6 repeats
    // row 4. The heading text sits on row 4 and therefore has to show up on rows 4 and 6, while
    // the height and the row format belong to rows 3 and 5.
    for (int r : {3, 5}) {
        EXPECT_EQ(sheet.RowSizes().GetSize(r), 400) << r;
        EXPECT_EQ(sheet.RowSizes().Find(r)->format, 22) << r;
        EXPECT_EQ(Number(sheet, r, 2), 1032) << r;
    }
    for (int r : {4, 6}) {
        EXPECT_STREQ(sheet.RowTexts().GetAt(r), "row1") << r;
        EXPECT_EQ(Number(sheet, r, 2), 1042) << r;
    }
    // Rows 3 and 4 are copied onto themselves and would pass the checks above even if nothing had
    // been done. This makes sure that the copy changed the sheet.
    EXPECT_NE(Fingerprint(sheet), before);
}

TEST(RangeCopy, ASingleCellDestinationTakesTheSourcesSizeWhenAsked) {
    OneSheet s;
    CSSSheet& sheet = s.sheet();
    Populate(sheet, 1);
    // With the second flag set, the one cell B21 stands for a block of the source's size. The
    // source A1:C2 has 2 rows and 3 columns, so the copy fills rows 20 to 21 and columns 1 to 3.
    // Its last cell, holding 1012, lands at row 21, column 3, and row 22 stays empty.
    ASSERT_EQ(0, sheet.CopyRange(At(20, 1), At(20, 1), sheet, At(0, 0), At(1, 2), nullptr, false, true,
                                 ZtPasteAll, 0));
    EXPECT_EQ(Number(sheet, 21, 3), 1012);
    EXPECT_FALSE(sheet.CellAt(22, 1));
    // At the sheet's edge the size is cut off there.
    ASSERT_EQ(0, sheet.CopyRange(At(kMaxRow, kMaxCol), At(kMaxRow, kMaxCol), sheet, At(0, 0), At(1, 2),
                                 nullptr, false, true, ZtPasteAll, 0));
    // 1000 is the source's first cell, the only one of the six that still fits when the block
    // starts in the sheet's last corner.
    EXPECT_EQ(Number(sheet, kMaxRow, kMaxCol), 1000);
    // Without the flag only the one cell is written.
    ASSERT_EQ(0, sheet.CopyRange(At(30, 0), At(30, 0), sheet, At(0, 0), At(1, 2), nullptr, false, false,
                                 ZtPasteAll, 0));
    EXPECT_FALSE(sheet.CellAt(30, 1));
}

TEST(RangeCopy, PastingValuesStoresAFormulasResultAndKeepsTheDestinationsFormat) {
    OneSheet s;
    CSSSheet& sheet = s.sheet();
    // The tokens are a boolean constant while the stored result is set by hand to 42. The two
    // disagree on purpose: a pasted 42 can only come from the stored result and not from
    // evaluating the tokens.
    const uint8_t tokens[] = {ptgBool, 1};
    FormulaCell* formula = FormulaCell::New(tokens, sizeof tokens, false, false);
    formula->Value().SetNumber(42);
    // The formula cell is put into the row directly, without going through the entry of a formula.
    // EnsureSize(1) makes room for column 0 before SetAt uses it.
    sheet.GetRow(0)->EnsureSize(1);
    sheet.RowAt(0)->SetAt(0, formula);
    ASSERT_EQ(0, sheet.SetCellNumber(At(5, 5), 1));
    ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(5, 5), At(5, 5), kPercent));
    ASSERT_EQ(0, sheet.CopyRange(At(5, 5), At(5, 5), sheet, At(0, 0), At(0, 0), nullptr, false, false,
                                 ZtPasteValues, 0));
    const ValueCell* pasted = sheet.CellAt(5, 5);
    ASSERT_NE(pasted, nullptr);
    EXPECT_FALSE(pasted->IsFormula());
    EXPECT_EQ(Number(sheet, 5, 5), 42);
    // The source cell was given no format here, so the percent format can only be what the
    // destination had before the paste.
    EXPECT_EQ(NumberFormatAt(sheet, 5, 5), kPercent);
}

TEST(RangeCopy, PastingFormatsLeavesValuesAndFormulasInPlace) {
    OneSheet s;
    CSSSheet& sheet = s.sheet();
    // The three destination rows cover the three situations: row 3 holds a formula, row 4 a number
    // and row 5 no cell at all. All must end with the source's format, and for row 5 this means
    // that a cell is made just to carry it, since NumberFormatAt gives -1 without one.
    ASSERT_EQ(0, sheet.SetCellNumber(At(0, 0), 7));
    ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(0, 0), At(0, 0), kTwoDecimals));
    const uint8_t tokens[] = {ptgBool, 1};
    sheet.GetRow(3)->EnsureSize(1);
    sheet.RowAt(3)->SetAt(0, FormulaCell::New(tokens, sizeof tokens, false, false));
    ASSERT_EQ(0, sheet.SetCellNumber(At(4, 0), 9));
    ASSERT_EQ(0, sheet.CopyRange(At(3, 0), At(5, 0), sheet, At(0, 0), At(0, 0), nullptr, false, false,
                                 ZtPasteFormats, 0));
    for (int r = 3; r <= 5; ++r)
        EXPECT_EQ(NumberFormatAt(sheet, r, 0), kTwoDecimals) << r;
    EXPECT_TRUE(sheet.CellAt(3, 0)->IsFormula());
    EXPECT_EQ(Number(sheet, 4, 0), 9);
    EXPECT_EQ(Number(sheet, 0, 0), 7);
}

// Between books the destination's cells name records of its own book: the format and
// the validation rule it names are copied into the destination book's tables.
TEST(RangeCopy, FormatsAndValidationBetweenBooksAreMappedIntoTheDestinationBook) {
    OneSheet from;
    OneSheet to;
    CSSSheet& source = from.sheet();
    CSSBook& sourceBook = *source.GetBook();
    // A format the destination book does not have, at an index it does not use.
    ASSERT_EQ(0, source.SetRangeNumberFormat(At(9, 9), At(9, 9), kPercent));
    // The percent format was given to the source book before the cell at A1 got its two decimals,
    // so the record for two decimals has a different index there than the one it will get in the
    // destination book. Without that head start the two indexes could be equal by chance.
    auto* rule = new ValidationRule();
    rule->Message().Assign("positive only");
    const auto ruleIndex = static_cast<uint16_t>(sourceBook.ValidationRules().FindOrAdd(rule));
    ASSERT_EQ(0, source.SetCellNumber(At(0, 0), 3));
    ASSERT_EQ(0, source.SetRangeNumberFormat(At(0, 0), At(0, 0), kTwoDecimals));
    ASSERT_EQ(0, source.SetRangeValidationRule(At(0, 0), At(0, 0), ruleIndex));
    const uint16_t sourceFormat = source.CellAt(0, 0)->GetFormatIndex();

    for (int what : {ZtPasteAll, ZtPasteFormats}) {
        CSSSheet& dest = to.sheet();
        // The paste kind also serves as the destination row, so the two rounds write to different
        // rows of the same sheet and do not see each other's cells.
        ASSERT_EQ(0, dest.CopyRange(At(what, 2), At(what, 2), source, At(0, 0), At(0, 0), nullptr, false,
                                    false, what, 0))
            << what;
        const ValueCell* cell = dest.CellAt(what, 2);
        ASSERT_NE(cell, nullptr) << what;
        // Guards against the source's raw index being copied over. The checks that follow then
        // resolve the new index in the destination's own table and expect the same number format.
        EXPECT_NE(cell->GetFormatIndex(), sourceFormat) << what;
        const PooledRecord* format = dest.GetBook()->CellFormats().RecordAt(cell->GetFormatIndex());
        ASSERT_NE(format, nullptr) << what;
        EXPECT_EQ(static_cast<const CellFormatRecord*>(format)->GetNumberFormatIndex(), kTwoDecimals) << what;
        // The rule is looked up through the destination sheet, so it is found only if the cell
        // carries an index that is valid in the destination's book.
        const ValidationRule* copied = cell->GetValidationRule(dest);
        ASSERT_NE(copied, nullptr) << what;
        EXPECT_STREQ(copied->Message().GetText(), "positive only") << what;
        EXPECT_EQ(Number(dest, what, 2), what == ZtPasteAll ? std::optional<double>(3) : std::nullopt)
            << what;
    }
}

TEST(RangeCopy, ACutPastedWithinTheSheetIsAMoveForTheReferences) {
    OneSheet s;
    CSSSheet& sheet = s.sheet();
    Populate(sheet, 1);
    RecordedAdjustments recorded;
    // The sheet passed after the source's corners marks the source as cut from there; the other
    // copies pass null. The single destination cell grows to 2 by 2, so A1:B2 goes to rows 20 to
    // 21 and columns 2 to 3. The offsets are destination minus source, 20 - 0 and 2 - 0.
    ASSERT_EQ(0, sheet.CopyRange(At(20, 2), At(20, 2), sheet, At(0, 0), At(1, 1), &sheet, false, true,
                                 ZtPasteAll, 0));
    ASSERT_EQ(recorded.moves.size(), 1u);
    EXPECT_TRUE(recorded.copies.empty());
    const MoveAdjustState& move = recorded.moves[0];
    EXPECT_EQ(move.source.GetRange(), CSSRange(0, 0, 1, 1));
    EXPECT_EQ(move.destination.GetRange(), CSSRange(20, 2, 21, 3));
    EXPECT_EQ(move.rowOffset, 20);
    EXPECT_EQ(move.columnOffset, 2);
}

TEST(RangeCopy, BadArgumentsAndLockedDestinationsChangeNothing) {
    OneSheet s;
    CSSSheet& sheet = s.sheet();
    Populate(sheet, 1);
    const std::string before = Fingerprint(sheet);
    EXPECT_EQ(SSErrorBadArgument, sheet.CopyRange(At(0, 0), At(kRowCount, 0), sheet, At(0, 0), At(0, 0),
                                                  nullptr, false, false, ZtPasteAll, 0));
    // The ranges are in order here, a one-row source filled over two rows, so the refusal comes
    // from 4, which is not an accepted paste kind.
    EXPECT_EQ(SSErrorBadArgument,
              sheet.CopyRange(At(0, 0), At(1, 0), sheet, At(3, 0), At(3, 0), nullptr, false, false, 4, 0));
    sheet.SetEnableProtection(true);
    // Turning protection on is not enough for this check: the call also sets the first flag, which
    // the copies expected to succeed leave false. The refusal has to come before the destination
    // is cleared, or the fingerprint below would differ.
    EXPECT_EQ(
        SSErrorLockedCellsCannotBeModified,
        sheet.CopyRange(At(0, 0), At(1, 1), sheet, At(3, 0), At(4, 1), nullptr, true, false, ZtPasteAll, 0));
    EXPECT_EQ(Fingerprint(sheet), before);
}

//===-- Clear ------------------------------------------------------------------===//

TEST(RangeClear, EachKindClearsWhatItNames) {
    // Whether an emptied cell survives depends on its format. Clearing values drops A1, because a
    // blank cell of the default format says nothing, but keeps B2 and C3 as blank cells that carry
    // their format. Clearing formats keeps every cell and its content and takes B2 back to number
    // format 0. Clearing all removes the cells.
    struct Case {
        int type;
        std::optional<double> number; // B2, formatted 0.00
        int format;                   // of B2
        bool plainCellStays;          // A1, default format
        bool formulaStays;            // C3, formatted: still a formula
        bool formulaCellStays;        // C3: any cell
    } const cases[] = {
        {ZtClearAll, std::nullopt, -1, false, false, false},
        {ZtClearFormats, 1011, 0, true, true, true},
        {ZtClearValues, std::nullopt, kTwoDecimals, false, false, true},
    };
    for (const Case& c : cases) {
        OneSheet s;
        CSSSheet& sheet = s.sheet();
        Populate(sheet, 1);
        const uint8_t tokens[] = {ptgBool, 1};
        FormulaCell* formula = FormulaCell::New(tokens, sizeof tokens, false, false);
        // The formula takes over the format of the number it replaces at C3, so that it counts as
        // a formatted cell. With the default format, clearing values would be expected to remove
        // it, as it does A1.
        formula->SetFormatIndex(sheet.CellAt(2, 2)->GetFormatIndex());
        sheet.RowAt(2)->SetAt(2, formula);
        ASSERT_EQ(0, sheet.ClearRange(0, 0, 2, 2, false, false, c.type, false)) << c.type;
        EXPECT_EQ(Number(sheet, 1, 1), c.number) << c.type;
        EXPECT_EQ(NumberFormatAt(sheet, 1, 1), c.format) << c.type;
        EXPECT_EQ(sheet.CellAt(0, 0) != nullptr, c.plainCellStays) << c.type;
        EXPECT_EQ(sheet.CellAt(2, 2) != nullptr, c.formulaCellStays) << c.type;
        // The first half protects the call to IsFormula: after ZtClearAll there is no cell at C3,
        // and the expression must then be false.
        EXPECT_EQ(sheet.CellAt(2, 2) && sheet.CellAt(2, 2)->IsFormula(), c.formulaStays) << c.type;
        // Outside the range nothing changed.
        EXPECT_EQ(Number(sheet, 3, 3), 1033) << c.type;
    }
}

TEST(RangeClear, ClearedFormatsInAFormattedRowAreExplicitDefaultCells) {
    OneSheet s;
    CSSSheet& sheet = s.sheet();
    // Formatting the full width stores the percent format in the row itself, which is why column 4
    // still has no cell further down. Removing the format from columns 2 and 3 alone therefore
    // needs explicit cells of the default format; without them the row's percent would go on
    // showing there.
    ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(4, 0), At(4, kMaxCol), kPercent));
    ASSERT_EQ(0, sheet.ClearRange(4, 2, 4, 3, false, false, ZtClearFormats, true));
    for (int c : {2, 3}) {
        ASSERT_NE(sheet.CellAt(4, c), nullptr) << c;
        EXPECT_EQ(sheet.CellAt(4, c)->GetFormatIndex(), kDefaultCellFormat) << c;
    }
    EXPECT_FALSE(sheet.CellAt(4, 4));
    // Whole rows lose their own format instead.
    ASSERT_EQ(0, sheet.ClearRange(4, 0, 4, kMaxCol, false, false, ZtClearFormats, true));
    EXPECT_EQ(sheet.RowSizes().Find(4)->format, kDefaultCellFormat);
}

TEST(RangeClear, EmptyInvertedAndOffSheetRangesChangeNothing) {
    OneSheet s;
    CSSSheet& sheet = s.sheet();
    Populate(sheet, 1);
    // Formats two whole columns besides the populated block, so that an empty or inverted range
    // wrongly treated as whole rows or columns would alter column attributes and show in the
    // fingerprint.
    ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(0, 0), At(kMaxRow, 1), kPercent));
    const std::string before = Fingerprint(sheet);
    // A range whose end lies before its start is empty and succeeds without doing anything, even
    // when the end is -1, as in the third case. A start of -1, or an end one past the last row or
    // column, is an error instead.
    struct Case {
        int r1, c1, r2, c2;
        int code;
    } const cases[] = {
        {3, 0, 2, 3, 0},        // no rows
        {0, 3, 7, 0, 0},        // columns inverted
        {0, 0, -1, kMaxCol, 0}, // no rows at the top
        {0, 0, kRowCount, kMaxCol, SSErrorBadArgument},
        {0, 0, 7, kColCount, SSErrorBadArgument},
        {-1, 0, 7, 3, SSErrorBadArgument},
        {0, -1, kMaxRow, 3, SSErrorBadArgument},
    };
    for (const Case& c : cases)
        for (int type : {ZtClearAll, ZtClearFormats, ZtClearValues}) {
            EXPECT_EQ(sheet.ClearRange(c.r1, c.c1, c.r2, c.c2, false, false, type, true), c.code)
                << c.r1 << "," << c.c1 << ":" << c.r2 << "," << c.c2 << " type " << type;
            EXPECT_EQ(Fingerprint(sheet), before) << c.r1 << "," << c.c1 << ":" << c.r2 << "," << c.c2;
        }
    // The range is valid, so it is the kind ZtClearDlg itself that ClearRange turns down.
    EXPECT_EQ(SSErrorBadArgument, sheet.ClearRange(0, 0, 1, 1, false, false, ZtClearDlg, false));
    EXPECT_EQ(Fingerprint(sheet), before);
}

//===-- Insert and delete ------------------------------------------------------===//

TEST(RangeInsert, WholeRowsMoveDownWithTheirSizesAndTextsAndTakeTheFormatsAbove) {
    Group group({0});
    CSSSheet& sheet = group.Sheet(0);
    Populate(sheet, 1);
    sheet.SetRowInfo(3, 3, false, 400, false, 22, false, 0, false);
    ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(3, 0), At(3, 3), kPercent));
    SheetGroupIter iter(group.view);
    // Rows 5 to 7 (0-based 4..6).
    ASSERT_EQ(0, SheetGroup::InsertRange(iter, CSSRange(4, 0, 6, kMaxCol), ZtShiftRows, kFixupNormal));
    // Three rows are inserted at row 4, so every row from 4 on goes down by 3: 1042 from row 4 to
    // 7, 1071 from row 7 to 10, and the lone cell from row 9000 to 9003. Row 3, just above, stays
    // and lends its format to the new rows.
    EXPECT_EQ(Number(sheet, 7, 2), 1042);
    EXPECT_EQ(Number(sheet, 10, 1), 1071);
    EXPECT_EQ(Number(sheet, 9003, 200), 1);
    EXPECT_EQ(Number(sheet, 3, 2), 1032);
    EXPECT_STREQ(sheet.RowTexts().GetAt(7), "row1");
    EXPECT_EQ(sheet.RowTexts().GetAt(4), nullptr);
    for (int r = 4; r <= 6; ++r) {
        EXPECT_FALSE(Number(sheet, r, 0)) << r;
        // The formats of the row above; the row's own format gives them here.
        EXPECT_EQ(ShownNumberFormat(sheet, r, 0), kPercent) << r;
        // The row's format already shows percent here, so a cell would only repeat it.
        EXPECT_EQ(sheet.CellAt(r, 0), nullptr) << r;
        EXPECT_EQ(sheet.RowSizes().Find(r)->format, 22) << r;
        // The format is inherited from the row above but the height is not: row 3 is 400 high,
        // while the new rows have the default size and are marked as following it, so they do not
        // keep a fixed height of their own.
        EXPECT_EQ(sheet.RowSizes().GetSize(r), sheet.RowSizes().DefaultSize()) << r;
        EXPECT_TRUE(sheet.RowSizes().Find(r)->FollowsDefault()) << r;
    }
    EXPECT_EQ(sheet.RowSizes().GetSize(3), 400);
}

// The inserted cells look like those above them, and a position gets a cell of its
// own only where its row and column would show another format: no cell is made that
// only repeats what the row shows, so the last row and a sort do not see one.
TEST(RangeInsert, InsertedRowsGetCellsOnlyWhereTheyLookUnlikeTheirRow) {
    struct Case {
        const char* name;
        CSSRange range;
        int shift;
    } const cases[] = {
        {"whole rows", CSSRange(2, 0, 3, kMaxCol), ZtShiftRows},
        {"part of the rows", CSSRange(2, 0, 3, 4), ZtShiftVertical},
    };
    for (const Case& c : cases) {
        // Row 2 holds numbers of the default format in A:C, a percent number in D.
        Group group({0});
        CSSSheet& sheet = group.Sheet(0);
        for (int column = 0; column < 4; ++column)
            ASSERT_EQ(0, sheet.SetCellNumber(At(1, column), column));
        // Only column D differs from what its row shows. Each inserted row therefore needs a cell
        // in column D to carry the percent format, and none in A to C, where a missing cell
        // already looks like the one above. The number 99 below the gap shows that the old row 2
        // moved to row 4.
        ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(1, 3), At(1, 3), kPercent));
        ASSERT_EQ(0, sheet.SetCellNumber(At(2, 0), 99));
        SheetGroupIter iter(group.view);
        ASSERT_EQ(0, SheetGroup::InsertRange(iter, c.range, c.shift, kFixupNormal)) << c.name;
        for (int row = 2; row <= 3; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(sheet.CellAt(row, column), nullptr) << c.name << ": " << row << "," << column;
            EXPECT_EQ(NumberFormatAt(sheet, row, 3), kPercent) << c.name << ": " << row;
        }
        EXPECT_EQ(Number(sheet, 4, 0), 99) << c.name;
        EXPECT_EQ(Number(sheet, 1, 1), 1) << c.name;
    }

    // A percent row with a cell of the default format in it: the inserted row takes
    // the percent and needs a default cell below that one, and nothing below the
    // percent cells.
    Group group({0});
    CSSSheet& sheet = group.Sheet(0);
    ASSERT_EQ(0, sheet.SetRangeNumberFormat(At(1, 0), At(1, kMaxCol), kPercent));
    for (int column = 0; column < 3; ++column)
        ASSERT_EQ(0, sheet.SetCellNumber(At(1, column), column));
    // Leaves an explicit cell of the default format inside the percent row, the reverse of the
    // cases above: now the default look is the exception. The assertion that follows checks this
    // starting point, since the rest of the test means little without it.
    ASSERT_EQ(0, sheet.ClearRange(1, 1, 1, 1, false, false, ZtClearFormats, true));
    ASSERT_EQ(sheet.CellAt(1, 1)->GetFormatIndex(), kDefaultCellFormat);
    SheetGroupIter iter(group.view);
    ASSERT_EQ(0, SheetGroup::InsertRange(iter, CSSRange(2, 0, 2, kMaxCol), ZtShiftRows, kFixupNormal));
    EXPECT_EQ(NumberFormatOf(*group.book, sheet.RowSizes().Find(2)->format), kPercent);
    EXPECT_EQ(sheet.CellAt(2, 0), nullptr);
    EXPECT_EQ(sheet.CellAt(2, 2), nullptr);
    ASSERT_NE(sheet.CellAt(2, 1), nullptr);
    EXPECT_EQ(sheet.CellAt(2, 1)->GetFormatIndex(), kDefaultCellFormat);
    // The new cell takes over the look of the one above and not its number.
    EXPECT_FALSE(Number(sheet, 2, 1));
}

TEST(RangeInsert, PartialRangesAndWholeColumnsMoveOnlyTheirCells) {
    // In "down" two rows go in, so row 2 moves to row 4 within columns 1 to 2, and column 0 stays.
    // In "right" two columns go in, so column 1 moves to 3 within rows 2 to 3, and row 4 stays.
    // For ZtShiftCols only the columns of the range count: it names just row 0, yet row 7 moves
    // too.
    struct Case {
        const char* name;
        CSSRange range;
        int shift;
        int row, column;         // a cell that moves
        int toRow, toColumn;     // where it goes
        int stayRow, stayColumn; // a cell that stays
    } const cases[] = {
        {"down", CSSRange(2, 1, 3, 2), ZtShiftVertical, 2, 1, 4, 1, 2, 0},
        {"right", CSSRange(2, 1, 3, 2), ZtShiftHorizontal, 3, 1, 3, 3, 4, 1},
        {"whole columns", CSSRange(0, 1, 0, 1), ZtShiftCols, 7, 2, 7, 3, 7, 0},
    };
    for (const Case& c : cases) {
        Group group({0});
        CSSSheet& sheet = group.Sheet(0);
        Populate(sheet, 1);
        // Both values are read before the insertion, because afterwards these positions may hold
        // something else.
        const std::optional<double> moving = Number(sheet, c.row, c.column);
        const std::optional<double> staying = Number(sheet, c.stayRow, c.stayColumn);
        SheetGroupIter iter(group.view);
        ASSERT_EQ(0, SheetGroup::InsertRange(iter, c.range, c.shift, kFixupNormal)) << c.name;
        EXPECT_EQ(Number(sheet, c.toRow, c.toColumn), moving) << c.name;
        EXPECT_EQ(Number(sheet, c.stayRow, c.stayColumn), staying) << c.name;
    }
    // Whole columns take their widths and texts along; the inserted one is default.
    Group group({0});
    CSSSheet& sheet = group.Sheet(0);
    Populate(sheet, 1);
    SheetGroupIter iter(group.view);
    ASSERT_EQ(0, SheetGroup::InsertRange(iter, CSSRange(0, 1, 0, 1), ZtShiftCols, kFixupNormal));
    // The width of column 2 and the heading text of column 1 each move one to the right with their
    // columns. The new column 1 gets the default width and no text.
    EXPECT_EQ(sheet.ColumnSizes().GetSize(3), 3001);
    EXPECT_EQ(sheet.ColumnSizes().GetSize(1), sheet.ColumnSizes().DefaultSize());
    EXPECT_STREQ(sheet.ColumnTexts().GetAt(2), "col1");
    EXPECT_EQ(sheet.ColumnTexts().GetAt(1), nullptr);
}

TEST(RangeDelete, EveryShiftTypeClosesTheGap) {
    // The moving cell goes back by the size of the deleted range: "up" takes out two rows, so row
    // 3 lands on row 1, and "left" takes out one column, so column 3 lands on column 2. "Whole
    // rows" names only column 0 but removes complete rows, which the cell in column 3 shows by
    // moving from row 6 to 4.
    struct Case {
        const char* name;
        CSSRange range;
        int shift;
        int row, column;
        int toRow, toColumn;
        int stayRow, stayColumn;
    } const cases[] = {
        {"up", CSSRange(1, 1, 2, 2), ZtShiftVertical, 3, 1, 1, 1, 1, 0},
        {"left", CSSRange(1, 1, 2, 1), ZtShiftHorizontal, 2, 3, 2, 2, 3, 1},
        {"whole rows", CSSRange(1, 0, 2, 0), ZtShiftRows, 6, 3, 4, 3, 0, 3},
        {"whole columns", CSSRange(0, 0, 0, 1), ZtShiftCols, 5, 3, 5, 1, 9000, 200},
    };
    for (const Case& c : cases) {
        Group group({0});
        CSSSheet& sheet = group.Sheet(0);
        Populate(sheet, 1);
        const std::optional<double> moving = Number(sheet, c.row, c.column);
        std::optional<double> staying = Number(sheet, c.stayRow, c.stayColumn);
        // The cell to stay in the columns case is the lone one at column 200, which moves too. Its
        // old position must therefore be empty instead of unchanged.
        if (c.shift == ZtShiftCols)
            staying = std::nullopt; // column GS moved to GQ
        SheetGroupIter iter(group.view);
        ASSERT_EQ(0, SheetGroup::DeleteRange(iter, c.range, c.shift)) << c.name;
        EXPECT_EQ(Number(sheet, c.toRow, c.toColumn), moving) << c.name;
        EXPECT_EQ(Number(sheet, c.stayRow, c.stayColumn), staying) << c.name;
    }
    // Whole rows take their heights and texts along.
    Group group({0});
    CSSSheet& sheet = group.Sheet(0);
    Populate(sheet, 1);
    SheetGroupIter iter(group.view);
    ASSERT_EQ(0, SheetGroup::DeleteRange(iter, CSSRange(1, 0, 2, kMaxCol), ZtShiftRows));
    // Rows 1 and 2 are gone, so the tall row 3 is now row 1, the row with the heading text moves
    // from 4 to 2, and the distant cell from 9000 to 8998.
    EXPECT_EQ(sheet.RowSizes().GetSize(1), 401);
    EXPECT_STREQ(sheet.RowTexts().GetAt(2), "row1");
    EXPECT_EQ(Number(sheet, 8998, 200), 1);
}

// The shift the references are rewritten for: the block that moves, where it lands,
// and, for insertions, a block that ends where the last row (column) that can still
// move by the count stands.
TEST(RangeInsert, TheReferencesFollowTheBlockThatFits) {
    struct Case {
        const char* name;
        CSSRange range;
        int shift;
        CSSRange block;
        int rowOffset, columnOffset;
    } const cases[] = {
        {"rows", CSSRange(4, 0, 6, kMaxCol), ZtShiftRows, CSSRange(4, 0, kMaxRow - 3, kMaxCol), 3, 0},
        {"cells down", CSSRange(4, 1, 4, 2), ZtShiftVertical, CSSRange(4, 1, kMaxRow - 1, 2), 1, 0},
        {"columns", CSSRange(0, 2, kMaxRow, 3), ZtShiftCols, CSSRange(0, 2, kMaxRow, kMaxCol - 2), 0, 2},
        {"cells right", CSSRange(1, 0, 2, 0), ZtShiftHorizontal, CSSRange(1, 0, 2, kMaxCol - 1), 0, 1},
    };
    for (const Case& c : cases) {
        // The selection leaves out sheet 1 on purpose. The block names its sheets by first and
        // last, 0 to 2, which includes sheet 1, so the adjusters need the group in the state to
        // tell which sheets between these really move.
        Group group({0, 2});
        RecordedAdjustments recorded;
        SheetGroupIter iter(group.view);
        ASSERT_EQ(0, SheetGroup::InsertRange(iter, c.range, c.shift, kFixupAppend)) << c.name;
        // One report covers all selected sheets, not one for each sheet.
        ASSERT_EQ(recorded.shifts.size(), 1u) << c.name;
        const ShiftAdjustState& state = recorded.shifts[0];
        EXPECT_EQ(state.block.GetRange(), c.block) << c.name;
        EXPECT_EQ(state.block.firstSheet, 0) << c.name;
        EXPECT_EQ(state.block.lastSheet, 2) << c.name;
        // The landing place is the block moved by the inserted count. With three rows inserted at
        // row 4, the block of rows 4 to kMaxRow - 3 lands on rows 7 to kMaxRow, so it just reaches
        // the edge and no reference is moved past it.
        CSSRange landing = c.block;
        landing.Offset(At(c.rowOffset, c.columnOffset));
        EXPECT_EQ(state.landing.GetRange(), landing) << c.name;
        EXPECT_EQ(state.rowOffset, c.rowOffset) << c.name;
        EXPECT_EQ(state.columnOffset, c.columnOffset) << c.name;
        EXPECT_FALSE(state.deleting) << c.name;
        EXPECT_EQ(state.fixup, kFixupAppend) << c.name;
        ASSERT_NE(state.group, nullptr) << c.name;
        EXPECT_TRUE(state.group->IsSelected(2)) << c.name;
        EXPECT_FALSE(state.group->IsSelected(1)) << c.name;
    }
}

// The last row and column that can still move by the count move to the sheet's edge;
// a heading text on the last column is pushed off with nothing to refuse.
TEST(RangeInsert, CellsNextToTheEdgeMoveOntoIt) {
    Group group({0});
    CSSSheet& sheet = group.Sheet(0);
    // Inserting two rows takes this cell from kMaxRow - 2 exactly onto the last row. The heading
    // text one row lower would need a row beyond the edge: it is dropped, and unlike a cell it
    // does not stop the insertion.
    ASSERT_EQ(0, sheet.SetCellNumber(At(kMaxRow - 2, 0), 1));
    ASSERT_EQ(0, sheet.SetCellNumber(At(0, kMaxCol - 1), 2));
    ASSERT_EQ(0, sheet.SetRowText(kMaxRow - 1, "last but one"));
    ASSERT_EQ(0, sheet.SetColText(kMaxCol, "last"));
    SheetGroupIter iter(group.view);
    ASSERT_EQ(0, SheetGroup::InsertRange(iter, CSSRange(0, 0, 1, kMaxCol), ZtShiftRows, kFixupNormal));
    EXPECT_EQ(Number(sheet, kMaxRow, 0), 1);
    EXPECT_EQ(sheet.RowTexts().GetAt(kMaxRow - 1), nullptr);
    ASSERT_EQ(0, SheetGroup::InsertRange(iter, CSSRange(0, 0, kMaxRow, 0), ZtShiftCols, kFixupNormal));
    // The first insertion already moved this number from row 0 to row 2, so it is looked for there
    // after the column insertion has taken it one column to the right.
    EXPECT_EQ(Number(sheet, 2, kMaxCol), 2);
    EXPECT_EQ(sheet.ColumnTexts().GetAt(kMaxCol), nullptr);
}

TEST(RangeInsert, ACellThatWouldBePushedOffAnySelectedSheetRefusesEverywhere) {
    // Each blocker is near enough to the edge that the inserted count would push it over: "cells
    // down" inserts two rows, so a cell at kMaxRow - 1 would need row kMaxRow + 1, and "columns"
    // inserts three, so one at kMaxCol - 2 would need kMaxCol + 1.
    struct Case {
        const char* name;
        CSSRange range;
        int shift;
        CellRef blocker;
    } const cases[] = {
        {"rows", CSSRange(0, 0, 0, kMaxCol), ZtShiftRows, At(kMaxRow, 100)},
        {"cells down", CSSRange(4, 3, 5, 3), ZtShiftVertical, At(kMaxRow - 1, 3)},
        {"columns", CSSRange(0, 0, kMaxRow, 2), ZtShiftCols, At(16000, kMaxCol - 2)},
        {"cells right", CSSRange(3, 0, 3, 0), ZtShiftHorizontal, At(3, kMaxCol)},
    };
    for (const Case& c : cases) {
        Group group({0, 1, 2});
        for (int i = 0; i < 3; ++i)
            Populate(group.Sheet(i), i + 1);
        // The blocker sits on the last selected sheet. An insertion that checked and moved one
        // sheet after the other would already have changed the first two by the time it was found.
        ASSERT_EQ(0, group.Sheet(2).SetCellNumber(c.blocker, 5));
        const std::vector<std::string> before = Fingerprints(group);
        RecordedAdjustments recorded;
        SheetGroupIter iter(group.view);
        EXPECT_EQ(SheetGroup::InsertRange(iter, c.range, c.shift, kFixupNormal), SSErrorInsertShiftOffTable)
            << c.name;
        EXPECT_EQ(Fingerprints(group), before) << c.name;
        // A refused insertion must not be reported either, or the references would be rewritten
        // for a move that did not happen.
        EXPECT_TRUE(recorded.shifts.empty()) << c.name;
    }
}

// Rows up to the last one: nothing follows to close the gap, yet the rows are
// cleared and the rewriting still hears of a deletion whose landing place covers
// every deleted row, so that references into them become #REF!.
TEST(RangeDelete, RangesThatReachTheEdgeAreClearedAndTheirReferencesAdjusted) {
    // In the last case 301 rows are deleted, 16000 to 16300, and fewer than that follow. A landing
    // place only as high as the rows that move up would end before row 16300, which is why both
    // corners of the deleted range are checked below.
    struct Case {
        const char* name;
        CSSRange range;
        int shift;
        CellRef gone;
    } const cases[] = {
        {"rows to the end", CSSRange(kMaxRow - 3, 0, kMaxRow, kMaxCol), ZtShiftRows, At(kMaxRow - 1, 7)},
        {"cells up to the end", CSSRange(16000, 7, kMaxRow, 7), ZtShiftVertical, At(16100, 7)},
        {"columns to IV", CSSRange(0, kMaxCol - 1, kMaxRow, kMaxCol), ZtShiftCols, At(50, kMaxCol)},
        {"more rows than follow", CSSRange(16000, 0, 16300, kMaxCol), ZtShiftRows, At(16200, 0)},
    };
    for (const Case& c : cases) {
        Group group({0});
        CSSSheet& sheet = group.Sheet(0);
        ASSERT_EQ(0, sheet.SetCellNumber(c.gone, 1));
        RecordedAdjustments recorded;
        SheetGroupIter iter(group.view);
        ASSERT_EQ(0, SheetGroup::DeleteRange(iter, c.range, c.shift)) << c.name;
        EXPECT_FALSE(sheet.CellAt(c.gone.GetRow(), c.gone.GetCol())) << c.name;
        ASSERT_EQ(recorded.shifts.size(), 1u) << c.name;
        const ShiftAdjustState& state = recorded.shifts[0];
        EXPECT_TRUE(state.deleting) << c.name;
        const CSSRange landing = state.landing.GetRange();
        EXPECT_TRUE(landing.Contains(c.range.FirstCorner()) && landing.Contains(c.range.LastCorner()))
            << c.name;
        // The deleted cell must lie outside the block that moves; inside it, references to the
        // cell would be treated as following it to a new place.
        EXPECT_FALSE(state.block.GetRange().Contains(c.gone)) << c.name;
    }
}

TEST(RangeDelete, ALockedRangeOnAnySelectedSheetRefusesEverywhere) {
    Group group({0, 1, 2});
    for (int i = 0; i < 3; ++i)
        Populate(group.Sheet(i), i + 1);
    // Only the last selected sheet is protected, so a refusal that left the earlier sheets changed
    // would be caught by comparing the fingerprints of all three.
    group.Sheet(2).SetEnableProtection(true);
    const std::vector<std::string> before = Fingerprints(group);
    SheetGroupIter iter(group.view);
    EXPECT_EQ(SheetGroup::DeleteRange(iter, CSSRange(1, 0, 2, kMaxCol), ZtShiftRows),
              SSErrorLockedCellsCannotBeModified);
    EXPECT_EQ(SheetGroup::ClearRange(iter, CSSRange(0, 0, 3, 3), false, true, ZtClearAll, false),
              SSErrorLockedCellsCannotBeModified);
    // Tries another selection and a partial range as well, again with an unprotected sheet ahead
    // of the protected one.
    group.Select({1, 2});
    EXPECT_EQ(SheetGroup::DeleteRange(iter, CSSRange(1, 1, 1, 1), ZtShiftHorizontal),
              SSErrorLockedCellsCannotBeModified);
    EXPECT_EQ(Fingerprints(group), before);
    // A copy runs sheet by sheet: the sheets before the locked one are copied.
    group.Select({0, 1, 2});
    EXPECT_EQ(SheetGroup::CopyRange(iter, At(0, 0), At(3, 3), At(4, 0), At(7, 3), true, false, ZtPasteAll, 0),
              SSErrorLockedCellsCannotBeModified);
    EXPECT_NE(Fingerprint(group.Sheet(0)), before[0]);
    EXPECT_EQ(Fingerprint(group.Sheet(2)), before[2]);
}

// Every allocation of an insertion or deletion on three sheets may fail: then every
// sheet is exactly as it was, never half moved.
TEST(RangeShift, AFailureHalfwayLeavesEverySheetAsItWas) {
    struct Case {
        const char* name;
        std::function<int(SheetGroupIter&)> run;
    } const cases[] = {
        {"insert rows",
         [](SheetGroupIter& it) {
             return SheetGroup::InsertRange(it, CSSRange(2, 0, 3, kMaxCol), ZtShiftRows, 0);
         }},
        {"insert cells down",
         [](SheetGroupIter& it) {
             return SheetGroup::InsertRange(it, CSSRange(2, 1, 3, 2), ZtShiftVertical, 0);
         }},
        {"insert columns",
         [](SheetGroupIter& it) {
             return SheetGroup::InsertRange(it, CSSRange(0, 1, kMaxRow, 1), ZtShiftCols, 0);
         }},
        {"delete rows",
         [](SheetGroupIter& it) {
             return SheetGroup::DeleteRange(it, CSSRange(2, 0, 3, kMaxCol), ZtShiftRows);
         }},
        {"delete cells left",
         [](SheetGroupIter& it) {
             return SheetGroup::DeleteRange(it, CSSRange(1, 1, 5, 1), ZtShiftHorizontal);
         }},
        {"delete columns",
         [](SheetGroupIter& it) {
             return SheetGroup::DeleteRange(it, CSSRange(0, 0, kMaxRow, 1), ZtShiftCols);
         }},
    };
    for (const Case& c : cases) {
        Group group({0, 1, 2});
        for (int i = 0; i < 3; ++i)
            Populate(group.Sheet(i), i + 1);
        const std::vector<std::string> before = Fingerprints(group);
        // Starts as the out-of-memory code merely to enter the loop. Each round then permits one
        // more pool allocation than the last, so every point of failure is visited in turn until
        // the operation gets through. The limit of 20000 ends the loop for an operation that does
        // not succeed.
        int code = SSErrorNoMemory;
        long allowed = 0;
        for (; code == SSErrorNoMemory && allowed < 20000; ++allowed) {
            SheetGroupIter iter(group.view);
            {
                // The failure is confined to this inner block, so the fingerprints taken
                // afterwards run with working pools.
                ScopedPoolFailure failure(allowed);
                code = c.run(iter);
            }
            if (code == SSErrorNoMemory) {
                // The sheets are not populated again between rounds: the next round relies on this
                // failed one having restored everything. It is an ASSERT because later rounds
                // would otherwise start from damaged sheets.
                ASSERT_EQ(Fingerprints(group), before) << c.name << " failing after " << allowed;
            }
        }
        EXPECT_EQ(code, SSErrorNone) << c.name;
        EXPECT_NE(Fingerprints(group), before) << c.name;
        // The loop adds one more after the successful round, so 4 here means success with 3
        // allocations permitted and failures with 0, 1 and 2. The check makes sure that several
        // points of failure were really tried.
        EXPECT_GT(allowed, 3) << c.name;
    }
}

// A group operation on three selected sheets does on each what the same operation
// does to that sheet alone.
TEST(RangeShift, AGroupOfThreeSheetsEqualsEachSheetAlone) {
    struct Case {
        const char* name;
        std::function<int(SheetGroupIter&)> run;
    } const cases[] = {
        {"insert rows",
         [](SheetGroupIter& it) {
             return SheetGroup::InsertRange(it, CSSRange(3, 0, 4, kMaxCol), ZtShiftRows, 0);
         }},
        {"insert right",
         [](SheetGroupIter& it) {
             return SheetGroup::InsertRange(it, CSSRange(1, 1, 6, 2), ZtShiftHorizontal, 0);
         }},
        {"delete up",
         [](SheetGroupIter& it) {
             return SheetGroup::DeleteRange(it, CSSRange(2, 1, 3, 3), ZtShiftVertical);
         }},
        {"delete columns",
         [](SheetGroupIter& it) {
             return SheetGroup::DeleteRange(it, CSSRange(0, 1, kMaxRow, 2), ZtShiftCols);
         }},
        {"clear formats",
         [](SheetGroupIter& it) {
             return SheetGroup::ClearRange(it, CSSRange(0, 0, 5, 2), false, true, ZtClearFormats, false);
         }},
        {"fill down",
         [](SheetGroupIter& it) {
             return SheetGroup::CopyRange(it, At(1, 0), At(9, 3), At(1, 0), At(1, 3), false, false,
                                          ZtPasteAll, 0);
         }},
    };
    for (const Case& c : cases) {
        Group together({0, 1, 2});
        // Filled with the same seeds as the group it is compared with, so any difference at the
        // end comes from the operations. Its initial selection does not matter, because every
        // round below sets its own.
        Group alone({0});
        for (int i = 0; i < 3; ++i) {
            Populate(together.Sheet(i), i + 1);
            Populate(alone.Sheet(i), i + 1);
        }
        SheetGroupIter all(together.view);
        ASSERT_EQ(0, c.run(all)) << c.name;
        for (int i = 0; i < 3; ++i) {
            BookWindowInfo& info = alone.view->GetWindowInfo();
            // Selects sheet i and nothing else, so the three separate runs together cover what one
            // run covers on the fully selected group.
            for (int k = 0; k < 3; ++k)
                info.SetSheetSelected(k, k == i);
            SheetGroupIter one(alone.view);
            ASSERT_EQ(0, c.run(one)) << c.name << " sheet " << i;
        }
        EXPECT_EQ(Fingerprints(together), Fingerprints(alone)) << c.name;
    }
}

// The views hear of a change once it is complete: an insertion or deletion on every
// selected sheet, a copy or clear on the sheet being told. A host that looks from
// inside the notice sees the finished result; whole rows lay the view out again
// while other changes repaint the rows they touched.
TEST(RangeShift, TheViewsHearOfAChangeOnceItIsDone) {
    // The expected values are traced through the change. Two rows inserted at row 3 bring 3072 on
    // sheet 2 from row 7 to 9, and deleting two cells of column 1 brings 3041 from row 4 to 2.
    // Sheet 2 is the last one selected, so finding the result there means that all the work was
    // done before the first notice. A firstInvalidRow of -1 skips the repaint check.
    struct Case {
        const char* name;
        std::function<int(SheetGroupIter&)> run;
        int sheet, row, column; // looked at from inside the first notice
        std::optional<double> value;
        bool relayout;
        int firstInvalidRow;
    } const cases[] = {
        {"insert rows",
         [](SheetGroupIter& it) {
             return SheetGroup::InsertRange(it, CSSRange(3, 0, 4, kMaxCol), ZtShiftRows, 0);
         },
         2, 9, 2, 3072, true, -1},
        {"delete up",
         [](SheetGroupIter& it) {
             return SheetGroup::DeleteRange(it, CSSRange(2, 1, 3, 1), ZtShiftVertical);
         },
         2, 2, 1, 3041, false, 2},
        {"copy",
         [](SheetGroupIter& it) {
             return SheetGroup::CopyRange(it, At(20, 0), At(21, 0), At(0, 0), At(0, 0), false, false,
                                          ZtPasteAll, 0);
         },
         0, 21, 0, 1000, false, 20},
        {"clear",
         [](SheetGroupIter& it) {
             return SheetGroup::ClearRange(it, CSSRange(6, 0, 7, 3), false, false, ZtClearAll, false);
         },
         0, 7, 3, std::nullopt, false, 6},
    };
    for (const Case& c : cases) {
        Group group({0, 2});
        for (int i = 0; i < 3; ++i)
            Populate(group.Sheet(i), i + 1);
        CountingSink sink;
        // Two levels are needed: an empty outer value means that no notice came, an empty inner
        // one that the cell held no number at the time. The "clear" case expects the latter, which
        // a single optional could not tell from silence.
        std::optional<std::optional<double>> seen;
        sink.onModified = [&] {
            if (!seen)
                seen = Number(group.Sheet(c.sheet), c.row, c.column);
        };
        group.view->SetNotifySink(&sink);
        group.view->SetRepaint(true);
        // Populate has already modified the book. Its marks, the invalid rows and any pending
        // layout are reset first, so that what is read after the run belongs to the operation
        // alone.
        group.book->ClearModified();
        group.view->TakeInvalidation();
        group.view->ClearLayoutPending();
        SheetGroupIter iter(group.view);
        ASSERT_EQ(0, c.run(iter)) << c.name;
        // One notice is expected in every case, also when two sheets were changed.
        EXPECT_EQ(sink.modified, 1) << c.name;
        EXPECT_EQ(seen, std::optional<std::optional<double>>(c.value)) << c.name;
        EXPECT_EQ(group.view->IsLayoutPending(), c.relayout) << c.name;
        const FakeInvalidation invalid = group.view->TakeInvalidation();
        if (c.firstInvalidRow >= 0) {
            EXPECT_TRUE(invalid.hasRows) << c.name;
            EXPECT_EQ(invalid.firstRow, c.firstInvalidRow) << c.name;
        }
        // The sink is declared after the group and so is destroyed before it. Unhooking it here
        // keeps the view from holding a pointer to a sink that no longer exists.
        group.view->SetNotifySink(nullptr);
    }
}

//===-- Whole sheets and drawing objects -----------------------------------------===//

TEST(SheetClear, EmptiesTheSheetAndLeavesItUsable) {
    Group group({0});
    CSSSheet& sheet = group.Sheet(0);
    Populate(sheet, 1);
    ASSERT_EQ(0, sheet.SetTopLeftText("corner"));
    sheet.Clear();
    EXPECT_EQ(sheet.GetSize(), 0);
    EXPECT_EQ(sheet.GetTopLeftText(), nullptr);
    EXPECT_EQ(sheet.RowTexts().GetSize(), 0);
    EXPECT_EQ(sheet.ColumnTexts().GetSize(), 0);
    // A single segment is left, so the taller row no longer splits the list, and column 2 is back
    // from 3001 to the default width.
    EXPECT_EQ(sheet.RowSizes().SegmentCount(), 1);
    EXPECT_EQ(sheet.ColumnSizes().GetSize(2), kDefaultColumnWidth);
    EXPECT_STREQ(sheet.GetName().GetText(), "");
    EXPECT_EQ(0, sheet.SetCellNumber(At(1, 1), 3));
}

namespace {

/// Makes TestObject for the shape types while it lives.
struct TestObjectMaker {
    TestObjectMaker() {
        InstallGraphicObjectMaker([](int32_t type, CSSSheet* sheet) -> GraphicObject* {
            // Every requested type is noted before it is decided whether an object is made, so a
            // type that returns null is recorded too. The list is static because the maker
            // captures nothing; the constructor empties it for each test.
            made.push_back(type);
            return type == kObjRectangle || type == kObjChart ? new TestObject(sheet) : nullptr;
        });
        made.clear();
    }
    ~TestObjectMaker() { InstallGraphicObjectMaker(nullptr); }
    static inline std::vector<int32_t> made;
};

std::vector<uint16_t> ObjectIds(const CSSSheet& sheet) {
    std::vector<uint16_t> ids;
    for (const GraphicObject* o = sheet.Objects().GetHead(); o; o = o->GetNext())
        ids.push_back(o->GetId());
    return ids;
}

} // namespace

TEST(SheetObjects, CreateRemoveAndReorder) {
    Group group({0});
    CSSSheet& sheet = group.Sheet(0);
    GraphicObject* object = nullptr;
    EXPECT_EQ(SSErrorInvalidObjectType, sheet.CreateObject(kObjRectangle, object)); // no kinds yet
    TestObjectMaker maker;
    // These types are refused before the maker is asked, as the empty list shows. For kObjOval,
    // further down, the maker is asked and returns null, yet the caller sees the same error code.
    for (int type : {0, 6, 10, 100, 104})
        EXPECT_EQ(SSErrorInvalidObjectType, sheet.CreateObject(type, object)) << type;
    EXPECT_TRUE(TestObjectMaker::made.empty());
    EXPECT_EQ(SSErrorInvalidObjectType, sheet.CreateObject(kObjOval, object)); // a type without a kind here
    GraphicObject* first = nullptr;
    GraphicObject* chart = nullptr;
    GraphicObject* third = nullptr;
    ASSERT_EQ(0, sheet.CreateObject(kObjRectangle, first));
    // Type 5 reaches the maker as kObjChart, so CreateObject translates it. The check of the last
    // entry but one in the list shows this, the last being the rectangle made after it.
    ASSERT_EQ(0, sheet.CreateObject(5, chart));
    ASSERT_EQ(0, sheet.CreateObject(kObjRectangle, third));
    EXPECT_EQ(TestObjectMaker::made.back(), kObjRectangle);
    EXPECT_EQ(TestObjectMaker::made[TestObjectMaker::made.size() - 2], kObjChart);
    EXPECT_EQ(ObjectIds(sheet), (std::vector<uint16_t>{1, 2, 3}));

    // The object list runs from back to front: bringing to the front moves an object to the tail,
    // sending to the back moves it to the head. From 1, 2, 3 the first step gives 2, 3, 1 and the
    // second 3, 2, 1. The ids stay with their objects.
    EXPECT_EQ(0, sheet.BringObjectToFront(first));
    EXPECT_EQ(ObjectIds(sheet), (std::vector<uint16_t>{2, 3, 1}));
    EXPECT_EQ(0, sheet.SendObjectToBack(third));
    EXPECT_EQ(ObjectIds(sheet), (std::vector<uint16_t>{3, 2, 1}));
    EXPECT_EQ(0, sheet.RemoveObject(chart));
    EXPECT_EQ(ObjectIds(sheet), (std::vector<uint16_t>{3, 1}));
    EXPECT_EQ(SSErrorObjectNotFound, sheet.RemoveObject(chart));
    // The file readers make charts by the chart's own type.
    ASSERT_EQ(0, sheet.CreateObject(kObjChart, chart));
    EXPECT_EQ(TestObjectMaker::made.back(), kObjChart);
    EXPECT_EQ(ObjectIds(sheet).size(), 3u);
    EXPECT_EQ(0, sheet.RemoveObject(chart));
    GraphicObject* elsewhere = nullptr;
    ASSERT_EQ(0, group.Sheet(1).CreateObject(kObjRectangle, elsewhere));
    EXPECT_EQ(SSErrorObjectNotFound, sheet.BringObjectToFront(elsewhere));
    EXPECT_EQ(SSErrorObjectNotFound, sheet.SendObjectToBack(nullptr));

    // An object that cannot be placed is not kept.
    GraphicObject* placed = first;
    EXPECT_EQ(SSErrorInvalidRequest, sheet.AddObjectAt(nullptr, kObjRectangle, placed, 1, 1, 2, 2));
    // The pointer was not null before the call, so this shows that a failed call resets it and
    // does not leave the old value for the caller to use.
    EXPECT_EQ(placed, nullptr);
    EXPECT_EQ(ObjectIds(sheet), (std::vector<uint16_t>{3, 1}));
}

namespace {

/// A pane of columns 64 pixels wide and rows 16 high with fractions of 1/16 pixel;
/// it remembers the last rectangle it turned back into an anchor.
class PixelPane : public ObjectAnchorView {
public:
    BOOL EnsureDeviceSetup() override { return TRUE; }
    int32_t GetHorzScaleUnit() override { return 96; }
    int32_t GetVertScaleUnit() override { return 96; }
    // Adds 1 to right and bottom, so the rectangle's ends are exclusive. RectToAnchor below does
    // not take that 1 off again: its caller has to pass the ends included.
    CSSRect ObjectAnchorToRect(const CSSObjectAnchor& a) override {
        return CSSRect(a.firstCol * 64 + a.firstColFraction / 16, a.firstRow * 16 + a.firstRowFraction / 16,
                       a.lastCol * 64 + a.lastColFraction / 16 + 1, a.lastRow * 16 + a.lastRowFraction / 16 + 1);
    }
    int32_t RectToAnchor(const CSSRect& rect, CSSObjectAnchor& anchor) override {
        // Stored before the refusal is considered, so the rectangle can be inspected even when the
        // conversion fails.
        given = rect;
        if (refuse)
            return SSErrorInvalidRequest;
        anchor = CSSObjectAnchor{int16_t(rect.top / 16),        int16_t(rect.left / 64),
                                 int16_t(rect.bottom / 16),     int16_t(rect.right / 64),
                                 uint16_t(rect.top % 16 * 16),  uint16_t(rect.left % 64 * 16),
                                 uint16_t(rect.bottom % 16 * 16), uint16_t(rect.right % 64 * 16)};
        return SSErrorNone;
    }
    CSSRect given{-1, -1, -1, -1};
    bool refuse = false;
};

// Goes around CreateObject, so no object maker has to be installed and the test picks the id
// itself. Nothing here checks for a duplicate id or for too many objects.
TestObject* AddTestObject(CSSSheet& sheet, uint16_t id, const CSSObjectAnchor& anchor) {
    auto* object = new TestObject(&sheet);
    object->SetId(id);
    object->Anchor() = anchor;
    sheet.Objects().Append(object);
    return object;
}

} // namespace

TEST(SheetPasteObjects, CopyingOutTurnsTheAnchorIntoItsPixelRectangle) {
    Group group({0});
    CSSSheet& source = group.Sheet(0);
    CSSSheet& target = group.Sheet(1);
    // The anchor lists first row, first column, last row and last column, then their fractions in
    // the same order. The pane turns it into top 2 * 16 + 128 / 16 = 40, left 64 + 512 / 16 = 96,
    // bottom 4 * 16 + 1 = 65 and right 3 * 64 + 1024 / 16 + 1 = 257.
    TestObject* original = AddTestObject(source, 9, CSSObjectAnchor{2, 1, 4, 3, 128, 512, 0, 1024});
    original->extra = 5;
    original->SetName("Logo");
    // Takes id 1 in the target, so the copy must get the next one, 2, and not keep the 9 it had on
    // the source sheet.
    AddTestObject(target, 1, CSSObjectAnchor{});
    PixelPane pane;
    GraphicObject* copy = nullptr;
    ASSERT_EQ(0, target.PasteObjects(*original, &pane, true, 100, 100, copy));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSheet(), &target);
    EXPECT_EQ(copy->GetId(), 2);
    EXPECT_EQ(target.Objects().GetTail(), copy);
    EXPECT_EQ(static_cast<TestObject*>(copy)->extra, 5);
    EXPECT_STREQ(copy->GetName(), "Logo");
    // Top, left, bottom and right in the cell words, ends exclusive; no offset applies.
    EXPECT_EQ(copy->Anchor(), (CSSObjectAnchor{40, 96, 65, 257, 0, 0, 0, 0}));
    EXPECT_EQ(original->Anchor(), (CSSObjectAnchor{2, 1, 4, 3, 128, 512, 0, 1024}));
    EXPECT_EQ(source.Objects().GetCount(), 1);
}

TEST(SheetPasteObjects, PastingMovesThePixelRectangleAndConvertsItBack) {
    Group group({0});
    CSSSheet& scratch = group.Sheet(0);
    CSSSheet& target = group.Sheet(1);
    // This anchor is in the form that copying out leaves: pixels in the cell words, top 0, left 0,
    // bottom 25, right 161, with zero fractions. Pasting gives bottom 25 - 1 + 32 = 56 and right
    // 161 - 1 + 128 = 288. Row 56 / 16 = 3 has 8 pixels left, fraction 128; column 288 / 64 = 4
    // has 32 left, fraction 512.
    TestObject* copied = AddTestObject(scratch, 1, CSSObjectAnchor{0, 0, 25, 161, 0, 0, 0, 0});
    PixelPane pane;
    GraphicObject* pasted = nullptr;
    ASSERT_EQ(0, target.PasteObjects(*copied, &pane, false, 32, 128, pasted));
    ASSERT_NE(pasted, nullptr);
    // Down by the first offset, right by the second, and the ends included again.
    EXPECT_EQ(pane.given, CSSRect(128, 32, 288, 56));
    EXPECT_EQ(pasted->Anchor(), (CSSObjectAnchor{2, 2, 3, 4, 0, 0, 128, 512}));
    EXPECT_EQ(pasted->GetId(), 1);
}

TEST(SheetPasteObjects, RefusalsAddNothing) {
    Group group({0});
    CSSSheet& source = group.Sheet(0);
    CSSSheet& target = group.Sheet(1);
    PixelPane pane;
    GraphicObject* out = nullptr;
    // Row 3000 lies at pixel 48000, beyond the 16-bit words: never cut.
    TestObject* distant = AddTestObject(source, 1, CSSObjectAnchor{3000, 0, 3001, 1, 0, 0, 0, 0});
    EXPECT_EQ(SSErrorBadArgument, target.PasteObjects(*distant, &pane, true, 0, 0, out));
    TestObject* nearby = AddTestObject(source, 2, CSSObjectAnchor{0, 0, 10, 10, 0, 0, 0, 0});
    EXPECT_EQ(SSErrorInvalidRequest, target.PasteObjects(*nearby, nullptr, true, 0, 0, out));
    pane.refuse = true;
    EXPECT_EQ(SSErrorInvalidRequest, target.PasteObjects(*nearby, &pane, false, 0, 0, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(target.Objects().GetCount(), 0);

    pane.refuse = false;
    // Fills the target to exactly the limit, so the next paste is the first one too many. The pane
    // accepts again by now, which leaves the count as the reason for the refusal.
    for (int id = 1; id <= kMaxSheetObjects; ++id)
        AddTestObject(target, uint16_t(id), CSSObjectAnchor{});
    EXPECT_EQ(SSErrorTooManyObjects, target.PasteObjects(*nearby, &pane, false, 0, 0, out));
    EXPECT_EQ(target.Objects().GetCount(), kMaxSheetObjects);
    EXPECT_EQ(out, nullptr);
}

TEST(SheetPasteObjects, AFailedAllocationAddsNothing) {
    Group group({0});
    TestObject* original = AddTestObject(group.Sheet(0), 1, CSSObjectAnchor{0, 0, 1, 1, 0, 0, 0, 0});
    original->SetName("Named object");
    CSSSheet& target = group.Sheet(1);
    PixelPane pane;
    GraphicObject* copy = nullptr;
    long failures = 0;
    // Permits one more allocation each round, from none upwards, until the paste succeeds. The
    // bound of 10 at the end of the body keeps the loop finite should the paste go on failing.
    for (long allowed = 0;; ++allowed) {
        int code;
        {
            ScopedPoolFailure failure(allowed);
            code = target.PasteObjects(*original, &pane, true, 0, 0, copy);
        }
        if (code == 0)
            break;
        ASSERT_EQ(code, SSErrorNoMemory) << allowed;
        ++failures;
        EXPECT_EQ(copy, nullptr);
        // Also rules out a copy that was added to the sheet before its name could be allocated.
        EXPECT_EQ(target.Objects().GetCount(), 0);
        ASSERT_LT(allowed, 10);
    }
    EXPECT_GE(failures, 2) << "the copy and its name both come from the pools";
    EXPECT_STREQ(copy->GetName(), "Named object");
    EXPECT_EQ(target.Objects().GetCount(), 1);
}

// A whole sheet copied into another book brings its cells with their formats mapped
// into that book, its sizes, texts and drawing objects.
TEST(SheetCopy, ASheetCopiedIntoAnotherBookKeepsItsLookAndObjects) {
    OneSheet from;
    OneSheet to;
    CSSSheet& source = from.sheet();
    // Done before Populate so that the source's book gets its percent record ahead of the one for
    // two decimals. This is what lets the check on B2 below tell a mapped index from one that was
    // copied unchanged.
    ASSERT_EQ(0, source.SetRangeNumberFormat(At(20, 0), At(20, 0), kPercent));
    Populate(source, 1);
    auto* object = new TestObject(&source);
    object->SetId(7);
    object->extra = 42;
    object->SetName("Box");
    source.Objects().Append(object);

    CSSSheet& dest = to.sheet();
    // The context names the destination and the source and has to be set before CopyFrom maps
    // formats between the books. The maps are dropped afterwards, as they belong to this one pair.
    dest.GetBook()->SetCopyContext(&dest, &source);
    dest.CopyFrom(source);
    dest.GetBook()->ClearCopyMaps();

    EXPECT_EQ(Fingerprint(dest), Fingerprint(source));
    EXPECT_NE(dest.CellAt(1, 1)->GetFormatIndex(), source.CellAt(1, 1)->GetFormatIndex());
    // A copied sheet keeps the ids of its objects, whereas PasteObjects hands out a new one.
    const GraphicObject* copied = dest.Objects().FindById(7);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, object);
    EXPECT_EQ(copied->GetSheet(), &dest);
    EXPECT_STREQ(copied->GetName(), "Box");
    EXPECT_EQ(static_cast<const TestObject*>(copied)->extra, 42);
}

TEST(SheetCopy, ViewSettingsAreCopiedFieldByFieldButTheHighPermissionBitsStay) {
    SheetViewSettings source;
    SheetViewSettings dest;
    source.Init();
    dest.Init();
    source.permissionFlags = 0x1234 | 0xA000;
    source.topRow = 77;
    dest.permissionFlags = 0x4000;
    dest.Assign(source);
    // The top three bits, 0xE000, belong to the destination. The source's 0xB234 gives only
    // 0x1234, losing its 0xA000, and the destination's own 0x4000 stays, which makes 0x5234.
    EXPECT_EQ(dest.permissionFlags, 0x1234 | 0x4000);
    EXPECT_EQ(dest.topRow, 77);
}
