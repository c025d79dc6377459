//===- tests/formula/lookup_functions_test.cpp - Reference functions -------===//
//
// ROW, COLUMN, ROWS, COLUMNS, ADDRESS, OFFSET, INDEX and INDIRECT, entered as formulas into a
// workbook and evaluated by the real parser and interpreter. Reference results are
// read through the cell that stores them, or measured by ROW, COLUMN, ROWS and
// COLUMNS around them.
//
//===----------------------------------------------------------------------===//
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
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

struct Case {
    const char* formula;
    const char* expected;
};

class LookupFunctionsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        InstallProgramServices();
    }

    void SetUp() override {
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        ASSERT_EQ(0, m_book->SetSheetCount(2));
        // A1:A3 = 1, 2, 3; B1 = "x"; Sheet2!A2 = 9.
        for (int row = 0; row < 3; ++row)
            Sheet().GetConstantCell(int16_t(row), 0)->SetNumber(row + 1);
        Sheet().GetConstantCell(0, 1)->SetText("x");
        m_book->GetSheet(1)->GetConstantCell(1, 0)->SetNumber(9);
    }
    void TearDown() override {
        m_book->Release(false);
        EXPECT_EQ(nullptr, EvalContext::Innermost());
        EXPECT_EQ(-1, EvalValueStack::Instance().Top());
    }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    /// Enters `formula` (without its "=") at `cell` and answers the value it stores.
    std::string Compute(const std::string& formula, const std::string& cell = "D12") {
        const CellRef at = ParseCellName(cell);
        const int code = Sheet().SetCellFormula(at, formula.c_str() + 1, false);
        if (code != 0)
            return "entry refused " + std::to_string(code);
        Sheet().ReadCellNumber(at, true);
        const ValueCell* stored = Sheet().GetCellAt(at);
        return stored ? Show(stored->Value().Wide()) : "no cell";
    }

    void ExpectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(c.expected, Compute(c.formula)) << c.formula;
    }

    CSSBook* m_book = nullptr;
};

TEST_F(LookupFunctionsTest, RowAndColumnGiveTheFirstCellOrTheEvaluationPosition) {
    EXPECT_EQ("5", Compute("=ROW()", "C5"));
    EXPECT_EQ("3", Compute("=COLUMN()", "C5"));
    ExpectAll({
        {"=ROW(B3:D7)", "3"},
        {"=COLUMN(B3:D7)", "2"},
        {"=ROW(D7:B3)", "3"}, // corners in any order
        {"=ROW(IV16384)", "16384"},
        {"=COLUMN(IV16384)", "256"},
        {"=ROW(5)", "#REF!"},
        {"=COLUMN(5)", "#VALUE!"},
        {"=ROW(\"A1\")", "#REF!"},
        {"=ROW(1/0)", "#DIV/0!"}, // an error argument stays
        {"=COLUMN(NA())", "#N/A"},
    });
}

TEST_F(LookupFunctionsTest, RowsAndColumnsMeasureCellsAndAreasOnly) {
    ExpectAll({
        {"=ROWS(A1:A10)", "10"},
        {"=COLUMNS(A1:C10)", "3"},
        {"=ROWS(B2)", "1"},
        {"=COLUMNS(B2)", "1"},
        {"=ROWS(A1:IV16384)", "16384"},
        {"=COLUMNS(A1:IV16384)", "256"},
        {"=ROWS(5)", "#VALUE!"},
        {"=COLUMNS((A1,B2:B3))", "#VALUE!"},
        {"=ROWS(Sheet1:Sheet2!A1:A3)", "#VALUE!"},
        {"=COLUMNS(1/0)", "#DIV/0!"},
    });
}

