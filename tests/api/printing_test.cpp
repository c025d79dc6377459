// Printing and print preview against a printer this program adds to its own Wine
// prefix (and removes again): Wine's PostScript driver on the port "FILE:".
#include "api_test_support.h"

#include "model/book.h"
#include "model/sheet.h"
#include "model/view_settings.h"
#include "support/engine_start_up.h"
#include "support/thread_dialogs.h"
#include "foundation/device_context.h"
#include "foundation/resource_strings.h"
#include "view/printer_setup.h"
#include "view/sheet_view.h"
#include "view/view_test_support.h"
#include "test_printer.h"

#include <windows.h>
#include <winspool.h>

#include <dlgs.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

//===-- Texts and page order (no printer needed) -------------------------------===//

TEST(PrintJobTexts, DocumentNameIsCutAt31BytesOnlyWhenLongerThan32) {
    // The limit and the cut differ by one: 32 bytes still go through whole, while the 40 digits
    // come back as their first 31.
    const std::string name32(32, 'n');
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {nullptr, ""},
        {"Budget", "Budget"},
        {name32.c_str(), name32},
        {"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(PrintDocumentName(c.name), c.expected);
    }
    // Code page 932 is Japanese, where 0x82 starts a two-byte character. The name has 30 + 2 + 4 =
    // 36 bytes, so it must be cut, and a plain cut at 31 would leave half of the pair behind.
    // Under another code page the same bytes may be separate characters, so the check would not
    // hold there.
    if (GetACP() == 932) {
        // 30 single bytes, then a double-byte character over bytes 30 and 31: it goes whole.
        const std::string name = std::string(30, 'a') + "\x82\xa0" + "tail";
        EXPECT_EQ(PrintDocumentName(name.c_str()), std::string(30, 'a'));
    }
}

TEST(PrintJobTexts, PageStatusIsSubstitutedNeverFormatted) {
    // The marker is replaced as text. Passing a resource text to a printf function instead would
    // make a stray %s or %n look for arguments that do not exist.
    EXPECT_EQ(SubstituteNumber("Page %u", 7), "Page 7");
    // A translated text with other markers keeps them as text.
    EXPECT_EQ(SubstituteNumber("%s%n Seite %u", 12), "%s%n Seite 12");
    // With no marker to replace, the number is appended directly, without a space.
    EXPECT_EQ(SubstituteNumber("Page", 3), "Page3");
}

// Page numbers are 1-based. With `all` set, first and last are ignored, as the first case with 0
// and 0 shows. A rising range is clipped at the count, so 3..9 of 4 gives 3, 4. A range that
// starts beyond the last page is empty even when it runs downwards, so 9..1 of 4 gives nothing
// rather than 4, 3, 2, 1.
TEST(PrintJobPages, RangesRunInTheirOwnDirectionAndStopAtTheLastPage) {
    const struct {
        bool all;
        int32_t first, last, count;
        std::vector<int32_t> expected;
    } cases[] = {
        {true, 0, 0, 3, {1, 2, 3}}, {false, 3, 1, 4, {3, 2, 1}}, {false, 2, 4, 4, {2, 3, 4}},
        {false, 3, 9, 4, {3, 4}},   {false, 5, 9, 4, {}},        {false, 9, 1, 4, {}},
        {false, 2, 2, 4, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " of " << c.count);
        EXPECT_EQ(PrintPageSequence(c.all, c.first, c.last, c.count), c.expected);
    }
}

// PrinterDC creates a new context on each call, and the caller must delete it.
class PrintingTest : public PrinterViewTest {
protected:
    /// The default printer's context (A4 at 300 dpi here).
    static HDC PrinterDC() { return CreateDCW(L"WINSPOOL", kTestPrinterName, nullptr, nullptr); }
};

TEST_F(PrintingTest, PrinterIsA4At300Dpi) {
    HDC printer = PrinterDC();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 300);
    // A4 is 210 mm wide: 210 / 25.4 * 300 is about 2480 dots. The tolerance takes up the driver's
    // rounding.
    EXPECT_NEAR(GetDeviceCaps(printer, PHYSICALWIDTH), 2480, 2);
    DeleteDC(printer);
}

