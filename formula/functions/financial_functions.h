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
/// them in). Every result that is not a finite number is #NUM!, and so is a payment
/// whose growth (1 + rate)^nper or its reciprocal is beyond the range of a double;
/// IPMT and PPMT give #NUM! for a period outside 1 to nper; IRR and RATE give #NUM!
/// when their iteration does not settle at a zero within its step limit.
std::vector<std::unique_ptr<WorksheetFunction>> MakeFinancialFunctions();
