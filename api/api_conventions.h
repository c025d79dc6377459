//===- api/api_conventions.h - What every API function shares ----------*- C++ -*-===//
//
// Every function of the workbook API takes a view handle first and answers an error
// code. These are the pieces they all run: the prologues that turn the handle into
// its view (making or resetting its workbook where asked), the frames that run a
// function's body after its prologue (pinned or not), the checks that turn the
// caller's 1-based sheet, row and column numbers into the 0-based ones of the model,
// the copying of text into the caller's buffers, the messages of the codes, the
// version and limits, and the guard that keeps exceptions from reaching the host.
// The functions hosts call are declared once, in the hosts' header (include/zentab.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/api_view.h"
#include "api/view_handles.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "include/zentab.h"
#include "model/book.h"
#include "model/model_view.h"

#include <windows.h>

#include <cstdint>
#include <new>
#include <type_traits>

class CSSSheet;
class GraphicObject;

//===-- Prologues ----------------------------------------------------------===//

/// The view of `handle`, given a default workbook when it has none yet. 0; 8 for a
/// handle that designates no view; 3 when the new workbook could not be made.
int32_t SSViewFromHandle(HSS handle, ApiView*& view);
/// The view of `handle` with its workbook and screen metrics. 0; 8; 10 when it has no
/// workbook (none is made); 34 when its metrics cannot be set up.
int32_t SSViewWithWindow(HSS handle, ApiView*& view);
/// The view of `handle` with its workbook emptied for a reader (a new empty one when
/// it had none). 0; 8; 3.
int32_t SSViewForRead(HSS handle, ApiView*& view);
/// The views of two handles; no workbook is made. 0, or 8 when either is not live.
int32_t SSTwoViews(HSS first, HSS second, ApiView*& firstView, ApiView*& secondView);
/// SSViewFromHandle, then the drawing object `id` of the shown sheet. Its codes; 38
/// when the sheet has no object of that id (any id beyond 16 bits included).
int32_t SSObjectFromId(HSS handle, ApiView*& view, int32_t id, GraphicObject*& object);
/// SSViewWithWindow, then the same lookup. Its codes; 38.
int32_t SSWindowObjectFromId(HSS handle, ApiView*& view, int32_t id, GraphicObject*& object);
/// The view of a live handle as it is: no workbook is made for it. 0, or 8.
int32_t SSViewAsItIs(HSS handle, ApiView*& view);
/// SSViewFromHandle, then the sheet the view shows. Its codes; 10 when it shows none.
int32_t SSViewAndSheet(HSS handle, ApiView*& view, CSSSheet*& sheet);

//===-- Checks: 1-based numbers in, 0-based numbers out --------------------===//

/// Rows and columns of a sheet.
constexpr int32_t kSSMaxRows = 16384;
constexpr int32_t kSSMaxCols = 256;

/// Makes `sheet` 0-based; 2 unless it is a sheet of the view's workbook.
int32_t SSCheckSheet(const ApiView& view, int32_t& sheet);
/// Makes both 0-based; 7 unless the column (tested first) and the row are on a sheet.
int32_t SSCheckRowCol(int32_t& row, int32_t& col);
/// Makes the range 0-based; a first row (column) of -1 means every row (column).
/// 7 unless the columns, then the rows, lie on the sheet in order.
int32_t SSCheckRange(int32_t& firstRow, int32_t& firstCol, int32_t& lastRow, int32_t& lastCol);
/// SSCheckRange for rows alone.
int32_t SSCheckRowRange(int32_t& firstRow, int32_t& lastRow);
/// SSCheckRange for columns alone.
int32_t SSCheckColRange(int32_t& firstCol, int32_t& lastCol);
/// 30 when the sheet the view shows is protected, else 0 (also when it shows none).
/// The one test of every command that changes cell formats: a protected sheet keeps
/// the formats of its locked and unlocked cells alike.
int32_t SSCheckSheetUnprotected(const ApiView& view);
/// A 0-based sheet index as the caller numbers sheets.
constexpr int32_t SSToOneBased(int32_t index) { return index + 1; }

//===-- Text at the interface ----------------------------------------------===//

/// Longest text of 255 bytes that the API itself measures.
constexpr size_t kSSMaxArgumentText = 255;

