//===- values/compiled_formula.h - Compiled formulas and tokens --*- C++ -*-===//
//
// Every formula of the system (in a cell, a defined name, a validation rule or a
// file) is kept compiled: a three-field header and a stream of Excel 5 formula
// tokens with their Excel 5 operand layouts, so that formulas go to and come from
// Excel files almost unchanged.
//
// This header defines the buffer (CompiledFormula), the token codes, the mapping of
// the three operand classes onto the reference class, the operand-size table with
// its size rule, the row words of references, the attribute tokens, and the
// little-endian byte-stream helpers that every reader and writer of token bytes
// uses. Token bytes are never copied as structures: each field is read and written
// on its own, low byte first.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// ---- Token codes (reference-class forms) --------------------------------------

enum : uint8_t {
    ptgExp = 0x01,
    ptgTbl = 0x02,
    ptgAdd = 0x03,
    ptgSub = 0x04,
    ptgMul = 0x05,
    ptgDiv = 0x06,
    ptgPower = 0x07,
    ptgConcat = 0x08,
    ptgLT = 0x09,
    ptgLE = 0x0A,
    ptgEQ = 0x0B,
    ptgGE = 0x0C,
    ptgGT = 0x0D,
    ptgNE = 0x0E,
    ptgIsect = 0x0F,
    ptgUnion = 0x10,
    ptgRange = 0x11,
    ptgUplus = 0x12,
    ptgUminus = 0x13,
    ptgPercent = 0x14,
    ptgParen = 0x15,
    ptgMissArg = 0x16,
    ptgStr = 0x17,
    ptgExtended = 0x18,
    ptgAttr = 0x19,
    ptgSheet = 0x1A,
    ptgEndSheet = 0x1B,
    ptgErr = 0x1C,
    ptgBool = 0x1D,
    ptgInt = 0x1E,
    ptgNum = 0x1F,
    ptgArray = 0x20,
    ptgFunc = 0x21,
    ptgFuncVar = 0x22,
    ptgName = 0x23,
    ptgRef = 0x24,
    ptgArea = 0x25,
    ptgMemArea = 0x26,
    ptgMemErr = 0x27,
    ptgMemNoMem = 0x28,
    ptgMemFunc = 0x29,
    ptgRefErr = 0x2A,
    ptgAreaErr = 0x2B,
    ptgRefN = 0x2C,
    ptgAreaN = 0x2D,
    ptgMemAreaN = 0x2E,
    ptgMemNoMemN = 0x2F,
    ptgNameX = 0x39,
    ptgRef3d = 0x3A,
    ptgArea3d = 0x3B,
    ptgRefErr3d = 0x3C,
    ptgAreaErr3d = 0x3D,
};

/// Offsets added to a reference-class code (0x20-0x3F) for the other two classes.
constexpr uint8_t kTokenClassValue = 0x20; ///< 0x40-0x5F
constexpr uint8_t kTokenClassArray = 0x40; ///< 0x60-0x7F

/// Option bytes of ptgAttr.
enum : uint8_t {
    kAttrVolatile = 0x01,
    kAttrIf = 0x02,
    kAttrChoose = 0x04,
    kAttrGoto = 0x08,
    kAttrSum = 0x10,
};

/// Excel function numbers the token layer itself knows about.
constexpr uint16_t kFunctionIf = 1;
constexpr uint16_t kFunctionSum = 4;
constexpr uint16_t kFunctionChoose = 100;

// ---- Class mapping and operand sizes ------------------------------------------

namespace token_detail {
constexpr std::array<uint8_t, 128> MakeTokenClassMap() {
    std::array<uint8_t, 128> map{};
    for (int code = 0; code < 128; ++code) {
        map[code] = static_cast<uint8_t>(code < 0x40 ? code : (code & 0x1F) | 0x20);
    }
    return map;
}
} // namespace token_detail

/// Maps each of the 128 usable codes to its reference-class form: 0x40-0x7F to
/// 0x20-0x3F, everything below 0x40 to itself.
inline constexpr std::array<uint8_t, 128> kTokenClassMap = token_detail::MakeTokenClassMap();

/// The reference-class form of `code`; codes from 0x80 up, which are invalid, map to
/// 0x00, the code that never occurs in a valid stream.
inline uint8_t MapTokenClass(uint8_t code) {
    return code < 0x80 ? kTokenClassMap[code] : 0x00;
}

/// True for the memory tokens (ptgMemArea, ptgMemErr, ptgMemNoMem, ptgMemFunc,
/// ptgMemAreaN, ptgMemNoMemN) of reference-class code `mapped`. Each only says how
/// long the expression after it is, so every reader (evaluation, text, checks, the
/// reference scans) passes over it to that expression, which stands for itself. It
/// sits beside the class map rather than the token walker because the model's
/// reference scans read tokens too and sit below the walker.
constexpr bool IsMemToken(uint8_t mapped) {
    return (mapped >= ptgMemArea && mapped <= ptgMemFunc) || mapped == ptgMemAreaN || mapped == ptgMemNoMemN;
}

