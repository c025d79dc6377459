//===- view/sheet_pane.h - A worksheet mapped onto device pixels ---*- C++ -*-===//
//
// A SheetPane knows a device's resolution and the zoom, the heading sizes, the frozen
// rows and columns, which rows and columns show at which pixels and how far the sheet
// scrolls. Each view owns one screen pane; printing builds panes of its own over the
// same sheet, with a resolution that may be preset. Everything that turns cells into
// pixels or pixels into cells goes through a pane: its two axes (rows and columns)
// and their metrics.
//
// Units: pixels from twips by (twips x zoomed pixels per inch + 720) / 1440, the
// zoomed resolution being (pixels per inch x zoom + 50) / 100. A zoomed resolution of
// 0 means the device is not set up; SetupDevice sets it up from a device context.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/device_context.h"
#include "foundation/object_anchor.h"
#include "foundation/rect.h"
#include "model/draw_state.h"
#include "view/pattern_brush_cache.h"
#include "view/sheet_axis.h"
#include "view/sheet_metrics.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class CellFormatRecord;
class CSSBook;
class CSSPalette;
class CSSSheet;
class CSSView;
class GraphicObject;
class ObjectPlacement;

/// Bits of SheetPane's flags.
enum : uint16_t {
    kPaneKeepResolution = 0x0001, ///< a preset resolution is kept by SetupDevice
    kPaneNoPatterns = 0x0002,     ///< draw without fill patterns
    kPanePlaceObjects = 0x0004,   ///< the object placements must be rebuilt
    kPaneGridLines = 0x0008,
    kPaneColHeadings = 0x0010,
    kPaneRowHeadings = 0x0020,
    kPanePrint = 0x0040,
};

/// The sides SheetPane::DrawFormatBorders draws.
enum : unsigned {
    kBorderSideTop = 0x1,
    kBorderSideLeft = 0x2,
    kBorderSideBottom = 0x4,
    kBorderSideRight = 0x8,
    kAllBorderSides = 0xF,
};

/// The last row and column index of a sheet.
constexpr uint16_t kPaneLastRow = 16383;
constexpr uint16_t kPaneLastCol = 255;

/// How much of a range lies in a pane's scrollable part.
enum : int {
    kRangeHidden = 0,  ///< no part of it
    kRangeInside = 1,  ///< all of it, off the frozen end and within the used end and extent
    kRangePartial = 2, ///< some of it
};

/// A range's pixels in a pane: left and top on the grid lines before the range,
/// right and bottom on its closing grid lines.
struct PaneRangePixels {
    CSSRect rect;
    int visibility = kRangeHidden;
};

/// A worksheet in a device's pixels.
///
/// Invariants: the axes and metrics refer to this pane; zoomedPerInchX/Y are 0 or
/// (pixelsPerInch x zoom + 50) / 100 of the last set-up; while drawing, outer is the
/// pane that was drawn when this one began.
class SheetPane {
public:
    /// A pane of `view` (its owner), with `axisFlags` given to both axes (page mode
    /// and dropping a partial last entry); the view's workbook and sheet unless
    /// `noBook` (a pane not made for printing follows them as they change); the print
    /// flag from `print`. Device fields 0, pens 1, zoom 100, an
    /// empty sheet area. Holds the shared axis state (AcquireSharedAxisState).
    SheetPane(CSSView* view, uint16_t axisFlags, bool noBook, bool print, bool spare = false);
    SheetPane(const SheetPane&) = delete;
    SheetPane& operator=(const SheetPane&) = delete;
    ~SheetPane();

    //===-- Workbook and device --------------------------------------------===//

