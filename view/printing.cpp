//===- view/printing.cpp - Printing and print preview ---------------------===//
//
// A print job runs the printer's spooling with an abort procedure that pumps the
// thread's messages: the host may be called meanwhile and may delete the view or its
// workbook. Both are pinned for the job and checked after every page; a job whose
// view or workbook went ends at once (the document aborted) and touches neither again.
//
//===----------------------------------------------------------------------===//
#include "view/printer_setup.h"

#include "api/idle_pass.h"
#include "foundation/device_context.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/installed_service.h"
#include "foundation/mbcs_strings.h"
#include "foundation/module_state.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "resources/string_ids.h"
#include "view/borrowed_dc.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

//===-- The dialogs' host and the abort procedure ----------------------------------===//

namespace {

constinit InstalledService<PrintDialogHost> g_printDialogHost("PrintDialogHost");

/// Set by the Printing dialog's Cancel; one per process, as the spooler calls back.
std::atomic<bool> g_userAbort{false};

/// Takes one waiting message and gives it to the windows' pre-translation (the
/// Printing dialog's keyboard handling) or dispatches it; FALSE for WM_QUIT, which
/// is posted again for the loop that waits for it.
BOOL PumpWaitingMessage() {
    MSG message;
    if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        return FALSE;
    if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return FALSE;
    }
    if (!FilterMessage(&message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return TRUE;
}

} // namespace

void SetPrintDialogHost(const PrintDialogHost& host) {
    g_printDialogHost.Install(host);
}

const PrintDialogHost& GetPrintDialogHost() {
    return g_printDialogHost.Get();
}

void SetPrintUserAbort(bool abort) {
    g_userAbort = abort;
}

bool IsPrintUserAbort() {
    return g_userAbort;
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
    if (g_userAbort)
        return FALSE;
    MSG waiting;
    while (::PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE) && PumpWaitingMessage())
        if (g_userAbort)
            return FALSE;
    return TRUE;
}

//===-- The job ----------------------------------------------------------------===//

namespace {

std::unique_ptr<PrintSheetDialog> MakePrintDialog(CSSView* view, BOOL setup, DWORD flags) {
    const PrintDialogHost& host = GetPrintDialogHost();
    if (host.makePrintDialog != nullptr && view != nullptr)
        return host.makePrintDialog(setup, flags, *view);
    return std::make_unique<PrintSheetDialog>(setup, flags, view);
}

} // namespace

PrinterSetup::PrinterSetup(CSSView* view, BOOL setup, DWORD dialogFlags)
    : m_dialog(MakePrintDialog(view, setup, dialogFlags)) {
    GetRecord().nMinPage = 1;
    GetRecord().nMaxPage = 65535;
}

PrinterSetup::~PrinterSetup() {
    DeletePrinterDC();
}

void PrinterSetup::DeletePrinterDC() noexcept {
    if (GetRecord().hDC != nullptr) {
        ::DeleteDC(GetRecord().hDC);
        GetRecord().hDC = nullptr;
    }
}

BOOL PrinterSetup::Free(CSSSheet& sheet) {
    PrintSettings& settings = sheet.GetPrintSettings();
    const BOOL freed = settings.GetDevMode() != nullptr || settings.GetDevNames() != nullptr;
    settings.LoadDevMode(&sheet, nullptr);
    settings.SetDevNames(nullptr);
    return freed;
}

//===-- Texts ------------------------------------------------------------------===//

std::string PrintDocumentName(const char* name) {
    constexpr size_t kWholeUpTo = 32;
    constexpr size_t kCutTo = 31;
    if (name == nullptr)
        return {};
    const size_t length = std::strlen(name);
    if (length <= kWholeUpTo)
        return name;
    // Walk whole characters, so a double-byte character is never split.
    size_t end = 0;
    while (end < kCutTo) {
        const size_t step = IsLeadByte(name + end) ? 2 : 1;
        if (end + step > kCutTo)
            break;
        end += step;
    }
    return std::string(name, end);
}

std::vector<int32_t> PrintPageSequence(bool allPages, int32_t first, int32_t last, int32_t pageCount) {
    std::vector<int32_t> pages;
    if (allPages) {
        for (int32_t page = 1; page <= pageCount; ++page)
            pages.push_back(page);
        return pages;
    }
    const int32_t step = last < first ? -1 : 1;
    for (int32_t page = first; page != last + step && page >= 1 && page <= pageCount; page += step)
        pages.push_back(page);
    return pages;
}

