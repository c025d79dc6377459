//===- formula/functions/lookup_functions.h - Reference functions -*- C++ -*-===//
//
// The reference functions that work on a reference's position and size alone:
// ROW, COLUMN, ROWS, COLUMNS, ADDRESS, OFFSET, INDEX and INDIRECT. None of them
// reads a cell.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>

/// ROW([reference]) and COLUMN([reference]): the 1-based row or column of the
/// evaluation position without argument, of the reference's first cell with one; any
/// other argument gives #REF! (ROW) or #VALUE! (COLUMN), an error argument stays.
std::unique_ptr<WorksheetFunction> MakeRowFunction();
std::unique_ptr<WorksheetFunction> MakeColumnFunction();

/// ROWS(reference) and COLUMNS(reference): 1 for a cell, the area's count of rows or
/// columns; #VALUE! for any other argument (lists of areas and 3-D references too), an
/// error argument stays.
std::unique_ptr<WorksheetFunction> MakeRowsFunction();
std::unique_ptr<WorksheetFunction> MakeColumnsFunction();

/// ADDRESS(row, column[, kind[, A1 style[, sheet]]]): the A1 text of the cell, kind 1
/// $A$1, 2 A$1, 3 $A1, 4 A1, after the sheet text and "!" when given. A row outside
/// 1..16384, a column outside 1..256, a kind outside 1..4 or R1C1 style give #VALUE!.
/// The text is cut to the longest text a value holds.
std::unique_ptr<WorksheetFunction> MakeAddressFunction();

/// OFFSET(reference, rows, columns[, height[, width]]): the reference moved by rows
/// and columns and sized height x width (default: the reference's size), on the same
/// sheet; a cell reference for 1 x 1. #VALUE! when the reference is not a cell or
/// area; #REF! for a size of 0 or a result reaching outside the sheet. No cell is read.
std::unique_ptr<WorksheetFunction> MakeOffsetFunction();

/// INDEX(reference[, row[, column[, area]]]): a reference to the cell at row and
/// column (1-based, default 1) of the area-th area (default 1) of the reference. An
/// area below 1 gives #VALUE!, past the list (or above 1 for a single area) #REF!; a
/// row or column below 0 or past the area #REF!, one of 0 #VALUE!; a reference that is
/// not a cell, area or list of areas #VALUE! (an error stays). No cell is read.
std::unique_ptr<WorksheetFunction> MakeIndexFunction();

/// INDIRECT(text[, A1 style]): the reference the text compiles to as a formula of the
/// evaluating cell's sheet (A1 style only). #REF! outside a formula cell, for a text
/// that does not compile or that is not a reference.
std::unique_ptr<WorksheetFunction> MakeIndirectFunction();
