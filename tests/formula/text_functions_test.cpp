//===- tests/formula/text_functions_test.cpp - Text functions -------------===//
//
// The text functions entered as formulas into a workbook and evaluated by the real
// parser and interpreter, in the single-byte code pages and, where the process runs
// under code page 932, with two-byte texts. The tables of cases whose values Gnumeric
// and LibreOffice computed live in tests/fixtures/functions/text.txt and, for Japanese
// texts, text_dbcs.txt (made by make_text.py and make_text_dbcs.py beside them).
//
//===----------------------------------------------------------------------===//
#include "values/compiled_formula.h"
#include "formula/engine_value_services.h"
#include "values/error_values.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "formula/worksheet_function.h"
#include "formula/functions/conversion_functions.h"
#include "model/dates.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "foundation/cell_ranges.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/model_value_services.h"
#include "model/sheet.h"

#include "formula_sheet_test.h"
#include "peer_fixture.h"
#include "formula_token_builder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

// Fixture for the tests here. ComputeForTable is a public way to Compute for the free functions
// ExpectAll and ExpectAllIn932, which get the fixture by reference and are not members of it.
class TextFunctionsTest : public FormulaSheetTest {
public:
    std::string ComputeForTable(const std::string& formula) { return Compute(formula); }

protected:
    // The base sets up first because the cells go into the sheet it prepares. The tables rely on
    // this data: A1 holds the text abc, A2 the number 5, A3 an error #DIV/0!, and C1 is empty.
    // Changing kTextDataCells changes expected values throughout.
    void SetUp() override {
        FormulaSheetTest::SetUp();
        FillCells(kTextDataCells);
    }
};

// One row of a table. The expected value is the text Compute gives back, so numbers, TRUE and
// FALSE and errors are written as they show, and an empty string stands for an empty text. Rows
// for ExpectAll are in the process's code page, rows for ExpectAllIn932 in UTF-8.
struct Case {
    const char* formula;
    const char* expected;
};

//===-- Hand tables ------------------------------------------------------------===//

void ExpectAll(TextFunctionsTest& test, const std::vector<Case>& cases);

TEST_F(TextFunctionsTest, MeasuringAndCutting) {
    // Positions start at 1. REPLACE("abcdef",2,3,"X") takes out characters 2 to 4, "bcd", and
    // gives aXef. A start past the end is allowed: MID gives an empty text and REPLACE appends,
    // while a start of 0 is #VALUE!. Where two arguments are errors the first one is the result,
    // as in RIGHT(NA(),1/0).
    const std::vector<Case> cases = {
        {"=LEN(\"\")", "0"},           {"=LEN(A1)", "3"},              {"=LEN(A2)", "1"},
        {"=LEN(C1)", "0"},             {"=LEN(A3)", "#DIV/0!"},        {"=LENB(\"abcd\")", "4"},
        {"=LEFT(\"abc\")", "a"},       {"=LEFT(\"abc\",10)", "abc"},   {"=LEFT(\"abc\",0)", ""},
        {"=LEFT(\"abc\",-1)", "#VALUE!"},
        // An empty cell is a count of 0, not an omitted count.
        {"=LEFT(\"abc\",C1)", ""},   {"=LEFTB(A1,2)", "ab"},
        {"=RIGHT(\"abc\")", "c"},      {"=RIGHT(\"abc\",0)", ""},      {"=RIGHT(\"abc\",2)", "bc"},
        {"=RIGHT(\"abc\",9)", "abc"},  {"=RIGHTB(\"abc\",2)", "bc"},   {"=RIGHT(NA(),1/0)", "#N/A"},
        {"=MID(\"abc\",5,2)", ""},     {"=MID(\"abc\",0,1)", "#VALUE!"}, {"=MID(\"abcdef\",2,3)", "bcd"},
        {"=MIDB(\"abcdef\",5,9)", "ef"}, {"=MIDB(\"abc\",0,1)", "#VALUE!"}, {"=MID(A2,1,1)", "5"},
        {"=REPLACE(\"abcdef\",2,3,\"X\")", "aXef"}, {"=REPLACE(\"abc\",10,1,\"X\")", "abcX"},
        {"=REPLACEB(\"abc\",2,10,\"X\")", "aX"},     {"=REPLACE(\"abc\",0,1,\"X\")", "#VALUE!"},
        {"=REPLACEB(\"abc\",0,1,\"X\")", "#VALUE!"}, {"=REPLACE(\"abc\",1,1,1/0)", "#DIV/0!"},
    };
    ExpectAll(*this, cases);
}

