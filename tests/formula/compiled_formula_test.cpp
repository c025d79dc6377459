//===- tests/formula/compiled_formula_test.cpp - Token buffers and jump fix-up ===//
#include "values/compiled_formula.h"
#include "formula/formula_translator.h"
#include "formula/token_verifier.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"

#include "formula_token_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace formula_test;

namespace {

// Operand sizes of the reference-class codes; -1 where the operand decides.
constexpr int kExpectedSizes[64] = {
    -1, 4, 4, 0,  0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0, 0, // 0x00-0x0F
    0,  0, 0, 0,  0, 0, 0, -1, -1, -1, 10, 4,  1,  1,  2, 8, // 0x10-0x1F
    7,  2, 3, 14, 3, 6, 6, 6,  6,  2,  3,  6,  3,  6,  2, 2, // 0x20-0x2F
    0,  0, 0, 0,  0, 0, 0, 0,  0,  24, 17, 20, 17, 20, 0, 0, // 0x30-0x3F
};

TEST(TokenTables, ClassMapFoldsValueAndArrayClassOntoReferenceClass) {
    for (int code = 0; code < 0x80; ++code) {
        // Codes below 0x40 stay as they are, 0x40-0x5F drop by 0x20 and 0x60-0x7F by 0x40. So 0x44
        // and 0x64 both become 0x24, and anything from 0x80 up maps to 0.
        const int expected = code < 0x40 ? code : (code < 0x60 ? code - 0x20 : code - 0x40);
        EXPECT_EQ(expected, MapTokenClass(static_cast<uint8_t>(code))) << std::hex << code;
    }
    EXPECT_EQ(ptgRef, MapTokenClass(0x44));
    EXPECT_EQ(ptgRef, MapTokenClass(0x64));
    EXPECT_EQ(0x00, MapTokenClass(0x80));
    EXPECT_EQ(0x00, MapTokenClass(0xFF));
}

TEST(TokenTables, MemoryTokensAreTheSixCodesOfEveryClass) {
    // Six codes in two runs (0x26-0x29 and 0x2E-0x2F), in each of the three classes.
    for (int code = 0; code < 0x80; ++code) {
        const int reference = MapTokenClass(static_cast<uint8_t>(code));
        const bool expected =
            (reference >= 0x26 && reference <= 0x29) || reference == 0x2E || reference == 0x2F;
        // IsMemToken is asked about the mapped code, so callers have to fold the class away first;
        // 0x46 and 0x66 both reach it as 0x26.
        EXPECT_EQ(expected, IsMemToken(MapTokenClass(static_cast<uint8_t>(code)))) << std::hex << code;
    }
}

TEST(TokenTables, OperandSizeOfEveryCode) {
    // Operand bytes for the size rule: a 5-character string, a plain attribute.
    const uint8_t strOperand[] = {5, 'a', 'b', 'c', 'd', 'e'};
    const uint8_t attrOperand[] = {kAttrIf, 7, 0};
    // 24 bytes, as many as the largest fixed size in the table, so the checked call for code 0 is
    // refused for its code and not for lack of bytes.
    const uint8_t none[24] = {};
    for (int code = 0; code < 0x80; ++code) {
        const uint8_t mapped = MapTokenClass(static_cast<uint8_t>(code));
        const int fixed = kExpectedSizes[mapped];
        const uint8_t* operand = none;
        // For the entries of -1 this cast gives a huge number, but the branches below replace it:
        // they cover 0x00 and the three codes 0x17 to 0x19, the only ones marked that way.
        size_t expected = static_cast<size_t>(fixed);
        if (mapped == ptgStr) {
            operand = strOperand;
            // One length byte and five characters.
            expected = 6;
        } else if (mapped == ptgAttr || mapped == ptgExtended) {
            operand = attrOperand;
            // One option byte and a two-byte data word; the option is not choose, so no jump table
            // follows.
            expected = 3;
        } else if (mapped == 0x00) {
            expected = 0;
        }
        EXPECT_EQ(expected, TokenOperandLength(mapped, operand)) << std::hex << code;
        EXPECT_EQ(fixed < 0 ? kVariableOperandSize : fixed, kTokenOperandSizes[mapped]) << std::hex << code;

        // 99 is no size in the table, so a call that returned true without writing the size would
        // be caught.
        size_t checked = 99;
        // Code 0 has no size. The unchecked function answers 0 for it, which would be taken for a
        // token without operand, so the checked one has to refuse.
        if (mapped == 0x00) {
            EXPECT_FALSE(TokenOperandLengthChecked(mapped, operand, sizeof none, checked));
            continue;
        }
        ASSERT_TRUE(TokenOperandLengthChecked(mapped, operand, expected, checked)) << std::hex << code;
        EXPECT_EQ(expected, checked);
        // One byte too few must be refused. Sizes of 0 are left out because expected - 1 would
        // wrap around.
        if (expected > 0) {
            EXPECT_FALSE(TokenOperandLengthChecked(mapped, operand, expected - 1, checked))
                << std::hex << code;
        }
    }
}

TEST(TokenTables, SizeRuleEdges) {
    // Each operand holds just the bytes from which the size is worked out, not the whole token: a
    // length byte for a text, the option and the data word for an attribute.
    struct Case {
        uint8_t mapped;
        Bytes operand;
        size_t size;
    } cases[] = {
        {ptgStr, {0}, 1},                         // "" is the two bytes 17 00
        {ptgStr, {255}, 256},                     // the longest text
        {ptgAttr, {kAttrChoose, 3, 0}, 11},       // 3 + 2 x 4
        {ptgAttr, {kAttrChoose, 0, 0}, 5},        // a lone offset
        {ptgAttr, {kAttrChoose | 0x40, 1, 0}, 7}, // the choose bit alone decides
        {ptgAttr, {kAttrGoto, 0xFF, 0xFF}, 3},    // data of other attributes is no size
        {ptgExtended, {kAttrChoose, 1, 0}, 7},    // 0x18 follows the attribute rule
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.size, TokenOperandLength(c.mapped, c.operand.data())) << int(c.mapped);
        size_t size = 0;
        // With one byte less, the size itself can no longer be read in full, so the checked
        // function has to stop before looking past the end.
        EXPECT_FALSE(TokenOperandLengthChecked(c.mapped, c.operand.data(), c.operand.size() - 1, size));
    }
    // Choose count 0xFFFF: the size is told but far exceeds the bytes there.
    const uint8_t huge[] = {kAttrChoose, 0xFF, 0xFF};
    size_t size = 0;
    // The sum is 131075, which in 16 bits would wrap to 3 and look like a plain attribute, so the
    // size has to be computed in a wider type.
    EXPECT_EQ(5u + 2u * 0xFFFF, TokenOperandLength(ptgAttr, huge));
    EXPECT_FALSE(TokenOperandLengthChecked(ptgAttr, huge, 1000, size));
}

