// The operator table: its order, the lookups of the parser and the writer, local texts
// from a language library, and how an operator writes itself into the text pieces.
#include "formula/operator_table.h"

#include "foundation/mbcs_strings.h"
#include "model/intl_settings.h"
#include "model/scoped_language_library.h"

#include "formula_sheet_test.h"
#include "peer_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks one operator table from both sides: the parser finds an operator by text and position,
// the writer finds one by token and lets it edit a stack of text pieces. Local texts depend on
// global settings and on a loaded language library, while English texts must not change with
// either. The fixture therefore reloads the texts around each test. A second fixture evaluates
// formulas with the operators, and the last test holds the fast English lookup against the plain
// search.
class OperatorTable : public ::testing::Test {
protected:
    // Runs once, ahead of the first SetUp, so the code page is set before operator texts are
    // loaded.
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override { ReloadOperatorTexts(); }
    void TearDown() override {
        // The settings are global: a list separator left at ";" by one test would still be there
        // for the next.
        g_intlSettings = IntlSettings();
        ReloadOperatorTexts();
    }
};

/// Text pieces as a plain stack of strings, for the writer's side.
class PieceStack : public OperatorTextTarget {
public:
    // The back of the vector is the top of the stack, so the right operand is the last piece.
    std::vector<std::string> pieces;
    bool PrependToTop(const char* text) override {
        if (pieces.empty())
            return false;
        pieces.back().insert(0, text);
        return true;
    }
    bool AppendToTop(const char* text) override {
        if (pieces.empty())
            return false;
        pieces.back() += text;
        return true;
    }
    // Joins the left operand, the operator and the right operand: "1", "2" with "^" leaves the
    // single piece "1^2".
    bool JoinTopTwo(const char* text) override {
        // Tested before anything is changed, so a refused join leaves a lone operand as it was.
        if (pieces.size() < 2)
            return false;
        // Copied first, because pop_back destroys the string.
        std::string top = pieces.back();
        pieces.pop_back();
        pieces.back() += text + top;
        return true;
    }
};

} // namespace

// The order matters to a first-match search: "<=" and "<>" stand before "<", and ">=" before ">".
// Lower precedence numbers bind tighter, from 0 for ":" to 9 for comparisons, so negation at 3
// comes before "^" at 5.
TEST_F(OperatorTable, EveryOperatorInSearchOrder) {
    const struct {
        const char* text;
        uint8_t token;
        uint8_t precedence;
        uint8_t kind;
    } expected[] = {
        {"+", 0x03, 7, 0},  {"-", 0x04, 7, 0},  {"*", 0x05, 6, 0},  {"/", 0x06, 6, 0},
        {"^", 0x07, 5, 0},  {"&", 0x08, 8, 0},  {"<=", 0x0A, 9, 0}, {"=", 0x0B, 9, 0},
        {">=", 0x0C, 9, 0}, {"<>", 0x0E, 9, 0}, {"<", 0x09, 9, 0},  {">", 0x0D, 9, 0},
        {"+", 0x12, 3, kOperatorPrefix},        {"-", 0x13, 3, kOperatorPrefix},
        {"%", 0x14, 4, kOperatorPostfix},       {",", 0x10, 2, kOperatorReference},
        {" ", 0x0F, 1, kOperatorReference},     {":", 0x11, 0, kOperatorReference},
    };
    auto table = FormulaOperators();
    // Must stop the test on a mismatch, since the loop indexes the expected rows by the table's
    // size.
    ASSERT_EQ(table.size(), std::size(expected));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].Text(true), expected[i].text) << i;
        EXPECT_EQ(table[i].token, expected[i].token) << i;
        EXPECT_EQ(table[i].precedence, expected[i].precedence) << i;
        EXPECT_EQ(table[i].kind, expected[i].kind) << i;
    }
}

TEST_F(OperatorTable, ParserLookupTakesTheLongestTextsFirstAndRespectsThePosition) {
    const struct {
        const char* input;
        // True where an operand is due: "+" is then the prefix 0x12 instead of 0x03, and "%" or
        // "*" is no operator.
        bool operandPosition;
        uint8_t token; // 0: no operator
        size_t length;
    } cases[] = {
        {"<>5", false, 0x0E, 2}, {"<=A1", false, 0x0A, 2}, {">=1", false, 0x0C, 2}, {"<1", false, 0x09, 1},
        {"+1", false, 0x03, 1},  {"+1", true, 0x12, 1},    {"-A1", true, 0x13, 1},  {"%", false, 0x14, 1},
        {"%", true, 0, 0},       {"*", true, 0, 0},        {"A1", false, 0, 0},     {"", false, 0, 0},
        {":B2", false, 0x11, 1}, {",B2", false, 0x10, 1},
    };
    for (const auto& c : cases) {
        // No case expects 99, so a lookup that finds an operator but leaves the length unset
        // fails.
        size_t length = 99;
        const FormulaOperator* op = FindOperatorAt(c.input, c.operandPosition, false, length);
        if (c.token == 0) {
            EXPECT_EQ(op, nullptr) << c.input;
            continue;
        }
        ASSERT_NE(op, nullptr) << c.input;
        EXPECT_EQ(op->token, c.token) << c.input;
        EXPECT_EQ(length, c.length) << c.input;
    }
}

TEST_F(OperatorTable, WriterLookupFindsTheFirstOperatorOfAToken) {
    EXPECT_STREQ(FindOperatorForToken(0x03)->Text(false), "+");
    // Tokens 0x03 and 0x12 share the text "+"; only the token tells addition from the prefix sign.
    EXPECT_TRUE(FindOperatorForToken(0x12)->IsPrefix());
    EXPECT_EQ(FindOperatorForToken(0x15), nullptr); // parentheses are no operator
}

