//===- api/cell_content_api.h - Reading and writing single cells ----*- C++ -*-===//
//
// The cell content functions are declared for hosts in include/zentab.h: text,
// formatted text, number, logical, formula (English and local), entry text and type
// of one cell, each in three addressings (the view's active cell, a row and column
// of the shown sheet, a sheet, row and column), and the recalculation check, the A1
// text of a cell, the extent of the used area and the twips conversions.
//
// Setters of the active cell and of RC cells change every sheet selected in the
// view; SRC setters change the one sheet named. Text getters empty the caller's
// buffer first, so that a failure leaves an empty text.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"
