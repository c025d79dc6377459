//===- control/module_entry.cpp - Entry point, attach and detach of zentab.dll -===//
//
// Loading the DLL only records its module handle: start-up shows message boxes,
// loads the language library and registers window classes, none of which may run
// while the loader holds its lock. The attach routine runs instead at the first entry
// point that needs the module, once, and the detach routine when the host asks
// whether the module can unload. A start-up that failed leaves the module attached
// but not started, and the entry points that need it answer a code until the next
// detach.
//
//===----------------------------------------------------------------------===//

#include "control/module_entry.h"

#include "api/idle_pass.h"
#include "api/link_interface.h"
#include "api/view_handles.h"
#include "control/module_hooks.h"
#include "control/module_services.h"
#include "control/object_table.h"
#include "ctlframe/class_factory.h"
#include "ctlframe/server_counts.h"
#include "ctlframe/server_registration.h"
#include "dialogs/designer_frame.h"
#include "formula/registered_function.h"
#include "foundation/idle_pump.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/font_faces.h"
#include "model/intl_settings.h"
#include "model/palette.h"
#include "view/api_view_factory.h"

#include <commctrl.h>
#include <windows.h>

#include <cstring>

namespace {

HMODULE g_ownModule = nullptr;
/// The language library, or the own module when none was found.
HMODULE g_resourceModule = nullptr;

/// Set by the attach routine, cleared by the detach routine; both run under the lock,
/// as entry points may come from any thread. The lock is a static initialiser, so
/// nothing runs at load; unlike a once-flag, the detach can arm it again.
SRWLOCK g_attachLock = SRWLOCK_INIT;
bool g_attached = false;

char g_helpFilePath[kHelpPathSize] = {};
bool g_helpFilePathBuilt = false;

/// Holds the attach lock for a scope.
class AttachLockScope {
public:
    AttachLockScope() noexcept { AcquireSRWLockExclusive(&g_attachLock); }
    AttachLockScope(const AttachLockScope&) = delete;
    AttachLockScope& operator=(const AttachLockScope&) = delete;
    ~AttachLockScope() { ReleaseSRWLockExclusive(&g_attachLock); }
};

/// The module this code is linked into: zentab.dll, or a test program.
HMODULE ModuleOfThisCode() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleOfThisCode), &module);
    return module;
}

BOOL LoadRegionalSettings() {
    return LoadIntlSettings(g_intlSettings) ? TRUE : FALSE;
}

PALETTEENTRY PaletteEntryOf(COLORREF colour) {
    return PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
}

void WriteSystemColorsToPalette(COLORREF windowText, COLORREF window) {
    PALETTEENTRY(&entries)[kPaletteSize] = DefaultPaletteEntries();
    entries[0] = PaletteEntryOf(windowText);
    entries[1] = PaletteEntryOf(window);
}

void FreeFontFaces() {
    FontFaceList::FreeAll();
}

} // namespace

ApiView* NewViewOfStartedModule() {
    if (!EnsureModuleAttached()) {
        return nullptr;
    }
    return NewSheetView();
}

const ModuleServices& ControlModuleServices() {
    static const ModuleServices services = [] {
        ModuleServices s;
        s.loadRegionalSettings = LoadRegionalSettings;
        s.hooks = ControlModuleHooks();
        s.helpFilePath = GetHelpFilePath;
        s.systemColorsChanged = WriteSystemColorsToPalette;
        s.releaseFontFaces = FreeFontFaces;
        return s;
    }();
    return services;
}

//===-- Help path ------------------------------------------------------------------===//

char* GetHelpFilePath() {
    if (!g_helpFilePathBuilt) {
        g_helpFilePathBuilt = true;
        char path[MAX_PATH] = {};
        const HMODULE module = g_ownModule != nullptr ? g_ownModule : GetOwnModule();
        const DWORD length = GetModuleFileNameA(module, path, sizeof path);
        size_t folder = 0;
        if (length > 0 && length < sizeof path) {
            if (const char* separator = CSSStrRChr(path, '\\')) {
                folder = static_cast<size_t>(separator - path) + 1;
            }
        }
        // A folder too long for the help path leaves just the file name: WinHelp then
        // looks for it on its own search path.
        if (folder + std::strlen(kDefaultHelpFileName) + 1 > kHelpPathSize) {
            folder = 0;
        }
        std::memcpy(g_helpFilePath, path, folder);
        std::memcpy(g_helpFilePath + folder, kDefaultHelpFileName, std::strlen(kDefaultHelpFileName) + 1);
    }
    return g_helpFilePath;
}

