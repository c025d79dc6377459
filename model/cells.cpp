//===- model/cells.cpp - Value cells and formula cells --------------------===//

#include "model/cells.h"

#include "values/number_rules.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/number_format.h"
#include "model/number_rendering.h"
#include "model/sheet.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Implements both kinds of cell: pool allocation, copying, the 8-byte file form of a cached
// result, and the storing of calculated results. A result enters through Assign, which compares it
// with the old value, marks a tracked formula's flags, takes the value over and then rounds it to
// the displayed precision. Formats and validation rules are reached through the book's tables from
// the index in the attribute word. Copying goes through CopyCellFrom for both kinds, and formula
// cells add their tokens and the remapping of table indexes.
static_assert(sizeof(ValueCell) <= kValueCellItemSize, "a value cell must fit one item of ValueCellPool");

namespace {

/// Bytes 6 and 7 of a cached result that is not a number.
constexpr uint8_t kFileResultNotNumber = 255;
/// Byte 0 of a cached result that is not a number.
enum : uint8_t { kFileResultText = 0, kFileResultLogical = 1, kFileResultError = 2 };

/// The decimal exponent as a one-digit decimal conversion gives it: the position of
/// the decimal point after the first significant digit's place (1 for 1..9.5).
int DecimalPointPosition(double value) {
    // Zero has no first significant digit, so it is answered before the text conversion.
    if (value == 0.0)
        return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.0e", value);
    const char* e = std::strchr(text, 'e');
    // 12345 prints as "1e+04" and gives 5; 0.05 prints as "5e-02" and gives -1.
    return e ? std::atoi(e + 1) + 1 : 0;
}

} // namespace

//===-- ValueCell ------------------------------------------------------------===//

void* ValueCell::operator new(size_t size) {
    assert(size <= kValueCellItemSize && "only value cells come from ValueCellPool");
    (void)size;
    return FixedPoolAlloc(ValueCellPool);
}

void ValueCell::operator delete(void* p) {
    FixedPoolFree(ValueCellPool, p);
}

CSSObject* ValueCell::Create() const {
    return new ValueCell();
}

// Given a formula cell as source, this takes over its last result and format index only; the
// target stays a constant.
void ValueCell::CopyFrom(const CSSObject& source) {
    CopyCellFrom(static_cast<const ValueCell&>(source));
}

void ValueCell::CopyCellFrom(const ValueCell& source) {
    // The value first: it is the only step that can fail, and then nothing changed.
    m_value.Assign(source.m_value);
    uint16_t index = source.GetFormatIndex();
    const struct CopyContext& context = GetCopyContext();
    // Indexes are translated only between two different books. The "no format" index, or one
    // without a record in the source table, is carried over as it is.
    if (context.sameBookCount == 0 && context.targetBook && context.sourceBook && index != kNoCellFormat &&
        context.sourceBook->CellFormats().RecordAt(index)) {
        index = static_cast<uint16_t>(
            context.targetBook->CellFormats().MapIndex(context.sourceBook->CellFormats(), index, false));
    }
    SetFormatIndex(index);
}

ValidationRule* ValueCell::GetValidationRule(const CSSSheet& sheet) const {
    const CSSBook* book = sheet.GetBook();
    if (!book)
        return nullptr;
    // Two lookups in a row: the format index leads to the format record, whose rule index leads to
    // the rule.
    const PooledRecord* format = book->CellFormats().RecordAt(GetFormatIndex());
    if (!format)
        return nullptr;
    return static_cast<ValidationRule*>(
        book->ValidationRules().RecordAt(CellFormatValidationRuleIndex(*format)));
}

bool ValueCell::HasValidationFormula(const CSSSheet& sheet) const {
    const ValidationRule* rule = GetValidationRule(sheet);
    return rule && rule->Formula();
}

void ValueCell::ToFileResult(uint8_t out[kFileResultSize]) const {
    switch (m_value.GetTag()) {
    case kTagNumber:
        WriteLEDouble(out, m_value.GetNumber());
        return;
    case kTagShortText:
    case kTagPooledText:
    case kTagLogical:
    case kTagError:
        break;
    // Blank values end here and are written as a plain double.
    default:
        WriteLEDouble(out, 0.0);
        return;
    }
    std::memset(out, 0, kFileResultSize);
    out[6] = kFileResultNotNumber;
    out[7] = kFileResultNotNumber;
    if (m_value.IsLogical()) {
        out[0] = kFileResultLogical;
        out[2] = static_cast<uint8_t>(m_value.GetLogical());
    } else if (m_value.IsError()) {
        out[0] = kFileResultError;
        out[2] = m_value.ErrorToCode();
    } else {
        out[0] = kFileResultText;
    }
}

void ValueCell::FromFileResult(const uint8_t in[kFileResultSize]) {
    // A double whose top two bytes are both 255 is a NaN, so no finite number can be mistaken for
    // this marker.
    if (in[6] == kFileResultNotNumber && in[7] == kFileResultNotNumber) {
        if (in[0] == kFileResultLogical)
            SetLogical(in[2] != 0);
        else if (in[0] == kFileResultError)
            SetError(in[2]);
        // A text arrives in the record that follows; other kinds are unknown here.
        return;
    }
    // SetNumber releases a pooled text and turns a NaN or infinity into #NUM!.
    m_value.SetNumber(ReadLEDouble(in));
}

