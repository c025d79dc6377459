//===- formula/functions/financial_functions.h - Financial functions -*- C++ -*-===//
//
// The financial worksheet functions: depreciation (DB, DDB, SLN, SYD, VDB), the
// time value of money (FV, IPMT, NPER, PMT, PPMT, PV, RATE) and cash-flow analysis
// (IRR, MIRR, NPV).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>
#include <vector>

/// One descriptor for each of DB, DDB, FV, IPMT, IRR, MIRR, NPER, NPV, PMT, PPMT,
/// PV, RATE, SLN, SYD and VDB, in that order (the order the function list registers
/// them in). Every result that is not a finite number is #NUM!; IRR and RATE give
/// #NUM! when their iteration does not settle within its step limit.
std::vector<std::unique_ptr<WorksheetFunction>> MakeFinancialFunctions();
