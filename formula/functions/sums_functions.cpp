//===- formula/functions/sums_functions.cpp - SUM, SUMIF, COUNTIF ----------===//
#include "formula/functions/sums_functions.h"

#include "values/compiled_formula.h"
#include "values/error_values.h"
#include "formula/eval_context.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/criteria.h"
#include "formula/functions/summation.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <bit>
#include <cstdint>

namespace {

/// Excel numbers of the conditional functions.
constexpr uint16_t kFunctionSumIf = 345;
constexpr uint16_t kFunctionCountIf = 346;

class SumFunction final : public VarArityFunction {
public:
    SumFunction() : VarArityFunction(12326, "SUM", kFunctionSum, 1, 30) {
        SetReferenceMask(kEveryArgumentByReference);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        double total = 0.0;
        for (uint32_t i = 0; i < count; ++i) {
            if (const int32_t error = AddSumArgument(args[i], total)) {
                // The leftmost error of the arguments is the result.
                args[i].SetError(error);
                args.ReturnLeftmostError();
                return;
            }
        }
        args.ReturnNumber(total);
    }
};

/// The criteria argument dereferenced in place; false unless it is a number or a text.
bool TakeCriteria(FormulaValue& criteria) {
    return criteria.Deref() && (criteria.IsNumber() || criteria.IsText());
}

/// Whether the value of `cell` meets `criterion`; a number, what most cells of a range
/// hold, takes the inline test.
bool CellMatches(const Criterion& criterion, const ValueCell& cell) {
    return cell.Value().IsNumber() ? criterion.MatchesNumber(cell.Value().GetNumber())
                                   : criterion.Matches(cell.Value().Wide());
}

/// `number` when `keep` is set, else +0.0: a select made with a mask, not a branch.
double NumberOrZero(double number, bool keep) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>(number) & (uint64_t(0) - uint64_t(keep)));
}

/// What COUNTIF and SUMIF share: the criterion built from the second argument and the
/// range and sheet of the first. False when the call fails (the caller returns the
/// leftmost error or #VALUE!) or, with `outOfMemory`, when the criterion could not be
/// stored.
struct CriteriaCall {
    Criterion criterion;
    CSSRange range;
    CSSSheet* sheet = nullptr;
    bool outOfMemory = false;

    bool Prepare(ArgumentSpan& args) {
        if (!TakeCriteria(args[1]) || !args[0].GetRangeAndSheet(range, sheet)) {
            return false;
        }
        range.Normalize();
        outOfMemory = !criterion.Build(args[1]);
        return true;
    }
};

class CountIfFunction final : public FixedArityFunction {
public:
    CountIfFunction() : FixedArityFunction(12235, "COUNTIF", kFunctionCountIf, 2) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 2);
        CriteriaCall call;
        if (!call.Prepare(args)) {
            args.ReturnLeftmostErrorOr(kErrorValue);
            return;
        }
        if (call.outOfMemory) {
            // #N/A, as for other values that the exhausted string pool cannot hold.
            args.ReturnError(kErrorNA);
            return;
        }
        int32_t matches = 0;
        ForEachCellInBlock(*call.sheet, call.range, [&](int, int, const ValueCell& cell) {
            matches += CellMatches(call.criterion, cell) ? 1 : 0;
            return true;
        });
        args.ReturnNumber(matches);
    }
};

/// The top-left cell of SUMIF's sum range and its sheet.
struct SumCorner {
    CSSSheet* sheet = nullptr;
    int row = 0;
    int column = 0;
};

/// The sum corner of SUMIF: the third argument's top-left cell, where the block of the
/// criteria range's size must fit the sheet, or the criteria range itself. False when
/// the third argument is no usable reference or the block would run past the sheet.
bool TakeSumCorner(ArgumentSpan& args, const CriteriaCall& call, SumCorner& corner) {
    if (args.Count() < 3) {
        corner = {call.sheet, call.range.firstRow, call.range.firstCol};
        return true;
    }
    CSSRange sumRange;
    if (!args[2].GetRangeAndSheet(sumRange, corner.sheet)) {
        return false;
    }
    sumRange.Normalize();
    corner.row = sumRange.firstRow;
    corner.column = sumRange.firstCol;
    const int rows = call.range.lastRow - call.range.firstRow + 1;
    const int columns = call.range.lastCol - call.range.firstCol + 1;
    if (rows + corner.row > kRowCount || columns + corner.column > kMaxCol + 1) {
        return false;
    }
    // The block read is the criteria range's size, which the argument need not be.
    FormulaValue block;
    block.SetAreaRef(corner.sheet, CellRef(int16_t(corner.row), int16_t(corner.column)),
                     CellRef(int16_t(corner.row + rows - 1), int16_t(corner.column + columns - 1)));
    ReportRunTimeReference(block);
    return true;
}

