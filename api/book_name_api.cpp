//===- api/book_name_api.cpp - The workbook's name through the API --------===//

#include "api/book_name_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "model/book.h"

// Reads and sets the workbook's name for hosts, each call going through the view of the handle to
// its book, whose SetTableName or GetTableNameText does the work.
int32_t ZTAPI SSSetTableName(HSS hss, const char* name) {
    return SSWithView(hss,
                      [&](ApiView& view) -> int32_t { return view.GetBook()->SetTableName(name, true); });
}

int32_t ZTAPI SSGetTableName(HSS hss, char* buffer, int size) {
    // Runs ahead of the handle's lookup, so a refused handle leaves no stale text.
    EmptyTextBuffer(buffer, size);
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        return CopyTextToBuffer(buffer, view.GetBook()->GetTableNameText(), size);
    });
}
