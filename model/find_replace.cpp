//===- model/find_replace.cpp - Testing and walking cells for a search text ---===//
//
// The sheet's half of Find and Replace: whether one cell's text holds the search
// text, and the walk to the next such cell of a range. The walk gives every position
// of the range a number in walk order and visits the existing cells between its start
// and its stop by those numbers, so it ends when it passes the stop even where no cell
// stands there, and it visits each cell at most once per call.
//
//===----------------------------------------------------------------------===//

#include "model/find_replace.h"

#include "foundation/mbcs_strings.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <windows.h>

#include <algorithm>
#include <optional>

namespace {

using SubstringTest = const char* (*)(const char* text, const char* pattern);
using WholeTextTest = int (*)(const char* a, const char* b);

/// The two tests of one pair of case and byte options.
struct TextTests {
    SubstringTest find;
    WholeTextTest equal;
};

int CompareBytesNoCase(const char* a, const char* b) {
    return lstrcmpiA(a, b);
}
int CompareBytes(const char* a, const char* b) {
    return lstrcmpA(a, b);
}

/// Indexed by match bytes + 2 x match case. Without match bytes the folded forms are
/// compared, so a full-width and a half-width letter are the same character.
constexpr TextTests kTextTests[] = {
    {CSSStrFindFoldedNoCase, CSSStrCompareNoCase},
    {CSSStrFindNoCase, CompareBytesNoCase},
    {CSSStrFindFolded, CSSStrCompare},
    {CSSStrFind, CompareBytes},
};

const TextTests& TextTestsFor(uint32_t options) {
    const int index = ((options & ZtFindMatchBytes) ? 1 : 0) + ((options & ZtFindMatchCase) ? 2 : 0);
    return kTextTests[index];
}

/// `range` normalised and cut to the sheet; nothing when no position is left.
std::optional<CSSRange> SearchArea(const CSSRange& range) {
    CSSRange area = range;
    area.Normalize();
    if (!area.Intersect(area, CSSRange(0, 0, kMaxRow, kMaxCol)))
        return std::nullopt;
    return area;
}

/// One cell that matched, and where in its text.
struct WalkHit {
    CellRef cell;
    int offset;
};

/// The numbers of the positions of a sheet in walk order: row by row with columns
/// ascending, or column by column with rows ascending.
class WalkOrder {
public:
    explicit WalkOrder(bool byColumns) : m_byColumns(byColumns) {}

    int Key(CellRef cell) const {
        return m_byColumns ? cell.GetCol() * kRowCount + cell.GetRow() : cell.GetRow() * kColCount + cell.GetCol();
    }
    bool ByColumns() const { return m_byColumns; }

private:
    bool m_byColumns;
};

/// Tests the existing cells of `area` numbered `low` to `high` in row-by-row order, in
/// that order; the first match.
std::optional<WalkHit> ScanRows(CSSSheet& sheet, const char* search, uint32_t options, const CSSRange& area,
                                int low, int high) {
    const int lowRow = low / kColCount, lowCol = low % kColCount;
    const int highRow = high / kColCount, highCol = high % kColCount;
    const int lastRow = std::min({highRow, int(area.lastRow), sheet.GetSize() - 1});
    for (int row = std::max(lowRow, int(area.firstRow)); row <= lastRow; ++row) {
        const CSSRow* cells = sheet.RowAt(row);
        if (!cells)
            continue;
        const int from = row == lowRow ? std::max(lowCol, int(area.firstCol)) : area.firstCol;
        const int to = std::min(row == highRow ? std::min(highCol, int(area.lastCol)) : area.lastCol,
                                cells->GetSize() - 1);
        for (int col = from; col <= to; ++col) {
            if (!cells->CellAt(col))
                continue;
            const CellRef at{int16_t(row), int16_t(col)};
            if (const int offset = sheet.MatchCell(search, at, options); offset >= 0)
                return WalkHit{at, offset};
        }
    }
    return std::nullopt;
}

/// The same in column-by-column order.
std::optional<WalkHit> ScanColumns(CSSSheet& sheet, const char* search, uint32_t options,
                                   const CSSRange& area, int low, int high) {
    const int lowCol = low / kRowCount, lowRow = low % kRowCount;
    const int highCol = high / kRowCount, highRow = high % kRowCount;
    const int lastRow = std::min(int(area.lastRow), sheet.GetSize() - 1);
    for (int col = std::max(lowCol, int(area.firstCol)); col <= std::min(highCol, int(area.lastCol)); ++col) {
        const int from = col == lowCol ? std::max(lowRow, int(area.firstRow)) : area.firstRow;
        const int to = col == highCol ? std::min(highRow, lastRow) : lastRow;
        for (int row = from; row <= to; ++row) {
            if (!sheet.CellAt(row, col))
                continue;
            const CellRef at{int16_t(row), int16_t(col)};
            if (const int offset = sheet.MatchCell(search, at, options); offset >= 0)
                return WalkHit{at, offset};
        }
    }
    return std::nullopt;
}

std::optional<WalkHit> Scan(CSSSheet& sheet, const char* search, uint32_t options, const CSSRange& area,
                            const WalkOrder& order, int low, int high) {
    if (low > high)
        return std::nullopt;
    return order.ByColumns() ? ScanColumns(sheet, search, options, area, low, high)
                             : ScanRows(sheet, search, options, area, low, high);
}

} // namespace

int CSSSheet::MatchCell(const char* search, CellRef cell, uint32_t options) {
    // An empty search text would match every cell, the missing ones included, and a
    // replace of it would never end.
    if (!search || search[0] == '\0')
        return -1;
    // The text readers never recalculate here: a search must not reach the host in
    // the middle of its walk.
    const char* text = (options & ZtFindInValues) ? GetCellText(cell, false)
                                                  : GetEntryText(cell.GetRow(), cell.GetCol());
    const TextTests& tests = TextTestsFor(options);
    if (options & ZtFindEntireCells)
        return tests.equal(text, search) == 0 ? 0 : -1;
    const char* found = tests.find(text, search);
    return found ? int(found - text) : -1;
}

int CSSSheet::FindNextInRange(const char* search, CellRef& position, const CSSRange& range, uint32_t options) {
    if (!search || search[0] == '\0')
        return -1;
    const std::optional<CSSRange> area = SearchArea(range);
    if (!area)
        return -1;
    const WalkOrder order((options & ZtFindByColumns) != 0);
    const int first = order.Key(area->FirstCorner());
    const int last = order.Key(area->LastCorner());
    std::optional<WalkHit> hit;
    if (!area->Contains(position)) {
        hit = Scan(*this, search, options, *area, order, first, last);
    } else {
        const int start = order.Key(position);
        const int stop = (options & kFindStopAtFirstCell) ? first : start;
        // The positions after the start up to and with the stop, coming round from the
        // last cell to the first when the stop is not ahead of the start.
        if (start < stop) {
            hit = Scan(*this, search, options, *area, order, start + 1, stop);
        } else {
            hit = Scan(*this, search, options, *area, order, start + 1, last);
            if (!hit)
                hit = Scan(*this, search, options, *area, order, first, stop);
        }
    }
    if (!hit)
        return -1;
    position = hit->cell;
    return hit->offset;
}

std::string ReplaceFoundText(const std::string& entry, int offset, const char* search,
                             const std::string& replacement) {
    const char* text = entry.c_str();
    const size_t start = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), entry.size());
    const char* from = text + start;
    const char* to = CSSCharAdvanceMax(from, CSSStrCharCount(search ? search : ""));
    std::string result(text, from);
    result += replacement;
    result += to;
    return result;
}
