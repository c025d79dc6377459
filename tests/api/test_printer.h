//===- tests/api/test_printer.h - The printer the printing tests add -*- C++ -*-===//
//
// A fresh Wine prefix has no printer. The printing tests add one to the program's own
// prefix with Wine's calls (its PostScript driver on the port "FILE:", A4 at 300 dpi)
// and remove it again when their suite ends.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

inline constexpr wchar_t kTestPrinterName[] = L"Zentab Test Printer";

/// Adds the printer (once) and makes it the default; whether it is there.
bool AddTestPrinter();
void RemoveTestPrinter();
