//===- tests/formula/logical_functions_test.cpp - Logical and information functions -===//
//
// NOT, AND, OR, IF, CHOOSE, TRUE, FALSE and the information functions, entered as
// formulas into a workbook and evaluated by the real parser and interpreter; the
// table of cases whose values Gnumeric and LibreOffice computed lives in
// tests/fixtures/functions/logical.txt (made by make_logical.py beside it).
//
//===----------------------------------------------------------------------===//
#include "values/compiled_formula.h"
#include "formula/engine_value_services.h"
#include "values/error_values.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "formula/worksheet_function.h"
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
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

// The tables below rest on what these cells hold. A1 is a logical TRUE, A2 the number 5, A3 and A5
// texts, A4 a #DIV/0! error, A7 a logical FALSE and A9 #N/A, while A6 is missing. Changing one
// cell of the data changes the expected results of several tests at once.
class LogicalFunctionsTest : public FormulaSheetTest {
protected:
    void SetUp() override {
        // The base set-up comes first because FillCells writes into the workbook it prepares.
        FormulaSheetTest::SetUp();
        FillCells(kLogicalDataCells);
    }
};

// Results are compared as displayed text, so numbers, logicals and errors share one table.
struct Case {
    const char* formula;
    const char* expected;
};

//===-- Hand tables ------------------------------------------------------------===//