TEST_F(PrintingTest, ActiveSheetAndWholeWorkbookPrint) {
    EXPECT_EQ(SSFilePrint(Hss(), 0), 0);
    ASSERT_EQ(SSSetNumSheets(Hss(), 3), 0);
    // Only the third sheet gets text here and the second stays blank. The workbook job must still
    // answer 0, although a blank sheet printed by itself gives SSErrorNothingToPrint.
    ASSERT_EQ(SSSetTextSRC(Hss(), 3, 2, 2, "third"), 0);
    ASSERT_EQ(SSSetSheet(Hss(), 3), 0);
    EXPECT_EQ(SSFilePrintEx(Hss(), 0, 1), 0);
    // Activating each printed sheet selects it alone; the job gives the view back.
    const BookWindowInfo& info = View().GetWindowInfo();
    // The view counts sheets from 0, so index 2 is the sheet that SSSetSheet calls 3.
    EXPECT_EQ(info.activeSheet, 2);
    EXPECT_EQ(info.CountSelected(), 1);
    EXPECT_TRUE(info.IsSheetSelected(2));
    // The status keeps the last page printed. It reads "Page 1" after the third sheet because page
    // numbers start again on each sheet.
    EXPECT_EQ(View().GetPrintStatus(), "Page 1");
    EXPECT_EQ(View().GetPrintOnPort(), "on FILE:");
}

TEST_F(PrintingTest, SheetWithNothingToPrintAbortsTheDocument) {
    // The added second sheet has no cells at all, so its layout has no page to offer.
    ASSERT_EQ(SSSetNumSheets(Hss(), 2), 0);
    ASSERT_EQ(SSSetSheet(Hss(), 2), 0);
    EXPECT_EQ(SSFilePrint(Hss(), 0), SSErrorNothingToPrint);
}

TEST_F(PrintingTest, PreviewRefusesAnEmptyBox) {
    int pages = -1;
    // The window is not shown; it only gives the preview something to draw on.
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    // First the horizontal extent is 0, then the vertical one. Either alone is refused, and the
    // third call shows that the same window works with a proper box.
    EXPECT_EQ(SSPrintPreviewEx(Hss(), window, 0, 0, 0, 100, 1, &pages), SSErrorBadArgument);
    EXPECT_EQ(SSPrintPreviewEx(Hss(), window, 0, 0, 100, 0, 1, &pages), SSErrorBadArgument);
    EXPECT_EQ(SSPrintPreviewEx(Hss(), window, 0, 0, 100, 100, 1, &pages), 0);
    EXPECT_EQ(pages, 1);
    DestroyWindow(window);
}

/// Cells named by their references at the corners of pages cut by manual breaks:
/// `columnBreaks` and `rowBreaks` (1-based, a break left of or above the index).
void NamePageCorners(HSS hss, const std::vector<int>& columnBreaks, const std::vector<int>& rowBreaks) {
    // Row 1 and column 1 start the first page without a break, so they are put in before the break
    // positions. Breaks {3} and {3} thus name A1, A3, C1 and C3.
    std::vector<int> columns{1}, rows{1};
    for (const int column : columnBreaks) {
        // A failed ASSERT returns from this helper only; the calling test goes on and has to
        // notice by its own checks.
        ASSERT_EQ(SSAddColPageBreak(hss, column), 0);
        columns.push_back(column);
    }
    for (const int row : rowBreaks) {
        ASSERT_EQ(SSAddRowPageBreak(hss, row), 0);
        rows.push_back(row);
    }
    for (const int column : columns)
        for (const int row : rows) {
            // The column becomes a single letter, so columns must lie in 1..26: column 3 and row 5
            // give "C5".
            const std::string name = std::string(1, char('A' + column - 1)) + std::to_string(row);
            ASSERT_EQ(SSSetTextRC(hss, row, column, name.c_str()), 0);
        }
}

