//===- model/worksheet.h - The worksheet ---------------------------*- C++ -*-===//
//
// CSSSheet is one worksheet of a workbook: its rows of cells and everything that
// belongs to one sheet. So far only the cell readers that the formula engine calls are
// declared; the sheet's data and its other operations join this class as they are
// written.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class FormulaValue;

/// One worksheet.
class CSSSheet {
public:
    /// Stores a copy of the value of the cell at (row, col) in `value`; a missing cell
    /// gives blank. May throw CSSMemoryException while copying a pooled text.
    void GetCellValue(FormulaValue& value, int16_t row, int16_t col) const;
    /// True with 0 for a missing cell and true with the number of a numeric cell; false
    /// for every other cell, a blank one included.
    bool GetNumberIfNumeric(int16_t row, int16_t col, double& number) const;
};