void SetHelpFilePath(const char* text) {
    g_helpFilePathBuilt = true;
    CSSStrCopyFit(g_helpFilePath, text != nullptr ? text : "", sizeof g_helpFilePath);
}

//===-- Attach and detach ------------------------------------------------------------===//

void InitModule(HMODULE ownModule) {
    const AttachLockScope lock;
    if (g_attached) {
        return;
    }
    g_attached = true;
    g_ownModule = ownModule;
    // The library is looked for beside the module, whose path is split by characters:
    // the string layer learns the code page first (start-up tells it again, with the
    // library).
    InitCodePage(ownModule, ownModule, TRUE);
    g_resourceModule = LoadLanguageResourceLibrary(ownModule);
    // The result is kept by the foundation: the entry points ask it.
    if (!ModuleStartup(ownModule, g_resourceModule, kDefaultHelpFileName, ControlModuleServices())) {
        return;
    }
    RegisterDesignerClass(ownModule);
    // The pump lives in the foundation, the pass it runs in the API above it.
    SetIdlePass(SSUpdate);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
}

void ExitModule() {
    const AttachLockScope lock;
    if (!g_attached) {
        return;
    }
    g_attached = false;
    UnregisterDesignerClass(g_ownModule);
    ModuleShutdown();
    // Freeing a DLL runs its detach code: only here, outside the loader lock.
    FreeFunctionRegistry();
}

void FreeResourceLibrary() {
    const AttachLockScope lock;
    if (g_resourceModule != nullptr && g_resourceModule != g_ownModule) {
        // No text may be looked up in a library that is gone.
        SetResourceModules(g_ownModule, nullptr);
        FreeLibrary(g_resourceModule);
    }
    g_resourceModule = g_ownModule;
}

bool EnsureModuleAttached() noexcept {
    try {
        InitModule(g_ownModule != nullptr ? g_ownModule : ModuleOfThisCode());
    } catch (...) {
        // What start-up did not finish stays not started; the detach undoes the rest.
    }
    return IsModuleStarted() != FALSE;
}

void DetachModule() noexcept {
    try {
        ExitModule();
        FreeResourceLibrary();
    } catch (...) {
        // Shutdown only releases; nothing of it is worth a failure of the caller.
    }
}

HMODULE GetLanguageResourceModule() {
    return g_resourceModule;
}

//===-- DLL entry points ---------------------------------------------------------------===//

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        // The per-thread calls stay on: the runtime is linked in statically and frees
        // each thread's own data (the idle pump's worker's among them) when it ends.
        g_ownModule = instance;
        // Only pointers are stored: the start-up waits for the first view.
        InstallModuleServices();
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // Unloaded by FreeLibrary without the host asking DllCanUnloadNow: the
        // window classes must not outlive their window procedures. The rest (the
        // clipboard flush, the language library) cannot be done under the loader
        // lock; at process exit (reserved set) nothing needs doing.
        if (g_attached) {
            UnregisterDesignerClass(g_ownModule);
        }
        ModuleShutdownAtUnload();
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // A module that did not start has no fonts or window classes for a control.
    if (!EnsureModuleAttached()) {
        return E_UNEXPECTED;
    }
    InstallControlServer();
    return GetServerClassObject(classId, interfaceId, object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    // A host's views need the module started: their workbooks, windows and texts;
    // its links are kept here, waiting for their workbooks; its objects, class
    // factories and locks are counted by the framework.
    if (ModuleLockCount() != 0 || ViewHandles().GetCount() != 0 || LiveLinkCount() != 0) {
        return S_FALSE;
    }
    // The module may go: it is detached here, outside the loader lock, and attaches
    // again at the next entry point.
    DetachModule();
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    // Registration needs only the table and the type library: no start-up.
    InstallControlServer();
    return RegisterServer();
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    InstallControlServer();
    return UnregisterServer();
}