POINT PreviewPaperOrigin(int32_t x, int32_t y, int32_t width, int32_t height, SIZE paper) {
    POINT origin{x, y};
    if (width <= 0 || height <= 0 || paper.cx <= 0 || paper.cy <= 0)
        return origin;
    // The isotropic mapping keeps the paper's shape: centre it along the axis with room.
    if (int64_t(width) * paper.cy < int64_t(height) * paper.cx)
        origin.y = static_cast<int32_t>(y + (height - int64_t(width) * paper.cy / paper.cx) / 2);
    else
        origin.x = static_cast<int32_t>(x + (width - int64_t(height) * paper.cx / paper.cy) / 2);
    return origin;
}

namespace {

//===-- Device modes -------------------------------------------------------------===//

/// Replaces a block of the dialog's record by `block`, freeing the one it held.
void ReplaceBlock(HGLOBAL& slot, HGLOBAL block) {
    if (slot != nullptr && slot != block)
        ::GlobalFree(slot);
    slot = block;
}

/// Writes the sheet's orientation, paper, copies, quality and resolution into the
/// dialog's device mode.
void WriteSheetSettings(PrintDialog& dialog, const PrintSettings& settings) {
    DEVMODEA* mode = dialog.GetDevMode();
    if (mode == nullptr)
        return;
    mode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    mode->dmOrientation =
        (settings.GetFlags() & kPrintLandscape) != 0 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode->dmPaperSize = static_cast<short>(settings.GetPaperSize());
    mode->dmCopies = static_cast<short>(settings.GetCopies());
    if (settings.GetPrintQuality() != 0) {
        mode->dmFields |= DM_PRINTQUALITY;
        mode->dmPrintQuality = static_cast<short>(settings.GetPrintQuality());
    }
    if (settings.GetVerticalResolution() != 0) {
        mode->dmFields |= DM_YRESOLUTION;
        mode->dmYResolution = static_cast<short>(settings.GetVerticalResolution());
    }
}

/// After OK: the sheet takes copies of the dialog's choice (the dialog frees its own).
void StoreDialogChoice(CSSSheet& sheet, PRINTDLGA& record) {
    PrintSettings& settings = sheet.GetPrintSettings();
    HGLOBAL devMode = CopyHGlobal(record.hDevMode);
    if (settings.LoadDevMode(&sheet, devMode) != SSErrorNone && devMode != nullptr)
        ::GlobalFree(devMode); // a refused block stays ours
    settings.SetDevNames(CopyHGlobal(record.hDevNames));
}

//===-- The job's scopes ---------------------------------------------------------------===//

/// Disables the topmost enabled owner of `window` (up through its parents while they
/// are enabled and not the desktop) for a scope, and enables it again, if it still
/// exists, at the end.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND window) {
        HWND top = window;
        for (HWND parent = top ? ::GetParent(top) : nullptr;
             parent != nullptr && parent != ::GetDesktopWindow() && ::IsWindowEnabled(parent);
             parent = ::GetParent(parent))
            top = parent;
        if (top != nullptr && ::IsWindowEnabled(top)) {
            m_window = top;
            ::EnableWindow(m_window, FALSE);
        }
    }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;
    ~DisabledOwner() {
        if (m_window != nullptr && ::IsWindow(m_window))
            ::EnableWindow(m_window, TRUE);
    }

private:
    HWND m_window = nullptr;
};

/// Keeps the modal-dialog count raised for a scope.
class ModalCount {
public:
    explicit ModalCount(CSSView& view) : m_view(view) { m_view.RaiseModalDialogCount(); }
    ModalCount(const ModalCount&) = delete;
    ModalCount& operator=(const ModalCount&) = delete;
    ~ModalCount() { m_view.LowerModalDialogCount(); }

private:
    CSSView& m_view;
};

/// Holds the idle pass off for a scope.
class IdleHold {
public:
    IdleHold() { SSIdleLock(); }
    IdleHold(const IdleHold&) = delete;
    IdleHold& operator=(const IdleHold&) = delete;
    ~IdleHold() { SSIdleUnlock(); }
};

