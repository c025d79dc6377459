//===- view/printer_setup.h - One print or preview job -----------*- C++ -*-===//
//
// A job lives on the stack of one print or preview call: it owns the print dialog's
// record (and with it the device-mode and device-names blocks the dialog works on,
// always copies of the sheet's) and the printer's device context. The sheet keeps its
// own blocks between jobs; after OK the dialog's results are copied into the sheet.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "view/print_dialog_host.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSSSheet;
class CSSView;

/// The print dialog's flags of a print job.
inline constexpr DWORD kPrintJobDialogFlags = PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION;

/// One print job.
///
/// Invariants: the dialog's record owns its hDC and both memory blocks; none of them
/// is ever one of the sheet's.
class PrinterSetup {
public:
    /// A job over `view` whose dialog is the installed host's print dialog (the
    /// system's plain one without a host) with `setup` and `dialogFlags`.
    explicit PrinterSetup(CSSView* view, BOOL setup = FALSE, DWORD dialogFlags = kPrintJobDialogFlags);
    PrinterSetup(const PrinterSetup&) = delete;
    PrinterSetup& operator=(const PrinterSetup&) = delete;
    ~PrinterSetup();

    PrintSheetDialog& GetDialog() noexcept { return *m_dialog; }
    PRINTDLGA& GetRecord() noexcept { return m_dialog->GetRecord(); }
    HDC GetPrinterDC() noexcept { return GetRecord().hDC; }
    /// Deletes the printer context the record holds, if any.
    void DeletePrinterDC() noexcept;
    /// Frees the device-mode and device-names blocks the sheet stores and clears its
    /// handles; TRUE when it freed anything.
    static BOOL Free(CSSSheet& sheet);

    bool printWorkbook = false;    ///< the entire workbook, not the selected sheets
    bool previewRequested = false; ///< the dialog's Preview button ended it
    bool noDialog = false;         ///< no print dialog; while laying out: a preview job
    int32_t currentPage = 1;       ///< from 1
    bool prepared = false;         ///< the printer is ready

private:
    std::unique_ptr<PrintSheetDialog> m_dialog;
};

/// The document name the spooler gets for a workbook named `name` (null: none): names
/// of up to 32 bytes are passed whole, longer ones are cut to their first 31 bytes,
/// never inside a double-byte character.
std::string PrintDocumentName(const char* name);

/// The pages of a sheet with `pageCount` pages printed for the range `first` to
/// `last` (both from 1; `allPages`: the range is ignored), in printing order: the step
/// is -1 when last is below first. Pages beyond the count end the run.
std::vector<int32_t> PrintPageSequence(bool allPages, int32_t first, int32_t last, int32_t pageCount);

/// Where a preview into the box `x`, `y`, `width` by `height` puts the corner of the
/// paper, whose printable size is `paper`: the page keeps its shape and is centred
/// along the axis that has room to spare.
POINT PreviewPaperOrigin(int32_t x, int32_t y, int32_t width, int32_t height, SIZE paper);
