//===- foundation/module_state.cpp - Module start-up and application services -===//

#include "foundation/module_state.h"

#include "foundation/css_window.h"
#include "foundation/resource_strings.h"
#include "foundation/system_controls.h"
#include "resources/cursors.h"
#include "resources/string_ids.h"

#include <cstring>

namespace {

std::span<const ModuleHook> g_moduleHooks;
ModuleServices g_services;
bool g_started = false;

/// What the keypad decimal key types; the regional separator from its first use on.
char g_keypadDecimal[8] = ".";
bool g_keypadDecimalLoaded = false;

IDataObject* g_clipboardOwner = nullptr;
bool g_clipboardBusy = false;

DWORD g_safetyWord = 0;

/// Marks the clipboard functions as running, so that a data object called back from
/// inside them does not reach the ownership record half way through a change.
class ClipboardBusyScope {
public:
    ClipboardBusyScope() noexcept { g_clipboardBusy = true; }
    ClipboardBusyScope(const ClipboardBusyScope&) = delete;
    ClipboardBusyScope& operator=(const ClipboardBusyScope&) = delete;
    ~ClipboardBusyScope() { g_clipboardBusy = false; }
};

void ReleaseClipboardOwner() {
    IDataObject* owner = g_clipboardOwner;
    g_clipboardOwner = nullptr;
    if (owner != nullptr) {
        owner->Release();
    }
}

bool OwnerIsOnClipboard() {
    return g_clipboardOwner != nullptr && OleIsCurrentClipboard(g_clipboardOwner) == S_OK;
}

/// Lets wrapper hold handle instead of what it held. A stock or system object the
/// system would not delete is simply let go. A null handle keeps the old object.
void Replace(CSSGdiObject& wrapper, HGDIOBJ handle) {
    if (handle == nullptr) {
        return;
    }
    if (wrapper.GetSafeHandle() != nullptr && !wrapper.DeleteObject()) {
        wrapper.Detach();
    }
    wrapper.Attach(handle);
}

DWORD ReadPlatformId() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) ? version.dwPlatformId : VER_PLATFORM_WIN32_NT;
}

void LoadCursors(ModuleState& state) {
    static constexpr struct {
        bool system;
        UINT id;
    } kCursors[kModuleCursorCount] = {
        {true, 32512 /* IDC_ARROW */},  {false, IDC_CELL_CURSOR},         {true, 32644 /* IDC_SIZEWE */},
        {true, 32645 /* IDC_SIZENS */}, {true, 32642 /* IDC_SIZENWSE */}, {true, 32643 /* IDC_SIZENESW */},
        {false, IDC_FILL_CURSOR},       {false, IDC_COLUMN_SIZE_CURSOR},  {false, IDC_ROW_SIZE_CURSOR},
    };
    for (int i = 0; i < kModuleCursorCount; ++i) {
        state.cursors[i] = kCursors[i].system ? LoadCursorA(nullptr, MAKEINTRESOURCEA(kCursors[i].id))
                                              : LoadAppCursor(kCursors[i].id);
    }
    state.savedCursor = GetCursor();
    state.waitCount = 0;
}

/// Makes one of the interface fonts: the face from string faceId, completed by the
/// screen's first font family of that face, at height (negative: character height).
BOOL CreateInterfaceFont(CSSFont& font, UINT faceId, int height) {
    LOGFONTA description{};
    ResourceString face(faceId);
    CSSStrCopyFit(description.lfFaceName, face.GetText(), sizeof description.lfFaceName);
    description.lfCharSet = ANSI_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = DRAFT_QUALITY;
    if (HDC screen = GetDC(nullptr)) {
        EnumFontFamiliesA(screen, description.lfFaceName, CopyFontFamilyInfo,
                          reinterpret_cast<LPARAM>(&description));
        ReleaseDC(nullptr, screen);
    }
    description.lfHeight = height;
    HFONT handle = CreateFontIndirectA(&description);
    if (handle == nullptr) {
        return FALSE;
    }
    Replace(font, handle);
    return TRUE;
}