TEST(TokenFields, RowWordsAndBothReferenceForms) {
    // The row takes the low 14 bits, 0x8000 marks a relative row and 0x4000 a relative column. The
    // column's flag therefore travels in the row word and not beside the column byte.
    EXPECT_EQ(0xC000, MakeRowWord(0, true, true));
    EXPECT_EQ(0x3FFF, MakeRowWord(16383, false, false));
    EXPECT_EQ(0x8005, MakeRowWord(5, true, false));
    EXPECT_EQ(0x4005, MakeRowWord(16384 + 5, false, true)); // the row wraps into 14 bits
    EXPECT_EQ(5, RowOfRowWord(0xC005));
    EXPECT_TRUE(IsRowRelative(0x8000));
    EXPECT_FALSE(IsColumnRelative(0x8000));
    EXPECT_TRUE(IsColumnRelative(0x4000));

    // Offset form: relative parts are distances modulo 16384 and 256 that decode
    // back to the cell from any base; absolute parts are the cell itself.
    struct Case {
        int row, col, baseRow, baseCol;
        bool relative;
        uint16_t storedRow;
        uint8_t storedCol;
    } cases[] = {
        {0, 0, 5, 3, true, 16379, 253}, {10, 2, 4, 1, true, 6, 1}, {16383, 255, 0, 0, true, 16383, 255},
        {7, 9, 100, 200, false, 7, 9},  {0, 0, 0, 0, true, 0, 0},  {16383, 0, 16383, 255, true, 0, 1},
    };
    for (const Case& c : cases) {
        // Row 0 seen from row 5 is -5, stored as 16384 - 5 = 16379, and column 0 from column 3 is
        // 256 - 3 = 253. Decoding adds the base and wraps again: 16379 + 5 = 16384, which is row
        // 0.
        const uint16_t row = EncodeRowPart(c.row, c.baseRow, c.relative);
        const uint8_t col = EncodeColumnPart(c.col, c.baseCol, c.relative);
        EXPECT_EQ(c.storedRow, row) << c.row << "," << c.col;
        EXPECT_EQ(c.storedCol, col) << c.row << "," << c.col;
        EXPECT_EQ(c.row, DecodeRowPart(row, c.baseRow, c.relative));
        EXPECT_EQ(c.col, DecodeColumnPart(col, c.baseCol, c.relative));
    }
}