TEST_F(LogicalFunctionsTest, NotReadsItsArgumentAsALogical) {
    // Text counts when it reads as a logical or a number, so "0" gives TRUE while "x" is #VALUE!.
    // The formula sits in row 12, so C1:C30 narrows to the one cell of that row, which reads as
    // false and gives TRUE.
    const std::vector<Case> cases = {
        {"=NOT(0)", "TRUE"},     {"=NOT(2.5)", "FALSE"},     {"=NOT(\"TRUE\")", "FALSE"},
        {"=NOT(\"0\")", "TRUE"}, {"=NOT(\"x\")", "#VALUE!"}, {"=NOT(NA())", "#N/A"},
        {"=NOT(A6)", "TRUE"},    {"=NOT(A1)", "FALSE"},      {"=NOT(A3)", "#VALUE!"},
        {"=NOT(A4)", "#DIV/0!"}, {"=NOT(C1:C30)", "TRUE"},   {"=NOT(TRUE())", "FALSE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Compute(c.formula)) << c.formula;
}

TEST_F(LogicalFunctionsTest, AndAndOrFoldDirectValuesAndLogicalCells) {
    // Neither function may stop early. OR(TRUE,"x") is #VALUE! although its first argument already
    // decides the answer, and in OR(A1:A3,1/0) the number in A2 spoils the result first, yet the
    // later #DIV/0! replaces that #VALUE!.
    const std::vector<Case> cases = {
        {"=AND(TRUE,1)", "TRUE"},
        {"=AND(TRUE,0)", "FALSE"},
        {"=OR(0,0)", "FALSE"},
        {"=OR(0,TRUE)", "TRUE"},
        {"=AND(B1:B2)", "TRUE"},
        {"=AND(A7,B1)", "FALSE"},
        {"=OR(A7,B1)", "TRUE"},
        {"=AND(A1,A6)", "TRUE"},       // a missing cell is not visited
        {"=AND(A1:A1,C1:C5)", "TRUE"}, // nor an empty range
        // Kept: only logicals count in referenced cells; a number or text there spoils it.
        {"=AND(A1:A2)", "#VALUE!"},
        {"=OR(B1:B3)", "#VALUE!"},
        {"=AND(A1,A3)", "#VALUE!"},
        {"=AND(A5,TRUE)", "#VALUE!"},
        {"=AND(C1:C3)", "#VALUE!"},    // no logical at all
        {"=AND(\"TRUE\")", "#VALUE!"}, // a typed text
        {"=OR(TRUE,\"x\")", "#VALUE!"},
        {"=OR(A1:A3,1/0)", "#DIV/0!"}, // an error always wins
        {"=AND(A4,TRUE)", "#DIV/0!"},
        {"=OR(NA(),1/0)", "#N/A"}, // the leftmost error
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Compute(c.formula)) << c.formula;
}

TEST_F(LogicalFunctionsTest, AndOrAcrossSheetsAndListsOfAreas) {
    // The formulas name Sheet2 and Sheet3, which are indexes 1 and 2 here. The assertion stops the
    // test before GetSheet is used on a sheet that was not made.
    ASSERT_EQ(0, m_book->SetSheetCount(3));
    // The two sheets hold opposite values so that both must be visited: AND is FALSE only if
    // Sheet3 is read, and OR is TRUE only if Sheet2 is.
    m_book->GetSheet(1)->GetConstantCell(0, 0)->SetLogical(1);
    m_book->GetSheet(2)->GetConstantCell(0, 0)->SetLogical(0);
    // The inner parentheses make a list of areas that is passed as one argument. Its cells follow
    // the same rule as a plain reference, so the number in A2 spoils the second list.
    const std::vector<Case> cases = {
        {"=AND(Sheet2:Sheet3!A1)", "FALSE"},
        {"=OR(Sheet2:Sheet3!A1)", "TRUE"},
        {"=AND((A1,B1:B2))", "TRUE"},
        {"=AND((A1,A2))", "#VALUE!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Compute(c.formula)) << c.formula;
}

TEST_F(LogicalFunctionsTest, IfAndChooseAsTheParserWritesThem) {
    // A false IF without a third argument answers the logical FALSE, and a CHOOSE index past the
    // last choice is #VALUE!. The SUM case shows that the branch is not narrowed to one cell:
    // A2:B3 does not meet row 12, so narrowing would lose the 5 in A2.
    const std::vector<Case> cases = {
        {"=IF(FALSE,1)", "FALSE"},       {"=IF(TRUE,1)", "1"},          {"=IF(FALSE,1,2)", "2"},
        {"=IF(NA(),1,2)", "#N/A"},       {"=IF(\"x\",1,2)", "#VALUE!"}, {"=IF(A1,A2,A3)", "5"},
        {"=SUM(IF(TRUE,A2:B3))", "5"}, // the area itself comes out
        {"=CHOOSE(2,\"a\",\"b\")", "b"}, {"=CHOOSE(3,1,2)", "#VALUE!"}, {"=TRUE()", "TRUE"},
        {"=FALSE()", "FALSE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Compute(c.formula)) << c.formula;
}

//===-- IF and CHOOSE without attribute tokens ----------------------------------===//

Bytes Bool(bool v) {
    return {ptgBool, static_cast<uint8_t>(v ? 1 : 0)};
}
/// IF or CHOOSE as other programs write them: a plain call over computed arguments.
Bytes EagerCall(uint16_t number, std::initializer_list<Bytes> args) {
    // Tokens are in postfix order: every argument's bytes from left to right, then the call with
    // its argument count. An argument may itself be an EagerCall, which is how the nested cases
    // are built. The count includes the condition or index and must fit in one byte.
    Bytes out;
    for (const Bytes& a : args)
        out = Cat({out, a});
    return Cat({out, FuncVar(number, static_cast<uint8_t>(args.size()))});
}
constexpr uint16_t kIf = kFunctionIf;
constexpr uint16_t kChoose = kFunctionChoose;
constexpr uint16_t kFunctionAnd = 36;

TEST_F(LogicalFunctionsTest, IfAndChooseGiveTheSameWithAndWithoutAttributeTokens) {
    // Both encodings stand for the same formula and share one expected value, so a difference
    // between the jumping and the plain evaluation shows up as one failing line.
    struct TokenCase {
        const char* what;
        Bytes lazy;
        Bytes eager;
        // With attribute tokens the unchosen branch is jumped over; without them every argument is
        // computed and the function picks one. In the last case the false condition jumps past
        // Int(1) to a plain IF(TRUE,9), which must still find its own two arguments and give 9.
        const char* expected;
    } const cases[] = {
        {"IF(TRUE,7)", If(Bool(true), Int(7)), EagerCall(kIf, {Bool(true), Int(7)}), "7"},
        {"IF(FALSE,7)", If(Bool(false), Int(7)), EagerCall(kIf, {Bool(false), Int(7)}), "FALSE"},
        {"IF(FALSE,7,8)", If(Bool(false), Int(7), Int(8)), EagerCall(kIf, {Bool(false), Int(7), Int(8)}),
         "8"},
        {"IF(TRUE,A2)", If(Bool(true), Ref(1, 0)), EagerCall(kIf, {Bool(true), Ref(1, 0)}), "5"},
        {"IF(\"x\",7)", If(Str("x"), Int(7)), EagerCall(kIf, {Str("x"), Int(7)}), "#VALUE!"},
        {"CHOOSE(2,5,6)", Choose(Int(2), {Int(5), Int(6)}), EagerCall(kChoose, {Int(2), Int(5), Int(6)}),
         "6"},
        {"CHOOSE(1,IF(FALSE,7))", Choose(Int(1), {If(Bool(false), Int(7))}),
         EagerCall(kChoose, {Int(1), EagerCall(kIf, {Bool(false), Int(7)})}), "FALSE"},
        {"CHOOSE(3,5,6)", Choose(Int(3), {Int(5), Int(6)}), EagerCall(kChoose, {Int(3), Int(5), Int(6)}),
         "#VALUE!"},
        // A plain IF inside the branch an attribute jump lands on.
        {"IF(FALSE,1,IF(TRUE,9))", If(Bool(false), Int(1), EagerCall(kIf, {Bool(true), Int(9)})),
         EagerCall(kIf, {Bool(false), Int(1), EagerCall(kIf, {Bool(true), Int(9)})}), "9"},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(c.expected, Evaluate(c.lazy)) << c.what << " with attribute tokens";
        EXPECT_EQ(c.expected, Evaluate(c.eager)) << c.what << " without";
    }
}

// Calls the evaluator directly on an argument array. Slot 0 holds the condition on entry and the
// result on return.
TEST_F(LogicalFunctionsTest, IfEvaluatorChoosesAmongTheFullArgumentList) {
    WorksheetFunction* function = BuiltinFunctions().Find(kIf);
    ASSERT_NE(nullptr, function);
    FormulaValue slots[2];
    slots[0].SetLogical(1);
    slots[1].SetText("a text longer than eleven bytes");
    function->Evaluate(slots, 2);
    EXPECT_EQ("a text longer than eleven bytes", Show(slots[0]));
    // The chosen text has moved into slot 0, so its argument slot must be left blank.
    EXPECT_TRUE(slots[1].IsBlank());
    // The same array serves again for a false condition with no third argument. The result is
    // FALSE, and the unused 4 must be cleared from its slot too.
    slots[0].SetLogical(0);
    slots[1].SetNumber(4);
    function->Evaluate(slots, 2);
    EXPECT_EQ("FALSE", Show(slots[0]));
    EXPECT_TRUE(slots[1].IsBlank());
    slots[0].Release();
}

//===-- Information functions ----------------------------------------------------===//

TEST_F(LogicalFunctionsTest, InformationFunctionsClassifyWithoutFailing) {
    // The IS functions and TYPE answer about an error instead of passing it on, whereas N returns
    // it. ISERR leaves out #N/A, which ISERROR includes. N of an area reads its first cell only:
    // A1:B2 gives 1 from the TRUE in A1, and A3:A4 gives 0 from the text in A3 without meeting the
    // error in A4.
    const std::vector<Case> cases = {
        {"=ISBLANK(A6)", "TRUE"},
        {"=ISBLANK(A5)", "FALSE"},
        {"=ISBLANK(\"\")", "FALSE"},
        {"=ISERR(NA())", "FALSE"},
        {"=ISERR(A4)", "TRUE"},
        {"=ISNA(A9)", "TRUE"},
        {"=ISNA(A4)", "FALSE"},
        {"=ISERROR(A9)", "TRUE"},
        {"=ISERROR(A2)", "FALSE"},
        {"=ISLOGICAL(A7)", "TRUE"},
        {"=ISLOGICAL(1)", "FALSE"},
        {"=ISNONTEXT(A6)", "TRUE"},
        {"=ISNONTEXT(A3)", "FALSE"},
        {"=ISNUMBER(A2)", "TRUE"},
        {"=ISNUMBER(A8)", "FALSE"},
        {"=ISNUMBER(A2:A3)", "FALSE"}, // the area does not meet row 12
        {"=ISTEXT(A5)", "TRUE"},
        {"=ISTEXT(A2)", "FALSE"},
        {"=ISREF(A1)", "TRUE"},
        {"=ISREF(A1:B2)", "TRUE"},
        {"=ISREF((A1,B2))", "FALSE"},
        {"=ISREF(1)", "FALSE"},
        {"=ISREF(Sheet1!A1)", "TRUE"},
        {"=TYPE(1/0)", "16"},
        {"=TYPE(A6)", "1"},
        {"=TYPE(TRUE)", "4"},
        {"=TYPE(A3)", "2"},
        {"=TYPE((A1,B2))", "16"},
        {"=ERROR.TYPE(#NULL!)", "1"},
        {"=ERROR.TYPE(NA())", "7"},
        {"=ERROR.TYPE(5)", "#N/A"},
        {"=ERROR.TYPE(A4)", "2"},
        {"=N(TRUE)", "1"},
        {"=N(\"7\")", "0"},
        {"=N(A8)", "0"},
        {"=N(A1:B2)", "1"},
        {"=N(A2)", "5"},
        {"=N(A6)", "0"},
        {"=N(#REF!)", "#REF!"},
        {"=N(A9)", "#N/A"},
        {"=N(A3:A4)", "0"},
        {"=NA()", "#N/A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Compute(c.formula)) << c.formula;
}

TEST_F(LogicalFunctionsTest, AMissingArgumentIsBlank) {
    // The argument is built as a token because it must be present but empty, which differs from a
    // shorter argument list.
    const Bytes missing = {ptgMissArg};
    EXPECT_EQ("TRUE", Evaluate(Cat({missing, Func(38)}))) << "NOT()";
    // A missing argument counts as false here, unlike a reference to a missing cell, which AND
    // skips: AND(A1,A6) is TRUE above.
    EXPECT_EQ("FALSE", Evaluate(Cat({Bool(true), missing, FuncVar(kFunctionAnd, 2)}))) << "AND(TRUE,)";
    EXPECT_EQ("TRUE", Evaluate(Cat({missing, Func(129)}))) << "ISBLANK()";
    EXPECT_EQ("1", Evaluate(Cat({missing, Func(86)}))) << "TYPE()";
}

TEST_F(LogicalFunctionsTest, IsErrorSeesTheFormulaError) {
    // #FORMULA! has no text a formula could spell.
    FormulaValue slot;
    // The error is put straight into the slot and the function is looked up by number, bypassing
    // the parser.
    slot.SetError(kErrorFormula);
    BuiltinFunctions().Find(3)->Compute(&slot);
    EXPECT_EQ("TRUE", Show(slot));
    // Compute writes its answer over the argument, so the slot now holds TRUE and the error must
    // be set again.
    slot.SetError(kErrorFormula);
    BuiltinFunctions().Find(261)->Compute(&slot);
    EXPECT_EQ("8", Show(slot));
}

TEST_F(LogicalFunctionsTest, NOfAReferenceWithoutSheetIsRef) {
    FormulaValue slot;
    // A reference with a null sheet has no cell to read. N must answer #REF! both for a single
    // cell and for an area, which are separate kinds of value.
    slot.SetCellRef(nullptr, CellRef(0, 0));
    BuiltinFunctions().Find(131)->Compute(&slot);
    EXPECT_EQ("#REF!", Show(slot));
    slot.SetAreaRef(nullptr, CellRef(0, 0), CellRef(1, 1));
    BuiltinFunctions().Find(131)->Compute(&slot);
    EXPECT_EQ("#REF!", Show(slot));
}

//===-- The peers' table -----------------------------------------------------------===//

TEST_F(LogicalFunctionsTest, AgreesWithThePeersButWhereItsRuleDiffers) {
    const std::vector<PeerRow> rows = ReadPeerRows("logical.txt");
    // An empty table would let the loop below pass without checking anything.
    ASSERT_GT(rows.size(), 50u) << "the fixture is read";
    for (const PeerRow& row : rows) {
        SCOPED_TRACE(row.cell + " " + row.formula);
        // An empty own value means the peers' answer is expected here too. That needs a single
        // answer, so the assertion ends the test if the two peers disagree.
        if (row.own.empty()) {
            ASSERT_EQ(row.gnumeric, row.libreOffice) << "peers that disagree need this system's rule";
            // The formula is entered at the row's own cell, since a result can depend on position,
            // as when an area is narrowed to the formula's row.
            EXPECT_EQ(row.gnumeric, Compute(row.formula, row.cell));
        } else {
            // A row that departs from the peers must carry its reason, which is also printed if
            // the value does not match.
            EXPECT_FALSE(row.rule.empty()) << "a deliberate difference says why";
            EXPECT_EQ(row.own, Compute(row.formula, row.cell)) << row.rule;
        }
    }
}

} // namespace
