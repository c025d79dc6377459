//===- formula/formula_indices.h - Table indexes inside formulas -*- C++ -*-===//
//
// Formulas name external links, defined names and the names of linked books by
// index. Before a file is written the tables are compacted and every formula must
// follow; a formula copied into another sheet or book must have its indexes mapped
// into the destination's tables; and a defined name may be deleted only when no
// formula uses it. These walks do that work over one formula.
//
// A sheet token's link is remembered until the next end-of-sheet token, so that a
// name token under it can be told apart as a name of another workbook (a link of
// kind kLinkOtherBook), which indexes that link's name list, not the book's names.
//
// Every index is checked against its table before it is used: an index that names
// no record is never followed into a table.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/ref_adjuster.h"

class CSSObTable;

/// 1 when the walker's formula uses the book's defined name `nameIndex` (1-based):
/// through a name token that is not a name of another workbook, or through an
/// external-name token of this workbook with that name index. A formula whose
/// tokens cannot be read may use any name: 1 as well. Otherwise 0.
int FormulaUsesIndex(FormulaTokenWalker& walker, int nameIndex);

/// Marks as used (kRecordUsed) every link named by a sheet, external-name or 3-D
/// token (for a 3-D reference into another workbook also its last sheet's link),
/// every defined name of a name token that is not another workbook's, and the name
/// of an external-name token of this workbook. False when the tokens cannot be read
/// or an index names no record: the marks then do not tell what the formula uses.
bool MarkFormulaIndicesUsed(FormulaTokenWalker& walker);

/// After the link tables were renumbered (each link's map slot its new 0-based
/// position): every link index of a sheet, external-name or 3-D token takes its
/// link's new position (this workbook's references keep the one's-complement form).
/// An index that names no renumbered link is left alone. False when the tokens
/// cannot be read (nothing past the broken token is changed).
bool RenumberFormulaIndices(FormulaTokenRewriter& walker);

/// After the defined names were renumbered: the name index of every name token that
/// is not another workbook's, and of every external-name token of this workbook,
/// takes the name's new position. Indexes that name no name are left alone.
bool RenumberFormulaNameIndices(FormulaTokenRewriter& walker);

/// For a formula just copied from `sourceBook` (its links from `sourceLinkTable`)
/// into the walker's book and link table: maps every index into the destination's
/// tables with CSSObTable::MapIndex (unchanged where the copy context says so). An
/// index that names no source record becomes 0, which names nothing, and a 3-D
/// reference through such a link becomes #REF!. Throws CSSMemoryException when a
/// destination table is full or memory runs out.
bool RemapFormulaIndices(FormulaTokenRewriter& walker, CSSBook& sourceBook, CSSObTable& sourceLinkTable);

/// Installs the walks above behind the model's index services (compaction, copies
/// into other sheets and books, the name-use test and renumbering of name deletion).
void InstallFormulaIndexMaintenance() noexcept;
