//===- dialogs/print_dialogs.cpp - Page Setup, Print, Preview and Printing --===//

#include "dialogs/print_dialogs.h"

#include "dialogs/measurement_units.h"
#include "foundation/data_exchange.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "resources/string_ids.h"
#include "view/printer_setup.h"
#include "view/sheet_view.h"

#include <dlgs.h>

#include <algorithm>
#include <memory>

namespace {

//===-- Templates, controls and texts ------------------------------------------------===//

constexpr UINT kPageSetupTemplate = 10114;
constexpr UINT kPrintTemplate = 10137;
// Used when the system's major version is below 4 or cannot be read.
constexpr UINT kOlderPrintTemplate = 10138;
constexpr UINT kPrintingTemplate = 10151;
constexpr UINT kPreviewTemplate = 10245;

constexpr int kHeaderEdit = 10164;
constexpr int kFooterEdit = 10165;
constexpr int kTopMargin = 10153;
constexpr int kLeftMargin = 10155;
constexpr int kBottomMargin = 10156;
constexpr int kRightMargin = 10157;
constexpr int kHeaderMargin = 10158;
constexpr int kFooterMargin = 10160;
constexpr int kUnitList = 10218;
constexpr int kGridlines = 10161;
constexpr int kBlackAndWhite = 10169;
constexpr int kRowHeadings = 10162;
constexpr int kColumnHeadings = 10163;
constexpr int kTopToBottom = 10167;
constexpr int kCenterHorizontally = 10159;
constexpr int kCenterVertically = 10121;
constexpr int kFitToPages = 10202;
constexpr int kPagesWide = 10208;
constexpr int kPagesHigh = 10206;
constexpr int kScale = 10204;

constexpr int kSelectedSheets = 10241;
constexpr int kEntireWorkbook = 10242;
constexpr int kCollatePlaceholder = 10243;
constexpr int kPreviewButton = 10244;

constexpr int kPrintButton = 10246;
constexpr int kPreviewArea = 10247;
constexpr int kNextPage = 10248;
constexpr int kPrevPage = 10249;
/// Posted by the preview's paint, so the page is drawn after the dialog has painted.
constexpr int kDrawPreviewCommand = 12414;

constexpr int kDocumentText = 10277;
constexpr int kDeviceText = 10278;
constexpr int kPortText = 10279;
constexpr int kStatusText = 10280;

constexpr UINT kInvalidMarginSize = 12413;

/// Sent by the Units list's change, so the conversion runs after the list has settled.
constexpr UINT kConvertUnitsMessage = WM_USER + 1;

/// A margin is typed as at most 122 of its unit and may come to at most 48 inches.
constexpr float kLargestTypedMargin = 122.0f;
// Checked after conversion to inches, so it holds whichever unit was typed.
constexpr float kLargestMarginInches = 48.0f;
constexpr int kMarginDigits = 4;

/// The margins' edits, in the order of the dialog's margin texts.
constexpr int kMarginEdits[CPageSetupDlg::kMarginCount] = {kBottomMargin, kFooterMargin, kHeaderMargin,
                                                           kLeftMargin,   kRightMargin,  kTopMargin};

/// The preview's page is drawn 15 pixels clear of the dialog's bottom edge.
constexpr int kPreviewBottomGap = 15;
/// The preview's share of the screen and the paper's shape (width by height).
constexpr double kPreviewScreenShare = 0.9;
constexpr double kPaperAspect = 0.7727;

//===-- Print settings -----------------------------------------------------------------===//

int FlagOf(uint16_t flags, uint16_t bit) {
    return (flags & bit) != 0 ? 1 : 0;
}

// The bit operators promote to int, so the result is cast back. With flags 6 and bit 2, switching
// off gives 4 and leaves the other bit alone.
void SetFlag(uint16_t& flags, uint16_t bit, int on) {
    flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

void LoadPageSetup(CPageSetupDlg& dialog, const PrintSettings& settings) {
    // The unit is a program-wide choice, not a setting of the sheet; StorePageSetup writes it back
    // the same way.
    dialog.m_unit = IsMetricMeasurement() ? kUnitCentimetres : kUnitInches;
    const uint16_t flags = settings.GetFlags();
    dialog.m_blackAndWhite = FlagOf(flags, kPrintBlackAndWhite);
    dialog.m_gridlines = FlagOf(flags, kPrintGridlines);
    dialog.m_rowHeadings = FlagOf(flags, kPrintRowHeadings);
    dialog.m_columnHeadings = FlagOf(flags, kPrintColumnHeadings);
    dialog.m_centerHorizontally = FlagOf(flags, kPrintCenterHorizontally);
    dialog.m_centerVertically = FlagOf(flags, kPrintCenterVertically);
    // The page order is a radio index, so 1 means across then down and 0 the other order.
    dialog.m_pageOrder = FlagOf(flags, kPrintAcrossThenDown);
    dialog.m_fitToPages = FlagOf(flags, kPrintFitToPages);
    const PrintMargins& margins = settings.GetMargins();
    dialog.m_top = margins.top;
    dialog.m_left = margins.left;
    dialog.m_right = margins.right;
    dialog.m_bottom = margins.bottom;
    dialog.m_headerMargin = margins.header;
    dialog.m_footerMargin = margins.footer;
    // The size comes from sizeof, so the dialog's header and footer must remain arrays; a pointer
    // member would pass only the pointer's size.
    CSSStrCopyFit(dialog.m_header, settings.GetHeader(), sizeof dialog.m_header);
    CSSStrCopyFit(dialog.m_footer, settings.GetFooter(), sizeof dialog.m_footer);
    dialog.m_scale = settings.GetScale();
    dialog.m_pagesWide = settings.GetPagesAcross();
    dialog.m_pagesHigh = settings.GetPagesDown();
}

/// The dialog's answer into the sheet's settings.
void StorePageSetup(const CPageSetupDlg& dialog, PrintSettings& settings) {
    SetMetricMeasurement(dialog.m_unit == kUnitCentimetres);
    settings.SetScale(static_cast<uint16_t>(dialog.m_scale));
    // Starts from the sheet's present flags, so that bits the dialog does not show, such as those
    // for orientation, survive.
    uint16_t flags = settings.GetFlags();
    SetFlag(flags, kPrintFitToPages, dialog.m_fitToPages);
    settings.SetFitPages(static_cast<uint16_t>(dialog.m_pagesWide),
                         static_cast<uint16_t>(dialog.m_pagesHigh));
    SetFlag(flags, kPrintBlackAndWhite, dialog.m_blackAndWhite);
    SetFlag(flags, kPrintGridlines, dialog.m_gridlines);
    SetFlag(flags, kPrintRowHeadings, dialog.m_rowHeadings);
    SetFlag(flags, kPrintColumnHeadings, dialog.m_columnHeadings);
    SetFlag(flags, kPrintCenterHorizontally, dialog.m_centerHorizontally);
    SetFlag(flags, kPrintCenterVertically, dialog.m_centerVertically);
    // Only index 1 sets the bit; any other value clears it.
    SetFlag(flags, kPrintAcrossThenDown, dialog.m_pageOrder == 1);
    settings.SetFlags(flags);
    PrintMargins margins = settings.GetMargins();
    margins.top = dialog.m_top;
    margins.left = dialog.m_left;
    margins.bottom = dialog.m_bottom;
    margins.right = dialog.m_right;
    settings.SetMargins(margins);
    settings.SetHeader(dialog.m_header);
    settings.SetFooter(dialog.m_footer);
    // The sheet's own choices go to the printer from now on.
    settings.SetFlags(static_cast<uint16_t>(settings.GetFlags() & ~kPrintOrientationUnset));
    // The earlier SetMargins call still carried the old header and footer distances. This second
    // one completes the same copy, so all six margins end up as the dialog has them.
    margins.header = dialog.m_headerMargin;
    margins.footer = dialog.m_footerMargin;
    settings.SetMargins(margins);
}

/// The control's rectangle in its dialog's client coordinates.
RECT ChildRect(HWND dialog, int id) {
    RECT rect{};
    HWND child = GetDlgItem(dialog, id);
    if (child != nullptr) {
        GetWindowRect(child, &rect);
        // A RECT is laid out as two POINTs, so both corners are mapped in one call; the null
        // source window means screen coordinates. A missing control leaves the rectangle all zero.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    }
    return rect;
}

} // namespace

//===-- Page Setup ---------------------------------------------------------------------===//

CPageSetupDlg::CPageSetupDlg(CSSView* view) : CSSDialog(kPageSetupTemplate, view), m_view(view) {}

// Ties a margin's index to its member, returning a reference so that loading and saving share one
// mapping. The indexes must match the order of kMarginEdits, or an error would point at the wrong
// edit.
double& CPageSetupDlg::MarginInches(MarginText margin) {
    switch (margin) {
    case kBottomText:
        return m_bottom;
    case kFooterText:
        return m_footerMargin;
    case kHeaderText:
        return m_headerMargin;
    case kLeftText:
        return m_left;
    case kRightText:
        return m_right;
    case kTopText:
    // kMarginCount is a count, not a margin. It is listed to complete the switch and shares the
    // return of m_top.
    case kMarginCount:
        break;
    }
    return m_top;
}

// The members stay in inches and only the texts depend on the unit: a margin of 1 inch is turned
// into 2.54 before formatting for centimetres.
void CPageSetupDlg::LoadMarginTexts(int32_t unit) {
    for (int margin = 0; margin < kMarginCount; ++margin) {
        UnitConverter converter;
        converter.Init(unit);
        converter.FromInches(static_cast<float>(MarginInches(static_cast<MarginText>(margin))));
        CSSStrCopyFit(m_marginTexts[margin], converter.Format(kMarginDigits).c_str(), kMarginTextSize);
    }
}

void CPageSetupDlg::SaveMarginTexts(CSSDataExchange* exchange, int32_t unit) {
    for (int margin = 0; margin < kMarginCount; ++margin) {
        UnitConverter converter;
        converter.Init(unit);
        // There are two limits: the first is in the typed unit, the second in inches. 100
        // centimetres is about 39.4 inches and passes; 100 inches passes the first limit but
        // exceeds 48. Even 122 centimetres, about 48.03 inches, is refused by the second.
        if (!converter.Parse(m_marginTexts[margin], kLargestTypedMargin, 0.0f) ||
            converter.ToInches() > kLargestMarginInches)
            FailMargin(exchange, kMarginEdits[margin], kInvalidMarginSize);
        // Margins are stored one by one. When a later one is refused, those before it already hold
        // their new values and the rest keep their old ones.
        MarginInches(static_cast<MarginText>(margin)) = converter.ToInches();
    }
}

// Must not return: SaveMarginTexts would go on to store the refused value. The message is shown
// first, then the edit is named to the exchange, and the exception ends the save.
void CPageSetupDlg::FailMargin(CSSDataExchange* exchange, int controlId, UINT stringId) {
    const ResourceString message(stringId);
    if (m_view != nullptr)
        m_view->ErrorBox(message.GetText(), nullptr);
    exchange->PrepareEditCtrl(controlId);
    ThrowUserException();
}

void CPageSetupDlg::DoDataExchange(CSSDataExchange* exchange) {
    // The texts are in the unit the dialog showed until now.
    const int32_t shownUnit = m_unit;
    // The margin texts have to be rebuilt before the exchange below copies them into the edits.
    if (!exchange->IsSaving())
        LoadMarginTexts(shownUnit);
    exchange->Check(kBlackAndWhite, m_blackAndWhite);
    exchange->Text(kFooterEdit, m_footer, kHeaderFooterSize);
    exchange->Check(kGridlines, m_gridlines);
    exchange->Check(kCenterHorizontally, m_centerHorizontally);
    exchange->Text(kHeaderEdit, m_header, kHeaderFooterSize);
    exchange->Check(kRowHeadings, m_rowHeadings);
    exchange->Check(kColumnHeadings, m_columnHeadings);
    exchange->Check(kCenterVertically, m_centerVertically);
    exchange->Radio(kTopToBottom, m_pageOrder);
    exchange->Check(kFitToPages, m_fitToPages);
    // The counts are checked even when they are not used, so what is kept is valid.
    exchange->TextUInt(kPagesWide, m_pagesWide);
    if (exchange->IsSaving())
        exchange->RangeUInt(m_pagesWide, 1, 256);
    exchange->TextUInt(kPagesHigh, m_pagesHigh);
    if (exchange->IsSaving())
        exchange->RangeUInt(m_pagesHigh, 1, 16384);
    exchange->TextUInt(kScale, m_scale);
    if (exchange->IsSaving())
        exchange->RangeUInt(m_scale, 10, 400);
    for (int margin = 0; margin < kMarginCount; ++margin)
        exchange->Text(kMarginEdits[margin], m_marginTexts[margin], kMarginTextSize);
    // The list counts from 0 with centimetres first, so the unit is shifted by kUnitCentimetres on
    // the way in and back again on the way out.
    int unitIndex = m_unit - kUnitCentimetres;
    exchange->ComboIndex(kUnitList, unitIndex);
    // With nothing selected the index is negative and the unit stays as it was. The margins are
    // parsed last and with shownUnit, because the user typed them before the new unit applied.
    if (exchange->IsSaving()) {
        if (unitIndex >= 0)
            m_unit = unitIndex + kUnitCentimetres;
        SaveMarginTexts(exchange, shownUnit);
    }
}

// Saves the fields in the old unit, then shows them in the new one. With "1" typed in inches and
// centimetres chosen, the save keeps 1 inch and the reload shows it as 2.54. The selection is read
// first because a refused field can end the save before the list is reached, and the reload sets
// the list from m_unit.
void CPageSetupDlg::ConvertUnits() {
    const LRESULT chosen = SendDlgItemMessageA(m_hWnd, kUnitList, CB_GETCURSEL, 0, 0);
    UpdateData(TRUE);
    // The list keeps the user's choice even when a field was refused: the fields then
    // show their last valid values in it.
    if (chosen != CB_ERR)
        m_unit = static_cast<int32_t>(chosen) + kUnitCentimetres;
    UpdateData(FALSE);
}

INT_PTR CPageSetupDlg::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is posted, not sent, so this handler returns to the list before the dialog's
    // fields are rewritten.
    if (message == WM_COMMAND && LOWORD(wParam) == kUnitList && HIWORD(wParam) == CBN_SELCHANGE) {
        PostMessageA(m_hWnd, kConvertUnitsMessage, 0, 0);
        return TRUE;
    }
    if (message == kConvertUnitsMessage) {
        ConvertUnits();
        return TRUE;
    }
    return CSSDialog::DlgProc(message, wParam, lParam);
}

//===-- Print --------------------------------------------------------------------------===//

namespace {

UINT PrintTemplateForSystem() {
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the structure's size is filled in, and a failure here would
    // select the older template.
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwMajorVersion >= 4 ? kPrintTemplate : kOlderPrintTemplate;
}

} // namespace

CPrintSheetDlg::CPrintSheetDlg(BOOL setup, DWORD flags, CSSView* view)
    : PrintSheetDialog(setup, flags, view), m_view(view) {
    PRINTDLGA& record = GetRecord();
    // The flag makes the system use the named template, which it looks up in the module given by
    // hInstance. All three must be set before the dialog is shown.
    record.Flags |= PD_ENABLEPRINTTEMPLATE;
    record.hInstance = GetOwnModule();
    record.lpPrintTemplateName = MAKEINTRESOURCEA(PrintTemplateForSystem());
}

BOOL CPrintSheetDlg::OnInitDialog() {
    const BOOL result = PrintSheetDialog::OnInitDialog();
    // Clears every button whose id lies in the range and checks one, so the two ids must stay
    // adjacent. entireWorkbook is both the starting choice and, after OnOK, the answer.
    CheckRadioButton(m_hWnd, kSelectedSheets, kEntireWorkbook,
                     entireWorkbook ? kEntireWorkbook : kSelectedSheets);
    // The system sizes the collate picture for its own layout: fit it to ours.
    HWND placeholder = GetDlgItem(m_hWnd, kCollatePlaceholder);
    HWND collate = GetDlgItem(m_hWnd, ico3);
    if (placeholder != nullptr && collate != nullptr) {
        RECT client{};
        GetClientRect(placeholder, &client);
        // SWP_NOMOVE makes the zero position irrelevant, so only the size changes. A client
        // rectangle starts at 0,0, so its right and bottom are the width and height.
        SetWindowPos(collate, nullptr, 0, 0, client.right, client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return result;
}

void CPrintSheetDlg::OnOK() {
    // The answers are taken before the base class handles OK, while the dialog's controls are
    // still there to be read.
    entireWorkbook = IsDlgButtonChecked(m_hWnd, kEntireWorkbook) == BST_CHECKED ? TRUE : FALSE;
    previewRequested = m_previewing ? TRUE : FALSE;
    PrintSheetDialog::OnOK();
}

BOOL CPrintSheetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kPreviewButton && HIWORD(wParam) == BN_CLICKED) {
        // Ends as OK does, through the system's own OK, so that the printer and the
        // page range chosen are taken as for printing.
        m_previewing = true;
        SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(m_hWnd, IDOK)));
        m_previewing = false;
        return TRUE;
    }
    return PrintSheetDialog::OnCommand(wParam, lParam);
}

