//===- formula/formula_translator.h - Token rewriting with jump fix-up -*- C++ -*-===//
//
// The file readers and writers translate formulas token by token between the
// system's tokens and a file's (the Excel 4 operands differ in size from ours).
// When a translated token grows or shrinks, the jumps of IF, CHOOSE and the gotos
// that end their branches would land in the wrong place; FixAttrJumps drives a
// translation over a whole formula and corrects every such jump as it goes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "values/compiled_formula.h"
#include "formula/formula_token_walker.h"

#include <climits>
#include <cstddef>
#include <cstdint>

/// Base of the token translators of the file formats.
///
/// A translator is a token walker that rewrites one token at a time through
/// TranslateToken into its own output buffer of kMaxOutputBytes bytes; a translator
/// whose tokens need the book, sheet, positions or links fills in the walker's fields.
/// FixAttrJumps walks the input, records each jump of an attribute token (at most
/// kMaxJumps) and, whenever a token changes size, moves the jumps that lead past it.
/// A formula that would need more output or more jumps, or whose bytes do not form
/// whole tokens, is reported as Unreadable and nothing beyond the buffers is ever
/// written: the owner must refuse such a formula.
class FormulaTranslator : public FormulaTokenWalker {
public:
    static constexpr size_t kMaxOutputBytes = 2060;
    static constexpr size_t kMaxJumps = 1024;
    /// What TranslateToken returns when it cannot translate the token.
    static constexpr int kTokenUnreadable = INT_MIN;

    enum class JumpFixResult {
        SameLength,    ///< translated; the output is as long as the input
        LengthChanged, ///< translated; the output length differs from the input's
        Unreadable,    ///< not translated: bad tokens, or past a limit
    };

    FormulaTranslator() = default;
    FormulaTranslator(const FormulaTranslator&) = delete;
    FormulaTranslator& operator=(const FormulaTranslator&) = delete;
    virtual ~FormulaTranslator() = default;

    /// Translates the `length` token bytes at `tokens` into the output buffer and
    /// keeps every IF, CHOOSE and goto jump aimed at the token it aimed at before.
    /// Reads no byte outside the input. Attribute tokens must keep their size.
    JumpFixResult FixAttrJumps(const uint8_t* tokens, size_t length);

    /// The bytes the last FixAttrJumps wrote.
    const uint8_t* Output() const { return m_output; }
    size_t OutputLength() const { return static_cast<size_t>(m_out - m_output); }

protected:
    /// Translates the token at m_current (its code byte), whose mapped code is
    /// m_mapped and whose code and operand take m_tokenSize bytes (all inside the
    /// input), to m_out; advances m_current by m_tokenSize and m_out by what it
    /// wrote, which must not exceed OutputRoom(). Returns how many bytes longer (negative: shorter) the
    /// written token is than the input token, or kTokenUnreadable.
    virtual int TranslateToken() = 0;
    /// The length of the operand of the input token whose code NextToken read: the
    /// walker's (our tokens') length unless the input's token set differs; false when
    /// the operand does not fit in what remains.
    virtual bool InputOperandLength(size_t& length) { return OperandLength(length); }

    /// Bytes still free in the output buffer.
    size_t OutputRoom() const { return kMaxOutputBytes - OutputLength(); }

    size_t m_tokenSize = 0;    ///< code byte plus operand of the token at m_current
    uint8_t* m_out = m_output; ///< where the next output token goes

private:
    /// One recorded jump: its target is origin + data + bias, all in output bytes,
    /// where data is the 16-bit word at dataPos of the output.
    struct Jump {
        uint32_t origin;
        uint32_t dataPos;
        uint32_t bias;
    };

    bool RecordJumps(size_t outStart);
    bool MoveJumpsPast(size_t outStart, int delta);

    uint8_t m_output[kMaxOutputBytes] = {};
    Jump m_jumps[kMaxJumps] = {};
    size_t m_jumpCount = 0;
};