TEST_F(LookupFunctionsTest, AddressWritesEachKindAndRefusesWhatLiesOutsideTheSheet) {
    ExpectAll({
        {"=ADDRESS(3,2)", "$B$3"},
        {"=ADDRESS(3,2,1)", "$B$3"},
        {"=ADDRESS(3,2,2)", "B$3"},
        {"=ADDRESS(3,2,3)", "$B3"},
        {"=ADDRESS(3,2,4)", "B3"},
        {"=ADDRESS(3.9,2.9,4.5)", "B3"}, // truncated
        {"=ADDRESS(1,1,1,TRUE,\"Sheet2\")", "Sheet2!$A$1"},
        {"=ADDRESS(1,1,1,TRUE,B1)", "x!$A$1"},
        {"=ADDRESS(16384,256)", "$IV$16384"},
        {"=ADDRESS(\"2\",\"3\")", "$C$2"},
        {"=ADDRESS(3,2,1,FALSE)", "#VALUE!"},
        {"=ADDRESS(0,1)", "#VALUE!"},
        {"=ADDRESS(1,0)", "#VALUE!"},
        {"=ADDRESS(16385,1)", "#VALUE!"},
        {"=ADDRESS(1,257)", "#VALUE!"},
        {"=ADDRESS(1,1,0)", "#VALUE!"},
        {"=ADDRESS(1,1,5)", "#VALUE!"},
        {"=ADDRESS(\"x\",1)", "#VALUE!"},
        {"=ADDRESS(1,1/0)", "#DIV/0!"},
        {"=ADDRESS(NA(),1/0)", "#N/A"},
    });
}

TEST_F(LookupFunctionsTest, AddressHasRoomForTheLongestSheetText) {
    // 250 bytes of sheet text and "!$A$1" fill a text exactly; 255 bytes keep the
    // text's first 255 bytes rather than writing past any buffer.
    const std::string name250(250, 'n');
    Sheet().GetConstantCell(0, 2)->SetText(name250.c_str());
    EXPECT_EQ(name250 + "!$A$1", Compute("=ADDRESS(1,1,1,TRUE,C1)"));
    const std::string name255(255, 'm');
    Sheet().GetConstantCell(1, 2)->SetText(name255.c_str());
    EXPECT_EQ(name255, Compute("=ADDRESS(16384,256,1,TRUE,C2)"));
}

TEST_F(LookupFunctionsTest, OffsetMovesAndResizesWithinTheSheet) {
    ExpectAll({
        {"=OFFSET(A1,1,0)", "2"},
        {"=OFFSET(A3,-2,0)", "1"},
        {"=ROW(OFFSET(A1,1,1))", "2"},
        {"=COLUMN(OFFSET(A1,1,1))", "2"},
        {"=ROWS(OFFSET(A1:B2,0,0,3,3))", "3"},
        {"=COLUMNS(OFFSET(A1:B2,0,0,3,3))", "3"},
        {"=ROWS(OFFSET(A1:B2,1,1))", "2"}, // the reference's own size by default
        {"=COLUMNS(OFFSET(A1:C2,1,1,,1))", "1"},
        {"=ROW(OFFSET(A1,16383,255))", "16384"},
        {"=COLUMN(OFFSET(A1,16383,255))", "256"},
        {"=OFFSET(Sheet2!A1,1,0)", "9"}, // stays on the reference's sheet
        {"=OFFSET(A1,-1,0)", "#REF!"},
        {"=OFFSET(A1,0,-1)", "#REF!"},
        {"=OFFSET(A1,16384,0)", "#REF!"},
        {"=OFFSET(A1,0,256)", "#REF!"},
        {"=OFFSET(A16384,0,0,2)", "#REF!"},
        {"=OFFSET(IV1,0,0,1,2)", "#REF!"},
        {"=OFFSET(A1,0,0,0)", "#REF!"},
        {"=OFFSET(A1,0,0,1,0)", "#REF!"},
        {"=OFFSET(5,1,1)", "#VALUE!"},
        {"=OFFSET(A1,\"x\",0)", "#VALUE!"},
        {"=OFFSET(A1,1/0,NA())", "#DIV/0!"},
    });
}

TEST_F(LookupFunctionsTest, OffsetArgumentsOfAnySizeNeverWrapIntoTheSheet) {
    // Moves that would land inside the sheet once cut to 16 bits, or that overflow a
    // 32-bit sum, are refused as lying outside it.
    ExpectAll({
        {"=OFFSET(A1,65536,0)", "#REF!"},
        {"=OFFSET(A1,0,65536)", "#REF!"},
        {"=OFFSET(A1,65537,65537)", "#REF!"},
        {"=OFFSET(B5,2147483647,2147483647)", "#REF!"},
        {"=OFFSET(B5,-2147483648,0)", "#REF!"},
        {"=OFFSET(A1,0,0,32767,1)", "#REF!"},
        {"=OFFSET(A1,4294967296,0)", "#VALUE!"},
        {"=OFFSET(A1,0,0,32768)", "#VALUE!"},
        {"=OFFSET(A1,0,0,-1)", "#VALUE!"},
    });
}