//===-- Print Preview ------------------------------------------------------------------===//

CPrintPreviewDlg::CPrintPreviewDlg(CSSView* view, CSSWindow* parent)
    : CSSDialog(kPreviewTemplate, parent), m_view(view) {}

BOOL CPrintPreviewDlg::OnInitDialog() {
    CSSDialog::OnInitDialog();
    HDC screen = GetDC(nullptr);
    // Without a view or a sheet the preview takes the portrait shape.
    const bool landscape = m_view != nullptr && m_view->GetSheet() != nullptr &&
                           m_view->GetSheet()->GetPrintSettings().IsLandscape();
    if (screen != nullptr) {
        if (landscape) {
            m_initialWidth = static_cast<int32_t>(GetDeviceCaps(screen, HORZRES) * kPreviewScreenShare);
            m_initialHeight = static_cast<int32_t>(m_initialWidth * kPaperAspect);
        } else {
            // The longer side is taken from the screen and the other from the paper's shape. On a
            // screen 1080 pixels high, portrait gives a height of 972 and a width of 751, with
            // fractions cut off.
            m_initialHeight = static_cast<int32_t>(GetDeviceCaps(screen, VERTRES) * kPreviewScreenShare);
            m_initialWidth = static_cast<int32_t>(m_initialHeight * kPaperAspect);
        }
        ReleaseDC(nullptr, screen);
        // The sizes are set before the move because WM_GETMINMAXINFO uses them as the smallest
        // size allowed.
        MoveWindow(m_hWnd, 10, 10, m_initialWidth, m_initialHeight, TRUE);
    }
    return TRUE;
}

