//===- view/objects/shape_kinds.h - The shapes the sheet draws itself -*- C++ -*-===//
//
// Line, rectangle, oval, arc, picture and polygon: the drawing objects without a
// window. Each draws, hit tests, tracks its outline and keeps its object record;
// none of them has control properties or an Options page.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "view/objects/shape_object.h"

#include <vector>

/// A straight line from one corner of its rectangle to the opposite one, with an
/// optional arrow head at its end.
class LineObject : public DrawingObject {
public:
    /// The automatic line, direction 0, no arrow head.
    explicit LineObject(CSSSheet* sheet) : DrawingObject(sheet) {}

    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    int32_t GetType() const override { return kObjLine; }
    void CopyAttributes(const GraphicObject& source) override;
    /// Stores the direction the last outline computed after moving the object.
    void EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    /// The handles, then within 3 pixels of the line.
    BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override;
    void Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
              const CSSRect& clip) override;
    /// The line for the outline rectangle, which shows the direction a finished drag
    /// stores.
    void DrawOutline(ModelView& view, HDC dc, int32_t w, int32_t h) override;
    /// 2: the start and the end point.
    int32_t GetHandleCount(ModelView& view) override;
    void GetHandleRect(ModelView& view, int32_t w, int32_t h, int32_t index, CSSRect& rect) override;
    int32_t GetHandleCursor(ModelView& view, int32_t index) override;
    /// The corner of the rectangle that the handle drags, by the direction.
    int32_t GetHandleCode(ModelView& view, int32_t index) override;
    /// Room for the line's width, or for its arrow head.
    void GetInvalidRect(const SheetPane& pane, const CSSRect& rect, CSSRect& out) const override;
    int32_t SetLine(const ObjectLine& line) override;
    int32_t GetLine(ObjectLine& line) const override;
    /// The direction comes from the corners' order: the line runs from (x1, y1) to
    /// (x2, y2).
    int32_t SetPos(ObjectAnchorView* view, float x1, float y1, float x2, float y2) override;
    void GetPos(float& x1, float& y1, float& x2, float& y2) const override;
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;

    /// 0 from top-left to bottom-right, 1 top-right to bottom-left, 2 bottom-right to
    /// top-left, 3 bottom-left to top-right.
    int32_t GetDirection() const { return m_direction; }
    void SetDirection(int32_t direction) { m_direction = direction & 3; }
    /// Arrow head: style 0 none, 1 open, 2 filled; width and length codes 0 to 2.
    void SetArrow(int32_t style, uint8_t widthCode, uint8_t lengthCode);
    int32_t GetArrowStyle() const { return m_arrowStyle; }
    uint8_t GetArrowWidth() const { return m_arrowWidth; }
    uint8_t GetArrowLength() const { return m_arrowLength; }

private:
    ObjectLine m_line;
    int32_t m_direction = 0;
    int32_t m_arrowStyle = 0;
    uint8_t m_arrowWidth = 0;
    uint8_t m_arrowLength = 0;
};

/// A rectangle in the fill and the line.
class RectangleObject : public ShapeObject {
public:
    explicit RectangleObject(CSSSheet* sheet) : ShapeObject(sheet) {}
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    int32_t GetType() const override { return kObjRectangle; }
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
};

/// An ellipse filling its rectangle.
class OvalObject : public ShapeObject {
public:
    explicit OvalObject(CSSSheet* sheet) : ShapeObject(sheet) {}
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    int32_t GetType() const override { return kObjOval; }
    /// Within 3 pixels of the ellipse, or inside it when filled.
    BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override;
    void Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
              const CSSRect& clip) override;
    void DrawOutline(ModelView& view, HDC dc, int32_t w, int32_t h) override;
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
};

/// A quarter of an ellipse twice the object's size, centred on one of its corners.
/// It keeps a shape's fill and line (and record byte), but its record has no
/// shape option word.
class ArcObject : public ShapeObject {
public:
    explicit ArcObject(CSSSheet* sheet) : ShapeObject(sheet) {}
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    int32_t GetType() const override { return kObjArc; }
    void CopyAttributes(const GraphicObject& source) override;
    void EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override;
    void Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
              const CSSRect& clip) override;
    /// The arc for the outline rectangle, which shows the quadrant a finished drag
    /// stores.
    void DrawOutline(ModelView& view, HDC dc, int32_t w, int32_t h) override;
    int32_t SetPos(ObjectAnchorView* view, float x1, float y1, float x2, float y2) override;
    void GetPos(float& x1, float& y1, float& x2, float& y2) const override;
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;

    /// The corner the ellipse is centred on: 0 bottom-left, 1 bottom-right, 2
    /// top-right, 3 top-left.
    int32_t GetQuadrant() const { return m_quadrant; }
    void SetQuadrant(int32_t quadrant) { m_quadrant = quadrant & 3; }

