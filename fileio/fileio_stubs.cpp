//===- fileio/fileio_stubs.cpp - Refusals until the readers and writers exist ------===//
//
// Stand-ins for the readers and the memory writer: each refuses with its failure code
// and touches neither the model nor any file. (Files and texts written as
// tab-separated text come from the tab-separated text writer. Without a driver the
// model's ODBC connection answers that the library is not loaded.) Each goes when the
// subject its comment names arrives.
//
//===----------------------------------------------------------------------===//

#include "fileio/workbook_files.h"

#include "foundation/error_codes.h"

// Until the read entry point with its file type detection and the workbook readers
// (Excel 5/7 and native, Excel 4 and native 2.x, HTML, tabbed text).
int32_t ReadWorkbookFile(CSSBook*, const char*, int32_t& fileType) {
    fileType = 0;
    return SSErrorUnableToOpenFile;
}

// Until the workbook reader for Excel 5/7 and native files, on a memory block.
int32_t ReadWorkbookMemory(CSSBook*, HGLOBAL, uint32_t) {
    return SSErrorInvalidFile;
}

// Until the workbook writer for Excel 5/7 and native files, into a memory block.
int32_t WriteWorkbookMemory(CSSBook*, ModelView*, HGLOBAL& block, uint32_t) {
    block = nullptr;
    return SSErrorUnableToWriteFile;
}
