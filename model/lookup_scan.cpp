//===- model/lookup_scan.cpp - The walk behind the lookup functions -------===//
//
// VLOOKUP, HLOOKUP, LOOKUP and MATCH share one walk along a column or row of a
// range. Ranges are often whole columns or rows far larger than their data, so the
// walk visits only the rows (or the cells of the row) that exist, and a sorted
// lookup that runs off the end answers the last cell that held a value, never the
// empty last position of the range.
//
//===----------------------------------------------------------------------===//

#include "values/error_values.h"
#include "values/formula_value.h"
#include "foundation/mbcs_strings.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>

namespace {

/// What one cell of the walk says: stop here, go on past it, or stop before it.
enum class Verdict { kFound, kPassed, kBefore, kSkipped };

Verdict Judge(const FormulaValue& value, const FormulaValue& cellValue, int match) {
    if (cellValue.IsBlank())
        return Verdict::kSkipped; // a formatted empty cell holds nothing to compare
    if (match == CSSSheet::kLookupWildcard) {
        if (!cellValue.IsText())
            return Verdict::kSkipped;
        return WildcardMatch(value.TextPtr(), cellValue.TextPtr()) ? Verdict::kFound : Verdict::kSkipped;
    }
    int order = value.Compare(cellValue);
    if (match == CSSSheet::kLookupDescending)
        order = -order;
    if (order == 0)
        return Verdict::kFound;
    if (order > 0)
        return Verdict::kPassed;
    return match == CSSSheet::kLookupExact ? Verdict::kSkipped : Verdict::kBefore;
}

} // namespace

int CSSSheet::LookupScan(const FormulaValue& value, const CSSRange& scanRange, const CSSRange* resultRange,
                         int match, int direction, int resultOffset, int& position, CellRef& result) const {
    CSSRange scan = scanRange;
    scan.Normalize();
    if (scan.firstRow < 0 || scan.firstCol < 0 || scan.lastRow > kMaxRow || scan.lastCol > kMaxCol)
        return kErrorNA;
    if (match == kLookupWildcard && !value.IsText())
        match = kLookupExact;
    const int rows = scan.lastRow - scan.firstRow + 1;
    const int columns = scan.lastCol - scan.firstCol + 1;
    if (direction == kLookupLongerSide)
        direction = columns > rows ? kLookupAlong : kLookupDown;
    const bool down = direction != kLookupAlong;

    // Only positions where a cell can exist are visited.
    const CSSRow* firstRow = down ? nullptr : RowAt(scan.firstRow);
    const int existing = down ? GetSize() - scan.firstRow : (firstRow ? firstRow->GetSize() - scan.firstCol : 0);
    const int length = std::min(down ? rows : columns, std::max(existing, 0));

    int found = -1;
    int lastPassed = -1;
    bool decided = false;
    for (int index = 0; index < length && !decided; ++index) {
        const ValueCell* cell = down ? CellAt(scan.firstRow + index, scan.firstCol) : firstRow->CellAt(scan.firstCol + index);
        if (cell == nullptr)
            continue;
        switch (Judge(value, cell->Value().Wide(), match)) {
        case Verdict::kFound:
            found = index;
            decided = true;
            break;
        case Verdict::kPassed:
            lastPassed = index;
            break;
        case Verdict::kBefore:
            found = lastPassed;
            decided = true;
            break;
        case Verdict::kSkipped:
            break;
        }
    }
    if (!decided && (match == kLookupAscending || match == kLookupDescending))
        found = lastPassed;
    if (found < 0)
        return kErrorNA;

    const CSSRange& answers = resultRange != nullptr ? *resultRange : scan;
    int row = 0;
    int column = 0;
    if (down) {
        row = std::min(answers.firstRow, answers.lastRow) + found;
        column = resultOffset < 0 ? std::max(answers.firstCol, answers.lastCol) : scan.firstCol + resultOffset;
    } else {
        column = std::min(answers.firstCol, answers.lastCol) + found;
        row = resultOffset < 0 ? std::max(answers.firstRow, answers.lastRow) : scan.firstRow + resultOffset;
    }
    if (row < 0 || row > kMaxRow || column < 0 || column > kMaxCol)
        return kErrorNA;
    position = found + 1;
    result = CellRef(int16_t(row), int16_t(column));
    return 0;
}
