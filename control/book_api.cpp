//===- control/book_api.cpp - An automation object's link to its view ------===//

#include "control/book_api.h"

// Carries window handles through 32-bit integers and makes the sheet view on demand. The calls
// that load or attach a workbook run EnsureView first and return its code if it fails, so the
// engine call behind them is skipped. A view made that way is marked as owned, and DeleteOwnedView
// deletes only such a view; one not owned is just forgotten.
HWND WindowFromLong(LONG value) noexcept {
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value));
}

// Keeps the low 32 bits: 0xFFFFFFFF80001234 becomes a negative LONG, which WindowFromLong widens
// back to the same handle.
LONG LongFromWindow(HWND window) noexcept {
    return static_cast<LONG>(reinterpret_cast<LONG_PTR>(window));
}

int BookApi::EnsureView() noexcept {
    if (m_view != 0) {
        return 0;
    }
    HSS made = 0;
    const int code = SSNewView(nullptr, &made);
    m_view = code == 0 ? made : 0;
    m_ownsView = code == 0 ? 1 : 0;
    return code;
}

int BookApi::InitTable() noexcept {
    const int code = EnsureView();
    return code != 0 ? code : SSInitTable(m_view);
}

int BookApi::Read(const char* path, int* fileType) noexcept {
    const int code = EnsureView();
    return code != 0 ? code : SSRead(m_view, path, fileType);
}

int BookApi::Attach(const char* title) noexcept {
    const int code = EnsureView();
    return code != 0 ? code : SSAttach(m_view, title);
}

int BookApi::AttachToSS(HSS source) noexcept {
    const int code = EnsureView();
    return code != 0 ? code : SSAttachToSS(m_view, source);
}

int BookApi::ReadFromBlob(void* block, unsigned int reservedBytes) noexcept {
    const int code = EnsureView();
    return code != 0 ? code : SSReadFromBlob(m_view, block, reservedBytes);
}

void BookApi::DeleteOwnedView() noexcept {
    const HSS view = m_view;
    const bool owned = m_ownsView != 0;
    m_view = 0;
    m_ownsView = 0;
    if (owned && view != 0) {
        SSDeleteView(view, TRUE);
    }
}
