//===- view/objects/shape_kinds.cpp - Making the drawing shapes by type --------===//

#include "view/objects/object_kinds.h"

GraphicObject* NewShapeKind(int32_t, CSSSheet*) {
    return nullptr;
}
