//===- fileio/workbook_files.h - Reading and writing workbooks and ranges -*- C++ -*-===//
//
// The entry points through which the model and the flat interface move workbooks and
// ranges between memory and files: whole workbooks from and to files and global
// memory blocks (the reader chosen by the file's contents, the writer by the file
// type), and ranges as tab-separated text or HTML.
//
// Tab-separated text and HTML are written (tab_text_writer.cpp, html_table_writer.cpp;
// workbook_files.cpp writes the files); the other readers and writers behind them are
// not written yet: until they are, their entry points and types refuse with their
// failure codes and leave books, sheets and files as they were. A file is written in full under a temporary
// name beside its target before it replaces the target.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <windows.h>

#include <cstdint>

class CSSBook;
class CSSSheet;
class ModelView;

/// Reads a workbook file into the emptied `book`: a plain file whose reader its
/// contents choose, else the "Book" stream of a compound file; `fileType` gets the
/// type read. 0, 11 "Unable to open file." or 12 "Invalid file.".
int32_t ReadWorkbookFile(CSSBook* book, const char* path, int32_t& fileType);
/// Writes `book` as `fileType` (1, 2 older records; 3, 6 tab-separated text of the
/// shown `sheet`, displayed or plain values; 4, 5 native; 9, 10 HTML). 0, 11 when
/// the file cannot be created, 19 when writing fails or the type is not written yet.
int32_t WriteWorkbookFile(CSSBook* book, ModelView* view, CSSSheet* sheet, const char* path,
                          int32_t fileType);
/// Reads a workbook blob after `reserved` leading bytes of the block; 0 or the
/// reader's code.
int32_t ReadWorkbookMemory(CSSBook* book, HGLOBAL block, uint32_t reserved);
/// Writes the workbook as file type 5 into a new growable block that begins with
/// `reserved` bytes; 0 or the writer's code.
int32_t WriteWorkbookMemory(CSSBook* book, ModelView* view, HGLOBAL& block, uint32_t reserved);

/// The cells of `range` as tab-separated text (see WriteTabbedText) in a new global
/// block that the caller owns, ended by a NUL byte: displayed values, plain values
/// with `valuesOnly`, the quoted form with `raw` (General numbers, logicals as 1 or 0,
/// other values between double quotes). Null for a null sheet or when memory ran out.
HGLOBAL GetRangeTabbedText(CSSSheet* sheet, const CSSRange& range, BOOL valuesOnly, BOOL raw);
/// Reads tab-separated `text` into `sheet` from `start`, at most up to `limit`;
/// `rows` and `columns` get what was filled. 0 or an error code.
int32_t ReadTabbedTextFromMemory(CSSSheet* sheet, const char* text, CellRef start, CellRef limit,
                                 int32_t& rows, int32_t& columns, BOOL valuesOnly);
/// ReadTabbedTextFromMemory of the text in a global block (another program's, say),
/// read no further than the block's size when it holds no NUL. 2 for a null sheet or
/// a block that cannot be locked.
int32_t ReadTabbedTextFromBlock(CSSSheet* sheet, HGLOBAL block, CellRef start, CellRef limit, int32_t& rows,
                                int32_t& columns, BOOL valuesOnly);
/// Writes `range` as tab-separated text (3 displayed, 6 plain values) or an HTML
/// table (9 a page, 10 data only), or with `anchor` (null or empty: none) merges the
/// table into the existing page `path` in place of that anchor's content; a pending
/// recalculation runs first when the book recalculates by itself or before saving.
/// 0; 2 for another type, or an anchor with a type other than 9 and 10; 11 when the
/// page or the file cannot be opened or made; 6 when the page lacks the anchor (it
/// stays as it was); 19 when writing fails.
int32_t WriteRangeToFile(CSSSheet* sheet, const CSSRange& range, const char* path, int32_t fileType,
                         const char* anchor);
