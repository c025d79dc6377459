//===- api/api_view.h - A view as the workbook API sees it ------------*- C++ -*-===//
//
// The API works on views, yet the views are built on the API, not below it. ApiView
// is all the API needs of a view: the workbook and sheet it shows, its active cell,
// the two resets of its workbook, the set-up of its screen metrics and its window,
// its message boxes, the conversions between twips and cells, its destruction, how
// much is selected, its printing and drawing, and (ApiViewControls) its options,
// selection and editing.
// The sheet view implements it; the API makes views through the factory that the
// view side installs at start-up (api/view_lifetime_api.h). The files, views and
// attach functions also bind its window, its host's procedure, sink and callbacks,
// and run its window procedure and its modal dialogs.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/api_view_controls.h"
#include "api/view_handles.h"
#include "foundation/cell_ranges.h"

#include <windows.h>

#include <cstdint>

class BookNotify;
class CSSBook;
class CSSDialog;
class CSSSheet;
class CSSWindow;
class ModelView;
class ObjectAnchorView;
struct WidthUnitMetrics;

/// A sheet view as the API's functions use it.
class ApiView : public ApiViewControls {
public:
    /// The attached workbook, or null when the view has none yet.
    virtual CSSBook* GetBook() const = 0;
    /// The sheet shown, or null when the view shows none.
    virtual CSSSheet* GetSheet() const = 0;
    /// The same view as the model knows it: what sheet groups walk and pins hold.
    virtual ModelView* GetModelView() = 0;
    /// The 0-based active cell of the view's selection.
    virtual CellRef GetActiveCell() const = 0;
    /// With a workbook: empties it in place; without one: attaches a new default one.
    /// With `relayout` the built-in tables are made and the sheet settings loaded.
    /// 0, or 3 when memory ran out (the view is then left without a new workbook).
    virtual int32_t AfterLoad(BOOL relayout) = 0;
    /// Sets up the screen metrics when they are not yet; whether they are set up now.
    virtual BOOL EnsureDeviceSetup() = 0;
    /// Empties the update region and binds `window` (null: none); the host keeps
    /// owning the window. Whether the screen metrics are set up.
    virtual BOOL ResetUpdateRegion(HWND window) = 0;
    /// Shows the message of `code` in a box owned by `owner` (else by the view's own
    /// window); nothing for 0 and 23. The owner is only borrowed for the box.
    virtual void ShowErrorMessageOwnedBy(int32_t code, HWND owner) = 0;
    /// The cell under a point given in twips (65535 over the headings); 0 or a code.
    virtual int32_t TwipsToCell(int32_t x, int32_t y, uint16_t& row, uint16_t& column) = 0;
    /// A range's position and size in twips and whether it is shown; 0 or a code.
    virtual int32_t RangeToTwips(const CSSRange& range, int32_t& x, int32_t& y, int32_t& width,
                                 int32_t& height, BOOL& shown) = 0;
    /// Leaves the workbook (with `notify` its other views hear it) and deletes the
    /// view, at once or, while a call to its owner runs on it, when that call ends.
    virtual void Destroy(BOOL notify) = 0;

    //===-- Window, host and callbacks ------------------------------------===//

    /// The view as a window object: its window handle (null without a window), its
    /// own window procedure (SendDirect) and the owner of its dialogs.
    virtual CSSWindow& GetWindowObject() = 0;
    /// Binds `window` (null: none) and asks for a new layout and repaint; the host
    /// keeps owning the window. Whether the screen metrics are set up.
    virtual BOOL SetWindow(HWND window) = 0;
    /// Stores the window placement, scroll position, selection and selected objects
    /// into the shown sheet's and the workbook's settings.
    virtual void SaveWindowInfo() = 0;
    /// The host's window procedure, for the messages the view leaves to the host.
    virtual void SetHostCallback(WNDPROC procedure) = 0;
    virtual WNDPROC GetHostCallback() const = 0;
    /// The host's notification sink (null: reports go to the host's procedure).
    virtual void SetNotifySink(BookNotify* sink) = 0;
    /// The enable of one notification code; 2 for a code outside 1024..1056.
    virtual int32_t SetNotifyEnable(UINT code, BOOL enable) = 0;
    virtual int32_t GetNotifyEnable(UINT code, BOOL& enable) const = 0;
    /// The function (null: none) called with `data` after each immediate update.
    virtual void SetUpdateCallback(SSUpdateCallback callback, void* data) = 0;
    /// Renders the copied range for a delayed clipboard request.
    virtual void RenderClipboardText(UINT format) = 0;
    /// Realises the view's palette.
    virtual BOOL OnQueryNewPalette(BOOL background) = 0;
    virtual void OnPaletteChanged(HWND changer) = 0;
    /// Ends a running mouse track.
    virtual void CancelTracking() = 0;
    /// Runs `dialog` modally on behalf of the view, which stays alive and shows its
    /// selection meanwhile. The dialog's answer.
    virtual INT_PTR DoModalDialog(CSSDialog& dialog) = 0;

    //===-- Selection counts, printing and drawing -------------------------===//
    //
    // A view that cannot print or draw (one made only to hold a workbook) keeps these
    // answers: nothing selected, and 39 "Invalid request." for the rest.

