//===- view/sheet_view.h - The sheet view as the workbook sees it ---*- C++ -*-===//
//
// CSSView is one sheet view: a window that shows one worksheet of one workbook. A
// workbook keeps the chain of the views that show it and tells them about its
// changes through ModelView (model/model_view.h), which CSSView implements: the model
// knows its views only through that interface. Each view keeps its copies of the
// sheet's display settings and of the book's window info, its selection, and the path
// by which it reports to its owner: a BookNotify sink, or the host callback, which
// receives each report as a window message.
//
// Model changes never paint: they mark the view (state flags, recorded
// invalidation) and the deferred update brings it up to date later.
//
// Views stay alive across a call to their owner. A report pins the view for the time
// of the call; a view deleted meanwhile (with CSSView::Delete) is silenced at once and
// deleted when the last pin goes. ForEachView (with the model's interface) walks a
// chain of views so that a receiver may delete any view of the chain, the one being
// told included.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/api_command_view.h"
#include "api/api_format_view.h"
#include "api/api_view.h"
#include "foundation/cell_ranges.h"
#include "foundation/css_string.h"
#include "foundation/drop_window.h"
#include "foundation/gdi_objects.h"
#include "foundation/object_anchor.h"
#include "foundation/rect.h"
#include "model/model_view.h"
#include "model/selection.h"
#include "model/view_settings.h"
#include "view/book_notify.h"
#include "view/cell_editor.h"
#include "view/sheet_pane.h"
#include "view/sheet_scroll_bar.h"
#include "view/tracker.h"

#include <imm.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CSSBook;
class CSSDC;
class CSSSheet;
class PrinterSetup;
class GraphicObject;
class ViewDataObject;
class ViewDropTarget;
class ZtDataObject;

/// Bits of CSSView's state flags.
enum : uint16_t {
    kViewHighlightHidden = 0x0001,
    kViewLayoutPending = 0x0002,
    kViewSelectionRepaint = 0x0004, ///< also what CSSSheet::MarkViewsDirty sets
    kViewScrollBarsPending = 0x0008,
    kViewTabsLayoutPending = 0x0010,
    kViewTopLeftChanged = 0x0020,
    kViewEditBarTextPending = 0x0040, ///< also what CSSBook::SetViewsStatusFlag sets
    kViewActive = 0x0080,
    kViewHasFocus = 0x0100,
    kViewSelectionShown = 0x0200,
    kViewModifiedSent = 0x0400,
    kViewDragTimer = 0x0800,
    kViewRepaintOn = 0x1000,
    kViewOwnCursors = 0x2000,
    kViewFormatPainter = 0x8000,
};

/// The state flags of a new view: highlight hidden, layout and selection repaint
/// pending, top-left changed, edit-bar text pending, repainting on, own cursors.
constexpr uint16_t kViewInitialState = 0x3067;

/// Bits of CSSView's window state.
enum : uint16_t {
    kViewWindowVisible = 0x0001,
    kViewPrinting = 0x0002,
};

/// What a view has been asked to repaint since the recorded invalidation was last
/// taken. The painter consumes it; until then it is the view's record of what is out
/// of date on the screen.
struct ViewInvalidation {
    bool whole = false;   ///< the whole view
    bool hasRect = false; ///< `rect` holds the union of the rectangles asked for
    CSSRect rect;         ///< client coordinates
    bool hasRows = false; ///< rows firstRow..lastRow of the cell area
    int16_t firstRow = 0;
    int16_t lastRow = 0;
    bool rowHeadings = false; ///< the row band includes the row headings
    bool tabs = false;        ///< the sheet-tab area
    uint32_t requests = 0;    ///< invalidations asked for (not suppressed)
};

//===-- Sheet tabs (sheet_tabs.cpp) -----------------------------------------===//

/// One shown sheet tab: its left and right pixels and the index of the sheet it shows
/// (an index, so that a tab never outlives its sheet as a pointer would).
struct SheetTab {
    int16_t left = 0;
    int16_t right = 0;
    int32_t sheet = 0;
};

/// Pixels a sheet tab takes beyond its name's width.
constexpr int32_t kSheetTabPadding = 22;

/// What one tab strip shows, for DrawSheetTabStrip.
struct SheetTabStrip {
    CSSRect tabArea;
    CSSRect splitBox;   ///< empty: none
    bool atTop = false; ///< tabs above the sheet (else below it)
    std::span<const SheetTab> tabs;
    int32_t currentSheet = -1; ///< drawn last, on top, joined to the sheet
    const CSSBook* book = nullptr;
    const BookWindowInfo* windowInfo = nullptr; ///< which sheets are selected
};

/// The tab share (per mille, cut to 0..kMaxTabShare) of `width`, to the nearest pixel;
/// the product is taken in 64 bits so that no width overflows it.
int32_t TabShareWidth(uint32_t share, int32_t width);
/// The tabs of `book`'s sheets from `firstTab` on, left to right from `area`'s left,
/// each its name's width on `measuring` (with the tab font selected) plus
/// kSheetTabPadding, until the area's right edge is reached or the sheets run out.
std::vector<SheetTab> LayoutSheetTabStrip(HDC measuring, const CSSBook& book, int32_t firstTab,
                                          const CSSRect& area);
/// Draws a tab strip: its background, the split box and the tabs (see the .cpp).
/// Throws what the drawing state throws; the context is restored either way.
void DrawSheetTabStrip(CSSDC& dc, const SheetTabStrip& strip);

/// Called after every immediate update of the view with the data given with it: the
/// host's function of the flat interface.
using ViewUpdateCallback = SSUpdateCallback;

