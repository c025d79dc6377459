//===- fileio/fileio_seams.cpp - Refusals until the readers and writers exist ------===//
//
// Stand-ins for the readers and the memory writer: each refuses with its failure code
// and touches neither the model nor any file. (Files and texts written as
// tab-separated text come from the tab-separated text writer. Without a driver the
// model's ODBC connection answers that the library is not loaded.)
//
//===----------------------------------------------------------------------===//

#include "fileio/workbook_files.h"

#include "foundation/error_codes.h"

int32_t ReadWorkbookFile(CSSBook*, const char*, int32_t& fileType) {
    fileType = 0;
    return SSErrorUnableToOpenFile;
}

int32_t ReadWorkbookMemory(CSSBook*, HGLOBAL, uint32_t) {
    return SSErrorInvalidFile;
}

int32_t WriteWorkbookMemory(CSSBook*, ModelView*, HGLOBAL& block, uint32_t) {
    block = nullptr;
    return SSErrorUnableToWriteFile;
}

int32_t ReadTabbedTextFromMemory(CSSSheet*, const char*, CellRef, CellRef, int32_t& rows, int32_t& columns,
                                 BOOL) {
    rows = 0;
    columns = 0;
    return SSErrorInvalidFile;
}
