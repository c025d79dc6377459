//===- foundation/common_dialogs.cpp - The system's common dialogs --------===//

#include "foundation/common_dialogs.h"

#include "foundation/device_context.h"
#include "foundation/mbcs_strings.h"

#include <cstddef>
#include <cstring>

namespace {

// The filters as the system dialog takes them: description and pattern pairs, the
// list ending with an empty description.
constexpr char kOpenFilter[] = "Zentab (*.gxs)\0*.gxs\0"
                               "Excel 5 or 7 (*.xls)\0*.xls\0"
                               "Tabbed Text (*.txt)\0*.txt\0"
                               "Tabbed Text Values Only (*.txt)\0*.txt\0"
                               "Zentab 2.x (*.gxs)\0*.gxs\0"
                               "Excel 4 (*.xls)\0*.xls\0";
// Parallel to kOpenFilter: entry n is the file type of the n-th description and pattern pair, and
// the 0 ends the table. The order of the two must change together. The pattern alone can't tell
// the type, since the first and fifth pairs both use *.gxs but stand for types 5 and 1.
constexpr int kOpenFileTypes[] = {5, 4, 3, 6, 1, 2, 0};

constexpr char kSaveFilter[] = "Zentab (*.gxs)\0*.gxs\0"
                               "Excel 5 or 7 (*.xls)\0*.xls\0"
                               "Tabbed Text (*.txt)\0*.txt\0"
                               "Tabbed Text Values Only (*.txt)\0*.txt\0"
                               "HTML (*.htm)\0*.htm\0"
                               "HTML Data Only (*.htm)\0*.htm\0"
                               "Zentab 2.x (*.gxs)\0*.gxs\0"
                               "Excel 4 (*.xls)\0*.xls\0";
// The two HTML entries shift those after them, so a type can have another index here than when
// opening: type 1 is the fifth filter there and the seventh here.
constexpr int kSaveFileTypes[] = {5, 4, 3, 6, 9, 10, 1, 2, 0};

// Shared by every colour dialog of the process (user-interface thread only).
COLORREF g_customColors[kCustomColorCount] = {};

} // namespace

UINT_PTR CALLBACK CommonDialogHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return static_cast<UINT_PTR>(CommonDialogProc(hwnd, message, wParam, lParam));
}

//===-- CommonDialog ---------------------------------------------------------===//

CommonDialog::CommonDialog(CSSWindow* parent) {
    m_parent = parent;
    // OK and Cancel are the system dialog's to process.
    m_flags |= WindowFlagModeless;
}

HWND CommonDialog::OwnerWindow() const noexcept {
    return m_parent != nullptr ? m_parent->GetSafeHwnd() : nullptr;
}

// Cancelling and a failure of the system dialog both come back as IDCANCEL, because Run returns
// FALSE for either. The pending exception is rethrown last, after the node is gone and the window
// is detached, so a throw leaves no binding behind.
INT_PTR CommonDialog::DoModal() {
    BOOL succeeded = FALSE;
    WindowCallScope call;
    {
        // The node binds the first window the hook sees; if none came (the system
        // refused to show the dialog), the scope takes it off again.
        CreationChainScope node(this);
        succeeded = Run();
    }
    Detach();
    call.RethrowPending();
    return succeeded ? IDOK : IDCANCEL;
}

//===-- ColorDialog ----------------------------------------------------------===//

ColorDialog::ColorDialog(COLORREF initial, DWORD flags, CSSWindow* parent) : CommonDialog(parent) {
    m_request.lStructSize = sizeof m_request;
    m_request.hwndOwner = OwnerWindow();
    m_request.rgbResult = initial;
    // The system reads the custom colours from this array and writes the user's changes back into
    // it, so they carry over to the next colour dialog.
    m_request.lpCustColors = g_customColors;
    m_request.Flags = flags | CC_RGBINIT | CC_ENABLEHOOK;
    m_request.lpfnHook = CommonDialogHook;
}

COLORREF* ColorDialog::GetCustomColors() noexcept {
    return g_customColors;
}

