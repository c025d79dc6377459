//===- foundation/module_state.h - Module start-up and application services -*- C++ -*-===//
//
// The one module object, ModuleState, holds what every window and painting routine
// shares: the module handles, the cursors, the interface fonts, the stock brushes and
// pens, two empty regions and the system colours. ModuleStartup brings the library up
// when the control module is attached and ModuleShutdown undoes what must be undone
// before it is unloaded.
//
// The foundation depends on nothing above it: what start-up needs of the layers above
// (the regional settings, the module hooks that reload localised texts, the default
// palette, the font face list) is handed in by the attach routine as one explicit
// table, ModuleServices. The hooks run in the order of that table.
//
// Start-up may fail; the library then stays "not started" and the entry points that
// need it answer CheckModuleStarted's code instead of running on missing fonts and
// window classes.
//
// Also here: the keypad-decimal message filter, the OLE clipboard ownership record,
// the wait cursor and the module-wide safety word.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/error_codes.h"
#include "foundation/gdi_objects.h"
#include "foundation/mbcs_strings.h"

#include <ole2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

//===-- Module hooks ------------------------------------------------------------===//

/// One module hook: reloads one family of localised texts from the resource library.
/// Run answers nonzero to let the next hook run.
struct ModuleHook {
    const char* name;
    BOOL (*Run)();
};

/// Installs hooks as the module-hook list, run first to last. The caller keeps the
/// list alive for as long as it is installed (a constant table of the attach routine).
void SetModuleHooks(std::span<const ModuleHook> hooks);
/// Runs the installed hooks in order, stopping after the first that answers 0; returns
/// the last result (TRUE when there are none).
BOOL RunModuleHooks();

//===-- What start-up needs from above ---------------------------------------------===//

/// The size of the help path buffer, terminator included.
inline constexpr size_t kHelpPathSize = 256;

/// The services start-up and shutdown call in the layers above the foundation. A null
/// optional service is skipped; a null regional-settings loader counts as failing.
struct ModuleServices {
    /// Builds the string layer for the process's code page; returns the maximum
    /// character size, 0 when the code page is refused.
    int (*initCodePage)(HMODULE resourceModule, HMODULE ownModule, BOOL compositeOption) = InitCodePage;
    /// Loads the user's regional settings; FALSE when they cannot be read.
    BOOL (*loadRegionalSettings)() = nullptr;
    /// The module hooks, in running order.
    std::span<const ModuleHook> hooks;
    /// The host's help path (kHelpPathSize bytes), holding the default help file's path.
    char* (*helpFilePath)() = nullptr;
    /// The OLE build version: major in the high 16 bits.
    DWORD (*oleBuildVersion)() = OleBuildVersion;
    /// Told the window-text and window colours whenever the system colours are read
    /// (they are entries 0 and 1 of the default palette).
    void (*systemColorsChanged)(COLORREF windowText, COLORREF window) = nullptr;
    /// Frees the font face list at shutdown.
    void (*releaseFontFaces)() = nullptr;
};

//===-- The module object ------------------------------------------------------------===//

/// The module's cursors, in the order start-up loads them.
enum ModuleCursor : int {
    CursorArrow,  ///< the system arrow
    CursorCell,   ///< application cursor 10101
    CursorSizeWE, ///< the system sizing cursors
    CursorSizeNS,
    CursorSizeNWSE,
    CursorSizeNESW,
    CursorFill,       ///< application cursor 10102
    CursorColumnSize, ///< application cursor 10123
    CursorRowSize,    ///< application cursor 10124
    kModuleCursorCount,
};

/// A calendar date as the system's local clock gives it.
struct ModuleDate {
    int16_t month = 0;
    int16_t day = 0;
    int16_t weekday = 0; ///< the system's day-of-week number, 0 for Sunday
    int16_t year = 0;
};

/// Today's date from the system's local clock.
ModuleDate ReadLocalDate();

/// The one module object.
///
/// Invariants: every wrapper owns what it holds (the system ignores the deletion of a
/// stock object); the brushes made from system colours were made from the colours
/// cached here; between a successful start-up and shutdown every handle is valid.
class ModuleState {
public:
    ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;
    /// The wrappers delete their objects. Runs under the loader lock of the unload.
    ~ModuleState();

    HCURSOR cursors[kModuleCursorCount] = {};
    /// The cursor in effect when start-up ran or the wait cursor began.
    HCURSOR savedCursor = nullptr;
    int waitCount = 0;

    HMODULE ownModule = nullptr;
    /// The language resource library, or the own module when none was found.
    HMODULE resourceModule = nullptr;

    CSSRgn emptyRegions[2];

    CSSBrush nullBrush, whiteBrush, lightGrayBrush, grayBrush, darkGrayBrush, blackBrush;
    CSSBrush buttonFaceBrush, windowBrush;
    CSSBrush buttonShadowBrush, buttonHighlightBrush;

    CSSPen nullPen, whitePen, blackPen;

    /// The third is set once the stock objects exist.
    uint8_t flags[3] = {};
    /// The 10-point user-interface font.
    CSSFont interfaceFont;
    /// The screen's horizontal resolution, for the fill-pattern brushes of the view.
    int patternResolution = 0;
    /// The font as high as a horizontal scroll bar minus one pixel.
    CSSFont scrollBarFont;
    /// Bit 0 is cleared at start-up.
    uint16_t flagWord = 0;

