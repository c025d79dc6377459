//===- model/entry_parsing_seams.cpp - Entry parser not written yet -------===//
//
// Stand-in for the entry parser: until it exists no text reads as a value, so every
// text stays text (and converts to no number). The real parser replaces this file.
//
//===----------------------------------------------------------------------===//

#include "model/entry_parsing.h"

bool ParseValueText(FormulaValue&, const char*, uint16_t*, int, int) {
    return false;
}
