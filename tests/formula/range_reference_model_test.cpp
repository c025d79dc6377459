//===- tests/formula/range_reference_model_test.cpp - Range operations against a plain model -===//
//
// Random sequences of row and column insertions and deletions, copies and cut and
// pastes over a sheet of constants and formulas with every reference form (relative,
// absolute and mixed cells, areas, references qualified with the formula's own sheet
// and with another sheet). A plain model of the sheet applies the same operations by
// the rules a user expects of them; after each step every formula's text must be the
// model's, and after recalculation every value must equal what a fresh workbook holding
// the same constants and formula texts computes from scratch.
//
//===----------------------------------------------------------------------===//
#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "formula/ref_adjuster.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/model_value_services.h"
#include "model/sheet.h"
#include "model/sheet_group.h"
#include "formula_sheet_test.h"
#include "support/fake_model_view.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

/// One reference of a model formula. Cells have last == first.
struct ModelRef {
    enum Kind { kCell, kArea, kOwnSheet, kOtherSheet } kind = kCell;
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    bool absFirstRow = false, absFirstCol = false, absLastRow = false, absLastCol = false;
    bool lost = false;

    bool IsArea() const { return kind == kArea; }
    /// Whether the reference names a cell of the formula's own sheet (which the
    /// operations change); references into the other sheet never move.
    bool OnOwnSheet() const { return kind != kOtherSheet; }
};

/// A cell of the model: a number, or a formula of references added together.
struct ModelCell {
    bool formula = false;
    double number = 0;
    std::vector<ModelRef> refs;
};

