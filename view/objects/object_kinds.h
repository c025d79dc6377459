//===- view/objects/object_kinds.h - Making drawing objects by type -*- C++ -*-===//
//
// The kinds of drawing objects (shapes, pictures, form controls, charts) come with
// the sheet view's drawing code, above the workbook model that keeps their data: the
// model holds objects as GraphicObject, and only the view makes one of a kind. Each
// family of kinds has its maker; NewGraphicObject asks them in turn.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class CSSSheet;
class GraphicObject;

/// Makes a new object of internal type `type` for `sheet` (the sheet's CreateObject
/// maps the object types to the kinds). Null for a type that is not one of the kinds.
/// May throw CSSMemoryException.
GraphicObject* NewGraphicObject(int32_t type, CSSSheet* sheet);

/// The makers of the families, each null for a type not its own: the line,
/// rectangle, oval, arc, picture and polygon; the button, check box and drop-down
/// list; the chart.
GraphicObject* NewShapeKind(int32_t type, CSSSheet* sheet);
GraphicObject* NewFormControlKind(int32_t type, CSSSheet* sheet);
GraphicObject* NewChartKind(int32_t type, CSSSheet* sheet);

/// A maker of one family.
using ObjectKindMaker = GraphicObject* (*)(int32_t type, CSSSheet* sheet);
