//===- model/sheet_group_walk.h - The walk every group operation runs -*- C++ -*-===//
//
// Shared by the files that define the SheetGroup operations; not for other callers.
//
// A group operation walks a copy of the caller's iterator. A per-sheet operation may
// reach the host, and the host may start another group operation on the same
// iterator meanwhile (or the caller may be walking it itself): neither walk may reset
// or advance the other's. The caller's iterator is left as it was.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"

namespace SheetGroupWalk {

/// From the first selected sheet on, `change` on each until one answers nonzero;
/// that code, else 0 (also when no sheet is selected). The sheet pointer is dropped
/// after every change (the host may have deleted the sheet); NextSelectedSheet takes
/// the next one from the book by index. The view and the book stay alive throughout.
template <class Change>
int ForEachSelectedSheet(const SheetGroupIter& caller, Change&& change) {
    ViewPin viewPin(caller.view);
    BookPin bookPin(caller.book);
    SheetGroupIter iter(caller);
    iter.index = -1;
    iter.sheet = nullptr;
    while (iter.NextSelectedSheet()) {
        const int code = change(*iter.sheet);
        iter.sheet = nullptr;
        if (code != SSErrorNone)
            return code;
    }
    return SSErrorNone;
}

/// The same for per-sheet operations that cannot fail: every selected sheet.
template <class Change>
void ForEverySelectedSheet(const SheetGroupIter& caller, Change&& change) {
    ForEachSelectedSheet(caller, [&](CSSSheet& sheet) {
        change(sheet);
        return SSErrorNone;
    });
}

} // namespace SheetGroupWalk
