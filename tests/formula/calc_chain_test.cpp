//===- tests/formula/calc_chain_test.cpp - Ordering formula cells ---------===//
#include "formula/calc_chain.h"
#include "values/compiled_formula.h"
#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/model_value_services.h"
#include "model/rows.h"
#include "model/sheet.h"

#include "formula_token_builder.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace formula_test;

namespace {

/// "C4" of row 3, column 2 (columns up to Z).
std::string CellText(int row, int column) {
    // Makes a single letter, so the column must lie in 0 to 25; 26 would give "[".
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
}

/// A book of three sheets Sheet1..Sheet3 (or as many as a test asks for) whose
/// formulas are compiled by the parser, as cell entry compiles them.
class CalcChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallProgramServices();
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        SetSheets(3);
        // Not a member of this fixture, so a value left by an earlier test would last into this
        // one if it were not cleared.
        linksDirty = false;
    }
    void TearDown() override { m_book->Release(false); }
    /// A fresh book, for one case of a table.
    void Reset() {
        // Releases the old book before making the new one. Cells, sheets and name indexes obtained
        // earlier belong to the old book and must not be used afterwards.
        TearDown();
        SetUp();
    }

    void SetSheets(int count) {
        ASSERT_EQ(0, m_book->SetSheetCount(count));
        for (int i = 0; i < count; ++i) {
            // The formulas spell out names such as Sheet2!, so the sheets are named here and the
            // tests do not depend on default names.
            ASSERT_EQ(0, Sheet(i).SetName(("Sheet" + std::to_string(i + 1)).c_str(), false, false));
        }
    }
    CSSSheet& Sheet(int i) { return *m_book->GetSheet(i); }

    /// Puts the formula cell with `tokens` at (row, column) of sheet `sheet`.
    FormulaCell& PutTokens(int sheet, int row, int column, const Bytes& tokens) {
        // Takes the bytes as they are, without the parser. This lets a test store tokens that no
        // formula text would give, such as an index past a table or a reversed area.
        FormulaCell* cell =
            FormulaCell::New(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
        CSSRow* r = Sheet(sheet).GetRow(row);
        // The row must have a slot for the column before SetAt: column 2 needs a size of 3.
        r->EnsureSize(column + 1);
        r->SetAt(column, cell);
        return *cell;
    }
    /// Compiles `text` (without "=") as the formula of (row, column) of `sheet`.
    FormulaCell& Put(int sheet, int row, int column, const std::string& text) {
        ExternLinkTable links(Sheet(sheet).ExternLinks());
        // The parser is given the cell's own position, against which relative references are
        // measured.
        FormulaParser parser(m_book, &Sheet(sheet), &links, row, column, 0, 0, false, true);
        uint16_t length = 0;
        // Run reports how many bytes the tokens take. The cell is then made with that room, and
        // CopyTokens fills it, so the three steps must keep this order.
        EXPECT_EQ(0, parser.Run(text.c_str(), length, 0)) << text;
        FormulaCell* cell = FormulaCell::New(length);
        parser.CopyTokens(cell->Formula());
        CSSRow* r = Sheet(sheet).GetRow(row);
        r->EnsureSize(column + 1);
        r->SetAt(column, cell);
        return *cell;
    }
    /// Defines (or redefines) the name `text` compiled for the owner cell (row,
    /// column); its 1-based index.
    int Define(const std::string& text, const std::string& definition, int row = 0, int column = 0) {
        int index = 0;
        // A known name keeps its index and gets a new definition. A new one is entered before its
        // definition is compiled, so the text may already refer to it.
        if (!m_book->FindName(text.c_str(), index)) {
            EXPECT_EQ(0, m_book->AddNameWithoutDefinition(text.c_str(), index));
        }
        ExternLinkTable links(m_book->ExternLinks());
        // No sheet is passed, unlike for a cell: a reference without a sheet is not tied to one
        // here, and it is the user of the name that decides which sheet is meant.
        FormulaParser parser(m_book, nullptr, &links, row, column, row, column, false, true);
        uint16_t length = 0;
        EXPECT_EQ(0, parser.Run(definition.c_str(), length, 1)) << definition;
        CompiledFormulaPtr formula(CompiledFormula::Allocate(length));
        parser.CopyTokens(*formula);
        EXPECT_EQ(0, m_book->NameAt(index)->SetFormulaTokens(formula->Tokens(), length));
        return index;
    }
    CompiledFormula& Definition(int index) { return *m_book->NameAt(index)->Formula(); }

    /// What the recalculation driver does to build the chain; the chain's cells.
    std::vector<FormulaCell*> BuildChain() {
        // Both results of an earlier build are cleared first, so Circular() and Chain() afterwards
        // speak of this build alone.
        m_book->ClearFlags(kBookCircular);
        m_book->SetCalcChain(nullptr);
        CalcChainBuilder builder(*m_book);
        // When Prepare finds nothing to order, the chain stays null and Build does not run.
        // Otherwise ResetCalcChain must come between the two, as the recalculation does it.
        if (builder.Prepare()) {
            m_book->ResetCalcChain();
            builder.Build();
        }
        return Chain();
    }
    std::vector<FormulaCell*> Chain() const {
        std::vector<FormulaCell*> cells;
        // The chain is linked through the cells themselves. The size limit ends the walk if a
        // faulty link ever leads back to an earlier cell.
        for (FormulaCell* cell = m_book->GetCalcChain(); cell && cells.size() <= kMaxListed;
             cell = cell->GetNext()) {
            cells.push_back(cell);
        }
        return cells;
    }
    /// The chain as "B1 Sheet2!A1 ..."; builds it first.
    std::string ChainText() {
        std::string text;
        for (FormulaCell* cell : BuildChain()) {
            // Cells of the first sheet are written without a sheet name, so "B1" is Sheet1!B1.
            const int sheet = SheetIndexInBook(*m_book, cell->GetSheet());
            text += (text.empty() ? "" : " ") + (sheet > 0 ? "Sheet" + std::to_string(sheet + 1) + "!" : "") +
                    CellText(cell->GetRow(), cell->GetColumn());
        }
        return text;
    }
    // Tells about the latest BuildChain, which clears the flag before it starts; ask only after a
    // build.
    bool Circular() const { return (m_book->GetFlags() & kBookCircular) != 0; }

    // More than the 200,000 cells of the longest test, so a proper chain is listed whole, while
    // one that loops ends after 300,001 entries.
    static constexpr size_t kMaxListed = 300000;
    CSSBook* m_book = nullptr;
};

