//===- fileio/file_types.h - The file type codes of reading and writing -*- C++ -*-===//
//
// The codes that name what a workbook or range file is when it is read or written:
// the hosts' codes, which the type library names ZtFileTypeConstants and the C header
// ZT_FILE_...; here named with "SS" in place of "Zt", as the error codes are. There
// are no codes 7 and 8.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

enum SSFileType : int32_t {
    SSFileZentab = 1,               ///< the native 2.x form (Excel 4 records)
    SSFileExcel4 = 2,               ///< an Excel 4 worksheet
    SSFileTabbedText = 3,           ///< tab-separated display text
    SSFileExcel5 = 4,               ///< an Excel 5/7 workbook
    SSFileZentab3 = 5,              ///< the native file
    SSFileTabbedTextValuesOnly = 6, ///< tab-separated plain values
    SSFileHTML = 9,                 ///< an HTML page
    SSFileHTMLDataOnly = 10,        ///< an HTML table alone
};

/// Whether a code names a file type.
constexpr bool IsFileType(int32_t type) {
    return (type >= SSFileZentab && type <= SSFileTabbedTextValuesOnly) || type == SSFileHTML ||
           type == SSFileHTMLDataOnly;
}

/// Whether a file of the type is tab-separated text.
constexpr bool IsTabbedTextFileType(int32_t type) {
    return type == SSFileTabbedText || type == SSFileTabbedTextValuesOnly;
}

/// Whether a file of the type is an HTML table (a page, or its data only).
constexpr bool IsHtmlFileType(int32_t type) {
    return type == SSFileHTML || type == SSFileHTMLDataOnly;
}
