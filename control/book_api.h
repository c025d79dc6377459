//===- control/book_api.h - An automation object's link to its view -*- C++ -*-===//
//
// BookApi is what an automation object (the control, the memory workbook, the
// designer) holds of the engine: its sheet view and whether it made that view. Every
// member that reaches the Workbook API without work of its own goes through Call,
// which puts the view handle first and hands the engine code back unchanged: errors
// are raised by the dispatch, never here, so the same forwarders serve callers that
// report errors in different ways.
//
//     int code = api.Call(SSSetTextRC, row, col, text);
//
// The few forwarders whose call differs from that rule (a view made on demand, the
// dialogs opened on one fixed page, the calls that need no view) are named members.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

#include <windows.h>

#include <string>

/// A window handle that crossed the automation boundary as a 32-bit integer. Window
/// handles keep their meaning in 32 bits but are sign-extended values, so a handle
/// of the upper half must be widened with its sign, never zero-filled.
HWND WindowFromLong(LONG value) noexcept;
/// The 32-bit integer an automation member reports for a window handle.
LONG LongFromWindow(HWND window) noexcept;

/// Every text result passes through a buffer of this size: the Workbook API refuses
/// a longer text with "Buffer too small." (5), which the caller raises.
inline constexpr int kTextResultSize = 2048;

/// The text an engine function writes into a caller's buffer of kTextResultSize bytes;
/// the code is the engine's, and the text is empty unless it is 0.
template <class Function>
int ReadEngineText(std::string& text, Function&& reader) {
    text.assign(static_cast<size_t>(kTextResultSize), '\0');
    const int code = reader(text.data(), kTextResultSize);
    const size_t end = text.find('\0');
    text.resize(code != 0 ? 0 : end == std::string::npos ? text.size() : end);
    return code;
}

class BookApi {
public:
    BookApi() = default;
    BookApi(const BookApi&) = delete;
    BookApi& operator=(const BookApi&) = delete;
    /// Deletes the view when this BookApi made it.
    ~BookApi() { DeleteOwnedView(); }

    /// The view handle; 0 until a view exists.
    HSS View() const noexcept { return m_view; }
    bool OwnsView() const noexcept { return m_ownsView != 0; }

    /// The forwarder of every Workbook API function that takes the view first.
    template <class... Parameters, class... Arguments>
    int Call(int(ZTAPI* function)(HSS, Parameters...), Arguments&&... arguments) const {
        return function(m_view, static_cast<Arguments&&>(arguments)...);
    }

    /// Makes a view without a window when there is none: 0, or the engine code of
    /// SSNewView (the handle then stays 0, so that the next call tries again).
    int EnsureView() noexcept;
    /// EnsureView, then a fresh default workbook in the view.
    int InitTable() noexcept;
    /// EnsureView, then the workbook of the file.
    int Read(const char* path, int* fileType) noexcept;
    /// EnsureView, then the view shows the open workbook of that title.
    int Attach(const char* title) noexcept;
    /// EnsureView, then the view shows the workbook of another view.
    int AttachToSS(HSS source) noexcept;
    /// EnsureView, then the workbook of a memory block.
    int ReadFromBlob(void* block, unsigned int reservedBytes) noexcept;

    /// The view handle itself, the value of the member SS.
    HSS SS() const noexcept { return m_view; }

    // The dialogs that open the Format Cells, Format Object and Options dialogs on one
    // page of their own.
    int FormatNumberDlg() const noexcept { return SSFormatCellsDlg(m_view, 1); }
    int FormatAlignmentDlg() const noexcept { return SSFormatCellsDlg(m_view, 2); }
    int FormatBorderDlg() const noexcept { return SSFormatCellsDlg(m_view, 8); }
    int ProtectionDlg() const noexcept { return SSFormatCellsDlg(m_view, 32); }
    int ValidationRuleDlg() const noexcept { return SSFormatCellsDlg(m_view, 64); }
    int LineStyleDlg() const noexcept { return SSFormatObjectDlg(m_view, 128); }
    int ObjNameDlg() const noexcept { return SSFormatObjectDlg(m_view, 256); }
    int ObjOptionsDlg() const noexcept { return SSFormatObjectDlg(m_view, 512); }
    int CalculationDlg() const noexcept { return SSOptionsDlg(m_view, 2048); }
    int ColorPaletteDlg() const noexcept { return SSOptionsDlg(m_view, 4096); }

    // The calls that need no view.
    static int OpenFileDlg(const char* title, HWND owner, char* buffer, int size) noexcept {
        return SSOpenFileDlg(title, owner, buffer, size);
    }
    static int ErrorNumberToText(int code, char* buffer, int size) noexcept {
        return SSErrorNumberToText(code, buffer, size);
    }

private:
    /// Forgets the view before deleting it, so that anything the deletion tells (a
    /// notification reaching the owner) finds no half-deleted view through this link.
    void DeleteOwnedView() noexcept;

    LONG m_ownsView = 0;
    HSS m_view = 0;
};