private:
    int32_t m_quadrant = 1;
};

/// A Windows metafile drawn into the object's rectangle.
class PictureObject : public ShapeObject {
public:
    static constexpr int32_t kFormatMetafile = 2;

    explicit PictureObject(CSSSheet* sheet) : ShapeObject(sheet) {}
    /// Deletes the metafile the picture holds.
    ~PictureObject() override;
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    int32_t GetType() const override { return kObjPicture; }
    /// Also a copy of the metafile of its own. Throws CSSMemoryException when the copy
    /// cannot be made.
    void CopyAttributes(const GraphicObject& source) override;
    /// The shape's rectangle, then the metafile scaled into it.
    void Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
              const CSSRect& clip) override;
    int32_t SetMetafile(const ObjectMetafile& picture) override;
    int32_t GetMetafile(ObjectMetafile& picture) const override;
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    /// The body and, for a metafile, the IMDATA record after it.
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;
    /// The IMDATA body: a Windows metafile, checked record by record before it is
    /// made. FALSE for any other format.
    BOOL ReadImageData(CSSFile& file, RecordStream& stream) override;

    /// Whether the picture holds a Windows metafile (format 2, flag 1).
    bool HoldsMetafile() const { return m_format == kFormatMetafile && m_pictureFlag == 1 && m_metafile; }

private:
    int32_t m_format = 0;
    int32_t m_pictureFlag = 0;
    int16_t m_mapMode = 0;
    int16_t m_extentX = 0;
    int16_t m_extentY = 0;
    HMETAFILE m_metafile = nullptr;
};

/// Whether `bits` of `size` bytes are a Windows metafile whose header and every record
/// lie within them and end with the end record.
bool IsWellFormedMetafile(const uint8_t* bits, size_t size);

/// A polygon or polyline through points stored normalised to its rectangle (0 to
/// 16384 across each axis), so that it scales with the object.
class PolygonObject : public ShapeObject {
public:
    static constexpr int32_t kNormalExtent = 16384;
    static constexpr int32_t kMinPoints = 3;
    static constexpr int32_t kMaxPoints = 8191;

    /// Open, without points.
    explicit PolygonObject(CSSSheet* sheet) : ShapeObject(sheet) {}
    ~PolygonObject() override;
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    int32_t GetType() const override { return kObjPolygon; }
    void CopyAttributes(const GraphicObject& source) override;

    void BeginDrag(ModelView& view, UINT keys, const CSSRect& rect, int32_t x, int32_t y) override;
    /// A dragged point ends with new points and a new rectangle.
    void EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    /// Takes the points one press at a time (see the creation protocol).
    void BeginCreate(ModelView& view, UINT keys, int32_t x, int32_t y) override;
    void CreateDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    /// 0: a release never finishes a polygon.
    BOOL EndCreate(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    /// Converts the points entered; with fewer than 2 the polygon leaves its sheet.
    void AfterCreate(ModelView& view) override;
    BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override;
    BOOL TrackRect(ModelView& view, BOOL snap, CSSRect& rect, int32_t dx, int32_t dy) override;
    void Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
              const CSSRect& clip) override;
    void DrawOutline(ModelView& view, HDC dc, int32_t w, int32_t h) override;
    void OffsetTrackRect(int32_t dx, int32_t dy) override;
    /// In polygon editing one handle per point.
    int32_t GetHandleCount(ModelView& view) override;
    void GetHandleRect(ModelView& view, int32_t w, int32_t h, int32_t index, CSSRect& rect) override;
    int32_t GetHandleCursor(ModelView& view, int32_t index) override;
    int32_t GetHandleCode(ModelView& view, int32_t index) override;
    /// A copy of `count` (3 to 8191) normalised points: 0, 2 for another count, 3 when
    /// the copy fails (the old points kept).
    int32_t SetPoints(const POINT* points, int32_t count, BOOL closed) override;
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    /// The body and the COORDLIST record after it.
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;
    /// The COORDLIST body: as many points as the object record announced.
    void ReadPoints(CSSFile& file, RecordStream& stream) override;

    bool IsClosed() const { return m_closed != 0; }
    const std::vector<POINT>& Points() const { return m_points; }

    /// A pixel coordinate p in a rectangle from `origin` of extent e, normalised; 0
    /// for an extent of 0 (points on one line).
    static int32_t Normalise(int32_t p, int32_t origin, int32_t extent);
    /// A normalised coordinate back to pixels across extent e.
    static int32_t ToPixels(int32_t n, int32_t extent);

private:
    /// Turns the temporary point list into the anchor and normalised points.
    void ConvertTrackedPoints(ModelView& view);
    bool IsEditingPoints(ModelView& view) const;

    int32_t m_closed = 0;
    uint16_t m_recordPointCount = 0;
    std::vector<POINT> m_points;
};