// Keeps the area's top left corner and stretches it to the window's right edge and to 15 pixels
// above its bottom. The window's corner is in screen coordinates, so it is converted before the
// sizes are taken.
void CPrintPreviewDlg::FitPreviewArea() {
    HWND area = GetDlgItem(m_hWnd, kPreviewArea);
    if (area == nullptr)
        return;
    const RECT current = ChildRect(m_hWnd, kPreviewArea);
    RECT outer{};
    GetWindowRect(m_hWnd, &outer);
    POINT corner{outer.right, outer.bottom - kPreviewBottomGap};
    ScreenToClient(m_hWnd, &corner);
    // In a very small window the corner can lie before the area's origin; the size then stops at 0
    // instead of going negative.
    SetWindowPos(area, nullptr, current.left, current.top, std::max<LONG>(0, corner.x - current.left),
                 std::max<LONG>(0, corner.y - current.top), SWP_NOZORDER | SWP_NOACTIVATE);
    // The page was drawn for the old size. Repainting the dialog leads back to DrawPage through
    // the posted command.
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPrintPreviewDlg::DrawPage() {
    HWND area = GetDlgItem(m_hWnd, kPreviewArea);
    if (area != nullptr && m_view != nullptr) {
        // The area paints its background first, so it cannot wipe the page later.
        UpdateWindow(area);
        RECT client{};
        GetClientRect(area, &client);
        int32_t pages = 0;
        // The page count is known only from a successful drawing; after an error the previous
        // count stays in force.
        if (m_view->PrintPreview(area, 0, 0, client.right, client.bottom, m_currentPage, pages) ==
            SSErrorNone)
            m_pageCount = pages;
    }
    // Pages count from 1. On page 1 of 3 only Next is enabled, on page 3 only Previous. The
    // buttons are set here because the count may just have changed.
    EnableWindow(GetDlgItem(m_hWnd, kNextPage), m_currentPage < m_pageCount);
    EnableWindow(GetDlgItem(m_hWnd, kPrevPage), m_currentPage >= 2);
}

INT_PTR CPrintPreviewDlg::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETMINMAXINFO:
        // This message can arrive before OnInitDialog has worked out a size; the base class then
        // handles it.
        if (m_initialWidth > 0 && m_initialHeight > 0) {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize.x = m_initialWidth;
            limits->ptMinTrackSize.y = m_initialHeight;
            return TRUE;
        }
        break;
    case WM_SIZE: {
        // The base class handles the new size before the area is fitted to it.
        const INT_PTR result = CSSDialog::DlgProc(message, wParam, lParam);
        FitPreviewArea();
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The empty BeginPaint and EndPaint pair marks the window as painted; without it Windows
        // would keep sending WM_PAINT. The page itself follows when the posted command is handled.
        BeginPaint(m_hWnd, &paint);
        EndPaint(m_hWnd, &paint);
        PostMessageA(m_hWnd, WM_COMMAND, kDrawPreviewCommand, 0);
        return TRUE;
    }
    default:
        break;
    }
    return CSSDialog::DlgProc(message, wParam, lParam);
}