TEST_F(TextFunctionsTest, CaseCodesAndComparison) {
    // CODE looks at the first character alone, and CHAR drops the fraction of its argument, so
    // 65.9 gives the same A as 65. T passes text and errors through and turns a number into an
    // empty text; for the range A1:B1 it gives the text of the first cell.
    const std::vector<Case> cases = {
        {"=UPPER(\"aBc1\")", "ABC1"}, {"=LOWER(\"aBc1\")", "abc1"}, {"=UPPER(A3)", "#DIV/0!"},
        {"=CODE(\"A\")", "65"},       {"=CODE(\"Abc\")", "65"},     {"=CODE(\"\")", "#VALUE!"},
        {"=CODE(C1)", "#VALUE!"},     {"=CHAR(65)", "A"},           {"=CHAR(0)", "#VALUE!"},
        {"=CHAR(65536)", "#VALUE!"},  {"=CHAR(65.9)", "A"},         {"=CHAR(\"x\")", "#VALUE!"},
        {"=EXACT(\"a\",\"A\")", "FALSE"}, {"=EXACT(\"a\",\"a\")", "TRUE"}, {"=EXACT(A1,\"abc\")", "TRUE"},
        {"=EXACT(C1,\"\")", "TRUE"},  {"=EXACT(NA(),1/0)", "#N/A"},
        // A soft hyphen is a character of its own, though the locale's collation
        // weighs it as nothing.
        {"=EXACT(\"ab\",CONCATENATE(\"a\",CHAR(173),\"b\"))", "FALSE"},
        {"=EXACT(\"co-op\",\"coop\")", "FALSE"},
        {"=T(5)", ""},                {"=T(NA())", "#N/A"},         {"=T(A1)", "abc"},
        {"=T(A1:B1)", "abc"},         {"=T(A2)", ""},               {"=T(C1)", ""},
        {"=T(\"q\")", "q"},
    };
    ExpectAll(*this, cases);
}

TEST_F(TextFunctionsTest, CharOutsideTheSingleByteRangeNeedsADoubleByteCodePage) {
    // Under a two-byte code page CHAR takes JIS codes as well: 9250 is the hiragana a that
    // DoubleByteTextsCountCharactersOrBytes expects under 932. The refusals below hold just where
    // a character is one byte.
    if (IsDbcsCodePage())
        GTEST_SKIP() << "the code page has two-byte characters";
    EXPECT_EQ("#VALUE!", Compute("=CHAR(256)"));
    EXPECT_EQ("#VALUE!", Compute("=CHAR(9250)"));
}