TEST_F(OperatorTable, UnionIsTheListSeparatorLocallyAndACommaInEnglish) {
    // No reload follows this write, so the checks below expect the union operator to follow the
    // setting at once.
    std::strcpy(g_intlSettings.listSeparatorText, ";");
    const FormulaOperator* unionOperator = FindOperatorForToken(0x10);
    EXPECT_STREQ(unionOperator->Text(false), ";");
    EXPECT_STREQ(unionOperator->Text(true), ",");
    size_t length = 0;
    EXPECT_EQ(FindOperatorAt(";A1", false, false, length), unionOperator);
    EXPECT_EQ(FindOperatorAt(";A1", false, true, length), nullptr);
    EXPECT_EQ(FindOperatorAt(",A1", false, true, length), unionOperator);
}

TEST_F(OperatorTable, LanguageLibraryTextsAreUsedLocallyAndMissingOnesKeepTheBuiltIn) {
    ScopedLanguageLibrary library({{12402, "x"}, {12404, ""}}, [] { ReloadOperatorTexts(); });
    // Without the library the built-in texts would stay, and the local checks below would mean
    // nothing.
    ASSERT_TRUE(library.Loaded());
    size_t length = 0;
    const FormulaOperator* times = FindOperatorAt("X2", false, false, length); // case ignored
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times->token, 0x05);
    EXPECT_STREQ(FindOperatorForToken(0x05)->Text(false), "x");
    // English text reads the same whatever the library says.
    EXPECT_EQ(FindOperatorAt("x2", false, true, length), nullptr);
    EXPECT_STREQ(FindOperatorForToken(0x05)->Text(true), "*");
    // An empty entry would be a prefix of every input; the operator keeps its text.
    const FormulaOperator* plus = FindOperatorAt("+1", false, false, length);
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->token, 0x03);
    EXPECT_EQ(FindOperatorAt("A1", false, false, length), nullptr);
}

TEST_F(OperatorTable, FormatApplyAddsNoBlanksOrParentheses) {
    // 1, 2, power, negation and 1, negation, 2, power both read -1^2.
    PieceStack first;
    first.pieces = {"1", "2"};
    ASSERT_TRUE(FindOperatorForToken(0x07)->FormatApply(first, false));
    ASSERT_TRUE(FindOperatorForToken(0x13)->FormatApply(first, false));
    PieceStack second;
    second.pieces = {"1"};
    ASSERT_TRUE(FindOperatorForToken(0x13)->FormatApply(second, false));
    // Pushed only after the negation, because a prefix operator edits the top piece; pushed
    // earlier, the result would be "1^-2".
    second.pieces.push_back("2");
    ASSERT_TRUE(FindOperatorForToken(0x07)->FormatApply(second, false));
    ASSERT_EQ(first.pieces.size(), 1u);
    EXPECT_EQ(first.pieces[0], "-1^2");
    EXPECT_EQ(second.pieces, first.pieces);

    PieceStack percent;
    percent.pieces = {"A1"};
    ASSERT_TRUE(FindOperatorForToken(0x14)->FormatApply(percent, false));
    EXPECT_EQ(percent.pieces[0], "A1%");
    PieceStack lonely;
    lonely.pieces = {"A1"};
    // A two-operand operator must report failure when only one piece is there, and leave that
    // piece unchanged.
    EXPECT_FALSE(FindOperatorForToken(0x03)->FormatApply(lonely, false));
    EXPECT_EQ(lonely.pieces[0], "A1");
}

//===-- The operators evaluated, beside the peers --------------------------------===//

namespace {

// The cases Gnumeric and LibreOffice computed (tests/fixtures/functions/operators.txt,
// made by make_operators.py beside it): every operator over operands of each kind,
// equal, smaller and larger, and across kinds in the comparison order.
class OperatorPeersTest : public formula_test::FormulaSheetTest {
protected:
    // The base SetUp comes first, as it prepares the sheet these cells are entered into.
    void SetUp() override {
        FormulaSheetTest::SetUp();
        FillCells(formula_test::kOperatorDataCells);
    }
};

TEST_F(OperatorPeersTest, AgreesWithThePeersButWhereItsRuleDiffers) {
    ExpectPeerTable("operators.txt", 400);
}

} // namespace

TEST_F(OperatorTable, EnglishLookupByFirstBytesFindsWhatTheTextComparisonFinds) {
    // Every printable first byte with every second byte (the terminator, ASCII, and
    // the bytes that begin double-byte characters), in both positions.
    char input[3] = {};
    // Starts at 1 because a zero first byte is just the empty input, which the parser cases cover.
    // The loops try 127 x 256 x 2 = 65024 inputs.
    for (int first = 1; first < 0x80; ++first)
        for (int second = 0; second < 0x100; ++second)
            for (const bool operandPosition : {false, true}) {
                input[0] = static_cast<char>(first);
                // Where char is signed, bytes from 0x80 up become negative here, so a lookup that
                // used them as an index unconverted would go wrong.
                input[1] = static_cast<char>(second);
                size_t inlineLength = 99, comparedLength = 99;
                const FormulaOperator* found = FindOperatorAt(input, operandPosition, true, inlineLength);
                const FormulaOperator* compared =
                    operator_inline::SearchOperatorAt(input, operandPosition, true, comparedLength);
                // Compares pointers, so both searches must return the same table entry, not merely
                // one with equal text.
                ASSERT_EQ(found, compared) << first << ' ' << second << ' ' << operandPosition;
                // The length counts only with a match; what a failed search leaves in it is not
                // compared.
                if (found) {
                    ASSERT_EQ(inlineLength, comparedLength) << first << ' ' << second;
                }
            }
}
