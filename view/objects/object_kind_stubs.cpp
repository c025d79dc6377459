//===- view/objects/object_kind_stubs.cpp - Stand-in until the kinds are written -===//
//
// Until the graphic object base with the drawing shape kinds and the chart object
// arrive, only the form controls make objects.

#include "view/objects/object_kinds.h"

#include "view/objects/form_controls.h"

GraphicObject* NewGraphicObject(int32_t type, CSSSheet* sheet) {
    return NewFormControl(type, sheet);
}
