//===- formula/parser_link_seams.h - Links the formula parser records -*- C++ -*-===//
//
// A formula that reaches another sheet or another workbook, or a name of another
// workbook, records the link (and the name) in the external-link table the parser
// was given. These are the two operations the parser needs of that table; they
// answer "cannot" until the table is written, and the parser then refuses the
// formula.
//
//===----------------------------------------------------------------------===//
#pragma once

class CSSBook;
class ExternLink;
class ExternLinkTable;

/// Finds or adds in `table` the link of `kind` (1 another workbook, 3 another sheet
/// of this workbook, 4 the formula's own sheet) to sheet `sheetIndex` of `book`.
/// Returns the link with its 1-based index in `outIndex`, or null (outIndex 0) when
/// no link can be had.
ExternLink* ParserAddLinkTo(ExternLinkTable* table, CSSBook& book, int sheetIndex, int& outIndex, int kind);

/// The 1-based index of the external name `text` of `link`, appended (no definition,
/// not built in) when the link has no such name yet; 0 when none can be had.
int ParserFindOrAddExternName(ExternLink* link, const char* text);
