//===- api/view_options_api.h - Display and interaction options of a view -*- C++ -*-===//
//
// The view option functions are declared for hosts in include/zentab.h: frozen rows
// and columns, the scroll position, the usable area, what is shown, colours, zoom,
// what the user may do, the format painter, repainting and the modified state.
//
// Most options are shared: a setter stores the value in the view and in every other
// view of its sheet that shares its settings (the workbook designer's flag), and each
// view that changes marks the workbook modified once; a value already stored changes
// nothing. The edit bar and the type markers belong to one view. Values that do not
// fit their option are refused before anything changes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"
