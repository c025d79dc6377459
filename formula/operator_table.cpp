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

/// The text in use in English mode, as Text(true) gives it without the table lookup.
constexpr const char* EnglishText(const FormulaOperator& op) {
    return op.IsUnion() ? "," : op.builtinText;
}

/// For each first byte of an input, where in `candidates` the English search may
/// start: the first operator whose English text begins with that byte, or the end of
/// the list. The ones before it cannot match, so the search still finds the first
/// operator in table order.
template <size_t kCount>
constexpr auto EnglishStarts(const std::array<const FormulaOperator*, kCount>& candidates) {
    std::array<uint8_t, 128> starts{};
    for (size_t byte = 0; byte < starts.size(); ++byte) {
        starts[byte] = kCount;
        for (size_t i = 0; i < kCount; ++i)
            if (static_cast<unsigned char>(EnglishText(*candidates[i])[0]) == byte) {
                starts[byte] = static_cast<uint8_t>(i);
                break;
            }
    }
    return starts;
}
constexpr auto kOperandPositionEnglishStarts = EnglishStarts(kOperandPositionOperators);
constexpr auto kOperatorPositionEnglishStarts = EnglishStarts(kOperatorPositionOperators);

/// What each first byte of an English input tells the inline search: the operator
/// found at once when the first of `candidates` whose text begins with the byte is
/// the byte alone (it matches whatever follows, and no later one is tried), and
/// whether any begins with it. Where two-byte texts come first ("<=", "<>" and "<"),
/// the input's second byte chooses among them, then the one-byte text is the match:
/// English texts are ASCII punctuation, equal only to themselves whatever the case
/// and the code page, so the byte comparison finds what the text comparison would.
/// Any other arrangement is left to the comparison.
template <size_t kCount>
constexpr auto InlineEnglishStarts(const std::array<const FormulaOperator*, kCount>& candidates) {
    std::array<operator_inline::EnglishStart, 128> starts{};
    for (size_t byte = 0; byte < starts.size(); ++byte) {
        operator_inline::EnglishStart& start = starts[byte];
        size_t pairs = 0;
        for (size_t i = 0; i < kCount; ++i) {
            const char* text = EnglishText(*candidates[i]);
            if (static_cast<unsigned char>(text[0]) != byte)
                continue;
            start.anyBegins = true;
            if (text[1] == '\0') {
                if (pairs == 0)
                    start.single = candidates[i];
                else {
                    start.otherwise = candidates[i];
                    start.resolved = true;
                }
                break;
            }
            if (text[2] != '\0' || pairs == std::size(start.pairs))
                break; // compared
            start.pairs[pairs++] = {text[1], candidates[i]};
        }
    }
    return starts;
}

/// The loaded texts, by table index; an empty one means "use the built-in text".
std::array<std::array<char, kOperatorTextSize>, kOperatorCount> g_localTexts{};

size_t IndexOf(const FormulaOperator& op) {
    size_t index = static_cast<size_t>(&op - kOperators);
    assert(index < kOperatorCount && "operators exist only in the table");
    return index;
}

/// False when `text` cannot begin an input whose first byte is `first`, judged by the
/// first bytes alone; true when the whole comparison must tell. Every operator is
/// tried at every operator position, and the first byte rules out nearly all of them.
/// The English texts are ASCII punctuation, which has no case in any code page and
/// never starts or ends a double-byte character, so their first byte must be equal.
/// A loaded text is compared as the case-blind comparison does it when both bytes
/// are ASCII (never a lead byte), and left to it otherwise.
bool MayBeginWith(const char* text, unsigned char first, bool english) {
    const auto textFirst = static_cast<unsigned char>(*text);
    if (english)
        return textFirst == first;
    if (textFirst >= 0x80 || first >= 0x80)
        return true;
    return mbcs_inline::g_byteUpper[textFirst] == mbcs_inline::g_byteUpper[first];
}

} // namespace

constinit const std::array<operator_inline::EnglishStart, 128> operator_inline::kOperandPositionStarts =
    InlineEnglishStarts(kOperandPositionOperators);
constinit const std::array<operator_inline::EnglishStart, 128> operator_inline::kOperatorPositionStarts =
    InlineEnglishStarts(kOperatorPositionOperators);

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

const FormulaOperator* operator_inline::SearchOperatorAt(const char* input, bool operandPosition,
                                                         bool english, size_t& length) {
    const auto first = static_cast<unsigned char>(*input);
    const auto find = [&](const auto& candidates, const auto& englishStarts) -> const FormulaOperator* {
        size_t from = 0;
        if (english) {
            // No English text begins with a byte above 127.
            if (first >= englishStarts.size())
                return nullptr;
            from = englishStarts[first];
        }
        for (size_t i = from; i < candidates.size(); ++i) {
            const FormulaOperator* op = candidates[i];
            const char* text = english ? EnglishText(*op) : op->Text(false);
            if (!MayBeginWith(text, first, english))
                continue;
            if (const char* after = CSSStrPrefixNoCase(text, input)) {
                length = static_cast<size_t>(after - input);
                return op;
            }
        }
        return nullptr;
    };
    return operandPosition ? find(kOperandPositionOperators, kOperandPositionEnglishStarts)
                           : find(kOperatorPositionOperators, kOperatorPositionEnglishStarts);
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