std::string ColumnName(int column) {
    std::string name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

std::string CornerText(int row, int column, bool absRow, bool absColumn) {
    return (absColumn ? "$" : "") + ColumnName(column) + (absRow ? "$" : "") + std::to_string(row + 1);
}

std::string RefText(const ModelRef& r) {
    std::string prefix = r.kind == ModelRef::kOwnSheet ? "Sheet1!" : r.kind == ModelRef::kOtherSheet ? "Sheet2!" : "";
    if (r.lost) // a lost reference is written without its sheet
        return r.IsArea() ? "SUM(#REF!)" : "#REF!";
    const std::string first = CornerText(r.firstRow, r.firstCol, r.absFirstRow, r.absFirstCol);
    if (!r.IsArea())
        return prefix + first;
    return "SUM(" + first + ":" + CornerText(r.lastRow, r.lastCol, r.absLastRow, r.absLastCol) + ")";
}

std::string FormulaText(const ModelCell& cell) {
    std::string text;
    for (const ModelRef& r : cell.refs)
        text += (text.empty() ? "" : "+") + RefText(r);
    return text;
}

bool OnSheet(int row, int column) {
    return row >= 0 && row <= kMaxRow && column >= 0 && column <= kMaxCol;
}

using Grid = std::map<std::pair<int, int>, ModelCell>;

/// An axis-independent view of a reference's corners for the shift rules.
struct AxisSpan {
    int* first;
    int* last;
};

AxisSpan Along(ModelRef& r, bool rows) {
    return rows ? AxisSpan{&r.firstRow, &r.lastRow} : AxisSpan{&r.firstCol, &r.lastCol};
}

/// Rows (or columns) at..at+count-1 inserted on the formula's sheet.
void InsertInRef(ModelRef& r, bool rows, int at, int count) {
    if (r.lost || !r.OnOwnSheet())
        return;
    AxisSpan span = Along(r, rows);
    if (*span.first >= at)
        *span.first += count;
    if (*span.last >= at)
        *span.last += count;
}

/// Rows (or columns) at..at+count-1 deleted on the formula's sheet.
void DeleteInRef(ModelRef& r, bool rows, int at, int count) {
    if (r.lost || !r.OnOwnSheet())
        return;
    AxisSpan span = Along(r, rows);
    const int end = at + count; // first row after the deleted ones
    const bool firstInside = *span.first >= at && *span.first < end;
    const bool lastInside = *span.last >= at && *span.last < end;
    if (firstInside && lastInside) {
        r.lost = true;
        return;
    }
    if (*span.last < at)
        return;
    if (firstInside)
        *span.first = at;
    else if (*span.first >= end)
        *span.first -= count;
    if (lastInside)
        *span.last = at - 1;
    else
        *span.last -= count;
}

/// A copy of a formula by (dr, dc): relative parts move, and a part off the sheet
/// loses the reference.
void CopyRef(ModelRef& r, int dr, int dc) {
    if (r.lost)
        return;
    r.firstRow += r.absFirstRow ? 0 : dr;
    r.firstCol += r.absFirstCol ? 0 : dc;
    const bool area = r.IsArea();
    r.lastRow = area ? r.lastRow + (r.absLastRow ? 0 : dr) : r.firstRow;
    r.lastCol = area ? r.lastCol + (r.absLastCol ? 0 : dc) : r.firstCol;
    if (!OnSheet(r.firstRow, r.firstCol) || !OnSheet(r.lastRow, r.lastCol))
        r.lost = true;
}

struct Block {
    int firstRow, firstCol, lastRow, lastCol;
    bool Holds(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstCol && column <= lastCol;
    }
    bool HoldsRef(const ModelRef& r) const { return Holds(r.firstRow, r.firstCol) && Holds(r.lastRow, r.lastCol); }
};

/// A cut and paste of `source` by (dr, dc): references into the source follow it,
/// references into the cells the paste overwrote are lost; an area with one corner in
/// a source moved along one axis stretches or shrinks with it.
void MoveInRef(ModelRef& r, const Block& source, int dr, int dc) {
    if (r.lost || !r.OnOwnSheet())
        return;
    const Block destination{source.firstRow + dr, source.firstCol + dc, source.lastRow + dr, source.lastCol + dc};
    if (source.HoldsRef(r)) {
        r.firstRow += dr;
        r.lastRow += dr;
        r.firstCol += dc;
        r.lastCol += dc;
        return;
    }
    if (destination.HoldsRef(r)) {
        r.lost = true;
        return;
    }
    if (!r.IsArea())
        return;
    if (dr == 0 && source.firstRow <= r.firstRow && r.lastRow <= source.lastRow) {
        if (source.Holds(r.firstRow, r.firstCol)) {
            if (r.firstCol + dc <= r.lastCol)
                r.firstCol += dc;
        } else if (source.Holds(r.lastRow, r.lastCol)) {
            if (r.lastCol + dc >= r.firstCol)
                r.lastCol += dc;
        }
    } else if (dc == 0 && source.firstCol <= r.firstCol && r.lastCol <= source.lastCol) {
        if (source.Holds(r.firstRow, r.firstCol)) {
            if (r.firstRow + dr <= r.lastRow)
                r.firstRow += dr;
        } else if (source.Holds(r.lastRow, r.lastCol)) {
            if (r.lastRow + dr >= r.firstRow)
                r.lastRow += dr;
        }
    }
}

class RangeReferenceModelTest : public testing::Test {
protected:
    static constexpr int kRows = 14;
    static constexpr int kCols = 8;

    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        InstallProgramServices();
    }

    void SetUp() override {
        m_book = NewReadyBook(2);
        m_view = NewViewOf(m_book);
        BookWindowInfo& info = m_view->GetWindowInfo();
        info.SetSheetSelected(0, true);
        info.SetSheetSelected(1, false);
        // The other sheet holds constants the formulas may read; it never changes.
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                m_book->GetSheet(1)->GetConstantCell(row, col)->SetNumber(1000 + row * 10 + col);
    }
    void TearDown() override { FakeModelView::Delete(m_view); }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    ModelRef RandomRef() {
        ModelRef r;
        r.kind = ModelRef::Kind(m_random() % 4);
        r.firstRow = int(m_random() % kRows);
        r.firstCol = int(m_random() % kCols);
        r.absFirstRow = m_random() % 2;
        r.absFirstCol = m_random() % 2;
        r.lastRow = r.firstRow;
        r.lastCol = r.firstCol;
        if (r.kind == ModelRef::kArea) {
            r.lastRow = std::min(kRows - 1, r.firstRow + int(m_random() % 4));
            r.lastCol = std::min(kCols - 1, r.firstCol + int(m_random() % 3));
            // Both corners relative or both absolute along each axis, so that no copy
            // turns an area inside out.
            r.absLastRow = r.absFirstRow;
            r.absLastCol = r.absFirstCol;
        }
        return r;
    }

    /// Fills the model and the sheet: about a third formulas, the rest numbers.
    void FillRandom() {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                const unsigned roll = m_random() % 6;
                if (roll == 0)
                    continue;
                ModelCell cell;
                if (roll <= 2) {
                    cell.formula = true;
                    for (unsigned i = 0, n = 1 + m_random() % 3; i < n; ++i)
                        cell.refs.push_back(RandomRef());
                } else {
                    cell.number = double(m_random() % 100);
                }
                m_model[{row, col}] = cell;
            }
        }
        for (const auto& [at, cell] : m_model) {
            const CellRef where(int16_t(at.first), int16_t(at.second));
            if (cell.formula)
                ASSERT_EQ(0, Sheet().SetCellFormula(where, FormulaText(cell).c_str(), false)) << FormulaText(cell);
            else
                Sheet().GetConstantCell(at.first, at.second)->SetNumber(cell.number);
        }
    }

    template <class Rule>
    void ForEachRef(Rule rule) {
        for (auto& [at, cell] : m_model)
            for (ModelRef& r : cell.refs)
                rule(r);
    }

    /// Moves the model's cells: each cell at (row, col) goes where `where` says, or
    /// away when it says (-1, -1).
    template <class Where>
    void Relocate(Where where) {
        Grid moved;
        for (auto& [at, cell] : m_model) {
            const std::pair<int, int> to = where(at.first, at.second);
            if (to.first >= 0)
                moved[to] = cell;
        }
        m_model.swap(moved);
    }

    std::string InsertLines(bool rows) {
        const int at = int(m_random() % kRows);
        const int count = 1 + int(m_random() % 3);
        SheetGroupIter group(m_view);
        const CSSRange range = rows ? CSSRange(int16_t(at), 0, int16_t(at + count - 1), kMaxCol)
                                    : CSSRange(0, int16_t(at), kMaxRow, int16_t(at + count - 1));
        EXPECT_EQ(0, SheetGroup::InsertRange(group, range, rows ? ZtShiftRows : ZtShiftCols, 0));
        ForEachRef([&](ModelRef& r) { InsertInRef(r, rows, at, count); });
        Relocate([&](int row, int col) {
            return rows ? std::pair{row >= at ? row + count : row, col} : std::pair{row, col >= at ? col + count : col};
        });
        return std::string("insert ") + (rows ? "rows " : "columns ") + std::to_string(at) + "+" + std::to_string(count);
    }

    std::string DeleteLines(bool rows) {
        const int at = int(m_random() % kRows);
        const int count = 1 + int(m_random() % 3);
        SheetGroupIter group(m_view);
        const CSSRange range = rows ? CSSRange(int16_t(at), 0, int16_t(at + count - 1), kMaxCol)
                                    : CSSRange(0, int16_t(at), kMaxRow, int16_t(at + count - 1));
        EXPECT_EQ(0, SheetGroup::DeleteRange(group, range, rows ? ZtShiftRows : ZtShiftCols));
        ForEachRef([&](ModelRef& r) { DeleteInRef(r, rows, at, count); });
        Relocate([&](int row, int col) {
            int& line = rows ? row : col;
            if (line >= at && line < at + count)
                return std::pair{-1, -1};
            if (line >= at + count)
                line -= count;
            return std::pair{row, col};
        });
        return std::string("delete ") + (rows ? "rows " : "columns ") + std::to_string(at) + "+" + std::to_string(count);
    }

    Block RandomBlock() {
        const int row = int(m_random() % kRows);
        const int col = int(m_random() % kCols);
        return Block{row, col, std::min(kRows - 1, row + int(m_random() % 3)), std::min(kCols - 1, col + int(m_random() % 3))};
    }

    std::string CopyOrMove(bool cut) {
        const Block source = RandomBlock();
        const int dr = int(m_random() % 7) - 3;
        const int dc = int(m_random() % 5) - 2;
        if ((dr == 0 && dc == 0) || source.firstRow + dr < 0 || source.firstCol + dc < 0)
            return "nothing";
        const Block destination{source.firstRow + dr, source.firstCol + dc, source.lastRow + dr, source.lastCol + dc};
        EXPECT_EQ(0, Sheet().CopyRange(CellRef(int16_t(destination.firstRow), int16_t(destination.firstCol)),
                                       CellRef(int16_t(destination.lastRow), int16_t(destination.lastCol)), Sheet(),
                                       CellRef(int16_t(source.firstRow), int16_t(source.firstCol)),
                                       CellRef(int16_t(source.lastRow), int16_t(source.lastCol)), cut ? &Sheet() : nullptr,
                                       false, false, ZtPasteAll, 0));
        // A cut empties its source: what the paste did not cover is cleared, as the
        // view's cut does.
        if (cut) {
            for (int row = source.firstRow; row <= source.lastRow; ++row) {
                for (int col = source.firstCol; col <= source.lastCol; ++col) {
                    if (!destination.Holds(row, col)) {
                        EXPECT_EQ(0, Sheet().ClearRange(row, col, row, col, false, false, ZtClearAll, false));
                    }
                }
            }
        }
        // What the source held, as it stood.
        Grid copied;
        for (const auto& [at, cell] : m_model)
            if (source.Holds(at.first, at.second))
                copied[{at.first + dr, at.second + dc}] = cell;
        if (cut) {
            Relocate([&](int row, int col) {
                return source.Holds(row, col) || destination.Holds(row, col) ? std::pair{-1, -1} : std::pair{row, col};
            });
            for (auto& [at, cell] : copied)
                m_model[at] = cell;
            ForEachRef([&](ModelRef& r) { MoveInRef(r, source, dr, dc); });
        } else {
            Relocate([&](int row, int col) { return destination.Holds(row, col) ? std::pair{-1, -1} : std::pair{row, col}; });
            for (auto& [at, cell] : copied) {
                for (ModelRef& r : cell.refs)
                    CopyRef(r, dr, dc);
                m_model[at] = cell;
            }
        }
        std::ostringstream what;
        what << (cut ? "move " : "copy ") << ColumnName(source.firstCol) << source.firstRow + 1 << ":"
             << ColumnName(source.lastCol) << source.lastRow + 1 << " by " << dr << "," << dc;
        return what.str();
    }

    /// Every formula's text as the model has it; false at the first difference.
    bool TextsAgree(const std::string& step) {
        for (const auto& [at, cell] : m_model) {
            const CellRef where(int16_t(at.first), int16_t(at.second));
            const ValueCell* stored = Sheet().GetCellAt(where);
            if (!cell.formula) {
                EXPECT_TRUE(stored && !stored->IsFormula() && stored->Value().GetNumber() == cell.number)
                    << ColumnName(at.second) << at.first + 1 << " after " << step;
                continue;
            }
            const std::string text = Sheet().GetFormulaText(where, false);
            if (text != FormulaText(cell)) {
                ADD_FAILURE() << ColumnName(at.second) << at.first + 1 << " after " << step << ": " << text
                              << " where the model has " << FormulaText(cell);
                return false;
            }
        }
        // No cell the model lacks.
        int cells = 0;
        for (int row = 0; row < Sheet().GetSize(); ++row)
            for (int col = 0; col <= kMaxCol; ++col)
                cells += Sheet().CellAt(row, col) != nullptr &&
                         (Sheet().CellAt(row, col)->IsFormula() || !Sheet().CellAt(row, col)->Value().IsBlank());
        EXPECT_EQ(int(m_model.size()), cells) << "after " << step;
        return true;
    }

    /// The formula cells whose value depends on a circular reference (the model's own
    /// dependency graph): their values depend on the order of evaluation, so they are
    /// not compared.
    std::map<std::pair<int, int>, bool> CircularCells() {
        std::map<std::pair<int, int>, int> state; // 1 visiting, 2 clean, 3 circular
        std::function<bool(std::pair<int, int>)> visit = [&](std::pair<int, int> at) {
            int& s = state[at];
            if (s == 1 || s == 3)
                return true;
            if (s == 2)
                return false;
            s = 1;
            bool circular = false;
            for (const ModelRef& r : m_model[at].refs) {
                if (r.lost || !r.OnOwnSheet())
                    continue;
                for (const auto& [other, cell] : m_model) {
                    if (cell.formula && other.first >= std::min(r.firstRow, r.lastRow) &&
                        other.first <= std::max(r.firstRow, r.lastRow) &&
                        other.second >= std::min(r.firstCol, r.lastCol) && other.second <= std::max(r.firstCol, r.lastCol))
                        circular = visit(other) || circular;
                }
            }
            state[at] = circular ? 3 : 2;
            return circular;
        };
        std::map<std::pair<int, int>, bool> circular;
        for (const auto& [at, cell] : m_model)
            if (cell.formula)
                circular[at] = visit(at);
        return circular;
    }

    /// The values after recalculation equal those of a fresh book holding the same
    /// constants and formula texts.
    void ValuesAgreeWithAFreshBook(const std::string& step) {
        ASSERT_EQ(0, RecalcBook(*m_book, -1));
        CSSBook* fresh = NewReadyBook(2);
        FakeModelView* freshView = NewViewOf(fresh);
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                fresh->GetSheet(1)->GetConstantCell(row, col)->SetNumber(1000 + row * 10 + col);
        for (const auto& [at, cell] : m_model) {
            const CellRef where(int16_t(at.first), int16_t(at.second));
            if (cell.formula)
                fresh->GetSheet(0)->SetCellFormula(where, Sheet().GetFormulaText(where, false), false);
            else
                fresh->GetSheet(0)->GetConstantCell(at.first, at.second)->SetNumber(cell.number);
        }
        ASSERT_EQ(0, RecalcBook(*fresh, -1));
        const std::map<std::pair<int, int>, bool> circular = CircularCells();
        for (const auto& [at, cell] : m_model) {
            if (!cell.formula || circular.at(at))
                continue;
            const CellRef where(int16_t(at.first), int16_t(at.second));
            EXPECT_EQ(Show(fresh->GetSheet(0)->GetCellAt(where)->Value().Wide()),
                      Show(Sheet().GetCellAt(where)->Value().Wide()))
                << ColumnName(at.second) << at.first + 1 << " after " << step << " "
                << Sheet().GetFormulaText(where, false);
        }
        FakeModelView::Delete(freshView);
    }

    std::mt19937 m_random{getenv("ZT_MODEL_SEED") ? unsigned(atoi(getenv("ZT_MODEL_SEED"))) : 2027u};
    Grid m_model;
    CSSBook* m_book = nullptr;
    FakeModelView* m_view = nullptr;
};

TEST_F(RangeReferenceModelTest, RandomOperationsRewriteFormulasAsThePlainModelDoes) {
    int steps = 0;
    for (int round = 0; round < 40; ++round) {
        FakeModelView::Delete(m_view);
        SetUp();
        m_model.clear();
        FillRandom();
        ASSERT_TRUE(TextsAgree("entry"));
        for (int step = 0; step < 10; ++step) {
            std::string what;
            switch (m_random() % 6) {
            case 0: what = InsertLines(true); break;
            case 1: what = InsertLines(false); break;
            case 2: what = DeleteLines(true); break;
            case 3: what = DeleteLines(false); break;
            case 4: what = CopyOrMove(false); break;
            default: what = CopyOrMove(true); break;
            }
            what = "round " + std::to_string(round) + " step " + std::to_string(step) + ": " + what;
            ASSERT_TRUE(TextsAgree(what));
            ValuesAgreeWithAFreshBook(what);
            ++steps;
        }
    }
    EXPECT_EQ(400, steps);
}

} // namespace
