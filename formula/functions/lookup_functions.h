//===- formula/functions/lookup_functions.h - Reference functions -*- C++ -*-===//
//
// The lookup and reference functions: ROW, COLUMN, ROWS, COLUMNS, ADDRESS, OFFSET,
// INDEX and INDIRECT, which work on a reference's position and size alone and read no
// cell, and VLOOKUP, HLOOKUP, LOOKUP and MATCH, which search a table's cells.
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

/// HLOOKUP and VLOOKUP(value, table, index[, sorted]): the value of the cell `index`
/// rows down (HLOOKUP) or columns across (VLOOKUP) from where the value is found along
/// the table's first row or column; sorted (default TRUE) takes the last value not above
/// the lookup value, else an equal one is needed. #N/A when nothing is found or the
/// table is no cell or area, #REF! for an index below 1 or past the table; a found
/// position without a cell gives a blank.
std::unique_ptr<WorksheetFunction> MakeHLookupFunction();
std::unique_ptr<WorksheetFunction> MakeVLookupFunction();

/// LOOKUP(value, vector[, result vector]): the last value not above the lookup value
/// along the vector's longer side; the answer is the result vector's cell at that
/// position (along the result vector's own longer side, on its own sheet), or without
/// one the cell in the vector's last column (row). #N/A when nothing is found.
std::unique_ptr<WorksheetFunction> MakeLookupFunction();

/// MATCH(value, array[, type]): the 1-based position of the value in a one-row or
/// one-column array: type 1 and above the last value not above it, below 0 the last
/// not below it, 0 an equal value (a text lookup value as a wildcard pattern). #N/A
/// for a larger array or when nothing is found.
std::unique_ptr<WorksheetFunction> MakeMatchFunction();
