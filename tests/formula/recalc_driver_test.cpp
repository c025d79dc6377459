//===- tests/formula/recalc_driver_test.cpp - Recalculating workbooks -----===//
#include "formula/recalc_driver.h"
#include "formula/engine_value_services.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "foundation/error_codes.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/model_value_services.h"
#include "model/model_view.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/view_settings.h"

#include "support/allocation_failures.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

/// "C4" of row 3, column 2 (columns up to Z).
std::string CellText(int row, int column) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
}

/// A view as the book sees it that writes what it is told into a shared log and lets
/// a test act from inside the StartRecalc and EndRecalc reports, as a host may.
class RecordingView : public ModelView {
public:
    RecordingView(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void AttachTo(CSSBook& book) {
        m_book = &book;
        book.AddRef();
        book.AddView(this);
    }
    /// What a host's deletion of the view does to the book: the view leaves its chain
    /// and drops its reference, the last one deleting the book; while the view is
    /// pinned, when the last pin goes.
    void Leave() {
        if (m_pins > 0) {
            m_leavePending = true;
            return;
        }
        CSSBook* book = m_book;
        m_book = nullptr;
        book->RemoveView(this);
        book->Release(false);
    }

    std::function<void()> onStartRecalc;
    std::function<void()> onEndRecalc;

    void Pin() override { ++m_pins; }
    void Unpin() override {
        if (--m_pins == 0 && m_leavePending) {
            m_leavePending = false;
            Leave();
        }
    }
    bool IsDeletePending() const override { return m_leavePending; }
    CSSBook* GetBook() const override { return m_book; }
    CSSSheet* GetSheet() const override { return m_book ? m_book->GetSheet(0) : nullptr; }
    /// Only the book's destructor calls this here: the view leaves the book.
    void AttachToSheet(CSSBook* book, BOOL, BOOL, int32_t, BOOL) override {
        if (!book) {
            m_log.push_back(m_name + " detached");
            m_book = nullptr;
        }
    }
    /// Shows `book` without holding a reference, as a view the book outlives does not.
    void Watch(CSSBook& book) {
        m_book = &book;
        book.AddView(this);
    }
    void DetachFromBook() override {}
    void ClearRegionAndSelection() override {}
    void RenumberSheets(int32_t) override {}
    void LoadSheetSettings(BOOL) override {}
    const BookWindowInfo& GetWindowInfo() const override { return m_windowInfo; }
    BookWindowInfo& GetWindowInfo() override { return m_windowInfo; }
    const SheetViewSettings& GetSettings() const override { return m_settings; }
    SheetViewSettings& GetSettings() override { return m_settings; }
    int32_t AfterLoad(BOOL) override { return 0; }
    int LowestFirst(bool columns) const override {
        return columns ? GetSettings().minCol : GetSettings().minRow;
    }
    void SetModified() override {}
    void ClearModifiedMark() override {}
    void RefreshAll(BOOL) override {}
    void Invalidate(const CSSRect*) override {}
    void InvalidateRows(int16_t, int16_t, BOOL) override {}
    void ObjectChanged(GraphicObject*, BOOL, BOOL) override {}
    void RepaintTabs() override {}
    void MarkSelectionRepaint() override {}
    void MarkEditBarTextPending() override {}
    void NotifySelChange() override {}
    void NotifyStartRecalc() override {
        m_log.push_back(m_name + " start");
        if (onStartRecalc)
            onStartRecalc();
    }
    void NotifyEndRecalc() override {
        m_log.push_back(m_name + " end");
        if (onEndRecalc)
            onEndRecalc();
    }
    void RepaintAfterRecalc(BOOL start, BOOL clearMarks, BOOL repaint, int32_t) override {
        m_log.push_back(m_name + (start ? " mark" : "") + (repaint ? " repaint" : "") +
                        (clearMarks ? " clear" : ""));
    }
    void NotifyObjValueChanged(const GraphicObject*, int32_t) override {}
    LRESULT SendNotification(UINT, WPARAM, LPARAM) override { return 0; }
    void NotifyValidationFailed(char*, int32_t, int32_t, int32_t, char*, int16_t*) override {}
    int ShowErrorBox(const char*) override { return 0; }
    // Views are brought up to date by the idle pass; this one has nothing to show.
    virtual void Update() {}

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    CSSBook* m_book = nullptr;
    int m_pins = 0;
    bool m_leavePending = false;
    BookWindowInfo m_windowInfo;
    SheetViewSettings m_settings;
};

/// A book of three sheets Sheet1..Sheet3 whose formulas are entered as a host enters
/// them, with the engine (and so the driver) installed.
class RecalcDriverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallProgramServices(); }
    void SetUp() override { m_book = NewBook(); }
    void TearDown() override {
        if (m_book)
            m_book->Release(false);
    }
    static CSSBook* NewBook(int sheets = 3) {
        auto* book = new CSSBook();
        book->AddRef();
        book->SetDefaults();
        book->EnsureBuiltinTables();
        EXPECT_EQ(0, book->SetSheetCount(sheets));
        for (int i = 0; i < sheets; ++i)
            EXPECT_EQ(0, book->GetSheet(i)->SetName(("Sheet" + std::to_string(i + 1)).c_str(), false, false));
        return book;
    }
    CSSSheet& Sheet(int i = 0) { return *m_book->GetSheet(i); }

    void Formula(int sheet, int row, int column, const std::string& text) {
        ASSERT_EQ(0, Sheet(sheet).SetCellFormula(CellRef(row, column), text.c_str(), false)) << text;
    }
    void Number(int sheet, int row, int column, double number) {
        ASSERT_EQ(0, Sheet(sheet).SetCellNumber(CellRef(row, column), number));
    }
    /// Texts long enough for the string pool, and a chain whose order the builder must
    /// find: B1 to B5 each read the formula below with a text part added, B6 reads A1,
    /// which is set to `input`.
    void MakeTextChain(int input) {
        for (int r = 0; r < kTextChainRows; ++r)
            Formula(0, r, 1,
                    r + 1 < kTextChainRows ? "B" + std::to_string(r + 2) + "&\"-a long text part\""
                                           : "A1&\"\"");
        Number(0, 0, 0, input);
    }
    /// What B1 of the text chain shows when A1 holds `input`.
    static std::string TextChainResult(int input) {
        std::string text = std::to_string(input);
        for (int r = 1; r < kTextChainRows; ++r)
            text += "-a long text part";
        return text;
    }
    std::string TextOfB1() {
        char text[FormulaValue::kFormatBufferSize];
        Value(0, 0, 1).FormatText(text);
        return std::string(text);
    }
    static constexpr int kTextChainRows = 6;

    /// The stored value of a cell, without recalculating.
    const CellValue& Value(int sheet, int row, int column) {
        static const CellValue blank;
        const ValueCell* cell = Sheet(sheet).GetCellAt(CellRef(row, column));
        return cell ? cell->Value() : blank;
    }
    double NumberAt(int sheet, int row, int column) { return Value(sheet, row, column).GetNumber(); }

    /// Every formula cell's stored value by position, as text.
    std::map<std::string, std::string> FormulaResults() {
        std::map<std::string, std::string> results;
        SheetCellIter cells(*m_book);
        for (int more = cells.First(); more; more = cells.NextCell()) {
            char text[FormulaValue::kFormatBufferSize];
            cells.cell->Value().FormatText(text);
            results[std::to_string(cells.sheetIndex) + "!" + CellText(cells.row, cells.column)] = text;
        }
        return results;
    }
    /// The brute-force answer: every formula cell evaluated in storage order, over and
    /// over, until a round changes nothing. False when that does not settle.
    bool BruteForceFixpoint(int rounds) {
        for (int round = 0; round < rounds; ++round) {
            const auto before = FormulaResults();
            for (int s = 0; s < m_book->GetSheetCount(); ++s) {
                for (int r = 0; r < Sheet(s).GetSize(); ++r) {
                    const CSSRow* row = Sheet(s).RowAt(r);
                    for (int c = 0; row && c < row->GetSize(); ++c) {
                        if (row->CellAt(c) && row->CellAt(c)->IsFormula()) {
                            EXPECT_EQ(0, Sheet(s).CalculateCellNow(r, c));
                        }
                    }
                }
            }
            if (FormulaResults() == before)
                return true;
        }
        return false;
    }
    void ForgetFormulaResults() {
        SheetCellIter cells(*m_book);
        for (int more = cells.First(); more; more = cells.NextCell())
            cells.cell->Value().SetNumber(-7);
    }

    CSSBook* m_book = nullptr;
};

