//===- view/objects/shape_kinds.cpp - Making the drawing shapes by type --------===//

#include "view/objects/shape_kinds.h"

#include "view/objects/object_kinds.h"

namespace {

// Turns a type number into a new shape: NewShapeKind finds the type in kShapeKinds and calls the
// Make instance stored beside it, which allocates the object for the sheet.
template <class Kind>
GraphicObject* Make(CSSSheet* sheet) {
    return new Kind(sheet);
}

struct ShapeKind {
    int32_t type;
    GraphicObject* (*make)(CSSSheet* sheet);
};

constexpr ShapeKind kShapeKinds[] = {
    {kObjLine, Make<LineObject>}, {kObjRectangle, Make<RectangleObject>}, {kObjOval, Make<OvalObject>},
    {kObjArc, Make<ArcObject>},   {kObjPicture, Make<PictureObject>},     {kObjPolygon, Make<PolygonObject>},
};

} // namespace

GraphicObject* NewShapeKind(int32_t type, CSSSheet* sheet) {
    for (const ShapeKind& kind : kShapeKinds)
        if (kind.type == type)
            return kind.make(sheet);
    // A type outside the table gives null, so the caller must test the result.
    return nullptr;
}
