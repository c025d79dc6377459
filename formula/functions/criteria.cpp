//===- formula/functions/criteria.cpp - Criteria of SUMIF and COUNTIF ------===//
#include "formula/functions/criteria.h"

#include "foundation/mbcs_strings.h"
#include "model/entry_parsing.h"

// Turns a criterion into an operator and a typed comparand once, then tests many values against
// them. Build splits off the operator, reads the rest as a typed entry or keeps it as text, and
// last derives a bit mask for numbers. Matches sends numbers to that mask and compares other
// values by kind first. A text's position in this table is its CriteriaOperator code, so both must
// change together.
const char* const CriteriaOperatorTexts[] = {"<=", ">=", "<>", "<", "=", ">", nullptr};

namespace {

/// Comparison kinds: a value meets a comparand only of its own kind.
enum class ValueKind { Number, Text, Logical, Error, Other };

ValueKind KindOf(const FormulaValue& value) {
    switch (value.GetTag()) {
    case kTagNumber:
        return ValueKind::Number;
    case kTagBlank: // a blank cell is the empty text
    case kTagShortText:
    case kTagPooledText:
        return ValueKind::Text;
    case kTagLogical:
        return ValueKind::Logical;
    case kTagError:
        return ValueKind::Error;
    default:
        return ValueKind::Other;
    }
}

/// The orders of a number against `comparand` that meet `op` (see m_numberOrders).
uint8_t NumberOrdersMeeting(CriteriaOperator op, const FormulaValue& comparand) {
    // No number equals a comparand of another kind, so "<>" takes all three orders (0x7) and the
    // other operators none.
    if (!comparand.IsNumber()) {
        return op == kCriteriaNotEqual ? 0x7 : 0;
    }
    uint8_t orders = 0;
    for (int order = -1; order <= 1; ++order) {
        if (CriteriaOperatorAccepts(op, order)) {
            // Orders -1, 0 and 1 map to bits 0, 1 and 2: "<=" gives 0x3, ">" gives 0x4 and "<>"
            // gives 0x5.
            orders = static_cast<uint8_t>(orders | (1 << (order + 1)));
        }
    }
    return orders;
}

} // namespace

bool Criterion::Build(const FormulaValue& criteria) noexcept {
    const bool built = BuildComparand(criteria);
    // Must follow BuildComparand, since the mask depends on both the operator and the comparand's
    // kind.
    m_numberOrders = NumberOrdersMeeting(m_operator, m_comparand);
    return built;
}

bool Criterion::BuildComparand(const FormulaValue& criteria) noexcept {
    m_operator = kCriteriaEqual;
    m_comparand.Release();
    if (criteria.IsNumber()) {
        m_comparand.SetNumber(criteria.GetNumber());
        return true;
    }
    char text[FormulaValue::kTextBufferSize];
    criteria.FormatText(text);
    const char* comparandText = text;
    for (int code = 0; CriteriaOperatorTexts[code] != nullptr; ++code) {
        // For "<>paid" the first two texts fail and code 2 matches, leaving "paid" as the
        // comparand.
        if (const char* after = CSSStrPrefixNoCase(CriteriaOperatorTexts[code], text)) {
            m_operator = static_cast<CriteriaOperator>(code);
            comparandText = after;
            break;
        }
    }
    if (ParseValueText(m_comparand, comparandText, nullptr, 0, 0)) {
        return true;
    }
    return m_comparand.SetTextNoThrow(comparandText) != nullptr;
}

bool Criterion::Matches(const FormulaValue& value) const noexcept {
    if (value.IsNumber()) {
        return MatchesNumber(value.GetNumber());
    }
    const FormulaValue* tested = &value;
    FormulaValue typed; // a number, logical or error: owns nothing
    // If the text does not read as an entry, tested stays the text, and the kind check below lets
    // it meet only "<>".
    if (m_comparand.IsNumber() && value.IsText() && ParseValueText(typed, value.TextPtr(), nullptr, 0, 0)) {
        tested = &typed;
    }
    if (KindOf(*tested) != KindOf(m_comparand)) {
        return m_operator == kCriteriaNotEqual;
    }
    // The value is on the left of the comparison, so 3 against "<5" gives a negative order and is
    // accepted.
    return CriteriaOperatorAccepts(m_operator, tested->Compare(m_comparand));
}
