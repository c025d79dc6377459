//===- view/view_settings_commands.cpp - Validation and transfer settings -===//
//
// The view commands behind the workbook settings functions that work on the view's
// selection or its own settings: a validation rule for the selected cells, the
// data-transfer range, and the screen figures that column-width units need.
//
//===----------------------------------------------------------------------===//
#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/reference_text.h"
#include "foundation/range_list.h"
#include "model/sheet.h"
#include "view/view_setters.h"

#include <memory>

int32_t CSSView::SetValidationRule(const char* ruleText, const char* messageText) {
    if (!m_book || !m_sheet)
        return SSErrorNoTable;
    const CellRef active = GetActiveCell();
    auto rule = std::make_unique<ValidationRule>();
    if (const int code = rule->Set(*m_book, active.GetRow(), active.GetCol(), ruleText, messageText))
        return code;
    int index = 0;
    try {
        // The table takes the rule over, also when it throws.
        index = m_book->ValidationRules().FindOrAdd(rule.release());
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
    return ApplyValidationIndex(static_cast<uint16_t>(index));
}

int32_t CSSView::ApplyValidationIndex(uint16_t index) {
    if (!m_sheet)
        return SSErrorNoTable;
    if (m_sheet->IsProtected())
        return SSErrorLockedDocCannotBeModified;
    // The range walk marks the views and so may reach the host: the view and its
    // book stay alive, and each sheet is taken again by its index.
    ViewPin viewPin(this);
    BookPin bookPin(m_book);
    // A copy: what the host does meanwhile must not change the ranges walked.
    const CSSRangeList ranges(m_selection.GetRanges());
    int32_t code = SSErrorNone;
    SheetGroupIter iter(this);
    while (iter.NextSelectedSheet()) {
        for (uint32_t i = 0; i < ranges.GetCount(); ++i) {
            CSSSheet* sheet = iter.book->GetSheet(iter.index);
            if (!sheet)
                break;
            const CSSRange& range = ranges.GetRanges()[i];
            code = sheet->SetRangeValidationRule(CellRef(range.firstRow, range.firstCol),
                                                 CellRef(range.lastRow, range.lastCol), index);
            if (code != SSErrorNone)
                break;
        }
        iter.sheet = nullptr;
    }
    return code;
}

int32_t CSSView::SetDataTransferRangeText(const char* text) {
    CSSRange3D range;
    if (const int32_t code = SetDataTransferRange(text, FALSE, range))
        return code;
    ViewsSetDataTransferRange(this, range);
    return SSErrorNone;
}

WidthUnitMetrics CSSView::GetWidthUnitMetrics() const {
    WidthUnitMetrics metrics;
    metrics.pixelsPerInch = GetHorzResolution();
    metrics.charWidthPixels = GetStandardCharWidth();
    return metrics;
}
