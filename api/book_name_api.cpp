//===- api/book_name_api.cpp - The workbook's name through the API --------===//

#include "api/book_name_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "model/book.h"

int ZTAPI SSSetTableName(HSS hss, const char* name) {
    return SSGuard([&] {
        ApiView* view = nullptr;
        if (const int32_t code = SSViewFromHandle(hss, view))
            return code;
        return static_cast<int32_t>(view->GetBook()->SetTableName(name, true));
    });
}

int ZTAPI SSGetTableName(HSS hss, char* buffer, int size) {
    EmptyTextBuffer(buffer, size);
    return SSGuard([&] {
        ApiView* view = nullptr;
        if (const int32_t code = SSViewFromHandle(hss, view))
            return code;
        return CopyTextToBuffer(buffer, view->GetBook()->GetTableNameText(), size);
    });
}
