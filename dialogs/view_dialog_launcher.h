//===- dialogs/view_dialog_launcher.h - The sheet view's dialog launchers -*- C++ -*-===//
//
// The one launcher through which the Workbook API opens the sheet view's dialogs.
// It runs the launcher's checks on the view's state (protection, selection, page
// mask), shows the user the refusals that concern the user in a box owned by the
// view, and then runs the dialog modally over the view.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/dialog_api.h"

/// Opens `dialog` over `view` (a sheet view) as ViewDialogLauncher describes, and for
/// the single-purpose dialogs applies the answer to the sheet, showing a failure as
/// its message. Clear asks what to clear and puts the clear type into `answer`.
int32_t LaunchViewDialog(ApiView& view, ViewDialog dialog, DWORD pages, BOOL designer, int32_t* answer);