TEST_F(TextFunctionsTest, JoiningTrimmingAndSearching) {
    // Texts hold at most 255 bytes, so joining 200 a's, 200 b's and a c keeps the 200 a's and the
    // first 55 b's. The expected value is built from these two strings.
    const std::string a200(200, 'a'), b200(200, 'b');
    std::string ab255;
    // The loop adds two characters at a time and so stops at 256, not 255. The resize then drops
    // the last b, which leaves 127 whole pairs and a single a, the same cut REPT("ab",200) makes.
    while (ab255.size() < 255)
        ab255 += "ab";
    ab255.resize(255);
    // FIND is case-sensitive and refuses an empty search text, unlike SEARCH in the next test. Its
    // answer counts from the start of the whole text and not from the start argument:
    // FIND("b","abcb",3) is 4. An empty cell as the start counts as 0 and is refused like a
    // written 0.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=CONCATENATE(\"a\",A2,C1,\"b\")", "a5b"},
        {"=CONCATENATE(\"a\",1/0,NA())", "#DIV/0!"},
        {"=CONCATENATE(REPT(\"a\",200),REPT(\"b\",200),\"c\")", a200 + b200.substr(0, 55)},
        {"=REPT(\"ab\",200)", ab255},
        {"=REPT(\"ab\",0)", ""},
        {"=REPT(\"ab\",-1)", "#VALUE!"},
        {"=REPT(\"\",5)", ""},
        {"=TRIM(\"  a   b  \")", "a b"},
        {"=TRIM(\"   \")", ""},
        {"=TRIM(\"x\")", "x"},
        {"=FIND(\"b\",\"abcb\",3)", "4"},
        {"=FIND(\"B\",\"abc\")", "#VALUE!"},
        {"=FIND(\"\",\"abc\")", "#VALUE!"},
        {"=FIND(\"a\",\"abc\",4)", "#VALUE!"},
        {"=FIND(\"a\",\"abc\",0)", "#VALUE!"},
        {"=FIND(\"c\",\"abc\",C1)", "#VALUE!"},
        {"=FINDB(\"c\",\"abc\")", "3"},
        {"=FIND(5,A2)", "1"},
        {"=FIND(NA(),1/0)", "#N/A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Compute(c.first)) << c.first;
}

TEST_F(TextFunctionsTest, FormsSubstitutionAndWildcardSearch) {
    const std::string a255(255, 'a');
    // PROPER starts a new word after anything that is not a letter, so the n after the apostrophe
    // and the x after the 2 become capitals. CLEAN drops character 7 but keeps the tab. SUBSTITUTE
    // with a fourth argument changes just that occurrence: the second of "aaa" gives aba, a fourth
    // that does not exist leaves the text alone, and 0 is an error. Doubling 200 a's would make
    // 400 and is cut to 255.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=PROPER(\"hELLO wORLD\")", "Hello World"},
        {"=PROPER(\"o'neil 2x\")", "O'Neil 2X"},
        {"=PROPER(A3)", "#DIV/0!"},
        {"=CLEAN(\"a\"&CHAR(7)&\"b\"&CHAR(9)&\"c\")", "ab\tc"},
        {"=ASC(\"abc\")", "abc"},
        {"=SUBSTITUTE(\"aaa\",\"a\",\"b\")", "bbb"},
        {"=SUBSTITUTE(\"aaa\",\"a\",\"b\",2)", "aba"},
        {"=SUBSTITUTE(\"aaa\",\"a\",\"b\",4)", "aaa"},
        {"=SUBSTITUTE(\"aaa\",\"a\",\"b\",0)", "#VALUE!"},
        {"=SUBSTITUTE(\"abc\",\"\",\"x\")", "abc"},
        {"=SUBSTITUTE(\"abab\",\"ab\",\"\")", ""},
        {"=SUBSTITUTE(\"abc\",\"B\",\"x\")", "abc"},
        {"=SUBSTITUTE(REPT(\"a\",200),\"a\",\"aa\")", a255},
        {"=SUBSTITUTE(NA(),1/0,\"x\")", "#N/A"},
        {"=SEARCH(\"B\",\"abc\")", "2"},
        {"=SEARCH(\"\",\"abc\")", "1"},
        {"=SEARCH(\"\",\"abc\",3)", "3"},
        {"=SEARCH(\"b?d\",\"abcd\")", "2"},
        {"=SEARCH(\"*c\",\"abc\")", "1"},
        {"=SEARCH(\"~*\",\"a*b\")", "2"},
        {"=SEARCH(\"a~\",\"a\")", "#VALUE!"},
        {"=SEARCH(\"x*\",\"abc\")", "#VALUE!"},
        {"=SEARCH(\"b*d\",\"abcbd\",3)", "4"},
        {"=SEARCH(\"a\",\"abc\",4)", "#VALUE!"},
        {"=SEARCH(\"a\",\"abc\",0)", "#VALUE!"},
        {"=SEARCHB(\"C\",\"abc\")", "3"},
        // Runs of stars that cannot match end at once rather than trying every split.
        {"=SEARCH(REPT(\"*a\",100)&\"b\",REPT(\"a\",200))", "#VALUE!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Compute(c.first)) << c.first;
}

//===-- Number and text conversion ----------------------------------------------===//

TEST_F(TextFunctionsTest, ConversionsRenderThroughNumberFormats) {
    // Cases without separators, which read the same under every locale.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=FIXED(1234.567,0,TRUE)", "1235"},
        {"=FIXED(1234.5,-2,TRUE)", "1200"},
        {"=FIXED(-5,0,TRUE)", "-5"},
        {"=FIXED(1,128)", "#VALUE!"},
        {"=FIXED(NA(),1/0)", "#N/A"},
        {"=FIXED(\"x\")", "#VALUE!"},
        {"=LEN(FIXED(1,127,TRUE))", "129"},
        // Too long for a text: an error rather than a cut number.
        {"=FIXED(1E+200,60,TRUE)", "#VALUE!"},
        {"=USDOLLAR(-2,0)", "($2)"},
        {"=USDOLLAR(1,128)", "#VALUE!"},
        {"=USDOLLAR(1E+200,60)", "#VALUE!"},
        {"=TEXT(0.5,\"0%\")", "50%"},
        {"=TEXT(\"ab\",\"0\")", "ab"},
        {"=TEXT(NA(),\"0\")", "#N/A"},
        {"=TEXT(5,1/0)", "#DIV/0!"},
        {"=TEXT(7,\"0\")", "7"},
        {"=VALUE(\"50%\")", "0.5"},
        {"=VALUE(\"12\")", "12"},
        {"=VALUE(TRUE)", "#VALUE!"},
        {"=VALUE(C1)", "0"},
        {"=VALUE(A2)", "5"},
        {"=VALUE(\"x\")", "#VALUE!"},
        {"=VALUE(A3)", "#DIV/0!"},
    };
    // The length limits in numbers: FIXED(1,127,TRUE) is one digit, a point and 127 decimals, 129
    // characters in all. 1E+200 with 60 decimals would need 201 digits, a point and 60 more, 262
    // characters, which is past 255 and gives #VALUE!. A negative count of decimals rounds to the
    // left of the point, so 1234.5 with -2 becomes 1200.
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Compute(c.first)) << c.first;
}

