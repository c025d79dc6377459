//===- tests/formula/financial_functions_test.cpp - Financial functions -----===//
//
// The financial functions evaluated from English formula text in a small book:
// the main paths against values worked out by hand (or by the functions' closed
// forms), each error, the conversions of their arguments, and the bounds that keep
// the iterations of IRR, RATE and VDB from running away; and the table of cases
// Gnumeric and LibreOffice computed (tests/fixtures/functions/financial.txt, made by
// make_financial.py beside it).
//
//===----------------------------------------------------------------------===//
#include "values/error_values.h"
#include "formula/engine_value_services.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "formula/worksheet_function.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/extern_links.h"
#include "model/model_value_services.h"
#include "model/sheet.h"

#include "formula_sheet_test.h"
#include "peer_fixture.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

/// One formula and what it must give: an error's text, or a number to within
/// `tolerance` relative (15 significant digits unless a case says otherwise).
struct Case {
    const char* formula;
    const char* expected;
    double tolerance = 5e-15;
};

class FinancialFunctionsTest : public formula_test::FormulaSheetTest {
protected:
    void SetUp() override {
        FormulaSheetTest::SetUp();
        // A1:A2 -100, 110; B1:B3 -100, 60, 60; C1:C2 100, 100 (no change of sign);
        // D1 the text x; D2 TRUE; D3 #DIV/0!; D4 never filled; E1 the text 10; F1:F3
        // 100, 0, 100 (a discounted sum that is never 0).
        SetNumber(0, 0, -100);
        SetNumber(1, 0, 110);
        SetNumber(0, 1, -100);
        SetNumber(1, 1, 60);
        SetNumber(2, 1, 60);
        SetNumber(0, 2, 100);
        SetNumber(1, 2, 100);
        Sheet().GetConstantCell(0, 3)->SetText("x");
        Sheet().GetConstantCell(1, 3)->SetLogical(true);
        Sheet().GetConstantCell(2, 3)->SetError(ErrorCodeToFileByte(kErrorDiv0));
        Sheet().GetConstantCell(0, 4)->SetText("10");
        SetNumber(0, 5, 100);
        SetNumber(1, 5, 0);
        SetNumber(2, 5, 100);
    }
    void SetNumber(int row, int column, double number) { Sheet().GetConstantCell(row, column)->SetNumber(number); }

    /// The value of English formula `text` evaluated in cell H10.
    std::string Evaluate(const std::string& text) { return EvaluateText(text, CellRef(9, 7)); }

    /// Evaluates each case and checks its result.
    void Expect(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            const std::string actual = Evaluate(c.formula);
            const std::string expected = c.expected;
            if (expected[0] == '#' || actual.empty() || actual[0] == '#' || actual[0] == 'r' || actual[0] == 'u') {
                EXPECT_EQ(expected, actual) << c.formula;
                continue;
            }
            const double want = std::stod(expected);
            const double got = std::stod(actual);
            EXPECT_LE(std::fabs(want - got), c.tolerance * std::fmax(std::fabs(want), 1.0))
                << c.formula << ": expected " << expected << ", got " << actual;
        }
    }
};

TEST_F(FinancialFunctionsTest, TimeValueOfMoney) {
    Expect({
        {"PMT(0,10,1000)", "-100"},
        {"PMT(0.1,0,1000)", "#DIV/0!"},
        {"PMT(0.1,10,1000)", "-162.745394882512", 1e-14},
        {"PMT(0.1,10,1000,0,1)", "-147.950358984101", 1e-14},
        {"FV(0,10,-100)", "1000"},
        {"FV(0.1,2,-100,,1)", "231"},
        {"FV(0.1,2,-100,-1000)", "1420"},
        {"PV(0.1,2,-100)", "173.55371900826447"},
        {"PV(0.1,2,-100,,TRUE)", "190.90909090909091"},
        {"NPER(0,0,100)", "#DIV/0!"},
        {"NPER(0,-100,1000)", "10"},
        {"NPER(0.1,PMT(0.1,10,1000),1000)", "10"},
        {"NPER(0.1,-100,1000)", "#NUM!"}, // the interest alone eats the payment
        {"IPMT(0.1,1,10,1000,0,1)", "0"},
        {"IPMT(0.1,0,10,1000)", "#NUM!"},
        {"IPMT(0.1,1,0,1000)", "#NUM!"},
        {"IPMT(0.1,1,10,1000)", "-100"},
        {"IPMT(0.1,2,10,1000)", "-93.7254605117489", 1e-14},
        {"PPMT(0.1,1,10,1000)", "-62.7453948825115", 1e-14},
        {"PPMT(0.1,0,10,1000)", "#NUM!"},
        {"PPMT(0.1,1,0,1000)", "#DIV/0!"},
    });
}