TEST_F(LookupFunctionsTest, IndexPicksACellOfAnAreaOrOfAListOfAreas) {
    ExpectAll({
        {"=INDEX(A1:A3,2)", "2"},
        {"=ROW(INDEX(A1:C3,2,3))", "2"},
        {"=COLUMN(INDEX(A1:C3,2,3))", "3"},
        {"=COLUMN(INDEX(A1:C3,,2))", "2"}, // a missing row keeps 1
        {"=ROW(INDEX(C3:A1,3,1))", "3"},
        {"=COLUMN(INDEX((A1:B2,D1:E2),1,1,2))", "4"},
        {"=ROW(INDEX((A1:B2,D1:E2),2,2,1))", "2"},
        {"=INDEX(B1,1,1)", "x"},
        {"=INDEX(A1:C3,0,1)", "#VALUE!"},
        {"=INDEX(A1:C3,1,0)", "#VALUE!"},
        {"=INDEX(A1:C3,0,4)", "#REF!"}, // past the area before a 0
        {"=INDEX(A1:C3,4,1)", "#REF!"},
        {"=INDEX(A1:C3,-1,1)", "#REF!"},
        {"=INDEX(B2,2)", "#REF!"},
        {"=INDEX((A1:B2,D1:E2),1,1,3)", "#REF!"},
        {"=INDEX(A1:B2,1,1,2)", "#REF!"},
        {"=INDEX(A1:B2,1,1,0)", "#VALUE!"},
        {"=INDEX(A1:C3,4294967296)", "#VALUE!"},
        {"=INDEX(5,1,1)", "#VALUE!"},
        {"=INDEX(1/0,1)", "#DIV/0!"},
        {"=INDEX(A1:C3,\"x\")", "#VALUE!"},
    });
}

TEST_F(LookupFunctionsTest, IndirectGivesOnlyReferencesTheSheetHolds) {
    ExpectAll({
        {"=INDIRECT(\"A2\")", "2"},
        {"=INDIRECT(\"a3\",TRUE)", "3"},
        {"=INDIRECT(\"A2\",FALSE)", "2"}, // only A1 text is read
        {"=ROWS(INDIRECT(\"A1:B3\"))", "3"},
        {"=ROWS(INDIRECT(\"Sheet2!A1:A3\"))", "3"},
        {"=INDIRECT(\"Sheet2!A2\")", "9"},
        {"=INDIRECT(\"Sheet2!A2\")+1", "10"},
        {"=SUM(INDIRECT(\"Sheet2!A1:A3\"))", "9"},
        {"=ROW(INDIRECT(\"Sheet2!A2\"))", "2"},
        {"=COLUMNS(INDIRECT(\"(A1,B1:C1)\"))", "#VALUE!"}, // a list of areas stays one
        {"=ROW(INDIRECT(\"IV16384\"))", "16384"},
        {"=INDIRECT(\"IW1\")", "#REF!"},
        {"=INDIRECT(\"A16385\")", "#REF!"},
        {"=INDIRECT(\"A99999999999\")", "#REF!"},
        {"=INDIRECT(\"Sheet9!A1\")", "#REF!"},
        {"=INDIRECT(\"Sheet1:Sheet9!A2\")", "#REF!"}, // not cut to Sheet1!A2
        {"=SUM(INDIRECT(\"Sheet2:Sheet1!A2\"))", "11"},
        {"=INDIRECT(\"Nowhere\")", "#REF!"},
        {"=INDIRECT(\"5\")", "#REF!"},
        {"=INDIRECT(\"1+\")", "#REF!"},
        {"=INDIRECT(\"\")", "#REF!"},
        {"=INDIRECT(B1)", "#REF!"},
        {"=INDIRECT(1/0)", "#DIV/0!"},
        {"=INDIRECT(\"A1\",\"x\")", "#VALUE!"},
    });
}