TEST(TokenFields, LittleEndianFieldsAndMovingPointer) {
    uint8_t buffer[16] = {};
    uint8_t* w = buffer;
    WriteTokenWord(w, 0x1234);
    WriteTokenZeros(w, 2);
    const double value = -1234.5e-7;
    // Unlike the WriteToken functions, this one does not move the pointer, hence the step of 8
    // after it. The double fills bytes 4 to 11, and the total is 2 + 2 + 8 + 2 = 14.
    WriteLEDouble(w, value);
    w += 8;
    const uint8_t tail[] = {0xAB, 0xCD};
    WriteTokenBytes(w, tail, 2);
    EXPECT_EQ(14, w - buffer);
    EXPECT_EQ(0x34, buffer[0]);
    EXPECT_EQ(0x12, buffer[1]);
    // The double's sign and exponent byte is its last, as in files.
    EXPECT_EQ(0xBF, buffer[11]);

    const uint8_t* r = buffer;
    // Reading a word leaves the pointer where it is, while ReadTokenBytes moves it. Skipping 4
    // bytes from the start then lands on the double.
    EXPECT_EQ(0x1234, ReadLE16(r));
    const uint8_t minusTwo[] = {0xFE, 0xFF};
    EXPECT_EQ(-2, ReadLE16Signed(minusTwo));
    uint8_t skipped[4];
    ReadTokenBytes(r, skipped, 4);
    EXPECT_EQ(value, ReadLEDouble(r));
    EXPECT_EQ(0xCDAB, ReadLE16(buffer + 12));
    EXPECT_EQ(0x00001234u, ReadLE32(buffer));
}

TEST(CompiledFormulaBuffer, LayoutCloneAssignEquals) {
    const Bytes tokens = If(Ref(0, 0), Int(1), Int(2));
    CompiledFormulaPtr a(CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size())));
    EXPECT_EQ(0, a->Flags()) << "a fresh buffer has no stale flags";
    EXPECT_GE(PoolBlockUsable(a.get()), CompiledFormula::BlockSize(tokens.size()));
    // Set before Construct to show that it adds its own two bits and leaves the others standing.
    a->SetFlags(kFormulaValueChanged | kNameHasReferences);
    a->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), true, true);
    EXPECT_EQ(kFormulaCarried | kFormulaVolatile | kFormulaValueChanged | kNameHasReferences, a->Flags());
    EXPECT_TRUE(a->IsVolatile());

    // The header is the count low byte first, then the flags, then the tokens.
    const auto* raw = reinterpret_cast<const uint8_t*>(a.get());
    // These checks fix the byte layout itself: a 3-byte header with no padding before the tokens.
    // A member added in front or a changed alignment would break them.
    EXPECT_EQ(tokens.size(), ReadLE16(raw));
    EXPECT_EQ(a->Flags(), raw[2]);
    EXPECT_EQ(0, std::memcmp(raw + 3, tokens.data(), tokens.size()));
    EXPECT_EQ(a->Tokens() + tokens.size(), a->TokensEnd());

    CompiledFormulaPtr b(a->Clone());
    EXPECT_EQ(kFormulaCarried | kFormulaVolatile, b->Flags()) << "only bits 0 and 1 travel";
    EXPECT_TRUE(a->Equals(*b));
    b->SetFlags(0);
    EXPECT_TRUE(a->Equals(*b)) << "flags are not compared";

    // Changes one bit and keeps the length, so Equals has to compare the bytes and not just the
    // count.
    b->Tokens()[5] ^= 1;
    EXPECT_FALSE(a->Equals(*b));
    b->SetFlags(kFormulaTypeChanged);
    b->Assign(*a);
    EXPECT_TRUE(a->Equals(*b));
    EXPECT_EQ(kFormulaTypeChanged | kFormulaCarried | kFormulaVolatile, b->Flags())
        << "Assign copies bits 0 and 1 and keeps the owner's bits";

    // The same tokens without the last byte. Both directions are asked, because a comparison over
    // the length of one side alone would call a prefix equal from that side.
    const Bytes shorter(tokens.begin(), tokens.end() - 1);
    CompiledFormulaPtr c(CompiledFormula::Allocate(static_cast<uint16_t>(shorter.size())));
    c->Construct(shorter.data(), static_cast<uint16_t>(shorter.size()), false, false);
    EXPECT_FALSE(a->Equals(*c));
    EXPECT_FALSE(c->Equals(*a));

    // A buffer must fit one chunk of its pool.
    EXPECT_THROW(CompiledFormula::Allocate(0xFFFF), CSSMemoryException);

    // A length of 0 is valid: the block holds just the header, and Clone and Equals must cope with
    // no token bytes.
    CompiledFormulaPtr empty(CompiledFormula::Allocate(0));
    EXPECT_EQ(0, empty->Length());
    CompiledFormulaPtr emptyCopy(empty->Clone());
    EXPECT_TRUE(empty->Equals(*emptyCopy));
}