    /// The workbook and sheet drawn (the palette is the workbook's); the device must
    /// be set up again. A pane that follows its view ignores it.
    void SetBook(CSSBook* book, CSSSheet* sheet);
    /// The workbook and sheet drawn: the view's own for a pane that follows its view
    /// (the screen pane), so that it never keeps a sheet the view has left.
    CSSBook* GetBook() const;
    CSSSheet* GetSheet() const;
    /// The workbook of the last device set-up: the digit width belongs to its font.
    const CSSBook* GetSetupBook() const { return m_setupBook; }
    CSSView* GetView() const { return m_view; }
    CSSPalette* GetPalette() const { return m_palette; }
    /// From now on the pane draws with its own copy of the workbook's colours: a print
    /// pane realises its palette on the printer, and what a palette notes of the
    /// device it was realised on must stay the screen's for the workbook's own.
    void UseOwnPalette();

    /// Takes the resolution of `dc` (unless a preset one is kept), computes the
    /// zoomed resolution and the pens, and measures the digit "0" of the workbook's
    /// default font at the zoomed resolution for the column metrics.
    void SetupDevice(HDC dc);
    bool IsDeviceSetUp() const { return zoomedPerInchX > 0 && zoomedPerInchY > 0; }
    /// The next use sets the device up again (the zoom or the workbook changed).
    void ForceDeviceSetup() { zoomedPerInchX = zoomedPerInchY = 0; }
    /// A resolution SetupDevice keeps (a print pane's).
    void PresetResolution(int32_t perInchX, int32_t perInchY);
    /// The zoom in per cent; the device must be set up again when it changes.
    void SetZoom(uint16_t percent);
    uint16_t GetZoom() const { return m_zoom; }
    /// The digit width the column metrics measured (at least 1 once set up).
    int32_t GetDigitWidth() const { return m_colMetrics.unit; }

    /// Binds `dc` for drawing: this pane becomes the pane drawn (the outer one is
    /// remembered), the gridline and heading flags are taken, the context's colours
    /// remembered, its background made transparent and its state saved.
    void BeginDraw(HWND window, HDC dc);
    /// Restores the context, forgets it and makes the outer pane the one drawn.
    void EndDraw();
    /// The pane being drawn now, or null.
    static SheetPane* GetDrawnPane();
    /// The gridline and heading flags from the view's settings, or for a print pane
    /// from the sheet's print flags.
    void TakeDisplayFlags();

    /// The deferred update: lays out the axes with a request pending and, for the
    /// screen pane, does the view's pending layout work (see the .cpp).
    void Update();

    //===-- Geometry -------------------------------------------------------===//

    /// The rectangle, headings included, in which the sheet is drawn; the axes take
    /// its edges.
    void SetSheetArea(const CSSRect& area);
    const CSSRect& GetSheetArea() const { return m_sheetArea; }
    SheetAxis& Rows() { return m_rows; }
    SheetAxis& Columns() { return m_cols; }
    const SheetAxis& Rows() const { return m_rows; }
    const SheetAxis& Columns() const { return m_cols; }
    const SheetMetrics& RowMetrics() const { return m_rowMetrics; }
    const SheetMetrics& ColMetrics() const { return m_colMetrics; }

    /// The pixels of rows firstRow..lastRow and columns firstCol..lastCol, each edge
    /// from the part (frozen or scrollable) its index lies in, and how much of it lies
    /// in the scrollable part.
    PaneRangePixels RangeToPixels(int firstRow, int firstCol, int lastRow, int lastCol) const;
    /// RangeToPixels with the anchor's fractions applied.
    PaneRangePixels AnchorToRect(const CSSObjectAnchor& anchor) const;
    /// The anchor of a pixel rectangle, each edge through PixelToFraction.
    CSSObjectAnchor RectToAnchor(const CSSRect& rect) const;
    /// Both coordinates on their nearest grid lines.
    POINT SnapToGrid(POINT point) const;
    int32_t PointsToPixelsX(int32_t points) const;
    int32_t PointsToPixelsY(int32_t points) const;