/// Marks the entries of kTokenOperandSizes whose size depends on the operand.
constexpr uint8_t kVariableOperandSize = 255;

/// Operand sizes by mapped code (0x00-0x3F); kVariableOperandSize for 0x00, ptgStr,
/// 0x18 and ptgAttr.
extern const uint8_t kTokenOperandSizes[64];

/// The operand size of the token whose mapped code is `mapped` and whose operand
/// starts at `operand`: the table entry, or for the marked entries the size rule
/// (ptgStr: its length byte plus that many bytes; ptgAttr and 0x18: 3 bytes, or
/// 5 + 2 x data when the option byte has the choose bit). Code 0x00 gives 0.
/// The caller guarantees that the bytes the rule reads (1 for ptgStr, 3 for an
/// attribute) are there; code from outside goes through TokenOperandLengthChecked.
size_t TokenOperandLength(uint8_t mapped, const uint8_t* operand);

/// The size rule of TokenOperandLengthChecked for the tokens whose table entry is
/// kVariableOperandSize.
bool VariableOperandLengthChecked(uint8_t mapped, const uint8_t* operand, size_t available, size_t& length);

/// As TokenOperandLength, reading no byte at or past operand + available. False when
/// the size cannot be told from the bytes there, or when the operand would not fit
/// in them; `length` is set only on success. Inline: the interpreter and the chain
/// builder ask it for every token they read, and nearly every token has a fixed size.
inline bool TokenOperandLengthChecked(uint8_t mapped, const uint8_t* operand, size_t available, size_t& length) {
    if (mapped >= 64) {
        return false;
    }
    const size_t size = kTokenOperandSizes[mapped];
    if (size == kVariableOperandSize) {
        return VariableOperandLengthChecked(mapped, operand, available, length);
    }
    if (size > available) {
        return false;
    }
    length = size;
    return true;
}

// ---- Little-endian fields ------------------------------------------------------

inline uint16_t ReadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t ReadLE16Signed(const uint8_t* p) {
    return static_cast<int16_t>(ReadLE16(p));
}
inline uint32_t ReadLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
/// The IEEE double stored low byte first at p.
double ReadLEDouble(const uint8_t* p);

inline void WriteLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
/// Stores the IEEE double v low byte first at p.
void WriteLEDouble(uint8_t* p, double v);

// ---- Byte-stream operations over a moving pointer -----------------------------

/// Copies n bytes from the stream at p into `out` and advances p by n.
inline void ReadTokenBytes(const uint8_t*& p, void* out, size_t n) {
    std::memcpy(out, p, n);
    p += n;
}
/// Copies n bytes from `in` to the stream at p and advances p by n.
inline void WriteTokenBytes(uint8_t*& p, const void* in, size_t n) {
    std::memcpy(p, in, n);
    p += n;
}
/// Writes n zero bytes to the stream at p and advances p by n.
inline void WriteTokenZeros(uint8_t*& p, size_t n) {
    std::memset(p, 0, n);
    p += n;
}
/// Writes one 16-bit field low byte first and advances p by 2.
inline void WriteTokenWord(uint8_t*& p, uint16_t v) {
    WriteLE16(p, v);
    p += 2;
}

// ---- Row words of references ---------------------------------------------------

/// Row word: bits 0-13 the row, bit 14 the column is relative, bit 15 the row is.
constexpr uint16_t kRowWordRowMask = 0x3FFF;
constexpr uint16_t kRowWordColumnRelative = 0x4000;
constexpr uint16_t kRowWordRowRelative = 0x8000;

/// The row word for `row` (reduced to 14 bits) with the two relative flags.
constexpr uint16_t MakeRowWord(uint32_t row, bool rowRelative, bool columnRelative) {
    return static_cast<uint16_t>((row & kRowWordRowMask) | (rowRelative ? kRowWordRowRelative : 0) |
                                 (columnRelative ? kRowWordColumnRelative : 0));
}
constexpr uint16_t RowOfRowWord(uint16_t word) {
    return word & kRowWordRowMask;
}
constexpr bool IsRowRelative(uint16_t word) {
    return (word & kRowWordRowRelative) != 0;
}
constexpr bool IsColumnRelative(uint16_t word) {
    return (word & kRowWordColumnRelative) != 0;
}

/// Offset form: the stored value of a relative part is its distance from the base
/// position, reduced modulo 16384 (rows) or 256 (columns); an absolute part is the
/// position itself. These give the stored part and, from it, the position again.
constexpr uint16_t EncodeRowPart(int32_t row, int32_t baseRow, bool relative) {
    return static_cast<uint16_t>((relative ? row - baseRow : row) & kRowWordRowMask);
}
constexpr uint8_t EncodeColumnPart(int32_t column, int32_t baseColumn, bool relative) {
    return static_cast<uint8_t>((relative ? column - baseColumn : column) & 0xFF);
}
constexpr uint16_t DecodeRowPart(uint16_t stored, int32_t baseRow, bool relative) {
    return static_cast<uint16_t>((relative ? stored + baseRow : stored) & kRowWordRowMask);
}
constexpr uint8_t DecodeColumnPart(uint8_t stored, int32_t baseColumn, bool relative) {
    return static_cast<uint8_t>((relative ? stored + baseColumn : stored) & 0xFF);
}

