//===- model/entry_parsing.h - Reading typed entries as values ----*- C++ -*-===//
//
// Turns what a user types into a cell, what a text file holds and the texts that
// formulas convert into typed values: numbers (with the built-in number format that
// shows them as typed), logical values and error values. The number scanner beneath
// it also serves the number-format grammar, the formula parser and the dialogs.
//
// No text ever reads as an infinity or NaN: a number beyond the range of a double
// is no number at all, and a text that would need one stays text.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class FormulaValue;

/// Reads one number at `text` in the symbols of `mode` (the localised symbols for 0,
/// the canonical ones otherwise): blanks, an optional sign, digits with an optional
/// decimal point (at least one digit), an optional exponent letter (either case) with
/// an optional sign and at least one digit. `integersOnly` refuses a decimal point and
/// an exponent. The character after the number must not be a letter, the decimal
/// point, "!", "\" or ":". Characters are read in their half-width forms. True when a
/// finite number stands there: `number` receives it and `text` moves past it;
/// otherwise both are unchanged.
bool ScanNumberText(const char*& text, double& number, int mode, bool integersOnly);

/// False when ScanNumberText in the canonical symbols (any mode but 0) surely reads
/// no number at a text whose first byte is `first`: an ASCII byte that is neither a
/// space, a digit, nor the canonical signs and decimal point ("+", "-", "."), and
/// which no code page folds or reads as a lead byte (a byte above 127 may begin a
/// full-width digit). The formula parser asks before each operand, most of which are
/// names, references, texts and parentheses, and so spares itself the call.
inline bool CanonicalNumberMayStartWith(char first) {
    const auto byte = static_cast<unsigned char>(first);
    return byte >= 0x80 || (byte >= '0' && byte <= '9') || byte == ' ' || byte == '+' || byte == '-' ||
           byte == '.';
}

/// Converts a canonical number text: an optional sign, digits with an optional "."
/// (at least one digit), an optional "E" or "e" with an optional sign and at least one
/// digit, and nothing else. The result is the double nearest to the text; a text too
/// small for a double gives a signed zero. False, with `number` set to 0, when the text
/// is not of that form or its magnitude exceeds the largest double.
bool TextToDouble(const char* text, double& number);

/// Skips blanks and tabs, an optional "+" or "-", then reads decimal digits up to the
/// first other character (0 when there are none). A value beyond the 32-bit range
/// gives INT32_MAX or INT32_MIN.
int32_t ParseInteger(const char* text);

/// Reads `text` as a typed entry. True when it is a number, logical or error value,
/// which is stored in `value`; false when it is not (`value` is then unchanged).
/// `suggestedFormat` (may be null) receives the id of a built-in number format that
/// shows the value as typed and keeps its input when there is none. `currentFormatKind`
/// is the kind (ZtFormatTypeConstants) of the first section of the cell's number
/// format: with a fraction kind a lone "3/4" is a fraction rather than a date. `mode` 0
/// reads the user's locale symbols and names, any other mode the canonical ones.
bool ParseValueText(FormulaValue& value, const char* text, uint16_t* suggestedFormat, int currentFormatKind,
                    int mode);
