//===- fileio/html_table_writer.h - A range as an HTML table ---------*- C++ -*-===//
//
// A range is published as an HTML table: a whole page, or a table merged into an
// existing page in place of the content of a named anchor (<A NAME="...">...</A>).
// The HTML is plain ANSI text with CR LF line ends and no document type line. Cell
// texts are written as they are displayed, without any escaping: a text with '<' or
// '&' is markup in the page. The output is meant for the host's own data, not for
// text from untrusted sources.
//
// A cell is written in one of three forms: an empty left-aligned cell where there is
// no cell; in data-only mode its displayed text alone; otherwise with its alignment,
// fill colour and font style as attributes and tags.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <windows.h>

#include <cstdint>

class CSSFile;
class CSSSheet;

/// Writes the cells of \p range of \p sheet to \p file as an HTML table. The range is
/// narrowed as the tab-separated text writer narrows it (NarrowToWrittenCells); an
/// invalid range writes a table without rows. Without \p fragment the table is a whole
/// page: a head with the sheet's name as the title, the table in the body. With
/// \p dataOnly cells hold their texts alone. Failures of the file propagate as its
/// exceptions (CSSFileException).
void WriteHtmlTable(CSSSheet& sheet, BOOL fragment, const CSSRange& range, BOOL dataOnly, CSSFile& file);

/// Writes \p range of \p sheet as HTML of \p fileType (9 with formats, 10 data only)
/// to \p output. Without \p anchor (null or empty) a whole page; with one, \p page (a
/// file open for reading) is copied to \p output with the content of the anchor of
/// that name replaced by the table: the anchor is an A tag whose NAME attribute is a
/// quoted text equal to \p anchor, letters compared without regard to case, and its
/// content runs to the next tag named "/A". Lines are copied as they are, each ended by
/// CR LF; lines of any length are copied whole. A page without the anchor, or whose
/// anchor is not closed, sets \p error to 6 and throws CSSFileException; file failures
/// throw as they come.
void MergeHtmlAtAnchor(CSSSheet& sheet, const CSSRange& range, int32_t fileType, const char* anchor,
                       int32_t& error, CSSFile* page, CSSFile& output);