    /// The operating system's platform id (2: Windows NT).
    DWORD platformId = 0;
    int pixelsPerInchX = 96;
    int pixelsPerInchY = 96;
    /// Today's date as the constructor read it; the workbook's date cache starts from
    /// it and writes back each refresh.
    ModuleDate today;

    COLORREF windowTextColor = 0;
    COLORREF windowColor = 0;
    COLORREF buttonFaceColor = 0;
};

/// The module object, made at its first use (start-up at the latest) and destroyed
/// when the module unloads.
ModuleState& GetModuleState();

//===-- Start-up and shutdown ------------------------------------------------------===//

/// Brings the library up: both modules, the code page (refused: message 12029), the
/// regional settings (failed: message 12030), the module hooks, the application
/// title, the help path (when helpFileName is given, its file name becomes
/// helpFileName), the OLE version (major 23), cursors, fonts, regions, stock objects,
/// system colours and the library's window classes. TRUE when every step succeeded;
/// on FALSE the library is not started and CheckModuleStarted answers a code, and no
/// window class of the library is registered (a step that throws counts as failing).
/// Refused (FALSE, the running library untouched) while the library is started.
BOOL ModuleStartup(HMODULE ownModule, HMODULE resourceModule, const char* helpFileName,
                   const ModuleServices& services);
/// Flushes the OLE clipboard, unregisters the library's window classes and frees the
/// font face list; the library is no longer started.
void ModuleShutdown();
/// The part of shutdown that may run while the loader holds its lock, for a module
/// unloaded while still started: unregisters the library's window classes (whose
/// window procedures are about to vanish); the library is no longer started. No OLE,
/// no message box, no loading or freeing of libraries.
void ModuleShutdownAtUnload();

/// Whether the last start-up completed and no shutdown followed.
BOOL IsModuleStarted();
/// SSErrorNone when the library is started, else SSErrorGeneral: what an entry point
/// answers when it cannot run without the module object.
SSErrorCode CheckModuleStarted();

/// Writes fileName over the file name of path (kHelpPathSize bytes): four characters
/// back from the end, then back over letters and digits. A result that would not fit
/// leaves path unchanged (FALSE).
BOOL ReplaceHelpFileName(char* path, const char* fileName);

/// Refreshes the cached system colours, tells the palette, and replaces the brushes
/// made from them.
void UpdateSysColors();

/// The cursor id from the resource module when that is not the own module and has it,
/// else from the own module.
HCURSOR LoadAppCursor(UINT id);

//===-- Message filter ----------------------------------------------------------------===//

/// The pre-translation filter of the control's keyboard handling and of every modal
/// message loop. The keypad decimal key types the regional decimal separator: the
/// key-down is dispatched, then each byte of the separator is sent as WM_CHAR. Other
/// messages of a bound CSSWindow go to its PreTranslateMessage. TRUE when handled.
BOOL FilterMessage(MSG* message);

//===-- OLE clipboard ownership -------------------------------------------------------===//

/// Puts object on the OLE clipboard; on success it becomes the owner (referenced) and
/// the previous owner is released; on failure the previous owner is released only when
/// it is no longer the clipboard's object. Returns the OLE result.
HRESULT SetOleClipboard(IDataObject* object);
/// When the owner is still the clipboard's object, renders its data onto the
/// clipboard so that it outlives the module; then the owner is released. The flush
/// result, or S_OK when there was nothing to flush.
HRESULT FlushOleClipboard();
/// Forgets (releases) an owner that is no longer the clipboard's object. FALSE while a
/// clipboard function runs; else whether an owner remains.
BOOL ValidateOleClipboardOwner();
/// The owner when it is still the clipboard's object (not referenced for the caller);
/// null while a clipboard function runs.
IDataObject* GetOleClipboardObject();

//===-- Wait cursor ------------------------------------------------------------------===//

/// One step of the nested wait cursor: +1 begins (shows it), -1 ends (the last end
/// restores the cursor in effect before the first begin), 0 shows it again while any
/// is running. An end without a begin does nothing.
void WaitCursorStep(int delta);
inline void BeginWaitCursor() {
    WaitCursorStep(+1);
}
inline void EndWaitCursor() {
    WaitCursorStep(-1);
}

/// The wait cursor for the lifetime of the scope.
class WaitCursorScope {
public:
    WaitCursorScope() { BeginWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
    ~WaitCursorScope() { EndWaitCursor(); }
};

//===-- Safety word ------------------------------------------------------------------===//

/// Bit 0 of the safety word: an object of the module was told it must be safe for
/// scripting; members that reach files or other libraries refuse.
inline constexpr DWORD kSafetySafeForScripting = 1;
/// Sets bits of the module-wide safety word.
void SetModuleSafetyBits(DWORD bits);
/// Clears bits of the module-wide safety word (when the last object that asked for
/// them is gone).
void ClearModuleSafetyBits(DWORD bits);
/// The module-wide safety word.
DWORD GetModuleSafetyWord();
