//===- formula/token_verifier.cpp - The check of formulas from outside -------===//
//
// Three passes: cut the bytes into tokens (every operand bounds-checked) while
// reading them in order with a simple value count; check every jump target against
// the token boundaries; then follow every path the interpreter can take, keeping
// for each token the set of stack depths with which it can be reached. Jumps only
// lead forward, so one sweep in token order settles every path.
//
//===----------------------------------------------------------------------===//
#include "formula/token_verifier.h"

#include "values/compiled_formula.h"
#include "foundation/exceptions.h"

#include <bitset>
#include <cmath>
#include <new>
#include <vector>

namespace {

/// Values the interpreter's stack holds; deeper paths end with #FORMULA! there.
constexpr int kMaxStackDepth = 100;
/// Excel function numbers below this may have a built-in function.
constexpr uint16_t kFunctionNumberLimit = 347;
/// Bytes of an attribute token before a choose's offset table.
constexpr size_t kAttrFixedBytes = 4;

enum class Flow : uint8_t {
    Plain,  ///< pops, pushes, goes on
    Stop,   ///< evaluation ends here with #FORMULA!
    If,     ///< attribute if
    Choose, ///< attribute choose
    Goto,   ///< attribute goto (or option 0)
};

struct Token {
    uint32_t pos = 0;
    uint32_t size = 0; ///< code byte plus operand
    Flow flow = Flow::Plain;
    uint8_t pops = 0;
    uint8_t pushes = 0;
    uint16_t function = 0xFFFF; ///< the function number of a call, else 0xFFFF
};

using DepthSet = std::bitset<kMaxStackDepth + 1>;

struct Refusal {
    TokenVerifyError error;
    size_t offset;
};

class Verifier {
public:
    Verifier(const uint8_t* tokens, size_t length, const TokenVerifyLimits& limits)
        : m_bytes(tokens), m_length(length), m_limits(limits) {}

    TokenVerifyResult Run();

private:
    bool CutTokens();
    bool ClassifyToken(Token& token, uint8_t mapped);
    bool CheckCall(Token& token, uint16_t number, int count, bool variable);
    bool CheckAttribute(Token& token);
    bool CheckLinkIndex(int16_t link, const uint8_t* sheets, size_t pos);
    bool CheckJumps();
    bool FollowPaths();
    void Arrive(size_t index, int depth, bool lazy);

    /// Token index starting at byte `pos`, or -1 (pos may be the end).
    int TokenAt(size_t pos) const { return pos <= m_length ? m_tokenAt[pos] : -1; }
    bool Refuse(TokenVerifyError error, size_t offset) {
        m_refusal = Refusal{error, offset};
        return false;
    }

    // Targets of the attribute token `t`: true when every one is a forward token
    // boundary; the calls below may assume it afterwards.
    size_t IfTarget(const Token& t) const { return t.pos + t.size + ReadLE16(m_bytes + t.pos + 2); }
    size_t GotoTarget(const Token& t) const { return t.pos + t.size + ReadLE16(m_bytes + t.pos + 2) + 1; }
    size_t ChooseCount(const Token& t) const { return ReadLE16(m_bytes + t.pos + 2); }
    size_t ChooseTarget(const Token& t, size_t k) const {
        return t.pos + kAttrFixedBytes + ReadLE16(m_bytes + t.pos + kAttrFixedBytes + 2 * k);
    }