// ---- Jump fix-up ---------------------------------------------------------------

/// For every jump of every attribute token, the ordinal of the token it lands on
/// (the token count for the end), in stream order: a stream and its translation
/// must give the same list.
std::vector<int> JumpTargets(const Bytes& s) {
    std::map<size_t, int> ordinal;
    std::vector<size_t> attrs;
    int n = 0;
    // First pass: numbers the tokens by their start position and remembers the attributes.
    // Positions differ between a stream and its translation, but ordinals do not as long as each
    // token is replaced by exactly one.
    for (size_t pos = 0; pos < s.size(); ++n) {
        ordinal[pos] = n;
        const uint8_t mapped = MapTokenClass(s[pos]);
        if (mapped == ptgAttr) {
            attrs.push_back(pos);
        }
        pos += 1 + TokenOperandLength(mapped, s.data() + pos + 1);
    }
    // The end of the stream counts as a target too, since a jump may go past the last token.
    ordinal[s.size()] = n;
    // Gives -1 for a position inside a token. The count test comes first because indexing the map
    // with an unknown position would add an entry.
    auto at = [&](size_t pos) { return ordinal.count(pos) ? ordinal[pos] : -1; };
    std::vector<int> targets;
    for (size_t pos : attrs) {
        const uint8_t option = s[pos + 1];
        const uint16_t data = ReadLE16(&s[pos + 2]);
        if (option == kAttrIf) {
            // An attribute is 4 bytes long, so the FALSE jump counts from just behind it. The
            // second target lies 4 bytes earlier, the length of a goto attribute: with a 3-byte
            // integer and a goto as the TRUE part, data is 7, the goto starts at pos + 7 and the
            // FALSE part at pos + 11.
            targets.push_back(at(pos + 4 + data));
            targets.push_back(at(pos + data));
        } else if (option == kAttrGoto) {
            // A goto stores one less than the distance from its own end, so the 1 is added back.
            targets.push_back(at(pos + 4 + data + 1));
        } else if (option == kAttrChoose) {
            // A table for count n has n + 1 words, hence the <=. Its offsets count from the start
            // of the table at pos + 4, not from its end: with a count of 3 the table takes 8
            // bytes, and offset 8 is the first byte behind it.
            for (size_t k = 0; k <= data; ++k) {
                targets.push_back(at(pos + 4 + ReadLE16(&s[pos + 4 + 2 * k])));
            }
        }
    }
    return targets;
}

