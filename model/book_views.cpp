//===- model/book_views.cpp - What books and sheets tell their views ------===//
//
// A book keeps the chain of the views that show it (the first view here, each view's
// next-view link in the view) and tells them about its changes. Telling a view may
// call its owner, and the owner may delete views (the one being told or others) and,
// with the last view, the book itself. So every walk here pins the book and goes
// through ForEachView, which pins each view while it is told and reads the next link
// only afterwards. The views are reached only through ModelView: the sheet view is
// built on the model, never the other way round.
//
//===----------------------------------------------------------------------===//

#include "model/book.h"
#include "model/cell_format.h"
#include "model/model_view.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

/// Views of a book's chain whose current sheet is `sheet`, with the book pinned.
template <class Visit>
void ForEachViewOfSheet(const CSSSheet& sheet, Visit&& visit) {
    CSSBook* book = sheet.GetBook();
    if (!book)
        return;
    BookPin pin(book);
    ForEachView(book->GetFirstView(), [&](ModelView* view) {
        if (view->GetSheet() == &sheet)
            visit(view);
    });
}

template <class Visit>
void ForEachViewOfBook(CSSBook* book, Visit&& visit) {
    BookPin pin(book);
    ForEachView(book->GetFirstView(), visit);
}

} // namespace

//===-- The chain ---------------------------------------------------------------===//

void CSSBook::AddView(ModelView* view) {
    if (!view || HasView(view))
        return;
    view->SetNextView(nullptr);
    if (!m_firstView) {
        m_firstView = view;
        return;
    }
    ModelView* last = m_firstView;
    while (last->GetNextView())
        last = last->GetNextView();
    last->SetNextView(view);
}

void CSSBook::RemoveView(ModelView* view) {
    if (!view)
        return;
    if (m_firstView == view) {
        m_firstView = view->GetNextView();
    } else {
        ModelView* previous = m_firstView;
        while (previous && previous->GetNextView() != view)
            previous = previous->GetNextView();
        if (!previous)
            return;
        previous->SetNextView(view->GetNextView());
    }
    view->SetNextView(nullptr);
}

bool CSSBook::HasView(const ModelView* view) const {
    for (const ModelView* v = m_firstView; v; v = v->GetNextView())
        if (v == view)
            return true;
    return false;
}

void CSSBook::DetachAllViews() {
    // Each view leaves the chain as it detaches; a view that would not leave is
    // unlinked here, so the book never outlives a view that still points at it.
    while (ModelView* view = m_firstView) {
        m_references = 2;
        view->AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE);
        if (m_firstView == view)
            RemoveView(view);
    }
}

void CSSBook::MoveViewsTo(CSSBook* target, bool notify) {
    BookPin pin(this);
    while (ModelView* view = m_firstView) {
        const CSSSheet* sheet = view->GetSheet();
        const int index = sheet ? sheet->GetIndex() : 0;
        view->AttachToSheet(target, notify ? TRUE : FALSE, TRUE, index, TRUE);
        if (m_firstView == view)
            return; // the view would not move; the caller sees it still here
    }
}

//===-- Telling the views -------------------------------------------------------===//

void CSSBook::InitWindowInfo() {
    m_windowInfo.Init();
}

void CSSBook::CopyWindowInfo(const CSSBook& source) {
    source.m_windowInfo.CopyTo(m_windowInfo);
}

void CSSBook::ClearViewRegions() {
    ForEachViewOfBook(this, [](ModelView* view) { view->ClearRegionAndSelection(); });
}

void CSSBook::ReattachViews() {
    ForEachViewOfBook(this, [this](ModelView* view) {
        view->AttachToSheet(this, FALSE, TRUE, view->GetWindowInfo().activeSheet, FALSE);
    });
}

void CSSBook::RenumberViewSheets() {
    ForEachViewOfBook(this, [](ModelView* view) { view->RenumberSheets(view->GetWindowInfo().firstTab); });
}

void CSSBook::InvalidateViews() {
    if (!IsReady())
        return;
    AddFlags(kBookModified);
    ForEachViewOfBook(this, [](ModelView* view) { view->SetModified(); });
}

void CSSBook::RepaintViews(bool reload) {
    BookPin pin(this);
    InvalidateViews();
    ForEachViewOfBook(this, [reload](ModelView* view) {
        if (reload)
            view->LoadSheetSettings(FALSE);
        view->RefreshAll(FALSE);
    });
}

void CSSBook::SetViewsStatusFlag() {
    ForEachViewOfBook(this, [](ModelView* view) { view->MarkEditBarTextPending(); });
}

void CSSBook::ClearModified() {
    ClearFlags(kBookModified);
    for (ModelView* view = m_firstView; view; view = view->GetNextView())
        view->ClearModifiedMark();
}

void CSSBook::NotifyViews(int code, intptr_t a, intptr_t b) {
    ForEachViewOfBook(this, [&](ModelView* view) {
        switch (code) {
        case 1028:
            view->NotifyStartRecalc();
            break;
        case 1029:
            view->NotifyEndRecalc();
            break;
        case 1050:
            view->NotifyObjValueChanged(reinterpret_cast<const GraphicObject*>(a), static_cast<int32_t>(b));
            break;
        default:
            view->SendNotification(static_cast<UINT>(code), static_cast<WPARAM>(a), static_cast<LPARAM>(b));
            break;
        }
    });
}

//===-- The sheet's views -------------------------------------------------------===//

ModelView* CSSSheet::FirstView() const {
    if (!m_book)
        return nullptr;
    ModelView* view = m_book->GetFirstView();
    while (view && view->GetSheet() != this)
        view = view->GetNextView();
    return view;
}