/// Prints through the print dialog with the page range `first` to `last` chosen.
int PrintPagesThroughTheDialog(HSS hss, int first, int last) {
    // The step recognises the print dialog by its first page-number field, edt1, and answers false
    // for a dialog that lacks it, leaving that one untouched.
    DialogDriver driver("", {[&](HWND dialog) {
                            if (GetDlgItem(dialog, edt1) == nullptr)
                                return false;
                            // In the common print dialog rad3 is the "Pages" choice. It has to be
                            // checked, since the numbers in edt1 and edt2 count only under that
                            // choice.
                            CheckRadioButton(dialog, rad1, rad3, rad3);
                            SetDlgItemInt(dialog, edt1, static_cast<UINT>(first), FALSE);
                            SetDlgItemInt(dialog, edt2, static_cast<UINT>(last), FALSE);
                            PressButton(dialog, IDOK);
                            return true;
                        }});
    const int code = SSFilePrint(hss, 1);
    // Without this check a job that returned before showing its dialog could pass for one that
    // printed the chosen range.
    EXPECT_TRUE(driver.Finished());
    return code;
}

TEST_F(PrintingTest, DialogRangesPrintInTheirOwnOrderAndOneBeyondTheEndStillEndsTheDocument) {
    // Four pages cut from one area, and a second area of one page after them.
    NamePageCorners(Hss(), {3}, {3});
    // Row 9, column 9 is I9, the whole of the second print area and therefore page 5.
    ASSERT_EQ(SSSetTextRC(Hss(), 9, 9, "fifth"), 0);
    ASSERT_EQ(SSSetPrintArea(Hss(), "$A$1:$D$4,$I$9:$I$9"), 0);
    // 3 to 1 prints downwards and ends on page 1; 1 to 5 crosses into the second area; 4 to 9
    // stops at page 5. 6 to 9 prints nothing, yet the job answers 0. Its empty status also shows
    // that each job clears the status, because the case before left "Page 5" there.
    const struct {
        int first, last;
        const char* lastPrinted;
    } cases[] = {{3, 1, "Page 1"}, {1, 5, "Page 5"}, {4, 9, "Page 5"}, {6, 9, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " to " << c.last);
        EXPECT_EQ(PrintPagesThroughTheDialog(Hss(), c.first, c.last), 0);
        EXPECT_EQ(View().GetPrintStatus(), c.lastPrinted);
    }
}

TEST_F(PrintingTest, DialogWorksOnCopiesAndTheSheetKeepsTheChoice) {
    ASSERT_EQ(PrintPagesThroughTheDialog(Hss(), 1, 1), 0);
    CSSSheet& sheet = *View().GetSheet();
    HGLOBAL kept = sheet.GetPrintSettings().GetDevMode();
    ASSERT_NE(kept, nullptr) << "the sheet keeps the chosen device mode";
    // A second dialog starts from the kept block; freeing its own must leave it whole.
    ASSERT_EQ(PrintPagesThroughTheDialog(Hss(), 1, 1), 0);
    // The handle is fetched again because the second dialog may have replaced the sheet's block
    // with a new one.
    HGLOBAL now = sheet.GetPrintSettings().GetDevMode();
    ASSERT_NE(now, nullptr);
    // GlobalLock answers null for a block that has been freed, so a dialog that freed the sheet's
    // own block would show up here.
    const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(now));
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(mode->dmDeviceName), "Zentab Test Printer");
    GlobalUnlock(now);
    ASSERT_NE(sheet.GetPrintSettings().GetDevNames(), nullptr);
    // DEVNAMES itself holds just offsets, and the driver, device and port names follow it in the
    // same block. A block no larger than the struct would have no names.
    EXPECT_GT(GlobalSize(sheet.GetPrintSettings().GetDevNames()), sizeof(DEVNAMES));
    EXPECT_EQ(SSFilePrint(Hss(), 0), 0) << "the kept printer prints without the dialog";
}