BOOL CreateEmptyRegions(ModuleState& state) {
    for (CSSRgn& region : state.emptyRegions) {
        HRGN handle = CreateRectRgn(0, 0, 0, 0);
        if (handle == nullptr) {
            return FALSE;
        }
        Replace(region, handle);
    }
    return TRUE;
}

void CreateStockObjects(ModuleState& state) {
    Replace(state.nullBrush, GetStockObject(NULL_BRUSH));
    Replace(state.nullPen, GetStockObject(NULL_PEN));
    Replace(state.whitePen, GetStockObject(WHITE_PEN));
    Replace(state.blackPen, GetStockObject(BLACK_PEN));
    UpdateSysColors();
    Replace(state.whiteBrush, GetStockObject(WHITE_BRUSH));
    Replace(state.blackBrush, GetStockObject(BLACK_BRUSH));
    Replace(state.lightGrayBrush, GetStockObject(LTGRAY_BRUSH));
    Replace(state.grayBrush, GetStockObject(GRAY_BRUSH));
    Replace(state.darkGrayBrush, GetStockObject(DKGRAY_BRUSH));
    state.flags[2] = 1;
}

/// Shows a start-up failure, captioned with the application title although start-up
/// has not reached the step that loads it.
void ShowStartupFailure(UINT messageId) {
    LoadAppTitle();
    ResourceMessageBox(messageId, 0);
}

} // namespace

//===-- Module hooks ------------------------------------------------------------===//

void SetModuleHooks(std::span<const ModuleHook> hooks) {
    g_moduleHooks = hooks;
}

BOOL RunModuleHooks() {
    BOOL result = TRUE;
    for (const ModuleHook& hook : g_moduleHooks) {
        result = hook.Run();
        if (!result) {
            break;
        }
    }
    return result;
}

//===-- The module object ------------------------------------------------------------===//

ModuleDate ReadLocalDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    ModuleDate date;
    date.month = static_cast<int16_t>(now.wMonth);
    date.day = static_cast<int16_t>(now.wDay);
    date.weekday = static_cast<int16_t>(now.wDayOfWeek);
    date.year = static_cast<int16_t>(now.wYear);
    return date;
}

ModuleState::ModuleState() : platformId(ReadPlatformId()), today(ReadLocalDate()) {
    if (HDC screen = GetDC(nullptr)) {
        pixelsPerInchX = GetDeviceCaps(screen, LOGPIXELSX);
        pixelsPerInchY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    patternResolution = pixelsPerInchX;
}

// The module object dies in static destruction, under the loader lock of the
// unload: the OLE clipboard is flushed by the detach routine before that, never here.
ModuleState::~ModuleState() = default;

ModuleState& GetModuleState() {
    static ModuleState state;
    return state;
}

//===-- Start-up and shutdown ------------------------------------------------------===//

BOOL ReplaceHelpFileName(char* path, const char* fileName) {
    const size_t length = std::strlen(path);
    size_t start = length >= 4 ? length - 4 : 0;
    // Only ASCII letters and digits: a trail byte never sits right after the separator
    // that ends this walk, so the walk cannot split a double-byte character.
    while (start > 0) {
        const unsigned char c = static_cast<unsigned char>(path[start - 1]);
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alphanumeric) {
            break;
        }
        --start;
    }
    if (start + std::strlen(fileName) + 1 > kHelpPathSize) {
        return FALSE;
    }
    std::memcpy(path + start, fileName, std::strlen(fileName) + 1);
    return TRUE;
}