TEST_F(FinancialFunctionsTest, TimeValuesKeepFifteenDigitsWhereTheRateRoundsOrTheSumsCancel) {
    // The exact values of the formulas over the typed doubles. A monthly rate loses
    // digits in 1 + rate, a rate near 0 in (1 + rate)^n - 1 and in the ratio whose
    // logarithm NPER takes, and the balance late in a loan is the small difference
    // of two large sums.
    Expect({
        {"PMT(0.08/12,10,10000)", "-1037.03208935915217805"},
        {"PMT(1E-8,360,100000)", "-277.77827916696666435"},
        {"PMT(1E-10,10,1000)", "-100.000000055"},
        {"FV(0.05/12,360,-1000,0,1)", "835726.379675477852424"},
        {"PV(1E-10,10,-100)", "999.99999945000000022"},
        {"NPER(1E-10,-100,1000)", "10.0000000055000000036"},
        {"IPMT(0.08/12,5,10,10000)", "-40.5303393026546631808"},
        {"IPMT(0.05/12,360,360,200000)", "-4.4549512283165060014"},
        {"PPMT(0.05/12,180,360,200000,0,1)", "-503.737449934186961111"},
    });
}

TEST_F(FinancialFunctionsTest, APaymentWhoseGrowthLeavesTheRangeOfADoubleIsNoNumber) {
    Expect({
        {"PMT(1000,100,1)", "-1000"},  // 1001^100 is still a double
        {"PMT(1000,200,1)", "#NUM!"},  // 1001^200 is not
        {"PMT(-0.9,1000,1)", "#NUM!"}, // 0.1^1000 is one, but not its reciprocal
        {"IPMT(1000,2,200,1)", "#NUM!"},
        {"PPMT(1000,1,200,1)", "#NUM!"},
        {"FV(-0.5,2000,-1)", "2"}, // a growth that is all but 0 leaves the annuity alone
    });
}

TEST_F(FinancialFunctionsTest, APeriodOutsideTheTermHoldsNoPayment) {
    Expect({
        {"PPMT(0.1,3,3,1000)", "-365.558912386707"},
        {"IPMT(0.1,3,3,1000)", "-36.5558912386707"},
        {"PPMT(0.1,5,3,1000)", "#NUM!"},
        {"PPMT(0.1,3.5,3,1000)", "#NUM!"},
        {"PPMT(0.1,4,3,1000,0,1)", "#NUM!"},
        {"IPMT(0.1,4,3,1000)", "#NUM!"},
        {"IPMT(0.1,11,10,1000)", "#NUM!"},
    });
}

TEST_F(FinancialFunctionsTest, TimeValueArgumentsAreConvertedAndTheLeftmostErrorWins) {
    Expect({
        {"PMT(D4,10,1000)", "-100"},        // a never-filled cell is 0
        {"PMT(0,E1,1000)", "-100"},         // the text 10 of a cell reads as a number
        {"PMT(0,\"10\",1000)", "-100"},
        {"PMT(D1,10,1000)", "#VALUE!"},
        {"PMT(D3,1/0,1000)", "#DIV/0!"},
        {"PMT(#N/A,\"x\",1000)", "#N/A"},
        {"PMT(\"x\",#N/A,1000)", "#VALUE!"},
        {"FV(0.1,2,-100,0,D2)", "231"},      // type TRUE through a reference
        {"FV(0.1,2,-100,0,D4)", "210"},      // a blank type is 0
        {"FV(0.1,2,-100,0,5)", "231"},       // a nonzero number is TRUE
        {"FV(0.1,2,-100,0,\"x\")", "#VALUE!"},
        {"IPMT(0.1,2,10,1000,0,\"x\")", "#VALUE!"},
    });
}

TEST_F(FinancialFunctionsTest, ARateOfMinusOneIsNoNumberOfPeriodsNorADiscount) {
    Expect({
        {"NPER(-1,-100,1000)", "#NUM!"},
        {"NPER(-1,-100,1000,0,1)", "#NUM!"},
        {"NPER(-2,-100,1000)", "#NUM!"},
        {"NPV(-1,100)", "#NUM!"},
        {"NPV(-1,100,200)", "#NUM!"},
        {"IRR(A1:A2,-1)", "#NUM!"},
    });
}