/// Releases the view's page layout, if one was made, when the scope ends.
class PrintLayoutScope {
public:
    explicit PrintLayoutScope(CSSView& view) : m_view(view) {}
    PrintLayoutScope(const PrintLayoutScope&) = delete;
    PrintLayoutScope& operator=(const PrintLayoutScope&) = delete;
    ~PrintLayoutScope() { m_view.ReleasePrintLayout(); }

private:
    CSSView& m_view;
};

/// Draws page `page` of the view's layout into `dc`: the print pane bound to the
/// context for the page alone.
void PrintLaidOutPage(CSSView& view, CSSDC& dc, PrinterSetup& job, int32_t page) {
    if (!view.BeginPaneDraw(dc.GetSafeHdc(), TRUE))
        return;
    try {
        view.SelectPrintPage(page);
        view.PrintPageContents(dc, job);
    } catch (const CSSException&) {
        // A page that cannot be drawn (a font, the drawing state's stack) stays
        // blank; the job goes on with the next one.
    } catch (const std::bad_alloc&) {
    }
    view.EndPaneDraw();
}

} // namespace

//===-- Printer ------------------------------------------------------------------===//

int32_t CSSView::FillPrintDialog(PrinterSetup& job) {
    PRINTDLGA& record = job.GetRecord();
    record.hwndOwner = GetSafeHwnd();
    const PrintSettings& settings = m_sheet->GetPrintSettings();
    // The dialog frees and may replace what it is given: it works on copies.
    ReplaceBlock(record.hDevNames, CopyHGlobal(settings.GetDevNames()));
    ReplaceBlock(record.hDevMode, CopyHGlobal(settings.GetDevMode()));
    if (record.hDevMode == nullptr) {
        const DWORD flags = record.Flags;
        record.Flags &= ~PD_RETURNDC;
        job.GetDialog().GetDefaults();
        record.Flags = flags;
    }
    if ((settings.GetFlags() & kPrintOrientationUnset) == 0)
        WriteSheetSettings(job.GetDialog(), settings);
    return 1;
}

int32_t CSSView::RunPrintDialog(PrinterSetup& job) {
    for (int attempt = 0; attempt < 2 && m_sheet; ++attempt) {
        FillPrintDialog(job);
        job.DeletePrinterDC();
        if (DoModalDialog(job.GetDialog()) == IDOK) {
            if (m_sheet)
                StoreDialogChoice(*m_sheet, job.GetRecord());
            return IDOK;
        }
        if (::CommDlgExtendedError() == 0 || !m_sheet)
            return IDCANCEL;
        // Only a stored printer that is dropped can make the second attempt differ;
        // without one it would fail (and warn the user) the same way again.
        if (!PrinterSetup::Free(*m_sheet))
            return IDCANCEL;
    }
    return IDCANCEL;
}

int32_t CSSView::PreparePrinter(PrinterSetup& job) {
    PRINTDLGA& record = job.GetRecord();
    if (!job.noDialog) {
        record.nFromPage = record.nMinPage;
        record.nToPage = record.nMaxPage;
        PrintSheetDialog& dialog = job.GetDialog();
        dialog.entireWorkbook = job.printWorkbook ? TRUE : FALSE;
        if (RunPrintDialog(job) != IDOK || record.hDC == nullptr || IsDeletePending())
            return SSErrorCancel;
        job.printWorkbook = dialog.entireWorkbook != FALSE;
        job.previewRequested = dialog.previewRequested != FALSE;
        job.prepared = true;
        return SSErrorNone;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        FillPrintDialog(job);
        if (record.hDC == nullptr)
            job.GetDialog().CreatePrinterDC();
        if (record.hDC != nullptr) {
            record.nFromPage = record.nMinPage;
            record.nToPage = record.nMaxPage;
            record.Flags &= ~PD_PAGENUMS;
            job.prepared = true;
            return SSErrorNone;
        }
        // A printer that is gone is forgotten, so the default one is tried.
        if (PrintJobLost() || !m_sheet)
            break;
        PrinterSetup::Free(*m_sheet);
    }
    return SSErrorUnableToInitializePrinter;
}

//===-- Printing -------------------------------------------------------------------===//

bool CSSView::PrintJobLost() const {
    return IsDeletePending() || m_book == nullptr || m_book->IsDeletePending();
}