namespace {

BOOL RunStartupSteps(HMODULE ownModule, HMODULE resourceModule, const char* helpFileName,
                     const ModuleServices& services) {
    g_services = services;
    ModuleState& state = GetModuleState();
    state.ownModule = ownModule;
    state.resourceModule = resourceModule != nullptr ? resourceModule : ownModule;

    if (services.initCodePage == nullptr ||
        services.initCodePage(state.resourceModule, ownModule, TRUE) == 0) {
        // The string layer may not have taken the modules: the message must still
        // come from this module's table.
        SetResourceModules(ownModule, state.resourceModule);
        ShowStartupFailure(IDS_MBCS_NOT_SUPPORTED);
        return FALSE;
    }
    if (services.loadRegionalSettings == nullptr || !services.loadRegionalSettings()) {
        ShowStartupFailure(IDS_REGIONAL_SETTINGS_FAILED);
        return FALSE;
    }
    SetModuleHooks(services.hooks);
    // A hook that fails leaves its texts unloaded: start-up must not claim success.
    if (!RunModuleHooks()) {
        return FALSE;
    }
    LoadAppTitle();
    if (helpFileName != nullptr && services.helpFilePath != nullptr) {
        ReplaceHelpFileName(services.helpFilePath(), helpFileName);
    }
    if (services.oleBuildVersion == nullptr || HIWORD(services.oleBuildVersion()) != 23) {
        return FALSE;
    }
    LoadCursors(state);
    if (!CreateInterfaceFont(state.interfaceFont, IDS_INTERFACE_FONT_FACE,
                             -(10 * state.pixelsPerInchY / 72))) {
        return FALSE;
    }
    if (!CreateEmptyRegions(state)) {
        return FALSE;
    }
    CreateStockObjects(state);
    if (!CreateInterfaceFont(state.scrollBarFont, IDS_SCROLLBAR_FONT_FACE,
                             GetSystemMetrics(SM_CYHSCROLL) - 1)) {
        return FALSE;
    }
    state.flagWord &= ~1u;
    if (!RegisterWindowClasses(ownModule)) {
        // Half a set of classes would let some windows be created and others not.
        UnregisterWindowClasses(ownModule);
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL ModuleStartup(HMODULE ownModule, HMODULE resourceModule, const char* helpFileName,
                   const ModuleServices& services) {
    // A second start-up would register the classes of a running module again, fail,
    // and unregister them under its windows.
    if (g_started) {
        return FALSE;
    }
    try {
        g_started = RunStartupSteps(ownModule, resourceModule, helpFileName, services) != FALSE;
    } catch (...) {
        // A step that ran out of memory: the classes are registered last, so at most
        // part of them can be there.
        UnregisterWindowClasses(ownModule);
        g_started = false;
    }
    return g_started ? TRUE : FALSE;
}

void ModuleShutdownAtUnload() {
    if (!g_started) {
        return;
    }
    g_started = false;
    UnregisterWindowClasses(GetModuleState().ownModule);
}

void ModuleShutdown() {
    g_started = false;
    FlushOleClipboard();
    ModuleState& state = GetModuleState();
    if (state.ownModule != nullptr) {
        UnregisterWindowClasses(state.ownModule);
    }
    if (g_services.releaseFontFaces != nullptr) {
        g_services.releaseFontFaces();
    }
}

BOOL IsModuleStarted() {
    return g_started ? TRUE : FALSE;
}

SSErrorCode CheckModuleStarted() {
    return g_started ? SSErrorNone : SSErrorGeneral;
}

void UpdateSysColors() {
    ModuleState& state = GetModuleState();
    state.windowTextColor = GetSysColor(COLOR_WINDOWTEXT);
    state.windowColor = GetSysColor(COLOR_WINDOW);
    state.buttonFaceColor = GetSysColor(COLOR_BTNFACE);
    if (g_services.systemColorsChanged != nullptr) {
        g_services.systemColorsChanged(state.windowTextColor, state.windowColor);
    }
    Replace(state.buttonFaceBrush, CreateSolidBrush(state.buttonFaceColor));
    Replace(state.windowBrush, CreateSolidBrush(state.windowColor));
    Replace(state.buttonShadowBrush, GetSysColorBrush(COLOR_BTNSHADOW));
    Replace(state.buttonHighlightBrush, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

HCURSOR LoadAppCursor(UINT id) {
    const ModuleState& state = GetModuleState();
    if (state.resourceModule != nullptr && state.resourceModule != state.ownModule) {
        if (HCURSOR cursor = LoadCursorA(state.resourceModule, MAKEINTRESOURCEA(id))) {
            return cursor;
        }
    }
    return LoadCursorA(state.ownModule, MAKEINTRESOURCEA(id));
}

//===-- Message filter ----------------------------------------------------------------===//

BOOL FilterMessage(MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return FALSE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_DECIMAL) {
        if (!g_keypadDecimalLoaded) {
            char separator[sizeof g_keypadDecimal];
            if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 1) {
                std::memcpy(g_keypadDecimal, separator, sizeof separator);
            }
            g_keypadDecimalLoaded = true;
        }
        const HWND window = message->hwnd;
        const LPARAM keyData = message->lParam;
        DispatchMessageA(message);
        for (const char* p = g_keypadDecimal; *p != '\0'; ++p) {
            SendMessageA(window, WM_CHAR, static_cast<unsigned char>(*p), keyData);
        }
        return TRUE;
    }
    CSSWindow* window = CSSWindow::FromHandlePermanent(message->hwnd);
    return window != nullptr ? window->PreTranslateMessage(message) : FALSE;
}

//===-- OLE clipboard ownership -------------------------------------------------------===//

HRESULT SetOleClipboard(IDataObject* object) {
    ClipboardBusyScope busy;
    const HRESULT result = OleSetClipboard(object);
    if (SUCCEEDED(result)) {
        // Referenced before the old owner goes, in case both are the same object.
        if (object != nullptr) {
            object->AddRef();
        }
        ReleaseClipboardOwner();
        g_clipboardOwner = object;
    } else if (g_clipboardOwner != nullptr && !OwnerIsOnClipboard()) {
        ReleaseClipboardOwner();
    }
    return result;
}

HRESULT FlushOleClipboard() {
    if (g_clipboardOwner == nullptr) {
        return S_OK;
    }
    ClipboardBusyScope busy;
    const HRESULT result = OwnerIsOnClipboard() ? OleFlushClipboard() : S_OK;
    ReleaseClipboardOwner();
    return result;
}

BOOL ValidateOleClipboardOwner() {
    if (g_clipboardBusy) {
        return FALSE;
    }
    if (g_clipboardOwner != nullptr && !OwnerIsOnClipboard()) {
        ClipboardBusyScope busy;
        ReleaseClipboardOwner();
    }
    return g_clipboardOwner != nullptr ? TRUE : FALSE;
}

IDataObject* GetOleClipboardObject() {
    if (g_clipboardBusy) {
        return nullptr;
    }
    ValidateOleClipboardOwner();
    return g_clipboardOwner;
}

//===-- Wait cursor ------------------------------------------------------------------===//

namespace {
void ShowWaitCursor(ModuleState& state) {
    HCURSOR wait = LoadCursorA(nullptr, MAKEINTRESOURCEA(32514) /* IDC_WAIT */);
    HCURSOR previous = SetCursor(wait);
    // Showing it again while it runs must not make the wait cursor the one to restore.
    if (!(previous == wait && state.waitCount != 0)) {
        state.savedCursor = previous;
    }
}
} // namespace

void WaitCursorStep(int delta) {
    ModuleState& state = GetModuleState();
    if (delta > 0) {
        ShowWaitCursor(state);
        ++state.waitCount;
    } else if (delta < 0) {
        if (state.waitCount == 0) {
            return; // an unmatched end must not drive the count below zero
        }
        if (--state.waitCount == 0) {
            SetCursor(state.savedCursor);
        } else {
            ShowWaitCursor(state);
        }
    } else if (state.waitCount != 0) {
        ShowWaitCursor(state);
    }
}

//===-- Safety word ------------------------------------------------------------------===//

void SetModuleSafetyBits(DWORD bits) {
    g_safetyWord |= bits;
}

void ClearModuleSafetyBits(DWORD bits) {
    g_safetyWord &= ~bits;
}

DWORD GetModuleSafetyWord() {
    return g_safetyWord;
}