ModelView* CSSSheet::NextView(const ModelView* view) const {
    ModelView* next = view ? view->GetNextView() : nullptr;
    while (next && next->GetSheet() != this)
        next = next->GetNextView();
    return next;
}

void CSSSheet::DetachViews() {
    if (!m_book)
        return;
    ForEachViewOfSheet(*this, [](ModelView* view) { view->DetachFromBook(); });
}

void CSSSheet::RelayoutViews(bool reloadSettings) {
    BookPin pin(m_book);
    if (m_book)
        m_book->InvalidateViews();
    ForEachViewOfSheet(*this, [reloadSettings](ModelView* view) {
        if (reloadSettings)
            view->LoadSheetSettings(FALSE);
        view->RefreshAll(FALSE);
    });
}

void CSSSheet::RepaintViews() {
    BookPin pin(m_book);
    if (m_book)
        m_book->InvalidateViews();
    ForEachViewOfSheet(*this, [](ModelView* view) { view->Invalidate(nullptr); });
}

void CSSSheet::InvalidateRows(int first, int last, bool whole) {
    BookPin pin(m_book);
    if (m_book)
        m_book->InvalidateViews();
    ForEachViewOfSheet(*this, [=](ModelView* view) {
        view->InvalidateRows(static_cast<int16_t>(first), static_cast<int16_t>(last), whole ? TRUE : FALSE);
    });
    MarkRowsForAutoHeight(first, last);
}

void CSSSheet::ObjectChanged(GraphicObject* object, bool needsPlacing, bool remove) {
    BookPin pin(m_book);
    if (m_book)
        m_book->InvalidateViews();
    ForEachViewOfSheet(*this, [=](ModelView* view) {
        view->ObjectChanged(object, needsPlacing ? TRUE : FALSE, remove ? TRUE : FALSE);
    });
}

void CSSSheet::MarkViewsDirty() {
    ForEachViewOfSheet(*this, [](ModelView* view) { view->MarkSelectionRepaint(); });
}

void CSSSheet::RepaintTabs() {
    if (!m_book)
        return;
    ForEachViewOfBook(m_book, [](ModelView* view) { view->RepaintTabs(); });
}

//===-- Sheet groups ------------------------------------------------------------===//

SheetGroupIter::SheetGroupIter(ModelView* groupView)
    : view(groupView), book(groupView ? groupView->GetBook() : nullptr) {}

bool SheetGroupIter::NextSelectedSheet() {
    if (!book)
        return false;
    while (++index < book->GetSheetCount()) {
        if (IsSelected(index)) {
            sheet = book->GetSheet(index);
            return true;
        }
    }
    sheet = nullptr;
    return false;
}

bool SheetGroupIter::IsSelected(int sheetIndex) const {
    return view && view->GetWindowInfo().IsSheetSelected(sheetIndex);
}

bool SheetGroupIter::AllSelected(int first, int last) const {
    for (int i = first; i <= last; ++i)
        if (!IsSelected(i))
            return false;
    return true;
}

//===-- Idle work ---------------------------------------------------------------===//

void CSSBook::IdleUpdate() {
    // The owners of the views may delete them, and this book with the last one.
    BookPin pin(this);
    if ((m_flags & kBookAutoRecalc) && (m_flags & kBookRecalcPending))
        RecalcBook(*this, -1);
    for (int i = 0; i < m_cellFormats.GetSize(); ++i)
        if (auto* format = static_cast<CellFormatRecord*>(m_cellFormats.RecordAt(i)))
            format->SetMeasureWord(0);
    bool changed = false;
    for (int i = 0; i < GetSheetCount(); ++i) {
        CSSSheet* sheet = GetSheet(i);
        if (sheet && (sheet->RowSizes().GetFlags() & kSpanListPending))
            MeasurePendingRows(*sheet, changed);
    }
    if (changed)
        RepaintViews(false);
}

void CSSBook::MeasurePendingRows(CSSSheet& sheet, bool& changed) {
    SpanList& rows = sheet.RowSizes();
    rows.ClearPendingFlag();
    struct NewHeight {
        int first;
        int last;
        uint16_t height;
    };
    // Setting a height may split segments: the walk only collects, the sizes are set
    // after it.
    std::vector<NewHeight> heights;
    HDC dc = GetDC(nullptr);
    ModelView* view = m_firstView;
    const uint16_t defaultHeight = rows.DefaultSize();
    for (SpanSegment* segment = rows.FirstSegment(); segment; segment = segment->next) {
        if (!segment->IsAutoSize() || (segment->flags & kSpanMeasurePending) == 0)
            continue;
        segment->flags &= static_cast<uint16_t>(~kSpanMeasurePending);
        bool anyRow = false;
        const int end = std::min<int>(segment->last, sheet.GetSize() - 1);
        for (int r = segment->first; r <= end; ++r) {
            CSSRow* row = sheet.RowAt(r);
            if (!row)
                continue;
            anyRow = true;
            if ((row->GetFlags() & kRowMeasurePending) == 0)
                continue;
            row->SetFlags(static_cast<uint16_t>(row->GetFlags() & ~kRowMeasurePending));
            const int measured = view ? view->MeasureRowHeight(sheet, dc, r, 0, kMaxCol) : -1;
            if (measured < 0)
                continue; // cannot be measured: the height stays
            const auto height = measured == 0 ? defaultHeight : static_cast<uint16_t>(measured);
            if (height != segment->size)
                heights.push_back({r, r, height});
        }
        if (!anyRow && segment->size != defaultHeight)
            heights.push_back({segment->first, segment->last, defaultHeight});
    }
    if (dc)
        ReleaseDC(nullptr, dc);
    for (const NewHeight& h : heights)
        if (rows.SetSizeOverRange(&sheet, h.first, h.last, h.height, true, false) == 0)
            changed = true;
}
