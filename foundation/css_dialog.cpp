//===- foundation/css_dialog.cpp - Dialogs over the window framework ------===//

#include "foundation/css_dialog.h"

#include "foundation/resource_strings.h"

#include <cstring>
#include <string>

namespace {

// Runs dialog templates through CommonDialogProc, which hands messages to the CSSDialog object
// bound to the window. The creating call puts the object on the creation chain, and a message to
// the new window binds it. WM_INITDIALOG then reaches OnInitDialog, while commands pass through
// DlgProc and OnCommand to OnOK or OnCancel, where WindowFlagModeless chooses between ending the
// dialog and default processing. An exception thrown by a handler waits in a WindowCallScope until
// the chain is restored.
HWND ParentHandle(CSSWindow* parent) {
    return parent != nullptr ? parent->GetSafeHwnd() : nullptr;
}

/// The character set of the regional settings. They take it from the system's
/// default GUI font; reading it from there keeps the foundation free of the model.
BYTE RegionalCharSet() {
    LOGFONTA font{};
    if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font) == 0) {
        return DEFAULT_CHARSET;
    }
    return font.lfCharSet;
}

// Joins two bytes, low byte first, without needing an aligned address: 03 04 gives 3 + 4 * 256 =
// 1027.
uint16_t ReadU16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened to unsigned before its shift, since a top byte of 128 or more shifted by 24
// would not fit a signed int.
uint32_t ReadU32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

/// The system's message for a dialog-init record's message, or 0 for one we do not send.
UINT DialogInitMessage(uint16_t stored) {
    switch (stored) {
    case 1025:
        return LB_ADDSTRING;
    case 1027:
        return CB_ADDSTRING;
    default:
        return 0;
    }
}

struct ResourceBytes {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

ResourceBytes FindDialogInit(HMODULE module, UINT templateId) {
    HRSRC found =
        FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(kDialogInitResourceType));
    if (found == nullptr) {
        return {};
    }
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const BYTE*>(data), SizeofResource(module, found)};
}

} // namespace

// Walks packed records of an 8-byte header and its data. Bytes 0A 00 03 04 06 00 00 00 address
// control 10 with message 1027 and 6 bytes of text, so the next record starts 14 bytes further on.
int LoadDialogInitData(HWND dialog, UINT templateId) {
    HMODULE resourceModule = GetResourceModule();
    ResourceBytes bytes = FindDialogInit(resourceModule, templateId);
    if (bytes.data == nullptr && resourceModule != GetOwnModule()) {
        bytes = FindDialogInit(GetOwnModule(), templateId);
    }
    int sent = 0;
    size_t pos = 0;
    constexpr size_t kHeader = 8; // control id, message, data length
    // pos never passes the size, so the unsigned subtraction cannot wrap; with no data found both
    // are 0 and the loop does not run.
    while (bytes.size - pos >= kHeader) {
        const BYTE* record = bytes.data + pos;
        const uint16_t controlId = ReadU16(record);
        if (controlId == 0) {
            break;
        }
        const uint16_t stored = ReadU16(record + 2);
        const uint32_t length = ReadU32(record + 4);
        pos += kHeader;
        if (length > bytes.size - pos) {
            break; // a damaged record: nothing past the end is read
        }
        const char* data = reinterpret_cast<const char*>(bytes.data + pos);
        pos += length;
        const UINT message = DialogInitMessage(stored);
        HWND control = GetDlgItem(dialog, controlId);
        if (message == 0 || control == nullptr) {
            continue;
        }
        // The text is sent terminated even when the record forgot its NUL.
        std::string text(data, strnlen(data, length));
        SendMessageA(control, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ++sent;
    }
    return sent;
}

CSSDialog::CSSDialog() : m_pageValue(1) {
    m_flags |= WindowFlagDialog;
}

CSSDialog::CSSDialog(UINT templateId, CSSWindow* parent) : m_parent(parent), m_templateId(templateId) {
    m_flags |= WindowFlagDialog;
}

// Destroying the window here, not in ~CSSWindow, also means that its last messages arrive while
// the object is still a CSSDialog, as the cast in DispatchWindowMessage requires.
CSSDialog::~CSSDialog() {
    // The controls use the dialog font until the window is gone: destroy it first.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this && IsWindow(m_hWnd)) {
        ::DestroyWindow(m_hWnd);
    }
    if (m_ownsFont && m_dialogFont != nullptr) {
        DeleteObject(m_dialogFont);
    }
}

HWND CSSDialog::CreateFromTemplate(HMODULE module) {
    return CreateDialogParamA(module, MAKEINTRESOURCEA(m_templateId), ParentHandle(m_parent),
                              CommonDialogProc, 0);
}