//===-- Order ---------------------------------------------------------------===//

/// A random formula book: every formula reads only cells of lower rank, wherever they
/// stand (other sheets, further down, through names), so that one pass in storage
/// order is not enough; `cycle` adds a reference back to a cell of higher rank.
struct RandomBook {
    struct Cell {
        int sheet, row, column;
    };
    std::vector<Cell> cells;
    std::vector<std::string> formulas; // empty for constants
    std::vector<std::string> names;    // what Name_1..Name_k refer to
};

RandomBook MakeRandomBook(unsigned seed, bool cycle) {
    std::mt19937 random(seed);
    RandomBook book;
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Distinct positions in a random order: the order is the rank.
    std::vector<RandomBook::Cell> positions;
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c)
                positions.push_back({s, r, c});
    std::shuffle(positions.begin(), positions.end(), random);
    const int count = 24 + pick(24);
    book.cells.assign(positions.begin(), positions.begin() + count);
    auto reference = [&](const RandomBook::Cell& from, const RandomBook::Cell& to) {
        const std::string cell = CellText(to.row, to.column);
        return to.sheet == from.sheet && pick(2) ? cell : "Sheet" + std::to_string(to.sheet + 1) + "!" + cell;
    };
    // Names of cells among the first few (constants or low-rank formulas).
    for (int n = 0; n < 3; ++n) {
        const RandomBook::Cell& target = book.cells[static_cast<size_t>(pick(6))];
        book.names.push_back("Sheet" + std::to_string(target.sheet + 1) + "!$" +
                             std::string(1, static_cast<char>('A' + target.column)) + "$" +
                             std::to_string(target.row + 1));
    }
    for (int i = 0; i < count; ++i) {
        if (i < 4 || pick(5) == 0) {
            book.formulas.emplace_back();
            continue;
        }
        std::string text = std::to_string(pick(9) + 1);
        const int terms = 1 + pick(3);
        for (int t = 0; t < terms; ++t) {
            text += pick(2) ? "+" : "-";
            if (i >= 6 && pick(4) == 0)
                text += "Name_" + std::to_string(pick(3) + 1);
            else
                text +=
                    reference(book.cells[static_cast<size_t>(i)], book.cells[static_cast<size_t>(pick(i))]);
        }
        book.formulas.push_back(text);
    }
    if (cycle) {
        // A formula of low rank comes to read the last cell, which reads down to it.
        const int low = 4 + pick(2);
        book.formulas[static_cast<size_t>(low)] =
            "1+" +
            reference(book.cells[static_cast<size_t>(low)], book.cells[static_cast<size_t>(count - 1)]);
        book.formulas[static_cast<size_t>(count - 1)] =
            "2+" +
            reference(book.cells[static_cast<size_t>(count - 1)], book.cells[static_cast<size_t>(low)]);
    }
    return book;
}