TEST_F(LookupFunctionsTest, IndirectOutsideAFormulaCellGivesRef) {
    EvalContextScope scope;
    scope.Push(m_book, &Sheet(), &Sheet().ExternLinks(), nullptr, 0, 0);
    FormulaValue slot;
    slot.SetText("A1");
    BuiltinFunctions().Find(148)->Evaluate(&slot, 1);
    EXPECT_EQ(kErrorRef, slot.GetErrorCode());
}

} // namespace

namespace {

/// Lookups over a small sheet: ascending numbers with a gap in A1:A4 and their names in
/// B; unsorted mixed values in C1:C5; descending numbers in E1:E3; a two-row table in
/// A8:C9; and a second sheet holding a result vector.
class LookupScanTest : public FormulaSheetTest {
protected:
    void SetUp() override {
        FormulaSheetTest::SetUp();
        ASSERT_EQ(0, m_book->SetSheetCount(2));
        const char* const cells[][2] = {
            {"A1", "1"},     {"A2", "3"},      {"A4", "5"},    {"B1", "one"},  {"B2", "three"}, {"B4", "five"},
            {"C1", "pear"},  {"C2", "Apple"},  {"C3", "TRUE"}, {"C4", "=1/0"}, {"C5", "7"},     {"E1", "9"},
            {"E2", "5"},     {"E3", "1"},      {"A8", "10"},   {"B8", "20"},   {"C8", "30"},    {"A9", "a"},
            {"B9", "b"},     {"C9", "c"},
        };
        FillCells(cells);
        for (int row = 0; row < 4; ++row)
            m_book->GetSheet(1)->GetConstantCell(int16_t(row), 0)->SetNumber(100 + row);
    }

    void ExpectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(c.expected, Compute(c.formula, "H20")) << c.formula;
    }
};

TEST_F(LookupScanTest, MatchFindsByEachKind) {
    ExpectAll({
        // Ascending: the last value not above the lookup value; the gap at A3 is passed over.
        {"=MATCH(4,A1:A4)", "2"},
        {"=MATCH(3,A1:A4,1)", "2"},
        {"=MATCH(9,A1:A4)", "4"},
        {"=MATCH(0,A1:A4)", "#N/A"},
        // Descending.
        {"=MATCH(6,E1:E3,-1)", "1"},
        {"=MATCH(5,E1:E3,-1)", "2"},
        {"=MATCH(0,E1:E3,-1)", "3"},
        {"=MATCH(10,E1:E3,-1)", "#N/A"},
        // Exact, over every kind of value; texts ignore case.
        {"=MATCH(5,A1:A4,0)", "4"},
        {"=MATCH(\"apple\",C1:C5,0)", "2"},
        {"=MATCH(TRUE,C1:C5,0)", "3"},
        {"=MATCH(7,C1:C5,0)", "5"},
        {"=MATCH(\"7\",C1:C5,0)", "#N/A"},
        {"=MATCH(8,C1:C5,0)", "#N/A"},
        // A text with type 0 is a wildcard pattern; a number is not.
        {"=MATCH(\"a*\",C1:C5,0)", "2"},
        {"=MATCH(\"p?ar\",C1:C5,0)", "1"},
        {"=MATCH(\"*\",C1:C5,0)", "1"},
        {"=MATCH(\"?\",C1:C5,0)", "#N/A"},
        // Along a row; refusals.
        {"=MATCH(25,A8:C8)", "2"},
        {"=MATCH(1,A1:B2)", "#N/A"},
        {"=MATCH(1,5)", "#N/A"},
        {"=MATCH(1/0,A1:A4)", "#DIV/0!"},
        {"=MATCH(Z1,A1:A4,0)", "#N/A"},
        {"=MATCH(1,A1:A4,\"x\")", "#VALUE!"},
    });
}

TEST_F(LookupScanTest, SortedLookupsOverWholeColumnsAnswerTheLastValueNotTheLastRow) {
    ExpectAll({
        {"=MATCH(9,A1:A16384)", "4"},
        {"=VLOOKUP(9,A1:B16384,2)", "five"},
        {"=LOOKUP(9,A1:A16384,B1:B16384)", "five"},
        {"=HLOOKUP(99,A8:IV9,2)", "c"},
        {"=MATCH(0,E1:E16384,-1)", "3"},
    });
}

