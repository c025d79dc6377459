//===- view/objects/form_control_stand_ins.cpp - Until the form controls come ---===//
//
// The form controls bring their kinds and their windows in files of their own,
// which take the place of this one: until then no type makes a form control, and a
// hosted object is shown by a plain placement.

#include "view/object_placement.h"
#include "view/objects/hosted_object.h"
#include "view/objects/object_kinds.h"

GraphicObject* NewFormControlKind(int32_t, CSSSheet*) {
    return nullptr;
}

ObjectPlacement* NewFormControlWindow(HostedObject& object, SheetPane& pane, const CSSRect& rect) {
    auto* placement = new ObjectPlacement(&object, &pane);
    placement->SetRect(rect);
    return placement;
}