TEST_F(FinancialFunctionsTest, RateFindsTheRootOfTheBalance) {
    Expect({
        {"RATE(10,PMT(0.1,10,1000),1000)", "0.1", 1e-12},
        {"RATE(10,PMT(0.1,10,1000),1000,,,0)", "0.1", 1e-12}, // a guess of 0 starts from 0.1
        {"RATE(10,PMT(0.05,10,1000,0,1),1000,0,1)", "0.05", 1e-12},
        {"RATE(2,0,-100,121)", "0.1", 1e-12},
        {"RATE(10,100,100)", "#NUM!"}, // every flow positive: no root
        {"RATE(10,-100,1000,0,0,\"x\")", "#VALUE!"},
    });
}

TEST_F(FinancialFunctionsTest, RateAndIrrSettleOnlyWhereTheirSumIsZero) {
    // Each of these once ended on a first or late step below 1e-16 at a rate where the
    // balance was far from 0.
    Expect({
        {"RATE(1000,60,-7,-0.5)", "#NUM!"},        // 0.05, where the balance is -1.8E+24
        {"RATE(60,10,-1)", "#NUM!"},               // -1.4657, where it is 6.8 from 0
        {"RATE(12,31,171,0,TRUE)", "#NUM!"},       // -1, where no term is left
        {"IRR(A1:A2,-0.9999999999999999)", "0.1"}, // -0.5 after the first step; the search goes on
        {"RATE(10,-100,1000)", "0"},               // a root of 0 is still found
        {"RATE(36,-30,1000)", "0.00422066754538319197"},
    });
}

TEST_F(FinancialFunctionsTest, IrrFindsTheRateOfTheFlows) {
    Expect({
        {"IRR(A1:A2)", "0.1"},
        {"IRR(A1:A2,0)", "0.1"}, // the guess 0 would make the first secant step 0 / 0
        {"IRR(A1:A2,0.5)", "0.1"},
        {"IRR(B1:B3)", "0.13066238629180749", 1e-12},
        {"IRR(A1)", "#NUM!"},
        {"IRR(C1:C2)", "#NUM!"}, // no change of sign
        {"IRR(A1:D3)", "#DIV/0!"},
        {"IRR(A1:A2,\"x\")", "#VALUE!"},
    });
}

TEST_F(FinancialFunctionsTest, NpvDiscountsTheFirstValueOnce) {
    Expect({
        {"NPV(0.1,110)", "100"},
        {"NPV(0.1,100,#N/A)", "#N/A"},
        {"NPV(0.1,A1:A2)", "0", 1e-13},
        {"NPV(0.1,A2,121)", "200"},
        {"NPV(0.1,D1:D2)", "0"},       // texts and logicals of an area are not numbers
        {"NPV(0.1,TRUE)", "0.90909090909090906"},
        {"NPV(0.1,\"x\")", "#VALUE!"},
        {"NPV(\"x\",100)", "#VALUE!"},
        {"NPV(0.1,D3)", "#DIV/0!"},
    });
}

TEST_F(FinancialFunctionsTest, MirrDiscountsOutflowsAndInflowsAtTheirRates) {
    Expect({
        {"MIRR(B1:B3,0.1,0.12)", "0.12782977438973475"},
        {"MIRR(C1:C2,0.1,0.12)", "#DIV/0!"}, // only positive flows
        {"MIRR(A1,0.1,0.12)", "#DIV/0!"},
        {"MIRR(#N/A,0.1,0.12)", "#N/A"},
        {"MIRR(B1:B3,\"x\",0.12)", "#VALUE!"},
        {"MIRR(B1:D3,0.1,0.12)", "#DIV/0!"}, // the error of D3 ends the walk
    });
}

TEST_F(FinancialFunctionsTest, StraightLineAndSumOfYearsDigits) {
    Expect({
        {"SLN(1000,100,5)", "180"},
        {"SLN(1000,100,0)", "#DIV/0!"},
        {"SLN(\"x\",100,5)", "#VALUE!"},
        {"SYD(1000,100,5,1)", "300"},
        {"SYD(1000,100,5,5)", "60"},
        {"SYD(1000,100,5,6)", "#NUM!"},
        {"SYD(1000,100,5,0)", "#NUM!"},
        {"SYD(1000,-1,5,1)", "#NUM!"},
        {"SYD(1000,100,0,1)", "#NUM!"},
    });
}