/// Copies `text` (null: the empty text) into `buffer` of `size` bytes. 0 when the
/// text and its terminator fitted; 5 otherwise, the buffer then holding as many whole
/// characters as fit before a terminator (a size of 0 or below always gives 5 and
/// writes nothing). 2 for a null buffer with room, which can hold nothing.
int32_t CopyTextToBuffer(char* buffer, const char* text, int32_t size);
/// Writes the empty text into `buffer` when it has room, so that a getter that fails
/// leaves an empty text.
void EmptyTextBuffer(char* buffer, int32_t size);
/// 0 when `text` is null or at most 255 bytes long, else `tooLongCode`.
int32_t CheckArgumentText(const char* text, int32_t tooLongCode);

//===-- Messages, version and limits ---------------------------------------===//

// SSErrorNumberToText, SSErrorMessageBox, SSVersion, SSMaxRows and SSMaxCols are
// declared in include/zentab.h. SSErrorNumberToText empties the buffer, then writes
// the message of the code from the user's language library, else the own resources
// (2 for a code outside 0..50, else CopyTextToBuffer's code). SSErrorMessageBox
// checks the code (2) before the handle (8).

//===-- The exception guard ------------------------------------------------===//

/// Runs `body` (which answers an error code) so that no exception leaves it: the
/// system's exceptions and an exhausted heap answer 3, anything else 1. Every
/// function the host calls runs its work in here.
template <class Body>
int32_t SSGuard(Body&& body) noexcept {
    try {
        return body();
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        return SSErrorNoMemory;
    } catch (...) {
        return SSErrorGeneral;
    }
}

//===-- Frames: a prologue, then the function's body -----------------------===//
//
// A view's setters repaint, announce the selection and mark the workbook modified,
// and each of those may call the host, which may delete the view or its workbook.
// A frame named "Pinned" holds both alive from its prologue until its body returns;
// a frame without it pins nothing, and a body that reaches the host later pins for
// itself. Every frame runs inside SSGuard, and every body answers an int32_t code,
// so that the named codes and the model's codes of one body agree on their type.

/// The view and its workbook (if any) held alive for one call into the view.
class ViewCallPins {
public:
    explicit ViewCallPins(ApiView& view) : m_view(view.GetModelView()), m_book(view.GetBook()) {}

private:
    ViewPin m_view;
    BookPin m_book;
};

namespace api_frames {

enum class Pinning { None, ViewAndBook };

/// Runs the body after a prologue that found `view` (and `found`), pinned as asked.
template <Pinning pinning, class Body, class... Found>
int32_t RunBody(ApiView& view, Body& body, Found&... found) {
    static_assert(std::is_same_v<std::invoke_result_t<Body&, ApiView&, Found&...>, int32_t>,
                  "a function body answers an int32_t code");
    if constexpr (pinning == Pinning::ViewAndBook) {
        ViewCallPins pins(view);
        return body(view, found...);
    } else {
        return body(view, found...);
    }
}

/// A prologue that turns a handle into its view.
using ViewPrologue = int32_t (*)(HSS handle, ApiView*& view);
/// A prologue that turns a handle and an object id into the view and the object.
using ObjectPrologue = int32_t (*)(HSS handle, ApiView*& view, int32_t id, GraphicObject*& object);

template <Pinning pinning, class Body>
int32_t WithView(ViewPrologue prologue, HSS handle, Body& body) {
    return SSGuard([&]() -> int32_t {
        ApiView* view = nullptr;
        if (const int32_t code = prologue(handle, view))
            return code;
        return RunBody<pinning>(*view, body);
    });
}

template <Pinning pinning, class Body>
int32_t WithBook(HSS handle, Body& body) {
    return SSGuard([&]() -> int32_t {
        ApiView* view = nullptr;
        if (const int32_t code = SSViewFromHandle(handle, view))
            return code;
        CSSBook* book = view->GetBook();
        if (book == nullptr)
            return SSErrorNoTable;
        return RunBody<pinning>(*view, body, *book);
    });
}

template <Pinning pinning, class Body>
int32_t WithShownSheet(HSS handle, Body& body) {
    return SSGuard([&]() -> int32_t {
        ApiView* view = nullptr;
        CSSSheet* sheet = nullptr;
        if (const int32_t code = SSViewAndSheet(handle, view, sheet))
            return code;
        return RunBody<pinning>(*view, body, *sheet);
    });
}

template <Pinning pinning, class Body>
int32_t WithObject(ObjectPrologue prologue, HSS handle, int32_t id, Body& body) {
    return SSGuard([&]() -> int32_t {
        ApiView* view = nullptr;
        GraphicObject* object = nullptr;
        if (const int32_t code = prologue(handle, view, id, object))
            return code;
        return RunBody<pinning>(*view, body, *object);
    });
}

} // namespace api_frames

