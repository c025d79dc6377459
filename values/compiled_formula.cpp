//===- values/compiled_formula.cpp - Compiled formulas and tokens ------------===//
//
// The operand tables and the buffer operations. The buffer's header is bytes, so
// its layout is the same on every build and nothing in it is padding.
//
//===----------------------------------------------------------------------===//
#include "values/compiled_formula.h"

#include "foundation/memory_pools.h"

#include <algorithm>
#include <cassert>
#include <new>

static_assert(sizeof(CompiledFormula) == CompiledFormula::kHeaderSize, "the tokens follow the flags byte");
static_assert(alignof(CompiledFormula) == 1, "a formula cell may embed the header anywhere");

// Operand bytes of each reference-class code; 255 where the operand says.
// clang-format off
const uint8_t kTokenOperandSizes[64] = {
    255, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 0x00-0x0F: mark, ptgExp, ptgTbl, operators
    0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 10, 4, 1, 1, 2, 8,  // 0x10-0x1F: .. ptgStr, 0x18, ptgAttr, .. ptgNum
    7, 2, 3, 14, 3, 6, 6, 6, 6, 2, 3, 6, 3, 6, 2, 2,        // 0x20-0x2F: ptgArray .. ptgMemNoMemN
    0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 17, 20, 17, 20, 0, 0,    // 0x30-0x3F: unused, ptgNameX .. ptgAreaErr3d
};
// clang-format on

namespace {

/// Size of an attribute operand from its option byte and data word.
size_t AttrOperandLength(uint8_t option, uint16_t data) {
    return (option & kAttrChoose) ? 5 + 2 * static_cast<size_t>(data) : 3;
}

} // namespace

size_t TokenOperandLength(uint8_t mapped, const uint8_t* operand) {
    assert(mapped < 64 && "callers map the operand class first");
    const uint8_t size = kTokenOperandSizes[mapped & 0x3F];
    if (size != kVariableOperandSize) {
        return size;
    }
    switch (mapped) {
    case ptgStr:
        return 1 + static_cast<size_t>(operand[0]);
    case ptgAttr:
    case ptgExtended:
        return AttrOperandLength(operand[0], ReadLE16(operand + 1));
    default:
        return 0;
    }
}

bool VariableOperandLengthChecked(uint8_t mapped, const uint8_t* operand, size_t available, size_t& length) {
    size_t size = 0;
    switch (mapped) {
    case ptgStr:
        if (available < 1) {
            return false;
        }
        size = 1 + static_cast<size_t>(operand[0]);
        break;
    case ptgAttr:
    case ptgExtended:
        if (available < 3) {
            return false;
        }
        size = AttrOperandLength(operand[0], ReadLE16(operand + 1));
        break;
    default:
        return false; // 0x00: nothing tells its size
    }
    if (size > available) {
        return false;
    }
    length = size;
    return true;
}

double ReadLEDouble(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = bits << 8 | p[i];
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteLEDouble(uint8_t* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

CompiledFormula* CompiledFormula::Allocate(uint16_t length) {
    void* block = PoolAlloc(GeneralPool, BlockSize(length));
    auto* formula = ::new (block) CompiledFormula(length);
    std::memset(formula->Tokens(), 0, BlockSize(length) - kHeaderSize);
    return formula;
}

void CompiledFormula::Free(CompiledFormula* formula) {
    // Trivially destructible: returning the block is all there is to it.
    PoolFree(GeneralPool, formula);
}

void CompiledFormula::Construct(const uint8_t* tokens, uint16_t length, bool carried, bool isVolatile) {
    SetLength(length);
    uint8_t flags = Flags() & static_cast<uint8_t>(~kFormulaCopiedFlags);
    if (carried) {
        flags |= kFormulaCarried;
    }
    if (isVolatile) {
        flags |= kFormulaVolatile;
    }
    SetFlags(flags);
    if (length != 0) {
        std::memcpy(Tokens(), tokens, length);
    }
}

CompiledFormula* CompiledFormula::Clone() const {
    CompiledFormula* copy = Allocate(Length());
    copy->SetFlags(Flags() & kFormulaCopiedFlags);
    std::memcpy(copy->Tokens(), Tokens(), Length());
    return copy;
}

void CompiledFormula::Assign(const CompiledFormula& other) {
    assert(Length() == other.Length() && "Assign copies between buffers of the same length");
    SetFlags(static_cast<uint8_t>((Flags() & ~kFormulaCopiedFlags) | (other.Flags() & kFormulaCopiedFlags)));
    std::memmove(Tokens(), other.Tokens(), std::min(Length(), other.Length()));
}

bool CompiledFormula::Equals(const CompiledFormula& other) const {
    return Length() == other.Length() && std::memcmp(Tokens(), other.Tokens(), Length()) == 0;
}
