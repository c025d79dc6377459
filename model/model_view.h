//===- model/model_view.h - A view as the workbook sees it -----------*- C++ -*-===//
//
// A workbook keeps the chain of the views that show it and tells them about its
// changes, yet the views are built on the workbook model, not inside it. ModelView
// is all the model knows of a view: its place in its book's chain, the book and
// sheet it shows, its copies of the book's window info and of the sheet's display
// settings, the marks by which a model change puts it out of date, and the reports
// the model passes on through it. The sheet view implements it.
//
// Telling a view may call its owner, and the owner may delete views (the one being
// told or others) and, with the last view, the book itself. A pin keeps a view alive
// across such a call; ForEachView walks a chain so that any view of it may go
// meanwhile.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/rect.h"

#include <windows.h>

#include <cstdint>

class CSSBook;
class CSSSheet;
class GraphicObject;
struct BookWindowInfo;
struct SheetViewSettings;

/// A view of one sheet of one workbook, as the workbook model tells it.
///
/// Invariants: the view is in its book's chain exactly while it has a book; its
/// sheet, when it has one, is a live sheet of that book. A view that leaves its sheet
/// (the sheet is destroyed, or the view moves on) forgets it at once.
class ModelView {
public:
    //===-- The book's chain and the view's lifetime -----------------------===//

    /// The next view in the book's chain (the book keeps the head).
    ModelView* GetNextView() const { return m_nextView; }
    /// Only the book's chain operations set the link.
    void SetNextView(ModelView* view) { m_nextView = view; }

    /// Holds the view alive across a call that may reach its owner; every Pin needs
    /// one Unpin, and the last Unpin carries out a deletion asked for meanwhile.
    virtual void Pin() = 0;
    virtual void Unpin() = 0;
    /// Whether the view was deleted while pinned and only waits for its pins to go.
    virtual bool IsDeletePending() const = 0;

    //===-- Book, sheet and settings ---------------------------------------===//

    virtual CSSBook* GetBook() const = 0;
    /// The sheet shown, or null when the view shows none.
    virtual CSSSheet* GetSheet() const = 0;
    /// Shows sheet `sheetIndex` of `book` (sheet 0 when the index is beyond the last;
    /// a book without sheets leaves the view on none; null book: leaves the workbook).
    /// With `reload` the sheet's settings are taken over, the book's window info first
    /// when the book changes or with `forceReload`. With `notify` the other views of a
    /// book that is left hear of it. A view that shows a sheet always has it among
    /// its selected sheets, and selects no sheet the book does not have.
    virtual void AttachToSheet(CSSBook* book, BOOL notify, BOOL reload, int32_t sheetIndex,
                               BOOL forceReload) = 0;
    /// The view leaves its sheet, which is about to go: it forgets the sheet, its
    /// selection and the placement of its objects.
    virtual void DetachFromBook() = 0;
    /// Forgets the object placements and the selected objects before the book's
    /// contents go.
    virtual void ClearRegionAndSelection() = 0;
    /// After sheets were inserted, deleted or reset: shows `sheet` (lowered to the
    /// last sheet) with its settings reloaded and its tab selected.
    virtual void RenumberSheets(int32_t sheet) = 0;
    /// Takes the sheet's stored settings and selection (with `withBookWindow` first the
    /// book's window info) and asks for a full refresh.
    virtual void LoadSheetSettings(BOOL withBookWindow) = 0;
    /// The view's copy of the book's window info (the selected sheet tabs and the rest).
    virtual const BookWindowInfo& GetWindowInfo() const = 0;
    /// The same copy for code that fills it, as a file reader does.
    virtual BookWindowInfo& GetWindowInfo() = 0;
    /// The view's copy of its sheet's display settings.
    virtual const SheetViewSettings& GetSettings() const = 0;
    /// The same copy for code that fills it.
    virtual SheetViewSettings& GetSettings() = 0;
    /// Empties the view's book in place and restores its defaults (a view without a
    /// book is given a new default one) and shows its first sheet; with `relayout`
    /// the built-in tables are completed and the sheet's settings loaded with the
    /// window info. The file code resets a book through its first view this way. 0,
    /// or 3 when memory ran out.
    virtual int32_t AfterLoad(BOOL relayout) = 0;
    /// The smallest first index scrolling may show on the view's column (row) axis:
    /// where the Enter and Tab walk starts a range of whole rows (columns).
    virtual int LowestFirst(bool columns) const = 0;

    //===-- Marks of a changed model ---------------------------------------===//

    /// Marks the book modified and, the first time since the last ClearModifiedMark,
    /// reports Modified.
    virtual void SetModified() = 0;
    /// The next change reports Modified again.
    virtual void ClearModifiedMark() = 0;
    /// Asks for a new layout and a whole repaint; with `markModified` also SetModified.
    virtual void RefreshAll(BOOL markModified) = 0;
    /// Asks for a repaint of `rect` in client coordinates (null: the whole view).
    virtual void Invalidate(const CSSRect* rect = nullptr) = 0;
    /// Asks for a repaint of rows firstRow..lastRow (with the row headings when asked).
    virtual void InvalidateRows(int16_t firstRow, int16_t lastRow, BOOL withHeadings) = 0;
    /// A drawing object of the view's sheet changed: with `remove` it leaves the
    /// selection, else with `needsPlacing` the objects are placed again.
    virtual void ObjectChanged(GraphicObject* object, BOOL needsPlacing, BOOL remove) = 0;
    /// The book's sheets changed names or order: the tab area repaints.
    virtual void RepaintTabs() = 0;
    /// The selection must be drawn again.
    virtual void MarkSelectionRepaint() = 0;
    /// The edit bar's text must be brought up to date.
    virtual void MarkEditBarTextPending() = 0;
    /// The idle pass's immediate update: carries out what the marks ask for and
    /// reports it. It may reach the owner, which may delete views and books.
    virtual void Update() = 0;
    /// The workbook's contents are about to be replaced: an edit under way ends
    /// without being stored (its cell may be gone) and edits that wait on a report
    /// see that they are stale. A view that edits nothing has nothing to end.
    virtual void AbandonEdit() {}

