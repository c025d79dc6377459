//===- fileio/workbook_writer.h - Workbooks as Excel 5 records -------*- C++ -*-===//
//
// The writer of Excel 5/7 workbooks (file type 4) and of the native format (type 5),
// which adds private records. Native files take compact record headers when the
// workbook's Compressed flag is on; Excel files always have plain headers. The
// writer only appends records to the file it is given: the entry points choose the
// container (a compound file's "Book" stream, a flat file, a memory block).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "fileio/file_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CSSBook;
class CSSFile;
class CSSSheet;
class ModelView;
class RecordStream;
class CSSObTable;

/// Writes the whole of `book` to `file` as `fileType` (4 or 5): the globals, then
/// each sheet between its BOF and EOF, and with plain headers each sheet's offset
/// patched into its BOUNDSHEET. `view` (may be null) gives the window settings of
/// the sheet it shows. The book's tables are compacted first. Failures are the
/// exceptions of the record stream and the file (CSSFileException,
/// CSSMemoryException); what was written stays written.
void WriteExcel5Book(CSSBook& book, ModelView* view, CSSFile& file, int32_t fileType);

/// The bytes of `text` that fit `maxBytes`, cut after the last whole character.
size_t FittingLength(const char* text, size_t maxBytes);
/// The text of a kind 1 link encoded for the file: a drive as code 1 and its letter,
/// else a leading backslash as code 2; then "..\" as code 4, a backslash as code 3.
std::string EncodeLinkPath(const char* text);

// The sheet records whose layout the Excel 4 files share.

/// The six STYLE records of the built-in styles.
void WriteStyleRecords(RecordStream& stream, CSSFile& file);
/// DIMENSIONS of the sheet's used range (zeros for a sheet without cells).
void WriteDimensionsRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// COLINFO for every column segment that says more than the default.
void WriteColumnInfoRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// ROW for every row with cells or settings of its own; only a `native` file marks a
/// row of the default height as such.
void WriteRowRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet, bool native);

/// EXTERNCOUNT, EXTERNSHEET and EXTERNNAME records of one formula table (the book's
/// or a sheet's); nothing for a table without links.
void WriteExternSheets(RecordStream& stream, CSSFile& file, const CSSObTable& links);
