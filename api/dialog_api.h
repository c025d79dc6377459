//===- api/dialog_api.h - The end-user dialogs through the API ------*- C++ -*-===//
//
// The launchers of the view's dialogs, declared for hosts in include/zentab.h. The
// dialogs are built above the API, so the API reaches them through one launcher that
// the dialogs side installs when the module starts (as the views' factory is); until
// one is installed no dialog opens and the launchers that report a code answer 1.
//
// A dialog runs modally over the view's window: the view and its workbook stay
// pinned meanwhile, since the dialog pumps messages and the host may be called.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

#include <windows.h>

#include <cstdint>

class ApiView;

/// The view's dialogs that the API opens.
enum class ViewDialog {
    FormatCells,
    FormatObject,
    FormatSheet,
    Options,
    ColWidth,
    DefColWidth,
    RowHeight,
    DefRowHeight,
    Sort,
    DefinedName,
    Find,
    Replace,
    Insert,
    Delete,
    Goto,
    FormatDefaultFont,
    FilePrintSetup,
    FilePageSetup,
    PasteSpecial,
    // A dialog that only asks: its answer goes back to the caller.
    Clear,
};

/// Opens `dialog` over `view`: the view's own checks first (a refusal that concerns
/// the user is shown to the user), then the dialog; `pages` is the page mask of the
/// tabbed dialogs and `designer` the designer flag of Format Sheet. Answers the
/// launcher's code: 0 when the dialog ran or the user was shown why not, 2 for a mask
/// naming no page of the dialog, 35 for a selection the dialog cannot work on
/// without telling the user, or the dialog's own set-up code. A dialog that only asks
/// puts the user's choice into `answer` (null for the others): Clear its clear type
/// (1 to 3) after OK, answering 23 when the user cancelled.
using ViewDialogLauncher = int32_t (*)(ApiView& view, ViewDialog dialog, DWORD pages, BOOL designer,
                                       int32_t* answer);

/// Installs the launcher the API uses (null: none). Used before any installation, it stops the test build.
void SetViewDialogLauncher(ViewDialogLauncher launcher);
/// The installed launcher, or null.
ViewDialogLauncher GetViewDialogLauncher();
