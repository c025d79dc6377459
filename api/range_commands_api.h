//===- api/range_commands_api.h - Ranges copied, moved, cleared and shifted -*- C++ -*-===//
//
// The range functions are declared for hosts in include/zentab.h: copying ranges
// within and between views, moving, clearing, inserting and deleting them on every
// sheet selected in the view, a range as tab-separated text out and in, and the
// view's edit commands on its selection.
//
// Every value is checked before anything changes. Tab-separated text goes through
// the file code, which sits above the API: start-up installs its entry points.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "include/zentab.h"

#include <windows.h>

#include <cstdint>

class CSSSheet;

/// The file code's tab-separated text (fileio/workbook_files.h), installed at
/// start-up. An entry that is not installed refuses: writing 3 (no block made),
/// reading 12.
struct TabbedTextEntryPoints {
    /// The range as text in a new global block, or null.
    HGLOBAL (*write)(CSSSheet* sheet, const CSSRange& range, BOOL valuesOnly, BOOL raw) = nullptr;
    /// Reads `text` into the sheet from `start` up to `limit`; fills rows and columns.
    int32_t (*read)(CSSSheet* sheet, const char* text, CellRef start, CellRef limit, int32_t& rows,
                    int32_t& columns, BOOL valuesOnly) = nullptr;
};

/// Installs the entry points (replacing both).
void SetTabbedTextEntryPoints(const TabbedTextEntryPoints& entries);

/// Whether `insertType` is a shift of 1 to 4 in its low four bits with a fixup of 0,
/// 16 or 32 above them.
bool IsValidInsertType(int32_t insertType);
/// Whether `shiftType` is a shift of 1 to 4.
bool IsValidShiftType(int32_t shiftType);