    const uint8_t* m_bytes;
    size_t m_length;
    const TokenVerifyLimits& m_limits;
    std::vector<Token> m_tokens;
    std::vector<int> m_tokenAt;     ///< by byte position, length + 1 entries
    std::vector<DepthSet> m_depths; ///< by token index, one more for the end
    Refusal m_refusal{TokenVerifyError::None, 0};
};

bool Verifier::CheckLinkIndex(int16_t link, const uint8_t* sheets, size_t pos) {
    if (!m_limits.linkCount) {
        return true;
    }
    const int magnitude = link < 0 ? -static_cast<int>(link) : link;
    if (magnitude == 0 || magnitude > *m_limits.linkCount) {
        return Refuse(TokenVerifyError::BadIndex, pos);
    }
    if (sheets != nullptr && link < 0 && m_limits.sheetCount &&
        (ReadLE16(sheets) >= *m_limits.sheetCount || ReadLE16(sheets + 2) >= *m_limits.sheetCount)) {
        return Refuse(TokenVerifyError::BadIndex, pos);
    }
    return true;
}

bool Verifier::CheckCall(Token& token, uint16_t number, int count, bool variable) {
    FunctionArgumentRange range;
    if (number >= kFunctionNumberLimit || !m_limits.lookUpFunction(number, range)) {
        return Refuse(TokenVerifyError::UnknownFunction, token.pos);
    }
    if (!variable) {
        // A fixed call carries no count: the function's own arity says how many
        // values it takes, so only a function of one fixed arity may be called so,
        // or one that older formulas called so before it took optional arguments.
        if (range.fixedCallArgs >= 0) {
            count = range.fixedCallArgs;
        } else if (range.variableArity || range.minArgs != range.maxArgs) {
            return Refuse(TokenVerifyError::BadArgumentCount, token.pos);
        } else {
            count = range.minArgs;
        }
    } else if (count < range.minArgs || count > range.maxArgs) {
        return Refuse(TokenVerifyError::BadArgumentCount, token.pos);
    }
    token.pops = static_cast<uint8_t>(count);
    token.pushes = 1;
    token.function = number;
    return true;
}

bool Verifier::CheckAttribute(Token& token) {
    const uint8_t option = m_bytes[token.pos + 1];
    constexpr uint8_t kFlowBits = kAttrIf | kAttrChoose | kAttrGoto | kAttrSum;
    if ((option & kFlowBits) != 0 && option != kAttrIf && option != kAttrChoose && option != kAttrGoto &&
        option != kAttrSum) {
        return Refuse(TokenVerifyError::BadAttribute, token.pos);
    }
    switch (option) {
    case kAttrIf:
        token.flow = Flow::If;
        break;
    case kAttrChoose:
        token.flow = Flow::Choose;
        break;
    case kAttrGoto:
    case 0:
        token.flow = Flow::Goto;
        break;
    case kAttrSum:
        // Stands for SUM over the one value before it.
        return CheckCall(token, kFunctionSum, 1, true);
    default:
        break; // volatile, spacing and the rest are skipped
    }
    return true;
}

bool Verifier::ClassifyToken(Token& token, uint8_t mapped) {
    const uint8_t* operand = m_bytes + token.pos + 1;
    if (IsMemToken(mapped)) {
        return true; // the expression that follows stands for itself
    }
    switch (mapped) {
    case ptgExp:
    case ptgTbl:
    case ptgArray:
        token.flow = Flow::Stop;
        token.pushes = 1;
        return true;
    case ptgUplus:
    case ptgUminus:
    case ptgPercent:
    case ptgParen:
        token.pops = 1;
        token.pushes = 1;
        return true;
    case ptgMissArg:
    case ptgStr:
    case ptgErr:
    case ptgBool:
    case ptgInt:
    case ptgRef:
    case ptgArea:
    case ptgRefErr:
    case ptgAreaErr:
    case ptgRefN:
    case ptgAreaN:
    case ptgRefErr3d:
    case ptgAreaErr3d:
        token.pushes = 1;
        return true;
    case ptgNum:
        token.pushes = 1;
        return std::isfinite(ReadLEDouble(operand)) || Refuse(TokenVerifyError::BadNumber, token.pos);
    case ptgAttr:
        return CheckAttribute(token);
    case ptgSheet:
    case ptgEndSheet:
        return true; // the expression that follows stands for itself
    case ptgFunc:
        return CheckCall(token, ReadLE16(operand), 0, false);
    case ptgFuncVar:
        return CheckCall(token, ReadLE16(operand + 1), operand[0], true);
    case ptgName: {
        token.pushes = 1;
        const uint16_t name = ReadLE16(operand);
        if (name == 0 || (m_limits.nameCount && name > *m_limits.nameCount)) {
            return Refuse(TokenVerifyError::BadIndex, token.pos);
        }
        return true;
    }
    case ptgNameX: {
        token.pushes = 1;
        const uint16_t name = ReadLE16(operand + 10);
        if (name == 0) {
            return Refuse(TokenVerifyError::BadIndex, token.pos);
        }
        return CheckLinkIndex(ReadLE16Signed(operand), nullptr, token.pos);
    }
    case ptgRef3d:
    case ptgArea3d:
        token.pushes = 1;
        return CheckLinkIndex(ReadLE16Signed(operand), operand + 10, token.pos);
    default:
        if (mapped >= ptgAdd && mapped <= ptgRange) {
            token.pops = 2; // the infix operators, intersection, union and range
            token.pushes = 1;
            return true;
        }
        return Refuse(TokenVerifyError::UnknownToken, token.pos);
    }
}

bool Verifier::CutTokens() {
    m_tokenAt.assign(m_length + 1, -1);
    int depth = 0;
    for (size_t pos = 0; pos < m_length;) {
        const uint8_t code = m_bytes[pos];
        const uint8_t mapped = MapTokenClass(code);
        if (code >= 0x80 || mapped == 0x00 || mapped == ptgExtended) {
            return Refuse(TokenVerifyError::UnknownToken, pos);
        }
        size_t operand = 0;
        if (!TokenOperandLengthChecked(mapped, m_bytes + pos + 1, m_length - pos - 1, operand)) {
            return Refuse(TokenVerifyError::Truncated, pos);
        }
        Token token;
        token.pos = static_cast<uint32_t>(pos);
        token.size = static_cast<uint32_t>(1 + operand);
        if (!ClassifyToken(token, mapped)) {
            return false;
        }
        // Read in order, as the text writer and the adjusters read it.
        if (depth < token.pops) {
            return Refuse(TokenVerifyError::StackUnderflow, pos);
        }
        depth += token.pushes - token.pops;
        m_tokenAt[pos] = static_cast<int>(m_tokens.size());
        m_tokens.push_back(token);
        pos += token.size;
    }
    m_tokenAt[m_length] = static_cast<int>(m_tokens.size());
    return depth == 1 || Refuse(TokenVerifyError::BadResultDepth, m_length);
}

bool Verifier::CheckJumps() {
    for (const Token& t : m_tokens) {
        const size_t end = t.pos + t.size;
        switch (t.flow) {
        case Flow::If: {
            // The error path lands 4 bytes before the target, on the goto that ends
            // the first branch; it must still lie ahead of this token.
            const size_t target = IfTarget(t);
            if (target < end + 4 || TokenAt(target) < 0 || TokenAt(target - 4) < 0) {
                return Refuse(TokenVerifyError::BadJump, t.pos);
            }
            break;
        }
        case Flow::Goto:
            if (TokenAt(GotoTarget(t)) < 0) {
                return Refuse(TokenVerifyError::BadJump, t.pos);
            }
            break;
        case Flow::Choose:
            for (size_t k = 0; k <= ChooseCount(t); ++k) {
                const size_t target = ChooseTarget(t, k);
                if (target < end || TokenAt(target) < 0) {
                    return Refuse(TokenVerifyError::BadJump, t.pos);
                }
            }
            break;
        default:
            break;
        }
    }
    return true;
}

void Verifier::Arrive(size_t index, int depth, bool lazy) {
    if (lazy && index < m_tokens.size()) {
        // Reached by the jump of an if or choose attribute, IF and CHOOSE finish
        // the call whose arguments were skipped: the call is settled right here.
        const Token& call = m_tokens[index];
        if (call.function == kFunctionIf && call.pops == 2) {
            Arrive(index + 1, depth + 1, false);
            return;
        }
        if (call.function == kFunctionChoose) {
            if (depth < 1) {
                Refuse(TokenVerifyError::StackUnderflow, call.pos);
            } else {
                Arrive(index + 1, depth, false);
            }
            return;
        }
    }
    if (depth <= kMaxStackDepth) {
        m_depths[index].set(static_cast<size_t>(depth));
    }
}

bool Verifier::FollowPaths() {
    m_depths.assign(m_tokens.size() + 1, DepthSet{});
    m_depths[0].set(0);
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        const Token& t = m_tokens[i];
        for (int depth = 0; depth <= kMaxStackDepth; ++depth) {
            if (!m_depths[i].test(static_cast<size_t>(depth))) {
                continue;
            }
            if (depth < t.pops || ((t.flow == Flow::If || t.flow == Flow::Choose) && depth < 1)) {
                return Refuse(TokenVerifyError::StackUnderflow, t.pos);
            }
            switch (t.flow) {
            case Flow::Stop:
                break;
            case Flow::Plain:
                Arrive(i + 1, depth - t.pops + t.pushes, false);
                break;
            case Flow::Goto:
                Arrive(static_cast<size_t>(TokenAt(GotoTarget(t))), depth, false);
                break;
            case Flow::If: {
                const size_t target = IfTarget(t);
                Arrive(i + 1, depth - 1, false);                                // TRUE
                Arrive(static_cast<size_t>(TokenAt(target)), depth - 1, true);  // FALSE
                Arrive(static_cast<size_t>(TokenAt(target - 4)), depth, false); // an error
                break;
            }
            case Flow::Choose: {
                const size_t count = ChooseCount(t);
                for (size_t k = 0; k < count; ++k) {
                    Arrive(static_cast<size_t>(TokenAt(ChooseTarget(t, k))), depth - 1, true);
                }
                Arrive(static_cast<size_t>(TokenAt(ChooseTarget(t, count))), depth, true);
                break;
            }
            }
            if (m_refusal.error != TokenVerifyError::None) {
                return false;
            }
        }
    }
    DepthSet ends = m_depths.back();
    ends.reset(1);
    return ends.none() || Refuse(TokenVerifyError::BadResultDepth, m_length);
}