TEST_F(LookupScanTest, VerticalAndHorizontalLookupsReadTheFoundRowOrColumn) {
    ExpectAll({
        {"=VLOOKUP(3,A1:B4,2,FALSE)", "three"},
        {"=VLOOKUP(3.5,A1:B4,2)", "three"},
        {"=VLOOKUP(4,A1:B4,1)", "3"},
        {"=VLOOKUP(0,A1:B4,2)", "#N/A"},
        {"=VLOOKUP(4,A1:B4,2,FALSE)", "#N/A"},
        {"=VLOOKUP(3,A1:B4,3)", "#REF!"},
        {"=VLOOKUP(3,A1:B4,0)", "#REF!"},
        {"=VLOOKUP(1,A1:F4,6)", "0"}, // a found position without a cell is blank
        {"=VLOOKUP(1/0,A1:B4,2)", "#DIV/0!"},
        {"=VLOOKUP(1,5,2)", "#N/A"},
        {"=VLOOKUP(1,A1:B4,\"x\")", "#VALUE!"},
        {"=HLOOKUP(25,A8:C9,2)", "b"},
        {"=HLOOKUP(20,A8:C9,2,FALSE)", "b"},
        {"=HLOOKUP(25,A8:C9,2,FALSE)", "#N/A"},
        {"=HLOOKUP(25,A8:C9,3)", "#REF!"},
        {"=HLOOKUP(5,A8:C9,1)", "#N/A"},
    });
}

TEST_F(LookupScanTest, LookupReadsItsResultVectorAlongItsOwnSideAndSheet) {
    ExpectAll({
        {"=LOOKUP(4,A1:A4,B1:B4)", "three"},
        {"=LOOKUP(4,A1:B4)", "three"},   // array form: from the last column
        {"=LOOKUP(25,A8:C9)", "b"},      // array form along the longer side: from the last row
        {"=LOOKUP(4,A1:A4,A8:C8)", "20"}, // a result vector across a row
        {"=LOOKUP(4,A1:A4,Sheet2!A1:A4)", "101"},
        {"=LOOKUP(0,A1:A4,B1:B4)", "#N/A"},
        {"=LOOKUP(4,5)", "#N/A"},
        {"=LOOKUP(4,A1:A4,5)", "#N/A"},
    });
}

TEST_F(LookupScanTest, TheScanPassesOverMissingAndBlankCellsAndChecksTheAnswerCell) {
    // The sheet's own entry point, with a result offset that leaves the sheet.
    FormulaValue value;
    value.SetNumber(4);
    int position = 0;
    CellRef found;
    const CSSRange column(0, 0, 3, 0);
    EXPECT_EQ(0, Sheet().LookupScan(value, column, nullptr, CSSSheet::kLookupAscending, CSSSheet::kLookupDown, 1,
                                    position, found));
    EXPECT_EQ(2, position);
    EXPECT_EQ(1, found.GetRow());
    EXPECT_EQ(1, found.GetCol());
    EXPECT_EQ(kErrorNA, Sheet().LookupScan(value, column, nullptr, CSSSheet::kLookupAscending,
                                           CSSSheet::kLookupDown, 300, position, found));
    // A formatted empty cell holds nothing to find.
    Sheet().GetConstantCell(2, 0);
    EXPECT_EQ("2", Compute("=MATCH(4,A1:A4)", "H20"));
    EXPECT_EQ("#N/A", Compute("=MATCH(Z1,A1:A4,0)", "H20"));
}

//===-- The peers' table -----------------------------------------------------------===//

// The cases Gnumeric and LibreOffice computed (tests/fixtures/functions/lookup.txt,
// made by make_lookup.py beside it) over sorted, unsorted and whole-column data.
class LookupPeersTest : public FormulaSheetTest {
protected:
    void SetUp() override {
        FormulaSheetTest::SetUp();
        FillCells(kLookupDataCells);
    }
};

TEST_F(LookupPeersTest, AgreesWithThePeersButWhereItsRuleDiffers) {
    ExpectPeerTable("lookup.txt", 200);
}

} // namespace
