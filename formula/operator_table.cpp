//===- formula/operator_table.cpp - The 18 formula operators ---------------===//
//
// One constant table in search order, and beside it the local texts that the module
// hook loads. The precedences give what formulas rely on: the reference operators
// bind tightest (range, then intersection, then union), a sign binds tighter than
// percent and power, percent tighter than power, then multiplication and division,
// addition and subtraction, concatenation, and the six comparisons loosest.
//
//===----------------------------------------------------------------------===//
#include "formula/operator_table.h"

#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/intl_settings.h"

#include <array>
#include <cassert>
#include <cstring>

namespace {

constexpr uint8_t kInfix = 0;

constexpr FormulaOperator kOperators[] = {
    {"+", 12404, 0x03, 7, kInfix},
    {"-", 12403, 0x04, 7, kInfix},
    {"*", 12402, 0x05, 6, kInfix},
    {"/", 12401, 0x06, 6, kInfix},
    {"^", 12400, 0x07, 5, kInfix},
    {"&", 12399, 0x08, 8, kInfix},
    {"<=", 12398, 0x0A, 9, kInfix},
    {"=", 12397, 0x0B, 9, kInfix},
    {">=", 12396, 0x0C, 9, kInfix},
    {"<>", 12395, 0x0E, 9, kInfix},
    {"<", 12394, 0x09, 9, kInfix},
    {">", 12393, 0x0D, 9, kInfix},
    {"+", 12392, 0x12, 3, kOperatorPrefix},
    {"-", 12391, 0x13, 3, kOperatorPrefix},
    {"%", 12390, 0x14, 4, kOperatorPostfix},
    {nullptr, 0, 0x10, 2, kOperatorReference}, // union: the list separator
    {" ", 12389, 0x0F, 1, kOperatorReference},
    {":", 12388, 0x11, 0, kOperatorReference},
};
constexpr size_t kOperatorCount = std::size(kOperators);
static_assert(kOperatorCount == 18, "the formula language has 18 operators");

/// The operators that FindOperatorAt tries where an operand must stand (the prefix
/// ones) and where an operator may (all others), each in table order.
constexpr size_t CountOperators(bool prefix) {
    size_t count = 0;
    for (const FormulaOperator& op : kOperators)
        count += op.IsPrefix() == prefix ? 1 : 0;
    return count;
}
template <bool kPrefix>
constexpr auto OperatorsWhere() {
    std::array<const FormulaOperator*, CountOperators(kPrefix)> list{};
    size_t count = 0;
    for (const FormulaOperator& op : kOperators)
        if (op.IsPrefix() == kPrefix)
            list[count++] = &op;
    return list;
}
constexpr auto kOperandPositionOperators = OperatorsWhere<true>();
constexpr auto kOperatorPositionOperators = OperatorsWhere<false>();

/// The loaded texts, by table index; an empty one means "use the built-in text".
std::array<std::array<char, kOperatorTextSize>, kOperatorCount> g_localTexts{};

size_t IndexOf(const FormulaOperator& op) {
    size_t index = static_cast<size_t>(&op - kOperators);
    assert(index < kOperatorCount && "operators exist only in the table");
    return index;
}

} // namespace

const char* FormulaOperator::Text(bool english) const {
    if (IsUnion()) {
        const char* separator = g_intlSettings.listSeparatorText;
        return english || *separator == '\0' ? "," : separator;
    }
    const char* local = g_localTexts[IndexOf(*this)].data();
    return english || *local == '\0' ? builtinText : local;
}

bool FormulaOperator::FormatApply(OperatorTextTarget& pieces, bool english) const {
    const char* text = Text(english);
    if (IsPrefix())
        return pieces.PrependToTop(text);
    if (IsPostfix())
        return pieces.AppendToTop(text);
    return pieces.JoinTopTwo(text);
}

std::span<const FormulaOperator> FormulaOperators() {
    return kOperators;
}

const FormulaOperator* FindOperatorAt(const char* input, bool operandPosition, bool english,
                                      size_t& length) {
    const auto find = [&](const auto& candidates) -> const FormulaOperator* {
        for (const FormulaOperator* op : candidates)
            if (const char* after = CSSStrPrefixNoCase(op->Text(english), input)) {
                length = static_cast<size_t>(after - input);
                return op;
            }
        return nullptr;
    };
    return operandPosition ? find(kOperandPositionOperators) : find(kOperatorPositionOperators);
}

const FormulaOperator* FindOperatorForToken(uint8_t token) {
    for (const FormulaOperator& op : kOperators)
        if (op.token == token)
            return &op;
    return nullptr;
}

BOOL ReloadOperatorTexts() {
    for (size_t i = 0; i < kOperatorCount; ++i) {
        auto& text = g_localTexts[i];
        // A missing or too long entry leaves the text empty: the operator keeps its
        // built-in text.
        if (!kOperators[i].stringId || !LoadResStringFit(text.data(), kOperators[i].stringId, text.size()))
            text[0] = '\0';
    }
    return TRUE;
}
