//===- dialogs/dialog_launch.cpp - What the view's dialog launchers check first -===//

#include "dialogs/dialog_launch.h"

#include "foundation/module_state.h"
#include "foundation/resource_strings.h"

namespace {

constexpr LaunchCheck Refuse(SSErrorCode message, SSErrorCode result) {
    return LaunchCheck{message, result, false};
}

/// A refused protected sheet: the message, and the code as the result.
constexpr LaunchCheck kProtected = Refuse(SSErrorLockedDocCannotBeModified, SSErrorLockedDocCannotBeModified);
/// The tabbed dialogs show the protection message and report no error.
constexpr LaunchCheck kProtectedTabbed = Refuse(SSErrorLockedDocCannotBeModified, SSErrorNone);
constexpr LaunchCheck kBadMask = Refuse(SSErrorNone, SSErrorBadArgument);
constexpr LaunchCheck kOpen{};

/// Exactly one selected range: 35 when there is none, 14 when there are several.
LaunchCheck CheckOneRange(const DialogLaunchState& state) {
    if (state.selectedRanges <= 0) {
        return Refuse(SSErrorSelection, SSErrorSelection);
    }
    if (state.selectedRanges > 1) {
        return Refuse(SSErrorOnlyOneRange, SSErrorOnlyOneRange);
    }
    return kOpen;
}

/// The sort refuses a protected sheet before it looks at the selection, and any
/// selection but one range with 14: it has no message for an empty one.
LaunchCheck CheckSortLaunch(const DialogLaunchState& state) {
    if (state.sheetProtected) {
        return kProtected;
    }
    if (state.selectedRanges != 1) {
        return Refuse(SSErrorOnlyOneRange, SSErrorOnlyOneRange);
    }
    return kOpen;
}

LaunchCheck CheckTabbed(const DialogLaunchState& state, DWORD pages) {
    if (state.sheetProtected) {
        return kProtectedTabbed;
    }
    return IsValidPageMask(state.pageMask, pages) ? kOpen : kBadMask;
}

} // namespace

bool IsValidPageMask(DWORD mask, DWORD pages) {
    if ((mask & pages) == 0) {
        return false;
    }
    const DWORD everything = pages | kPageMaskInvalidBit;
    return (mask & everything) != everything;
}

LaunchCheck CheckDialogLaunch(DialogLauncher launcher, const DialogLaunchState& state) {
    if (CheckModuleStarted() != SSErrorNone) {
        return Refuse(SSErrorNone, CheckModuleStarted());
    }
    switch (launcher) {
    case DialogLauncher::ColWidth:
    case DialogLauncher::RowHeight:
    case DialogLauncher::DefColWidth:
    case DialogLauncher::DefRowHeight:
    case DialogLauncher::DefinedName:
    case DialogLauncher::FormatDefaultFont:
        return state.sheetProtected ? kProtected : kOpen;
    case DialogLauncher::Find:
    case DialogLauncher::Insert:
    case DialogLauncher::Delete:
        return CheckOneRange(state);
    case DialogLauncher::Replace: {
        // Replace works on one range as well; it changes cells, so protection counts.
        LaunchCheck check = CheckOneRange(state);
        if (check.proceed && state.sheetProtected) {
            check = kProtected;
        }
        return check;
    }
    case DialogLauncher::Sort:
        return CheckSortLaunch(state);
    case DialogLauncher::FormatCells:
        return CheckTabbed(state, kFormatCellsPages);
    case DialogLauncher::FormatObject: {
        LaunchCheck check = CheckTabbed(state, kFormatObjectPages);
        if (check.proceed && state.selectedObjects != 1) {
            check = Refuse(SSErrorNone, SSErrorSelection);
        }
        return check;
    }
    case DialogLauncher::FormatSheet:
        return CheckTabbed(state, kFormatSheetPages);
    case DialogLauncher::Options:
        return CheckTabbed(state, kOptionsPages);
    case DialogLauncher::PasteSpecial:
        return state.canPaste ? kOpen : Refuse(SSErrorNothingToPaste, SSErrorNothingToPaste);
    case DialogLauncher::FilePrintSetup:
    case DialogLauncher::FilePageSetup:
    case DialogLauncher::Goto:
        return kOpen;
    case DialogLauncher::Clear:
        return kOpen;
    }
    return kOpen;
}

LaunchCheck PrepareDialogLaunch(DialogLauncher launcher, const DialogLaunchState& state) {
    const LaunchCheck check = CheckDialogLaunch(launcher, state);
    if (check.message != SSErrorNone) {
        ResourceMessageBox(static_cast<UINT>(check.message), MB_OK | MB_ICONEXCLAMATION);
    }
    return check;
}
