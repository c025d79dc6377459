//===- model/graphic_object.h - Drawing objects as data --------------*- C++ -*-===//
//
// Every drawing object on a worksheet (line, rectangle, oval, arc, polygon, picture,
// button, check box, drop-down list, chart) is a GraphicObject: an id unique within
// its sheet, a flag word, an anchor to cells, its links in the sheet's object list,
// its sheet and an optional name. This header gives the object as the workbook sees
// it: its data, the copy protocol the sheet's list uses, the fill and line records
// and the control properties, whose base answer is 37 "Invalid object type.".
//
// The sheet view's panes, its mouse trackers and the file code drive the objects
// through the operations declared here: placing, drawing, hit testing, the click,
// drag and creation protocol and the object records. Their types live above the
// model and are only named here. Every kind is made by the sheet view, over its
// DrawingObject (view/objects/drawing_object.h), which gives these operations the
// behaviour all kinds share; the answers of this class are those of an object that
// is only data: never placed, drawn or clicked, hit anywhere inside its rectangle,
// never moved, and without an object record. Each kind supplies CloneEmpty, GetType
// and what it has of the rest.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/object_anchor.h"
#include "foundation/rect.h"
#include "model/draw_state.h" // DrawState is also a USER macro, which the header takes away

#include <cstddef>
#include <cstdint>

class CompiledFormula;
class CSSFile;
class CSSPropertyPage;
class CSSSheet;
class ModelView;
class ObjectPlacement;
class RecordStream;
class SheetPane;

/// Internal object types, also the type stored in files.
enum GraphicObjectType : int32_t {
    kObjLine = 1,
    kObjRectangle = 2,
    kObjOval = 3,
    kObjArc = 4,
    kObjButton = 7,
    kObjPicture = 8,
    kObjPolygon = 9,
    kObjDropDown = 101,
    kObjCheckBox = 102,
    kObjChart = 103,
};

/// Bits of GraphicObject's flag word. Bits 0 to 8 are copied with the object; bits 0
/// to 6 and 8 go into files; the system acts on bits 1, 7 and 9.
enum : uint16_t {
    kObjFlagVisible = 0x0002,
    kObjFlagBeingCreated = 0x0080, ///< the first drag of the new-object tracker lasts
    kObjFlagMarked = 0x0200,       ///< visit mark while the z-order is rearranged
    kObjFlagsCopied = 0x01FF,
    kObjFlagsNew = 0x011A, ///< bits 1, 3, 4 and 8
};

/// A fill: palette indexes of the foreground and background, the pattern (0 none,
/// 1 solid, up to 18) and the automatic flag.
struct ObjectFill {
    uint8_t foreground = 9;
    uint8_t background = 8;
    uint8_t pattern = 1;
    uint8_t automatic = 1;
};

/// A line: palette index of the colour, the style (255 no line), the weight (0
/// hairline, 1 to 3 single to triple width) and the automatic flag.
struct ObjectLine {
    uint8_t colour = 0;
    uint8_t style = 0;
    uint8_t weight = 0;
    uint8_t automatic = 1;
};

/// A picture's Windows metafile with its mapping mode and window extents. `holdsHandle`
/// marks a picture that keeps the metafile as a handle (rather than as bits read from a
/// file); only such a picture can be given another metafile.
struct ObjectMetafile {
    HMETAFILE handle = nullptr;
    int32_t mapMode = 0;
    int16_t extentX = 0;
    int16_t extentY = 0;
    bool holdsHandle = false;
};

/// A drawing object of a worksheet.
///
/// Invariants: the object is in at most one ObjectList, and its links are null when it
/// is in none; a stored name is never empty (empty names are kept as null); the sheet
/// outlives the object. Objects live in RecordPool.
class GraphicObject {
public:
    /// A new object of `sheet`: id 0, flags kObjFlagsNew, no name, no links.
    explicit GraphicObject(CSSSheet* sheet) : m_sheet(sheet) {}
    GraphicObject(const GraphicObject&) = delete;
    GraphicObject& operator=(const GraphicObject&) = delete;
    /// Frees the name. The object must not be in a list any more.
    virtual ~GraphicObject();

    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;

    //===-- Virtual operations, in slot order ------------------------------===//

    /// A new object of the same kind for `sheet`, with default attributes.
    virtual GraphicObject* CloneEmpty(CSSSheet* sheet) const = 0;
    /// Takes over the name, flag bits 0 to 8 and the anchor of `source` (an object of
    /// the same kind); kinds add their own fields. Throws CSSMemoryException when the
    /// name cannot be copied.
    virtual void CopyAttributes(const GraphicObject& source);

    //===-- What the view's mouse trackers ask of an object -----------------===//
    // `view` is the view the gesture runs in. Points are pane pixels relative to the
    // object's top-left corner unless said otherwise; w and h are its pixel size.

