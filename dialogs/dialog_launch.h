//===- dialogs/dialog_launch.h - What the view's dialog launchers check first -*- C++ -*-===//
//
// Before a launcher of the sheet view opens its dialog it checks that the dialog can
// run: that the library started, that the sheet is not protected against the
// dialog's changes, that the page mask names pages of the dialog, and that the
// selection is one the dialog can work on. A refusal names the message the user is
// shown (if any) and the code the launcher returns.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/error_codes.h"

#include <windows.h>

#include <cstdint>

/// The view's dialog launchers.
enum class DialogLauncher {
    ColWidth,
    RowHeight,
    DefColWidth,
    DefRowHeight,
    DefinedName,
    FilePrintSetup,
    FilePageSetup,
    Find,
    Replace,
    FormatCells,
    FormatDefaultFont,
    FormatObject,
    FormatSheet,
    Goto,
    Insert,
    Delete,
    Options,
    PasteSpecial,
    Sort,
    // The caller has checked the selection it asks about.
    Clear,
};

/// Page-mask bits of the tabbed dialogs.
inline constexpr DWORD kFormatCellsPages = 1 | 2 | 4 | 8 | 16 | 32 | 64;
inline constexpr DWORD kFormatObjectPages = 16 | 128 | 256 | 512;
inline constexpr DWORD kFormatSheetPages = 8192 | 16384 | 32768 | 65536;
inline constexpr DWORD kOptionsPages = 1024 | 2048 | 4096 | 16384;
/// With every page of a dialog, this bit makes the mask invalid.
inline constexpr DWORD kPageMaskInvalidBit = 0x80000000u;

/// What a launcher knows of its view when it is asked to open a dialog.
struct DialogLaunchState {
    bool sheetProtected = false;
    int selectedRanges = 1;
    int selectedObjects = 0;
    /// The clipboard holds data the sheet can paste.
    bool canPaste = true;
    /// The page mask of the tabbed dialogs (ignored by the others).
    DWORD pageMask = 0;
};

/// The outcome of a launcher's checks.
struct LaunchCheck {
    /// The message shown to the user (SSErrorNone: none).
    SSErrorCode message = SSErrorNone;
    /// What the launcher returns without opening its dialog.
    SSErrorCode result = SSErrorNone;
    /// Whether the dialog may open.
    bool proceed = true;
};

/// Whether mask names a page of a dialog whose pages are pages: some of them, and not
/// all of them together with kPageMaskInvalidBit.
bool IsValidPageMask(DWORD mask, DWORD pages);

/// The checks of launcher for state. Not started: SSErrorGeneral, no message.
LaunchCheck CheckDialogLaunch(DialogLauncher launcher, const DialogLaunchState& state);

/// Runs the checks and shows the refusal's message over the active window (the
/// application title as caption); returns the check.
LaunchCheck PrepareDialogLaunch(DialogLauncher launcher, const DialogLaunchState& state);