/// A host window that deletes the view when the message comes: the abort procedure
/// pumps it while the job spools.
LRESULT CALLBACK DeletingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The view's handle travels in wParam, so the window procedure needs no global state.
    if (message == WM_APP) {
        SSDeleteView(static_cast<HSS>(wParam), FALSE);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PrintingTest, ViewDeletedFromTheAbortLoopEndsTheJob) {
    const MessageOnlyWindow host("ZentabDeletingHost", DeletingHostProc);
    ASSERT_NE(host.Get(), nullptr);
    const int live = CSSView::LiveCount();
    // The message is posted, not sent: it waits in this thread's queue until the job's abort
    // procedure pumps messages. Sending it would delete the view before the job had begun.
    PostMessageA(host.Get(), WM_APP, Hss(), 0);
    // Deleting the view in the middle of the job counts as a cancel. The view object has to
    // outlast the job's own use of it, so the live count is compared only after the call has
    // returned.
    EXPECT_EQ(SSFilePrint(Hss(), 0), SSErrorCancel);
    EXPECT_EQ(CSSView::LiveCount(), live - 1) << "the view went once the job let it go";
}

//===-- The page layout ---------------------------------------------------------===//

/// The texts a metafile record draws, as single-byte strings.
int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    // The enumeration hands its data argument through unchanged; here it is the address of the
    // caller's vector.
    auto& texts = *reinterpret_cast<std::vector<std::string>*>(data);
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    if (record->iType == EMR_EXTTEXTOUTW) {
        const auto& text = *reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        // offString counts bytes from the start of the record, not from the emrtext member.
        const auto* chars = reinterpret_cast<const wchar_t*>(bytes + text.emrtext.offString);
        std::string narrow;
        // Each UTF-16 unit is cut to one byte, which keeps ASCII intact. Texts outside ASCII would
        // not compare equal.
        for (DWORD n = 0; n < text.emrtext.nChars; ++n)
            narrow += static_cast<char>(chars[n]);
        texts.push_back(narrow);
    } else if (record->iType == EMR_EXTTEXTOUTA) {
        const auto& text = *reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        // The string in the record need not end in a null, so its length has to come from nChars.
        texts.emplace_back(reinterpret_cast<const char*>(bytes + text.emrtext.offString),
                           text.emrtext.nChars);
    }
    // A nonzero result lets the enumeration go on; 0 would stop it at this record.
    return 1;
}

/// What the preview of `page` writes, recorded in a metafile referenced to the printer.
std::vector<std::string> PreviewTexts(HSS hss, int page, int& pageCount) {
    HDC printer = CreateDCW(L"WINSPOOL", kTestPrinterName, nullptr, nullptr);
    // With the printer as reference device, the recording context answers questions about
    // resolution and paper size as the printer does, so the preview lays out its pages for A4 at
    // 300 dpi.
    HDC recording = CreateEnhMetaFileW(printer, nullptr, nullptr, nullptr);
    // The function returns a value, so an ASSERT, which returns nothing, cannot be used here.
    EXPECT_EQ(SSPrintPreviewDCEx(hss, recording, page, &pageCount), 0);
    // Closing the context ends the recording and yields the metafile; the records can be
    // enumerated only after that.
    HENHMETAFILE metafile = CloseEnhMetaFile(recording);
    std::vector<std::string> texts;
    EnumEnhMetaFile(nullptr, metafile, CollectTexts, &texts, nullptr);
    DeleteEnhMetaFile(metafile);
    DeleteDC(printer);
    return texts;
}

