//===- api/sheet_commands_api.h - Sheets, headings, recalculation, transactions -*- C++ -*-===//
//
// The sheet functions are declared for hosts in include/zentab.h: counting, adding,
// removing, choosing and naming the workbook's sheets; the heading texts of the shown
// sheet (set on every selected sheet); recalculation; and
// transactions, each a snapshot of the whole workbook.
//
// Text getters here leave the caller's buffer as it was on a refusal; a size of 0
// writes nothing.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"
