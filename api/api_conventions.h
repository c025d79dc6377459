//===- api/api_conventions.h - What every API function shares ----------*- C++ -*-===//
//
// Every function of the workbook API takes a view handle first and answers an error
// code. These are the pieces they all run: the prologues that turn the handle into
// its view (making or resetting its workbook where asked), the checks that turn the
// caller's 1-based sheet, row and column numbers into the 0-based ones of the model,
// the copying of text into the caller's buffers, the messages of the codes, the
// version and limits, and the guard that keeps exceptions from reaching the host.
// The functions hosts call are declared once, in the hosts' header (include/zentab.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/view_handles.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "include/zentab.h"

#include <windows.h>

#include <cstdint>
#include <new>

class ApiView;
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
