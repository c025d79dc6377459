//===- view/objects/object_kinds.cpp - Making drawing objects by type ----------===//

#include "view/objects/object_kinds.h"

namespace {

/// The families in the order they are asked; a type belongs to one family only.
constexpr ObjectKindMaker kFamilies[] = {
    NewShapeKind,
    NewFormControlKind,
    NewChartKind,
};

} // namespace

GraphicObject* NewGraphicObject(int32_t type, CSSSheet* sheet) {
    for (ObjectKindMaker make : kFamilies)
        if (GraphicObject* object = make(type, sheet))
            return object;
    return nullptr;
}