TEST_F(TextFunctionsTest, TextWritesTheFormatsBlanksAsTypedBlanks) {
    // A result equals the same text typed: the painter's no-break space is no part of
    // it. Where the code page has none, its no-break space is the blank itself.
    EXPECT_EQ("5 x", Compute("=TEXT(5,\"0 \\x\")"));
    // The same comparison made by the interpreter itself, so that a formula comparing the result
    // with a typed text is covered as well as the text Compute hands back.
    EXPECT_EQ("TRUE", Compute("=EXACT(TEXT(5,\"0 \\x\"),\"5 x\")"));
    // The whole language identifier is compared, so other kinds of English skip too. The two
    // checks above come first and run under every locale.
    if (LANGIDFROMLCID(GetUserDefaultLCID()) != MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))
        GTEST_SKIP() << "the table's formats and words are en_US";
    // Gnumeric's results (tests/fixtures/functions/make_text_blanks.py), with the
    // month and day names, AM/PM words and separators that start-up loads.
    const IntlSettings settings = g_intlSettings;
    // These three loads replace process-wide state, which is why the settings were copied
    // beforehand. The settings are loaded before the format symbols and date words, and the
    // restore at the end keeps that order.
    ReloadIntlSettings();
    LoadLocalFormatSymbols();
    LoadDateWords();
    const std::vector<PeerRow> rows = ReadPeerRows("text_blanks.txt");
    // EXPECT and not ASSERT, since a failed ASSERT would leave the test at once and skip the
    // restore below, and later tests would run with the settings loaded here.
    EXPECT_GE(rows.size(), 8u) << "the fixture is read";
    for (const PeerRow& row : rows) {
        // The formula is computed as if it stood in the row's own cell. The match is made by
        // SameValue and not by plain string equality.
        const std::string result = Compute(row.formula, row.cell);
        EXPECT_TRUE(SameValue(row.gnumeric, result)) << row.formula << " gives " << result;
    }
    // Puts the saved settings back first, then loads the symbols and words again so that they do
    // not stay as this test left them.
    g_intlSettings = settings;
    LoadLocalFormatSymbols();
    LoadDateWords();
}

