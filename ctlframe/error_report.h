//===- ctlframe/error_report.h - Automation errors with error info -*- C++ -*-===//
//
// An automation object fails a call with an HRESULT of severity error and facility
// FACILITY_CONTROL whose low word is the error number, and leaves an error-info object
// on the thread with the source and the description. The dispatch of the type
// information turns that pair into the EXCEPINFO a script reads, so that a script's
// Err.Number is the error number itself.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <oaidl.h>
#include <windows.h>

/// Automation error numbers are this plus the engine's code.
inline constexpr long kAutomationErrorBase = 20000;

/// The HRESULT of an automation error number: 0x800A0000 combined with the number.
constexpr HRESULT AutomationErrorResult(long number) noexcept {
    return static_cast<HRESULT>(0x800A0000u | (static_cast<unsigned long>(number) & 0xFFFFu));
}

/// The automation error number an HRESULT carries, or 0 when it is no automation error.
constexpr long AutomationErrorNumber(HRESULT result) noexcept {
    return (static_cast<unsigned long>(result) & 0xFFFF0000u) == 0x800A0000u
               ? static_cast<long>(static_cast<unsigned long>(result) & 0xFFFFu)
               : 0;
}

/// Leaves an error-info object for the interface with the source and description on
/// the thread and answers AutomationErrorResult(number). Null texts are empty; a failure
/// to make the error info still answers the error.
HRESULT ReportAutomationError(long number, REFIID interfaceId, const wchar_t* source,
                              const wchar_t* description) noexcept;