//===-- Orderings -------------------------------------------------------------===//

TEST_F(CalcChainTest, CellsComeAfterWhatTheyReferTo) {
    struct Cell {
        int sheet, row, column;
        const char* text; ///< formula text, or a number after "#"
    };
    // The expected text fixes the exact order, not just a valid one. In the second case the walk
    // starts at A1 and enters B1:B3; B2 refers back to A1, which is still being walked, so the
    // book is marked circular and B2 is placed. The walk then goes on to B3 and places A1 last:
    // "B2 B3 A1".
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        const char* chain;
        bool circular;
    } const cases[] = {
        {"a chain through a constant",
         {{0, 0, 0, "B1+1"}, {0, 0, 1, "C1*2"}, {0, 0, 2, "#5"}},
         "B1 A1",
         false},
        {"a cycle met inside an area, whose walk goes on",
         {{0, 0, 0, "SUM(B1:B3)"}, {0, 1, 1, "A1"}, {0, 2, 1, "C5*2"}},
         "B2 B3 A1",
         true},
        {"an area that starts at its own cell",
         {{0, 0, 0, "SUM(A1:A3)"}, {0, 1, 0, "1"}, {0, 2, 0, "2"}},
         "A1 A2 A3",
         true},
        {"a cell that refers to itself", {{0, 0, 0, "A1+1"}}, "A1", true},
        {"another sheet", {{0, 0, 0, "Sheet2!A1+1"}, {1, 0, 0, "2"}}, "Sheet2!A1 A1", false},
        {"a span of sheets",
         {{0, 0, 0, "SUM(Sheet2:Sheet3!B2)"}, {1, 1, 1, "Sheet3!B2"}, {2, 1, 1, "1"}},
         "Sheet3!B2 Sheet2!B2 A1",
         false},
        {"a span that reaches back into the walk",
         {{0, 0, 0, "SUM(Sheet1:Sheet2!A1)"}, {1, 0, 0, "1"}},
         "A1 Sheet2!A1",
         true},
        {"both branches of IF",
         {{0, 0, 0, "IF(B1,C1,D1)"}, {0, 0, 3, "1"}, {0, 0, 2, "1"}, {0, 0, 1, "1"}},
         "B1 C1 D1 A1",
         false},
        {"a missing cell and a constant are no precedents",
         {{0, 0, 0, "Z99+B1"}, {0, 0, 1, "#1"}},
         "A1",
         false},
    };
    for (const Case& c : cases) {
        // A fresh book, since formula cells left from the case before would appear in this chain.
        Reset();
        for (const Cell& cell : c.cells) {
            if (cell.text[0] == '#') {
                // The text after "#" becomes a constant. It is no formula cell, so it must not
                // show up in the expected chain.
                Sheet(cell.sheet).GetConstantCell(cell.row, cell.column)->SetNumber(std::stod(cell.text + 1));
            } else {
                Put(cell.sheet, cell.row, cell.column, cell.text);
            }
        }
        // ChainText builds the chain and thereby sets or leaves the flag, so it has to run before
        // Circular() is asked.
        EXPECT_EQ(c.chain, ChainText()) << c.what;
        EXPECT_EQ(c.circular, Circular()) << c.what;
    }
}