/// Rewrites cell references as 3-D references (3 -> 17 operand bytes) and, when
/// asked, integers as numbers (2 -> 8) or numbers back to integers; copies the rest.
class ReshapingTranslator : public FormulaTranslator {
public:
    enum class Numbers { Keep, Widen, Narrow };
    explicit ReshapingTranslator(Numbers numbers, bool refsTo3d = true)
        : m_numbers(numbers), m_refsTo3d(refsTo3d) {}

protected:
    // Reads one token at m_current, writes its replacement and returns by how many bytes the
    // length changed, or kTokenUnreadable. That difference is what the jumps around the token have
    // to be corrected by.
    int TranslateToken() override {
        const uint8_t code = *m_current;
        // The class as a distance: 0, 0x20 or 0x40. Added to the new code it keeps the class, so a
        // reference 0x44 gives 0x20 and becomes 0x3A + 0x20 = 0x5A.
        const uint8_t cls = static_cast<uint8_t>(code - m_mapped);
        if (m_mapped == ptgRef && m_refsTo3d) {
            // The operand is 2 + 8 + 2 + 2 + 3 = 17 bytes, the last three being the old row word
            // and column. The token grows from 4 to 18 bytes, so this returns 14.
            return Emit(Cat({{static_cast<uint8_t>(ptgRef3d + cls)},
                             Word(0xFFFF),
                             Bytes(8, 0),
                             Word(0),
                             Word(0),
                             {m_current[1], m_current[2], m_current[3]}}));
        }
        // An integer token has 3 bytes and a number token 9, so each one widened adds 6.
        if (m_mapped == ptgInt && m_numbers == Numbers::Widen) {
            Bytes num(9, 0);
            num[0] = ptgNum;
            WriteLEDouble(&num[1], ReadLE16(m_current + 1));
            return Emit(num);
        }
        // The cast fits numbers that came from widening, which are whole and within 0 to 65535;
        // other values would not survive it.
        if (m_mapped == ptgNum && m_numbers == Numbers::Narrow) {
            return Emit(Int(static_cast<uint16_t>(ReadLEDouble(m_current + 1))));
        }
        return Emit(Bytes(m_current, m_current + m_tokenSize));
    }

private:
    int Emit(const Bytes& token) {
        // Checked before anything is written, so on refusal neither the output nor the input
        // pointer has moved.
        if (token.size() > OutputRoom()) {
            return kTokenUnreadable;
        }
        std::memcpy(m_out, token.data(), token.size());
        m_out += token.size();
        // Both sizes are made signed first, because a shrinking token must give a negative result:
        // 3 - 9 is -6, not a huge unsigned number.
        const int delta = static_cast<int>(token.size()) - static_cast<int>(m_tokenSize);
        m_current += m_tokenSize;
        return delta;
    }

    Numbers m_numbers;
    bool m_refsTo3d;
};

/// IF and CHOOSE nested in each other, an IF without third argument whose FALSE
/// jump lands on the call itself, and references right after a call, where a jump
/// that ends on the call must not move with the grown token that follows it.
Bytes NestedFormula() {
    const Bytes inner = If(Ref(3, 0), Int(5));
    const Bytes choose = Choose(Ref(1, 0), {Int(1), Ref(2, 0), inner});
    const Bytes second = If(Ref(4, 0), Choose(Int(2), {Ref(5, 0), Int(7)}), Int(8));
    // The last reference comes straight after the outer IF, so when it grows, the jumps that end
    // on that call have to stay put.
    return Binary(If(Ref(0, 0), choose, second), Ref(6, 0), ptgAdd);
}

TEST(FixAttrJumps, GrowingTokensKeepEveryJumpOnItsToken) {
    const Bytes in = NestedFormula();
    ASSERT_TRUE(Verify(in).Ok()) << TokenVerifyErrorName(Verify(in).error);
    // With Keep just the references grow; with Widen the integers grow as well, so tokens of two
    // different growths lie inside the same jumps.
    for (auto numbers : {ReshapingTranslator::Numbers::Keep, ReshapingTranslator::Numbers::Widen}) {
        ReshapingTranslator translator(numbers);
        ASSERT_EQ(FormulaTranslator::JumpFixResult::LengthChanged,
                  translator.FixAttrJumps(in.data(), in.size()));
        const Bytes out(translator.Output(), translator.Output() + translator.OutputLength());
        EXPECT_GT(out.size(), in.size());
        // Comparing ordinals checks where each jump lands without working out the new distances by
        // hand; Verify then judges the translated stream on its own.
        EXPECT_EQ(JumpTargets(in), JumpTargets(out));
        const TokenVerifyResult verdict = Verify(out);
        EXPECT_TRUE(verdict.Ok()) << TokenVerifyErrorName(verdict.error) << " at " << verdict.offset;
    }
}

