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

#include <cstdint>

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

/// EXTERNCOUNT, EXTERNSHEET and EXTERNNAME records of one formula table (the book's
/// or a sheet's); nothing for a table without links.
void WriteExternSheets(RecordStream& stream, CSSFile& file, const CSSObTable& links);
