//===- model/sheet_objects.cpp - A sheet's drawing objects ------------------===//
//
// Creating, placing, removing and reordering the drawing objects of a sheet. The
// objects' kinds come from the maker the sheet view installs (model/sheet_objects.h).
//
//===----------------------------------------------------------------------===//

#include "model/sheet_objects.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/cell_lookup.h"
#include "model/graphic_object.h"
#include "model/sheet.h"

#include <memory>

namespace {

GraphicObjectMaker g_maker = nullptr;

/// The object type of the create call to the internal type of the kinds: a chart is
/// type 5 to callers and kObjChart inside.
int32_t InternalObjectType(int type) {
    return type == 5 ? kObjChart : type;
}

} // namespace

void InstallGraphicObjectMaker(GraphicObjectMaker maker) noexcept {
    g_maker = maker;
}

GraphicObjectMaker InstalledGraphicObjectMaker() noexcept {
    return g_maker;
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
    if (!IsSheetObjectType(type) || !g_maker)
        return SSErrorInvalidObjectType;
    try {
        std::unique_ptr<GraphicObject> made(g_maker(InternalObjectType(type), this));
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