TEST_F(CalcChainTest, NamesLeadToTheCellsOfTheirDefinitions) {
    Define("Fixed", "Sheet2!$B$1");
    Define("Twice", "Fixed*2");
    // A1 leads through Twice to Fixed and on to Sheet2!B1, which needs Sheet2!C1. The two names
    // are not cells and leave no trace in the chain.
    Put(0, 0, 0, "Twice");
    Put(1, 0, 1, "C1");
    Put(1, 0, 2, "1");
    EXPECT_EQ("Sheet2!C1 Sheet2!B1 A1", ChainText());

    Reset();
    Define("Here", "$C$1");
    Put(0, 0, 0, "Here");
    Put(0, 0, 2, "1");
    // The same name is used on two sheets and must lead to a different C1 on each. If the first
    // use settled it, Sheet2!A1 would come before Sheet2!C1.
    Put(1, 0, 0, "Here");
    Put(1, 0, 2, "1");
    EXPECT_EQ("C1 A1 Sheet2!C1 Sheet2!A1", ChainText()) << "a plain reference means the user's sheet";

    Reset();
    // Defined at A1 as B1: the cell to the right of its user.
    Define("Right", "B1");
    Put(0, 2, 0, "Right"); // A3 uses B3, B3 uses C3
    Put(0, 2, 1, "Right");
    Put(0, 2, 2, "1");
    // A3 is met first and leads to B3, then C3. Had the name stayed fixed at B1, which is empty,
    // the cells would come out in scan order as A3 B3 C3.
    EXPECT_EQ("C3 B3 A3", ChainText()) << "relative parts measured from each user";

    Reset();
    // The second Define finds the name and replaces its definition under the same index, so `self`
    // still designates it in the last check.
    const int self = Define("Self", "1");
    Define("Self", "Self+B1");
    Put(0, 0, 0, "Self");
    Put(0, 0, 1, "1");
    EXPECT_EQ("B1 A1", ChainText()) << "a name defined in terms of itself";
    EXPECT_FALSE(Circular()) << "a name that uses itself is not a circular reference of cells";
    EXPECT_NE(0, Definition(self).Flags() & kNameRefersToNames);
}

TEST_F(CalcChainTest, NamesAreClassifiedByWhatTheirDefinitionsHold) {
    // With a single sheet, $B$1 can mean only one cell, so a reference without a sheet name counts
    // as absolute. The end of this test shows the other result with three sheets.
    SetSheets(1);
    const int fixed = Define("Fixed", "$B$1");
    const int relative = Define("Relative", "B1");
    const int names = Define("Names", "Fixed+1");
    const int constant = Define("Constant", "1+2");
    const int sheetQualified = Define("SheetQualified", "Sheet1!$B$1:$C$2");
    // Puts a wrong classification on a name that holds no references. Prepare must drop that bit
    // and leave kFormulaCarried, which is not part of the classification.
    Definition(constant).SetFlags(kFormulaCarried | kNameRefersToNames);
    // The cell uses all five names, so the result does not depend on how names without users are
    // treated.
    Put(0, 0, 0, "Fixed+Names+Relative+Constant+SheetQualified");
    CalcChainBuilder builder(*m_book);
    ASSERT_EQ(1, builder.Prepare());
    EXPECT_EQ(kNameHasReferences | kNameAllAbsolute, Definition(fixed).Flags());
    EXPECT_EQ(kNameHasReferences | kNameSomeRelative, Definition(relative).Flags());
    // Its definition holds a name and no cell reference of its own, yet it counts as having
    // references, because the name it uses may lead to cells.
    EXPECT_EQ(kNameHasReferences | kNameRefersToNames, Definition(names).Flags());
    EXPECT_EQ(kFormulaCarried, Definition(constant).Flags()) << "the formula's own bits stay";
    EXPECT_EQ(kNameHasReferences | kNameAllAbsolute, Definition(sheetQualified).Flags());

    m_book->ResetCalcChain();
    builder.Build();
    // Build has taken kNameHasReferences away from the absolute name, so further users pass over
    // references whose cells are already placed. The relative name keeps it, since its references
    // mean other cells for every user.
    EXPECT_EQ(kNameAllAbsolute, Definition(fixed).Flags() & 0xF0)
        << "fixed references are walked once a build";
    EXPECT_EQ(kNameHasReferences | kNameSomeRelative, Definition(relative).Flags());

    Reset();
    const int fixedOfThree = Define("Fixed", "$B$1");
    Put(0, 0, 0, "Fixed");
    BuildChain();
    EXPECT_EQ(kNameHasReferences | kNameSomeRelative, Definition(fixedOfThree).Flags())
        << "with three sheets a plain reference depends on its user's sheet";
}

TEST_F(CalcChainTest, ABookWithoutFormulasHasAnEmptyChainAndItsNamesStayAsTheyAre) {
    const int name = Define("Fixed", "$B$1");
    // Cleared by hand, so any classification made by the build would show as a bit that is set.
    Definition(name).SetFlags(0);
    // A constant gives Prepare nothing to order, so it must not reach the step that classifies the
    // names.
    Sheet(0).GetConstantCell(0, 0)->SetNumber(1);
    EXPECT_TRUE(BuildChain().empty());
    EXPECT_EQ(nullptr, m_book->GetCalcChain());
    EXPECT_EQ(0, Definition(name).Flags());
}