TEST_F(FinancialFunctionsTest, FixedDecliningBalance) {
    Expect({
        {"DB(1000,100,5,1,6)", "184.5"},            // rate 0.369
        {"DB(1000,100,5,1)", "369"},
        {"DB(1000,100,5,2)", "232.839"},
        {"DB(1000,100,5,6,6)", "23.85271245878818"}, // the sixth, partial year
        {"DB(1000,100,5,6)", "#NUM!"},
        {"DB(1000,100,5,0)", "#NUM!"},
        {"DB(1000,100,5,1,13)", "#NUM!"},
        {"DB(1000,100,5,1,0)", "#NUM!"},
        {"DB(1000,100,5,-1)", "#VALUE!"}, // no whole number of 0 to 32767,
        {"DB(-1,100,5,1)", "#NUM!"},
        {"DB(1000,1000,5,1)", "0"},
        {"DB(0,0,5,1)", "0"},
        {"DB(1000,100,5,1,D4)", "#NUM!"}, // an empty cell is the month 0
        {"DB(\"x\",100,5,1)", "#VALUE!"},
        {"DB(1000,100,5,\"x\")", "#VALUE!"},
    });
}

TEST_F(FinancialFunctionsTest, VariableDecliningBalance) {
    Expect({
        {"DDB(1000,100,5,1)", "400"},
        {"DDB(1000,100,5,2)", "240"},
        {"DDB(1000,100,5,2,1.5)", "210"},
        {"DDB(1000,100,5,6)", "#NUM!"},
        {"DDB(1000,100,5,1,0)", "#NUM!"},
        {"VDB(1000,100,5,0,2,2,TRUE)", "640"}, // DDB of periods 1 and 2
        {"VDB(1000,100,5,1,3,2,TRUE)", "384"},
        {"VDB(2400,300,10,0,1)", "480"},
        {"VDB(2400,300,120,0,1)", "40"},
        {"VDB(2400,300,120,6,18)", "396.30605326475814", 1e-12},
        {"VDB(2400,300,10,0,0.875,1.5)", "315"},
        {"VDB(2400,300,10,0,10)", "2100"}, // the whole life, switching to straight line
        {"VDB(1000,100,5,3,2)", "#NUM!"},
        {"VDB(1000,100,5,0,6)", "#NUM!"},
        {"VDB(1000,100,5,0,1,2,\"x\")", "#VALUE!"},
    });
}

TEST_F(FinancialFunctionsTest, TheSearchesStopWithinTheirLimits) {
    // A life so long that the switch period no longer steps by one, and balances
    // whose secant wanders (the shared search of RATE and IRR; from -0.9 it would
    // reach a root only after far more than its 100 steps): each ends with #NUM!
    // instead of running on.
    Expect({
        {"VDB(1000,1,1E+300,0,1E+300)", "#NUM!"},
        {"IRR(C1:C2,-0.5)", "#NUM!"},
        {"IRR(F1:F3)", "#NUM!"},
        {"RATE(10,100,100,0,0,-0.9)", "#NUM!"},
        {"RATE(10,100,100)", "#NUM!"},
    });
}

TEST(FinancialRegistration, MirrsCollectorIsNoWorksheetFunction) {
    EXPECT_EQ(nullptr, BuiltinFunctions().FindByName("", true));
    const WorksheetFunction* mirr = BuiltinFunctions().Find(61);
    ASSERT_NE(nullptr, mirr);
    EXPECT_STREQ("MIRR", mirr->EnglishName());
    EXPECT_TRUE(mirr->IsReferenceArgument(0));
    EXPECT_FALSE(mirr->IsReferenceArgument(1));
    const WorksheetFunction* npv = BuiltinFunctions().Find(11);
    ASSERT_NE(nullptr, npv);
    EXPECT_FALSE(npv->IsReferenceArgument(0));
    EXPECT_TRUE(npv->IsReferenceArgument(1));
}

//===-- The peers' table -----------------------------------------------------------===//

class FinancialPeersTest : public formula_test::FormulaSheetTest {
protected:
    void SetUp() override {
        FormulaSheetTest::SetUp();
        FillCells(formula_test::kFinancialDataCells);
    }
};

TEST_F(FinancialPeersTest, AgreesWithThePeersButWhereItsRuleDiffers) {
    ExpectPeerTable("financial.txt", 200);
}

} // namespace
