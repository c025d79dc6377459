//===- model/graphic_object.h - Drawing objects as data --------------*- C++ -*-===//
//
// Every drawing object on a worksheet (line, rectangle, oval, arc, polygon, picture,
// button, check box, drop-down list, chart) is a GraphicObject: an id unique within
// its sheet, a flag word, an anchor to cells, its links in the sheet's object list,
// its sheet and an optional name. This header gives the object as the workbook sees
// it: its data, the copy protocol the sheet's list uses, the fill and line records
// and the control properties, whose base answer is 37 "Invalid object type.".
//
// Drawing, hit testing and the drag protocol belong to the sheet view and are added
// with it; each kind supplies CloneEmpty, GetType and what it has of the rest.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/object_anchor.h"

#include <cstddef>
#include <cstdint>

class CompiledFormula;
class CSSSheet;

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
    /// The internal type (GraphicObjectType).
    virtual int32_t GetType() const = 0;
    /// Stores the fill; 1 when the object has one, 0 (the base) when not.
    virtual int32_t SetFill(const ObjectFill& fill);
    /// Gives the fill; 1 when the object has one, 0 (the base) when not.
    virtual int32_t GetFill(ObjectFill& fill) const;
    virtual int32_t SetLine(const ObjectLine& line);
    virtual int32_t GetLine(ObjectLine& line) const;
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