TEST_F(CalcChainTest, LinksOfTheCellsSheetLeadToThisBooksSheetsOnly) {
    ExternLinkTable links(Sheet(0).ExternLinks());
    int own = 0;
    int second = 0;
    int other = 0;
    // Each call returns the link's index through its third argument. The three links stand for the
    // cell's own sheet, another sheet of this book and a sheet of a book that is not this one.
    ASSERT_NE(nullptr, links.AddLinkTo(*m_book, 0, own, kLinkOwnSheet));
    ASSERT_NE(nullptr, links.AddLinkTo(*m_book, 1, second, kLinkThisBookSheet));
    ASSERT_NE(nullptr, links.FindOrAddLink("OTHER.XLS", "Sheet1", other, kLinkOtherBook));
    // Must come after the links are added and before a build, so that the walk can tell which
    // sheet each one designates.
    links.Resolve(*m_book, &Sheet(0));
    const int fixed = Define("Fixed", "$C$1");
    // Opens a stretch of tokens whose plain references belong to the linked sheet, until
    // ptgEndSheet closes it. The token is 11 bytes: code, six bytes, the link index in two, and
    // two more.
    auto sheetToken = [](int link) {
        return Cat({{ptgSheet}, Bytes(6, 0), Word(static_cast<uint16_t>(link)), Bytes(2, 0)});
    };
    const Bytes endSheet = Cat({{ptgEndSheet}, Bytes(4, 0)});
    // Row word 0 and column 1 with no relative bits: $B$1.
    const Bytes b1 = Cat({{ptgRef}, Word(0), {1}});
    const Bytes name = Cat({{ptgName}, Word(static_cast<uint16_t>(fixed)), Bytes(12, 0)});
    // A 3-D reference through links, as files write them (first and last link).
    auto linked3d = [](int first, int last) {
        // The first link stands in the word after the code and the last link in the second of the
        // two sheet words; the word between them is 0 in this form.
        return Cat({{ptgRef3d},
                    Word(static_cast<uint16_t>(first)),
                    Bytes(8, 0),
                    Word(0),
                    Word(static_cast<uint16_t>(last)),
                    Word(0),
                    {1}});
    };
    // B1, C1 and Sheet2!B1 are formulas without precedents, so the builder's scan alone gives "A1
    // B1 C1 Sheet2!B1". A cell that A1 depends on moves ahead of it: for the own sheet the result
    // is "B1 A1 C1 Sheet2!B1". Where the plain order is expected, the tokens must add no
    // dependency.
    struct Case {
        const char* what;
        Bytes tokens;
        const char* chain;
    } const cases[] = {
        {"the own sheet", Cat({sheetToken(own), b1, endSheet}), "B1 A1 C1 Sheet2!B1"},
        {"another sheet of this book", Cat({sheetToken(second), b1, endSheet}), "Sheet2!B1 A1 B1 C1"},
        {"another book: plain references and names passed over", Cat({sheetToken(other), b1, name, endSheet}),
         "A1 B1 C1 Sheet2!B1"},
        {"a link the table does not have", Cat({sheetToken(9), b1}), "A1 B1 C1 Sheet2!B1"},
        {"the end of the sheet token", Cat({sheetToken(other), endSheet, b1}), "B1 A1 C1 Sheet2!B1"},
        {"a 3-D reference through the link to Sheet2", linked3d(second, second), "Sheet2!B1 A1 B1 C1"},
        {"a 3-D span through two links", linked3d(second, own), "B1 Sheet2!B1 A1 C1"},
        {"a 3-D reference into another book", linked3d(other, other), "A1 B1 C1 Sheet2!B1"},
        {"a 3-D span that leaves the book", linked3d(second, other), "A1 B1 C1 Sheet2!B1"},
    };
    for (const Case& c : cases) {
        PutTokens(0, 0, 0, c.tokens);
        Put(0, 0, 1, "1");
        Put(0, 0, 2, "1");
        Put(1, 0, 1, "1");
        EXPECT_EQ(c.chain, ChainText()) << c.what;
    }
}

//===-- Tokens and tables that changed after the formula was kept ----------------===//

