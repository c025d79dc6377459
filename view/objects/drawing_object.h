//===- view/objects/drawing_object.h - What every drawing object does -*- C++ -*-===//
//
// The model keeps drawing objects as data (GraphicObject); the sheet view makes
// every kind, and every kind it makes is a DrawingObject: the eight sizing handles
// and their hit test, the tolerant geometric hit tests the kinds share, the drag,
// resize and creation protocol with its inverted outline, placing, and the common
// part of the object record. ShapeObject adds fill and line, HostedObject a child
// window per view.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/graphic_object.h"

class CSSView;

/// The base of every kind the sheet view makes.
class DrawingObject : public GraphicObject {
public:
    explicit DrawingObject(CSSSheet* sheet) : GraphicObject(sheet) {}
    /// A new-object gesture that still refers to the object forgets it.
    ~DrawingObject() override;

    /// Named objects act on a click (not selected in the view, Ctrl up).
    BOOL ActivatesOnClick(ModelView& view) override;
    /// Starts the drag: the handle code the hit test chose, the press point, the
    /// starting rectangle (right and bottom one less), no outline shown.
    void BeginDrag(ModelView& view, UINT keys, const CSSRect& rect, int32_t x, int32_t y) override;
    /// Orders the corners and anchors the object there through the view's pane.
    void SetRect(ModelView& view, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    /// Computes the outline (dx, dy) from the press.
    void Drag(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    /// Drags once more and, when an outline shows, moves the object there.
    void EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    /// Anchors the object as an empty rectangle at the press (snapped with Alt) and
    /// drags its bottom-right corner from there.
    void BeginCreate(ModelView& view, UINT keys, int32_t x, int32_t y) override;
    /// EndDrag; a click removes the object from its sheet again, anything else selects
    /// it alone and runs AfterCreate. TRUE.
    BOOL EndCreate(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    /// The view's tool mode returns to normal.
    void AfterCreate(ModelView& view) override;
    BOOL HitHandle(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, int32_t& cursor) override;
    /// Handles first when selected, then inside the rectangle.
    BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override;
    BOOL TrackRect(ModelView& view, BOOL snap, CSSRect& rect, int32_t dx, int32_t dy) override;
    /// The rectangle outline.
    void DrawOutline(ModelView& view, HDC dc, int32_t w, int32_t h) override;
    void OffsetTrackRect(int32_t dx, int32_t dy) override;
    /// 8.
    int32_t GetHandleCount(ModelView& view) override;
    void GetHandleRect(ModelView& view, int32_t w, int32_t h, int32_t index, CSSRect& rect) override;
    int32_t GetHandleCursor(ModelView& view, int32_t index) override;
    /// The index of the handle last hit.
    int32_t GetHandleCode(ModelView& view, int32_t index) override;
    void GetSelectionRegion(ModelView& view, HRGN region, int32_t w, int32_t h) override;
    ObjectPlacement* CreatePlacement(SheetPane& pane, const CSSRect& rect) override;
    /// The rectangle grown on each side by three times the pane's one-point pixel size.
    void GetInvalidRect(const SheetPane& pane, const CSSRect& rect, CSSRect& out) const override;
    /// The common part: id, option word, anchor, macro length and the reserved bytes.
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    /// The common part, the type first.
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;

    //===-- The geometric tests of the kinds (tolerance 3 pixels) --------------===//

    static constexpr int32_t kHitTolerance = 3;
    /// Within 3 pixels of the rectangle (0, 0, w, h), or only of its edges.
    static bool HitsRectangle(int32_t x, int32_t y, int32_t w, int32_t h, bool outlineOnly);
    /// Inside the rectangle grown by `t` on every side.
    static bool HitsGrownRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t);
    /// Within 3 pixels of the ellipse in (0, 0, w, h), or inside it when filled.
    static bool HitsEllipse(int32_t w, int32_t h, int32_t x, int32_t y, bool outlineOnly);
    /// Within 3 pixels of the segment; a segment of no length is a point.
    static bool HitsSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y);
    /// The crossing of the edge (x1, y1)-(x2, y2) with the ray from (x, y) to the
    /// right for the point-in-polygon count: 0 none, 1 right of the point, 2 at or left
    /// of it; `endFlag` leaves the edge's end row out.
    static int32_t CrossingTest(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y,
                                int32_t endFlag);

protected:
    /// The first step of every kind's hit test: the move code, then the handles when
    /// the object is selected. TRUE when a handle is hit (its cursor in `cursor`).
    BOOL HitsHandleFirst(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                         int32_t& cursor);
    /// The sheet view the gesture runs in, or null when `view` is none.
    static CSSView* SheetViewOf(ModelView& view);
    /// Reads the macro bytes the common part announced (at the end of the kind's part).
    void SkipMacro(RecordStream& stream);

private:
    uint16_t m_macroLength = 0;
};