TEST(FixAttrJumps, ShrinkingTokensAndUnchangedLength) {
    // References are left alone here, so the integers are the only tokens whose size changes and
    // narrowing can undo the whole translation.
    ReshapingTranslator widen(ReshapingTranslator::Numbers::Widen, false);
    const Bytes in = NestedFormula();
    ASSERT_EQ(FormulaTranslator::JumpFixResult::LengthChanged, widen.FixAttrJumps(in.data(), in.size()));
    const Bytes wide(widen.Output(), widen.Output() + widen.OutputLength());

    ReshapingTranslator narrow(ReshapingTranslator::Numbers::Narrow, false);
    ASSERT_EQ(FormulaTranslator::JumpFixResult::LengthChanged, narrow.FixAttrJumps(wide.data(), wide.size()));
    const Bytes back(narrow.Output(), narrow.Output() + narrow.OutputLength());
    // Equal bytes include the jump distances, so the corrections for growing and for shrinking
    // have to cancel out exactly.
    EXPECT_EQ(in, back) << "widening and narrowing again gives the original bytes";

    ReshapingTranslator copy(ReshapingTranslator::Numbers::Keep, false);
    // Even when no length changes the output is complete, and callers can read it just as after
    // LengthChanged.
    EXPECT_EQ(FormulaTranslator::JumpFixResult::SameLength, copy.FixAttrJumps(in.data(), in.size()));
    EXPECT_EQ(in, Bytes(copy.Output(), copy.Output() + copy.OutputLength()));
}

TEST(FixAttrJumps, LimitsAndDamagedInputAreUnreadable) {
    using Result = FormulaTranslator::JumpFixResult;
    ReshapingTranslator copy(ReshapingTranslator::Numbers::Keep, false);

    // 1024 recorded jumps fit; the 1025th does not.
    auto chooseTable = [](uint16_t count) {
        Bytes s = Cat({Int(1), {ptgAttr, kAttrChoose}, Word(count)});
        s.resize(s.size() + 2 * (count + 1), 0);
        return s;
    };
    const Bytes fits = chooseTable(1023);
    EXPECT_EQ(Result::SameLength, copy.FixAttrJumps(fits.data(), fits.size()));
    const Bytes tooMany = chooseTable(1024);
    EXPECT_EQ(Result::Unreadable, copy.FixAttrJumps(tooMany.data(), tooMany.size()));

    // 2060 output bytes fit; one more does not.
    Bytes big;
    // Fills up with 3-byte integers, 686 of them for 2058 bytes; the one-byte tokens added next
    // close the gap of 2 and make the size land exactly on the limit.
    while (big.size() + 3 <= FormulaTranslator::kMaxOutputBytes) {
        big = Cat({big, Int(1)});
    }
    big = Cat({big, Bytes(FormulaTranslator::kMaxOutputBytes - big.size(), ptgParen)});
    ASSERT_EQ(FormulaTranslator::kMaxOutputBytes, big.size());
    EXPECT_EQ(Result::SameLength, copy.FixAttrJumps(big.data(), big.size()));
    big.push_back(ptgParen);
    EXPECT_EQ(Result::Unreadable, copy.FixAttrJumps(big.data(), big.size()));

    // Growth that would pass the output limit stops at the limit.
    Bytes refs;
    // 200 references take 800 bytes and pass as input, but at 18 bytes each they would need 3600.
    // At most 114 of them, 2052 bytes, fit into 2060, so Emit has to refuse partway through.
    while (refs.size() < 200 * 4) {
        refs = Cat({refs, Ref(1, 1)});
    }
    ReshapingTranslator grow(ReshapingTranslator::Numbers::Keep, true);
    EXPECT_EQ(Result::Unreadable, grow.FixAttrJumps(refs.data(), refs.size()));
    EXPECT_LE(grow.OutputLength(), FormulaTranslator::kMaxOutputBytes);

    // Tokens cut short, and codes with no size.
    const Bytes in = NestedFormula();
    // The first two cuts end inside the opening reference, after its code and after one operand
    // byte. The last drops the closing operator and one byte of the reference before it.
    for (size_t cut : {size_t{1}, size_t{2}, in.size() - 2}) {
        EXPECT_EQ(Result::Unreadable, copy.FixAttrJumps(in.data(), cut)) << cut;
    }
    // The two bytes are tried one at a time. 0x80 lies beyond the three classes and maps to 0, so
    // it is refused just like 0x00.
    const Bytes unknown{0x00, 0x80};
    EXPECT_EQ(Result::Unreadable, copy.FixAttrJumps(unknown.data(), 1));
    EXPECT_EQ(Result::Unreadable, copy.FixAttrJumps(unknown.data() + 1, 1));
}

} // namespace