TEST_F(CalcChainTest, IndexesThatDesignateNothingAreNoDependency) {
    // These two cells are what a misread index might reach. The expected order is that of the
    // scan, with A1 first, so any dependency found by mistake would move one of them ahead.
    Put(1, 0, 1, "1"); // Sheet2!B1
    Put(2, 0, 1, "1"); // Sheet3!B1
    const uint16_t b1 = MakeRowWord(0, false, false);
    // With 0xFFFF in the link word, the two sheet words are indexes into this book, counted from
    // 0: span3d(1, 2) is Sheet2:Sheet3!B1.
    auto span3d = [&](uint16_t first, uint16_t last) {
        return Cat({{ptgRef3d}, Word(0xFFFF), Bytes(8, 0), Word(first), Word(last), Word(b1), {1}});
    };
    struct Case {
        const char* what;
        Bytes tokens;
    } const cases[] = {
        {"a name past the table", Cat({{ptgName}, Word(40), Bytes(12, 0)})},
        {"name 0", Cat({{ptgName}, Word(0), Bytes(12, 0)})},
        {"a name of this book past the table",
         Cat({{ptgNameX}, Word(0xFFFF), Bytes(8, 0), Word(40), Bytes(12, 0)})},
        {"a link past the table", Cat({{ptgRef3d}, Word(7), Bytes(8, 0), Word(0), Word(7), Word(b1), {1}})},
        {"a span past the sheets", span3d(1, 5)},
        {"a reversed span past the sheets", span3d(9, 1)},
    };
    for (const Case& c : cases) {
        PutTokens(0, 0, 0, c.tokens);
        EXPECT_EQ("A1 Sheet2!B1 Sheet3!B1", ChainText()) << c.what;
    }
    // A sheet deleted after the formula was kept, with nothing to rewrite the formula
    // (start-up installs the reference adjusters, which would narrow the span).
    PutTokens(0, 0, 0, span3d(1, 2));
    // The same span is first shown to work while both sheets exist, so the later change of order
    // comes from the deleted sheet.
    EXPECT_EQ("Sheet2!B1 Sheet3!B1 A1", ChainText());
    const SheetMoveAdjuster installed = InstalledSheetMoveAdjuster();
    InstallSheetMoveAdjuster(nullptr);
    // The result is kept and checked only after the adjuster is back, since an ASSERT returns at
    // once and would leave the program without one.
    const int code = m_book->SetSheetCount(2);
    InstallSheetMoveAdjuster(installed);
    ASSERT_EQ(0, code);
    // The token still holds the last index 2, while the highest sheet is now 1. The whole span is
    // dropped, including Sheet2, which does exist.
    EXPECT_EQ("A1 Sheet2!B1", ChainText()) << "Sheet2:Sheet3 now reaches past the book";
}

TEST_F(CalcChainTest, ReversedAreasAreWalkedCornerToCorner) {
    // An area token holds its two row words first and its two column bytes after them, so the
    // corners are interleaved: row, row, column, column.
    auto area = [](uint8_t code, uint16_t r1, uint8_t c1, uint16_t r2, uint8_t c2) {
        return Cat(
            {{code}, Word(MakeRowWord(r1, false, false)), Word(MakeRowWord(r2, false, false)), {c1, c2}});
    };
    const Bytes cases[] = {
        area(ptgArea, 2, 1, 0, 1),  // B3:B1
        area(ptgArea, 0, 2, 0, 1),  // C1:B1
        area(ptgAreaN, 2, 2, 0, 1), // C3:B1, absolute parts in offset form
    };
    for (const Bytes& tokens : cases) {
        // The sum attribute makes the area the argument of a SUM, as entered formulas have it.
        PutTokens(0, 0, 0, Cat({tokens, Attr(kAttrSum, 0)}));
        Put(0, 0, 1, "1");
        // B1 lies in each of the areas. A loop from the first corner to the last as stored, say
        // from row 2 up to row 0, would visit nothing and leave "A1 B1".
        EXPECT_EQ("B1 A1", ChainText());
    }

    // Sheet3:Sheet2!B1: walked over both sheets and stored back in order.
    FormulaCell& cell = PutTokens(0, 0, 0,
                                  Cat({{ptgRef3d},
                                       Word(0xFFFF),
                                       Bytes(8, 0),
                                       Word(2),
                                       Word(1),
                                       Word(MakeRowWord(0, false, false)),
                                       {1}}));
    Put(1, 0, 1, "1");
    Put(2, 0, 1, "1");
    // The B1 at the end is the one the loop above left on Sheet1. The span does not reach that
    // sheet, so the cell follows in scan order.
    EXPECT_EQ("Sheet2!B1 Sheet3!B1 A1 B1", ChainText());
    // The sheet words follow the code, the link word and eight more bytes, at 1 + 2 + 8 = 11 and
    // 13. The build has put them in order within the cell's own tokens, from 2 and 1 to 1 and 2.
    EXPECT_EQ(1, ReadLE16(cell.Formula().Tokens() + 11));
    EXPECT_EQ(2, ReadLE16(cell.Formula().Tokens() + 13));
}

TEST_F(CalcChainTest, TheWalkStopsAtTheEndOfTheTokens) {
    // Whole tokens stand in the cell's block, but its length ends inside the
    // operand of the last: the bytes past the length are not the formula's.
    const Bytes cases[] = {
        Cat({{ptgRef}, Word(MakeRowWord(0, false, false)), {1}}),
        Cat({{ptgArea}, Word(0), Word(0), {1, 1}}),
        Cat({{ptgRef3d}, Word(0xFFFF), Bytes(8, 0), Word(0), Word(0), Word(0), {1}}),
        Cat({{ptgName}, Word(1), Bytes(12, 0)}),
    };
    // Gives the ptgName case a real target: read past its end, the token would lead to B1 like the
    // others.
    Define("Fixed", "$B$1");
    for (const Bytes& tokens : cases) {
        // A whole token stands in front, so the walk has to get past it and stop inside the
        // second.
        const Bytes whole = Cat({Int(1), tokens});
        FormulaCell& cell = PutTokens(0, 0, 0, whole);
        // The cell was made with room for the full tokens; now the same bytes are set with a
        // length one short. The missing operand byte is therefore still in memory, where a walk
        // that ignores the length would find it.
        cell.Formula().Construct(whole.data(), static_cast<uint16_t>(whole.size() - 1), false, false);
        Put(0, 0, 1, "1");
        // B1 ahead of A1 would mean that the cut token was followed.
        EXPECT_EQ("A1 B1", ChainText()) << "token " << int(tokens[0]);
    }
}

