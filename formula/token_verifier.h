//===- formula/token_verifier.h - The check of formulas from outside -*- C++ -*-===//
//
// Formula tokens that come from outside (files, blobs, the clipboard, persisted
// state) are checked by VerifyFormulaTokens before they are kept, so that every
// later reader (the interpreter, the formula-text writer, the reference adjusters,
// the calculation-chain builder) can step through them without bounds checks of its
// own. The check reads no byte outside the buffer it is given, however the bytes
// are damaged.
//
// What it proves:
// - the bytes form whole tokens of known codes; every operand lies inside;
// - every IF, CHOOSE and goto jump leads forward onto a token boundary (or the end);
// - read in order with attribute tokens as no-ops, the operands never run out and
//   exactly one value remains (the walk of the text writer and the adjusters);
// - along every path the interpreter can take, the value stack never goes below
//   empty and exactly one value remains (see below);
// - every function number is known to the function registry with an argument count
//   it admits; numbers are finite; name indexes are 1-based, and where the caller
//   knows its tables, name, link and sheet indexes lie inside them. Tables can
//   change after a formula is kept, so the users of these indexes check them again
//   where they use them.
//
// Formulas without the attribute tokens of IF and CHOOSE, as other programs write
// them, are accepted: their calls are plain calls over values already computed.
//
// The paths the interpreter takes: an if attribute pops the condition and goes on,
// or pops it and jumps by its data, or (an error condition) keeps it and jumps to
// 4 bytes before its target; a choose pops the index and jumps by one of its
// offsets, or keeps it and jumps by the last one; a goto jumps by its data plus 1.
// Reached by such a jump, a 2-argument IF call leaves one more value (FALSE) and a
// CHOOSE call leaves the value that is there. ptgExp, ptgTbl and ptgArray end
// evaluation with #FORMULA!; paths deeper than the 100-value stack end with it too.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

/// The argument counts of one worksheet function, as the verifier needs them.
struct FunctionArgumentRange {
    uint8_t minArgs = 0;
    uint8_t maxArgs = 0;
    bool variableArity = false; ///< called with ptgFuncVar; ptgFunc otherwise
    /// The count a ptgFunc call (which carries none) takes: the arity of a fixed
    /// function, or the count older formulas called a now variable one with; -1 when
    /// ptgFunc cannot call it. Left at -1, a function of one fixed arity still may be.
    int fixedCallArgs = -1;
};

/// The function registry's answer for function `number`: false when no function of
/// that number exists (numbers from 347 up never do). This is the one place where
/// the verifier asks the registry of built-in functions (formula/worksheet_function.h).
bool LookUpFunctionArguments(uint16_t number, FunctionArgumentRange& range);

using FunctionArgumentLookup = bool (*)(uint16_t number, FunctionArgumentRange& range);

/// What a caller knows about the tables the formula's indexes refer to.
struct TokenVerifyLimits {
    FunctionArgumentLookup lookUpFunction = LookUpFunctionArguments;
    std::optional<uint16_t> nameCount;  ///< defined names: indexes 1..nameCount
    std::optional<uint16_t> linkCount;  ///< external-link table: entries 1..linkCount
    std::optional<uint16_t> sheetCount; ///< sheets of the formula's own workbook
};

/// Why a formula was refused.
enum class TokenVerifyError : uint8_t {
    None,
    Empty,            ///< no tokens at all
    TooLong,          ///< more bytes than a compiled formula's 16-bit count holds
    Truncated,        ///< an operand runs past the end of the buffer
    UnknownToken,     ///< a code that is no token (0x00, 0x18, unused codes, 0x80 up)
    BadAttribute,     ///< an attribute option that mixes jump kinds
    BadJump,          ///< a jump that leads backwards, past the end or into a token
    StackUnderflow,   ///< a token that takes more values than there are
    BadResultDepth,   ///< the formula leaves no value or more than one
    UnknownFunction,  ///< a function number the registry does not know
    BadArgumentCount, ///< a count the function does not admit, or the wrong call token
    BadIndex,         ///< a name, link or sheet index outside its table
    BadNumber,        ///< a number that is not finite
};

/// The verdict and, when refused, the offset of the token at fault.
struct TokenVerifyResult {
    TokenVerifyError error = TokenVerifyError::None;
    size_t offset = 0;

    bool Ok() const { return error == TokenVerifyError::None; }
};

/// Checks the `length` token bytes at `tokens` as described above. Never reads
/// outside [tokens, tokens + length); an exhausted heap raises CSSMemoryException.
TokenVerifyResult VerifyFormulaTokens(const uint8_t* tokens, size_t length,
                                      const TokenVerifyLimits& limits = {});

/// A short English name of `error`, for test and log output.
const char* TokenVerifyErrorName(TokenVerifyError error);