    //===-- Reports --------------------------------------------------------===//

    virtual void NotifySelChange() = 0;
    virtual void NotifyStartRecalc() = 0;
    virtual void NotifyEndRecalc() = 0;
    /// Around the evaluation of a recalculation: with `start` the view marks the
    /// formula cells it shows for change tracking; after it, with `repaint` it
    /// repaints the marked cells whose value changed and with `clearMarks` it removes
    /// the marks. `sheetIndex` is what the recalculation was asked for (-1 for the
    /// whole book). Never reaches the owner. A view that shows no cells has nothing
    /// to mark or repaint.
    virtual void RepaintAfterRecalc(BOOL /*start*/, BOOL /*clearMarks*/, BOOL /*repaint*/,
                                    int32_t /*sheetIndex*/) {}
    /// `value` is the object's new value; the report carries the object only.
    virtual void NotifyObjValueChanged(const GraphicObject* object, int32_t value) = 0;
    /// Passes report `code` with its parameters to the owner's host callback when the
    /// code is enabled; the callback's answer, else 0.
    virtual LRESULT SendNotification(UINT code, WPARAM wParam, LPARAM lParam) = 0;
    /// An entry broke its cell's validation rule: reports ValidationFailed with the
    /// entry (a 512-byte buffer) and the message (a 256-byte buffer), both of which the
    /// owner may rewrite, the 0-based sheet, row and column, and the action (0 to 3)
    /// that the owner may change through its pointer. Nothing when the view's
    /// notifications are off or the report is disabled.
    virtual void NotifyValidationFailed(char* entry, int32_t sheet, int32_t row, int32_t column,
                                        char* message, int16_t* action) = 0;
    /// Shows `text` in the view's error box (a message box with the exclamation icon,
    /// owned by the view's window when it has one); the box's answer.
    virtual int ShowErrorBox(const char* text) = 0;
    /// Whether the view has a window to own a message box: without one a box would
    /// be task-modal and stop a host that shows nothing.
    virtual bool HasWindow() const { return false; }

    //===-- What a sheet's ODBC connection asks of the view that made it ----===//

    /// The window that owns the driver manager's prompts; null when the view has none.
    virtual HWND GetPromptOwner() const { return nullptr; }
    /// A message box of `style` owned by the view's window (a view without one: a box
    /// without an owner); its answer.
    virtual int MessageBox(const char* text, const char* caption, UINT style) {
        return ::MessageBoxA(nullptr, text, caption, style);
    }
    /// ODBCExecuteError: the cell of the 0-based `row` and `column` did not convert to
    /// its parameter; the owner chooses through `action` (1 skip the row, 2 try it
    /// again, else abort). May reach the host. A view that reports nothing leaves the
    /// action as it was.
    virtual void NotifyODBCExecuteError(int32_t /*row*/, int32_t /*column*/, int16_t* /*action*/) {}
    /// Fits the widths of the columns of `range` to their contents; 0 or a code. A view
    /// that measures nothing fits nothing.
    virtual int32_t AutoFitColWidths(const CSSRange& /*range*/, BOOL /*setDefaults*/) { return 0; }
    /// The best-fit height in twips of `row` of `sheet` over columns first..last as the
    /// view measures its cells on `dc`; 0 when the row has no cells there, -1 when the
    /// view cannot measure (the height then stays).
    virtual int32_t MeasureRowHeight(CSSSheet& /*sheet*/, HDC /*dc*/, int /*row*/, int /*firstColumn*/,
                                     int /*lastColumn*/) {
        return -1;
    }
    /// Sets the last usable row and column of the views of the sheet that share the
    /// view's settings. A view that keeps no usable area has nothing to set.
    virtual void SetLastUsableCell(uint16_t /*row*/, uint16_t /*column*/) {}

protected:
    ModelView() = default;
    ModelView(const ModelView&) = delete;
    ModelView& operator=(const ModelView&) = delete;
    // Views are deleted as what they are, never through this interface.
    ~ModelView() = default;

private:
    ModelView* m_nextView = nullptr;
};

/// Pins a view for a scope (a call to its owner or a walk over it).
class ViewPin {
public:
    explicit ViewPin(ModelView* view) : m_view(view) {
        if (m_view)
            m_view->Pin();
    }
    ViewPin(const ViewPin&) = delete;
    ViewPin& operator=(const ViewPin&) = delete;
    ~ViewPin() {
        if (m_view)
            m_view->Unpin();
    }

private:
    ModelView* m_view;
};

/// Calls `visit` for each view of a chain starting at `first`, in chain order. Each
/// view is pinned while it is visited and its successor is read after the visit, so
/// a visit may delete any view of the chain: the visited one goes after its visit,
/// another one leaves the chain at once and is not visited. Views deleted but still
/// pinned by an outer call are skipped.
template <class Visit>
void ForEachView(ModelView* first, Visit&& visit) {
    ModelView* view = first;
    while (view) {
        ViewPin pin(view);
        if (!view->IsDeletePending())
            visit(view);
        view = view->GetNextView();
    }
}