TEST_F(RecalcDriverTest, ChainOrderGivesTheBruteForceFixpointAndFindsCycles) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const bool cycle = seed % 4 == 0;
        SCOPED_TRACE(::testing::Message() << "seed " << seed << (cycle ? " with a cycle" : ""));
        m_book->Release(false);
        m_book = NewBook();
        const RandomBook random = MakeRandomBook(seed, cycle);
        for (size_t n = 0; n < random.names.size(); ++n)
            ASSERT_EQ(0, m_book->SetDefinedName(0, 0, ("Name_" + std::to_string(n + 1)).c_str(),
                                                random.names[n].c_str(), false))
                << random.names[n];
        for (size_t i = 0; i < random.cells.size(); ++i) {
            const RandomBook::Cell& cell = random.cells[i];
            if (random.formulas[i].empty())
                Number(cell.sheet, cell.row, cell.column, static_cast<double>(i % 7) + 1);
            else
                Formula(cell.sheet, cell.row, cell.column, random.formulas[i]);
        }
        if (cycle) {
            // Iteration would give the cycle's cells other values than one pass.
            m_book->ClearFlags(kBookIteration);
            EXPECT_EQ(0, RecalcBook(*m_book, -1));
            EXPECT_NE(0, m_book->GetFlags() & kBookCircular);
            continue;
        }
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        EXPECT_EQ(0, m_book->GetFlags() & (kBookCircular | kBookRecalcPending | kBookRecalcRunning));
        const auto byChain = FormulaResults();
        ForgetFormulaResults();
        ASSERT_TRUE(BruteForceFixpoint(static_cast<int>(random.cells.size()) + 2));
        EXPECT_EQ(byChain, FormulaResults());
    }
}

TEST_F(RecalcDriverTest, CellsReachedThroughReferencesMadeAtRunTimeAreCalculatedFirst) {
    // The chain orders cells by the references their tokens hold; INDIRECT and
    // OFFSET make theirs while they run, and the cells they reach must still come
    // first, however those are reached, so that one recalculation is enough.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> formulas; // cell, formula
        double expected;      // A1 after the first recalculation, C1 being 5
        double expectedAfter; // A1 after C1 became 6
    } const cases[] = {
        {"INDIRECT", {{"A1", "INDIRECT(\"B1\")"}, {"B1", "C1*2"}}, 10, 12},
        {"OFFSET", {{"A1", "OFFSET(C1,0,-1)"}, {"B1", "C1*2"}}, 10, 12},
        {"an area", {{"A1", "SUM(INDIRECT(\"B1:B3\"))"}, {"B2", "C1*2"}, {"B3", "B2+C1"}}, 25, 30},
        {"another sheet", {{"A1", "INDIRECT(\"Sheet2!B1\")"}, {"Sheet2!B1", "Sheet1!C1*2"}}, 10, 12},
        {"inside a name", {{"A1", "Ahead+1"}, {"B1", "C1*2"}}, 11, 13},
        {"reached from a cell reached so",
         {{"A1", "INDIRECT(\"B1\")"}, {"B1", "INDIRECT(\"B2\")"}, {"B2", "C1*2"}},
         10,
         12},
        {"SUMIF's sum block, the criteria range's size",
         {{"A1", "SUMIF(C1:C2,\">0\",B1)"}, {"B2", "C1*2"}, {"C2", "C1"}},
         10,
         12},
        {"the range operator's span", {{"A1", "SUM(B1:Far)"}, {"B2", "C1*2"}}, 10, 12},
        {"reached so, reading by its tokens a cell not calculated yet",
         {{"A1", "SUM(INDIRECT(\"B1:B2\"))"}, {"B1", "B2"}, {"B2", "C1*2"}},
         20,
         24},
        {"a cycle made at run time", {{"A1", "INDIRECT(\"B1\")+1"}, {"B1", "INDIRECT(\"A1\")+C1"}}, 6, 13},
        {"the cell itself", {{"A1", "INDIRECT(\"A1\")+C1"}}, 5, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_book->Release(false);
        m_book = NewBook();
        ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Ahead", "INDIRECT(\"B1\")", false));
        ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Far", "$B$3", false));
        Number(0, 0, 2, 5);
        for (const auto& [cell, formula] : c.formulas) {
            // "B3" or "Sheet2!B3", columns up to Z.
            std::string where(cell);
            const bool second = where.rfind("Sheet2!", 0) == 0;
            if (second)
                where = where.substr(7);
            Formula(second ? 1 : 0, std::stoi(where.substr(1)) - 1, where[0] - 'A', formula);
        }
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        EXPECT_EQ(c.expected, NumberAt(0, 0, 0));
        Number(0, 0, 2, 6);
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        EXPECT_EQ(c.expectedAfter, NumberAt(0, 0, 0));
    }
}

TEST_F(RecalcDriverTest, ALongPathOfReferencesMadeAtRunTimeRecalculatesInOnePass) {
    // Each cell reads the one below it through INDIRECT, so storage order, which is
    // the chain's, is the reverse of the order they must be calculated in.
    constexpr int kCells = 16000;
    for (int r = 0; r < kCells; ++r) {
        const std::string below = r + 1 < kCells ? "INDIRECT(\"A" + std::to_string(r + 2) + "\")+1" : "B1";
        Formula(0, r, 0, below);
    }
    Number(0, 0, 1, 7);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ(7 + kCells - 1, NumberAt(0, 0, 0));
    EXPECT_EQ(0, m_book->GetFlags() & (kBookCircular | kBookRecalcPending));
}

