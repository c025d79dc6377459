//===- formula/operator_table.h - The 18 formula operators ---------*- C++ -*-===//
//
// The formula parser and the formula-text writer share one table of the operators:
// their texts, the token each compiles to, their precedence and their kind. The
// table is constant and kept in the order in which it is searched, so that "<=",
// "<>" and ">=" are found before "<" and ">", and the infix "+" and "-" before the
// prefix ones.
//
// Every operator has two texts. The built-in text is what English formula text uses
// on every machine (the union operator is "," there). The local text comes from the
// language resource library and is reloaded by a module hook; the union operator's
// local text is the user's list separator. A library that gives an operator no text
// leaves it its built-in one: an empty text would be a prefix of every input.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

/// Bits of FormulaOperator::kind.
constexpr uint8_t kOperatorPrefix = 0x01;    ///< unary, stands before its operand
constexpr uint8_t kOperatorPostfix = 0x02;   ///< stands after its operand (percent)
constexpr uint8_t kOperatorReference = 0x04; ///< its operands keep the reference class

/// Room for one loaded operator text, terminator included.
constexpr size_t kOperatorTextSize = 256;

/// The writer's stack of text pieces as an operator changes it. The formula-text
/// writer implements it over its own piece buffer; each operation returns false when
/// the buffer has no room (or there are too few pieces), changing nothing.
class OperatorTextTarget {
public:
    virtual ~OperatorTextTarget() = default;
    /// Puts text in front of the top piece.
    virtual bool PrependToTop(const char* text) = 0;
    /// Appends text to the top piece.
    virtual bool AppendToTop(const char* text) = 0;
    /// Replaces the two top pieces by one: the lower, then text, then the top.
    virtual bool JoinTopTwo(const char* text) = 0;
};

/// One formula operator. The table's entries are constant but for their local text,
/// which only ReloadOperatorTexts writes.
struct FormulaOperator {
    const char* builtinText; ///< the English text; null for the union operator
    UINT stringId;           ///< its entry in the string table; 0 for the union operator
    uint8_t token;           ///< the operator's formula token
    uint8_t precedence;      ///< 0 binds tightest, 9 loosest
    uint8_t kind;            ///< kOperatorPrefix, kOperatorPostfix, kOperatorReference

    constexpr bool IsPrefix() const { return (kind & kOperatorPrefix) != 0; }
    bool IsPostfix() const { return (kind & kOperatorPostfix) != 0; }
    bool IsReference() const { return (kind & kOperatorReference) != 0; }
    constexpr bool IsUnion() const { return stringId == 0; }

    /// The text in use: in English mode the built-in one ("," for the union), else the
    /// loaded one (the list separator for the union). Never empty.
    const char* Text(bool english) const;

    /// Writes the operator into the writer's pieces: a prefix operator in front of the
    /// top piece, a postfix one after it, an infix one between the two top pieces,
    /// which it joins. No blanks are added. False when the target refuses.
    bool FormatApply(OperatorTextTarget& pieces, bool english) const;
};

/// The 18 operators in search order.
std::span<const FormulaOperator> FormulaOperators();

/// What the inline FindOperatorAt reads itself: the parser asks at every operand and
/// every operator, and in English the first byte nearly always answers alone.
namespace operator_inline {
/// What an English input's first byte (below 128) tells of the search.
struct EnglishStart {
    /// The operator the search finds, whatever follows: the first one (in search
    /// order) whose text begins with the byte, when its text is the byte alone.
    const FormulaOperator* single = nullptr;
    /// Whether any operator's text begins with the byte (false: none is found).
    bool anyBegins = false;
    /// For a byte whose first operators are two bytes long ("<=" and "<>" before
    /// "<"): those operators by their second byte, in search order, and the one-byte
    /// operator after them, which matches when neither does. Set only when these are
    /// all the search could find (`resolved`); else the texts are compared.
    struct Pair {
        char second = 0;
        const FormulaOperator* op = nullptr;
    };
    Pair pairs[2] = {};
    const FormulaOperator* otherwise = nullptr;
    bool resolved = false;
};
/// By first byte, for operand position and for operator position.
extern const std::array<EnglishStart, 128> kOperandPositionStarts;
extern const std::array<EnglishStart, 128> kOperatorPositionStarts;
/// The search by comparing texts.
const FormulaOperator* SearchOperatorAt(const char* input, bool operandPosition, bool english,
                                        size_t& length);
} // namespace operator_inline

/// The first operator, in search order, whose whole text begins the input (case
/// ignored on both sides) and that may stand there: in operand position only prefix
/// operators, in operator position only the others. Stores the length of the text
/// read in `length`. Null when none matches.
inline const FormulaOperator* FindOperatorAt(const char* input, bool operandPosition, bool english,
                                             size_t& length) {
    if (english) {
        // No English text begins with a byte above 127.
        const auto first = static_cast<unsigned char>(*input);
        if (first >= 128)
            return nullptr;
        const operator_inline::EnglishStart& start =
            (operandPosition ? operator_inline::kOperandPositionStarts
                             : operator_inline::kOperatorPositionStarts)[first];
        if (start.single != nullptr) {
            length = 1;
            return start.single;
        }
        if (!start.anyBegins)
            return nullptr;
        if (start.resolved) {
            for (const operator_inline::EnglishStart::Pair& pair : start.pairs)
                if (pair.op != nullptr && input[1] == pair.second) {
                    length = 2;
                    return pair.op;
                }
            length = 1;
            return start.otherwise;
        }
    }
    return operator_inline::SearchOperatorAt(input, operandPosition, english, length);
}

/// The first operator, in search order, that compiles to `token`; null when none does.
const FormulaOperator* FindOperatorForToken(uint8_t token);

/// The module hook: loads every operator's local text from the language resource
/// library (the built-in text where the library has none or too long a one). The
/// union operator follows the list separator of the regional settings. Returns TRUE.
BOOL ReloadOperatorTexts();
