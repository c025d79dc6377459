//===- api/file_api.h - Windows, workbooks and files of views --------*- C++ -*-===//
//
// The functions hosts call are declared in include/zentab.h: binding a view to its
// window and its host (procedure, sink, callbacks, notification enables), the view's
// default window procedure, sharing and exchanging workbooks between views, reading
// and writing workbooks as files and memory blocks, and the file dialogs.
//
// Reading never empties a workbook before the file has been read: the reader fills a
// workbook of its own, whose contents take the place of the view's workbook's only
// when the reader succeeded, so a missing or damaged file loses nothing. Every view
// sharing the workbook then abandons its edit and shows the sheet of its own index
// again (the first sheet when that one is gone).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

#include <windows.h>

#include <cstdint>

class CSSBook;
class CSSSheet;
class ModelView;
struct CSSRange;

/// The file code's entry points (fileio/workbook_files.h), which start-up installs and
/// the API's tests replace with fakes to reach the API's side of a reader that fails.
/// An entry that is not installed refuses as the file code does when it cannot start:
/// reading a file 11, reading memory 12, writing a workbook 19, writing a range 11.
struct WorkbookFileEntryPoints {
    /// Fills the emptied workbook from a file and gives the type read.
    int32_t (*readFile)(CSSBook* book, const char* path, int32_t& fileType) = nullptr;
    int32_t (*writeFile)(CSSBook* book, ModelView* view, CSSSheet* sheet, const char* path,
                         int32_t fileType) = nullptr;
    /// Fills the emptied workbook from a block after `reserved` leading bytes.
    int32_t (*readMemory)(CSSBook* book, HGLOBAL block, uint32_t reserved) = nullptr;
    /// A new block of type 5 that begins with `reserved` bytes of room.
    int32_t (*writeMemory)(CSSBook* book, ModelView* view, HGLOBAL& block, uint32_t reserved) = nullptr;
    int32_t (*writeRange)(CSSSheet* sheet, const CSSRange& range, const char* path, int32_t fileType,
                          const char* anchor) = nullptr;
};

/// Installs the entry points the file functions call (replacing all of them).
void SetWorkbookFileEntryPoints(const WorkbookFileEntryPoints& entries);

/// Hands a message of `window` to the host's procedure, else to the system's default.
/// A host procedure that is its own hook and calls SSDefWindowProc, or reaches the
/// view's own default procedure otherwise, sends the message back here while it
/// handles it: that time the system's default answers, or the two would call each
/// other without end. SSDefWindowProc and the view's default procedure both leave
/// messages to the host through here.
LRESULT LeaveToHost(WNDPROC host, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// Every view of `book` abandons the edit it has under way; for resets of a workbook
/// that other views may share.
void AbandonEditsOfBook(CSSBook& book);

/// Largest count of reserved bytes before a workbook in a memory block: counts are
/// 32-bit signed at the automation interface, so a larger one is a negative count
/// that came through as unsigned.
constexpr uint32_t kMaxBlobReserved = 0x7FFFFFFF;

/// Bytes of the count word that opens a workbook's memory block (the bytes that
/// follow it: the reserved room and the file).
constexpr uint32_t kBlobCountSize = 4;

/// Zeroes the `reserved` bytes after the count word of `block`, where a writer leaves
/// room for the caller's own header; the count stays, or the block could not be read
/// back. False when the block is smaller or cannot be locked.
bool ZeroReservedBytes(HGLOBAL block, uint32_t reserved);