TEST_F(CalcChainTest, NamesUsingNamesTwiceAreWalkedOncePerCell) {
    // Level1 = B1 (walked at every use: the book has three sheets), Level2 =
    // Level1+Level1, ..., Level20 = Level19+Level19: walking every use would make
    // 2^20 walks.
    Define("Level1", "B1");
    // Each level uses the one before it twice, so the number of uses doubles with every step.
    for (int n = 2; n <= 20; ++n) {
        const std::string previous = "Level" + std::to_string(n - 1);
        Define("Level" + std::to_string(n), previous + "+" + previous);
    }
    Put(0, 0, 0, "Level20");
    Put(0, 0, 1, "1");
    // A second user of the same names: its relative reference means another cell (B2), so the walk
    // made for A1 cannot stand in for this one.
    Put(0, 1, 0, "Level20+Level20");
    {
        // Every walk entered takes one saved state from the pools.
        ScopedPoolFailure count(LONG_MAX);
        // The hook allows LONG_MAX allocations, so none fails here and it serves only to count
        // them.
        EXPECT_EQ("B1 A1 A2", ChainText());
        // Twenty names walked once for each of two cells make 40 walks, and the cells add a few.
        // The limit of 100 leaves room for that and is far below the 2^20 of walking every use.
        EXPECT_LT(PoolAllocationsSinceHook(), 100);
    }
}

//===-- Whole books ------------------------------------------------------------===//

/// Checks that the chain holds every formula cell of the book once, and that each
/// comes after the formula cells in `precedents`.
void ExpectOrdered(const std::vector<FormulaCell*>& chain, const std::vector<FormulaCell*>& cells,
                   const std::map<FormulaCell*, std::vector<FormulaCell*>>& precedents, const char* what) {
    std::map<FormulaCell*, size_t> position;
    for (size_t i = 0; i < chain.size(); ++i) {
        // emplace reports false when the cell already has a place, so a cell linked twice is
        // noticed and the first place is kept.
        EXPECT_TRUE(position.emplace(chain[i], i).second) << what << ": a cell twice";
    }
    EXPECT_EQ(cells.size(), chain.size()) << what;
    for (FormulaCell* cell : cells) {
        // With no cell twice and equal counts, finding every cell shows that the chain is exactly
        // the book's formula cells. It must stop here on a failure, because the lookups below
        // would quietly enter a missing cell at place 0.
        ASSERT_TRUE(position.count(cell)) << what << ": a cell left out";
    }
    for (const auto& [user, used] : precedents) {
        for (FormulaCell* precedent : used) {
            EXPECT_LT(position[precedent], position[user]) << what;
        }
    }
}

