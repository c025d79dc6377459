//===- model/entry_parsing.h - Reading typed entries as values ----*- C++ -*-===//
//
// Turns what a user types into a cell, what a text file holds and the texts that
// formulas convert into typed values: numbers (with the built-in number format that
// shows them as typed), logical values and error values.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class FormulaValue;

/// Reads `text` as a typed entry. True when it is a number, logical or error value,
/// which is stored in `value`; false when it is not (`value` is then unchanged).
/// `suggestedFormat` (may be null) receives the id of a built-in number format that
/// shows the value as typed and keeps its input when there is none. `currentFormatKind`
/// is the kind of the cell's number format; `mode` 0 reads the user's locale symbols
/// and names, any other mode the canonical ones.
bool ParseValueText(FormulaValue& value, const char* text, uint16_t* suggestedFormat, int currentFormatKind,
                    int mode);