const CSSBook* ValueCell::OwningBook() const {
    if (!IsFormula())
        return nullptr;
    // The cast relies on bit 12 being set only on formula cells. A constant has no link to a
    // sheet, so Assign never rounds it.
    const CSSSheet* sheet = static_cast<const FormulaCell*>(this)->GetSheet();
    return sheet ? sheet->GetBook() : nullptr;
}

CompiledFormula* ValueCell::TrackedFormula() {
    // The attribute bits are data a file may set on any cell: only a formula cell
    // has a formula to mark.
    if (!IsTracked())
        return nullptr;
    auto* formulaCell = dynamic_cast<FormulaCell*>(this);
    return formulaCell ? &formulaCell->Formula() : nullptr;
}

// Flags are only added here, never cleared, so marks from earlier results remain until other code
// resets them.
void ValueCell::Assign(FormulaValue& newValue) {
    CompiledFormula* tracked = TrackedFormula();
    if (m_value.IsNumber() && newValue.IsNumber()) {
        const double number = newValue.GetNumber();
        if (!tracked) {
            m_value.SetNumber(number);
        } else if (number != m_value.GetNumber()) {
            m_value.SetNumber(number);
            tracked->SetFlags(tracked->Flags() | kFormulaValueChanged);
        }
    } else {
        if (tracked) {
            // Short and pooled texts have different tags but count as one kind, so a text growing
            // from one to the other changes the value, not the type.
            const bool sameKind =
                m_value.GetTag() == newValue.GetTag() || (m_value.IsText() && newValue.IsText());
            if (!sameKind)
                tracked->SetFlags(tracked->Flags() | kFormulaValueChanged | kFormulaTypeChanged);
            else if (m_value.Compare(newValue) != 0)
                tracked->SetFlags(tracked->Flags() | kFormulaValueChanged);
        }
        // This must follow the comparison, because the move empties the new value and overwrites
        // the old one.
        m_value.MoveFrom(newValue);
    }
    if (const CSSBook* book = OwningBook())
        RoundToDisplayed(*book);
}

void ValueCell::RoundToDisplayed(const CSSBook& book) {
    if (book.KeepsFullPrecision() || !m_value.IsNumber())
        return;
    const PooledRecord* cellFormat = book.CellFormats().RecordAt(GetFormatIndex());
    if (!cellFormat)
        return;
    // Every record of the number-format table is a number format.
    const auto* numberFormat = static_cast<const NumberFormatRecord*>(
        book.NumberFormats().RecordAt(CellFormatNumberFormatIndex(*cellFormat)));
    if (!numberFormat)
        return;
    // The positive section decides, whatever the sign of the value.
    const FormatSection& section = numberFormat->Section(0);
    const int decimals = section.groups[1].count;
    const int shift = section.decimalShift;
    double value = m_value.GetNumber();
    switch (section.kind) {
    case ZtNumberType:
    case ZtCurrencyType:
    case ZtPercentType:
        // With 3 decimals and a shift of 1 the value is rounded to 2 digits.
        RoundToDigits(&value, decimals - shift);
        break;
    case ZtFractionType:
        // When no fraction is found the stored value stays unrounded.
        if (!FindDisplayedFraction(section, value))
            return;
        break;
    case ZtScientificType:
        // The digits kept count from the first significant one. For 12345 with one integer digit,
        // 2 decimals and no shift: 2 + 1 - 5 = -2, so rounding is to hundreds, as 1.23E+04 shows.
        RoundToDigits(&value, decimals + section.groups[0].count - DecimalPointPosition(value) - shift);
        break;
    default:
        return;
    }
    m_value.SetNumber(value);
}

//===-- FormulaCell ----------------------------------------------------------===//

void* FormulaCell::operator new(size_t size, uint16_t length) {
    return AllocFormulaCellBlock(size, length);
}

// Matches the operator new that takes a length; the language calls it when the constructor throws,
// so the block returns to its pool.
void FormulaCell::operator delete(void* p, uint16_t) {
    PoolFree(FormulaCellPool, p);
}

// Serves ordinary deletion. The virtual destructor selects it even through a ValueCell pointer, so
// the block goes back to FormulaCellPool and not to ValueCellPool.
void FormulaCell::operator delete(void* p) {
    PoolFree(FormulaCellPool, p);
}

FormulaCell::FormulaCell(uint16_t length) : m_formula(length) {
    MarkFormula();
}

FormulaCell* FormulaCell::New(uint16_t length) {
    return new (length) FormulaCell(length);
}

FormulaCell* FormulaCell::New(const uint8_t* tokens, uint16_t length, bool flag0, bool flag1) {
    FormulaCell* cell = New(length);
    cell->m_formula.Construct(tokens, length, flag0, flag1);
    return cell;
}

CSSObject* FormulaCell::Create() const {
    const uint16_t length = m_formula.Length();
    FormulaCell* cell = New(length);
    // New leaves the token bytes unset, so they are cleared before generic code can see them.
    std::memset(cell->m_formula.Tokens(), 0, length);
    return cell;
}

// The target must already have the source's formula length, as a cell from Create has, since its
// block cannot grow. Chain link, sheet and position are not copied.
void FormulaCell::CopyFrom(const CSSObject& source) {
    const auto& from = static_cast<const FormulaCell&>(source);
    CopyCellFrom(from);
    m_formula.Assign(from.m_formula);
    // Remapping works on the tokens just assigned, so it comes last. Its result is ignored: the
    // copy stands even when the indexes could not be mapped.
    if (GetCopyContext().sameSheetCount == 0)
        RemapCopiedFormulaIndices(*this, from);
}
