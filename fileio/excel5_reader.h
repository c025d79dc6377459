//===- fileio/excel5_reader.h - Workbooks from Excel 5/7 and native records -*- C++ -*-===//
//
// The reader of Excel 5/7 workbooks (the "Book" stream of a compound file) and of
// native workbooks (the same records plus private ones, in a compound file or flat
// with compact headers). The entry points choose it by the file's first bytes and
// hand it the workbook that the read fills: a fresh one, which they keep only when
// the read succeeded.
//
// Every byte is outside input: a record that does not hold its fields, an index past
// the sheet, a table overfilled or a count beyond the file fails the read with
// CSSFileException (12 "Invalid file." at the entry points); indexes into tables that
// later records complete are checked once the read is done and replaced by defaults.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>

class CSSBook;
class CSSFile;

/// Where the file stands when the reader starts.
enum class Excel5Start {
    AtBof,    ///< a compound file's stream: the globals' BOF is the first record
    AfterBof, ///< a flat file whose BOF the detection consumed
};

/// The flag word of the number formats that the reader makes for the user slots a
/// file leaves empty (so that a cell format's index names a format); writers skip them.
constexpr uint32_t kNumberFormatPlaceholder = 0x0100;

/// Reads the workbook records of \p file into \p book. \p typeFound (when given)
/// gets 5 for a native file (a private record was met), else 4. Throws
/// CSSFileException for an invalid file and CSSMemoryException when memory ran out;
/// the book is then half filled and the caller discards it.
void ReadExcel5Book(CSSBook& book, CSSFile& file, int32_t* typeFound, BOOL compact, Excel5Start start);
