//===- view/objects/object_kind_stubs.cpp - Stand-in until the kinds are written -===//
//
// Until the graphic object base with the drawing shape kinds arrives, only the form
// controls and charts make objects.

#include "view/objects/object_kinds.h"

#include "view/objects/chart_object.h"
#include "view/objects/form_controls.h"

GraphicObject* NewGraphicObject(int32_t type, CSSSheet* sheet) {
    if (type == kObjChart)
        return new ChartObject(sheet);
    return NewFormControl(type, sheet);
}
