//===- model/sheet_objects.cpp - A sheet's drawing objects ------------------===//
//
// Creating, placing, removing and reordering the drawing objects of a sheet. The
// objects' kinds come from the maker the sheet view installs (model/sheet_objects.h).
//
//===----------------------------------------------------------------------===//

#include "model/sheet_objects.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/installed_service.h"
#include "model/cell_lookup.h"
#include "model/graphic_object.h"
#include "model/sheet.h"

#include <limits>
#include <memory>

namespace {

constinit InstalledService<GraphicObjectMaker> g_maker("the drawing object kinds of the sheet view");

/// The object type of the create call to the internal type of the kinds: a chart is
/// type 5 to callers and kObjChart inside, and the file readers make charts by their
/// internal type.
int32_t InternalObjectType(int type) {
    return type == 5 ? kObjChart : type;
}

bool FitsAnchorWord(int32_t pixel) {
    return pixel >= std::numeric_limits<int16_t>::min() && pixel <= std::numeric_limits<int16_t>::max();
}

/// The copied-out form of an anchor: its pixel rectangle (ends exclusive) in the cell
/// words. 2 when an edge does not fit; an edge is never cut.
int32_t AnchorToPixelForm(ObjectAnchorView& pane, CSSObjectAnchor& anchor) {
    const CSSRect rect = pane.ObjectAnchorToRect(anchor);
    if (!FitsAnchorWord(rect.left) || !FitsAnchorWord(rect.top) || !FitsAnchorWord(rect.right) ||
        !FitsAnchorWord(rect.bottom))
        return SSErrorBadArgument;
    anchor = CSSObjectAnchor{int16_t(rect.top), int16_t(rect.left), int16_t(rect.bottom), int16_t(rect.right),
                             0, 0, 0, 0};
    return SSErrorNone;
}

/// The pasted form back to cells: the pixel rectangle in the cell words, moved by
/// (dy, dx), through the pane with both ends included again.
int32_t PixelFormToAnchor(ObjectAnchorView& pane, CSSObjectAnchor& anchor, int32_t dy, int32_t dx) {
    const int64_t left = int64_t(anchor.firstCol) + dx;
    const int64_t top = int64_t(anchor.firstRow) + dy;
    const int64_t right = int64_t(anchor.lastCol) + dx - 1;
    const int64_t bottom = int64_t(anchor.lastRow) + dy - 1;
    for (int64_t edge : {left, top, right, bottom})
        if (edge < std::numeric_limits<int32_t>::min() || edge > std::numeric_limits<int32_t>::max())
            return SSErrorBadArgument;
    return pane.RectToAnchor(CSSRect(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)), anchor);
}

} // namespace

void InstallGraphicObjectMaker(GraphicObjectMaker maker) noexcept {
    g_maker.Install(maker);
}

GraphicObjectMaker InstalledGraphicObjectMaker() noexcept {
    return g_maker.Get();
}

bool IsSheetObjectType(int type) {
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 101:
    case 102:
    case kObjChart:
        return true;
    default:
        return false;
    }
}

bool CSSSheet::HoldsObject(const GraphicObject* object) const {
    for (const GraphicObject* o = m_objects.GetHead(); o; o = o->GetNext())
        if (o == object)
            return true;
    return false;
}

int CSSSheet::CreateObject(int type, GraphicObject*& out) {
    out = nullptr;
    if (m_objects.GetCount() >= kMaxSheetObjects)
        return SSErrorTooManyObjects;
    const GraphicObjectMaker make = g_maker.Get();
    if (!IsSheetObjectType(type) || !make)
        return SSErrorInvalidObjectType;
    try {
        std::unique_ptr<GraphicObject> made(make(InternalObjectType(type), this));
        if (!made)
            return SSErrorInvalidObjectType;
        const uint16_t id = m_objects.NextFreeId();
        if (id == 0)
            return SSErrorTooManyObjects;
        made->SetId(id);
        m_objects.Append(made.get());
        out = made.release();
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    return SSErrorNone;
}

int CSSSheet::AddObjectAt(ObjectAnchorView* view, int type, GraphicObject*& out, float x1, float y1, float x2,
                          float y2) {
    GraphicObject* object = nullptr;
    int code = CreateObject(type, object);
    if (code == SSErrorNone) {
        code = object->SetPos(view, x1, y1, x2, y2);
        if (code != SSErrorNone) {
            m_objects.Delete(object);
            object = nullptr;
        }
    }
    out = object;
    if (!object)
        return code;
    // Stored first; the views may reach the host, which may remove the object or
    // the sheet again.
    SheetAnchor anchor(*this);
    ObjectChanged(object, true, false);
    CSSSheet* sheet = anchor.Find();
    if (sheet && sheet->HoldsObject(object))
        sheet->ObjectChanged(object, false, false);
    sheet = anchor.Find();
    out = sheet && sheet->HoldsObject(object) ? object : nullptr;
    return SSErrorNone;
}

int CSSSheet::RemoveObject(GraphicObject* object) {
    if (!object || !HoldsObject(object))
        return SSErrorObjectNotFound;
    // The views drop the object from their selections before it goes, and only
    // compare the pointer afterwards.
    m_objects.Unlink(object);
    ObjectChanged(object, false, true);
    delete object;
    return SSErrorNone;
}

int CSSSheet::BringObjectToFront(GraphicObject* object) {
    if (!object || !HoldsObject(object))
        return SSErrorObjectNotFound;
    m_objects.MoveToTail(object);
    ObjectChanged(object, false, false);
    return SSErrorNone;
}

int CSSSheet::SendObjectToBack(GraphicObject* object) {
    if (!object || !HoldsObject(object))
        return SSErrorObjectNotFound;
    m_objects.MoveToHead(object);
    ObjectChanged(object, false, false);
    return SSErrorNone;
}

int CSSSheet::PasteObjects(const GraphicObject& source, ObjectAnchorView* pane, bool byCoordinates, int32_t dy,
                           int32_t dx, GraphicObject*& out) {
    out = nullptr;
    if (m_objects.GetCount() >= kMaxSheetObjects)
        return SSErrorTooManyObjects;
    if (!pane)
        return SSErrorInvalidRequest;
    GraphicObject* object = nullptr;
    try {
        std::unique_ptr<GraphicObject> copy(source.CloneEmpty(this));
        if (!copy)
            return SSErrorInvalidObjectType;
        copy->CopyAttributes(source);
        CSSObjectAnchor& anchor = copy->Anchor();
        const int32_t code =
            byCoordinates ? AnchorToPixelForm(*pane, anchor) : PixelFormToAnchor(*pane, anchor, dy, dx);
        if (code != SSErrorNone)
            return code;
        const uint16_t id = m_objects.NextFreeId();
        if (id == 0)
            return SSErrorTooManyObjects;
        copy->SetId(id);
        m_objects.Append(copy.get());
        object = copy.release();
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    // Appended first; the views may reach the host, which may remove the object or
    // the sheet again.
    SheetAnchor anchor(*this);
    MarkViewsDirty();
    CSSSheet* sheet = anchor.Find();
    if (sheet && sheet->HoldsObject(object))
        sheet->ObjectChanged(object, true, false);
    sheet = anchor.Find();
    out = sheet && sheet->HoldsObject(object) ? object : nullptr;
    return SSErrorNone;
}