BOOL CPrintPreviewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Tested before the notification code, because the posted command has 0 in its high word, the
    // same value as BN_CLICKED.
    if (id == kDrawPreviewCommand) {
        DrawPage();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case kNextPage:
            // The page number stays between 1 and the last known count. Until a drawing has given
            // that count, the step is governed by the member's starting value.
            if (m_currentPage < m_pageCount)
                ++m_currentPage;
            // Only the number changes here; the repaint draws the page and updates both buttons
            // through DrawPage.
            InvalidateRect(m_hWnd, nullptr, TRUE);
            return TRUE;
        case kPrevPage:
            if (m_currentPage > 1)
                --m_currentPage;
            InvalidateRect(m_hWnd, nullptr, TRUE);
            return TRUE;
        case kPrintButton:
            // Closes with 0, which is neither IDOK nor IDCANCEL, so the result can be told from an
            // ordinary close.
            EndDialog(0);
            return TRUE;
        default:
            break;
        }
    }
    return CSSDialog::OnCommand(wParam, lParam);
}

//===-- Printing -----------------------------------------------------------------------===//

CPrintAbortDlg::CPrintAbortDlg(CSSView* view) : CSSDialog(kPrintingTemplate, view), m_view(view) {}

// A job that ends without being cancelled leaves the window open, so destroying the object closes
// it.
CPrintAbortDlg::~CPrintAbortDlg() {
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CPrintAbortDlg::OnInitDialog() {
    // The pointer is checked before its first character; a null or empty title falls back to the
    // application's name.
    const char* title = m_view != nullptr ? m_view->GetTitle() : nullptr;
    if (title != nullptr && *title != '\0')
        SetWindowTextA(m_hWnd, title);
    else
        SetWindowTextA(m_hWnd, ResourceString(IDS_APP_TITLE).GetText());
    return CSSDialog::OnInitDialog();
}

void CPrintAbortDlg::OnCancel() {
    // Records the abort before the window goes. The dialog is modeless, so it is closed with
    // DestroyWindow instead of being ended with a result, and the object lives on without a
    // window.
    SetPrintUserAbort(true);
    DestroyWindow();
}

// Gives null once the window is gone, even if the handle is still stored. ShowJob and ShowStatus
// depend on this to do nothing after a cancel.
HWND CPrintAbortDlg::GetWindow() const {
    return m_hWnd != nullptr && IsWindow(m_hWnd) ? m_hWnd : nullptr;
}

void CPrintAbortDlg::ShowJob(const std::string& document, const std::string& device,
                             const std::string& onPort) {
    if (GetWindow() == nullptr)
        return;
    SetDlgItemTextA(m_hWnd, kDocumentText, document.c_str());
    SetDlgItemTextA(m_hWnd, kDeviceText, device.c_str());
    SetDlgItemTextA(m_hWnd, kPortText, onPort.c_str());
}

void CPrintAbortDlg::ShowStatus(const std::string& status) {
    if (GetWindow() != nullptr)
        SetDlgItemTextA(m_hWnd, kStatusText, status.c_str());
}

//===-- Launchers and the view's host ----------------------------------------------------===//

void RunPageSetupDialog(CSSView& view) {
    // Remembered so that the answer goes only to the sheet whose settings filled the dialog.
    CSSSheet* sheet = view.GetSheet();
    if (sheet == nullptr)
        return;
    CPageSetupDlg dialog(&view);
    LoadPageSetup(dialog, sheet->GetPrintSettings());
    // The view can change sheets while the dialog runs. The old pointer is only compared here, and
    // is used again only when it is still the view's sheet.
    if (view.DoModalDialog(dialog) != IDOK || view.GetSheet() != sheet)
        return;
    StorePageSetup(dialog, sheet->GetPrintSettings());
    // Page settings can affect what each view of the book shows, so all of them are invalidated,
    // not just this one.
    if (CSSBook* book = view.GetBook())
        book->InvalidateViews();
}

void RunPrintSetupDialog(CSSView& view) {
    // Opens the setup form of the print dialog, with the selection and page-range choices disabled
    // and print-to-file hidden. The job lives only for this call.
    PrinterSetup job(&view, TRUE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE);
    view.RunPrintDialog(job);
}

namespace {

std::unique_ptr<PrintSheetDialog> MakePrintSheetDialog(BOOL setup, DWORD flags, CSSView& view) {
    return std::make_unique<CPrintSheetDlg>(setup, flags, &view);
}

INT_PTR RunPreviewDialog(CSSView& view) {
    // The view serves twice: as the source of the pages and as the parent window.
    CPrintPreviewDlg dialog(&view, &view);
    return view.DoModalDialog(dialog);
}

std::unique_ptr<PrintProgress> OpenPrintProgress(CSSView& view) {
    auto dialog = std::make_unique<CPrintAbortDlg>(&view);
    // If the window cannot be created the caller receives null, and the dialog object is freed on
    // return.
    if (!dialog->CreateModeless())
        return nullptr;
    // The caller owns the returned object and keeps the window open by holding it; releasing it
    // runs the destructor that closes the window.
    ShowWindow(dialog->GetSafeHwnd(), SW_SHOW);
    return dialog;
}

} // namespace

// Registers the three functions above as the way to open the print dialogs, so it has to run
// before the first print or preview that needs them.
void InstallPrintDialogs() {
    PrintDialogHost host;
    host.makePrintDialog = MakePrintSheetDialog;
    host.runPreviewDialog = RunPreviewDialog;
    host.openProgress = OpenPrintProgress;
    SetPrintDialogHost(host);
}