TokenVerifyResult Verifier::Run() {
    if (m_length == 0) {
        return {TokenVerifyError::Empty, 0};
    }
    if (m_length > 0xFFFF) {
        return {TokenVerifyError::TooLong, 0};
    }
    if (!CutTokens() || !CheckJumps() || !FollowPaths()) {
        return {m_refusal.error, m_refusal.offset};
    }
    return {};
}

} // namespace

TokenVerifyResult VerifyFormulaTokens(const uint8_t* tokens, size_t length, const TokenVerifyLimits& limits) {
    try {
        return Verifier(tokens, length, limits).Run();
    } catch (const std::bad_alloc&) {
        ThrowMemoryException();
    }
}

const char* TokenVerifyErrorName(TokenVerifyError error) {
    switch (error) {
    case TokenVerifyError::None:
        return "none";
    case TokenVerifyError::Empty:
        return "empty";
    case TokenVerifyError::TooLong:
        return "too long";
    case TokenVerifyError::Truncated:
        return "truncated";
    case TokenVerifyError::UnknownToken:
        return "unknown token";
    case TokenVerifyError::BadAttribute:
        return "bad attribute";
    case TokenVerifyError::BadJump:
        return "bad jump";
    case TokenVerifyError::StackUnderflow:
        return "stack underflow";
    case TokenVerifyError::BadResultDepth:
        return "bad result depth";
    case TokenVerifyError::UnknownFunction:
        return "unknown function";
    case TokenVerifyError::BadArgumentCount:
        return "bad argument count";
    case TokenVerifyError::BadIndex:
        return "bad index";
    case TokenVerifyError::BadNumber:
        return "bad number";
    }
    return "?";
}