TEST_F(CalcChainTest, RandomBooksAreOrderedAndTheirCyclesFound) {
    constexpr int kRows = 12;
    constexpr int kColumns = 6;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        Reset();
        const int sheetCount = 2 + static_cast<int>(seed % 2);
        SetSheets(sheetCount);
        const std::string span = "SUM(Sheet1:Sheet" + std::to_string(sheetCount) + "!";
        // Seeded with the case number, which the messages name, so a failing book can be made
        // again.
        std::mt19937 random(seed);
        // A number from 0 to n - 1; n must not be 0.
        auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Every third seed, that is 8 of the 24 books.
        const bool withCycle = seed % 3 == 0;

        // Formula cells at random places, in a random order of dependency: each may
        // use only cells of lower rank (and, for the cycle, one of higher).
        struct Node {
            int sheet, row, column;
            // `terms` is the formula text to be joined later, and `precedents` holds the same
            // dependencies as indexes into `nodes`. The two must be kept in step, as the order is
            // checked against the second.
            std::vector<std::string> terms;
            std::vector<int> precedents;
        };
        std::vector<Node> nodes;
        std::map<std::tuple<int, int, int>, int> at;
        for (int i = 0; i < 45; ++i) {
            const int sheet = below(sheetCount), row = below(kRows), column = below(kColumns);
            // A place drawn twice is taken once, so there may be fewer than 45 nodes. `at` leads
            // from a place back to its index in `nodes`.
            if (at.emplace(std::make_tuple(sheet, row, column), static_cast<int>(nodes.size())).second) {
                nodes.push_back({sheet, row, column, {}, {}});
            }
        }
        for (int i = 0; i < 15; ++i) {
            const int sheet = below(sheetCount), row = below(kRows), column = below(kColumns);
            // Constants go only to free places. They fall inside areas and spans, where the walk
            // must pass over them.
            if (!at.count(std::make_tuple(sheet, row, column))) {
                Sheet(sheet).GetConstantCell(row, column)->SetNumber(i);
            }
        }
        // Becomes a random permutation of the node indexes. As a cell may use only cells of lower
        // rank, the references cannot close a circle, and the order has nothing to do with the
        // places on the sheets.
        std::vector<int> rank(nodes.size());
        for (size_t i = 0; i < rank.size(); ++i) {
            rank[i] = static_cast<int>(i);
        }
        std::shuffle(rank.begin(), rank.end(), random);
        auto sheetPrefix = [](int from, int to) {
            return from == to ? std::string() : "Sheet" + std::to_string(to + 1) + "!";
        };
        // Formula cells of the rectangle on sheets first..last, or false when one of
        // them does not rank below `limit`.
        auto cellsIn = [&](int first, int last, int r1, int c1, int r2, int c2, int limit,
                           std::vector<int>& found) {
            found.clear();
            for (int s = first; s <= last; ++s)
                for (int r = r1; r <= r2; ++r)
                    for (int c = c1; c <= c2; ++c)
                        if (auto it = at.find(std::make_tuple(s, r, c)); it != at.end()) {
                            // The user's own rank is the limit, so this also refuses an area that
                            // covers the user itself. `found` may then be partly filled, and the
                            // caller has to replace it.
                            if (rank[it->second] >= limit)
                                return false;
                            found.push_back(it->second);
                        }
            return true;
        };
        int names = 0;
        for (size_t x = 0; x < nodes.size(); ++x) {
            Node& user = nodes[x];
            // Up to three attempts. One whose target does not rank lower is dropped, so a cell may
            // end up with no terms at all.
            for (int k = below(4); k > 0; --k) {
                const int t = below(static_cast<int>(nodes.size()));
                if (rank[t] >= rank[x])
                    continue;
                const Node& target = nodes[t];
                const std::string cell = CellText(target.row, target.column);
                std::vector<int> found;
                // The area is at most three by three cells and is cut at the edge of the grid.
                const int r2 = std::min(kRows - 1, target.row + below(3));
                const int c2 = std::min(kColumns - 1, target.column + below(3));
                const std::string prefix = sheetPrefix(user.sheet, target.sheet);
                int kind = below(6);
                // Besides testing the rectangle, the call fills `found` with every formula cell in
                // it, which cases 0 and 2 rely on. The fallback to case 1 sets `found` anew.
                if ((kind == 0 && !cellsIn(target.sheet, target.sheet, target.row, target.column, r2, c2,
                                           rank[x], found)) ||
                    (kind == 2 && !cellsIn(0, sheetCount - 1, target.row, target.column, target.row,
                                           target.column, rank[x], found))) {
                    kind = 1; // the area would reach a cell that may not come first
                }
                switch (kind) {
                case 0: // an area from the target
                    user.terms.push_back("SUM(" + prefix + cell + ":" + CellText(r2, c2) + ")");
                    break;
                case 1: // a plain or sheet-qualified reference
                    user.terms.push_back(prefix + cell);
                    found = {t};
                    break;
                case 2: // the same cell over a span of sheets
                    user.terms.push_back(span + cell + ")");
                    break;
                case 3: { // a name of a fixed sheet-qualified reference
                    const std::string name = "Fixed" + std::to_string(++names);
                    // Turns "B7" into "$B$7". Splitting after one letter works because the grid
                    // has just six columns.
                    Define(name, "Sheet" + std::to_string(target.sheet + 1) + "!$" + cell.substr(0, 1) + "$" +
                                     cell.substr(1));
                    user.terms.push_back(name);
                    found = {t};
                    break;
                }
                case 4: { // a name that uses such a name
                    const std::string inner = "Inner" + std::to_string(++names);
                    Define(inner, "Sheet" + std::to_string(target.sheet + 1) + "!$" + cell.substr(0, 1) +
                                      "$" + cell.substr(1));
                    // Inner and outer name share one number, as the counter was already raised for
                    // the inner one, so both are unique in the book.
                    const std::string outer = "Outer" + std::to_string(names);
                    Define(outer, inner + "*2");
                    user.terms.push_back(outer);
                    found = {t};
                    break;
                }
                default: // a plain reference through a name: the user's own sheet
                    // A definition without a sheet means the user's sheet, so such a name cannot
                    // reach a target on another one. A direct reference takes its place there.
                    if (target.sheet != user.sheet) {
                        user.terms.push_back(sheetPrefix(user.sheet, target.sheet) + cell);
                    } else {
                        const std::string name = "Here" + std::to_string(++names);
                        Define(name, "$" + cell.substr(0, 1) + "$" + cell.substr(1));
                        user.terms.push_back(name);
                    }
                    found = {t};
                    break;
                }
                user.precedents.insert(user.precedents.end(), found.begin(), found.end());
            }
        }
        if (withCycle) {
            // The user of a precedent becomes that precedent's precedent as well.
            for (size_t x = 0; x < nodes.size(); ++x) {
                if (!nodes[x].precedents.empty()) {
                    // The user already depends on this cell, so the added reference closes a
                    // circle of two. `precedents` is not extended, since no order could satisfy
                    // both.
                    Node& precedent = nodes[nodes[x].precedents.front()];
                    precedent.terms.push_back(sheetPrefix(precedent.sheet, nodes[x].sheet) +
                                              CellText(nodes[x].row, nodes[x].column));
                    break;
                }
            }
        }
        std::vector<FormulaCell*> cells;
        for (const Node& node : nodes) {
            // The leading 1 makes a valid formula even of a cell without terms.
            std::string text = "1";
            for (const std::string& term : node.terms) {
                text += "+" + term;
            }
            // Compiled only now, when every name the terms mention has been defined. The cells are
            // added in the order of `nodes`, so an index means the same cell in both.
            cells.push_back(&Put(node.sheet, node.row, node.column, text));
        }
        const std::vector<FormulaCell*> chain = BuildChain();
        const std::string what = "seed " + std::to_string(seed);
        if (withCycle) {
            EXPECT_TRUE(Circular()) << what;
            // Within a circle some cell must come before one it uses, so only completeness is
            // checked here, with an empty map.
            ExpectOrdered(chain, cells, {}, what.c_str());
        } else {
            EXPECT_FALSE(Circular()) << what;
            std::map<FormulaCell*, std::vector<FormulaCell*>> precedents;
            for (size_t i = 0; i < nodes.size(); ++i) {
                for (int p : nodes[i].precedents) {
                    precedents[cells[i]].push_back(cells[p]);
                }
            }
            ExpectOrdered(chain, cells, precedents, what.c_str());
        }
    }
}