    /// Draws the fill patterns (unless the pane draws without them, or without colour)
    /// and then the borders of the cells of `row` over column entries firstEntry to
    /// lastEntry, between the row's pixels top and bottom; through the bound drawing
    /// state, nothing without one. Throws CSSMemoryException when the format of a cell
    /// that does not exist cannot be interned.
    void PaintRowFormats(int row, int32_t top, int32_t bottom, int firstEntry, int lastEntry);
    /// The recalculation repaint of one quadrant (rows and columns each frozen or
    /// scrollable). The workbook keeps no per-cell recalculation marks, so marking and
    /// clearing have nothing to do and invalidating repaints the quadrant's laid-out
    /// cells whole.
    void MarkRecalcCells(bool mark, bool clearMarks, bool invalidate, bool rowsScrollable,
                         bool colsScrollable);

    //===-- Painting (pane_painting.cpp, pane_text.cpp) ---------------------===//
    //
    // Everything of the pane that meets a rectangle is drawn into the context that
    // BeginDraw bound, through the pane's drawing state. Painting reports nothing: a
    // step that throws (a full save stack, a font that cannot be made) ends the paint
    // with the context restored.

    /// Paints what meets `update` (right and bottom exclusive): the colour outside
    /// the sheet, headings, background, gridlines and page-break lines, the cells of
    /// the four quadrants and the drawing objects. Never throws.
    void PaintPane(const CSSRect& update) noexcept;
    /// The cells of one quadrant: cache entries firstRow..lastRow and
    /// firstCol..lastCol cut to the frozen or scrolling part, clipped to `cells`.
    void PaintQuadrant(const CSSRect& cells, int firstRow, int lastRow, int firstCol, int lastCol,
                       bool rowsScroll, bool colsScroll);
    /// One row of a quadrant over column entries firstCol..lastCol.
    void PaintRowCells(int rowEntry, int firstCol, int lastCol, bool colsScroll);
    /// One heading or corner cell; `format` null (no heading format set, or one that
    /// names no record) draws the built-in heading look.
    void DrawHeadingCell(const CellFormatRecord* format, const char* text, int32_t left, int32_t top,
                         int32_t right, int32_t bottom);
    /// The separator line of the headings (right and bottom exclusive by size).
    void FillHeadingLine(int32_t x, int32_t y, int32_t width, int32_t height);
    /// The format's pattern, or the view's background colour for pattern 0.
    void FillCellBackground(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            const CellFormatRecord& format);
    /// A solid fill of `color` (inclusive edges).
    void FillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF color);
    /// Draws `text` piece by piece between the render state's skip entries, each
    /// skip leaving its character's width blank; clipped when `textRect` reaches
    /// outside `clip` (both inclusive).
    void DrawRenderedText(const char* text, int length, const CSSRect& textRect, const CSSRect& clip);
    /// The borders of the row just above (below) the painted rows, over the painted
    /// columns, so that a border it draws on the shared edge survives a partial
    /// repaint. Screen panes only.
    void DrawBordersAbove(int firstRow, int firstCol, int lastCol, bool rowsScroll);
    void DrawBordersBelow(int lastRow, int firstCol, int lastCol, bool rowsScroll);
    /// The same for the cell just left (right) of the painted columns of a row.
    void DrawBordersLeft(int32_t top, int32_t bottom, int row, int firstCol, bool colsScroll);
    void DrawBordersRight(int32_t top, int32_t bottom, int row, int lastCol, bool colsScroll);
    /// The borders of `format` on the cell left..right, top..bottom (inclusive),
    /// only on the sides of `sides` (kBorderSide bits).
    void DrawFormatBorders(const CellFormatRecord& format, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, unsigned sides);
    /// Rebuilds the pane's object placements from the sheet's drawing objects. An
    /// object whose placement cannot be made stays undrawn; the others are placed.
    void PlaceObjects() noexcept;
    /// The placements, bottom of the z-order first.
    ObjectPlacement* GetPlacements() const { return m_placements; }
    /// Deletes every placement.
    void DeletePlacements() noexcept;
    /// Deletes the placement of `object`, which is leaving its sheet, so that nothing
    /// drawn or hit afterwards reaches it.
    void DeletePlacementOf(const GraphicObject* object) noexcept;
    DrawState& GetDrawState() { return m_drawState; }
    /// The pattern brushes this pane draws with: the screen's, or a print pane's own at
    /// its resolution.
    PatternBrushCache& PatternBrushes();
    /// The context painting draws into (BeginDraw's), or null.
    HDC GetDrawDC() const { return m_dc; }

    uint16_t GetFlags() const { return m_flags; }
    void AddFlags(uint16_t flags) { m_flags |= flags; }
    void ClearFlags(uint16_t flags) { m_flags &= uint16_t(~flags); }
    void MarkObjectsForPlacing() { m_flags |= kPanePlaceObjects; }
    bool IsPrintPane() const { return (m_flags & kPanePrint) != 0; }
    bool IsScreenPane() const;

    int32_t pixelsPerInchX = 0;
    int32_t pixelsPerInchY = 0;
    int32_t zoomedPerInchX = 0;
    int32_t zoomedPerInchY = 0;
    int32_t onePointPenX = 1;
    int32_t onePointPenY = 1;
    int32_t halfPointPenX = 1;
    int32_t halfPointPenY = 1;

