//===- model/sheet_objects.h - Making drawing objects by type -------*- C++ -*-===//
//
// A sheet keeps its drawing objects as GraphicObject, but the kinds (shapes,
// pictures, form controls, charts) come with the sheet view's drawing code, above
// the workbook model. The view installs its maker here at start-up; until then no
// type makes an object and CSSSheet::CreateObject refuses every type with 37.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class CSSSheet;
class GraphicObject;

/// Makes a new object of internal type `type` (GraphicObjectType) for `sheet`, with
/// default attributes and in no list; null for a type that names no kind. May throw
/// CSSMemoryException.
using GraphicObjectMaker = GraphicObject* (*)(int32_t type, CSSSheet* sheet);

/// Installs the maker (null takes it away again). Used before any installation, it stops the test build.
void InstallGraphicObjectMaker(GraphicObjectMaker maker) noexcept;
/// The installed maker, or null.
GraphicObjectMaker InstalledGraphicObjectMaker() noexcept;

/// Whether `type` is one a sheet accepts: 1 line, 2 rectangle, 3 oval, 4 arc, 5 chart,
/// 7 button, 8 picture, 9 polygon, 101 drop-down list, 102 check box, and 103, the
/// chart's own type, which the file readers make charts by.
bool IsSheetObjectType(int type);