/// The cells of SUMIF's sum block beside those of the criteria range, read while the
/// criteria range is walked row by row: the sum row is looked up once per criteria
/// row, and where the block is the criteria range itself the tested cell is the addend.
class SumBlock {
public:
    SumBlock(const CriteriaCall& call, const SumCorner& corner)
        : m_sheet(*corner.sheet), m_rowShift(corner.row - call.range.firstRow),
          m_columnShift(corner.column - call.range.firstCol),
          m_sameCells(corner.sheet == call.sheet && m_rowShift == 0 && m_columnShift == 0) {}

    /// True when the sum block is the criteria range itself: each tested cell is its
    /// own addend.
    bool IsCriteriaRange() const { return m_sameCells; }

    /// The sum cell at the place of the criteria cell `tested` at (row, column), or null.
    const ValueCell* CellFor(int row, int column, const ValueCell& tested) {
        if (m_sameCells) {
            return &tested;
        }
        if (row != m_row) {
            m_row = row;
            m_sumRow = m_sheet.RowAt(row + m_rowShift);
        }
        return m_sumRow != nullptr ? m_sumRow->CellAt(column + m_columnShift) : nullptr;
    }

private:
    const CSSSheet& m_sheet;
    int m_rowShift;
    int m_columnShift;
    bool m_sameCells;
    int m_row = -1;
    const CSSRow* m_sumRow = nullptr;
};

class SumIfFunction final : public VarArityFunction {
public:
    SumIfFunction() : VarArityFunction(12327, "SUMIF", kFunctionSumIf, 2, 3) { SetReferenceMask(5); }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        CriteriaCall call;
        SumCorner corner;
        if (!call.Prepare(args) || !TakeSumCorner(args, call, corner)) {
            args.ReturnLeftmostErrorOr(kErrorValue);
            return;
        }
        if (call.outOfMemory) {
            // #N/A, as for other values that the exhausted string pool cannot hold.
            args.ReturnError(kErrorNA);
            return;
        }
        SumBlock block(call, corner);
        double total = 0.0;
        int32_t error = 0;
        ForEachCellInBlock(*call.sheet, call.range, [&](int row, int column, const ValueCell& cell) {
            if (block.IsCriteriaRange() && cell.Value().IsNumber()) {
                // The common case, with no branch on the outcome, which data rarely lets
                // the processor predict: a number that fails adds +0.0, which leaves the
                // total as it is (begun at +0.0, a running total is never -0.0).
                const double number = cell.Value().GetNumber();
                total += NumberOrZero(number, call.criterion.MatchesNumber(number));
                return true;
            }
            if (!CellMatches(call.criterion, cell)) {
                return true;
            }
            const ValueCell* sumCell = block.CellFor(row, column, cell);
            if (sumCell == nullptr) {
                return true;
            }
            if (sumCell->Value().IsNumber()) {
                total += sumCell->Value().GetNumber();
            } else if (sumCell->Value().IsError()) {
                error = sumCell->Value().GetErrorCode();
                return false;
            }
            return true;
        });
        if (error != 0) {
            args.ReturnError(error);
        } else {
            args.ReturnNumber(total);
        }
    }
};

} // namespace

std::unique_ptr<WorksheetFunction> MakeSumFunction() {
    return std::make_unique<SumFunction>();
}
std::unique_ptr<WorksheetFunction> MakeSumIfFunction() {
    return std::make_unique<SumIfFunction>();
}
std::unique_ptr<WorksheetFunction> MakeCountIfFunction() {
    return std::make_unique<CountIfFunction>();
}