    /// The number of selected cell ranges, and of selected drawing objects.
    virtual uint32_t CountSelectedRanges() const { return 0; }
    virtual int32_t CountSelectedObjects() const { return 0; }
    /// Prints the shown sheet (every sheet with `wholeBook`), with the print dialog
    /// when `showDialog`: 0, 21 nothing to print, 22 margins do not fit, 23
    /// cancelled, 24 no printer.
    virtual int32_t FilePrint(BOOL showDialog, BOOL wholeBook);
    /// Runs the print preview in its own dialog; 0 or a code.
    virtual int32_t PrintPreviewCommand();
    /// One preview page into an area of `window`, or into `dc`; the page count out.
    virtual int32_t PrintPreview(HWND window, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t page, int32_t& pageCount);
    virtual int32_t PrintPreviewDC(HDC dc, int32_t page, int32_t& pageCount);
    /// Paints rows row.. and columns column.. (0-based) into `dc` with the sheet's
    /// print options; `rows` and `columns` come back as the counts drawn.
    virtual int32_t Draw(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int16_t row,
                         int16_t column, int32_t& rows, int32_t& columns, int16_t fixedRow,
                         int16_t fixedRows, int16_t fixedColumn, int16_t fixedColumns);
    /// Defines Print_Area (Print_Titles) from the selected ranges; 0 or a code.
    virtual int32_t SetPrintAreaFromSelection();
    virtual int32_t SetPrintTitlesFromSelection();

    //===-- What the sheet and workbook settings ask of a view -------------===//
    //
    // A view that cannot do one of these answers 39 "Invalid request." and changes
    // nothing (api/api_view.cpp); the sheet view does them all.

    /// A width in 1/256 of a character (0 to 65280) to twips and back, in place; 0 or
    /// the code of a view that cannot measure yet.
    virtual int32_t ColWidthToTwips(int32_t& width);
    virtual int32_t TwipsToColWidth(int32_t& width);
    /// What converting column widths between the units needs of the screen.
    virtual WidthUnitMetrics GetWidthUnitMetrics() const;
    /// Fits the widths of the range's columns (heights of its rows) to the cells on
    /// the selected sheets; 0 or a code.
    virtual int32_t AutoFitColWidths(const CSSRange& range, BOOL setDefaults);
    virtual int32_t AutoFitRowHeights(const CSSRange& range, BOOL setDefaults);
    /// Page breaks of the shown sheet (0-based positions): at the active cell, above a
    /// row, left of a column; adding answers 0, 3 when memory ran out or 10 without a
    /// sheet. The Next functions answer 1 with the first break at or after `start`,
    /// else 0 with 65535.
    virtual int32_t AddPageBreak();
    virtual void RemovePageBreak();
    virtual int32_t AddRowPageBreak(int16_t row);
    virtual int32_t AddColPageBreak(int16_t column);
    virtual void RemoveRowPageBreak(int16_t row);
    virtual void RemoveColPageBreak(int16_t column);
    virtual int32_t NextRowPageBreak(int32_t start, uint16_t& position) const;
    virtual int32_t NextColPageBreak(int32_t start, uint16_t& position) const;
    /// Reports every cell of `range` on sheet `sheetIndex` that holds `search` to the
    /// owner (Found), counting them; 0, or 23 when the owner stops the search.
    virtual int32_t Find(const char* search, int32_t sheetIndex, const CSSRange& range, uint32_t options,
                         int32_t& count);
    /// As Find, replacing the first occurrence in each cell found through the entry
    /// path; see CSSView::Replace for its codes.
    virtual int32_t Replace(const char* search, const char* replacement, int32_t sheetIndex,
                            const CSSRange& range, uint32_t options, int32_t& found, int32_t& replaced);
    /// Compiles `rule` at the active cell and applies it with `message` to the
    /// selection on every selected sheet; the compiler's code, 30 on a protected
    /// sheet, else the last range's code.
    virtual int32_t SetValidationRule(const char* rule, const char* message);
    /// The data-transfer range as reference text; 0 or a code (5 when it does not fit).
    virtual int32_t GetDataTransferRange(char* buffer, uint32_t size) const;
    /// Parses `text` as a range of the view's sheet and stores it in the views that
    /// share the sheet's settings, marking the workbook modified; the parser's code.
    virtual int32_t SetDataTransferRangeText(const char* text);
    /// The application name that captions the view's message boxes; null empties it.
    virtual void SetTitle(const char* text);
    virtual const char* GetTitle() const;

    //===-- Drawing objects ------------------------------------------------===//
    //
    // A view that cannot place objects has no pane to place them through (null), a
    // tool mode of 0, and answers 39 "Invalid request." to the rest.

    /// The pane through which objects of the shown sheet are anchored, or null.
    virtual ObjectAnchorView* GetObjectAnchorView() { return nullptr; }
    /// The internal tool mode (0 normal, else the kind the mouse creates); setting it
    /// answers 2 for a mode no kind has.
    virtual int32_t GetMode() const { return 0; }
    virtual int32_t SetMode(int32_t mode);
    /// Whether polygon points are being edited; setting it repaints the selection.
    virtual BOOL GetPolyEditMode() const { return FALSE; }
    virtual void SetPolyEditMode(BOOL on);
    /// Moves the selected objects to the front (back) of the drawing order.
    virtual int32_t BringToFront();
    virtual int32_t SendToBack();
    /// An anchor given as fractional coordinates, in twips, and whether it is shown.
    virtual int32_t ObjPosToTwips(float x1, float y1, float x2, float y2, int32_t& x, int32_t& y,
                                  int32_t& width, int32_t& height, BOOL& shown);

    /// The handle SSNewView gave the view, or 0.
    HSS GetApiHandle() const { return m_apiHandle; }
    void SetApiHandle(HSS handle) { m_apiHandle = handle; }

protected:
    ApiView() = default;
    ApiView(const ApiView&) = delete;
    ApiView& operator=(const ApiView&) = delete;
    // Views are deleted as what they are, never through this interface. However a
    // view goes, its handle goes with it: no handle ever designates a deleted view.
    ~ApiView();

private:
    HSS m_apiHandle = 0;
};