TEST_F(RecalcDriverTest, ALongChainOfDependentCellsRecalculates) {
    // Each cell reads the one after it in storage order, so the chain is one path of
    // 200,000 cells and storage order is its reverse.
    constexpr int kRows = 16384;
    constexpr int kCells = 200000;
    for (int k = 0; k < kCells; ++k) {
        const int next = k + 1;
        const std::string text = next < kCells ? CellText(next % kRows, next / kRows) + "+1" : "1";
        ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(k % kRows, k / kRows), text.c_str(), false));
    }
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ(kCells, NumberAt(0, 0, 0));
    EXPECT_EQ(1, NumberAt(0, (kCells - 1) % kRows, (kCells - 1) / kRows));
    EXPECT_EQ(0, m_book->GetFlags() & (kBookCircular | kBookChainDirty | kBookRecalcPending));
}

//===-- What a recalculation calculates -----------------------------------------===//

TEST_F(RecalcDriverTest, AfterCellsAreWrittenOnlyTheFormulasTheyFeedAreCalculated) {
    // Every formula first holds a mark no calculation gives (-7); then C1 is written.
    // A formula that reads C1, however, takes its new result; one that does not keeps
    // the mark, unless its tokens do not say all it reads.
    struct Case {
        const char* formula; // in A1 of the first sheet
        bool calculated;
    } const cases[] = {
        {"C1*2", true},
        {"D1*2", false},
        {"SUM(C1:C3)", true},
        {"SUM(D1:D3)", false},
        {"B2+1", true}, // B2 reads C1
        {"B3+1", false},
        {"Sheet2!C1", false},
        {"SUM(Sheet1:Sheet2!C1)", true},
        {"SUM(Sheet2:Sheet3!C1)", false},
        {"RAND()*0+D1", true},
        {"INDIRECT(\"D1\")", true},
        {"Fixed+0", true},       // a name
        {"SUM(D1:Fixed)", true}, // the range operator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        m_book->Release(false);
        m_book = NewBook();
        ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Fixed", "$D$1", false));
        Number(0, 0, 2, 5);
        Number(0, 0, 3, 1);
        Formula(0, 1, 1, "C1");
        Formula(0, 2, 1, "D1");
        Formula(0, 0, 0, c.formula);
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        ForgetFormulaResults();
        Number(0, 0, 2, 6);
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        EXPECT_EQ(c.calculated, NumberAt(0, 0, 0) != -7);
        EXPECT_EQ(6, NumberAt(0, 1, 1));
        EXPECT_EQ(-7, NumberAt(0, 2, 1));
        EXPECT_EQ(0, m_book->GetFlags() & kBookRecalcPending);
    }
}

TEST_F(RecalcDriverTest, AWriteThatFeedsMostOfALargeChainCalculatesTheWholeChain) {
    // Column A's formulas read C1, column B's read D1; after every formula's result is
    // forgotten (-7) C1 is written. B's formulas are calculated again (to D1*2 = 2) only
    // when the whole chain is: when C1 feeds more than half of a chain of some thousands.
    struct Case {
        int fed;
        int notFed;
        bool wholeChain;
    } const cases[] = {
        {6000, 100, true},
        {5000, 6000, false}, // less than half
        {3000, 100, false},  // a chain too small to be worth it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fed) + " fed, " + std::to_string(c.notFed) + " not");
        m_book->Release(false);
        m_book = NewBook();
        Number(0, 0, 2, 5);
        Number(0, 0, 3, 1);
        for (int row = 0; row < c.fed; ++row)
            Formula(0, row, 0, "C1+" + std::to_string(row));
        for (int row = 0; row < c.notFed; ++row)
            Formula(0, row, 1, "D1*2");
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        ForgetFormulaResults();
        Number(0, 0, 2, 6);
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        EXPECT_EQ(6, NumberAt(0, 0, 0));
        EXPECT_EQ(6 + c.fed - 1, NumberAt(0, c.fed - 1, 0));
        EXPECT_EQ(c.wholeChain ? 2 : -7, NumberAt(0, c.notFed - 1, 1));
    }
}

