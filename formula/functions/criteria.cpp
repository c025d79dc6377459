//===- formula/functions/criteria.cpp - Criteria of SUMIF and COUNTIF ------===//
#include "formula/functions/criteria.h"

#include "foundation/mbcs_strings.h"
#include "model/entry_parsing.h"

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

/// Whether the comparison result `order` (negative, 0, positive) satisfies `op`.
bool Satisfies(CriteriaOperator op, int order) {
    switch (op) {
    case kCriteriaLessOrEqual:
        return order <= 0;
    case kCriteriaGreaterOrEqual:
        return order >= 0;
    case kCriteriaNotEqual:
        return order != 0;
    case kCriteriaLess:
        return order < 0;
    case kCriteriaEqual:
        return order == 0;
    case kCriteriaGreater:
        return order > 0;
    }
    return false;
}

} // namespace

bool Criterion::Build(const FormulaValue& criteria) noexcept {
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
    const FormulaValue* tested = &value;
    FormulaValue typed; // a number, logical or error: owns nothing
    if (m_comparand.IsNumber() && value.IsText() && ParseValueText(typed, value.TextPtr(), nullptr, 0, 0)) {
        tested = &typed;
    }
    if (KindOf(*tested) != KindOf(m_comparand)) {
        return m_operator == kCriteriaNotEqual;
    }
    return Satisfies(m_operator, tested->Compare(m_comparand));
}
