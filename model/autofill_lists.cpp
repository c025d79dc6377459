//===- model/autofill_lists.cpp - The lists the fill handle continues -----===//
//
// Recognition looks at the anchor cell and the cells before it; the fill writes the
// items that follow. Both walks stay on the sheet: the walk back ends at the first
// row or column, the fill at the last, and nothing ever wraps around.
//
//===----------------------------------------------------------------------===//

#include "model/autofill_lists.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/intl_settings.h"
#include "model/sheet.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kItemSeparator = ';';

/// `names` joined with ";".
template <size_t Count, size_t Size>
std::string JoinNames(const char (&names)[Count][Size]) {
    std::string text;
    for (size_t i = 0; i < Count; ++i) {
        if (i > 0)
            text += kItemSeparator;
        text += names[i];
    }
    return text;
}

/// The bytes of the item at p (`length` long) that a cell can take: all of them when
/// they fit, else the whole characters within kMaxAutoFillItemBytes, so that a
/// double-byte character is never split.
size_t UsableItemLength(const char* p, size_t length) {
    if (length <= kMaxAutoFillItemBytes)
        return length;
    const char* end = p;
    for (;;) {
        const char* next = CSSCharNext(end);
        const size_t taken = static_cast<size_t>(next - p);
        if (next == end || taken > kMaxAutoFillItemBytes || taken > length)
            break;
        end = next;
    }
    return static_cast<size_t>(end - p);
}

/// The items of `list` as the fill reads them (each cut by UsableItemLength), in
/// order; views into the list's text, valid while the text is unchanged. An item ends
/// at a ";" or at the end, and a final ";" starts none, as ItemList counts them.
std::vector<std::string_view> SplitItems(const ItemList* list) {
    std::vector<std::string_view> items;
    const char* p = list ? list->Text() : nullptr;
    while (p && *p) {
        const size_t length = ItemList::ItemLength(p);
        items.emplace_back(p, UsableItemLength(p, length));
        p += length;
        if (*p == kItemSeparator)
            ++p;
    }
    return items;
}

/// The text of the cell at (row, column) when it exists and holds a text.
bool CellText(const CSSSheet& sheet, int row, int column, std::string_view& text) {
    const ValueCell* cell = sheet.GetCellAtRowCol(row, column);
    if (!cell || !cell->Value().IsText())
        return false;
    text = cell->Value().TextPtr();
    return true;
}

/// How many cells of the run ending at `cell` (item `item` of `items`) hold the
/// items before it, cyclically, walking up when backRows > 0, else to the left.
int RunEndingAt(const CSSSheet& sheet, CellRef cell, const std::vector<std::string_view>& items, int item,
                int backRows, int backColumns) {
    const bool upwards = backRows > 0;
    const int steps = std::max({backRows, backColumns, 0});
    const int count = static_cast<int>(items.size());
    int run = 1;
    int row = cell.GetRow();
    int column = cell.GetCol();
    for (int step = 0; step < steps; ++step) {
        if (upwards)
            --row;
        else
            --column;
        if (row < 0 || column < 0)
            break;
        item = (item + count - 1) % count;
        std::string_view text;
        if (!CellText(sheet, row, column, text) || text != items[static_cast<size_t>(item)])
            break;
        ++run;
    }
    return run;
}

} // namespace

//===-- The container ---------------------------------------------------------===//

AutoFillList::AutoFillList() {
    const IntlSettings& intl = g_intlSettings;
    for (const std::string& text : {JoinNames(intl.shortDayNames), JoinNames(intl.dayNames),
                                    JoinNames(intl.shortMonthNames), JoinNames(intl.monthNames)}) {
        // Owned by the array from the moment it exists: a later failure of this
        // constructor deletes what was made with the array.
        CSSObject** slot = Append();
        auto* list = new ItemList();
        *slot = list;
        if (list->SetItemsFromText(text.c_str()) != SSErrorNone)
            ThrowMemoryException();
    }
}

