//===- api/sheet_settings_api.h - A sheet's settings through the API -*- C++ -*-===//
//
// The sheet settings functions are declared for hosts in include/zentab.h: column
// widths and row heights (in the workbook's unit, or in twips), hidden rows and
// columns, heading sizes, the column-width unit, page breaks, protection, sorting,
// and find and replace.
//
// Setters change every sheet selected in the view; getters read the shown sheet.
// Every argument is checked before anything changes: numbers off the sheet give 7,
// sizes that the sheet cannot hold and unknown flags give 2.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

#include <cstdint>

/// The widest column, in either unit; wider is refused, never cut.
constexpr int32_t kSSMaxColWidth = 65280;
/// The tallest row in twips; -1 asks for automatic height.
constexpr int32_t kSSMaxRowHeight = 32767;
constexpr int32_t kSSRowHeightAuto = -1;
/// Every option bit a host may pass to SSFind and SSReplace.
constexpr uint32_t kSSFindReplaceFlags = 63;
