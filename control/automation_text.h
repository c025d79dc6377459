//===- control/automation_text.h - Text across the automation boundary -*- C++ -*-===//
//
// Text crosses the automation boundary as BSTRs and is ANSI code-page text inside.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <oaidl.h>
#include <windows.h>

#include <string>

/// The ANSI text of a BSTR (null: empty); characters the code page lacks become its
/// default character.
std::string AnsiFromBstr(BSTR text);
/// A new BSTR of ANSI text; S_OK, or E_OUTOFMEMORY when it cannot be made. Null text
/// gives a null BSTR.
HRESULT BstrFromAnsi(const char* text, BSTR* out);
/// Converts length characters of text to code page and copies at most size - 1 bytes
/// of whole characters into buffer, then a terminator (nothing for a size of 0 or
/// below). A double-byte character that would not fit whole is left out, never cut.
/// Returns the bytes copied.
int CopyAnsiTextFit(const wchar_t* text, int length, UINT codePage, char* buffer, int size);
