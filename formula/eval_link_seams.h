//===- formula/eval_link_seams.h - What evaluation takes from links -*- C++ -*-===//
//
// The interpreter resolves 3-D references, sheet tokens and external names through
// the external-link tables of sheets and books. These are the few questions it asks
// of a link table; the external links answer them.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class CSSBook;
class CSSObTable;
class CSSSheet;
class ExternLink;
class FormulaValue;

/// The link of 1-based index `index` in `table`, or null when the table has none
/// there (0 and indexes past the end included).
ExternLink* LinkAt(const CSSObTable& table, int index);
/// The open workbook `link` resolves to, or null when none is open.
CSSBook* LinkedBook(const ExternLink& link);
/// The sheet of that workbook `link` resolves to, or null (a whole-workbook link, or
/// a sheet that is not found).
CSSSheet* LinkedSheet(const ExternLink& link);
/// Evaluates the external name `nameIndex` (1-based) of link `linkIndex` (1-based)
/// of `table` and returns the slot above the stack top that holds its value: the
/// linked book's defined name when it resolves, else the name's stored definition,
/// else #REF!.
FormulaValue& EvaluateExternName(CSSObTable& table, int linkIndex, int nameIndex);