int32_t CSSView::FilePrint(BOOL showDialog, BOOL wholeBook) {
    if (!m_book || !m_sheet)
        return SSErrorNothingToPrint;
    // The abort procedure lets the host run: it must find the view and book whole.
    ViewPin viewPin(this);
    BookPin bookPin(m_book);
    ModalCount modal(*this);
    IdleHold idle;
    PrinterSetup job(this);
    job.printWorkbook = wholeBook != FALSE;
    job.noDialog = showDialog == FALSE;
    int32_t result = PreparePrinter(job);
    job.noDialog = false;
    if (result == SSErrorNone && job.previewRequested) {
        // The preview lays out on printers of its own jobs: the context the print
        // dialog made for this one is of no use to it.
        job.DeletePrinterDC();
        return PrintPreviewCommand();
    }
    if (result == SSErrorNone)
        result = PrintSheets(job);
    if (result == SSErrorNone && g_userAbort)
        result = SSErrorCancel;
    return result;
}

int32_t CSSView::PrintPreviewCommand() {
    const PrintDialogHost& host = GetPrintDialogHost();
    if (host.runPreviewDialog == nullptr || !m_book || !m_sheet)
        return SSErrorNothingToPrint;
    ViewPin viewPin(this);
    BookPin bookPin(m_book);
    const INT_PTR ended = host.runPreviewDialog(*this);
    if (ended == -1)
        return SSErrorGeneral;
    if (ended != 0 || PrintJobLost())
        return SSErrorNone;
    // The Print button: the active (or selected) sheets, without the print dialog.
    return FilePrint(FALSE, FALSE);
}