/// One sheet view.
///
/// Invariants: the view is in its book's chain of views exactly while it has a book,
/// and holds one reference on that book; its sheet belongs to its book; the
/// selection's view is this view; a view is deleted only when no pin holds it.
class CSSView : public CSSDropWindow,
                public ObjectAnchorView,
                public ModelView,
                public ApiView,
                public ApiFormatView,
                public ApiCommandView {
public:
    /// A view with no window and no workbook, selection A1, notifications on with every
    /// code disabled, state flags kViewInitialState, settings and window info at their
    /// defaults.
    CSSView();
    /// Silences notifications first, then leaves the workbook (which is released) and
    /// forgets the window without destroying it (the host owns it). The view must not
    /// be pinned: delete views with CSSView::Delete.
    ~CSSView() override;
#ifdef ZT_POOL_FAILURE_HOOK
    /// Views alive now (test builds only), so that tests of views deleted from inside
    /// callbacks see one deleted twice or never.
    static int LiveCount() { return s_liveCount; }

private:
    static inline int s_liveCount = 0;

public:
#endif

    //===-- Lifetime across calls to the owner -----------------------------===//

    /// Deletes `view` now, or, when a call to its owner is running on it (it is
    /// pinned), silences it at once and deletes it when the last pin goes. Null is
    /// ignored; asking twice is harmless.
    static void Delete(CSSView* view);
    /// Leaves the workbook (with `notify` its other views hear it), then Delete.
    void Destroy(BOOL notify) override;
    /// Holds the view alive; every Pin needs one Unpin.
    void Pin() override { ++m_pins; }
    /// Drops a pin; the last one carries out a deletion asked for meanwhile.
    void Unpin() override;
    bool IsPinned() const { return m_pins != 0; }
    /// Whether CSSView::Delete was asked while the view was pinned.
    bool IsDeletePending() const override { return m_deletePending; }

    //===-- Workbook, sheet and the chain of views -------------------------===//

    CSSBook* GetBook() const override { return m_book; }
    CSSSheet* GetSheet() const override { return m_sheet; }
    ModelView* GetModelView() override { return this; }

    /// Shows sheet `sheetIndex` of `book` (sheet 0 when the index is beyond the last
    /// sheet; null book: leaves the workbook). When the sheet changes: format painting
    /// ends, DetachFromBook runs, and when the workbook changes the view leaves the old
    /// one (CSSBook::RemoveView, then CSSBook::Release with `notify`) and joins the
    /// new one (a reference, CSSBook::AddView). With a sheet the window info's active
    /// sheet becomes the index and, with `reload`, the sheet's settings are loaded
    /// (the book's window info first when the workbook changed or `forceReload`).
    /// When the sheet is the same only the active sheet index is set. Either way the
    /// selected sheets are kept a valid group: cut to the sheet count, and only the
    /// shown sheet when it was not among them.
    void AttachToSheet(CSSBook* book, BOOL notify, BOOL reload, int32_t sheetIndex,
                       BOOL forceReload) override;
    /// Ends a running mouse track, clears the update region and the selection and
    /// forgets the sheet; the sheet calls it for every view that shows it before it
    /// goes, so no view keeps a pointer to a sheet that is gone.
    void DetachFromBook() override;
    /// Forgets the object placements and the selected objects before the book is
    /// cleared.
    void ClearRegionAndSelection() override;
    /// After the book's sheets were inserted, deleted or reset: `sheet` (the view's
    /// active sheet) is lowered to the last sheet, the selected sheets are cut to the
    /// sheet count, the sheet is selected, and the view shows it with its settings
    /// reloaded.
    void RenumberSheets(int32_t sheet) override;
    /// Takes the sheet's stored settings and selection into the view (with
    /// `withBookWindow` first the book's window info, attaching to the active sheet it
    /// names) and asks for a full refresh. The view's Modified state is kept.
    void LoadSheetSettings(BOOL withBookWindow) override;
    /// Stores the scroll position, the selection and the selected objects into the
    /// sheet's settings and the window info into the book's.
    void SaveWindowInfo() override;

    //===-- Window, host and title -----------------------------------------===//

    /// Binds `window` (null: none) to the view; the host keeps owning the window. The
    /// old window is let go first, as when it is destroyed under the view: its drag
    /// timer, the mouse track, the drop target and the input context go with it. Asks
    /// for selection repaint, scroll bars, layout and tabs. Returns whether the device
    /// metrics are set up (EnsureDeviceSetup).
    BOOL SetWindow(HWND window) override;
    /// The update region becomes empty, then SetWindow.
    BOOL ResetUpdateRegion(HWND window) override;
    /// The host window procedure: unhandled messages and, without a sink, the reports.
    void SetHostCallback(WNDPROC procedure) override { m_hostProc = procedure; }
    WNDPROC GetHostCallback() const override { return m_hostProc; }
    void SetUpdateCallback(ViewUpdateCallback callback, void* data) override {
        m_updateCallback = callback;
        m_updateData = data;
    }
    /// The application name captioning the view's message boxes; null empties it.
    void SetTitle(const char* text) override { m_title.Assign(text); }
    const char* GetTitle() const override { return m_title.GetText(); }
    /// Client rectangle (0, 0, width, height); layout and tabs are asked for.
    void SetClientSize(int32_t width, int32_t height);
    const CSSRect& GetClientRect() const { return m_clientRect; }
    /// The rectangle of the sheet-tab area (laid out by the view).
    const CSSRect& GetTabArea() const { return m_tabArea; }
    uint16_t GetWindowState() const { return m_windowState; }

    //===-- Window procedure, mouse, focus and palette (view_window.cpp) ---===//
    //
    // The view's window procedure routes sizing, focus, painting, cursor, dialog-code,
    // keyboard, scroll-bar, timer and mouse messages to the handlers below and leaves
    // the rest to DefWindowProc: the host's window procedure when one is set, else the
    // system's. One view of the process tracks the mouse at a time; the tracking view,
    // the last mouse position and keys, the time of the last left press and the
    // active view are process-wide.

    /// The drag timer's id on the view's window, and its period.
    static constexpr UINT_PTR kDragTimerId = 1;
    static constexpr UINT kDragTimerMilliseconds = 55;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// The host window procedure when one is set, else CSSWindow's default. A host
    /// procedure that hands the message back to the view while it handles it gets
    /// the system's default the second time (LeaveToHost).
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    /// Default processing, then SetClientSize.
    void OnSize(UINT type, int32_t width, int32_t height);
    /// Sets the has-focus flag, activates the view and parks the input method's
    /// composition window out of sight.
    void OnSetFocus(HWND previous);
    /// Clears the has-focus flag and deactivates the view.
    void OnKillFocus(HWND next);
    /// With repainting on and a workbook the pane is updated first; the sheet is
    /// painted when the pane can be drawn, else (no workbook, a print job, no pane)
    /// the area is filled with the button-face brush.
    void OnPaint();
    /// The process re-reads the system colours, then ApplySystemColors.
    void OnSysColorChange();
    /// Default processing; layout and tab measuring are asked for.
    void OnShowWindow(BOOL shown, UINT status);
    /// Over the view's own client area with a workbook and own cursors: the current
    /// tracker's cursor, TRUE; else default processing.
    BOOL OnSetCursor(HWND window, UINT hitTest, UINT message);
    /// Arrows and characters, with Tab when AllowTabs and all keys (Enter) when
    /// EnterMovesDown: 129, 131, 133 or 135.
    UINT OnGetDlgCode() const;
    /// The drag timer while a drag runs: a move at the recorded point while the left
    /// button is down and this view tracks (auto-scroll goes on while the mouse
    /// stands still), else a release there (one that happened elsewhere ends the
    /// drag). Every other timer of the window is the host's: default processing.
    void OnTimer(UINT_PTR id);
    /// The in-cell editor's colours: CellEditCtlColorMessage sent to the edit control
    /// with the device context and the address of an LRESULT; when the control answers
    /// nonzero, the brush it wrote there, else default processing.
    LRESULT OnCtlColorEdit(HDC dc, HWND edit);
    /// The window message "HBZT.CellEdit.CtlColor", registered once per process.
    static UINT CellEditCtlColorMessage();

    void OnLButtonDown(UINT keys, int32_t x, int32_t y);
    void OnMouseMove(UINT keys, int32_t x, int32_t y);
    void OnLButtonUp(UINT keys, int32_t x, int32_t y);
    void OnLButtonDblClk(UINT keys, int32_t x, int32_t y);
    void OnRButtonDown(UINT keys, int32_t x, int32_t y);
    void OnRButtonUp(UINT keys, int32_t x, int32_t y);
    void OnRButtonDblClk(UINT keys, int32_t x, int32_t y);
    /// With a window and no view tracking: the hit test at the mouse's position
    /// when it lies in the sheet area, and its cursor.
    void RehitCursor();
    /// The current tracker's cursor, when the view sets its own cursors.
    void SetTrackerCursor();

    /// Sets the drag timer on the view's window unless it runs already.
    void StartDragTimer();
    /// Kills the drag timer when it runs (a timer of the host's is left alone).
    void StopDragTimer();

    /// Makes the view the process's active view (the previous one is deactivated)
    /// or deactivates it; the selection-shown flag follows.
    void Activate(BOOL on);
    /// Palette entries 0 and 1 of the workbook become the system window-text and
    /// window colours; BackColor and ExtraColor follow the system where the view's
    /// settings, and each sheet's stored settings, say so.
    void ApplySystemColors();
    /// Reads the window's visibility again (a window exists and is visible); when it
    /// changed the window state follows and the objects are placed again. Whether
    /// the window is visible.
    BOOL CheckVisibility();

    /// The tracker the last hit test chose (the DefaultTracker of a new view).
    CSSTracker& GetCurrentTracker() const {
        return *m_currentTracker;
    }
    /// With `fixed` the hit test leaves the tracker in place (a test drives the
    /// window procedure with a tracker of its own).
    void SetCurrentTracker(CSSTracker& tracker, bool fixed = false) {
        m_currentTracker = &tracker;
        m_trackerFixed = fixed;
    }
    /// The input method's context of the bound window, or null.
    HIMC GetInputContext() const {
        return m_inputContext;
    }
    /// The view that tracks the mouse, or null.
    static CSSView* GetTrackingView() {
        return s_trackingView;
    }
    /// The active view (the one the shared edit bar serves), or null.
    static CSSView* GetActiveView() {
        return s_activeView;
    }
    /// The last mouse position and key flags the handlers saw, and the tick count of
    /// the last left press.
    static POINT GetLastMousePoint() {
        return s_lastMousePoint;
    }
    static UINT GetLastMouseKeys() {
        return s_lastMouseKeys;
    }
    static DWORD GetLastPressTick() {
        return s_lastPressTick;
    }

    // What the window procedure needs of the trackers, the pane and the painter
    // (sheet_view_stubs.cpp until they arrive).

    /// The keyboard and the scroll bars.
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnHScroll(UINT code, int32_t position, HWND scrollBar);
    void OnVScroll(UINT code, int32_t position, HWND scrollBar);

    /// Chooses the current tracker for a point.
    void HitTest(UINT keys, int32_t x, int32_t y);
    /// Whether the calling thread is the process's interface thread: the first one
    /// that asked. The trackers, the tracking and active views and the scratch
    /// buffers are the process's, so a second thread's messages are left to the
    /// default processing.
    static bool IsInterfaceThread();

    //===-- Keyboard, active cell and scrolling (view_keyboard.cpp, view_scrolling.cpp)

    /// Moves the active cell (with `extend` the moving corner) to the nearest shown
    /// row and column of the target.
    void MoveTo(int32_t row, int32_t column, bool extend, bool noScroll);
    /// A step from the current cell, with the AutoFill-list continuation.
    void MoveBy(int32_t rowDelta, int32_t columnDelta, bool extend);
    /// Moves the moving corner to `cell` (nothing when it is there already).
    void ExtendSelection(CellRef cell, BOOL noScroll);
    /// Before and after a key that moves the active cell: proposes the next item of
    /// an AutoFill list when a list item was committed and the cell moved one on.
    void RememberAutoFillStart();
    void ContinueAutoFillList();
    /// Selects or deselects one sheet's tab; the tab area repaints, SelChange.
    void SetSheetSelected(int32_t sheet, bool selected);
    /// Flips one tab's selection; the active sheet stays selected.
    void ToggleSheetSelected(int32_t sheet);
    int32_t LowestLeftCol() const {
        return m_pane.Columns().LowestFirst();
    }
    int32_t LowestTopRow() const {
        return m_pane.Rows().LowestFirst();
    }
    static constexpr int32_t HScrollLast() {
        return kMaxCol;
    }
    static constexpr int32_t VScrollLast() {
        return kMaxRow;
    }
    /// Whether a layout is pending or either axis (the row axis) has a scroll request.
    bool LayoutPending() const;
    bool RowLayoutPending() const;
    /// Moves the pixels of `band` by (dx, dy) and repaints only what was uncovered
    /// (with both deltas also the frozen bands). 0 when both deltas are 0, else 1.
    int32_t ScrollWindowBy(int32_t dx, int32_t dy, const CSSRect& band);
    /// Whether a drawing object of this view is being dragged; ending that drag.
    bool IsObjectDragged() const;
    void CancelObjectDrag();
    /// Ends the creation of a drawing object running in this view: the object
    /// settles as it is now (its AfterCreate), loses its being-created mark and is
    /// forgotten.
    void CancelObjectCreation();
    /// Forgets `object` when it is the one being created (it is being deleted).
    static void ForgetCreatedObject(GraphicObject* object);
    /// The screen pane's sheet area rectangle in client pixels (empty before the
    /// first layout).
    CSSRect GetSheetAreaRect() const;
    /// The last pixel before the scrollable columns (x) and rows (y): the headings
    /// and the frozen part.
    POINT GetScrollableStart() const;
    /// Scrolls the column axis `dx` lines and the row axis `dy` lines without
    /// repainting, then scrolls the window at once (ScrollNow) when either moved.
    /// Whether anything scrolled.
    BOOL AutoScrollStep(int32_t dx, int32_t dy);
    /// The pane paints `area` of the sheet area (clipped to it).
    void PaintPane(HDC dc, const CSSRect& area);
    /// Inverts the selection highlight on the screen.
    void InvertSelection(HDC dc);
    /// The current tracker's feedback.
    void DrawTrackerFeedback(HDC dc);
    void DrawSheetTabs(HDC dc);
    /// The pending selection repaint and edit-bar text update.
    void FlushSelectionHighlight();
    void FlushEditBarText();

    //===-- Window painting, highlight, tabs, drawing for callers ----------===//
    //
    // window_painting.cpp, sheet_tabs.cpp and draw_for_host.cpp. The selection is
    // shown by inverting its region over the painted cells; the screen always shows
    // the region last inverted, so every change goes through
    // UpdateSelectionHighlight or a repaint followed by InvertSelection. The print
    // pane slot holds a temporary pane while the view draws for a caller (and while
    // it prints); it doubles as the busy mark, so drawing for a caller is refused
    // (1) while it is taken. Every entry that paints catches what painting throws,
    // restores the device context through its scoped guards and ends its paint.

    /// Paints the window from the paint context into `dc` (the paint of
    /// WM_PRINTCLIENT): the same sequence as a paint, over the client rectangle.
    void PaintInto(HDC dc, const CSSRect& area);
    /// Prepares `pane` for drawing on `dc`: binds it (SheetPane::BeginDraw) and sets
    /// its device up when it is not, measuring on the attribute context of `dc`'s
    /// wrapper when it has one. FALSE (and nothing bound) when the pane has no
    /// device then. `page` is for printing, which positions a print pane on a page.
    BOOL BeginPaneDrawOn(HDC dc, BOOL page, SheetPane& pane);
    /// Recomputes the selection region and inverts only the difference from the one
    /// inverted before, on the window at once (a view without a visible window
    /// invalidates the difference's bounds); clears the selection-repaint flag.
    void UpdateSelectionHighlight();
    /// The selection-shown flag from ShowSelections; asks for a selection repaint.
    void UpdateShowSelections();
    /// Scrolls the tab strip so that sheet `index`'s tab is the first shown.
    void SetFirstTab(int32_t index);
    /// The tabs LayoutSheetTabs laid out.
    std::span<const SheetTab> GetSheetTabs() const {
        return m_sheetTabs;
    }
    /// Draws the view for its host: into a metafile through DrawToMetafile, else the
    /// window pane with the selection and the tabs into `target` (`update`, in the
    /// context's coordinates, limits the cells painted; null: all). 0, 1 when
    /// nothing could be drawn, 3 when memory (or the drawing state's save stack)
    /// runs out.
    int32_t DrawToDC(HDC dc, HDC attribute, const CSSRect& target, const CSSRect* update);
    /// The client area scaled onto `target` of a metafile, through a copy of the
    /// window pane; text is measured on `attribute`, or on a screen information
    /// context when it is null. 0; 1 when a print pane is in use, the device cannot
    /// be set up or the target is empty.
    int32_t DrawToMetafile(HDC dc, HDC attribute, const CSSRect& target);
    /// Draw's worker: rows (columns) from `row` (`column`), `rows` (`columns`) of them
    /// (0: as many as fit, written back when both are 0), shrunk in steps of one per
    /// cent down to 10 % until they fit, clipped to the caller's rectangle. The zoom
    /// is `scale` cut to 10..400. Answers as Draw.
    int32_t DrawRange(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int16_t row,
                      int16_t column, int32_t& rows, int32_t& columns, int16_t fixedRow, int16_t fixedRows,
                      int16_t fixedColumn, int16_t fixedColumns, BOOL printingPane, BOOL printSettings,
                      BOOL noColor, int32_t scale, BOOL centerHorizontally, BOOL centerVertically,
                      BOOL frame);
    /// The zoom, from `zoom` down to 10 % in steps of one, at which rows `row` on
    /// (`rows` of them, 0 for any) and columns `column` on fit `pane`, set up on
    /// `measuring`; the pane is left laid out at it.
    static uint16_t FitDrawZoom(SheetPane& pane, HDC measuring, int16_t row, int32_t rows, int16_t column,
                                int32_t columns, uint16_t zoom);
    /// Whether a temporary pane (drawing for a caller, printing) is in use.
    bool IsPrintPaneInUse() const {
        return m_printPane != nullptr;
    }
    /// Registers the view's drop target for its window; revokes it.
    void RegisterDropTarget();
    void RevokeDropTarget();
    ViewDropTarget* GetDropTarget() const {
        return m_dropTarget;
    }
    /// The data object the view owns for its host (made on first use; not
    /// referenced for the caller), or null when memory ran out.
    ViewDataObject* GetHostDataObject();

    //===-- Edit commands (edit_commands.cpp) -------------------------------===//

    /// 0 during an edit, or for one range and no object, or for objects and no range;
    /// else 14.
    int32_t CheckCopySelection() const;
    /// Sends `message` (WM_CUT, WM_COPY, WM_PASTE) to the focused editor during an
    /// edit and brings the other editor in step; false when no edit is under way.
    bool SendToCellEditor(UINT message);
    /// Pastes this process's copied cells at the one selected range (tiling) with the
    /// parts `what` and the cut source, which it clears. 14 unless one range is
    /// selected, else the copy's code.
    int32_t PasteCopiedCells(ZtDataObject& copy, int32_t what, int32_t operation);
    /// Pastes this process's copied objects at the selection's top-left pixel and
    /// selects them. 0, or the first code of a copy (36 for a full sheet).
    int32_t PasteCopiedObjects(ZtDataObject& copy);
    /// Fill down (right with `byColumns`) in each selected range from its first row
    /// (column). The first code.
    int32_t FillFromFirst(bool byColumns);

    //===-- Settings, selection, flags -------------------------------------===//

    SheetViewSettings& GetSettings() override {
        return m_settings;
    }
    const SheetViewSettings& GetSettings() const override { return m_settings; }
    BookWindowInfo& GetWindowInfo() override {
        return m_windowInfo;
    }
    const BookWindowInfo& GetWindowInfo() const override { return m_windowInfo; }
    CSSSelection& GetSelection() override { return m_selection; }
    const CSSSelection& GetSelection() const { return m_selection; }
    uint32_t CountSelectedRanges() const override { return m_selection.GetRangeCount(); }
    int32_t CountSelectedObjects() const override { return m_selection.CountObjects(); }

    uint16_t GetStateFlags() const { return m_stateFlags; }
    void AddStateFlags(uint16_t flags) { m_stateFlags |= flags; }
    void ClearStateFlags(uint16_t flags) { m_stateFlags &= uint16_t(~flags); }
    bool IsRepaintOn() const override { return (m_stateFlags & kViewRepaintOn) != 0; }
    void MarkSelectionRepaint() override { AddStateFlags(kViewSelectionRepaint); }
    void MarkEditBarTextPending() override { AddStateFlags(kViewEditBarTextPending); }
    /// Turns painting on or off; turning it on invalidates the whole view and asks for
    /// a selection repaint.
    void SetRepaint(BOOL on) override;

    /// Tool mode: 0 normal, 1 to 9, 101 and 102 create an object with the next drag.
    static bool IsValidMode(int32_t mode);
    /// IsValidMode without 0: a mode that creates an object.
    static bool IsCreateMode(int32_t mode);
    /// Stores a valid mode; 2 for any other value.
    int32_t SetMode(int32_t mode) override;
    int32_t GetMode() const override { return m_toolMode; }
    void SetPolyEditMode(BOOL on) override;
    BOOL GetPolyEditMode() const override { return m_polyEditMode; }
    ObjectAnchorView* GetObjectAnchorView() override { return this; }

    /// Raised when an edit is cancelled by the host or a file is read into the view;
    /// edits compare it around their reports.
    uint32_t GetEntryGeneration() const { return m_entryGeneration; }
    void RaiseEntryGeneration() override { ++m_entryGeneration; }
    /// Ends format-painter mode.
    void CancelFormatPaint() override { ClearStateFlags(kViewFormatPainter); }
    bool IsFormatPainting() const override { return (m_stateFlags & kViewFormatPainter) != 0; }

    //===-- Modified -------------------------------------------------------===//

    /// Sets the book's modified flag, ends format painting, counts the change and,
    /// when the view's Modified-sent flag was clear, sets it and reports Modified. The
    /// flag is set even when the report is disabled, so a change made then is never
    /// reported later.
    void SetModified() override;
    /// Clears the Modified-sent flag, so that the next change reports again (the book
    /// does it for each view when it is marked as not modified).
    void ClearModifiedMark() override { ClearStateFlags(kViewModifiedSent); }
    bool IsModifiedSent() const override { return (m_stateFlags & kViewModifiedSent) != 0; }
    /// The number of SetModified calls so far.
    uint32_t GetChangeCount() const { return m_changeCount; }

    //===-- Notifications --------------------------------------------------===//

    /// The owner's sink, or null for the host-callback path. Not owned.
    void SetNotifySink(BookNotify* sink) override { m_sink = sink; }
    BookNotify* GetNotifySink() const { return m_sink; }
    /// Enables or disables one code; 2 for a code outside 1024..1056.
    int32_t SetNotifyEnable(UINT code, BOOL enable) override;
    /// The enable of one code; 2 for a code outside 1024..1056.
    int32_t GetNotifyEnable(UINT code, BOOL& enable) const override;
    /// The master switch (Find and Replace turn it off while they run).
    void SetNotificationsOn(BOOL on) { m_notificationsOn = on; }
    BOOL AreNotificationsOn() const { return m_notificationsOn; }
    /// Whether the master switch and the code's enable are on.
    bool WillNotify(UINT code) const;

    /// The message path: when a host callback is set, notifications are on and the
    /// code is enabled, calls the callback with the view's window, the code and the
    /// parameters and returns its result; else 0.
    LRESULT SendNotification(UINT code, WPARAM wParam, LPARAM lParam) override;

    // The senders. Each checks the master switch and its code; with a sink the sink's
    // operation is called, else the message goes to the host callback with its record
    // behind lParam, whose in-out fields are copied back. Rows, columns and sheets are
    // given 0-based and reported 1-based.
    void NotifySelChange() override;
    void NotifyStartEdit(char* text, int32_t* cancel);
    void NotifyEndEdit(char* text, int32_t* cancel);
    void NotifyCancelEdit();
    void NotifyStartRecalc() override;
    void NotifyEndRecalc() override;
    void NotifyClick(int32_t row, int32_t column);
    void NotifyDblClick(int32_t row, int32_t column);
    void NotifyRClick(int32_t row, int32_t column);
    void NotifyRDblClick(int32_t row, int32_t column);
    void NotifyTakeFocus();
    void NotifyTopLeftChanged();
    /// With notifications on and the Help code enabled the owner gets the request
    /// (the message carries the command in wParam and the data in lParam); otherwise
    /// the help file opens for the view's window (ViewHelpServices) with the command
    /// and the data, which is pointer-sized: HELP_PARTIALKEY passes a key text.
    void NotifyHelp(ULONG_PTR data, int32_t command);
    void NotifyInvalidate(const CSSRect* rect);
    void NotifyObjClick(const GraphicObject* object);
    void NotifyObjDblClick(const GraphicObject* object);
    /// `value` is the object's new value; the report carries the object only.
    void NotifyObjValueChanged(const GraphicObject* object, int32_t value) override;
    void NotifyObjGotFocus(const GraphicObject* object);
    void NotifyObjLostFocus(const GraphicObject* object);
    void NotifyValidationFailed(char* entry, int32_t sheet, int32_t row, int32_t column, char* message,
                                int16_t* action) override;
    void NotifyFound(int32_t sheet, int32_t row, int32_t column, int32_t* cancel);
    void NotifyBeforeReplace(char* text, int32_t sheet, int32_t row, int32_t column, int16_t* action);
    void NotifyODBCExecuteError(int32_t row, int32_t column, int16_t* action) override;

    //===-- Invalidation ---------------------------------------------------===//

    /// When repainting is on and invalidation is not locked: records the rectangle
    /// (null: the whole view); a visible window gets InvalidateRect without erasing, a
    /// view without one reports Invalidate (1049) to its owner.
    void Invalidate(const CSSRect* rect = nullptr) override;
    /// Records rows firstRow..lastRow of the cell area (with the row headings when
    /// asked) for repainting; a row band of the active cell's row also refreshes the
    /// edit bar.
    void InvalidateRows(int16_t firstRow, int16_t lastRow, BOOL withHeadings) override;
    /// Marks everything for a new layout and repaint; with `markModified` also
    /// SetModified.
    void RefreshAll(BOOL markModified) override;
    /// Invalidates the cell area and SetModified.
    void RefreshCells();
    /// The invalidation-pending mark; with `axes` both axes are marked for a full
    /// refresh.
    void SetInvalidationPending(BOOL axes);
    /// A drawing object of the view's sheet changed: its area is repainted; with
    /// `remove` it also leaves the view's selection; else, with `needsPlacing`, the
    /// objects are placed again.
    void ObjectChanged(GraphicObject* object, BOOL needsPlacing, BOOL remove) override;
    /// The tab-repaint mark and an invalidation of the tab area (the book's sheets
    /// changed names or order).
    void RepaintTabs() override;
    /// While locked (a count) nothing is invalidated.
    void LockInvalidation() { ++m_invalidationLock; }
    void UnlockInvalidation() { --m_invalidationLock; }
    /// What was asked to be repainted; TakeInvalidation empties the record.
    const ViewInvalidation& GetInvalidation() const { return m_invalidation; }
    ViewInvalidation TakeInvalidation();
    bool ObjectsNeedPlacing() const {
        return (m_pane.GetFlags() & kPanePlaceObjects) != 0;
    }

    //===-- Window layout, scroll bars and the format painter (view_layout.cpp) ===//

    /// The edit bar's height and the split box's width, in pixels.
    static constexpr int32_t kEditBarHeight = 29;
    static constexpr int32_t kSplitBoxWidth = 4;
    /// The tab-arrow control's child identifier.
    static constexpr UINT kTabArrowsId = 3;

    /// Lays the client area out: the edit bar at the top, the tab strip (at the top
    /// or sharing the bottom strip with the horizontal scroll bar by the tab share),
    /// the scroll bars, the split box and the pane in what is left. Only a visible
    /// window has an edit bar and scroll bars. Repaints what moved.
    void LayoutWindow();
    /// Clears the scroll-bar mark; in a visible window the axes' scroll limits are
    /// computed again and both bars take their thumbs and wanted states.
    void UpdateScrollBars();
    const CSSRect& GetEditBarRect() const {
        return m_editBarRect;
    }
    const CSSRect& GetSplitBox() const {
        return m_splitBox;
    }
    const CSSRect& GetTabArrowsRect() const {
        return m_tabArrowsRect;
    }
    const SheetScrollBar& GetHScrollBar() const {
        return m_hScrollBar;
    }
    const SheetScrollBar& GetVScrollBar() const {
        return m_vScrollBar;
    }
    HWND GetTabArrowsWindow() const {
        return m_tabArrows.GetSafeHwnd();
    }
    /// Whether a message box of the view is open now.
    bool IsMessageBoxOpen() const {
        return m_messageBoxNesting > 0;
    }
    /// A focused form control counts as a modal dialog of the view while it has the
    /// focus: the selection stays shown as for a message box.
    void RaiseModalDialogCount() {
        ++m_messageBoxNesting;
    }
    void LowerModalDialogCount() {
        --m_messageBoxNesting;
    }

    /// Names every selected drawing object, the views of the sheet marked for
    /// repaint. 0, or 3 when memory ran out (the objects named before keep the name).
    int32_t SetSelectedObjectsName(const char* name);
    /// When the format painter is on (else 0): turns it off and gives the formats of
    /// the source to the single selected range on every selected sheet. One format
    /// over the whole source is set on the target; a mixed source is copied, after
    /// the user agreed when more than 100 new cells would be made. 14 unless one
    /// range is selected; 23 when the target overlaps the source or the user refuses.
    int32_t ApplyFormatPaint();

    //===-- Sheets, selection and commands ---------------------------------===//

    /// Shows `sheet` as the active and only selected sheet: the shown sheet's state is
    /// saved, the view attaches to the target with its settings reloaded (a group of
    /// selected sheets keeps one selection), the sheet and tab areas are invalidated
    /// and SelChange is reported.
    void ActivateSheet(int32_t sheet) override;
    /// The block of selected sheets: 0 with its first and last index; 35 when no sheet
    /// is selected or the selected sheets are not one block.
    int32_t GetSelectedSheetRange(int32_t& first, int32_t& last) const;
    /// Inserts as many new sheets as the block holds, before it; its code, or the
    /// book's.
    int32_t InsertSheets() override;
    /// Deletes the block of selected sheets (the book keeps at least one).
    int32_t DeleteSelectedSheets() override;
    /// Selects one range with an active cell and, unless `noScroll`, scrolls the active
    /// cell into view (ShowActiveCell).
    int32_t SetSelection(CellRef corner1, CellRef corner2, CellRef active, BOOL noScroll) override;
    /// Adds a range and makes it active, corner 1 being the active cell.
    int32_t AddSelection(CellRef corner1, CellRef corner2) override;
    /// Moves the active cell (rangeIndex -1: within the range that holds it).
    void SetActiveCell(CellRef cell, int32_t rangeIndex) override { m_selection.SetActiveCell(cell, rangeIndex); }
    CellRef GetActiveCell() const override { return m_selection.GetActiveCell(); }
    /// Makes `column` (`row`) the first scrollable one shown: the axis is asked to
    /// scroll there (frozen ones are never scrolled to: it starts after them) and lays
    /// out with the next update, which stores what it shows as the scroll position.
    void SetLeftCol(int16_t column) override;
    void SetTopRow(int16_t row) override;

    /// Starts the format painter on the single selected range; 14 unless exactly one
    /// range is selected.
    int32_t StartFormatPaint() override;
    const CSSRange& GetFormatPaintSource() const { return m_formatPaintSource; }

    /// Adds a break before `row` (`column`) to the sheet's print settings and asks for
    /// a full refresh; 0, or 3 when memory ran out. Without a sheet, 10.
    int32_t AddRowPageBreak(int16_t row) override;
    int32_t AddColPageBreak(int16_t column) override;
    /// Removes that break when present; full refresh.
    void RemoveRowPageBreak(int16_t row) override;
    void RemoveColPageBreak(int16_t column) override;
    /// The row and column breaks at the active cell.
    int32_t AddPageBreak() override;
    void RemovePageBreak() override;
    /// 1 with the first break at or after `start`, else 0 with 65535.
    int32_t NextRowPageBreak(int32_t start, uint16_t& position) const override;
    int32_t NextColPageBreak(int32_t start, uint16_t& position) const override;

    /// This view only: edit-bar flags (window flags 4 and 5); a change asks for a full
    /// refresh that marks the book modified.
    void SetShowEditBar(BOOL shown, BOOL cellReference) override;
    /// This view only: window flag 3; when it changes the cells repaint and the book is
    /// marked modified.
    void SetShowTypeMarkers(BOOL shown) override;
    /// This view only: window flag 2; the scroll bars are brought up to date.
    void SetScrollToLastRC(BOOL on) override;
    /// This view only: the state flag that lets the sheet choose its cursors.
    void SetOwnCursors(BOOL on) override;
    /// This view only: the settings flag that makes it follow the option setters of
    /// the other views of its sheet (ViewIterator).
    void SetSharesSettings(BOOL on) override;
    /// One option, in every view of ViewIterator: the matching Views... setter.
    void SetSharedOption(SharedViewOption option, int32_t value) override;
    /// ViewsSetFixedCols (ViewsSetFixedRows).
    void SetSharedFrozenCols(uint16_t first, uint16_t count) override;
    void SetSharedFrozenRows(uint16_t first, uint16_t count) override;
    /// After ShowSelections changed: whether the selection is shown is decided
    /// again, the selection repaints and the cursor is chosen again.
    void ShowSelectionsChanged();
    /// What of the settings the screen pane takes again after a setter changed it.
    enum class PaneSetting {
        FrozenCols, ///< the column axis's frozen start and count
        FrozenRows, ///< the row axis's frozen start and count
        ColLimits,  ///< the column axis's minimum and maximum
        RowLimits,  ///< the row axis's minimum and maximum
        Zoom,       ///< the pane's zoom, its device set-up forced again
    };
    /// The screen pane takes `what` from the view's settings.
    void TakeSettingIntoPane(PaneSetting what);

    /// With a book: empties it in place and restores its defaults; without one: makes a
    /// new default book and shows its sheet 0. With `relayout` the built-in tables are
    /// completed and the sheet's settings loaded with the window info. 0, or 3 when
    /// memory ran out (a book made here is then deleted).
    int32_t AfterLoad(BOOL relayout) override;
    /// The immediate update of the idle pass: the deferred update, the pending
    /// selection repaint and edit-bar text, a recalculation of an automatic book with
    /// one pending (unless a view tracks a drag), a pending TopLeftChanged, then the
    /// update callback.
    void Update() override;
    /// Recalculates the whole book now.
    void Recalc() override;
    /// Around a recalculation of sheet `sheetIndex` (-1: every sheet): nothing while
    /// repainting is off or for another sheet; a view that waits for a layout repaints
    /// whole; else each quadrant of the screen pane (SheetPane::MarkRecalcCells).
    void RepaintAfterRecalc(BOOL start, BOOL clearMarks, BOOL repaint, int32_t sheetIndex) override;
    /// Ends a running drawing-object drag of this view and its drag timer.
    void CancelTracking() override;
    /// Whether an edit is under way and an editor holds it.
    BOOL IsEditingInPlace() const override;
    /// Commits (1) or cancels (0) the edit under way; nonzero when no edit remains.
    BOOL EndCellEdit(BOOL commit) override;
    /// Raises the entry generation and ends the edit under way without storing it.
    void AbandonEdit() override;
    /// The view as its window object.
    CSSWindow& GetWindowObject() override { return *this; }
    /// Runs `dialog` modally, pinned and with its selection shown as for a message
    /// box; then the focus goes back to the window that had it, if that still exists
    /// (the view's own window asks the host for it). The dialog's answer.
    INT_PTR DoModalDialog(CSSDialog& dialog) override;

    /// The message of `code` (as ShowErrorMessage) in a box owned by a window of the
    /// host (null: as ShowErrorMessage without an owner); the window is only borrowed.
    void ShowErrorMessageOwnedBy(int32_t code, HWND owner) override;
    /// A message box owned by the view's window, counted while open; the focus goes
    /// back afterwards. Its answer.
    int MessageBox(const char* text, const char* caption, UINT style) override;
    /// The view's window (null without one) owns the driver manager's prompts.
    HWND GetPromptOwner() const override {
        return GetSafeHwnd();
    }
    /// The last usable row and column of the views that share this one's settings.
    void SetLastUsableCell(uint16_t row, uint16_t column) override;
    /// `text` with the exclamation icon: owned by `owner`'s window (else this view's)
    /// and captioned with the view's title; without a window a task-modal box
    /// captioned with the application title. The box's answer.
    int ErrorBox(const char* text, CSSView* owner);
    /// ErrorBox owned by this view.
    int ShowErrorBox(const char* text) override { return ErrorBox(text, nullptr); }
    bool HasWindow() const override {
        return GetSafeHwnd() != nullptr;
    }
    /// The message of `code` (at most 256 bytes) in ErrorBox; nothing for 0 and 23.
    void ShowErrorMessage(int32_t code, CSSView* owner);
    /// Resolves a clear type: outside 0..3 gives 2, 1 to 3 pass; 0 asks the user. 0,
    /// or 23 when the user refuses.
    int32_t ClearRange(int32_t& clearType) override;

    /// Reports every cell of `range` on sheet `sheetIndex` of the view's book whose
    /// text holds `search` (ZtFindReplaceConstants `options`; see CSSSheet::MatchCell),
    /// once each, in walk order from the range's first cell, through Found, and counts
    /// them in `count`. The host may change or delete cells, sheets or the view while it
    /// is told: the sheet is found again by its index afterwards. An empty search finds
    /// nothing. 0; 23 when the host sets the cancel flag or deletes the view; 10 when the
    /// sheet is missing, or its index no longer names it.
    int32_t Find(const char* search, int32_t sheetIndex, const CSSRange& range, uint32_t options,
                 int32_t& count) override;
    /// As Find, and in each cell found (`found` counts them, after its Found report)
    /// puts `replacement` in place of the first occurrence of `search` in the entry
    /// text; unless ZtFindReplaceAll is set the host sees the new text first through
    /// BeforeReplace and may rewrite it (up to kReplaceTextSize bytes with the
    /// terminator) and answer ZtReplaceYes, ZtReplaceNo (the cell is left) or
    /// ZtReplaceCancel. The text is entered as typed (CSSSheet::EnterEntry) with this
    /// view's notifications off; `replaced` counts the entries taken. 0; 2 for an
    /// empty search or ZtFindInValues; 23 when the host cancels or deletes the view; 10
    /// when the sheet is missing or goes; 25 when a new text for the host is longer than
    /// its buffer; else the first code an entry gives, the cells replaced before it
    /// keeping their new text.
    int32_t Replace(const char* search, const char* replacement, int32_t sheetIndex, const CSSRange& range,
                    uint32_t options, int32_t& found, int32_t& replaced) override;

    //===-- Selection walk and reference text (view_selection.cpp) ----------===//

    /// Enter (by rows) or Tab (`byColumns`), forwards or `backwards`: the active cell
    /// walks through the selection (CSSSelection::MoveActiveCell) and is scrolled into
    /// view.
    void MoveActiveCell(bool byColumns, bool backwards);

    // Reference text in a buffer of `size` bytes: A1 references, with "$" before
    // column and row when absolute, ":" between two corners that differ. Each answers
    // 0, or 5 "Buffer too small." with an empty buffer when the text and its
    // terminator do not fit (a buffer of no bytes is not written), 2 for a null buffer
    // or a corner off the sheet.

    /// The first corner's reference, and ":" and the second corner's when they differ.
    static int32_t FormatRangeText(const CSSRange& range, bool absolute, char* buffer, size_t size);
    /// "$" and the first column's letters, and ":$" and the last column's when they
    /// differ.
    static int32_t FormatColRangeText(const CSSRange& range, char* buffer, size_t size);
    /// The same with the row numbers.
    static int32_t FormatRowRangeText(const CSSRange& range, char* buffer, size_t size);
    /// Appends one range to the text in `buffer`, after a separator when the buffer
    /// holds text already (as GetSelectionText joins ranges); with kRefTextSheetName
    /// the sheet's name, or the first and last sheet's joined by ":", and "!" (quoted
    /// as formula text quotes them); then the corners as FormatRangeText writes them.
    /// 7 when a sheet index names no sheet of the view's book; on any failure the
    /// buffer is left empty.
    int32_t FormatRange3DText(const CSSRange3D& range, uint32_t flags, char* buffer, size_t size,
                              BOOL local) const;
    /// The ranges as FormatRangeText writes them, each after the view's sheet name and
    /// "!" with kRefTextSheetName, joined by the list separator of the text's language
    /// with kRefTextListSeparator ("," in English, the locale's in local text), else
    /// by ",".
    int32_t GetSelectionText(uint32_t count, const CSSRange* ranges, char* buffer, uint32_t size,
                             uint32_t flags, BOOL local) const override;
    /// Compiles `text` (English, or the user's language with `local`) as a reference
    /// at the active cell of the view's sheet and selects the areas it evaluates to,
    /// after activating their sheet when it is another. 7 when the text names no areas
    /// of this workbook; the compiler's code when it does not compile; 10 without a
    /// sheet; 3 when memory ran out; 23 when the host took the sheet away meanwhile.
    int32_t SetSelectionText(const char* text, BOOL local) override;
    /// What SetSelectionText would answer for `text`, without selecting or activating
    /// anything: 0 when it names areas of this workbook; 7; the compiler's code; 10; 3.
    int32_t CheckSelectionText(const char* text, BOOL local) const;
    /// Compiles `text` as SetSelectionText does (English; with `local` the user's
    /// language) into `range`: one area of this workbook on the sheet of the
    /// reference. 7 for any other result; the compiler's code; 10; 3.
    int32_t SetDataTransferRange(const char* text, BOOL local, CSSRange3D& range);
    /// The data-transfer range as FormatRange3DText writes it, absolute and with its
    /// sheet's name.
    int32_t GetDataTransferRange(char* buffer, uint32_t size) const override;

    //===-- Settings commands (view_settings_commands.cpp) -------------------===//

    /// SetDataTransferRange, then the range stored in the views of the sheet's
    /// settings with the book marked modified; the parser's code.
    int32_t SetDataTransferRangeText(const char* text) override;
    /// The screen resolution and the standard character's width.
    WidthUnitMetrics GetWidthUnitMetrics() const override;

    /// The screen pane's zoomed horizontal pixels per inch once its device is set up
    /// (else the screen's), for column-width units.
    int32_t GetHorzResolution() const;
    /// The screen pane's digit width: the pixel width of "0" in the workbook's default
    /// font; 0 until the device is set up.
    int32_t GetStandardCharWidth() const;

    //===-- Format commands (view_formats.cpp) -----------------------------===//
    //
    // Reading the common format of the selection and changing the format of every
    // selected range and heading, on every sheet selected in the view, and of the
    // selected drawing objects. A change that fails on one sheet skips the rest of
    // that sheet; the later sheets still change, and the first failure is the answer.

    const CellFormatRecord& GetActiveCellFormat() override;
    /// Starts from GetActiveCellFormat with every attribute bit set; the outer and
    /// inner borders are gathered along the selected ranges' edges and seams (a side
    /// without a line takes the facing side of the neighbour across it; there is no
    /// neighbour beyond the sheet's edge), and every other bit is cleared where a
    /// distinct format of the selection disagrees. Alignments, heights and colours
    /// are as ApplyFormatToSelection reads them, so the result applied back changes
    /// nothing.
    int32_t GetSelectionCellFormat(CellFormatDesc& desc) override;
    int32_t ApplyFormatToSelection(const CellFormatDesc& desc) override;
    /// 30 when the view's sheet is protected; 2 for an index naming no number format.
    int32_t ApplyNumberFormatIndex(uint16_t index) override;
    int32_t FormatGeneral() override;
    int32_t FormatFixed() override;
    int32_t FormatFixed2() override;
    int32_t FormatCurrency0() override;
    int32_t FormatCurrency2() override;
    int32_t FormatPercent() override;
    int32_t FormatScientific() override;
    int32_t FormatFraction() override;
    int32_t FormatMdyy() override;
    int32_t FormatHmmampm() override;
    /// In canonical mode a text equal, byte for byte, to the canonical text of one of
    /// the built-in currency, date, time and accounting formats makes `format` a copy
    /// of the book's built-in entry; any other text is parsed.
    int32_t SetNumberFormatText(NumberFormatEntry& format, const char* text, BOOL canonical) override;
    /// In canonical mode the built-in table's text for a built-in id other than 0 that
    /// has one, else the format written back as text.
    const char* GetNumberFormatText(const NumberFormatRecord& format, BOOL canonical, int32_t id) override;
    /// Maps the colours to the nearest palette entries from 8 on, then ApplyBorder.
    int32_t SetBorder(int32_t outline, int32_t left, int32_t right, int32_t top, int32_t bottom, BOOL shade,
                      COLORREF outlineColor, COLORREF leftColor, COLORREF rightColor, COLORREF topColor,
                      COLORREF bottomColor) override;
    /// CSSSheet::SetRangeBorder on every selected range and CSSSheet::SetHeadingBorder
    /// on every selected heading of every selected sheet; colours are palette indexes.
    int32_t ApplyBorder(int32_t outline, int32_t left, int32_t right, int32_t top, int32_t bottom, BOOL shade,
                        uint8_t outlineColor, uint8_t leftColor, uint8_t rightColor, uint8_t topColor,
                        uint8_t bottomColor);
    int32_t SetPattern(int32_t pattern, COLORREF foreground, COLORREF background) override;
    /// The fill of every selected object that has one; colours are palette indexes. 0.
    int32_t SetObjectsPattern(int32_t pattern, uint8_t foreground, uint8_t background);
    /// One part of the fill of every selected object that has one, the others kept:
    /// the pattern, or a colour (RGB, matched to the palette, white and black kept as
    /// the automatic entries). 35 when no selected object has a fill.
    enum class FillPart { Pattern, Foreground, Background };
    int32_t SetObjectsFillPart(FillPart part, uint32_t value);
    /// The pattern and palette indexes of the active format when no object is
    /// selected, else of the first selected object with a fill (35 when none has).
    int32_t GetPattern(int32_t& pattern, int32_t& foreground, int32_t& background);
    int32_t GetPatternColors(int32_t& pattern, COLORREF& foreground, COLORREF& background) override;
    /// SetObjectsLineStyle with the colour mapped to the nearest palette entry.
    int32_t SetLineStyle(int32_t style, COLORREF color, int32_t weight, int32_t mask) override;
    /// Every selected object that has a line: mask 1 sets the style, 2 the colour
    /// (a palette index), 4 the weight. 0.
    int32_t SetObjectsLineStyle(int32_t style, uint8_t color, int32_t weight, int32_t mask);
    int32_t ForEachSelectedObject(ObjectLine& line) override;
    /// Compiles `ruleText` at the active cell with `messageText`, interns the rule and
    /// applies it with ApplyValidationIndex. 30 on a protected sheet (before anything
    /// is made); the compiler's code (such as 40) when the text is refused; 3 when the
    /// rule table is full or memory ran out.
    int32_t SetValidationRule(const char* ruleText, const char* messageText) override;
    /// Validation rule `index` for the selected ranges; 30 when the view's sheet is
    /// protected, 2 for an index naming no rule.
    int32_t ApplyValidationIndex(uint16_t index);
    int32_t SetDefaultFont(const char* face, uint8_t charSet, uint16_t height) override;
    COLORREF GetPaletteColor(int32_t index) const override;

    //===-- Painting, measuring, editing, clipboard and printing -----------===//
    //
    // These need the view's panes, editor, clipboard data objects or print layout,
    // which are not written yet: until they are, each answers the code its caller
    // handles for "cannot be done" (39 "Invalid request." where no other code is
    // given) and changes nothing.

    /// Widens the columns (raises the rows) of `range` on the view's sheet until their
    /// cells fit as the screen pane shows them, first setting them to the sheet's
    /// default with `setDefaults`; never narrower (lower) than where they started,
    /// hidden ones stay hidden. 0, 10 without a sheet, or the span list's code (sizes
    /// already set stay).
    int32_t AutoFitColWidths(const CSSRange& range, BOOL setDefaults) override;
    int32_t AutoFitRowHeights(const CSSRange& range, BOOL setDefaults) override;
    /// The best-fit height of a row from its cells' text, in twips (at most 28800); 0
    /// when the row has no cells in the columns.
    int32_t AutoFitRows(CSSSheet* sheet, HDC dc, int16_t row, int16_t firstColumn, int16_t lastColumn);
    int32_t MeasureRowHeight(CSSSheet& sheet, HDC dc, int row, int firstColumn, int lastColumn) override;
    /// Prepares the window pane (the print pane when printing) for drawing on `dc`;
    /// FALSE when it cannot.
    BOOL BeginPaneDraw(HDC dc, BOOL printing);
    void EndPaneDraw();
    /// Moves the selected drawing objects to the top (bottom) of the drawing order; 0.
    int32_t BringToFront() override;
    int32_t SendToBack() override;
    BOOL CanEditPaste() const override;
    BOOL CanEditPasteSpecial() const override;
    /// 1/256-character width (0 to 65280) to twips and back, in place, with the screen
    /// pane's digit width and zoomed resolution, rounded half up: 2 for a width outside
    /// 0 to 65280 (either way) or negative twips, 1 when the device cannot be set up.
    int32_t ColWidthToTwips(int32_t& width) override;
    int32_t TwipsToColWidth(int32_t& width) override;
    /// Paints part of the sheet into `dc` with the sheet's print options (DrawRange):
    /// 0; 1 when a temporary pane is in use or no sheet is shown; 2 without a
    /// context; 3 when memory (or the drawing state's save stack) runs out.
    int32_t Draw(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int16_t row, int16_t column,
                 int32_t& rows, int32_t& columns, int16_t fixedRow, int16_t fixedRows, int16_t fixedColumn,
                 int16_t fixedColumns) override;
    int32_t EditClear(int32_t type, BOOL flag) override;
    int32_t EditCopyDown() override;
    int32_t EditCopyRight() override;
    /// 27 when the clipboard cannot be opened.
    int32_t EditCut() override;
    int32_t EditCopy() override;
    /// Inserts cells at the one selected range on every selected sheet: the shift
    /// type in the low four bits, the fix-up mode above them (SheetGroup::InsertRange).
    /// 30 on a protected sheet, 14 unless exactly one range is selected, else the
    /// insertion's code (13 when cells would be pushed off the sheet).
    int32_t EditInsert(int32_t insertType) override;
    int32_t EditDelete(int32_t shift) override;
    /// 15 without usable clipboard data, 14 unless one range is selected.
    int32_t EditPaste(BOOL valuesOnly) override;
    int32_t EditPasteSpecial(int32_t what, int32_t operation) override;
    /// The Paste Special dialog; waits for the dialog and the clipboard data objects.
    void PasteSpecialDlg() override;
    /// False until the in-cell editor exists.
    BOOL ClearInCellEditor() override;
    /// 21 nothing to print, 22 margins do not fit, 23 cancelled, 24 no printer.
    int32_t FilePrint(BOOL showDialog, BOOL wholeBook) override;
    /// After the deferred update: an object position in twips (at the unzoomed
    /// resolution) and whether any of it lies in the scrollable part; the anchor's
    /// code, 1 when the pane has no device.
    int32_t ObjPosToTwips(float x1, float y1, float x2, float y2, int32_t& x, int32_t& y, int32_t& width,
                          int32_t& height, BOOL& shown) override;
    /// A range's position (its grid lines) and size in twips at the unzoomed resolution
    /// and whether any of it lies in the scrollable part; 1 without a device.
    int32_t RangeToTwips(const CSSRange& range, int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                         BOOL& shown) override;
    /// The cell under a point given in twips (any 32-bit value); 65535 for a coordinate
    /// at or before the frozen end (headings and frozen part); 1 without a device.
    int32_t TwipsToCell(int32_t x, int32_t y, uint16_t& row, uint16_t& column) override;
    BOOL OnQueryNewPalette(BOOL background) override;
    void OnPaletteChanged(HWND changer) override;
    /// One preview page into a window area or a device context; the page count out.
    int32_t PrintPreview(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t page,
                         int32_t& pageCount) override;
    int32_t PrintPreviewDC(HDC dc, int32_t page, int32_t& pageCount) override;
    int32_t PrintPreviewCommand() override;
    /// The print job's steps (printing.cpp): the dialog filled from the sheet (on
    /// copies of its blocks; 1), the dialog run (its answer; after OK the sheet keeps
    /// copies of the choice), a printer context got (0, 23 or 24), and the selected
    /// sheets (or the workbook) printed on it (0, 1, 21, 22, 23).
    int32_t FillPrintDialog(PrinterSetup& job);
    int32_t RunPrintDialog(PrinterSetup& job);
    int32_t PreparePrinter(PrinterSetup& job);
    int32_t PrintSheets(PrinterSetup& job);
    /// Whether the host deleted the view or its workbook while a job ran.
    bool PrintJobLost() const;
    /// The Printing dialog's texts of the running job: the page and the port.
    const std::string& GetPrintStatus() const {
        return m_printStatus;
    }
    const std::string& GetPrintOnPort() const {
        return m_printOnPort;
    }
    /// Renders the copied range for a delayed clipboard request.
    void RenderClipboardText(UINT format) override;
    /// Defines Print_Area (Print_Titles) from the selected ranges.
    int32_t SetPrintAreaFromSelection() override;
    int32_t SetPrintTitlesFromSelection() override;
    /// Asks both axes to show the active cell, then scrolls (ScrollNow) when either
    /// must move.
    void ShowActiveCell() override;
    /// The screen pane's deferred update (SheetPane::Update): settings asked for by a
    /// refresh go to the axes first; the scroll position shown afterwards becomes the
    /// settings' LeftCol and TopRow.
    void UpdatePane() override;
    /// StartCellEdit with no first character, no initial text and unmodified; 0.
    int32_t StartCellEdit(BOOL clear, BOOL inCellFocus, BOOL arrowsEndEdit) override;

    //===-- In-cell editing, the edit bar and point mode -------------------===//
    //
    // cell_edit.cpp and point_mode.cpp. The view owns one edit state;
    // its current edit is that state, null, or the state of another view whose
    // formula this view points into. Every report to the host may end, restart or
    // replace the edit, or delete the view: the operations pin the view and look
    // their state up again afterwards.

    /// Starts an edit of the active cell: `clear` starts from an empty text, an
    /// `initialText` replaces the cell's, `firstChar` is the character that starts
    /// it (0 for none), `modified` marks it changed. Nonzero when an edit is under
    /// way afterwards.
    BOOL StartCellEdit(BOOL clear, BOOL inCellFocus, BOOL arrowsExit, UINT firstChar, const char* initialText,
                       BOOL modified);
    /// The commit itself: 1 when the edit is over, 0 when it continues.
    BOOL CommitCellEdit(BOOL commit);
    /// Moves the edit to `editor` (null: to no editor), keeping both editors in step.
    void SetFocusedEditor(CellEdit* editor);
    /// An editor of the view goes: the edit forgets it.
    void SetFocusedEditorGone(CellEdit* editor);
    /// Attaches an edit bar's editor (null: none); any edit is cancelled first.
    void SetEditBar(CellEdit* editor);
    /// Makes the in-cell editor (AllowInCellEditing on, a window and none yet).
    void CreateInCellEditor();
    void DestroyInCellEditor();
    /// Moves the in-cell editor over the active cell, or out of sight when the cell
    /// is not shown.
    void PlaceInCellEditor();
    /// The in-cell editor's rectangle in client coordinates; FALSE when none.
    BOOL GetInCellEditorRect(CSSRect& rect) const;
    /// Ends the edit without storing or reporting it: the sheets it was made on
    /// changed under it (inserted, deleted, renumbered, another book attached).
    void DropCellEdit();
    /// Whether `window` is the view's window or one of its two editors.
    bool IsOwnWindow(HWND window) const;
    /// The edit under way in this view (its own or one it points into), or null.
    CellEditState* GetCurrentEdit() const {
        return m_currentEdit;
    }
    const CellEditState& GetEditState() const {
        return m_editState;
    }
    EditBar* GetEditBar() const {
        return m_editBar.get();
    }
    CellEdit* GetInCellEditor() const {
        return m_editState.inCellEditor;
    }
    /// Whether the current edit is in formula mode (its selections point).
    bool IsPointing() const;
    /// Whether the process's active view points: the hit test then gives presses on
    /// the cells of any view to the point-mode tracker.
    static bool ActiveViewIsPointing() {
        return s_activeView && s_activeView->IsPointing();
    }
    /// A borrowed edit ends or this view lets it go.
    void ForgetBorrowedEdit(CellEditState* edit);
    /// The pointing rule for the view's new selection (before SelChange).
    void UpdatePointedReference();
    /// F4 during a formula edit: the next of the four forms of the pointed or
    /// selected reference.
    void CycleReference();
    /// A key the key table does not handle, to the focused editor's own processing.
    void PassKeyToEditor(UINT key, UINT repeat, UINT flags);

    //===-- Pane geometry (view_geometry.cpp) ------------------------------===//

    SheetPane& GetPane() {
        return m_pane;
    }
    const SheetPane& GetPane() const {
        return m_pane;
    }
    int LowestFirst(bool columns) const override {
        return (columns ? m_pane.Columns() : m_pane.Rows()).LowestFirst();
    }
    /// Sets up the screen pane's device from the window's device context (the
    /// screen's for a view without a window) when it is not set up for the view's
    /// workbook: needs a sheet and the workbook's fonts. Whether the pane is set up.
    BOOL EnsureDeviceSetup() override;
    /// The zoomed pixels per inch, so that an object may be at most 20 inches wide and
    /// high (the tallest row); 0 when the device cannot be set up.
    int32_t GetHorzScaleUnit() override;
    int32_t GetVertScaleUnit() override;
    /// After the deferred update: the screen pane's rectangle of the anchor, right and
    /// bottom exclusive; empty when the device cannot be set up.
    CSSRect ObjectAnchorToRect(const CSSObjectAnchor& anchor) override;
    /// After the deferred update: the anchor of a pixel rectangle; 39 when the device
    /// cannot be set up.
    int32_t RectToAnchor(const CSSRect& rect, CSSObjectAnchor& anchor) override;
    /// The cell under a client pixel: each coordinate through SheetAxis::PixelToIndex;
    /// whether both were found (or clamped).
    bool PixelToCell(int32_t x, int32_t y, bool clampRows, bool clampCols, CellRef& cell) const;
    /// After the deferred update: the range's pixels and visibility in the screen pane.
    PaneRangePixels RangeToPixels(const CSSRange& range);
    /// Parts of a pane for GetCellRangeRect.
    enum : uint32_t {
        kFrozenRowsPart = 0x1,
        kScrollRowsPart = 0x2,
        kFrozenColsPart = 0x4,
        kScrollColsPart = 0x8,
        kAllParts = 0xF,
    };
    /// The laid-out pixels of `range` over the chosen parts (kFrozenRowsPart ...),
    /// each axis through SheetAxis::VisibleRangeToPixels; whether any of it shows.
    bool GetCellRangeRect(const CSSRange& range, uint32_t parts, CSSRect& rect) const;
    /// The heading corner, the column-heading strip and the row-heading strip; each
    /// answers whether it is not empty.
    bool GetCornerRect(CSSRect& rect) const;
    bool GetColHeadingRect(CSSRect& rect) const;
    bool GetRowHeadingRect(CSSRect& rect) const;
    /// Marks the highlight hidden and empties the update region; when the selection is
    /// shown, repainting is on and the window visible, builds the highlight region and,
    /// when it is not empty, stores its bounds and shows the highlight.
    void UpdateSelectionRegion();
    /// The highlight region of the selection in the screen pane's pixels, into
    /// `region` (which it replaces).
    void BuildSelectionRegion(CSSRgn& region) const;
    /// The smallest left and top pixel over the selected ranges and objects; the pixel
    /// after the frozen ends when nothing is selected.
    POINT GetSelectionOrigin() const;
    const CSSRect& GetSelectionBounds() const {
        return m_selectionBounds;
    }
    const CSSRgn& GetUpdateRegion() const {
        return m_updateRegion;
    }
    /// Rebuilds the list of sheet tabs shown in the tab area.
    void LayoutSheetTabs();
    /// Scrolls at once what the axes were asked to show. Until scrolling moves pixels
    /// it lays out and repaints the view.
    void ScrollNow();

private:
    void LeaveBook(BOOL notify);
    /// Records sheet `sheetIndex` of the view's book as the one shown and keeps it
    /// among the selected sheets.
    void MarkSheetShown(int32_t sheetIndex);
    void Silence();
    // One report: to the sink when one is attached, else as a message to the host
    // callback; the view is pinned for the call.
    template <class SinkCall, class MessageCall>
    void Report(UINT code, SinkCall&& toSink, MessageCall&& toHost);
    void ReportPlain(UINT code, void (BookNotify::*operation)());
    void ReportCell(UINT code, void (BookNotify::*operation)(int32_t, int32_t), int32_t row, int32_t column);
    void ReportObject(UINT code, void (BookNotify::*operation)(const char*, int32_t),
                      const GraphicObject* object);
    void ReportEdit(UINT code, void (BookNotify::*operation)(char*, int32_t*), char* text, int32_t* cancel);
    void RecordInvalid(const CSSRect* rect);
    void UpdateSelectionShown();
    /// The settings' frozen part, limits and zoom to the screen pane's axes; with
    /// `scrollToStored` also LeftCol and TopRow as the scroll targets.
    void HandSettingsToPane(bool scrollToStored);
    /// Settings come from files and hosts: before a load takes them, the book's
    /// window info (with `withBookWindow`) and the stored settings of the sheet the
    /// load shows are made usable (SheetViewSettings::Sanitize, BookWindowInfo::Sanitize).
    void SanitizeSettingsToLoad(BOOL withBookWindow);

    CSSRect m_clientRect;
    CSSRect m_tabArea;
    SheetViewSettings m_settings;
    BookWindowInfo m_windowInfo;
    uint16_t m_stateFlags = kViewInitialState;
    uint16_t m_windowState = 0;
    int32_t m_invalidationLock = 0;
    uint32_t m_entryGeneration = 0;
    BOOL m_notifyEnables[kNotifyEnableCount] = {};
    BOOL m_notificationsOn = TRUE;
    BookNotify* m_sink = nullptr;
    int32_t m_toolMode = 0;
    BOOL m_polyEditMode = FALSE;
    CSSSelection m_selection{this};
    ViewUpdateCallback m_updateCallback = nullptr;
    void* m_updateData = nullptr;
    uint32_t m_changeCount = 0;
    CSSString m_title;
    CSSBook* m_book = nullptr;
    CSSSheet* m_sheet = nullptr;
    WNDPROC m_hostProc = nullptr;
    ViewInvalidation m_invalidation;
    bool m_axesRefresh = false;
    CSSRange m_formatPaintSource;
    int32_t m_messageBoxNesting = 0;
    SheetPane m_pane{this, 0, false, false};
    CSSRect m_selectionBounds;
    CSSRgn m_updateRegion;
    uint32_t m_pins = 0;
    bool m_deletePending = false;

    // The window layout's state (view_layout.cpp). The edit bar itself comes with
    // the editor: the layout keeps its place.
    void PlaceEditBar(const CSSRect* rect);
    void PlaceTabArrows(const CSSRect& rect);
    void InvalidatePaneChange(const CSSRect& before, const CSSRect& after);
    void InvalidateTabAreaChange(const CSSRect& before, const CSSRect& after);
    CSSRect m_editBarRect;
    CSSRect m_splitBox;
    CSSRect m_tabArrowsRect;
    CSSScrollBar m_tabArrows;
    SheetScrollBar m_hScrollBar{*this, m_pane.Columns(), m_settings.showHScrollBar};
    SheetScrollBar m_vScrollBar{*this, m_pane.Rows(), m_settings.showVScrollBar};

    // The edit's state (cell_edit.cpp, point_mode.cpp).
    void FinishCellEdit(bool editorHadFocus);
    void RestoreEditedSheet(CellEditState& edit);
    void BorrowPointedEdit(CSSView* previous);
    void InsertPointedReference(CellEditState& edit);
    CellEditState m_editState;
    CellEditState* m_currentEdit = nullptr;
    /// The drop target registered for the window while it exists.
    ViewDropTarget* m_dropTarget = nullptr;
    /// The host's data object: it forgets the view and is released with it.
    ViewDataObject* m_hostData = nullptr;
    void ReleaseHostDataObject() noexcept;
    std::unique_ptr<EditBar> m_editBar;
    bool m_committing = false;
    bool m_reportCancel = false;
    bool m_lockedMessageOpen = false;

    // The window procedure's state (view_window.cpp).
    void ForgetWindow();
    bool AutoScroll(UINT keys, int32_t x, int32_t y);
    void ReleaseViewCapture();
    CSSTracker* m_currentTracker = &GetDefaultTracker();
    bool m_trackerFixed = false;
    /// What RememberAutoFillStart noted for ContinueAutoFillList.
    struct AutoFillStart {
        bool candidate = false;
        bool arrowsExit = false;
        bool inEditBar = false;
        CellRef cell;
    } m_autoFillStart;
    /// The keys after Enter ... F9 in the key table; whether the key was handled.
    bool OnNavigationKey(UINT key, bool allowSelections, bool control, bool controlMoves, bool extend);
    int32_t m_keyNesting = 0;
    int32_t m_charNesting = 0;
    int32_t m_scrollNesting = 0;
    HIMC m_inputContext = nullptr;
    static inline CSSView* s_trackingView = nullptr;
    static inline CSSView* s_activeView = nullptr;
    static inline POINT s_lastMousePoint = {};
    static inline UINT s_lastMouseKeys = 0;
    static inline DWORD s_lastPressTick = 0;

    // Painting's state (window_painting.cpp, sheet_tabs.cpp, draw_for_host.cpp).
    void PaintWindow();
    void PaintSequence(CSSDC& dc, const CSSRect& area);
    void DrawCornerBox(CSSDC& dc) const;
    std::unique_ptr<SheetPane> m_printPane;
    std::string m_printStatus;
    std::string m_printOnPort;
    SheetPane* m_drawingPane = nullptr;
    std::vector<SheetTab> m_sheetTabs;
};

/// Walks the views that show a view's sheet: the start view itself and every other
/// view of that sheet whose WantAllWindowInfoChanges bit is set, in the book's chain
/// order. The chain must not change during the walk.
class ViewIterator {
public:
    /// Remembers the view and its sheet; the first Next returns the first view of the
    /// walk.
    void Begin(CSSView* view);
    /// The next view of the walk, or null at the end.
    CSSView* Next();

private:
    CSSView* m_start = nullptr;
    CSSSheet* m_sheet = nullptr;
    CSSView* m_cursor = nullptr;
    bool m_started = false;
    bool m_done = false;
};
