//===- tests/formula/formula_parser_test.cpp - Formula text to tokens --------===//
//
// The parser's tokens byte for byte, against what Gnumeric writes for the same
// texts in an Excel 95 file; the shapes of expressions and calls; every refusal
// with its diagnosis and position; and the state that must not survive a Run.
//
//===----------------------------------------------------------------------===//
#include "formula/formula_parser.h"

#include "formula/engine_value_services.h"
#include "foundation/range_list.h"

#include "values/compiled_formula.h"
#include "formula/token_verifier.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/sheet.h"

#include "excel95_fixture.h"
#include "formula_token_builder.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

Bytes Hex(const char* text) {
    Bytes bytes;
    unsigned value = 0;
    int consumed = 0;
    while (std::sscanf(text, " %2x%n", &value, &consumed) == 1) {
        bytes.push_back(static_cast<uint8_t>(value));
        text += consumed;
    }
    return bytes;
}

Bytes TokensOf(const CompiledFormula& formula) {
    return Bytes(formula.Tokens(), formula.TokensEnd());
}

std::string ToHex(const Bytes& bytes) {
    std::string text;
    char piece[4];
    for (uint8_t b : bytes) {
        std::snprintf(piece, sizeof piece, "%02X ", b);
        text += piece;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

/// A book of Sheet1, Sheet2 and Sheet3 with the name Total (name 1), and a parser for
/// cell formulas of Sheet1 (absolute form, base at the origin) in English.
class FormulaParserTest : public testing::Test {
protected:
    void SetUp() override {
        book.EnsureSize(3);
        for (int i = 0; i < 3; ++i) {
            book.SetAt(i, new CSSSheet(&book, static_cast<uint16_t>(i)));
            const std::string name = "Sheet" + std::to_string(i + 1);
            ASSERT_EQ(0, book.GetSheet(i)->SetName(name.c_str(), false, false));
        }
        int index = 0;
        ASSERT_EQ(0, book.AddNameWithoutDefinition("Total", index));
        ASSERT_EQ(1, index);
    }

    /// Compiles `text` for a cell of Sheet1; the tokens, or empty when refused.
    Bytes CellTokens(const char* text, FormulaParser* used = nullptr) {
        ExternLinkTable links(book.GetSheet(0)->ExternLinks());
        FormulaParser parser(&book, book.GetSheet(0), &links, 4, 2, 0, 0, false, true);
        FormulaParser& p = used ? *used : parser;
        uint16_t length = 0;
        if (p.Run(text, length, 0) != 0)
            return {};
        CompiledFormulaPtr formula(CompiledFormula::Allocate(length));
        p.CopyTokens(*formula);
        return TokensOf(*formula);
    }

    TokenVerifyLimits Limits() const {
        TokenVerifyLimits limits = TestLimits();
        limits.nameCount = static_cast<uint16_t>(book.GetNameCount());
        limits.sheetCount = 3;
        return limits;
    }

    CSSBook book;
};

// ---- The token table against Gnumeric ---------------------------------------------

struct TableRow {
    int fixtureRow; ///< row of the formula in column B of the fixture's first sheet
    const char* text;
    const char* tokens;
};

// The same formulas in the same order as the fixture's column B. IF and CHOOSE carry
// their attribute tokens, a volatile formula starts with the volatile attribute and a
// one-argument SUM is attr-sum: Gnumeric writes none of these.
const TableRow kTokenTable[] = {
    {0, "5", "1E 05 00"},
    {1, "65535", "1E FF FF"},
    {2, "65536", "1F 00 00 00 00 00 00 F0 40"},
    {3, "1.5", "1F 00 00 00 00 00 00 F8 3F"},
    {4, "-5", "1F 00 00 00 00 00 00 14 C0"},
    {5, "-A1", "44 00 C0 00 13"},
    {6, "A1:B2", "45 00 C0 01 C0 00 01"},
    {7, "$A$1", "44 00 00 00"},
    {8, "SUM(A1)", "24 00 C0 00 19 10 00 00"},
    {9, "SUM(A1,B1)", "24 00 C0 00 24 00 C0 01 42 02 04 00"},
    {10, "IF(A1,1,2)", "44 00 C0 00 19 02 07 00 1E 01 00 19 08 0A 00 1E 02 00 19 08 03 00 42 03 01 00"},
    {11, "CHOOSE(A1,1,2,3)",
     "44 00 C0 00 19 04 03 00 08 00 0F 00 16 00 1D 00 1E 01 00 19 08 11 00 1E 02 00 19 08 0A 00 "
     "1E 03 00 19 08 03 00 42 04 64 00"},
    {14, "NOW()", "19 01 00 00 41 4A 00"},
    {15, "Total", "43 01 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {16, "\"a\"\"b\"", "17 03 61 22 62"},
};

/// The tokens as Gnumeric writes them: without attribute tokens, attr-sum back as
/// the call of SUM with one argument it stands for.
Bytes WithoutAttributes(const Bytes& tokens) {
    Bytes plain;
    for (size_t pos = 0; pos < tokens.size();) {
        const uint8_t mapped = MapTokenClass(tokens[pos]);
        const size_t size = 1 + TokenOperandLength(mapped, tokens.data() + pos + 1);
        if (mapped == ptgAttr && tokens[pos + 1] == kAttrSum) {
            const Bytes sumCall = Hex("42 01 04 00");
            plain.insert(plain.end(), sumCall.begin(), sumCall.end());
        } else if (mapped != ptgAttr) {
            plain.insert(plain.end(), tokens.begin() + static_cast<long>(pos),
                         tokens.begin() + static_cast<long>(pos + size));
        }
        pos += size;
    }
    return plain;
}

/// The token bytes of the FORMULA records of the fixture's first sheet, column B, by row.
std::vector<Bytes> FixtureFormulas() {
    std::vector<Bytes> byRow(32);
    const Bytes stream = ReadBookStream(std::string(ZT_FIXTURE_DIR "/") + "excel95_parser_formulas.xls");
    // FORMULA: row, column, format, value (8), flags, chain (4), token count, tokens.
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t type = ReadLE16(stream.data() + at);
        const size_t length = ReadLE16(stream.data() + at + 2);
        if (at + 4 + length > stream.size())
            return {};
        const uint8_t* record = stream.data() + at + 4;
        if (type == 0x0006 && length >= 22) {
            const uint16_t row = ReadLE16(record);
            const size_t count = ReadLE16(record + 20);
            if (ReadLE16(record + 2) == 1 && row < byRow.size() && 22 + count <= length && byRow[row].empty())
                byRow[row].assign(record + 22, record + 22 + count);
        }
        at += 4 + length;
    }
    return byRow;
}

TEST_F(FormulaParserTest, TokensMatchTheTableAndGnumericApartFromAttributes) {
    const std::vector<Bytes> gnumeric = FixtureFormulas();
    ASSERT_FALSE(gnumeric.empty()) << "fixture unreadable";
    for (const TableRow& row : kTokenTable) {
        SCOPED_TRACE(row.text);
        const Bytes tokens = CellTokens(row.text);
        EXPECT_EQ(row.tokens, ToHex(tokens));
        const TokenVerifyResult verdict = Verify(tokens, Limits());
        EXPECT_TRUE(verdict.Ok()) << TokenVerifyErrorName(verdict.error) << " at " << verdict.offset;
        EXPECT_EQ(ToHex(gnumeric[static_cast<size_t>(row.fixtureRow)]), ToHex(WithoutAttributes(tokens)));
    }
}

TEST_F(FormulaParserTest, ReferencesToOtherSheetsMatchGnumeric) {
    // Gnumeric numbers the links of its own EXTERNSHEET table; in ours the link to Sheet2
    // comes first (=Sheet2!A1: link -1, sheets 1 and 1), then the one to Sheet1, where
    // Sheet1:Sheet3 starts (link -2, sheets 0 to 2).
    const std::vector<Bytes> gnumeric = FixtureFormulas();
    EXPECT_EQ("5A FF FF 00 00 00 00 00 00 00 00 01 00 01 00 00 C0 00", ToHex(CellTokens("Sheet2!A1")));
    EXPECT_EQ("5A FE FF 00 00 00 00 00 00 00 00 00 00 02 00 00 C0 00", ToHex(CellTokens("Sheet1:Sheet3!A1")));
    EXPECT_EQ(2, book.GetSheet(0)->ExternLinks().GetSize()) << "each link is made once";
    EXPECT_EQ("5A FF FF 00 00 00 00 00 00 00 00 01 00 01 00 00 C0 00", ToHex(CellTokens("Sheet2!A1")));
    // A quoted prefix, with a doubled apostrophe for one, as written out for editing.
    ASSERT_EQ(0, book.GetSheet(2)->SetName("It's", false, false));
    EXPECT_EQ(ToHex(CellTokens("Sheet2!A1")), ToHex(CellTokens("'Sheet2'!A1")));
    const Bytes quoted = CellTokens("'It''s'!A1");
    ASSERT_EQ(18u, quoted.size());
    EXPECT_EQ("00 00 00 00 00 00 00 00 02 00 02 00 00 C0 00", ToHex(Bytes(quoted.begin() + 3, quoted.end())));
    ASSERT_EQ(0, book.GetSheet(2)->SetName("Sheet3", false, false));
    // Apart from the link index, Gnumeric's tokens are the same.
    for (const auto& [row, text] : {std::pair{12, "Sheet2!A1"}, std::pair{13, "Sheet1:Sheet3!A1"}}) {
        Bytes ours = CellTokens(text);
        Bytes theirs = gnumeric[static_cast<size_t>(row)];
        ASSERT_EQ(ours.size(), theirs.size()) << text;
        ours[1] = ours[2] = theirs[1] = theirs[2] = 0;
        EXPECT_EQ(ToHex(theirs), ToHex(ours)) << text;
    }
}

TEST_F(FormulaParserTest, ReferencesToOtherSheetsAreRefusedWithoutALinkTable) {
    FormulaParser parser(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
    uint16_t length = 0;
    EXPECT_EQ(4, parser.Run("Sheet2!A1", length, 0));
    EXPECT_EQ(kParseGeneralError, parser.Diagnosis());
    EXPECT_EQ(4, parser.Run("'Sheet2'!A1", length, 0));
}

TEST_F(FormulaParserTest, ASheetRangeIsStoredInOrderAndBothOfItsSheetsMustExist) {
    // Sheet3:Sheet1 and Sheet1:Sheet3 are the same sheets, stored as sheets 0 to 2.
    EXPECT_EQ(ToHex(CellTokens("Sheet1:Sheet3!A1")), ToHex(CellTokens("Sheet3:Sheet1!A1")));
    const Bytes reversed = CellTokens("Sheet3:Sheet1!A1");
    ASSERT_EQ(18u, reversed.size());
    EXPECT_EQ("00 00 02 00", ToHex(Bytes(reversed.begin() + 11, reversed.begin() + 15)));
    // A missing last sheet is refused as a missing single sheet is, never cut to the
    // first; so in a name's definition, without making a name of the first sheet.
    for (const char* text : {"Sheet1:Sheet9!A1", "SUM(Sheet1:Shet3!A1)", "Sheet1:'Sheet9'!A1",
                             "'Sheet1:Sheet9'!A1", "Sheet1:!A1"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(CellTokens(text).empty());
        ExternLinkTable links(book.ExternLinks());
        FormulaParser name(&book, nullptr, &links, 0, 0, 0, 0, true, true);
        uint16_t length = 0;
        EXPECT_EQ(4, name.Run(text, length, 1));
    }
    EXPECT_EQ(1, book.GetNameCount()) << "no name was made on the way";
    // Either sheet may be quoted on its own, as the whole prefix may.
    ASSERT_EQ(0, book.GetSheet(2)->SetName("My Sheet", false, false));
    const Bytes quotedWhole = CellTokens("'Sheet1:My Sheet'!A1");
    ASSERT_FALSE(quotedWhole.empty());
    for (const char* text : {"Sheet1:'My Sheet'!A1", "'Sheet1':'My Sheet'!A1", "'My Sheet':Sheet1!A1"}) {
        EXPECT_EQ(ToHex(quotedWhole), ToHex(CellTokens(text))) << text;
    }
}

// ---- Shapes of expressions and calls ------------------------------------------------

TEST_F(FormulaParserTest, ExpressionsAndCallsTakeTheirShapes) {
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        // Precedence and association.
        {"1+2*3", "1E 01 00 1E 02 00 1E 03 00 05 03"},
        {"(1+2)*3", "1E 01 00 1E 02 00 03 15 1E 03 00 05"},
        {"1-2-3", "1E 01 00 1E 02 00 04 1E 03 00 04"},
        {"2^-1", "1E 02 00 1F 00 00 00 00 00 00 F0 BF 07"},
        {"-A1^2", "44 00 C0 00 13 1E 02 00 07"},
        {"--A1", "44 00 C0 00 13 13"},
        {"50%", "1E 32 00 14"},
        {"1<=2", "1E 01 00 1E 02 00 0A"},
        {" 1 + 2 ", "1E 01 00 1E 02 00 03"},
        // Constants.
        {"TRUE", "1D 01"},
        {"false", "1D 00"},
        {"TRUE()", "41 22 00"},
        {"\"\"", "17 00"},
        {"#DIV/0!", "1C 07"},
        // Reference operators keep their operands in reference class.
        {"A1:Total", "24 00 C0 00 23 01 00 00 00 00 00 00 00 00 00 00 00 00 00 11"},
        {"SUM((A1,B1))", "24 00 C0 00 24 00 C0 01 10 15 19 10 00 00"},
        // Blanks between two operands intersect them, as formula text writes it.
        {"A1:B2 B1:C3", "25 00 C0 01 C0 00 01 25 00 C0 02 C0 01 02 0F"},
        {"Total A1", "23 01 00 00 00 00 00 00 00 00 00 00 00 00 00 24 00 C0 00 0F"},
        // An empty argument in the middle of a call.
        {"CONCATENATE(\"a\",,\"b\")", "17 01 61 16 17 01 62 42 03 50 01"},
        // IF without a third argument jumps to the IF token.
        {"IF(1,2)", "1E 01 00 19 02 07 00 1E 02 00 19 08 03 00 42 02 01 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes tokens = CellTokens(c.text);
        EXPECT_EQ(c.tokens, ToHex(tokens));
        EXPECT_TRUE(Verify(tokens, Limits()).Ok());
    }
}

TEST_F(FormulaParserTest, TokensReadRightAfterTheLastOneMatchThoseReadAfterBlanks) {
    // A token that follows the last one at once is told apart by its first byte; one
    // after blanks goes through the whole lexer. Both must read every kind of token
    // alike: each text is compiled as written and with blanks before its tokens.
    const struct {
        const char* compact;
        const char* spaced;
    } cases[] = {
        {"A1*2+B1-1", " A1 * 2 + B1 - 1"},
        {"-$A$1^2%", " - $A$1 ^ 2 %"},
        {"A1<=B1", "A1 <= B1"},
        {"A1<>B1", "A1 <> B1"},
        {"A1>=B1", "A1 >= B1"},
        {"A1=B1", "A1 = B1"},
        {"A1&\"x\"", "A1 & \"x\""},
        {"SUM(A1:J10)/COUNT(A1:J10)", "SUM( A1:J10 )/ COUNT( A1:J10 )"},
        {"IF(A1>0,\"p\",IF(A1<0,TRUE,#N/A))", "IF( A1 > 0 , \"p\" , IF( A1 < 0 , TRUE , #N/A ) )"},
        {"CHOOSE(B2,A1,,A3)", "CHOOSE( B2 , A1 , , A3 )"},
        {"PI()*(1+2)", "PI( ) * ( 1 + 2 )"},
        {"SUM((A1,B1))", "SUM( ( A1 , B1 ) )"},
        {"Sheet2!A1+Sheet1:Sheet3!B2", " Sheet2!A1 + Sheet1:Sheet3!B2"},
        {"A1:Total", "A1 : Total"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compact);
        const Bytes compact = CellTokens(c.compact);
        ASSERT_FALSE(compact.empty());
        EXPECT_EQ(ToHex(compact), ToHex(CellTokens(c.spaced)));
    }
    // Refusals are met at the same token either way.
    for (const char* text : {"SUM(1,)", "1+)", "(1", "A1 B", "'Sheet2"}) {
        SCOPED_TRACE(text);
        FormulaParser parser(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
        uint16_t length = 0;
        EXPECT_EQ(4, parser.Run(text, length, 0));
        const int diagnosis = parser.Diagnosis();
        const size_t offset = parser.ErrorOffset();
        const std::string spaced = std::string(" ") + text;
        EXPECT_EQ(4, parser.Run(spaced.c_str(), length, 0));
        EXPECT_EQ(diagnosis, parser.Diagnosis());
        EXPECT_EQ(offset + 1, parser.ErrorOffset());
    }
}

TEST_F(FormulaParserTest, NamesAndRulesAreCompiledAsOffsetsInReferenceClass) {
    // Compiled for the cell C3 (row 2, column 2): relative parts are distances from it;
    // the addition asks for values.
    FormulaParser parser(&book, nullptr, nullptr, 2, 2, 2, 2, true, true);
    uint16_t length = 0;
    ASSERT_EQ(0, parser.Run("A1+$A$1", length, 1));
    CompiledFormulaPtr formula(CompiledFormula::Allocate(length));
    parser.CopyTokens(*formula);
    EXPECT_EQ("4C FE FF FE 4C 00 00 00 03", ToHex(TokensOf(*formula)));
}

TEST_F(FormulaParserTest, LocalTextUsesTheUsersSeparators) {
    const IntlSettings saved = g_intlSettings;
    g_intlSettings.listSeparator = ';';
    g_intlSettings.decimalSeparator = ',';
    g_intlSettings.thousandsSeparator = '.';
    LoadLocalFormatSymbols();
    FormulaParser local(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, false);
    const Bytes localTokens = CellTokens("SUM(1,5;2)", &local);
    FormulaParser english(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
    const Bytes englishTokens = CellTokens("SUM(1,5)", &english);
    g_intlSettings = saved;
    LoadLocalFormatSymbols();
    EXPECT_EQ("1F 00 00 00 00 00 00 F8 3F 1E 02 00 42 02 04 00", ToHex(localTokens));
    EXPECT_EQ("1E 01 00 1E 05 00 42 02 04 00", ToHex(englishTokens));
}

TEST_F(FormulaParserTest, AVolatileFormulaIsMarkedAndBuffersAreReused) {
    FormulaParser parser(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
    CompiledFormula* formula = nullptr;
    ASSERT_EQ(0, parser.Compile("NOW()+1", formula, 0));
    ASSERT_NE(nullptr, formula);
    EXPECT_TRUE(formula->IsVolatile());
    EXPECT_EQ("19 01 00 00 41 4A 00 1E 01 00 03", ToHex(TokensOf(*formula)));

    // Same length: the caller's buffer is reused; a refusal leaves it as it was.
    CompiledFormula* const first = formula;
    ASSERT_EQ(0, parser.Compile("NOW()+2", formula, 0));
    EXPECT_EQ(first, formula);
    EXPECT_EQ(4, parser.Compile("NOW()+", formula, 0));
    EXPECT_EQ(first, formula);
    EXPECT_EQ("19 01 00 00 41 4A 00 1E 02 00 03", ToHex(TokensOf(*formula)));

    // Another length: a new buffer, not volatile any more.
    ASSERT_EQ(0, parser.Compile("1", formula, 0));
    EXPECT_FALSE(formula->IsVolatile());
    EXPECT_EQ("1E 01 00", ToHex(TokensOf(*formula)));
    CompiledFormula::Free(formula);
}

TEST_F(FormulaParserTest, AnExhaustedPoolLeavesTheCallersBufferAsItWas) {
    FormulaParser parser(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
    CompiledFormulaPtr owned(CompiledFormula::Allocate(3));
    owned->Construct(Hex("1E 07 00").data(), 3, false, false);
    for (long allowed = 0;; ++allowed) {
        CompiledFormula* formula = owned.get();
        int code = -1;
        bool threw = false;
        {
            ScopedPoolFailure failure(allowed);
            try {
                code = parser.Compile("IF(A1,\"yes\",\"no\")", formula, 0);
            } catch (const CSSMemoryException&) {
                threw = true;
            }
        }
        if (code == 0) {
            owned.release();
            owned.reset(formula);
            EXPECT_EQ(0x42, owned->Tokens()[owned->Length() - 4]);
            break;
        }
        // No jump block: refused; no result buffer: the exception.
        if (!threw) {
            EXPECT_EQ(4, code);
            EXPECT_EQ(kParseGeneralError, parser.Diagnosis());
        }
        ASSERT_EQ(owned.get(), formula);
        EXPECT_EQ("1E 07 00", ToHex(TokensOf(*formula)));
        ASSERT_LT(allowed, 10);
    }
}

// ---- Refusals ------------------------------------------------------------------------

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string NestedCalls(int depth) {
    return Repeat("ABS(", depth) + "1" + Repeat(")", depth);
}

TEST_F(FormulaParserTest, RefusalsGiveTheirDiagnosisAndPosition) {
    const std::string longText = "\"" + std::string(255, 'a') + "\"";
    const std::string tooLongText = "\"" + std::string(256, 'a') + "\"";
    // Nine texts of 255 bytes need 2321 token bytes: more than the output holds.
    const std::string overLimit = longText + Repeat("&" + longText, 8);
    const struct {
        std::string text;
        int diagnosis;
        size_t offset;
    } cases[] = {
        {"(1", kParseMissingClose, 2},
        {"SUM(", kParseMissingClose, 4},
        {"1)", kParseGeneralError, 1},
        {"()", kParseGeneralError, 1},
        {"1 2", kParseGeneralError, 2},
        {"1+", kParseGeneralError, 2},
        {"", kParseGeneralError, 0},
        {"FOO(1)", kParseGeneralError, 0},      // no such function, nor a name
        {"TRUEX", kParseGeneralError, 0},       // a name that is not defined
        {"IF(A1)", kParseMissingComma, 5},      // too few arguments before ")"
        {"IF(1,", kParseTooFewArguments, 5},    // the input ends too early
        {"IF(1,2,3,4)", kParseMissingClose, 8}, // more arguments than IF takes
        {"ROUND(1,)", kParseGeneralError, 8},   // an empty last argument
        {"\"abc", kParseMissingQuote, 0},
        {tooLongText, kParseStringTooLong, 0},
        {overLimit, kParseGeneralError, 7 * 258},
        {"IW1", kParseGeneralError, 0},    // past column IV
        {"A16385", kParseGeneralError, 0}, // past row 16384
        {"1E400", kParseGeneralError, 0},  // no number beyond a double
        {NestedCalls(31), kParseTooManyNestedCalls, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        FormulaParser parser(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
        uint16_t length = 7;
        EXPECT_EQ(4, parser.Run(c.text.c_str(), length, 0));
        EXPECT_EQ(c.diagnosis, parser.Diagnosis());
        EXPECT_EQ(c.offset, parser.ErrorOffset());
    }
    EXPECT_EQ(3u * 30 + 3, CellTokens(NestedCalls(30).c_str()).size());
    EXPECT_EQ(257u, CellTokens(longText.c_str()).size());
}

TEST_F(FormulaParserTest, DeepNestingIsRefusedNotOverflowed) {
    const int limit = FormulaParser::kMaxNesting;
    const std::string parens = Repeat("(", limit) + "1" + Repeat(")", limit);
    EXPECT_EQ(3u + static_cast<size_t>(limit), CellTokens(parens.c_str()).size());
    const std::string signs = Repeat("-", limit) + "A1";
    EXPECT_EQ(4u + static_cast<size_t>(limit), CellTokens(signs.c_str()).size());
    for (const std::string& text :
         {Repeat("(", limit + 1) + "1" + Repeat(")", limit + 1), Repeat("-", limit + 1) + "A1",
          Repeat("(", 100000), Repeat("-", 100000) + "1", Repeat("(-", 50000) + "1"}) {
        FormulaParser parser(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
        uint16_t length = 0;
        EXPECT_EQ(4, parser.Run(text.c_str(), length, 0)) << text.substr(0, 20);
        EXPECT_EQ(kParseGeneralError, parser.Diagnosis()) << text.substr(0, 20);
    }
}

TEST_F(FormulaParserTest, ARefusedFormulaLeavesNoOpenCallsBehind) {
    // Refusals deep inside calls, IF and CHOOSE among them, each followed by the
    // deepest formula there may be: it compiles only when every frame was closed.
    for (const char* refused : {"ABS(ABS(ABS(", "IF(1,IF(2,CHOOSE(1,", "IF(1,2,3,4)", "ABS(ABS(1,2))"}) {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(CellTokens(refused).empty());
        EXPECT_EQ(3u * 30 + 3, CellTokens(NestedCalls(30).c_str()).size());
    }
}

TEST_F(FormulaParserTest, TheChooseTableNeverOverrunsTheOutput) {
    // CHOOSE over texts whose total length approaches the output size: the offset
    // table inserted afterwards must fit as well, or the formula is refused.
    const std::string longText = "\"" + std::string(255, 'x') + "\"";
    int accepted = 0, refused = 0;
    for (int last = 0; last <= 255; last += 5) {
        const std::string text =
            "CHOOSE(1" + Repeat("," + longText, 7) + ",\"" + std::string(last, 'y') + "\")";
        FormulaParser parser(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
        uint16_t length = 0;
        if (parser.Run(text.c_str(), length, 0) != 0) {
            EXPECT_EQ(kParseGeneralError, parser.Diagnosis());
            ++refused;
            continue;
        }
        ASSERT_LE(length, FormulaParser::kOutputSize - FormulaParser::kVolatilePrefixSize);
        CompiledFormulaPtr formula(CompiledFormula::Allocate(length));
        parser.CopyTokens(*formula);
        EXPECT_TRUE(Verify(TokensOf(*formula), Limits()).Ok()) << last;
        ++accepted;
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(FormulaParserTest, UndefinedNamesAreDefinedOnlyWhenAsked) {
    FormulaParser cell(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
    uint16_t length = 0;
    EXPECT_EQ(4, cell.Run("Rate*2", length, 0));
    EXPECT_EQ(nullptr, book.FindName("Rate"));

    // For a name's definition the name is defined, and stays so when the formula is
    // refused after it.
    FormulaParser name(&book, nullptr, nullptr, 0, 0, 0, 0, true, true);
    EXPECT_EQ(4, name.Run("Rate*", length, 1));
    int index = 0;
    ASSERT_NE(nullptr, book.FindName("Rate", index));
    EXPECT_EQ(2, index);
    ASSERT_EQ(0, name.Run("Rate*Total", length, 1));
    EXPECT_EQ(2, book.GetNameCount());
}

TEST_F(FormulaParserTest, NamesMadeWhileParsingTellNoViews) {
    // The caller stores the formula first and tells the views afterwards; a name
    // defined mid-parse must not reach them with a half-compiled formula.
    book.AddFlags(kBookReady);
    book.ClearFlags(kBookModified);
    FormulaParser name(&book, nullptr, nullptr, 0, 0, 0, 0, true, true);
    uint16_t length = 0;
    ASSERT_EQ(0, name.Run("Fresh+1", length, 1));
    EXPECT_NE(nullptr, book.FindName("Fresh"));
    EXPECT_FALSE(book.IsModified());
    book.ClearFlags(kBookReady);
}

TEST_F(FormulaParserTest, NameDefinitionsCompileThroughTheInstalledParser) {
    InstallProgramServices();
    // Relative to B2: A1 is one row and one column back; Later is defined on the way.
    const int code = book.SetDefinedName(1, 1, "Here", "A1*Later", false);
    InstallFormulaCompilers(nullptr, nullptr);
    ASSERT_EQ(0, code);
    const CSSName* here = book.FindName("Here");
    ASSERT_NE(nullptr, here);
    ASSERT_NE(nullptr, here->Formula());
    int later = 0;
    ASSERT_NE(nullptr, book.FindName("Later", later));
    EXPECT_EQ(nullptr, book.FindName("Later")->Formula());
    EXPECT_EQ("4C FF FF FF 43 " + ToHex(Bytes{static_cast<uint8_t>(later), 0}) +
                  " 00 00 00 00 00 00 00 00 00 00 00 00 05",
              ToHex(TokensOf(*here->Formula())));
}

TEST_F(FormulaParserTest, WhatIsAcceptedFromRandomTextPassesTheVerifier) {
    // Pieces of formula text thrown together: whatever compiles must be a stream the
    // verifier accepts, and nothing may crash or run past the output.
    const char* const pieces[] = {
        "1",     "65535",        "1.5",    "-",    "+",    "*",    "^",   "%",       "&",
        "=",     "<>",           ":",      ",",    "(",    ")",    "A1",  "$B$2",    "A1:B2",
        "Total", "\"x\"",        "\"\"",   "TRUE", "#N/A", "SUM(", "IF(", "CHOOSE(", "NOW(",
        "ABS(",  "CONCATENATE(", "ROUND(", " "};
    std::mt19937 random(12345);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(1, 24);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = count(random); n > 0; --n)
            text += pieces[pick(random)];
        FormulaParser parser(&book, book.GetSheet(0), nullptr, 0, 0, 0, 0, false, true);
        uint16_t length = 0;
        if (parser.Run(text.c_str(), length, i % 2) != 0) {
            ASSERT_NE(kParseOk, parser.Diagnosis()) << text;
            ASSERT_LE(parser.ErrorOffset(), text.size()) << text;
            continue;
        }
        ++accepted;
        CompiledFormulaPtr formula(CompiledFormula::Allocate(length));
        parser.CopyTokens(*formula);
        const TokenVerifyResult verdict = Verify(TokensOf(*formula), Limits());
        ASSERT_TRUE(verdict.Ok()) << text << ": " << TokenVerifyErrorName(verdict.error) << " at "
                                  << verdict.offset;
    }
    EXPECT_GT(accepted, 100);
}

} // namespace

// Print_Area and Print_Titles as the print settings ask for them: defined from text
// through the installed parser, evaluated by the interpreter on the sheet they name
// (a print area through another name, which only evaluation can follow).
TEST_F(FormulaParserTest, PrintNamesEvaluateToTheAreasOfTheirSheet) {
    InstallProgramServices();
    ASSERT_EQ(0, book.SetDefinedName(0, 0, "Block", "Sheet2!$B$2:$D$4", false));
    ASSERT_EQ(0, book.SetDefinedName(0, 0, "Print_Area", "Block", false));
    ASSERT_EQ(0, book.SetDefinedName(0, 0, "Print_Titles", "Sheet2!$A$1:$IV$2,Sheet2!$A$1:$A$16384", false));
    InstallFormulaCompilers(nullptr, nullptr);
    CSSRangeList area;
    book.GetSheet(1)->GetPrintArea(area);
    ASSERT_EQ(1u, area.GetCount());
    EXPECT_EQ(1, area[0].firstRow);
    EXPECT_EQ(3, area[0].lastCol);
    CSSRangeList titles;
    book.GetSheet(1)->GetPrintTitles(titles);
    ASSERT_EQ(2u, titles.GetCount()) << "rows and columns";
    EXPECT_TRUE(titles[0].IsWholeRows());
    EXPECT_TRUE(titles[1].IsWholeColumns());
    CSSRangeList elsewhere;
    book.GetSheet(0)->GetPrintArea(elsewhere);
    EXPECT_EQ(0u, elsewhere.GetCount()) << "the names designate Sheet2";
    InstallProgramServices();
}