// ---- The buffer ----------------------------------------------------------------

/// Flag bits of CompiledFormula::flags.
enum : uint8_t {
    kFormulaCarried = 0x01,      ///< carried by every copy, never set by the parser
    kFormulaVolatile = 0x02,     ///< calls a volatile function; tokens start with 19 01 00 00
    kFormulaValueChanged = 0x04, ///< a formula cell's result changed value
    kFormulaTypeChanged = 0x08,  ///< a formula cell's result changed type
    kNameAllAbsolute = 0x10,     ///< defined names: every reference part is absolute
    kNameSomeRelative = 0x20,    ///< defined names: some reference part is relative
    kNameRefersToNames = 0x40,   ///< defined names: the definition refers to other names
    kNameHasReferences = 0x80,   ///< defined names: the definition holds references
};

/// Flag bits that travel with the tokens when a buffer is cloned or assigned.
constexpr uint8_t kFormulaCopiedFlags = kFormulaCarried | kFormulaVolatile;

/// A compiled formula (the token buffer): a 16-bit count of token bytes, one flags
/// byte, then the token bytes themselves, directly after the flags byte. Both header
/// fields keep their sizes on every build and are stored low byte first.
///
/// A free-standing buffer is one GeneralPool block of length + 4 bytes made by
/// Allocate; formula cells embed the same three fields. The object never owns more
/// than its block: it is made and freed only through Allocate, Clone and Free (or a
/// CompiledFormulaPtr), never by new, delete or copying.
class CompiledFormula {
public:
    /// Bytes before the tokens: the count and the flags.
    static constexpr size_t kHeaderSize = 3;
    /// Bytes of a free-standing buffer's pool block for `length` token bytes.
    static constexpr size_t BlockSize(size_t length) { return length + 4; }

    /// Sets the length of a freshly allocated buffer and clears its flags, so that
    /// no stale pool bytes pass for flag bits.
    explicit CompiledFormula(uint16_t length) {
        SetLength(length);
        m_header[2] = 0;
    }
    CompiledFormula(const CompiledFormula&) = delete;
    CompiledFormula& operator=(const CompiledFormula&) = delete;
    // The tokens live past the object in the same block: only Allocate makes one.
    static void* operator new(size_t) = delete;
    static void operator delete(void*) = delete;

    /// A new buffer for `length` token bytes from GeneralPool; its tokens are
    /// zeroed. Throws CSSMemoryException when the pool is exhausted.
    static CompiledFormula* Allocate(uint16_t length);
    /// Returns a buffer made by Allocate or Clone to its pool; null is ignored.
    static void Free(CompiledFormula* formula);

    /// Sets the length and flag bits 0 and 1 and copies `length` token bytes; the
    /// other flag bits keep their value (their owners set them). The buffer must
    /// have room for `length` bytes.
    void Construct(const uint8_t* tokens, uint16_t length, bool carried, bool isVolatile);
    /// A new GeneralPool buffer with the same length, flag bits 0 and 1 and tokens;
    /// throws CSSMemoryException when the pool is exhausted.
    CompiledFormula* Clone() const;
    /// Copies flag bits 0 and 1 and the token bytes of `other`, a buffer of the same
    /// length. A mismatch is a caller's fault; it is asserted, and only as many
    /// bytes as both buffers hold are copied, so it never writes past this buffer.
    void Assign(const CompiledFormula& other);
    /// True when both lengths and all token bytes agree; flags are not compared.
    bool Equals(const CompiledFormula& other) const;

    uint16_t Length() const { return ReadLE16(m_header); }
    uint8_t Flags() const { return m_header[2]; }
    void SetFlags(uint8_t flags) { m_header[2] = flags; }
    bool IsVolatile() const { return (Flags() & kFormulaVolatile) != 0; }

    /// The first token byte; Length() bytes follow it.
    uint8_t* Tokens() { return reinterpret_cast<uint8_t*>(this) + kHeaderSize; }
    const uint8_t* Tokens() const { return reinterpret_cast<const uint8_t*>(this) + kHeaderSize; }
    /// One past the last token byte.
    const uint8_t* TokensEnd() const { return Tokens() + Length(); }

private:
    void SetLength(uint16_t length) { WriteLE16(m_header, length); }

    // The count (low byte first) and the flags, as bytes: the object has no padding
    // that a wide store could clobber, and the token bytes follow directly.
    uint8_t m_header[kHeaderSize];
};

/// Frees a free-standing buffer through CompiledFormula::Free.
struct CompiledFormulaDeleter {
    void operator()(CompiledFormula* formula) const { CompiledFormula::Free(formula); }
};
/// Owns one free-standing buffer.
using CompiledFormulaPtr = std::unique_ptr<CompiledFormula, CompiledFormulaDeleter>;