BOOL ColorDialog::Run() {
    return ChooseColorA(&m_request);
}

//===-- FileDialog -----------------------------------------------------------===//

FileDialog::FileDialog(BOOL open, const char* initialName, DWORD flags, CSSWindow* parent)
    : CommonDialog(parent), m_open(open), m_fileTypes(open ? kOpenFileTypes : kSaveFileTypes) {
    // The record in its form without the extension fields, whatever the headers'
    // current form is.
    m_request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    m_request.hwndOwner = OwnerWindow();
    m_request.lpstrFilter = open ? kOpenFilter : kSaveFilter;
    // Filter indexes count from 1; 0 would mean a custom filter, which this request doesn't have.
    m_request.nFilterIndex = 1;
    // The buffer is both input and output: it holds the suggested name before the call and the
    // chosen path after it. The request points into this object, which must therefore stay in
    // place while the request is in use.
    m_request.lpstrFile = m_fileName;
    m_request.nMaxFile = sizeof m_fileName;
    m_request.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_request.lpfnHook = CommonDialogHook;
    m_request.lpstrDefExt = "GXS";
    CSSStrCopyFit(m_fileName, initialName != nullptr ? initialName : "", sizeof m_fileName);
}

BOOL FileDialog::Run() {
    return m_open ? GetOpenFileNameA(&m_request) : GetSaveFileNameA(&m_request);
}

// Turns the 1-based filter index into a file type. When opening, index 4 matches at i = 3 and
// gives type 6; index 0 or one past the table gives 0.
int FileDialog::GetFileType() const noexcept {
    // The index comes back from the system: check it against the table.
    for (DWORD i = 0; m_fileTypes[i] != 0; ++i) {
        if (i + 1 == m_request.nFilterIndex) {
            return m_fileTypes[i];
        }
    }
    return 0;
}

// The inverse of GetFileType. Type 2 selects filter 6 when opening and filter 8 when saving; a
// type missing from the table leaves the first filter selected.
void FileDialog::SetFileType(int type) noexcept {
    m_request.nFilterIndex = 1;
    for (DWORD i = 0; m_fileTypes[i] != 0; ++i) {
        if (m_fileTypes[i] == type) {
            m_request.nFilterIndex = i + 1;
            return;
        }
    }
}

//===-- FontDialog -----------------------------------------------------------===//