    /// Nonzero when a press should act on the object (a button) instead of selecting
    /// it. The base never acts.
    virtual BOOL ActivatesOnClick(ModelView& view);
    /// A press starts moving or sizing the object, whose rectangle in the pane is
    /// `rect`; x and y are the press in pane pixels. The base does not move.
    virtual void BeginDrag(ModelView& view, UINT keys, const CSSRect& rect, int32_t x, int32_t y);
    /// Moves and resizes the object to the pixel rectangle (any corner order) of
    /// `view`'s pane; the views hear of the change before and after. The base keeps
    /// its anchor.
    virtual void SetRect(ModelView& view, int32_t left, int32_t top, int32_t right, int32_t bottom);
    /// The pointer is (dx, dy) away from the press.
    virtual void Drag(ModelView& view, UINT keys, int32_t dx, int32_t dy);
    /// The release (dx, dy) away from the press; (0, 0) for a release in the dead time.
    virtual void EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy);
    /// The press that makes a new object, at (x, y) in pane pixels.
    virtual void BeginCreate(ModelView& view, UINT keys, int32_t x, int32_t y);
    /// A move while the new object is dragged out; the base drags it (Drag).
    virtual void CreateDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy);
    /// The release of the creating drag; nonzero when creation is finished (a polygon
    /// goes on point by point). The base has nothing to go on with: finished.
    virtual BOOL EndCreate(ModelView& view, UINT keys, int32_t dx, int32_t dy);
    /// Creation is over (finished or given up); the base has nothing to settle.
    virtual void AfterCreate(ModelView& view);
    /// Nonzero when (x, y) lies on one of the object's sizing handles (w x h is its
    /// size); the handle's cursor kind goes into `cursor`. The base has no handles.
    virtual BOOL HitHandle(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, int32_t& cursor);
    /// Nonzero when (x, y) hits the object of size w x h; `selected` says whether its
    /// handles count. An object that wants a cursor of its own there (a handle's
    /// sizing cursor) stores it in `cursor`, which the caller leaves negative
    /// otherwise. The base is hit anywhere inside its rectangle.
    virtual BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                         int32_t& cursor);
    /// The outline the running drag shows, (dx, dy) from the press, in `rect`;
    /// nonzero when there is one to show (`snap`: onto cell corners). The base shows
    /// none.
    virtual BOOL TrackRect(ModelView& view, BOOL snap, CSSRect& rect, int32_t dx, int32_t dy);
    /// Draws the object as `placement` shows it, w x h pixels, through `state`, whose
    /// window origin is the object's top-left corner; `clip` is the part to draw in
    /// the same coordinates. The base draws nothing.
    virtual void Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
                      const CSSRect& clip);
    /// Draws the outline of size w x h with the device origin at its top-left
    /// corner (negative sizes: a flipped rectangle). The base draws nothing.
    virtual void DrawOutline(ModelView& view, HDC dc, int32_t w, int32_t h);
    /// The view scrolled during the drag: the outline moves with the cells.
    virtual void OffsetTrackRect(int32_t dx, int32_t dy);
    /// The number of sizing handles the object shows in `view`; the base has none.
    virtual int32_t GetHandleCount(ModelView& view);
    /// The rectangle of handle `index` of an object of size w x h, relative to its
    /// top-left corner.
    virtual void GetHandleRect(ModelView& view, int32_t w, int32_t h, int32_t index, CSSRect& rect);
    /// The cursor kind of handle `index` (2 west-east, 3 north-south, 4 and 5 the
    /// diagonals, 6 the crosshair; the view maps it to its cursor).
    virtual int32_t GetHandleCursor(ModelView& view, int32_t index);
    /// What dragging handle `index` does: 0 to 7 move that corner or edge, 8 moves the
    /// whole object, 9 grows the rectangle to include the point.
    virtual int32_t GetHandleCode(ModelView& view, int32_t index);
    /// Sets `region` to the union of the handle rectangles of an object of size w x h
    /// (relative to its top-left corner); the base leaves it empty.
    virtual void GetSelectionRegion(ModelView& view, HRGN region, int32_t w, int32_t h);
    /// Nonzero when the object has a standard Excel object record (OBJ); the others go
    /// into native files as the private object record only.
    virtual BOOL IsStandardObject() const;

    /// The internal type (GraphicObjectType).
    virtual int32_t GetType() const = 0;
    /// How `pane` shows the object at pixel rectangle `rect`: a new placement, which
    /// the pane owns, or null when none can be made (the pane leaves the object out
    /// until it places its objects again). The base is never placed.
    virtual ObjectPlacement* CreatePlacement(SheetPane& pane, const CSSRect& rect);
    /// The pixels that drawing the object at `rect` in `pane` may touch, into `out`.
    /// The base: the rectangle itself.
    virtual void GetInvalidRect(const SheetPane& pane, const CSSRect& rect, CSSRect& out) const;
    /// The Options page the Format Object dialog shows for the object, or null (the
    /// base, and every drawing shape).
    virtual CSSPropertyPage* CreateOptionsPage(ModelView& view);
    /// Stores the fill; 1 when the object has one, 0 (the base) when not.
    virtual int32_t SetFill(const ObjectFill& fill);
    /// Gives the fill; 1 when the object has one, 0 (the base) when not.
    virtual int32_t GetFill(ObjectFill& fill) const;
    virtual int32_t SetLine(const ObjectLine& line);
    virtual int32_t GetLine(ObjectLine& line) const;
    /// Reads the rest of the object's record body (after the object number and type)
    /// from `stream`'s current record. `typeFound` is the file type read so far (1 or 5
    /// for a native file). Throws CSSFileException when a field runs past the record,
    /// CSSMemoryException when memory runs out. The base reads nothing.
    virtual void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream);
    /// Appends the object's record body (its type first) to `stream`'s record for a
    /// file of `fileType`, continuing long data over CONTINUE records through `file`.
    /// FALSE when the object has no record (the base), and nothing was written.
    virtual BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream);
    /// A picture reads the IMDATA record that follows its object record; FALSE when
    /// what it holds is no Windows metafile and the picture must leave its sheet (the
    /// base: nothing to read it into). Throws as ReadRecord does.
    virtual BOOL ReadImageData(CSSFile& file, RecordStream& stream);
    /// A polygon reads the COORDLIST record that follows its object record. Throws as
    /// ReadRecord does; the base reads nothing.
    virtual void ReadPoints(CSSFile& file, RecordStream& stream);
    /// Sets the anchor from fractional coordinates through `view`'s pane
    /// (CSSObjectAnchor::SetFromCoords); its code.
    virtual int32_t SetPos(ObjectAnchorView* view, float x1, float y1, float x2, float y2);
    virtual void GetPos(float& x1, float& y1, float& x2, float& y2) const;
    // The control properties: 0, 37 where the kind has no such property, 2 for a bad
    // index or value, 3 when a copy fails.
    virtual int32_t SetValue(int32_t value);
    virtual int32_t GetValue(int32_t& value) const;
    /// Sets (hasLink nonzero) or removes the linked cell (row in the low 16 bits,
    /// column in the high 16 bits) of a check box or drop-down list.
    virtual int32_t SetCellLink(int32_t hasLink, uint32_t cell);
    virtual int32_t GetCellLink(int32_t& hasLink, uint32_t& cell) const;
    virtual int32_t GetItemCount(int32_t& count) const;
    virtual int32_t SetItem(int32_t index, const char* text);
    /// Copies item `index` into `buffer` of `size` bytes.
    virtual int32_t GetItem(int32_t index, char* buffer, uint32_t size) const;
    virtual int32_t AddItem(const char* text);
    virtual int32_t InsertItem(int32_t index, const char* text);
    virtual int32_t DeleteItem(int32_t index);
    virtual int32_t SetItems(const char* text);
    virtual int32_t GetItems(char* buffer, uint32_t size) const;
    virtual int32_t SetText(const char* text);
    virtual int32_t GetText(char* buffer, uint32_t size) const;
    /// Re-reads what the object shows from its cells (a check box its linked cell, a
    /// chart its data); the base has nothing to read.
    virtual void UpdateFromCells() {}
    /// The address of the object's own formula pointer (a chart's series formula), so
    /// that compaction and name deletion can rewrite it; null for objects without one.
    virtual CompiledFormula** GetFormula() { return nullptr; }
    /// Stores a copy of `count` points and the closed flag of a polygon: 0, 3 when the
    /// copy fails (the old points kept), 37 (the base) for other kinds.
    virtual int32_t SetPoints(const POINT* points, int32_t count, BOOL closed);
    /// A picture takes over `picture`'s metafile and owns it from then on; the
    /// metafile it held before is left to the caller. 0, or 37 (the base).
    virtual int32_t SetMetafile(const ObjectMetafile& picture);
    /// The metafile a picture holds; 0, or 37 (the base).
    virtual int32_t GetMetafile(ObjectMetafile& picture) const;

    //===-- Data -----------------------------------------------------------===//

    uint16_t GetId() const { return m_id; }
    void SetId(uint16_t id) { m_id = id; }
    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    bool IsVisible() const { return (m_flags & kObjFlagVisible) != 0; }
    /// Sets or clears the visible bit; the views of the sheet repaint the old and the
    /// new area.
    void SetVisible(bool visible);
    CSSObjectAnchor& Anchor() { return m_anchor; }
    const CSSObjectAnchor& Anchor() const { return m_anchor; }
    CSSSheet* GetSheet() const { return m_sheet; }

    /// The name, or null when the object has none.
    const char* GetName() const { return m_name; }
    /// Replaces the name by a pooled copy of `text`; null or empty leaves no name.
    /// Throws CSSMemoryException when the pool is exhausted (the old name is kept).
    void SetName(const char* text);
    /// The same from a counted byte string (file readers).
    void SetNameFromBytes(const char* bytes, size_t length);

    GraphicObject* GetNext() const { return m_next; }
    GraphicObject* GetPrevious() const { return m_previous; }

private:
    friend class ObjectList;

    uint16_t m_id = 0;
    uint16_t m_flags = kObjFlagsNew;
    CSSObjectAnchor m_anchor;
    GraphicObject* m_next = nullptr;
    GraphicObject* m_previous = nullptr;
    CSSSheet* m_sheet;
    char* m_name = nullptr;
};
