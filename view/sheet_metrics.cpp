//===- view/sheet_metrics.cpp - Row and column sizes in a pane's pixels ----------===//

#include "view/sheet_metrics.h"

#include "model/book.h"
#include "model/sheet.h"
#include "model/span_list.h"
#include "view/sheet_pane.h"
#include "view/sheet_view.h"

// The -1 covers both a hidden segment and a missing one, and the RunSize methods turn it into 0
// pixels. A hidden segment still reports its real bounds, so a caller can step over the whole run
// at once.
int32_t SheetMetrics::SegmentSize(const SpanList& sizes, int index, int& first, int& last) {
    const SpanSegment* segment = sizes.Find(index);
    if (!segment) {
        first = last = index;
        return -1;
    }
    first = segment->first;
    last = segment->last;
    return segment->IsHidden() ? -1 : segment->size;
}

int32_t CSSRowMetrics::HeadingSize() const {
    const CSSSheet* sheet = m_pane.GetSheet();
    if (!sheet || !(m_pane.GetFlags() & kPaneColHeadings))
        return 0;
    return TwipsToPixels(sheet->RowSizes().HeadingSize(), m_pane.zoomedPerInchY);
}

int32_t CSSRowMetrics::RunSize(int index, int& first, int& last) const {
    const CSSSheet* sheet = m_pane.GetSheet();
    if (!sheet) {
        first = last = index;
        return 0;
    }
    const int32_t height = SegmentSize(sheet->RowSizes(), index, first, last);
    // The conversion can also give 0 for a very low row: 7 twips at 96 pixels per inch make (672 +
    // 720) / 1440 = 0, so that row is not shown either.
    return height <= 0 ? 0 : TwipsToPixels(height, m_pane.zoomedPerInchY);
}

int32_t CSSColMetrics::WidthToPixels(int32_t width) const {
    const CSSBook* book = m_pane.GetBook();
    if (book && book->KeepsWidthsInTwips())
        return TwipsToPixels(width, m_pane.zoomedPerInchX);
    // The product is taken in 64 bits before the rounded division. With a digit 7 pixels wide, a
    // width of 2304 gives (16128 + 128) / 256 = 63, nine digits.
    return int32_t((int64_t(unit) * width + 128) / 256);
}

int32_t CSSColMetrics::HeadingSize() const {
    const CSSSheet* sheet = m_pane.GetSheet();
    if (!sheet || !(m_pane.GetFlags() & kPaneRowHeadings))
        return 0;
    return WidthToPixels(sheet->ColumnSizes().HeadingSize());
}

int32_t CSSColMetrics::RunSize(int index, int& first, int& last) const {
    const CSSSheet* sheet = m_pane.GetSheet();
    if (!sheet) {
        first = last = index;
        return 0;
    }
    const int32_t width = SegmentSize(sheet->ColumnSizes(), index, first, last);
    if (width <= 0)
        return 0;
    const int32_t pixels = WidthToPixels(width);
    // Formulas are longer than their values: their columns are shown twice as wide.
    const CSSView* view = m_pane.GetView();
    // Doubling comes after rounding, so the result is exactly twice the normal pixel width. Hidden
    // columns have already returned 0 and stay hidden.
    if (view && (view->GetSettings().displayFlags & kShowFormulas))
        return pixels * 2;
    return pixels;
}