int AutoFillList::SetList(int index, const char* text) {
    if (index < 0 || index > GetSize())
        return SSErrorBadArgument;
    try {
        std::unique_ptr<ItemList> fresh(new ItemList());
        if (const int code = fresh->SetItemsFromText(text))
            return code;
        if (index == GetSize()) {
            CSSObject** slot = TryAppend();
            if (!slot)
                return SSErrorNoMemory;
            *slot = fresh.release();
        } else {
            SetAt(index, fresh.release());
        }
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    return SSErrorNone;
}

int AutoFillList::GetListText(char* buffer, size_t size, int index) const {
    if (index < 0 || index >= GetSize())
        return SSErrorBadArgument;
    if (const ItemList* list = ListAt(index))
        return list->GetText(buffer, size);
    if (!buffer || size == 0)
        return SSErrorBufTooShort;
    *buffer = '\0';
    return SSErrorNone;
}

int AutoFillList::DeleteList(int index) {
    if (index < 0 || index >= GetSize())
        return SSErrorBadArgument;
    RemoveAt(index, 1);
    FreeExtra();
    return SSErrorNone;
}

const ItemList* AutoFillList::ListAt(int index) const {
    return static_cast<const ItemList*>(SSPtrArrayAt(*this, index));
}

//===-- Recognition and fill --------------------------------------------------===//

bool AutoFillList::FindItem(const CSSSheet& sheet, CellRef cell, int& list, int& nextItem, int* run,
                            int backRows, int backColumns) const {
    std::string_view text;
    if (!CellText(sheet, cell.GetRow(), cell.GetCol(), text))
        return false;
    int bestRun = 0;
    for (int index = 0; index < GetSize(); ++index) {
        const std::vector<std::string_view> items = SplitItems(ListAt(index));
        const auto found = std::find(items.begin(), items.end(), text);
        if (found == items.end())
            continue;
        const int item = static_cast<int>(found - items.begin());
        const int length = RunEndingAt(sheet, cell, items, item, backRows, backColumns);
        if (length > bestRun) {
            bestRun = length;
            list = index;
            nextItem = (item + 1) % static_cast<int>(items.size());
        }
    }
    if (run && bestRun > 0)
        *run = bestRun;
    return bestRun > 0;
}

int AutoFillList::FillFromList(CSSSheet& sheet, CellRef anchor, int rowsToFill, int columnsToFill,
                               int backRows, int backColumns, int minimumRun) const {
    int list = -1;
    int item = 0;
    int run = 0;
    if (!FindItem(sheet, anchor, list, item, &run, backRows, backColumns) || run < minimumRun)
        return 1;
    // Every write may reach the host, which may change these lists or take the sheet:
    // the items are copied first, and the sheet is found again after each write.
    std::vector<std::string> items;
    for (std::string_view text : SplitItems(ListAt(list)))
        items.emplace_back(text);
    SheetAnchor sheetAnchor(sheet);
    CSSSheet* target = &sheet;
    int rows = std::max(rowsToFill, 0);
    int columns = std::max(columnsToFill, 0);
    int row = anchor.GetRow();
    int column = anchor.GetCol();
    while (rows > 0 || columns > 0) {
        if (rows > 0) {
            --rows;
            ++row;
        } else {
            --columns;
            ++column;
        }
        if (row > kMaxRow || column > kMaxCol)
            break;
        const int code = target->SetCellText(CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column)),
                                             items[static_cast<size_t>(item)].c_str());
        if (code != SSErrorNone)
            return code;
        target = sheetAnchor.Find();
        if (!target)
            return SSErrorCancel;
        item = (item + 1) % static_cast<int>(items.size());
    }
    return SSErrorNone;
}

bool FindAutoFillItem(const CSSSheet& sheet, CellRef cell, int& list, int& nextItem, int* run, int backRows,
                      int backColumns) {
    const CSSBook* book = sheet.GetBook();
    return book && book->AutoFillLists().FindItem(sheet, cell, list, nextItem, run, backRows, backColumns);
}

//===-- The sheet's lookup by row and column ------------------------------------===//

ValueCell* CSSSheet::GetCellAtRowCol(int row, int column) const {
    if (row < 0 || row > kMaxRow || column < 0 || column > kMaxCol)
        return nullptr;
    return CellAt(row, column);
}