FontDialog::FontDialog(const LOGFONTA* initial, DWORD flags, CSSDC* printer, CSSWindow* parent)
    : CommonDialog(parent) {
    if (initial != nullptr) {
        m_logFont = *initial;
    }
    m_request.lStructSize = sizeof m_request;
    m_request.hwndOwner = OwnerWindow();
    m_request.lpLogFont = &m_logFont;
    m_request.lpszStyle = m_styleName;
    m_request.lpfnHook = CommonDialogHook;
    m_request.Flags = flags | CF_ENABLEHOOK;
    // Without this flag the system ignores the contents of m_logFont at the start, though it still
    // writes the chosen font there.
    if (initial != nullptr) {
        m_request.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (printer != nullptr && printer->GetSafeHdc() != nullptr) {
        m_request.hDC = printer->GetSafeHdc();
        m_request.Flags |= CF_PRINTERFONTS;
    }
}

BOOL FontDialog::Run() {
    return ChooseFontA(&m_request);
}

//===-- PrintDialog ----------------------------------------------------------===//

PrintDialog::PrintDialog(BOOL setup, DWORD flags, CSSWindow* parent) : CommonDialog(parent) {
    m_request.lStructSize = sizeof m_request;
    m_request.hwndOwner = OwnerWindow();
    m_request.nMinPage = 1;
    // The largest value the 16-bit page fields can hold.
    m_request.nMaxPage = 65535;
    m_request.nCopies = 1;
    m_request.lpfnPrintHook = CommonDialogHook;
    m_request.lpfnSetupHook = CommonDialogHook;
    m_request.Flags = flags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    m_request.Flags |= setup ? PD_PRINTSETUP : PD_RETURNDC;
    // Cleared even if the caller passed it, so that a returned context can print and is not merely
    // an information context.
    m_request.Flags &= ~PD_RETURNIC;
}

PrintDialog::~PrintDialog() {
    // The lock must go before the block is freed. Only the two memory blocks are released here,
    // not a device context left in hDC.
    UnlockDevMode();
    if (m_request.hDevMode != nullptr) {
        GlobalFree(m_request.hDevMode);
    }
    if (m_request.hDevNames != nullptr) {
        GlobalFree(m_request.hDevNames);
    }
}

void PrintDialog::UnlockDevMode() noexcept {
    if (m_lockedDevMode != nullptr) {
        GlobalUnlock(m_lockedDevMode);
        m_lockedDevMode = nullptr;
        m_devMode = nullptr;
    }
}

BOOL PrintDialog::Run() {
    // The system may replace the blocks: a pointer into the old one must not survive.
    UnlockDevMode();
    return PrintDlgA(&m_request);
}

// PD_RETURNDEFAULT fills in the default printer's blocks without showing a dialog, and the system
// requires both handles to be null on entry. The flags are put back so that a later Run shows the
// dialog again.
BOOL PrintDialog::GetDefaults() {
    UnlockDevMode();
    const DWORD flags = m_request.Flags;
    m_request.Flags |= PD_RETURNDEFAULT;
    const BOOL found = PrintDlgA(&m_request);
    m_request.Flags = flags;
    return found;
}

// Needs the device names that a successful Run or GetDefaults leaves behind; before that the
// result is null.
HDC PrintDialog::CreatePrinterDC() {
    if (m_request.hDevNames == nullptr) {
        return nullptr;
    }
    m_request.hDC = CreateDCFromDevNames(m_request.hDevNames, m_request.hDevMode);
    return m_request.hDC;
}

// `field` is the byte position, inside DEVNAMES, of the 16-bit offset to read. A missing block, a
// failed lock or an offset outside the block gives an empty string.
std::string PrintDialog::DevNamesText(size_t field) const {
    HGLOBAL block = m_request.hDevNames;
    if (block == nullptr) {
        return {};
    }
    const SIZE_T size = GlobalSize(block);
    const auto* names = static_cast<const char*>(GlobalLock(block));
    if (names == nullptr) {
        return {};
    }
    std::string text;
    if (size >= sizeof(DEVNAMES)) {
        WORD offset = 0;
        std::memcpy(&offset, names + field, sizeof offset);
        // The offset counts characters from the block's start; the text must end
        // inside the block.
        const size_t length = offset < size ? strnlen(names + offset, size - offset) : 0;
        // A length equal to the remaining room means no terminator was found. In a 64-byte block
        // with offset 8, a length of 56 is rejected and 55 is the longest accepted.
        if (offset < size && length < size - offset) {
            text.assign(names + offset, length);
        }
    }
    GlobalUnlock(block);
    return text;
}

std::string PrintDialog::GetDeviceName() const {
    return DevNamesText(offsetof(DEVNAMES, wDeviceOffset));
}

std::string PrintDialog::GetPortName() const {
    return DevNamesText(offsetof(DEVNAMES, wOutputOffset));
}

// The pointer stays valid until the next Run or GetDefaults, or until this object is destroyed, as
// each of these unlocks the block.
DEVMODEA* PrintDialog::GetDevMode() {
    if (m_request.hDevMode == nullptr) {
        return nullptr;
    }
    // A block already locked is not locked again, so the single GlobalUnlock in UnlockDevMode
    // balances the count however often this is called.
    if (m_lockedDevMode != m_request.hDevMode) {
        UnlockDevMode();
        m_devMode = static_cast<DEVMODEA*>(GlobalLock(m_request.hDevMode));
        if (m_devMode == nullptr) {
            return nullptr;
        }
        // Recorded only once the lock has succeeded, so UnlockDevMode can't unlock a block that
        // was never locked.
        m_lockedDevMode = m_request.hDevMode;
    }
    return m_devMode;
}