private:
    //===-- Painting helpers ----------------------------------------------===//
    struct RowPaint;
    void PaintHeadings(int firstCol, int lastCol, int firstRow, int lastRow, bool colHeadings,
                       bool rowHeadings);
    void PaintGridLines(int firstCol, int lastCol, int firstRow, int lastRow);
    void PaintObjects(const CSSRect& update);
    /// The cell of column entry `entry` without text: its pattern and borders.
    void PaintEmptyCell(const RowPaint& row, int entry);
    /// Draws the text of column `source` as cell entry `entry` shows it; the entry
    /// to go on with.
    int PaintCellText(RowPaint& row, int entry, int source);
    void DrawTypeMarkers(const RowPaint& row, int firstCol, int lastCol);
    bool IsColumnShown(int column) const;
    /// The first and last pixel of a column in the part of the row's quadrant, also
    /// when it is scrolled out of view.
    int32_t ColumnLeft(const RowPaint& row, int column) const;
    int32_t ColumnRight(const RowPaint& row, int column) const;
    void DrawHeadingText(const CellFormatRecord* format, const char* text, const CSSRect& cell);
    void DrawNeighbourRow(int row, int32_t top, int32_t bottom, int firstCol, int lastCol);
    const CellFormatRecord* HeadingFormat(uint16_t index) const;
    bool IsNoColor() const;

    /// The palette drawn with for `book`: the pane's own copy of its colours, else its own.
    CSSPalette* PaletteOf(CSSBook* book);
    void ComputePens();
    int32_t MeasureDigitWidth(HDC dc) const;

    CSSBook* m_book = nullptr;
    CSSSheet* m_sheet = nullptr;
    const CSSBook* m_setupBook = nullptr;
    CSSView* m_view = nullptr;
    bool m_followsView = false;
    CSSPalette* m_palette = nullptr;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    uint16_t m_flags = 0;
    uint16_t m_zoom = 100;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    int m_savedDC = 0;
    CSSRect m_sheetArea;
    CSSRowMetrics m_rowMetrics;
    CSSColMetrics m_colMetrics;
    SheetAxis m_rows;
    SheetAxis m_cols;
    SheetPane* m_outer = nullptr;
    HDC m_outerDC = nullptr;
    /// The wrapper and drawing state painting draws through while PaintPane runs.
    CSSDC m_paintDC;
    DrawState m_drawState;
    /// A print pane's own pattern brushes, made at its resolution when it first paints
    /// (the screen panes share ScreenPatternBrushes()).
    std::unique_ptr<PatternBrushCache> m_ownBrushes;
    /// A print pane's copy of the workbook's palette (UseOwnPalette).
    std::unique_ptr<CSSPalette> m_ownPalette;
    ObjectPlacement* m_placements = nullptr;
};
