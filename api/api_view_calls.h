//===- api/api_view_calls.h - Calls into a view that may reach the host -*- C++ -*-===//
//
// A view's setters repaint, announce the selection and mark the workbook modified,
// and each of those may call the host, which may delete the view or its workbook.
// The API holds both alive for the length of such a call. Some functions run no
// prologue at all: they take the view as it is, with or without a workbook.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "api/view_handles.h"
#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/model_view.h"

#include <cstdint>

/// The view and its workbook (if any) held alive for one call into the view.
class ViewCallPins {
public:
    explicit ViewCallPins(ApiView& view) : m_view(view.GetModelView()), m_book(view.GetBook()) {}

private:
    ViewPin m_view;
    BookPin m_book;
};

/// The view of `handle` after SSViewFromHandle and the sheet it shows: 8 for a bad
/// handle, 10 when it shows no sheet.
inline int32_t SSViewAndSheet(HSS handle, ApiView*& view, CSSSheet*& sheet) {
    if (const int32_t code = SSViewFromHandle(handle, view))
        return code;
    sheet = view->GetSheet();
    return sheet ? SSErrorNone : SSErrorNoTable;
}

/// A result code as an int32_t, so that the lambdas of one function body that answer
/// both named codes and the model's codes agree on their return type.
constexpr int32_t Done(int32_t code = SSErrorNone) {
    return code;
}

/// The view of a live handle as it is: no workbook is made for it. 0, or 8.
inline int32_t SSViewAsItIs(HSS handle, ApiView*& view) {
    ApiView* found = ViewHandles().Find(handle);
    if (found == nullptr)
        return SSErrorBadHSS;
    view = found;
    return SSErrorNone;
}
