//===- view/objects/object_kinds.h - Making drawing objects by type -*- C++ -*-===//
//
// The kinds of drawing objects (shapes, pictures, form controls, charts) come with
// the sheet view's drawing code, above the workbook model that keeps their data: the
// model holds objects as GraphicObject, and only the view makes one of a kind.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class CSSSheet;
class GraphicObject;

/// Makes a new object of internal type `type` for `sheet` (the sheet's CreateObject
/// maps the object types to the kinds). Null for a type that is not one of the kinds.
GraphicObject* NewGraphicObject(int32_t type, CSSSheet* sheet);
