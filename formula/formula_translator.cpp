//===- formula/formula_translator.cpp - Token rewriting with jump fix-up -----===//
#include "formula/formula_translator.h"

namespace {

/// Bytes of an attribute token before a choose's offset table: code, option, data.
constexpr size_t kAttrFixedBytes = 4;

} // namespace

bool FormulaTranslator::RecordJumps(size_t outStart) {
    const uint8_t option = m_current[1];
    const bool isGoto = option == kAttrGoto || option == 0;
    if (option == kAttrIf || isGoto) {
        if (m_jumpCount == kMaxJumps) {
            return false;
        }
        // Measured from the end of the token; a goto lands one byte further.
        m_jumps[m_jumpCount++] = Jump{static_cast<uint32_t>(outStart + kAttrFixedBytes),
                                      static_cast<uint32_t>(outStart + 2), isGoto ? 1u : 0u};
    } else if (option & kAttrChoose) {
        const size_t offsets = static_cast<size_t>(ReadLE16(m_current + 2)) + 1;
        if (offsets > kMaxJumps - m_jumpCount) {
            return false;
        }
        // Every offset of the table is measured from the table's start.
        for (size_t k = 0; k < offsets; ++k) {
            m_jumps[m_jumpCount++] = Jump{static_cast<uint32_t>(outStart + kAttrFixedBytes),
                                          static_cast<uint32_t>(outStart + kAttrFixedBytes + 2 * k), 0u};
        }
    }
    return true;
}

bool FormulaTranslator::MoveJumpsPast(size_t outStart, int delta) {
    for (size_t i = 0; i < m_jumpCount; ++i) {
        Jump& jump = m_jumps[i];
        const uint16_t data = ReadLE16(m_output + jump.dataPos);
        const size_t target = jump.origin + data + jump.bias;
        // Only a jump that leads beyond the start of the rewritten token passes over
        // it; one that lands on the token itself still lands on its first byte.
        if (target <= outStart) {
            continue;
        }
        const long moved = static_cast<long>(data) + delta;
        if (moved < 0 || moved > 0xFFFF) {
            return false;
        }
        WriteLE16(m_output + jump.dataPos, static_cast<uint16_t>(moved));
    }
    return true;
}

FormulaTranslator::JumpFixResult FormulaTranslator::FixAttrJumps(const uint8_t* tokens, size_t length) {
    Reset(tokens, length);
    m_out = m_output;
    m_jumpCount = 0;
    while (!AtEnd()) {
        const uint8_t* const in = m_current;
        NextToken();
        size_t operand = 0;
        if (!InputOperandLength(operand)) {
            return JumpFixResult::Unreadable;
        }
        // The translator sees the whole token, from its code byte.
        SetPos(in);
        m_tokenSize = 1 + operand;
        const size_t outStart = OutputLength();
        const bool isAttr = m_mapped == ptgAttr;
        if (isAttr && (m_tokenSize > OutputRoom() || !RecordJumps(outStart))) {
            return JumpFixResult::Unreadable;
        }
        const int delta = TranslateToken();
        if (delta == kTokenUnreadable || m_current != in + m_tokenSize || m_out < m_output + outStart ||
            OutputLength() > kMaxOutputBytes ||
            static_cast<long>(OutputLength() - outStart) != static_cast<long>(m_tokenSize) + delta) {
            return JumpFixResult::Unreadable;
        }
        if (delta != 0 && (isAttr || !MoveJumpsPast(outStart, delta))) {
            return JumpFixResult::Unreadable;
        }
    }
    return OutputLength() == length ? JumpFixResult::SameLength : JumpFixResult::LengthChanged;
}