TEST_F(TextFunctionsTest, DollarFillsTheRegionalCurrencyTemplate) {
    // The currency template differs from one region to another, so the results are searched for
    // digits and not compared whole. DOLLAR(1234.5,-3) rounds to 1000: FIND sees a 1 but no 4, and
    // its #VALUE! for the 4 makes ISNUMBER give FALSE.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=DOLLAR(1,128)", "#VALUE!"},
        {"=DOLLAR(NA(),1/0)", "#N/A"},
        {"=DOLLAR(1E+200,60)", "#VALUE!"},
        {"=ISNUMBER(FIND(\"5\",DOLLAR(5,0)))", "TRUE"},
        {"=ISNUMBER(FIND(\"4\",DOLLAR(1234.5,-3)))", "FALSE"},
        {"=ISNUMBER(FIND(\"1\",DOLLAR(1234.5,-3)))", "TRUE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Compute(c.first)) << c.first;
}

TEST_F(TextFunctionsTest, DollarTakesAPercentInTheCurrencySymbolLiterally) {
    // The symbol is kept in a narrow and a wide form, each with its own length. All four fields
    // are set together so that they agree whichever form the template is built from.
    std::strcpy(g_intlSettings.currencySymbol, "%s");
    g_intlSettings.currencySymbolLength = 2;
    std::wcscpy(g_intlSettings.wideCurrencySymbol, L"%s");
    g_intlSettings.wideCurrencySymbolLength = 2;
    // The template is built from the settings ahead of time, so a new symbol has no effect on
    // DOLLAR until this runs. The same goes for the restore below.
    BuildDollarFormatTemplate();
    // The result is kept in a string so that the settings and the template can be put back before
    // anything is checked.
    const std::string shown = Compute("=DOLLAR(5,0)");
    ReloadIntlSettings();
    BuildDollarFormatTemplate();
    // Were the template handled as a printf format with the symbol inside it, the %s would be
    // taken as a conversion and vanish from the output. Both the symbol and the digit must come
    // through.
    EXPECT_NE(std::string::npos, shown.find("%s")) << shown;
    EXPECT_NE(std::string::npos, shown.find('5')) << shown;
}

//===-- Two-byte texts ---------------------------------------------------------===//

// Hiragana a and i in Shift-JIS, and the a's JIS code.
#define HIRAGANA_A "\x82\xa0"
// Macros holding separate literals, because a hex escape runs on over every hex digit that
// follows: "\xa0" with an a directly after it in one literal would be read as a single longer
// escape. Joining adjacent literals ends the escape where it should.
#define HIRAGANA_I "\x82\xa2"

TEST_F(TextFunctionsTest, DoubleByteTextsCountCharactersOrBytes) {
    if (MbcsCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    // The byte forms count two for each hiragana, so the second one is character 2 for FIND but
    // byte 3 for FINDB. CODE and CHAR work with the JIS code and not with the Shift-JIS bytes: 82
    // A0 is JIS 2422 in hex, which is 9250.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=LEN(\"" HIRAGANA_A HIRAGANA_I "\")", "2"},
        {"=LENB(\"" HIRAGANA_A HIRAGANA_I "\")", "4"},
        {"=LEFT(\"" HIRAGANA_A HIRAGANA_I "\",1)", HIRAGANA_A},
        {"=RIGHT(\"" HIRAGANA_A HIRAGANA_I "\",1)", HIRAGANA_I},
        {"=MID(\"a" HIRAGANA_A HIRAGANA_I "\",2,1)", HIRAGANA_A},
        {"=REPLACE(\"" HIRAGANA_A HIRAGANA_I "\",2,1,\"x\")", HIRAGANA_A "x"},
        {"=FIND(\"" HIRAGANA_I "\",\"" HIRAGANA_A HIRAGANA_I "\")", "2"},
        {"=FINDB(\"" HIRAGANA_I "\",\"" HIRAGANA_A HIRAGANA_I "\")", "3"},
        {"=CODE(\"" HIRAGANA_A "\")", "9250"},
        {"=CHAR(9250)", HIRAGANA_A},
        {"=UPPER(\"" HIRAGANA_A "a\")", HIRAGANA_A "A"},
        {"=EXACT(\"" HIRAGANA_A "\",\"" HIRAGANA_I "\")", "FALSE"},
        {"=TRIM(\" " HIRAGANA_A "  " HIRAGANA_I " \")", HIRAGANA_A " " HIRAGANA_I},
        {"=SEARCH(\"" HIRAGANA_I "\",\"a" HIRAGANA_A HIRAGANA_I "\")", "3"},
        {"=SEARCHB(\"?" HIRAGANA_I "\",\"a" HIRAGANA_A HIRAGANA_I "\")", "2"},
        {"=SUBSTITUTE(\"" HIRAGANA_A HIRAGANA_I "\",\"" HIRAGANA_I "\",\"x\")", HIRAGANA_A "x"},
        {"=LENB(DBCS(\"a\"))", "2"},
        {"=ASC(DBCS(\"aB\"))", "aB"},
        {"=SEARCH(\"A\",DBCS(\"xa\"))", "2"},
        // No JIS character has this code, so there are no bytes to give.
        {"=CHAR(32639)", "#VALUE!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Compute(c.first)) << c.first;
}

TEST_F(TextFunctionsTest, ByteCutsLeaveNoLoneHalfCharacter) {
    if (MbcsCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    // Each half of a cut two-byte character becomes a space, so the text after it is
    // still read character by character.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=LEFTB(\"" HIRAGANA_A HIRAGANA_I "\",1)", " "},
        {"=LEFTB(\"" HIRAGANA_A HIRAGANA_I "\",3)", HIRAGANA_A " "},
        {"=LEN(LEFTB(\"" HIRAGANA_A "\",1)&\"ab\")", "3"},
        {"=MIDB(\"" HIRAGANA_A HIRAGANA_I "\",2,2)", "  "},
        {"=MIDB(\"" HIRAGANA_A HIRAGANA_I "\",3,2)", HIRAGANA_I},
        {"=LEN(MIDB(\"" HIRAGANA_A HIRAGANA_I "\",2,2)&\"a\")", "3"},
        {"=RIGHTB(\"" HIRAGANA_A HIRAGANA_I "\",3)", " " HIRAGANA_I},
        {"=REPLACEB(\"" HIRAGANA_A HIRAGANA_I "\",2,1,\"x\")", " x" HIRAGANA_I},
        {"=LEN(REPLACEB(\"" HIRAGANA_A HIRAGANA_I "\",2,2,\"x\")&\"ab\")", "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Compute(c.first)) << c.first;
}

/// `utf8` in code page 932. The Japanese cases are written in UTF-8 and run only
/// under that code page, where a user types them so.
std::string InCodePage932(const std::string& utf8) {
    // A length of -1 makes the call count the terminating null, so an empty text still gives 1 and
    // a result of 0 can mean just one thing, failure. MB_ERR_INVALID_CHARS turns malformed UTF-8
    // into that failure instead of a silent replacement.
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
    if (units <= 0) {
        // The function returns a value, so the fatal ASSERT macros cannot be used in it. The
        // failure is recorded and the caller goes on with an empty text.
        ADD_FAILURE() << "not UTF-8: " << utf8;
        return {};
    }
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), units);
    BOOL lossy = FALSE;
    // The sizing call also asks whether a character had to be replaced by the default one. Such a
    // text would no longer be the case that was written, so it is refused below and not computed.
    const int bytes = WideCharToMultiByte(932, 0, wide.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy) {
        ADD_FAILURE() << "no code page 932 form: " << utf8;
        return {};
    }
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(932, 0, wide.c_str(), -1, text.data(), bytes, nullptr, nullptr);
    // The byte count includes the terminating null, which must not stay in the string, or
    // comparisons with computed results would fail on it.
    text.resize(static_cast<size_t>(bytes) - 1);
    return text;
}

/// Each case's formula and value, written in UTF-8, computed in code page 932.
void ExpectAllIn932(TextFunctionsTest& test, const std::vector<Case>& cases) {
    // Formula and expected value are both converted, so the comparison is between code page 932
    // bytes. The failure message keeps the UTF-8 spelling.
    for (const Case& c : cases)
        EXPECT_EQ(InCodePage932(c.expected), test.ComputeForTable(InCodePage932(c.formula))) << c.formula;
}

TEST_F(TextFunctionsTest, ByteFormsCountTheBytesOfWholeDoubleByteCharacters) {
    if (MbcsCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    // Half-width katakana and the sound mark take one byte each and a kanji takes two, so the
    // first text is 1 + 1 + 2 = 4 bytes. In 漢字かな the third character starts at byte 5, which is
    // what FINDB gives.
    ExpectAllIn932(*this, {
                              {"=LENB(\"ｶﾞ漢\")", "4"},
                              {"=LEFTB(\"漢字\",2)", "漢"},
                              {"=RIGHTB(\"漢字\",2)", "字"},
                              {"=MIDB(\"漢字かな\",3,4)", "字か"},
                              {"=REPLACEB(\"漢字\",3,2,\"x\")", "漢x"},
                              {"=FINDB(\"か\",\"漢字かな\")", "5"},
                              {"=FINDB(\"字\",\"漢字\",3)", "3"},
                              {"=SEARCHB(\"*な\",\"漢字かな\",3)", "3"},
                          });
}

// Letter case and width do not matter to SEARCH, for its wildcards too. A half-width
// letter with its sound mark is the one character its full-width form is.
TEST_F(TextFunctionsTest, SearchTakesFullWidthAndHalfWidthFormsAsOne) {
    if (MbcsCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    // A match may join two characters of the searched text, but positions still count the
    // characters as they stand there: in ｶﾞギ the first letter and its mark fill places 1 and 2, so
    // ギ is at 3. A letter without the mark does not match the marked one, in either width.
    ExpectAllIn932(*this, {
                              {"=SEARCH(\"Ａ\",\"xa\")", "2"},
                              {"=SEARCH(\"a\",\"ｘＡ\")", "2"},
                              {"=SEARCHB(\"a\",\"ｘＡ\")", "3"},
                              {"=SEARCH(\"カ\",\"xｶ\")", "2"},
                              {"=SEARCH(\"ａ＊ｃ\",\"xabc\")", "2"},
                              {"=SEARCH(\"ｂ？ｄ\",\"abcd\")", "2"},
                              {"=SEARCH(\"～＊\",\"a*b\")", "2"},
                              {"=SEARCH(\"ｶﾞ\",\"xガ\")", "2"},
                              {"=SEARCH(\"ガ\",\"xｶﾞ\")", "2"},
                              {"=SEARCHB(\"ｶﾞ\",\"xガ\")", "2"},
                              {"=SEARCH(\"ｷﾞ\",\"ｶﾞギ\")", "3"},
                              {"=SEARCH(\"?ｷﾞ\",\"xガｷﾞ\")", "2"},
                              {"=SEARCH(\"ｶ\",\"ガ\")", "#VALUE!"},
                              {"=SEARCH(\"ｶ\",\"ｶﾞ\")", "#VALUE!"},
                          });
}

TEST_F(TextFunctionsTest, WidthFormsAndCodesOfDoubleByteCharacters) {
    if (MbcsCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    // CODE gives the JIS code for a two-byte character, 漢 being 3441 in hex or 13377, but the
    // plain byte value for a half-width one. For ｶﾞ it reads the first letter alone, 182, so
    // CHAR(182) gives the letter without its mark.
    ExpectAllIn932(*this, {
                              {"=ASC(\"ＡＢＣ\")", "ABC"},
                              {"=ASC(\"ガ\")", "ｶﾞ"},
                              {"=ASC(\"　漢\")", " 漢"},
                              {"=DBCS(\"ｶﾞ\")", "ガ"},
                              {"=DBCS(\"a 漢\")", "ａ　漢"},
                              {"=LEN(ASC(\"ガ\"))", "2"},
                              {"=UPPER(\"ｱa\")", "ｱA"},
                              {"=CODE(\"漢\")", "13377"},
                              {"=CHAR(13377)", "漢"},
                              {"=CODE(\"　\")", "8481"},
                              {"=CHAR(8481)", "　"},
                              {"=CODE(\"ｶﾞ\")", "182"},
                              {"=CHAR(182)", "ｶ"},
                          });
}

// A result that would pass 255 bytes keeps the whole characters that fit: a lone lead
// byte at its end would take the first byte of whatever is joined to it next.
TEST_F(TextFunctionsTest, ResultsCutAt255BytesKeepWholeCharacters) {
    if (MbcsCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    // 127 two-byte characters make 254 bytes, and the byte left over stays unused. REPT of the
    // three-byte "a漢" fits 85 times, exactly 255. After 200 a's there is room for 27 kanji, 254
    // bytes again, and the "b" that follows is not put into the spare byte: once a part has been
    // cut, nothing more is added.
    ExpectAllIn932(*this, {
                              {"=LENB(REPT(\"漢\",200))", "254"},
                              {"=RIGHT(REPT(\"漢\",200))", "漢"},
                              {"=LENB(REPT(\"a漢\",100))", "255"},
                              {"=LENB(CONCATENATE(REPT(\"a\",200),REPT(\"漢\",30)))", "254"},
                              {"=RIGHT(CONCATENATE(REPT(\"a\",200),REPT(\"漢\",30),\"b\"))", "漢"},
                              {"=LENB(REPLACE(REPT(\"a\",200),201,0,REPT(\"漢\",30)))", "254"},
                              {"=LENB(REPLACEB(REPT(\"a\",200),201,0,REPT(\"漢\",30)))", "254"},
                              {"=RIGHT(SUBSTITUTE(REPT(\"a\",200),\"a\",\"漢\"))", "漢"},
                              {"=LENB(SUBSTITUTE(REPT(\"a\",200),\"a\",\"漢\"))", "254"},
                              {"=LENB(DBCS(REPT(\"a\",200)))", "254"},
                          });
}

// Many two-byte characters have a trail byte that reads as a format character on its
// own: the backslash in ソ and 表, "@" in the ideographic space and ァ, "d" in ヅ, "h"
// in ド, "m" in ノ, "s" in ピ, "y" in ペ, "E" in ウ, "_" in ダ, "[" in ゼ. Each stays a
// literal character of the format.
TEST_F(TextFunctionsTest, FormatTextsTakeDoubleByteCharactersWhole) {
    if (MbcsCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    // Unlike the joining functions, TEXT does not cut a long result. 127 kanji and one digit are
    // 254 + 1 = 255 bytes and fit; the two digits of 55 would make 256 and give #VALUE!. The
    // second section of "0;▲0" shows a negative number without its minus sign.
    ExpectAllIn932(*this, {
                              {"=TEXT(5,\"0ソ表\")", "5ソ表"},
                              {"=TEXT(\"a\",\"@　ァ\")", "a　ァ"},
                              {"=TEXT(5,\"0ヅドノピペウダゼ\")", "5ヅドノピペウダゼ"},
                              {"=TEXT(1234,\"#,##0円\")", "1,234円"},
                              {"=TEXT(46381,\"yyyy年m月d日\")", "2026年12月25日"},
                              {"=TEXT(0.5,\"h時mm分\")", "12時00分"},
                              {"=TEXT(-5,\"0;▲0\")", "▲5"},
                              {"=TEXT(\"漢字\",\"@\"\"です\"\"\")", "漢字です"},
                              {"=TEXT(\"漢字\",\"0\")", "漢字"},
                              {"=LENB(TEXT(5,REPT(\"漢\",127)&\"0\"))", "255"},
                              {"=TEXT(55,REPT(\"漢\",127)&\"0\")", "#VALUE!"},
                              {"=VALUE(\"１２\")", "12"},
                              {"=VALUE(\"漢\")", "#VALUE!"},
                          });
}

void ExpectAll(TextFunctionsTest& test, const std::vector<Case>& cases) {
    // One side of the comparison is a std::string, so the contents are compared and not the
    // pointers.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, test.ComputeForTable(c.formula)) << c.formula;
}

//===-- The peers' table -----------------------------------------------------------===//

TEST_F(TextFunctionsTest, AgreesWithThePeersButWhereItsRuleDiffers) {
    const std::vector<PeerRow> rows = ReadPeerRows("text.txt");
    // With a fixture that is absent or cut short the loop would have little or nothing to check
    // and the test would pass, so a minimum number of rows is demanded first.
    ASSERT_GT(rows.size(), 60u) << "the fixture is read";
    for (const PeerRow& row : rows) {
        SCOPED_TRACE(row.cell + " " + row.formula);
        // An empty own value means that the row has no result of its own and the peers decide.
        // They must then agree with each other. The ASSERT ends the test at the first row where
        // they do not, since there is no single value to compare with.
        if (row.own.empty()) {
            ASSERT_EQ(row.gnumeric, row.libreOffice) << "peers that disagree need this system's rule";
            EXPECT_EQ(row.gnumeric, Compute(row.formula, row.cell));
        } else {
            // A row with its own value must state the rule behind it, which is then shown if the
            // result differs.
            EXPECT_FALSE(row.rule.empty()) << "a deliberate difference says why";
            EXPECT_EQ(row.own, Compute(row.formula, row.cell)) << row.rule;
        }
    }
}

/// The Japanese data of text_dbcs.txt, in UTF-8, beside the cells of text.txt.
constexpr const char* kJapaneseDataCells[][2] = {{"A6", "漢字かな"}, {"A7", "ｶﾞｷﾞ"}};

TEST_F(TextFunctionsTest, AgreesWithThePeersOnJapaneseTexts) {
    if (MbcsCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    // The cells must hold code page 932 bytes like the formulas that read them. They are entered
    // before any row is computed, and a failed entry ends the test, because the rows that use A6
    // and A7 would mean nothing.
    for (const auto& cell : kJapaneseDataCells)
        ASSERT_EQ(0, Enter(ParseCellName(cell[0]), InCodePage932(cell[1]))) << cell[0];
    const std::vector<PeerRow> rows = ReadPeerRows("text_dbcs.txt");
    ASSERT_GT(rows.size(), 50u) << "the fixture is read";
    for (const PeerRow& row : rows) {
        SCOPED_TRACE(row.cell + " " + row.formula);
        // The fixture is in UTF-8, so the formula is converted before computing and the expected
        // value before comparing. The trace and the rule stay in UTF-8.
        const std::string computed = Compute(InCodePage932(row.formula), row.cell);
        if (row.own.empty()) {
            ASSERT_EQ(row.gnumeric, row.libreOffice) << "peers that disagree need this system's rule";
            EXPECT_EQ(InCodePage932(row.gnumeric), computed);
        } else {
            EXPECT_FALSE(row.rule.empty()) << "a deliberate difference says why";
            EXPECT_EQ(InCodePage932(row.own), computed) << row.rule;
        }
    }
}

} // namespace
