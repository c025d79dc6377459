//===- view/print_dialog_host.h - The dialogs a print job shows -*- C++ -*-===//
//
// Printing and preview belong to the view, but their dialogs (the Print dialog with
// the workbook's own choices, the Print Preview dialog and the modeless Printing
// dialog) are built by the dialogs library above it. The view reaches them through
// this host, which the dialogs side installs at start-up. A program that installs
// an empty host prints through the system's plain print dialog, without a Printing
// dialog, and answers 21 for the preview command.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/common_dialogs.h"

#include <windows.h>

#include <memory>
#include <string>

class CSSView;

/// The print dialog of one job: the system's print (or print setup) dialog and the
/// choices the workbook adds to it, read by the job once the dialog has ended.
class PrintSheetDialog : public PrintDialog {
public:
    PrintSheetDialog(BOOL setup, DWORD flags, CSSWindow* parent) : PrintDialog(setup, flags, parent) {}

    /// Print the entire workbook, not only the selected sheets.
    BOOL entireWorkbook = FALSE;
    /// The dialog ended through its Preview button: preview instead of printing.
    BOOL previewRequested = FALSE;
};

/// The modeless dialog a running job shows, through which the user cancels it.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    /// The dialog's window; null once the user has cancelled (the window is gone).
    virtual HWND GetWindow() const = 0;
    /// The document, the printer and the "on ..." port line.
    virtual void ShowJob(const std::string& document, const std::string& device,
                         const std::string& onPort) = 0;
    /// The page being printed.
    virtual void ShowStatus(const std::string& status) = 0;
};

/// What the dialogs side gives a print job.
struct PrintDialogHost {
    /// The job's print dialog over `view`.
    std::unique_ptr<PrintSheetDialog> (*makePrintDialog)(BOOL setup, DWORD flags, CSSView& view) = nullptr;
    /// Runs the Print Preview dialog over `view`: 0 when it ended with its Print
    /// button, 2 when closed, -1 when it could not be shown.
    INT_PTR (*runPreviewDialog)(CSSView& view) = nullptr;
    /// Creates and shows the Printing dialog of `view`'s job; null when it cannot be
    /// shown (the job goes on without it).
    std::unique_ptr<PrintProgress> (*openProgress)(CSSView& view) = nullptr;
};

/// Installs the host the print jobs use (every member may be null).
void SetPrintDialogHost(const PrintDialogHost& host);
/// The installed host; a use before any installation stops the test build.
const PrintDialogHost& GetPrintDialogHost();

/// The process-wide request of the user to stop the running job: the Printing
/// dialog's Cancel sets it, each job clears it when it starts.
void SetPrintUserAbort(bool abort);
bool IsPrintUserAbort();

/// The abort procedure of a job: FALSE (stop) once the user asked to stop; otherwise
/// pumps the waiting messages (the Printing dialog's among them) and answers TRUE.
BOOL CALLBACK PrintAbortProc(HDC printer, int error);
