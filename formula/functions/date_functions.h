//===- formula/functions/date_functions.h - Date and time functions -*- C++ -*-===//
//
// The worksheet functions that build, read and take apart date and time serials.
// All calendar work is DateRec's (model/dates.h): the 1900 date system with 1900
// a leap year, date serials 1 to 65380 (years 1900 to 2078).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>
#include <vector>

/// DATE, DATEVALUE, DAY, DAYS360, HOUR, MINUTE, MONTH, NOW, SECOND, TIME,
/// TIMEVALUE, TODAY, WEEKDAY and YEAR, in that order, each with its number, arity
/// and flags as the function list registers them.
std::vector<std::unique_ptr<WorksheetFunction>> MakeDateFunctions();

/// TIME's result for hour, minute and second already known to be numbers: #NUM!
/// (false) for a negative one; otherwise the fraction of the day of the truncated
/// parts, hours of 24 and more wrapping into the day. The parts are reduced as
/// doubles, so no size of argument overflows.
bool ComputeTimeOfDay(double hour, double minute, double second, double& serial);
