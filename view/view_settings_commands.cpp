//===- view/view_settings_commands.cpp - Validation and transfer settings -===//
//
// The view commands behind the workbook settings functions that work on the view's
// own settings: the data-transfer range and the screen figures that column-width
// units need, and the check of the settings a view loads. (Validation rules for the
// selection are format commands: view_formats.cpp.)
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

//===-- Settings that come from outside ---------------------------------------===//

void CSSView::SanitizeSettingsToLoad(BOOL withBookWindow) {
    if (!m_book)
        return;
    CSSSheet* shown = m_sheet;
    if (withBookWindow) {
        BookWindowInfo& info = m_book->GetWindowInfo();
        info.Sanitize(m_book->GetSheetCount());
        // The load attaches to the sheet the window info names.
        shown = m_book->GetSheet(info.activeSheet);
    }
    if (shown)
        shown->ViewSettings().Sanitize();
}