TEST_F(CalcChainTest, ALongChainOfDependentCellsIsOrderedWithoutRecursion) {
    // 200,000 cells in the scan order of the builder (rows, then columns), each
    // using the next: the first cell's walk goes through all of them.
    constexpr int kColumns = 13;
    constexpr int kCells = 200000;
    for (int i = 0; i < kCells; ++i) {
        const int next = i + 1;
        // With 13 columns, M1 (i = 12) refers to A2, since 13 / 13 = 1 and 13 % 13 = 0. The last
        // cell, i = 199,999, is H15385, which keeps the sheet within 16,384 rows.
        Put(0, i / kColumns, i % kColumns,
            next < kCells ? CellText(next / kColumns, next % kColumns) + "+1" : "1");
    }
    const std::vector<FormulaCell*> chain = BuildChain();
    // Must stop the test on a failure, because the loop below indexes the chain up to kCells.
    ASSERT_EQ(static_cast<size_t>(kCells), chain.size());
    EXPECT_FALSE(Circular());
    for (int i = 0; i < kCells; ++i) {
        // The chain runs backwards through the cells: place 0 holds the last one made, which uses
        // nothing, and A1 comes at the end.
        const int p = kCells - 1 - i;
        const FormulaCell& cell = *chain[i];
        // ASSERT and not EXPECT, so a wrong order gives one message and not up to 200,000.
        ASSERT_EQ(p / kColumns, cell.GetRow());
        ASSERT_EQ(p % kColumns, cell.GetColumn());
    }
}

TEST_F(CalcChainTest, AFailedAllocationKeepsThePlacedCellsAndTheNextBuildIsWhole) {
    Define("Both", "C1+D1");
    Put(0, 0, 0, "B1+Both");
    Put(0, 0, 1, "C1");
    Put(0, 0, 2, "D1");
    Put(0, 0, 3, "1");
    Put(1, 0, 0, "Sheet1!A1");
    // A1 leads to B1, B1 to C1 and C1 to D1, which is placed first. The name then finds C1 and D1
    // already placed, and Sheet2!A1 follows A1.
    const std::string whole = "D1 C1 B1 A1 Sheet2!A1";
    // Allows 0, 1, 2 and so on allocations before one fails, so every allocation that the build
    // makes is the failing one in some pass, until a pass gets through.
    for (long allowed = 0;; ++allowed) {
        bool failed = false;
        {
            ScopedPoolFailure failure(allowed);
            // The pass before may have left part of a chain, so each starts from an empty one.
            m_book->SetCalcChain(nullptr);
            CalcChainBuilder builder(*m_book);
            // Expected to succeed even with no allocation allowed; the failures under test belong
            // to Build.
            ASSERT_EQ(1, builder.Prepare());
            m_book->ResetCalcChain();
            try {
                builder.Build();
            } catch (const CSSMemoryException&) {
                failed = true;
            }
        }
        // Placed cells are whole: a chain properly ended, each cell once and marked.
        const std::vector<FormulaCell*> placed = Chain();
        // A set drops repeated cells, so equal sizes mean that none is linked twice.
        EXPECT_EQ(placed.size(), std::set<FormulaCell*>(placed.begin(), placed.end()).size());
        for (FormulaCell* cell : placed) {
            // Cell and mark must agree: a cell in the chain carries kCellInChain even when the
            // build broke off right after placing it.
            EXPECT_NE(0, cell->GetAttributes() & kCellInChain);
        }
        // The first pass without a failure must have placed all five cells, and it ends the loop.
        if (!failed) {
            EXPECT_EQ(5u, placed.size());
            break;
        }
        EXPECT_LT(placed.size(), 5u);
        // Keeps the loop finite if the build were to fail however many allocations it is allowed.
        ASSERT_LT(allowed, 50);
    }
    // Runs with the failure hook gone. Marks and links left by the passes above must not keep a
    // cell out of the new chain.
    EXPECT_EQ(whole, ChainText()) << "the next build orders every cell";
}

} // namespace