INT_PTR CSSDialog::DoModal() {
    m_flags &= ~WindowFlagModeless;
    INT_PTR result = -1;
    // Given the dialog, so that an exception caught in a handler can also end the modal loop; it
    // outlives the node below to rethrow afterwards.
    WindowCallScope call(this);
    {
        CreationChainScope node(this);
        HMODULE resourceModule = GetResourceModule();
        HMODULE ownModule = GetOwnModule();
        if (resourceModule != nullptr && resourceModule != ownModule) {
            result = DialogBoxParamA(resourceModule, MAKEINTRESOURCEA(m_templateId), ParentHandle(m_parent),
                                     CommonDialogProc, 0);
        }
        // The node is still on top when no dialog came to life: the library lacks it.
        if (node.IsOnTop()) {
            result = DialogBoxParamA(ownModule, MAKEINTRESOURCEA(m_templateId), ParentHandle(m_parent),
                                     CommonDialogProc, 0);
        }
        // A node still on top means that no window ever took the object, so the answer is -1 even
        // if the system call reported its failure as 0.
        if (node.IsOnTop()) {
            result = -1;
        }
    }
    Detach();
    call.RethrowPending();
    return result;
}

BOOL CSSDialog::CreateModeless() {
    m_flags |= WindowFlagModeless;
    HWND hwnd = nullptr;
    WindowCallScope call;
    {
        // While this scope is open, a destroyed window does not run the virtual PostNcDestroy,
        // which could delete the object still in use here.
        CreationCallScope creating(*this);
        {
            CreationChainScope node(this);
            HMODULE resourceModule = GetResourceModule();
            if (resourceModule != nullptr && resourceModule != GetOwnModule()) {
                hwnd = CreateFromTemplate(resourceModule);
            }
            // A node that has left the chain means the first attempt did bind a window, so a null
            // handle then is a failed dialog, not a missing template.
            if (hwnd == nullptr && node.IsOnTop()) {
                hwnd = CreateFromTemplate(GetOwnModule());
            }
        }
        UndoThrownCreation(call, hwnd);
    }
    call.RethrowPending();
    return hwnd != nullptr && m_hWnd == hwnd;
}

BOOL CSSDialog::CreateModelessTemplate(UINT templateId, CSSWindow* parent) {
    m_templateId = templateId;
    m_parent = parent;
    return CreateModeless();
}

void CSSDialog::EndDialog(int result) {
    ::EndDialog(m_hWnd, result);
}

// A modeless OnOK or OnCancel only asks for default processing, yet TRUE is right here: the
// message record is then marked defaulted, and DispatchWindowMessage answers FALSE for it.
BOOL CSSDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return CSSWindow::OnCommand(wParam, lParam);
    }
}

BOOL CSSDialog::PreTranslateMessage(MSG* message) {
    return IsDialogMessageA(m_hWnd, message);
}

// TRUE claims the message; when WindowProc reached DefWindowProc instead, DispatchWindowMessage
// replaces it with the recorded 0.
INT_PTR CSSDialog::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowProc(message, wParam, lParam);
    return TRUE;
}

INT_PTR CSSDialog::HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        return OnInitDialog();
    }
    if (message == WM_COMMAND && (m_flags & WindowFlagDataExchange) != 0) {
        return FALSE; // a notification raised by the exchange itself
    }
    return DlgProc(message, wParam, lParam);
}

void CSSDialog::SetDialogFont() {
    if (m_ownsFont && m_dialogFont != nullptr) {
        DeleteObject(m_dialogFont);
    }
    m_dialogFont = nullptr;
    m_ownsFont = false;

    const auto templateFont = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    LOGFONTA font{};
    const bool hasFont = templateFont != nullptr && GetObjectA(templateFont, sizeof(font), &font) != 0;
    const BYTE charSet = RegionalCharSet();
    if (hasFont && font.lfCharSet == charSet) {
        return; // the template's font already suits the regional settings
    }
    if (hasFont) {
        font.lfCharSet = charSet;
        m_dialogFont = CreateFontIndirectA(&font);
        // Only a font made here is deleted later; the stock fallback below is never owned.
        m_ownsFont = m_dialogFont != nullptr;
    }
    if (m_dialogFont == nullptr) {
        m_dialogFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    const auto fontParam = reinterpret_cast<WPARAM>(m_dialogFont);
    SendMessageA(m_hWnd, WM_SETFONT, fontParam, FALSE);
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageA(child, WM_SETFONT, fontParam, FALSE);
    }
}

// The lists are filled before UpdateData(FALSE), so that the exchange finds the entries it may
// have to select.
BOOL CSSDialog::OnInitDialog() {
    SetDialogFont();
    LoadDialogInitData(m_hWnd, m_templateId);
    UpdateData(FALSE);
    return TRUE;
}

// A refused field leaves the dialog open, after UpdateData has put the focus back on it.
void CSSDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    if ((m_flags & WindowFlagModeless) != 0) {
        Default();
    } else {
        EndDialog(IDOK);
    }
}

void CSSDialog::OnCancel() {
    if ((m_flags & WindowFlagModeless) != 0) {
        Default();
    } else {
        EndDialog(IDCANCEL);
    }
}
