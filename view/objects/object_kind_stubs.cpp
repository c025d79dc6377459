//===- view/objects/object_kind_stubs.cpp - Stand-in until the kinds are written -===//
//
// Until the graphic object base with the drawing shape kinds, the form control kinds
// and the chart object (shapes, pictures, form controls, charts) no type makes an
// object.

#include "view/objects/object_kinds.h"

GraphicObject* NewGraphicObject(int32_t, CSSSheet*) {
    return nullptr;
}
