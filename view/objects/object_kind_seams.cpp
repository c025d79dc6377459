//===- view/objects/object_kind_seams.cpp - Stand-in until the kinds are written -===//
//
// The object kinds (shapes, pictures, form controls, charts) come with the sheet
// view's drawing code; until then no type makes an object.

#include "view/objects/object_kinds.h"

GraphicObject* NewGraphicObject(int32_t, CSSSheet*) {
    return nullptr;
}
