//===- model/reference_text.h - A1 reference text and width units --*- C++ -*-===//
//
// Cells and ranges are written and read in A1 style: column letters A to IV, 1-based
// row numbers, "$" before the absolute parts and ":" between two corners. This file
// declares the writers (column letters, row numbers, a cell reference from the row
// word and column of a compiled formula), the parsers of a cell, an area, whole
// columns and whole rows, and the conversion of column widths between the two units
// a workbook may keep them in (1/256 of a character or twips).
//
// Reference text is ASCII: the letters are A to Z in either case and the digits 0 to
// 9. The string layer's character classes also accept accented letters, kanji and
// full-width digits, which would give nonsense rows and columns; they serve only to
// decide whether the character after a reference continues a name.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstddef>
#include <cstdint>

/// Bits of a corner's parse flags.
constexpr int kRefColumnAbsolute = 0x1; ///< "$" before the column letters
constexpr int kRefRowAbsolute = 0x2;    ///< "$" before the row number

/// Bits of the row word of a compiled reference.
constexpr uint16_t kRefRowRelativeBit = 0x8000;    ///< the row is relative
constexpr uint16_t kRefColumnRelativeBit = 0x4000; ///< the column is relative
constexpr uint16_t kRefRowMask = 0x3FFF;           ///< the row itself

/// Room for the longest reference text, "$IV$16384", and its terminator.
constexpr size_t kCellRefTextSize = 16;

/// The letters of a column 0..255 (A..Z, AA..AZ, BA.., IV). The text lives in a
/// process-wide buffer that the next call overwrites; a column outside 0..255 gives
/// an empty text.
const char* ColumnLetters(int column);

/// The 1-based number of a row 0..16383, in a process-wide buffer that the next call
/// overwrites; a row outside 0..16383 gives an empty text.
const char* RowNumberText(int row);

/// Writes the cell of a compiled reference: its column letters then its row number,
/// with withDollars a "$" before the letters when the column is absolute (bit 14 of
/// the row word clear) and before the number when the row is absolute (bit 15 clear).
/// Writes at most size bytes, terminator included; returns the length written, or 0
/// (with an empty text when size > 0) when the buffer is too small or the column lies
/// outside 0..255.
size_t RefToText(char* buffer, size_t size, uint16_t rowWord, int column, bool withDollars);

/// The same text in a process-wide buffer that the next call overwrites.
const char* RefToText(uint16_t rowWord, int column, bool withDollars);

// ---- Parsers --------------------------------------------------------------------
//
// Each parser reads at `position`, advances it past what it read only on success, and
// returns 1 on success or 0. None reads past the text's terminator.

/// One or two letters in either case: 26 x first + second in 1..256 (A = 1), less 1.
/// A value above 256 (IW) or a third letter (ABC) fails.
int ParseColumnLetters(const char*& position, int& column);

/// Decimal digits with a value from 1 to 16384, less 1. No digit, 0, or a value above
/// 16384 (refused as soon as it is exceeded, so a long run of digits cannot overflow)
/// fails.
int ParseRowNumber(const char*& position, int& row);

/// An optional "$" (kRefColumnAbsolute), column letters, an optional "$"
/// (kRefRowAbsolute) and a row number. The character after it must not continue a
/// name (a letter or digit of any script, "_", a backslash or "?"), so A1B is a name,
/// not a reference.
int ParseCellRef(const char*& position, int& flags, int& row, int& column);

/// A cell reference, optionally followed by ":", "." or ".." and a second one
/// (isRange 1). The corners are put in order, rows and columns ascending each, and
/// the "$" flags move with their row or column. When no second reference follows the
/// separator, the first cell is the result and the separator stays unread.
int ParseAreaRef(const char*& position, int& isRange, int& firstFlags, int& lastFlags,
                 CSSRange& range);

/// Whole columns: an optional "$", column letters and optionally ":", "." or ".."
/// with an optional "$" and a second column; rows 0 to 16383. isRange is 1 only with
/// a second column; the columns are put in order.
int ParseColumnRangeRef(const char*& position, int& isRange, CSSRange& range);

/// Whole rows: an optional "$", a row number and optionally ":", "." or ".." with an
/// optional "$" and a second row number; columns 0 to 255. The rows are put in order.
int ParseRowRangeRef(const char*& position, int& isRange, CSSRange& range);

// ---- Width units ----------------------------------------------------------------

/// Largest column width in either unit.
constexpr uint16_t kMaxColumnWidth = 65280;

/// What the sheet view measures on its device: horizontal pixels per inch and the
/// width in pixels of the standard font's character. Both are 0 until measured.
struct WidthUnitMetrics {
    int pixelsPerInch = 0;
    int charWidthPixels = 0;

    /// True when both figures are known, so that widths can be converted.
    bool IsMeasured() const { return pixelsPerInch > 0 && charWidthPixels > 0; }
};

/// Converts a width between 1/256 of a character and twips: toTwips multiplies by
/// (character width / 256) / (resolution / 1440), the reverse divides by it. The
/// result is rounded half up and clamped to 0..kMaxColumnWidth. Returns false and
/// leaves the value as it was when the metrics are not measured.
bool ConvertWidthUnits(const WidthUnitMetrics& metrics, uint16_t& value, bool toTwips);