/// body(view) after SSViewFromHandle (a default workbook made when there is none).
template <class Body>
int32_t SSWithView(HSS handle, Body&& body) {
    return api_frames::WithView<api_frames::Pinning::None>(SSViewFromHandle, handle, body);
}
/// SSWithView with the view and its workbook pinned for the body.
template <class Body>
int32_t SSWithPinnedView(HSS handle, Body&& body) {
    return api_frames::WithView<api_frames::Pinning::ViewAndBook>(SSViewFromHandle, handle, body);
}
/// body(view) after SSViewAsItIs: the view with or without a workbook, none made.
template <class Body>
int32_t SSWithViewAsItIs(HSS handle, Body&& body) {
    return api_frames::WithView<api_frames::Pinning::None>(SSViewAsItIs, handle, body);
}
/// SSWithViewAsItIs with the view and its workbook (if any) pinned for the body.
template <class Body>
int32_t SSWithPinnedViewAsItIs(HSS handle, Body&& body) {
    return api_frames::WithView<api_frames::Pinning::ViewAndBook>(SSViewAsItIs, handle, body);
}
/// body(view, book) after SSViewFromHandle; 10 when the view still has no workbook.
template <class Body>
int32_t SSWithBook(HSS handle, Body&& body) {
    return api_frames::WithBook<api_frames::Pinning::None>(handle, body);
}
/// SSWithBook with the view and its workbook pinned for the body.
template <class Body>
int32_t SSWithPinnedBook(HSS handle, Body&& body) {
    return api_frames::WithBook<api_frames::Pinning::ViewAndBook>(handle, body);
}
/// body(view, sheet) for the sheet the view shows, after SSViewAndSheet (8; 10).
template <class Body>
int32_t SSWithShownSheet(HSS handle, Body&& body) {
    return api_frames::WithShownSheet<api_frames::Pinning::None>(handle, body);
}
/// SSWithShownSheet with the view and its workbook pinned for the body.
template <class Body>
int32_t SSWithPinnedShownSheet(HSS handle, Body&& body) {
    return api_frames::WithShownSheet<api_frames::Pinning::ViewAndBook>(handle, body);
}
/// body(view) after SSViewWithWindow (8; 10 without a workbook, none made; 34).
template <class Body>
int32_t SSWithWindow(HSS handle, Body&& body) {
    return api_frames::WithView<api_frames::Pinning::None>(SSViewWithWindow, handle, body);
}
/// SSWithWindow with the view and its workbook pinned for the body.
template <class Body>
int32_t SSWithPinnedWindow(HSS handle, Body&& body) {
    return api_frames::WithView<api_frames::Pinning::ViewAndBook>(SSViewWithWindow, handle, body);
}
/// body(view, object) after SSObjectFromId (its codes; 38), pinned for the body.
template <class Body>
int32_t SSWithPinnedObject(HSS handle, int32_t id, Body&& body) {
    return api_frames::WithObject<api_frames::Pinning::ViewAndBook>(SSObjectFromId, handle, id, body);
}
/// body(view, object) after SSWindowObjectFromId (its codes; 38); nothing pinned.
template <class Body>
int32_t SSWithWindowObject(HSS handle, int32_t id, Body&& body) {
    return api_frames::WithObject<api_frames::Pinning::None>(SSWindowObjectFromId, handle, id, body);
}
/// body(first, second) after SSTwoViews (8 when either is not live; no workbook is
/// made); nothing pinned: each body pins the views it changes.
template <class Body>
int32_t SSWithTwoViews(HSS first, HSS second, Body&& body) {
    static_assert(std::is_same_v<std::invoke_result_t<Body&, ApiView&, ApiView&>, int32_t>,
                  "a function body answers an int32_t code");
    return SSGuard([&]() -> int32_t {
        ApiView* firstView = nullptr;
        ApiView* secondView = nullptr;
        if (const int32_t code = SSTwoViews(first, second, firstView, secondView))
            return code;
        return body(*firstView, *secondView);
    });
}
