//===- control/module_entry.cpp - Entry point, attach and detach of zentab.dll -===//
//
// Loading the DLL attaches the module: the language library is chosen and the
// foundation started with the services of the model; unloading detaches it in reverse.
// A start-up that failed leaves the module loaded but not started, and the entry
// points that need it answer a code.
//
//===----------------------------------------------------------------------===//

#include "control/module_entry.h"

#include "control/module_hooks.h"
#include "dialogs/designer_frame.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/font_faces.h"
#include "model/intl_settings.h"
#include "model/palette.h"

#include <commctrl.h>
#include <windows.h>

#include <cstring>

namespace {

HMODULE g_ownModule = nullptr;
/// The language library, or the own module when none was found.
HMODULE g_resourceModule = nullptr;

char g_helpFilePath[kHelpPathSize] = {};
bool g_helpFilePathBuilt = false;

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

//===-- Safety ---------------------------------------------------------------------===//

HRESULT SetInterfaceSafetyOptions(IUnknown* /*object*/, REFIID /*interfaceId*/, DWORD /*optionSetMask*/,
                                  DWORD /*enabledOptions*/) {
    // Once any object was asked to be safe, the whole module is: objects share the
    // workbooks, so one unsafe object would open what the safe one closed.
    SetModuleSafetyBits(kSafetySafeForScripting);
    return S_OK;
}

//===-- Attach and detach ------------------------------------------------------------===//

void InitModule(HMODULE ownModule) {
    g_ownModule = ownModule;
    g_resourceModule = LoadLanguageResourceLibrary(ownModule);
    // The result is kept by the foundation: the entry points ask it, the attach goes on.
    ModuleStartup(ownModule, g_resourceModule, kDefaultHelpFileName, ControlModuleServices());
    RegisterDesignerClass(ownModule);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
}

void ExitModule() {
    UnregisterDesignerClass(g_ownModule);
    ModuleShutdown();
}

void FreeResourceLibrary() {
    if (g_resourceModule != nullptr && g_resourceModule != g_ownModule) {
        // No text may be looked up in a library that is gone.
        SetResourceModules(g_ownModule, nullptr);
        FreeLibrary(g_resourceModule);
    }
    g_resourceModule = g_ownModule;
}

HMODULE GetLanguageResourceModule() {
    return g_resourceModule;
}

//===-- DLL entry points ---------------------------------------------------------------===//

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        // The control is apartment-threaded and never needs per-thread notifications.
        DisableThreadLibraryCalls(instance);
        InitModule(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        ExitModule();
        FreeResourceLibrary();
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID /*classId*/, REFIID /*interfaceId*/,
                                                    void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // A module that did not start has no fonts or window classes for a control.
    if (CheckModuleStarted() != SSErrorNone) {
        return E_UNEXPECTED;
    }
    // The object table arrives with the control framework; until then no class is served.
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    // No object of the module can exist yet.
    return S_OK;
}