TEST_F(RecalcDriverTest, WhatTheWrittenCellsDoNotTellRecalculatesEverything) {
    // A recalculation made pending otherwise than by writing values, or asked for
    // with nothing pending, or over a cycle, calculates every formula.
    struct Case {
        const char* what;
        std::function<void()> change;
    } const cases[] = {
        {"a pending flag alone", [this] { m_book->AddFlags(kBookRecalcPending); }},
        {"a write, then a pending flag",
         [this] {
             Number(0, 0, 2, 6);
             m_book->AddFlags(kBookRecalcPending);
         }},
        {"nothing pending", [] {}},
        {"a formula entered",
         [this] {
             Number(0, 0, 2, 6);
             Formula(0, 5, 5, "1");
         }},
        {"a cycle elsewhere",
         [this] {
             Formula(0, 5, 5, "F7");
             Formula(0, 6, 5, "F6");
             EXPECT_EQ(0, RecalcBook(*m_book, -1));
             ForgetFormulaResults();
             Number(0, 0, 2, 6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_book->Release(false);
        m_book = NewBook();
        m_book->ClearFlags(kBookIteration);
        Number(0, 0, 2, 5);
        Number(0, 0, 3, 1);
        Formula(0, 0, 0, "D1*2");
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        ForgetFormulaResults();
        c.change();
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        EXPECT_EQ(2, NumberAt(0, 0, 0));
    }
}

TEST_F(RecalcDriverTest, RecalculationsAfterWritesGiveWhatAFullOneGives) {
    // Random books over three sheets of references, areas, references to other
    // sheets and 3-D references, each formula reading only rows above its own (no
    // cycle); rounds of random writes, each recalculated, must leave the results that
    // every formula calculated again gives.
    std::mt19937 random(27);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    constexpr int kRows = 8;
    constexpr int kColumns = 5;
    for (int book = 0; book < 10; ++book) {
        SCOPED_TRACE(::testing::Message() << "book " << book);
        m_book->Release(false);
        m_book = NewBook();
        for (int r = 0; r < kRows; ++r)
            for (int s = 0; s < 3; ++s)
                for (int c = 0; c < kColumns; ++c) {
                    if (r == 0 || pick(2) == 0) {
                        Number(s, r, c, pick(9));
                        continue;
                    }
                    auto above = [&] { return CellText(pick(r), pick(kColumns)); };
                    std::string text = std::to_string(pick(5));
                    for (int terms = 1 + pick(3); terms > 0; --terms) {
                        switch (pick(4)) {
                        case 0:
                            text += "+" + above();
                            break;
                        case 1: {
                            const int top = pick(r);
                            const int left = pick(kColumns - 1);
                            text += "+SUM(" + CellText(top, left) + ":" +
                                    CellText(pick(r - top) + top, left + 1) + ")";
                            break;
                        }
                        case 2:
                            text += "+Sheet" + std::to_string(pick(3) + 1) + "!" + above();
                            break;
                        default:
                            text += "+SUM(Sheet1:Sheet" + std::to_string(pick(3) + 1) + "!" + above() + ")";
                            break;
                        }
                    }
                    Formula(s, r, c, text);
                }
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        ASSERT_EQ(0, m_book->GetFlags() & kBookCircular);
        for (int round = 0; round < 6; ++round) {
            for (int writes = 1 + pick(3); writes > 0; --writes) {
                const int s = pick(3);
                const int r = pick(kRows);
                const int c = pick(kColumns);
                const ValueCell* there = Sheet(s).GetCellAt(CellRef(r, c));
                if (there == nullptr || !there->IsFormula())
                    Number(s, r, c, pick(9));
            }
            EXPECT_EQ(0, RecalcBook(*m_book, -1));
            const auto afterWrites = FormulaResults();
            ForgetFormulaResults();
            ASSERT_TRUE(BruteForceFixpoint(kRows + 2));
            EXPECT_EQ(afterWrites, FormulaResults()) << "round " << round;
        }
    }
}

// Formulas entered behind the chain join its end without a build; whatever the
// entries, the chain a recalculation follows must be the one a build makes of the
// same book, cell for cell, with the same circular flag. Random books of two sheets:
// formulas entered mostly in the builder's scan order (which joins), with references
// before and after their cell, areas, other sheets, names and cells reading
// themselves, formulas replaced by numbers and by formulas, and cells cleared.
TEST_F(RecalcDriverTest, FormulasEnteredBehindTheChainAreOrderedAsABuildOrdersThem) {
    std::mt19937 random(2027);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    constexpr int kRows = 6;
    constexpr int kColumns = 4;
    const auto chain = [this] {
        std::vector<FormulaCell*> cells;
        for (FormulaCell* cell = m_book->GetCalcChain(); cell && cells.size() < 1000; cell = cell->GetNext())
            cells.push_back(cell);
        return cells;
    };
    int joined = 0;
    for (int book = 0; book < 100; ++book) {
        SCOPED_TRACE(::testing::Message() << "book " << book);
        m_book->Release(false);
        m_book = NewBook(2);
        ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Name_1", "Sheet1!$A$1", false));
        ASSERT_EQ(0, RecalcBook(*m_book, -1));
        int next = 0; // the scan position of the next entry in order
        for (int step = 0; step < 30; ++step) {
            const bool inOrder = pick(8) != 0 && next < 2 * kRows * kColumns;
            const int position = inOrder ? next : pick(2 * kRows * kColumns);
            next = inOrder ? next + 1 + pick(2) : next;
            const int s = position / (kRows * kColumns);
            const int r = position / kColumns % kRows;
            const int c = position % kColumns;
            const auto anyCell = [&] { return CellText(pick(kRows), pick(kColumns)); };
            std::string text = std::to_string(pick(5));
            for (int terms = 1 + pick(3); terms > 0; --terms) {
                switch (pick(40)) {
                case 0:
                    text += "+SUM(" + anyCell() + ":" + anyCell() + ")";
                    break;
                case 1:
                    text += "+Sheet" + std::to_string(pick(2) + 1) + "!" + anyCell();
                    break;
                case 2:
                    text += "+Name_1";
                    break;
                case 3:
                    text += "+" + CellText(r, c);
                    break;
                case 4:
                    text += "+" + anyCell();
                    break;
                default: {
                    // Cells before this one, as sheets are usually filled.
                    const int onSheet = position % (kRows * kColumns);
                    const int before = onSheet > 0 ? pick(onSheet) : 0;
                    text += onSheet > 0 ? "+" + CellText(before / kColumns, before % kColumns) : "+1";
                    break;
                }
                }
            }
            switch (pick(16)) {
            case 0:
                Number(s, r, c, pick(9));
                break;
            case 1:
                Sheet(s).ClearRangeCells(CSSRange(r, c, r, c), false, ZtClearAll, false);
                break;
            case 2:
                ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Name_1", ("Sheet1!" + anyCell()).c_str(), false));
                break;
            default:
                Formula(s, r, c, text);
                break;
            }
            if (pick(4) != 0)
                continue;
            joined += (m_book->GetFlags() & kBookChainDirty) != 0 && m_book->ChainExtent().IsOpen() ? 1 : 0;
            ASSERT_EQ(0, RecalcBook(*m_book, -1));
            const std::vector<FormulaCell*> followed = chain();
            const uint16_t circular = m_book->GetFlags() & kBookCircular;
            ASSERT_TRUE(BuildCalcChain(*m_book));
            ASSERT_EQ(followed, chain()) << "step " << step;
            ASSERT_EQ(circular, m_book->GetFlags() & kBookCircular) << "step " << step;
        }
    }
    EXPECT_GT(joined, 40); // recalculations that followed a chain without building it
}

// Clearing the values of formula cells that have a format of their own makes a new
// cell for each: when memory runs out halfway, the formula cells cleared so far are
// gone, and the chain, which still points at them, must be built again before it is
// followed or a formula joins its end.
TEST_F(RecalcDriverTest, AClearThatRunsOutOfMemoryHalfwayLeavesTheChainToBeBuilt) {
    constexpr int kRows = 4;
    int code = SSErrorNoMemory;
    int halfDone = 0;
    for (long allowed = 0; code != 0 && allowed < 50; ++allowed) {
        SCOPED_TRACE(::testing::Message() << "allocations granted: " << allowed);
        for (int r = 0; r < kRows; ++r) {
            Formula(0, r, 0, std::to_string(r) + "+1");
            Sheet().GetCellAt(CellRef(static_cast<int16_t>(r), 0))->SetFormatIndex(kDefaultCellFormat + 1);
        }
        ASSERT_EQ(0, RecalcBook(*m_book, -1));
        {
            ScopedPoolFailure failure(allowed);
            code = Sheet().ClearRange(0, 0, kRows - 1, 0, false, false, ZtClearValues, false);
        }
        int formulasLeft = 0;
        for (int r = 0; r < kRows; ++r)
            formulasLeft += Sheet().GetCellAt(CellRef(static_cast<int16_t>(r), 0))->IsFormula() ? 1 : 0;
        if (formulasLeft == kRows)
            continue;
        halfDone += formulasLeft > 0 ? 1 : 0;
        EXPECT_EQ(kBookChainDirty | kBookRecalcPending,
                  m_book->GetFlags() & (kBookChainDirty | kBookRecalcPending));
        EXPECT_FALSE(m_book->ChainExtent().IsOpen());
    }
    EXPECT_EQ(0, code);
    EXPECT_GT(halfDone, 0); // the sweep failed between two cells
    Formula(0, kRows, 0, "A1+1");
    ASSERT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ(1, NumberAt(0, kRows, 0));
}

//===-- Iteration -------------------------------------------------------------===//

TEST_F(RecalcDriverTest, IterationStopsAtConvergenceAtTheMaximumOrAfterOnePass) {
    struct Case {
        const char* what;
        const char* formula;
        bool iteration;
        uint16_t maxIterations;
        double maxChange;
        double expected;        // after a second recalculation started from 1
        uint16_t passesPlusOne; // the book's iteration count
    } const cases[] = {
        // x -> x/2 + 1 from 1 changes by 2^-n in pass n: 2^-10 is the first not above 0.001.
        {"convergent", "A1/2+1", true, 100, 0.001, 2 - 1.0 / 1024, 11},
        {"a change equal to the maximum ends", "A1+0.5", true, 100, 0.5, 1.5, 2},
        {"divergent", "A1+1", true, 100, 0.001, 101, 101},
        {"iteration off", "A1+1", false, 100, 0.001, 2, 1},
        {"a maximum of one pass", "A1+1", true, 1, 0.001, 2, 1},
        {"a maximum of none", "A1+1", true, 0, 0.001, 2, 1},
        // Counted in 16 bits, pass 65535 would raise the count to 0 and never end.
        {"the largest maximum", "1-A1", true, 65535, 0.001, 0, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_book->Release(false);
        m_book = NewBook();
        m_book->SetMaxChange(c.maxChange);
        m_book->SetMaxIterations(c.maxIterations);
        // The first recalculation meets a blank cell, which no change is counted
        // from: one pass gives 1 (or 2 for x/2+1), and the case starts from 1.
        Formula(0, 0, 0, c.formula);
        m_book->ClearFlags(kBookIteration);
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        Sheet().GetCellAt(CellRef(0, 0))->Value().SetNumber(1);
        if (c.iteration)
            m_book->AddFlags(kBookIteration);
        m_book->AddFlags(kBookRecalcPending);
        EXPECT_EQ(0, RecalcBook(*m_book, -1));
        EXPECT_NE(0, m_book->GetFlags() & kBookCircular);
        EXPECT_DOUBLE_EQ(c.expected, NumberAt(0, 0, 0));
        EXPECT_EQ(c.passesPlusOne, m_book->GetIterationCount());
    }
}

TEST_F(RecalcDriverTest, APassThatGivesACellItsFirstNumberIsNotSettled) {
    // A newly entered cycle starts blank: its first pass changes every cell from
    // blank to a number, which no change is measured from. x -> x/2 + 1 then gives
    // 1, 1.5, 1.75, ...; pass n > 1 changes by 2^(1-n), and 2^-10 in pass 11 is the
    // first not above 0.001.
    Formula(0, 0, 0, "A1/2+1");
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_NE(0, m_book->GetFlags() & kBookCircular);
    EXPECT_DOUBLE_EQ(2 - 1.0 / 1024, NumberAt(0, 0, 0));
    EXPECT_EQ(12, m_book->GetIterationCount());
    // One new cell joining a settled cycle keeps the passes going as well.
    Formula(0, 0, 1, "A1*0+1");
    Formula(0, 0, 0, "A1/2+B1");
    Sheet().GetCellAt(CellRef(0, 0))->Value().SetNumber(2);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_DOUBLE_EQ(2, NumberAt(0, 0, 0));
    EXPECT_EQ(3, m_book->GetIterationCount());
}

TEST_F(RecalcDriverTest, OnlyNumbersReplacingNumbersCountAsChange) {
    // B1 turns from text to a number, C1 stays text: neither keeps the passes going,
    // and A1 settles at once.
    Formula(0, 0, 1, "IF(A1>0,5,\"t\")");
    Formula(0, 0, 2, "A1&\"x\"");
    Formula(0, 0, 0, "A1*0+B1*0+1");
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    Sheet().GetCellAt(CellRef(0, 0))->Value().SetNumber(1);
    Sheet().GetCellAt(CellRef(0, 1))->Value().SetText("t");
    m_book->AddFlags(kBookRecalcPending);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ(2, m_book->GetIterationCount());
    EXPECT_EQ(0, m_book->GetLastChange());
    EXPECT_EQ(5, NumberAt(0, 0, 1));
}

TEST_F(RecalcDriverTest, ACellCalculatedAloneReadsOtherSheetsAsTheRecalculationDoes) {
    Number(1, 0, 0, 5);
    Number(1, 4, 2, 9);
    Formula(0, 4, 2, "Sheet2!A1*10+Sheet2!C5");
    EXPECT_EQ(0, Sheet().CalculateCellNow(4, 2));
    EXPECT_EQ(59, NumberAt(0, 4, 2));
    Number(1, 0, 0, 6);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ(69, NumberAt(0, 4, 2));
}

TEST_F(RecalcDriverTest, BlankAndNonFiniteResultsAreStoredAsZeroAndNum) {
    Formula(0, 0, 0, "B1");
    Formula(0, 1, 0, "1E300*1E300");
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_TRUE(Value(0, 0, 0).IsNumber());
    EXPECT_EQ(0, NumberAt(0, 0, 0));
    EXPECT_EQ(kErrorNum, Value(0, 1, 0).GetErrorCode());
}

//===-- When recalculation happens ----------------------------------------------===//

TEST_F(RecalcDriverTest, ManualRecalculationWaitsUntilAsked) {
    Number(0, 0, 0, 2);
    Formula(0, 0, 1, "A1*10");
    ASSERT_EQ(0, m_book->SetAutoRecalc(false));
    EXPECT_EQ(0, RecalcIfAutomatic(*m_book, true));
    EXPECT_EQ(0, Sheet().ReadCellNumber(CellRef(0, 1), true)) << "the readers do not recalculate";
    EXPECT_NE(0, m_book->GetFlags() & kBookRecalcPending);
    EXPECT_EQ(0, RecalcIfAutomatic(*m_book, false));
    EXPECT_EQ(20, NumberAt(0, 0, 1));
    EXPECT_EQ(0, m_book->GetFlags() & kBookRecalcPending);
    Number(0, 0, 0, 3);
    EXPECT_EQ(20, Sheet().ReadCellNumber(CellRef(0, 1), true));
    EXPECT_EQ(0, RecalcIfAutomatic(*m_book, false));
    EXPECT_EQ(30, NumberAt(0, 0, 1));
    EXPECT_EQ(0, m_book->GetFlags() & kBookRecalcPending);

    // Turning automatic recalculation on recalculates what is pending at once.
    Number(0, 0, 0, 4);
    ASSERT_EQ(0, m_book->SetAutoRecalc(true));
    EXPECT_EQ(40, NumberAt(0, 0, 1));
    // A recalculation asked for while one runs does nothing.
    m_book->AddFlags(kBookRecalcRunning | kBookRecalcPending);
    Number(0, 0, 0, 5);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ(40, NumberAt(0, 0, 1));
    m_book->ClearFlags(kBookRecalcRunning);
}

TEST_F(RecalcDriverTest, WithoutTheDriverNothingIsRecalculated) {
    Number(0, 0, 0, 2);
    Formula(0, 0, 1, "A1*10");
    InstallBookRecalculator(nullptr);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    InstallRecalcDriver();
    EXPECT_EQ(0, NumberAt(0, 0, 1));
    EXPECT_NE(0, m_book->GetFlags() & kBookRecalcPending) << "still pending for the driver";
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ(20, NumberAt(0, 0, 1));
}

TEST_F(RecalcDriverTest, BooksAfterARecalculatedBookThatUseItBecomePending) {
    ASSERT_EQ(0, m_book->SetTableName("A.XLS", false));
    CSSBook* other = NewBook(1);
    ASSERT_EQ(0, other->SetTableName("B.XLS", false));
    // Each uses the other: the list puts one first, and only the later one follows
    // the earlier one's recalculation.
    Number(0, 0, 0, 1);
    Formula(0, 0, 1, "[B.XLS]Sheet1!A1+1");
    ASSERT_EQ(0, other->GetSheet(0)->SetCellNumber(CellRef(0, 0), 5));
    ASSERT_EQ(0, other->GetSheet(0)->SetCellFormula(CellRef(0, 1), "[A.XLS]Sheet1!A1+1", false));
    linksDirty = true;
    RebuildAllLinks();
    CSSBook* first = CSSBook::FirstOpenBook();
    while (first != m_book && first != other)
        first = first->NextOpenBook();
    CSSBook* second = first == m_book ? other : m_book;
    first->ClearFlags(kBookRecalcPending);
    second->ClearFlags(kBookRecalcPending);
    EXPECT_EQ(0, RecalcBook(*second, -1));
    EXPECT_EQ(0, first->GetFlags() & kBookRecalcPending) << "an earlier book is not marked";
    first->AddFlags(kBookRecalcPending);
    EXPECT_EQ(0, RecalcBook(*first, -1));
    EXPECT_NE(0, second->GetFlags() & kBookRecalcPending);
    EXPECT_EQ(0, RecalcBook(*second, -1));
    EXPECT_EQ(6, NumberAt(0, 0, 1));
    EXPECT_EQ(2, other->GetSheet(0)->GetCellAt(CellRef(0, 1))->Value().GetNumber());
    other->Release(false);
}

//===-- Views and the host ------------------------------------------------------===//

TEST_F(RecalcDriverTest, ViewsHearTheRecalculationInOrder) {
    std::vector<std::string> log;
    RecordingView one("1", log);
    RecordingView two("2", log);
    one.AttachTo(*m_book);
    // Without formula cells only the notifications come.
    m_book->AddFlags(kBookRecalcPending);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ((std::vector<std::string>{"1 start", "1 end"}), log);

    log.clear();
    Formula(0, 0, 0, "1+1");
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ((std::vector<std::string>{"1 start", "1 mark", "1 repaint clear", "1 end"}), log);

    // With two views both repaint before either clears its marks.
    two.AttachTo(*m_book);
    log.clear();
    m_book->AddFlags(kBookRecalcPending);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ((std::vector<std::string>{"1 start", "2 start", "1 mark", "2 mark", "1 repaint", "2 repaint",
                                        "1 clear", "2 clear", "1 end", "2 end"}),
              log);
    two.Leave();
    one.Leave();
}

TEST_F(RecalcDriverTest, AHostReleasingTheLastViewDeletesTheBookAfterTheRecalculation) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "from EndRecalc" : "from StartRecalc");
        std::vector<std::string> log;
        // The host's view holds the book's last reference; the watcher, after it in
        // the chain, sees the whole recalculation and then the book's end.
        RecordingView host("host", log);
        RecordingView watcher("w", log);
        CSSBook* book = NewBook(1);
        host.AttachTo(*book);
        watcher.Watch(*book);
        book->Release(false);
        ASSERT_EQ(0, book->GetSheet(0)->SetCellFormula(CellRef(0, 0), "2*3", false));
        (atEnd ? host.onEndRecalc : host.onStartRecalc) = [&] { host.Leave(); };
        EXPECT_EQ(0, RecalcBook(*book, -1));
        const std::vector<std::string> expected =
            atEnd ? std::vector<std::string>{"host start",   "w start",   "host mark",  "w mark",
                                             "host repaint", "w repaint", "host clear", "w clear",
                                             "host end",     "w end",     "w detached"}
                  : std::vector<std::string>{"host start",      "w start", "w mark",
                                             "w repaint clear", "w end",   "w detached"};
        EXPECT_EQ(expected, log);
        EXPECT_FALSE(IsBookOpen(book));
    }
}

TEST_F(RecalcDriverTest, AnExceptionFromAHandlerLeavesTheBookFreeToRecalculate) {
    std::vector<std::string> log;
    RecordingView view("v", log);
    view.AttachTo(*m_book);
    Formula(0, 0, 0, "2*3");
    view.onStartRecalc = [] { throw 7; };
    EXPECT_THROW(RecalcBook(*m_book, -1), int);
    EXPECT_EQ(0, m_book->GetFlags() & kBookRecalcRunning);
    view.onStartRecalc = nullptr;
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ(6, NumberAt(0, 0, 0));
    view.Leave();
}

TEST_F(RecalcDriverTest, ARecalculationThatRunsOutOfMemoryCanBeRepeated) {
    // Texts long enough for the string pool, and a chain whose order the builder must
    // find: each formula reads the one below it.
    int input = 0;
    MakeTextChain(input);
    int code = 0;
    UntilAllocationsSuffice(
        [&] {
            Number(0, 0, 0, ++input);
            // The chain is built again as well.
            m_book->AddFlags(kBookChainDirty);
            code = -1;
            EXPECT_NO_THROW(code = RecalcBook(*m_book, -1)) << "a failure is answered by its code";
            EXPECT_TRUE(code == 0 || code == SSErrorNoMemory) << code;
            // A text that could not be copied may also end as the formula's #N/A.
            return code == 0 && TextOfB1() == TextChainResult(input);
        },
        [&] {
            EXPECT_EQ(0, m_book->GetFlags() & kBookRecalcRunning);
            EXPECT_EQ(nullptr, EvalContext::Innermost());
            EXPECT_EQ(-1, EvalValueStack::Instance().Top());
            if (code != 0) {
                EXPECT_NE(0, m_book->GetFlags() & kBookRecalcPending);
                m_book->AddFlags(kBookRecalcPending);
            }
            EXPECT_EQ(0, RecalcBook(*m_book, -1));
            EXPECT_EQ(TextChainResult(input), TextOfB1());
        });
    EXPECT_EQ(0, m_book->GetFlags() & (kBookRecalcPending | kBookChainDirty));
}

TEST_F(RecalcDriverTest, APassThatRunsOutOfMemoryLeavesTheChainReadyForTheNext) {
    // As above, with the chain kept: the next pass, a recalculation of everything,
    // must find every cell of the chain to calculate again, the cells the failed
    // pass never came to as well.
    int input = 0;
    MakeTextChain(input);
    EXPECT_EQ(0, RecalcBook(*m_book, -1));
    int code = 0;
    UntilAllocationsSuffice(
        [&] {
            Number(0, 0, 0, ++input);
            code = -1;
            EXPECT_NO_THROW(code = RecalcBook(*m_book, -1));
            EXPECT_TRUE(code == 0 || code == SSErrorNoMemory) << code;
            return code == 0 && TextOfB1() == TextChainResult(input);
        },
        [&] {
            EXPECT_EQ(0, m_book->GetFlags() & (kBookRecalcRunning | kBookChainDirty));
            if (code != 0) {
                EXPECT_NE(0, m_book->GetFlags() & kBookRecalcPending);
            }
            EXPECT_EQ(0, RecalcBook(*m_book, -1));
            EXPECT_EQ(TextChainResult(input), TextOfB1());
        });
}

} // namespace
