//===- fileio/excel4_sheets.h - Excel 4 worksheets and native 2.x files -*- C++ -*-===//
//
// An Excel 4 worksheet file holds one sheet as a flat stream of Excel 4 records with
// plain headers; the native 2.x form (file type 1) is the same file with the private
// sheet records 0x7EF1 to 0x7EF7 added. Both are read into and written from the
// workbook's first sheet. Formulas travel in Excel 4 tokens (excel4_formulas.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "fileio/file_types.h"

#include <cstdint>

class CSSBook;
class CSSFile;
class CSSSheet;
class ModelView;

/// Reads the records after the BOF (which the detection consumed) into `sheet` and
/// the tables of `book`; `typeFound` gets 1 when a 0x7EF7 record was met, else 2.
/// A FORMULA record with bytes after its tokens shows "Unsupported formula at cell
/// %s." on `messageView` when it has a window (null: never). Throws CSSFileException
/// for an invalid file, CSSMemoryException when memory ran out.
void ReadExcel4Sheet(CSSBook& book, CSSSheet& sheet, CSSFile& file, int32_t& typeFound,
                     ModelView* messageView);

/// Writes `sheet` of `book` as `fileType` (1 or 2). `view` (may be null) gives the
/// window settings and shows the message of a formula Excel 4 cannot carry, which
/// fails the write (CSSFileException).
void WriteExcel4Sheet(CSSBook& book, ModelView* view, CSSSheet& sheet, CSSFile& file, int32_t fileType);
