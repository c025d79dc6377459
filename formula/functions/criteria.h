//===- formula/functions/criteria.h - Criteria of SUMIF and COUNTIF -*- C++ -*-===//
//
// A criterion is a number, or a text made of an optional comparison operator and a
// comparand ("<=10", "<>paid", "apple"). It is built once per call and then tests
// cell values.
//
// A criterion compares a value only with a comparand of the value's own kind:
// numbers with numbers, texts with texts, logicals with logicals, errors with
// errors; a blank is the empty text. A value of another kind satisfies only "<>",
// which matches every value not equal to the comparand. So ">5" counts no text and
// no logical, and an error cell satisfies no criterion but its own error and "<>".
// Texts match whole and ignoring case: "*" and "?" are ordinary characters.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "values/formula_value.h"

#include <cstdint>

/// Operator codes of a criterion, in the order their texts are tried.
enum CriteriaOperator : int32_t {
    kCriteriaLessOrEqual = 0,
    kCriteriaGreaterOrEqual = 1,
    kCriteriaNotEqual = 2,
    kCriteriaLess = 3,
    kCriteriaEqual = 4,
    kCriteriaGreater = 5,
};

/// The operator texts by code, ended by a null entry. The two-character operators
/// stand before their one-character prefixes, so "<=" is never read as "<" and "=".
extern const char* const CriteriaOperatorTexts[];

/// Whether the comparison result `order` (negative, 0, positive) satisfies `op`.
inline bool CriteriaOperatorAccepts(CriteriaOperator op, int order) {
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

/// One criterion of SUMIF or COUNTIF.
class Criterion {
public:
    /// "=" with a blank comparand, until built.
    Criterion() = default;
    Criterion(const Criterion&) = delete;
    Criterion& operator=(const Criterion&) = delete;

    /// Builds the test from `criteria`, a number or a text (the caller refuses other
    /// kinds). A text is split into the first operator text it begins with (ignoring
    /// case; "=" when none) and the comparand text after it, which becomes the
    /// constant it reads as when typed into a cell (number, percentage, date, time,
    /// logical, error) or else stays text. False when the comparand text could not be
    /// stored (the string pool is exhausted); the criterion is then not to be used.
    bool Build(const FormulaValue& criteria) noexcept;

    /// True when `value` satisfies the criterion. A text tested against a number
    /// comparand is first read as a typed entry, so the text "5.0" satisfies 5.
    bool Matches(const FormulaValue& value) const noexcept;
    /// Matches for a number value, inline and without branches: the test most cells of
    /// a range get, whose outcome the processor could rarely predict. A number meets
    /// only a number comparand, in the order Compare gives two numbers.
    bool MatchesNumber(double number) const noexcept {
        const double comparand = m_comparand.GetNumber();
        const int order = int(number > comparand) - int(number < comparand);
        return ((m_numberOrders >> (order + 1)) & 1) != 0;
    }

    CriteriaOperator Operator() const { return m_operator; }
    const FormulaValue& Comparand() const { return m_comparand; }

private:
    /// Build's work before the number test is derived.
    bool BuildComparand(const FormulaValue& criteria) noexcept;

    CriteriaOperator m_operator = kCriteriaEqual;
    FormulaValue m_comparand; ///< released with the criterion
    /// Bit order + 1 set for each result (-1, 0, 1) of comparing a number with the
    /// comparand that meets the criterion: all or none when the comparand is no number.
    uint8_t m_numberOrders = 0;
};