// The whole text of one record must match. Looking for "3" therefore does not find "C3" or "Page
// 3".
bool Shows(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

/// The view's sheet laid out for the test printer as a print job lays it out, for as
/// long as this lives.
class PrinterLayout {
public:
    // A constructor cannot return a result, so the outcome is left in `code`, and a test must
    // check it before it uses Metrics().
    explicit PrinterLayout(CSSView& view)
        : m_view(view), m_job(&view), m_printer(CreateDCW(L"WINSPOOL", kTestPrinterName, nullptr, nullptr)) {
        m_dc.Attach(m_printer);
        m_job.noDialog = true;
        code = m_view.PreparePrintLayout(m_dc, m_job);
    }
    // A copy would release the view's layout and delete the printer context a second time.
    PrinterLayout(const PrinterLayout&) = delete;
    PrinterLayout& operator=(const PrinterLayout&) = delete;
    ~PrinterLayout() {
        // The layout goes first, while its context still exists. Then m_dc gives up the handle, so
        // that it does not hold a context that DeleteDC has destroyed.
        m_view.ReleasePrintLayout();
        m_dc.Detach();
        DeleteDC(m_printer);
    }
    // The metrics belong to the view, not to this object, and must not be used after it is gone.
    // For the same reason the tests end one layout before they prepare the next.
    const PrintPageMetrics& Metrics() const { return m_view.GetPrintLayout(); }
    HDC Printer() const { return m_printer; }

    int32_t code = -1;

private:
    CSSView& m_view;
    PrinterSetup m_job;
    HDC m_printer;
    CSSDC m_dc;
};

TEST_F(PrintingTest, MarginsAreMeasuredFromThePaperAndZeroOnesMeetThePrintableEdge) {
    HDC printer = PrinterDC();
    const int width = GetDeviceCaps(printer, HORZRES), height = GetDeviceCaps(printer, VERTRES);
    // HORZRES is the printable width and PHYSICALWIDTH the whole paper. Half the difference is the
    // unprintable strip on one side, taking both sides to be equal.
    const int edgeX = (GetDeviceCaps(printer, PHYSICALWIDTH) - width) / 2;
    const int edgeY = (GetDeviceCaps(printer, PHYSICALHEIGHT) - height) / 2;
    DeleteDC(printer);
    ASSERT_GT(edgeX, 0) << "the test printer has unprintable edges";
    // Margins lie on the paper: the scale the cells are drawn at leaves them alone.
    for (const auto& [inches, scale] : {std::pair{0.0, 100}, std::pair{1.0, 100}, std::pair{1.0, 50}}) {
        SCOPED_TRACE(testing::Message() << inches << " inches at " << scale << " %");
        ASSERT_EQ(SSSetPrintScale(Hss(), scale, 0, 0, 0), 0);
        ASSERT_EQ(SSSetPrintLeftMargin(Hss(), inches), 0);
        ASSERT_EQ(SSSetPrintRightMargin(Hss(), inches), 0);
        ASSERT_EQ(SSSetPrintTopMargin(Hss(), inches), 0);
        ASSERT_EQ(SSSetPrintBottomMargin(Hss(), inches), 0);
        PrinterLayout layout(View());
        ASSERT_EQ(layout.code, 0);
        const PageRect& page = layout.Metrics().page;
        const int margin = static_cast<int>(inches * 300);
        // Page coordinates start at the printable corner, so the strip is taken off the margin:
        // with a strip of 75 dots, a margin of 300 would begin at 225. A zero margin would begin
        // at -75 and is held at 0.
        EXPECT_EQ(page.left, std::max(margin - edgeX, 0));
        EXPECT_EQ(page.top, std::max(margin - edgeY, 0));
        // On the far sides the strip is added back, and a zero margin is held at the printable
        // width or height.
        EXPECT_EQ(page.right, std::min(width - margin + edgeX, width));
        EXPECT_EQ(page.bottom, std::min(height - margin + edgeY, height));
    }
}

TEST_F(PrintingTest, FittingTakesTheFirstScaleThatFitsIgnoresBreaksAndStopsAtTen) {
    // Thirty columns of the default width are more than one page wide at 100 %.
    ASSERT_EQ(SSSetTextRC(Hss(), 1, 30, "wide"), 0);
    ASSERT_EQ(SSAddColPageBreak(Hss(), 5), 0);
    ASSERT_EQ(SSSetPrintScale(Hss(), 100, 1, 1, 1), 0);
    // The scale is carried out of the block because the layout has to be released before the sheet
    // is changed and laid out again.
    int fitted = 0;
    {
        PrinterLayout layout(View());
        ASSERT_EQ(layout.code, 0);
        EXPECT_EQ(layout.Metrics().pageCount, 1) << "the break is ignored while fitting";
        fitted = layout.Metrics().table.scale;
    }
    EXPECT_GT(fitted, 10);
    EXPECT_LT(fitted, 100);
    // One per cent more, without fitting and without the break, no longer fits.
    ASSERT_EQ(SSRemoveColPageBreak(Hss(), 5), 0);
    // One page at the fitted scale and two at one per cent more prove that fitting found the
    // largest whole percentage that fits, not merely one that does.
    for (const auto& [scale, pages] : {std::pair{fitted, 1}, std::pair{fitted + 1, 2}}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(SSSetPrintScale(Hss(), scale, 0, 0, 0), 0);
        PrinterLayout layout(View());
        ASSERT_EQ(layout.code, 0);
        EXPECT_EQ(layout.Metrics().pageCount, pages);
    }

    // This is the last cell of the sheet, so the used range covers all 16384 rows and 256 columns.
    // Even 10 % cannot bring that onto one page: the scale stops there and several pages remain.
    ASSERT_EQ(SSSetTextRC(Hss(), 16384, 256, "far"), 0);
    ASSERT_EQ(SSSetPrintScale(Hss(), 100, 1, 1, 1), 0);
    PrinterLayout wholeSheet(View());
    ASSERT_EQ(wholeSheet.code, 0);
    EXPECT_EQ(wholeSheet.Metrics().table.scale, 10);
    EXPECT_GT(wholeSheet.Metrics().pageCount, 1);
}

TEST_F(PrintingTest, ARowTallerThanThePageGetsAPageOfItsOwn) {
    ASSERT_EQ(SSSetTextRC(Hss(), 2, 1, "tall"), 0);
    ASSERT_EQ(SSSetTextRC(Hss(), 3, 1, "after"), 0);
    ASSERT_EQ(SSSetRowHeight(Hss(), 2, 2, 32767, 0), 0); // 22 inches
    {
        PrinterLayout layout(View());
        ASSERT_EQ(layout.code, 0);
        ASSERT_EQ(layout.Metrics().table.areas.size(), 1u);
        // Runs are 0-based and include both ends, so {1, 1} is row 2 alone. Row 1 closes its page
        // early because the tall row does not fit below it, and row 3 starts a new page.
        EXPECT_EQ(layout.Metrics().table.areas[0].rows, (PageRuns{{0, 0}, {1, 1}, {2, 2}}));
    }
    int pages = 0;
    EXPECT_TRUE(Shows(PreviewTexts(Hss(), 3, pages), "after"));
    EXPECT_EQ(pages, 3);
    // The real job must get past the oversized row too, not just the preview.
    EXPECT_EQ(SSFilePrint(Hss(), 0), 0);
}

TEST_F(PrintingTest, PagesShowTheirOwnCellsInEitherPageOrder) {
    // Two column pages (A:B, C:...) by three row pages (1:2, 3:4, 5:...).
    NamePageCorners(Hss(), {3}, {3, 5});
    const std::vector<std::string> corners{"A1", "C1", "A3", "C3", "A5", "C5"};
    // Down first, the six pages run A1, A3, A5, C1, C3, C5. Across first, they run A1, C1, A3, C3,
    // A5, C5.
    const struct {
        bool acrossThenDown;
        int page;
        const char* shown;
    } cases[] = {
        {false, 1, "A1"}, {false, 2, "A3"}, {false, 4, "C1"}, {false, 5, "C3"},
        {true, 2, "C1"},  {true, 3, "A3"},  {true, 5, "A5"},  {true, 6, "C5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.acrossThenDown ? "across" : "down") << ", page " << c.page);
        ASSERT_EQ(SSSetPrintLeftToRight(Hss(), c.acrossThenDown ? 1 : 0), 0);
        int pages = 0;
        const auto texts = PreviewTexts(Hss(), c.page, pages);
        EXPECT_EQ(pages, 6);
        // All six corners are looked up on each page, so a page that also draws a neighbour's
        // cells fails as well as one that lacks its own.
        for (const std::string& corner : corners)
            EXPECT_EQ(Shows(texts, corner), corner == c.shown) << corner;
    }
}

TEST_F(PrintingTest, PreviewOfAPageBeyondTheLastShowsTheLast) {
    NamePageCorners(Hss(), {3}, {3});
    int pages = 0;
    // Page 99 is brought back to page 4, whose corner is C3 in either page order. Page 0 below is
    // brought up to page 1.
    const auto last = PreviewTexts(Hss(), 99, pages);
    EXPECT_EQ(pages, 4);
    EXPECT_TRUE(Shows(last, "C3"));
    EXPECT_FALSE(Shows(last, "A1"));
    const auto first = PreviewTexts(Hss(), 0, pages);
    EXPECT_TRUE(Shows(first, "A1"));
    EXPECT_FALSE(Shows(first, "C3"));
}

TEST_F(PrintingTest, PrintTitlesRepeatAboveEveryPage) {
    ASSERT_EQ(SSSetTextRC(Hss(), 1, 1, "title one"), 0);
    ASSERT_EQ(SSSetTextRC(Hss(), 2, 1, "title two"), 0);
    ASSERT_EQ(SSSetTextRC(Hss(), 10, 1, "ten"), 0);
    ASSERT_EQ(SSSetTextRC(Hss(), 30, 1, "thirty"), 0);
    // The breaks make pages of rows 1 to 9, 10 to 29 and 30 onwards. Page 1 contains the title
    // rows anyway; pages 2 and 3 can show them only by repeating them.
    ASSERT_EQ(SSAddRowPageBreak(Hss(), 10), 0);
    ASSERT_EQ(SSAddRowPageBreak(Hss(), 30), 0);
    // IV is column 256, the last one, so the titles are rows 1 and 2 in full width.
    ASSERT_EQ(SSSetPrintTitles(Hss(), "$A$1:$IV$2"), 0);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        int pages = 0;
        const auto texts = PreviewTexts(Hss(), page, pages);
        EXPECT_EQ(pages, 3);
        EXPECT_TRUE(Shows(texts, "title one"));
        EXPECT_TRUE(Shows(texts, "title two"));
        EXPECT_EQ(Shows(texts, "ten"), page == 2);
        EXPECT_EQ(Shows(texts, "thirty"), page == 3);
    }
}

TEST_F(PrintingTest, HeaderAndFooterCountTheLayoutsPages) {
    NamePageCorners(Hss(), {3}, {3});
    // "&P+2" adds to the page number: page 1 prints "3".
    ASSERT_EQ(SSSetPrintHeader(Hss(), "&P+2"), 0);
    ASSERT_EQ(SSSetPrintFooter(Hss(), "&LSheet &A&RPage &P of &N"), 0);
    int pages = 0;
    const auto texts = PreviewTexts(Hss(), 1, pages);
    // The corner cells are named A1, A3, C1 and C3, so a text that is exactly "3" can come only
    // from the header.
    EXPECT_TRUE(Shows(texts, "3"));
    EXPECT_TRUE(Shows(texts, "Page 1 of 4"));
    EXPECT_TRUE(Shows(texts, "Sheet Sheet1"));
}

TEST(PrintPreviewBox, ThePaperKeepsItsShapeCentredAlongTheAxisWithRoom) {
    // A tenth of this paper is 233 by 335.8, which is why the boxes below are built from 233 and
    // 336.
    const SIZE paper{2330, 3358};
    const struct {
        int x, y, width, height;
        POINT origin;
    } cases[] = {
        // Twice as wide as the paper's shape: centred horizontally.
        {10, 20, 2 * 233, 336, {10 + 233 / 2 + 1, 20}},
        // Twice as tall: centred vertically.
        {0, 0, 233, 2 * 336, {0, 336 / 2}},
        {0, 0, 233, 336, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const POINT origin = PreviewPaperOrigin(c.x, c.y, c.width, c.height, paper);
        // In the wide box the height decides the size: the paper becomes about 233 wide, leaving
        // 466 - 233 = 233 spare, half of it on the left. One pixel of tolerance covers the
        // rounding of the scaled size.
        EXPECT_NEAR(origin.x, c.origin.x, 1);
        EXPECT_NEAR(origin.y, c.origin.y, 1);
    }
}

} // namespace