int32_t CSSView::PrintSheets(PrinterSetup& job) {
    HDC printer = job.GetPrinterDC();
    g_userAbort = false;
    m_printStatus.clear();
    m_printOnPort.clear();
    const std::string documentName = PrintDocumentName(m_book->GetTableNameText());
    // Shown by the Printing dialog once it exists: the status texts are substitutions.
    const std::string port = job.GetDialog().GetPortName();
    char onPort[256] = {};
    if (FormatResourceString(onPort, sizeof onPort, IDS_PRINT_ON_PORT, port.c_str(), nullptr) > 0)
        m_printOnPort = onPort;
    const PrintDialogHost& host = GetPrintDialogHost();
    std::unique_ptr<PrintProgress> progress = host.openProgress ? host.openProgress(*this) : nullptr;
    if (progress)
        progress->ShowJob(documentName, job.GetDialog().GetDeviceName(), m_printOnPort);

    DisabledOwner owner(GetSafeHwnd());
    BorrowedDC printerDC(printer, nullptr);
    // The Printing dialog stays usable while everything else of the host waits.
    if (progress && progress->GetWindow() != nullptr)
        ::EnableWindow(progress->GetWindow(), TRUE);
    ::SetAbortProc(printer, PrintAbortProc);
    m_windowState |= kViewPrinting;
    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = documentName.c_str();
    if (::StartDocA(printer, &document) <= 0) {
        m_windowState &= static_cast<uint16_t>(~kViewPrinting);
        ResourceMessageBox(IDS_PRINT_START_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return SSErrorGeneral;
    }

    // StartDoc already calls the abort procedure.
    if (PrintJobLost()) {
        ::AbortDoc(printer);
        return SSErrorCancel;
    }

    const PRINTDLGA& record = job.GetRecord();
    const bool allPages = (record.Flags & PD_PAGENUMS) == 0;
    // Activating a sheet selects it alone: the group is read before the first one.
    std::vector<int32_t> printed;
    for (int32_t index = 0; index < m_book->GetSheetCount(); ++index)
        if (job.printWorkbook || m_windowInfo.IsSheetSelected(index))
            printed.push_back(index);
    const int32_t activeSheet = m_windowInfo.activeSheet;
    const ResourceString pagePattern(IDS_PRINT_PAGE_STATUS);

    int32_t result = SSErrorNone;
    bool laidOut = false;
    bool lost = false;
    for (const int32_t index : printed) {
        ActivateSheet(index);
        if (PrintJobLost() || !m_sheet) {
            lost = true;
            break;
        }
        PrintLayoutScope layout(*this);
        const int32_t code = PreparePrintLayout(printerDC.Get(), job);
        if (code == SSErrorNothingToPrint)
            continue;
        if (code != SSErrorNone) {
            result = code;
            break;
        }
        laidOut = true;
        for (const int32_t page :
             PrintPageSequence(allPages, record.nFromPage, record.nToPage, GetPrintLayout().pageCount)) {
            m_printStatus = SubstituteNumber(pagePattern.GetText(), static_cast<uint32_t>(page));
            if (progress)
                progress->ShowStatus(m_printStatus);
            const int started = ::StartPage(printer);
            // The spooler may call the abort procedure from StartPage as well.
            if (PrintJobLost()) {
                lost = true;
                break;
            }
            if (started <= 0)
                break;
            job.currentPage = page;
            PrintLaidOutPage(*this, printerDC.Get(), job, page);
            const int ended = ::EndPage(printer);
            if (PrintJobLost()) {
                lost = true;
                break;
            }
            if (ended <= 0)
                break;
        }
        if (lost)
            break;
    }

    if (lost) {
        // The host took the view or the workbook away mid-job: end it, touch nothing.
        ::AbortDoc(printer);
        return SSErrorCancel;
    }
    ActivateSheet(activeSheet);
    if (!laidOut) {
        ::AbortDoc(printer);
        result = SSErrorNothingToPrint;
    } else {
        ::EndDoc(printer);
    }
    m_windowState &= static_cast<uint16_t>(~kViewPrinting);
    if (!PrintJobLost())
        RefreshAll(FALSE);
    return result;
}

//===-- Preview ------------------------------------------------------------------===//

int32_t CSSView::PrintPreviewDC(HDC dc, int32_t page, int32_t& pageCount) {
    pageCount = 0;
    if (dc == nullptr)
        return SSErrorBadArgument;
    if (!m_book || !m_sheet)
        return SSErrorNothingToPrint;
    ViewPin viewPin(this);
    BookPin bookPin(m_book);
    PrinterSetup job(this);
    job.noDialog = true;
    job.currentPage = page;
    // Without a printer the page has no room: the layout answers 22.
    PreparePrinter(job);
    HDC printer = job.GetPrinterDC();
    if (printer == nullptr)
        return SSErrorPrintMarginsDontFit;
    IdleHold idle;
    const int saved = ::SaveDC(dc);
    int32_t result = SSErrorNone;
    {
        // The caller's context receives the page; the printer measures.
        BorrowedDC wrapper(dc, printer);
        PrintLayoutScope layout(*this);
        result = PreparePrintLayout(wrapper.Get(), job);
        if (result == SSErrorNone) {
            pageCount = GetPrintLayout().pageCount;
            job.GetRecord().nMaxPage = static_cast<WORD>(std::min<int32_t>(pageCount, 65535));
            const int32_t shown = std::clamp(page, 1, pageCount);
            job.currentPage = shown;
            // The paper: the printer's printable size in the caller's logical units.
            const PrintableArea& paper = GetPrintLayout().printable;
            const HGDIOBJ brush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(dc, 0, 0, paper.width, paper.height);
            ::SelectObject(dc, brush);
            PrintLaidOutPage(*this, wrapper.Get(), job, shown);
        }
    }
    ::RestoreDC(dc, saved);
    return result;
}

int32_t CSSView::PrintPreview(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t page,
                              int32_t& pageCount) {
    pageCount = 0;
    if (width <= 0 || height <= 0)
        return SSErrorBadArgument;
    if (!m_sheet)
        return SSErrorNothingToPrint;
    HDC dc = window ? ::GetDC(window) : nullptr;
    if (dc == nullptr)
        return SSErrorNoWindow;
    SIZE paper{0, 0};
    {
        // The preview's own job: the print dialog's context is never the preview's.
        PrinterSetup job(this);
        job.noDialog = true;
        if (PreparePrinter(job) == SSErrorNone) {
            paper.cx = ::GetDeviceCaps(job.GetPrinterDC(), HORZRES);
            paper.cy = ::GetDeviceCaps(job.GetPrinterDC(), VERTRES);
        }
    }
    int32_t result = SSErrorPrintMarginsDontFit;
    if (paper.cx > 0 && paper.cy > 0) {
        const int saved = ::SaveDC(dc);
        RECT client;
        ::GetClientRect(window, &client);
        ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        ::SetMapMode(dc, MM_ISOTROPIC);
        ::SetWindowExtEx(dc, paper.cx, paper.cy, nullptr);
        ::SetViewportExtEx(dc, width, height, nullptr);
        const POINT origin = PreviewPaperOrigin(x, y, width, height, paper);
        ::SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        result = PrintPreviewDC(dc, page, pageCount);
        ::RestoreDC(dc, saved);
    }
    ::ReleaseDC(window, dc);
    return result;
}
