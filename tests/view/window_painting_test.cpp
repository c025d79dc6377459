//===- tests/view/window_painting_test.cpp - The view's paint, highlight, tabs, drawing -===//
//
// Windows of the null driver keep a real surface: what a paint put there is read
// back with BitBlt. The cells themselves are the pane's painting; these tests check
// what the view adds on top of them (the inverted selection, the tabs, the frame of
// Draw) by comparing two drawings that differ only in it, so they hold whatever the
// pane paints.
//
//===----------------------------------------------------------------------===//

#include "view_test_support.h"

#include "foundation/device_context.h"
#include "foundation/module_state.h"
#include "foundation/system_controls.h"
#include "model/draw_state.h"
#include "model/print_settings.h"
#include "support/emf_records.h"
#include "support/gdi_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// The popup window has no border or caption, so its client area is exactly this size, and a bitmap
// of the same size matches it pixel for pixel. Several tests also use the two values as a target's
// extent.
constexpr int kWidth = 300;
constexpr int kHeight = 200;

// A failure here is recorded with EXPECT, because a function that returns a value cannot use
// ASSERT. The caller may therefore get a null window along with a failed test, and it owns the
// window it gets.
HWND NewVisibleWindow() {
    // Another test of the program may have registered the library's classes first.
    static const bool registered = [] {
        WNDCLASSA existing{};
        // The static initializer runs once per process. Registering a class name a second time
        // fails, so the lookup comes first and registration runs just when the class is not found.
        return ::GetClassInfoA(::GetModuleHandleA(nullptr), kWindowClassName, &existing) ||
               RegisterWindowClasses(::GetModuleHandleA(nullptr));
    }();
    EXPECT_TRUE(registered);
    HWND window = ::CreateWindowExA(0, kWindowClassName, "paint", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                    kHeight, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

/// The window's surface as it stands, copied into a bitmap.
void ReadWindow(HWND window, MemoryBitmap& into) {
    // Reading the surface does not trigger a paint. Whatever is still invalid or pending stays as
    // it was, so a test must call Repaint or flush the highlight before it reads a result.
    HDC dc = ::GetDC(window);
    ::BitBlt(into.dc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(window, dc);
}

/// A copy of a region (an empty one for none).
HRGN CopyRegion(const CSSRgn& region) {
    // CombineRgn writes into a region that must already exist, hence the empty rectangle first.
    // The copy is independent of the view's own region, so it can be held across a selection
    // change, and the caller deletes it.
    HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
    if (region.GetHandle())
        ::CombineRgn(copy, region.GetHandle(), nullptr, RGN_COPY);
    return copy;
}

bool InRegion(HRGN region, int x, int y) {
    return ::PtInRegion(region, x, y) != FALSE;
}

/// Checks every pixel of `area` in `after` against `before`: inverted where `inverted`
/// says so, untouched elsewhere. `dx`, `dy` move the region onto the bitmaps.
void ExpectInvertedExactly(const MemoryBitmap& before, const MemoryBitmap& after, const CSSRect& area,
                           const std::function<bool(int, int)>& inverted, int dx = 0, int dy = 0) {
    // `wrong` counts every mismatch but just the first five are reported one by one, so a drawing
    // that is wholly off does not flood the log. `flipped` counts the pixels expected to be
    // inverted.
    int wrong = 0, flipped = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // The predicate is asked in the view's own coordinates; the offset applies to the two
            // bitmaps alone. With dx = 20 and dy = 10, view pixel (50, 40) is read at (70, 50).
            const COLORREF was = before.Pixel(x + dx, y + dy), is = after.Pixel(x + dx, y + dy);
            const bool expectFlip = inverted(x, y);
            flipped += expectFlip;
            // The XOR flips all three colour bytes, as a GDI inversion does: white 0xFFFFFF
            // becomes 0, and grey 0x808080 becomes 0x7F7F7F. The counter advances just for
            // mismatches, since && stops before it otherwise.
            if (is != (expectFlip ? (was ^ 0xFFFFFF) : was) && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << (expectFlip ? " not inverted" : " changed");
        }
    }
    EXPECT_EQ(wrong, 0);
    // Without this check an empty region would pass, as two identical drawings would then satisfy
    // every pixel comparison.
    EXPECT_GT(flipped, 0) << "the case inverts something";
}

/// Fills the process-wide drawing-state stack, so that the next save throws.
class FullSaveStack {
public:
    // The depth is shared by all drawing states of the process, so saving through this one private
    // state uses up the levels that the view's own drawing would need.
    FullSaveStack() : m_bitmap(4, 4) {
        m_wrapper.Attach(m_bitmap.dc());
        while (DrawState::GetSaveDepth() < DrawState::kSaveStackLevels)
            m_state.Save();
    }
    ~FullSaveStack() {
        // Restoring runs down to zero rather than to the depth found at construction, so an
        // instance must be created while no other code holds a saved level.
        while (DrawState::GetSaveDepth() > 0)
            m_state.Restore();
        m_wrapper.Detach();
    }

private:
    MemoryBitmap m_bitmap;
    CSSDC m_wrapper;
    // Declared last because it is given the address of the wrapper. Members are destroyed in
    // reverse, so the state goes before the wrapper, and the wrapper before the bitmap whose
    // context it was attached to.
    DrawState m_state{&m_wrapper};
};

/// The save level of a context: what it stands at now.
int SaveLevel(HDC dc) {
    // SaveDC returns the number of the level it has just pushed, so a context with nothing saved
    // gives 1 and the function answers 0. The pushed level is popped again at once, leaving the
    // context unchanged.
    const int level = ::SaveDC(dc);
    ::RestoreDC(dc, -1);
    return level - 1;
}

/// A view of a book on a visible window of the library's class, laid out, painted,
/// with its selection shown always.
class WindowPaintingTest : public ::testing::Test {
protected:
    // The fixture starts in mode 0, the mode in which the tests take their pictures without an
    // inverted selection. A test that wants the selection visible calls ShowSelections(1) itself.
    void SetUp() override {
        window = NewVisibleWindow();
        view = NewViewOf(NewReadyBook(3));
        view->SetWindow(window);
        ShowSelections(0);
        Repaint();
    }
    void TearDown() override {
        // The view is deleted while the window it was attached to still exists; the window
        // follows.
        CSSView::Delete(view);
        ::DestroyWindow(window);
    }
    void ShowSelections(uint16_t mode) {
        view->GetSettings().SetShowSelections(mode);
        view->UpdateShowSelections();
    }
    // The whole client area is invalidated without asking for a background erase. UpdateWindow
    // then sends WM_PAINT straight away, so the surface is current when this returns.
    void Repaint() {
        ::InvalidateRect(window, nullptr, FALSE);
        ::UpdateWindow(window);
    }
    void Select(int16_t r1, int16_t c1, int16_t r2, int16_t c2) {
        // A failed ASSERT leaves just this helper, not the calling test, and the repaint mark is
        // then not set. On success the change is still to be drawn by Repaint or
        // FlushSelectionHighlight.
        ASSERT_EQ(view->SetSelection(CellRef(r1, c1), CellRef(r2, c2), CellRef(r1, c1), TRUE), 0);
        // As the selection's trackers and keys ask after a change.
        view->MarkSelectionRepaint();
    }

    HWND window = nullptr;
    CSSView* view = nullptr;
};

//===-- The window's paint ----------------------------------------------------===//

TEST_F(WindowPaintingTest, APaintInvertsTheSelectionOverThePaintedCellsAndNothingElse) {
    // The selection is made while the mode is still 0, so the picture read next holds the bare
    // cells and can serve as the baseline for the inverted one.
    Select(1, 1, 3, 2);
    MemoryBitmap hidden(kWidth, kHeight), shown(kWidth, kHeight);
    ReadWindow(window, hidden);

    ShowSelections(1);
    Repaint();
    ReadWindow(window, shown);
    // The expected area comes from the view itself. The test therefore proves that the inverted
    // pixels match the region the view keeps, not that this region lies over the right cells.
    HRGN region = CopyRegion(view->GetUpdateRegion());
    ExpectInvertedExactly(hidden, shown, view->GetSheetAreaRect(),
                          [&](int x, int y) { return InRegion(region, x, y); });
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(window, &update, FALSE)) << "the paint ended";
    // The paint has to consume the pending request as well. A flag left set would mean the
    // highlight still counts as owing after it has been drawn.
    EXPECT_EQ(view->GetStateFlags() & kViewSelectionRepaint, 0);
    ::DeleteObject(region);
}

TEST_F(WindowPaintingTest, ASelectionChangeInvertsOnlyTheCellsItGainedOrLost) {
    ShowSelections(1);
    Select(1, 1, 3, 2);
    Repaint();
    // Grown on one side and shrunk on the other, without a repaint in between.
    const struct { int16_t r1, c1, r2, c2; } steps[] = {{1, 1, 5, 3}, {2, 1, 5, 3}, {6, 4, 6, 4}};
    // The start is rows 1-3 by columns 1-2, 6 cells. The first step gains 9 cells to make 15, the
    // second loses the 3 cells of row 1, and the third drops the remaining 12 and gains one cell
    // elsewhere. Each step compares against the surface the previous one left.
    for (const auto& step : steps) {
        HRGN before = CopyRegion(view->GetUpdateRegion());
        MemoryBitmap was(kWidth, kHeight), is(kWidth, kHeight);
        ReadWindow(window, was);
        Select(step.r1, step.c1, step.r2, step.c2);
        // The flush updates the highlight directly on the window, with no Repaint in between, so
        // the pixels changed here are the work of the flush and not of a full paint.
        view->FlushSelectionHighlight();
        ReadWindow(window, is);
        HRGN after = CopyRegion(view->GetUpdateRegion());
        // A pixel in just one of the two regions must flip. One in both was inverted already and
        // has to be left alone, because inverting it a second time would turn it back to the plain
        // cell.
        ExpectInvertedExactly(was, is, view->GetSheetAreaRect(),
                              [&](int x, int y) { return InRegion(before, x, y) != InRegion(after, x, y); });
        ::DeleteObject(before);
        ::DeleteObject(after);
    }
}

TEST_F(WindowPaintingTest, PrintClientPaintsTheSameSequenceIntoTheGivenContext) {
    // Both pictures go through WM_PRINTCLIENT into memory contexts and share one selection, so the
    // display mode is the single difference between them.
    Select(2, 2, 4, 3);
    MemoryBitmap hidden(kWidth, kHeight), shown(kWidth, kHeight);
    ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hidden.dc()), PRF_CLIENT);
    ShowSelections(1);
    ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shown.dc()), PRF_CLIENT);
    HRGN region = CopyRegion(view->GetUpdateRegion());
    ExpectInvertedExactly(hidden, shown, view->GetSheetAreaRect(),
                          [&](int x, int y) { return InRegion(region, x, y); });
    ::DeleteObject(region);
}

TEST_F(WindowPaintingTest, APaintThatThrowsEndsThePaintAndLeavesTheContextsAsTheyWere) {
    ShowSelections(1);
    Select(1, 1, 2, 2);
    MemoryBitmap host(kWidth, kHeight);
    // Taken before any failure is provoked, so that the same number can be required after the
    // failed drawings: a throw halfway must not leave a saved level behind in the caller's
    // context.
    const int hostLevel = SaveLevel(host.dc());
    {
        FullSaveStack full;
        Repaint(); // WM_PAINT through the system's dispatch
        RECT update{};
        EXPECT_FALSE(::GetUpdateRect(window, &update, FALSE)) << "the paint was ended";
        // The system swallows what unwinds through its dispatch; straight into the
        // window procedure nothing may come out either.
        ::InvalidateRect(window, nullptr, FALSE);
        EXPECT_NO_THROW(view->SendDirect(WM_PAINT, 0, 0));
        EXPECT_FALSE(::GetUpdateRect(window, &update, FALSE)) << "the paint was ended";
        EXPECT_NO_THROW(view->SendDirect(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(host.dc()), PRF_CLIENT));

        // Nonzero counts ask for a range of that size, here two by two. Zero would instead ask
        // Draw to show what fits and to write the counts back.
        int32_t rows = 2, columns = 2;
        const CSSRect target(0, 0, kWidth, kHeight);
        // A full save stack is the drawing state's memory running out.
        EXPECT_EQ(view->DrawToDC(host.dc(), nullptr, target, nullptr), SSErrorNoMemory);
        EXPECT_EQ(view->Draw(host.dc(), 0, 0, 100, 100, 0, 0, rows, columns, 0, 0, 0, 0), SSErrorNoMemory);
        EXPECT_EQ(SaveLevel(host.dc()), hostLevel);
        // The print pane and the pointer to the pane being drawn are state that outlives a single
        // call. Both must be released on the error path too, or the next drawing would find them
        // taken.
        EXPECT_FALSE(view->IsPrintPaneInUse());
        EXPECT_EQ(SheetPane::GetDrawnPane(), nullptr);
    }
    // The closing brace has emptied the save stack again. The same call now succeeding shows that
    // the earlier failures left nothing in the view that blocks drawing.
    int32_t rows = 2, columns = 2;
    EXPECT_EQ(view->Draw(host.dc(), 0, 0, 100, 100, 0, 0, rows, columns, 0, 0, 0, 0), 0) << "drawing again";
}

//===-- Drawing for the host ----------------------------------------------------===//

TEST_F(WindowPaintingTest, DrawingOnAScreenContextShowsTheSelectionAtTheTarget) {
    Select(1, 1, 3, 2);
    // The bitmaps are 40 pixels wider and 20 higher than the target's size, which leaves a margin
    // of 20 at the left and right and 10 at the top and bottom, where stray drawing would show.
    const CSSRect target(20, 10, 20 + kWidth, 10 + kHeight);
    MemoryBitmap hidden(kWidth + 40, kHeight + 20), shown(kWidth + 40, kHeight + 20);
    ASSERT_EQ(view->DrawToDC(hidden.dc(), nullptr, target, nullptr), 0);
    ShowSelections(1);
    // Brings the view's highlight up to date with the new mode before drawing, so that the region
    // copied below describes the selection that the second picture shows.
    view->FlushSelectionHighlight();
    ASSERT_EQ(view->DrawToDC(shown.dc(), nullptr, target, nullptr), 0);
    HRGN region = CopyRegion(view->GetUpdateRegion());
    ExpectInvertedExactly(
        hidden, shown, view->GetSheetAreaRect(), [&](int x, int y) { return InRegion(region, x, y); }, 20,
        10);
    EXPECT_FALSE(shown.HasInk(RECT{0, 0, 20, kHeight + 20})) << "nothing left of the target";
    ::DeleteObject(region);
}

/// What a metafile drawing leaves in the caller's context: a fill the test draws
/// afterwards at (0, 0) must land there when played back.
void ExpectMappingRestored(const MemoryBitmap& played) {
    // Were the mapping left shifted to the target, the fill would start there, at (40, 30) for
    // instance, and not at the corner. The right and bottom are lower bounds because the cells'
    // own ink may reach further. Pixel (7, 7) is the last one of an 8 by 8 fill.
    const RECT ink = played.InkBounds(played.Whole());
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
    EXPECT_GE(ink.right, 8);
    EXPECT_GE(ink.bottom, 8);
    EXPECT_EQ(played.Pixel(7, 7), RGB(0, 0, 0));
}

TEST_F(WindowPaintingTest, DrawingIntoMetafilesShowsNoSelectionAndLeavesTheMappingAsItWas) {
    ShowSelections(1);
    Select(1, 1, 3, 2);
    view->FlushSelectionHighlight();
    const CSSRect target(40, 30, 40 + kWidth / 2, 30 + kHeight / 2);
    HDC screen = ::GetDC(nullptr);
    // Both branches must behave alike: a null attribute context leaves the measuring to the view,
    // while the second round hands it the screen context to measure on.
    for (HDC attribute : {HDC(nullptr), screen}) {
        SCOPED_TRACE(attribute ? "with an attribute context" : "measuring on the screen");
        EmfRecorder emf(RECT{0, 0, kWidth, kHeight});
        ASSERT_EQ(view->DrawToDC(emf.dc(), attribute, target, nullptr), 0);
        ::PatBlt(emf.dc(), 0, 0, 8, 8, BLACKNESS);
        // Finish comes after the fill, so the fill is part of the recording, and before playback,
        // which needs the completed metafile.
        const auto& records = emf.Finish();
        EXPECT_TRUE(EmfRecorder::OfType(records, EMR_INVERTRGN).empty()) << "no selection in a metafile";
        MemoryBitmap played(kWidth, kHeight);
        RECT frame{0, 0, kWidth, kHeight};
        ASSERT_TRUE(::PlayEnhMetaFile(played.dc(), emf.metafile(), &frame));
        ExpectMappingRestored(played);
        // The checked strip lies left of the target, whose left edge is 40. It starts at y = 8 to
        // leave out the test's own fill in the corner.
        EXPECT_FALSE(played.HasInk(RECT{0, 8, 40, kHeight})) << "the cells stay inside the target";

        HDC wmf = ::CreateMetaFileA(nullptr);
        ASSERT_NE(wmf, nullptr);
        ASSERT_EQ(view->DrawToDC(wmf, attribute, target, nullptr), 0);
        ::PatBlt(wmf, 0, 0, 8, 8, BLACKNESS);
        // Closing turns the recording context into a playable handle, after which `wmf` is no
        // longer a context. Unlike the enhanced form, this playback takes no frame rectangle and
        // follows the destination's mapping.
        HMETAFILE metafile = ::CloseMetaFile(wmf);
        MemoryBitmap wmfPlayed(kWidth, kHeight);
        ASSERT_TRUE(::PlayMetaFile(wmfPlayed.dc(), metafile));
        ExpectMappingRestored(wmfPlayed);
        ::DeleteMetaFile(metafile);
    }
    ::ReleaseDC(nullptr, screen);
}

TEST_F(WindowPaintingTest, AMetafileDrawingThatCannotDivideDrawsNothing) {
    const struct {
        const char* what;
        CSSRect target;
        int32_t clientWidth;
        int32_t code;
    } cases[] = {
        {"an empty target", CSSRect(10, 10, 10, 50), kWidth, 1},
        {"a reversed target", CSSRect(50, 50, 10, 10), kWidth, 1},
        {"a view not laid out takes the target's size", CSSRect(0, 0, 100, 80), 0, 0},
    };
    for (const auto& c : cases) {
        // A width of 0 also sets the height to 0, which puts the view in the state of one not laid
        // out. The first two cases keep a real client size, so their target alone is what cannot
        // be divided by: a width of 0 and one of -40.
        view->SetClientSize(c.clientWidth, c.clientWidth ? kHeight : 0);
        EmfRecorder emf(RECT{0, 0, kWidth, kHeight});
        EXPECT_EQ(view->DrawToDC(emf.dc(), nullptr, c.target, nullptr), c.code) << c.what;
        if (c.code != 0) {
            // An enhanced metafile holds a header and an end record even when nothing is drawn, so
            // two records mean an empty drawing.
            EXPECT_LE(emf.Finish().size(), 2u) << c.what << ": nothing recorded";
        }
    }
    // A view without a window is measured on the screen, so it draws too (as the
    // memory workbook's view must).
    CSSView* windowless = NewViewOf(view->GetBook());
    EmfRecorder emf(RECT{0, 0, kWidth, kHeight});
    EXPECT_EQ(windowless->DrawToDC(emf.dc(), nullptr, CSSRect(0, 0, 50, 50), nullptr), 0);
    CSSView::Delete(windowless);
}

TEST_F(WindowPaintingTest, APaneOnAMetafileMeasuresOnItsWrappersAttributeContext) {
    const int32_t screenDigit = view->GetPane().GetDigitWidth();
    // The fallback width checked below is 1. If the screen's digit were 1 as well, the two cases
    // could not be told apart.
    ASSERT_GT(screenDigit, 1);
    // An information context can answer questions about fonts and metrics but cannot be drawn on,
    // which is enough for an attribute context.
    HDC screen = ::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    for (HDC attribute : {screen, HDC(nullptr)}) {
        HDC wmf = ::CreateMetaFileA(nullptr);
        CSSDC wrapper;
        wrapper.Attach(wmf);
        if (attribute)
            wrapper.SetAttribDC(attribute);
        SheetPane copy(view, 0, false, false);
        // The copy takes the resolution of the view's pane, so that its digit width can be
        // compared with the one measured for the window.
        copy.PresetResolution(view->GetPane().pixelsPerInchX, view->GetPane().pixelsPerInchY);
        // The pane gets the bare metafile handle, not the wrapper. It has to reach the attribute
        // context through the wrapper attached to that handle, which is why the wrapper stays
        // attached until after EndPaneDraw.
        ASSERT_TRUE(view->BeginPaneDrawOn(wmf, FALSE, copy));
        view->EndPaneDraw();
        // A metafile cannot measure: without a context that can, the digit is a pixel.
        EXPECT_EQ(copy.GetDigitWidth(), attribute ? screenDigit : 1);
        wrapper.Detach();
        ::DeleteMetaFile(::CloseMetaFile(wmf));
    }
    ::DeleteDC(screen);
}

//===-- The Draw method ---------------------------------------------------------===//

/// The ink of the frame Draw puts around what it drew (the sheet prints gridlines).
class DrawFrameTest : public WindowPaintingTest {
protected:
    void SetUp() override {
        WindowPaintingTest::SetUp();
        PrintSettings& print = view->GetSheet()->GetPrintSettings();
        // The flag is added to those already set, so the sheet's other print options stay as they
        // were.
        print.SetFlags(uint16_t(print.GetFlags() | kPrintGridlines));
    }
    /// A print pane as Draw makes one, laid out at `zoom` over width x height.
    std::unique_ptr<SheetPane> ReferencePane(HDC dc, int32_t width, int32_t height, uint16_t zoom) {
        auto pane = std::make_unique<SheetPane>(view, uint16_t(kAxisDropPartial), false, true);
        pane->SetZoom(zoom);
        pane->BeginDraw(nullptr, dc);
        pane->SetupDevice(dc);
        // The area starts at (0, 0), so the pane's positions are relative to the drawn rectangle
        // and a test adds the x and y it passed to Draw. Size and zoom must match the call under
        // test, or the two layouts differ.
        pane->SetSheetArea(CSSRect(0, 0, width, height));
        pane->Update();
        pane->EndDraw();
        return pane;
    }
};

TEST_F(DrawFrameTest, CountsOfZeroDrawWhatFitsAndSayHowMuch) {
    MemoryBitmap bitmap(400, 300);
    int32_t rows = 0, columns = 0;
    ASSERT_EQ(view->Draw(bitmap.dc(), 30, 20, 250, 150, 0, 0, rows, columns, 0, 0, 0, 0), 0);
    auto pane = ReferencePane(bitmap.dc(), 250, 150, view->GetSheet()->GetPrintSettings().GetScale());
    // The drawing starts at row and column 0, so the index of the last one shown plus one is the
    // count that Draw writes back.
    EXPECT_EQ(rows, pane->Rows().GetLastShown() + 1);
    EXPECT_EQ(columns, pane->Columns().GetLastShown() + 1);
    EXPECT_GT(rows, 1);
    const RECT ink = bitmap.InkBounds(bitmap.Whole());
    EXPECT_EQ(ink.left, 30);
    EXPECT_EQ(ink.top, 20);
    // The last row's gridline runs one gridline width past the last column.
    EXPECT_EQ(ink.right, 30 + std::min(pane->Columns().GetUsedEnd() + 1 + pane->halfPointPenX, 250));
    EXPECT_EQ(ink.bottom, 20 + std::min(pane->Rows().GetUsedEnd() + 1, 150));
}

TEST_F(DrawFrameTest, ARangeTooBigShrinksToTenPerCentAndIsCutAtTheCallersRectangle) {
    MemoryBitmap bitmap(400, 300);
    auto pane = ReferencePane(bitmap.dc(), 120, 60, 100);
    // Fits at 100; needs shrinking; never fits.
    const int32_t fitting = pane->Rows().GetLastFullyVisible() + 1;
    const struct {
        int32_t rows, columns;
        bool shrinks, bottomsOut;
    } cases[] = {{fitting, 1, false, false}, {fitting * 3, 1, true, false}, {4000, 200, true, true}};
    for (const auto& c : cases) {
        auto fit = ReferencePane(bitmap.dc(), 120, 60, 100);
        // FitDrawZoom lays out the pane it is given, and the checks below read the result from
        // `fit`. Each case therefore gets a fresh pane that starts at 100.
        const uint16_t zoom = CSSView::FitDrawZoom(*fit, bitmap.dc(), 0, c.rows, 0, c.columns, 100);
        EXPECT_EQ(zoom < 100, c.shrinks) << c.rows;
        EXPECT_EQ(zoom == 10, c.bottomsOut) << c.rows;
        if (zoom > 10 && zoom < 100) {
            EXPECT_GE(fit->Rows().GetLastFullyVisible() + 1, c.rows) << "fits at " << zoom;
            // Fitting alone would also be true of a zoom far too small. One step larger must fail
            // to show the rows, so the zoom chosen is as large as it can be. At 10 or 100 an end
            // of the range decided, and this does not apply.
            auto larger = ReferencePane(bitmap.dc(), 120, 60, uint16_t(zoom + 1));
            EXPECT_LT(larger->Rows().GetLastFullyVisible() + 1, c.rows) << "not at " << zoom + 1;
        }
        bitmap.Clear();
        int32_t rows = c.rows, columns = c.columns;
        ASSERT_EQ(view->Draw(bitmap.dc(), 50, 40, 120, 60, 0, 0, rows, columns, 0, 0, 0, 0), 0);
        EXPECT_EQ(rows, c.rows) << "counts asked for are not written back";
        const RECT ink = bitmap.InkBounds(bitmap.Whole());
        EXPECT_GE(ink.left, 50);
        EXPECT_GE(ink.top, 40);
        // The rectangle starts at (50, 40) and is 120 by 60, so the ink must end by 170 and 100,
        // even for the range that does not fit at 10 per cent.
        EXPECT_LE(ink.right, 170);
        EXPECT_LE(ink.bottom, 100);
    }
}

TEST_F(DrawFrameTest, ARectangleNarrowerThanTheRangeIsNeverCentredToTheLeft) {
    PrintSettings& print = view->GetSheet()->GetPrintSettings();
    print.SetFlags(uint16_t(print.GetFlags() | kPrintCenterHorizontally | kPrintCenterVertically));
    MemoryBitmap bitmap(400, 300);
    // The first case squeezes 60 columns into 30 pixels, where an offset of half the leftover
    // space could turn negative. The second leaves ample room around a single cell, so real
    // margins are compared.
    const struct { int32_t width, rows, columns; } cases[] = {{30, 1, 60}, {200, 1, 1}};
    for (const auto& c : cases) {
        bitmap.Clear();
        int32_t rows = c.rows, columns = c.columns;
        ASSERT_EQ(view->Draw(bitmap.dc(), 100, 50, c.width, 80, 0, 0, rows, columns, 0, 0, 0, 0), 0);
        const RECT ink = bitmap.InkBounds(bitmap.Whole());
        EXPECT_GE(ink.left, 100) << c.width;
        EXPECT_LE(ink.right, 100 + c.width) << c.width;
        EXPECT_GE(ink.top, 50) << c.width;
        EXPECT_LE(ink.bottom, 130) << c.width;
        // Centred both ways: the margins either side differ by at most a pixel.
        EXPECT_LE(std::abs((ink.left - 100) - (100 + c.width - ink.right)), 1) << c.width;
        EXPECT_LE(std::abs((ink.top - 50) - (130 - ink.bottom)), 1) << c.width;
    }
    // One column wider than the rectangle even at 10 %: it starts at the rectangle's
    // left, where the frame's left line shows, and is cut at its right.
    ASSERT_EQ(view->GetSheet()->SetColWidth(0, 0, 65280, false), 0);
    bitmap.Clear();
    // One column is asked for by number and the rows are left to what fits, so the width alone is
    // the problem in this case.
    int32_t rows = 0, columns = 1;
    ASSERT_EQ(view->Draw(bitmap.dc(), 100, 50, 60, 80, 0, 0, rows, columns, 0, 0, 0, 0), 0);
    EXPECT_FALSE(bitmap.HasInk(RECT{160, 0, 400, 300})) << "cut at the rectangle";
    int leftLine = 0;
    for (int y = 50; y < 130; ++y)
        leftLine += bitmap.Pixel(100, y) == RGB(0, 0, 0);
    // More than half of the 80 pixel rows is enough. The frame follows the rows drawn and need not
    // fill the rectangle's full height.
    EXPECT_GT(leftLine, 40) << "the frame's left line lies at the rectangle's left";
}

TEST_F(DrawFrameTest, APrintScaleOutsideItsRangeDrawsAtTheNearestEnd) {
    MemoryBitmap bitmap(300, 300);
    // The zoom itself is not returned, so the counts of rows and columns that fit into a fixed 200
    // by 200 rectangle stand in for it. Both start at 0 so that DrawRange fills them in.
    auto shown = [&](int32_t scale) {
        int32_t rows = 0, columns = 0;
        EXPECT_EQ(view->DrawRange(bitmap.dc(), 0, 0, 200, 200, 0, 0, rows, columns, 0, 0, 0, 0, TRUE, TRUE,
                                  FALSE, scale, FALSE, FALSE, TRUE),
                  0)
            << scale;
        return std::pair{rows, columns};
    };
    EXPECT_EQ(shown(0), shown(10));
    EXPECT_EQ(shown(-5), shown(10));
    EXPECT_EQ(shown(1000), shown(400));
    // Shows that the counts do depend on the scale; otherwise the equalities above would hold for
    // any treatment of it.
    EXPECT_NE(shown(10), shown(400));
}

//===-- Sheet tabs ---------------------------------------------------------------===//

TEST(SheetTabs, TheShareOfTheWidthIsCutToTheWholeAndNeverOverflows) {
    // Shares are in thousandths: 600 of 500 is 600 * 500 / 1000 = 300, and 5000 counts as 1000.
    // The result is rounded to the nearest pixel, since 0.999 gives 1 and 0.499 gives 0. The last
    // two products exceed 32 bits and need a wider intermediate.
    const struct {
        uint32_t share;
        int32_t width, expected;
    } cases[] = {{600, 500, 300},
                 {0, 500, 0},
                 {1000, 500, 500},
                 {5000, 500, 500},
                 {999, 1, 1},
                 {1, 499, 0},
                 {1000, 2000000000, 2000000000},
                 {600, 1000000000, 600000000}};
    for (const auto& c : cases)
        EXPECT_EQ(TabShareWidth(c.share, c.width), c.expected) << c.share << " of " << c.width;
}

/// The width of `text` in the tab font, as the strip measures it.
int32_t TabTextWidth(HDC dc, const char* text) {
    HFONT font = GetModuleState().scrollBarFont.GetHandle();
    // The stock font stands in when the module has no scroll bar font. The previous font is
    // selected back afterwards, because the context belongs to the caller.
    HGDIOBJ old = ::SelectObject(dc, font ? HGDIOBJ(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    return size.cx;
}

const char* NameOf(const CSSBook& book, int32_t sheet) {
    return book.GetSheet(sheet)->GetName().GetText();
}

TEST(SheetTabs, ManySheetsFillTheAreaFromTheFirstTabShown) {
    std::unique_ptr<CSSBook> book(NewReadyBook(40));
    HDC screen = ::GetDC(nullptr);
    const CSSRect area(10, 0, 310, 17);
    // With 40 sheets the valid first tabs are 0 to 39. A request of 99 becomes 39 and -4 becomes
    // 0, so the strip is not left empty by a number out of range.
    const struct {
        int32_t firstTab, expectedFirst;
    } cases[] = {{0, 0}, {25, 25}, {39, 39}, {99, 39}, {-4, 0}};
    for (const auto& c : cases) {
        const std::vector<SheetTab> tabs = LayoutSheetTabStrip(screen, *book, c.firstTab, area);
        // An ASSERT, since front() and back() below are undefined on an empty vector.
        ASSERT_FALSE(tabs.empty());
        EXPECT_EQ(tabs.front().sheet, c.expectedFirst);
        EXPECT_EQ(tabs.front().left, area.left);
        for (size_t n = 0; n < tabs.size(); ++n) {
            EXPECT_EQ(tabs[n].sheet, c.expectedFirst + int32_t(n));
            EXPECT_EQ(tabs[n].right - tabs[n].left,
                      TabTextWidth(screen, NameOf(*book, tabs[n].sheet)) + kSheetTabPadding);
            if (n > 0) {
                EXPECT_EQ(tabs[n].left, tabs[n - 1].right);
            }
        }
        // The last tab must start inside the area but may run past its right edge. The strip thus
        // stops at the first tab that reaches the edge, or earlier when sheet 39 has been placed.
        EXPECT_LT(tabs.back().left, area.right) << "each tab starts inside the area";
        const bool sheetsRanOut = tabs.back().sheet == 39;
        EXPECT_TRUE(sheetsRanOut || tabs.back().right >= area.right) << "the area is filled";
    }
    ::ReleaseDC(nullptr, screen);
}

/// A strip of `book`'s tabs from sheet 0, with sheets 0 and 2 selected and sheet 1
/// current.
struct StripFixture {
    explicit StripFixture(bool atTop) : book(NewReadyBook(6)) {
        info.Init();
        // The current sheet, 1, is deliberately not among the selected ones, so the drawing test
        // can tell the colours of a selected tab from those of the current one.
        info.SetSheetSelected(0, true);
        info.SetSheetSelected(2, true);
        HDC screen = ::GetDC(nullptr);
        strip.tabArea = atTop ? CSSRect(0, 0, 260, 17) : CSSRect(0, 40, 260, 57);
        strip.splitBox = atTop ? CSSRect() : CSSRect(260, 40, 264, 57);
        tabs = LayoutSheetTabStrip(screen, *book, 0, strip.tabArea);
        ::ReleaseDC(nullptr, screen);
        strip.atTop = atTop;
        strip.tabs = tabs;
        strip.currentSheet = 1;
        strip.book = book.get();
        // The strip holds plain pointers to this object's book and window information, so it is
        // usable just as long as the fixture exists and stays where it is.
        strip.windowInfo = &info;
    }
    void Draw(HDC dc) {
        CSSDC wrapper;
        wrapper.Attach(dc);
        DrawSheetTabStrip(wrapper, strip);
        wrapper.Detach();
    }

    std::unique_ptr<CSSBook> book;
    BookWindowInfo info;
    std::vector<SheetTab> tabs;
    SheetTabStrip strip;
};

TEST(SheetTabs, TheCurrentTabIsDrawnLastAndJoinedToTheSheetBelowIt) {
    for (bool atTop : {false, true}) {
        SCOPED_TRACE(atTop ? "tabs at the top" : "tabs at the bottom");
        StripFixture fixture(atTop);
        // Sheets 0, 1 and 2 must all have a tab, or the selected and current cases would not both
        // be covered.
        ASSERT_GE(fixture.tabs.size(), 3u);
        EmfRecorder emf(RECT{0, 0, 300, 60});
        fixture.Draw(emf.dc());
        const std::vector<EmfText> texts = EmfRecorder::Texts(emf.Finish());
        ASSERT_EQ(texts.size(), fixture.tabs.size());
        std::vector<std::wstring> expected;
        // The tabs are expected from right to left, with the current one taken out and added at
        // the end. If all six fit, the order is 5, 4, 3, 2, 0, 1.
        for (auto tab = fixture.tabs.rbegin(); tab != fixture.tabs.rend(); ++tab)
            if (tab->sheet != 1) {
                const std::string name = NameOf(*fixture.book, tab->sheet);
                // Each byte is widened to one wide character, which is correct for names in plain
                // ASCII.
                expected.emplace_back(name.begin(), name.end());
            }
        const std::string current = NameOf(*fixture.book, 1);
        expected.emplace_back(current.begin(), current.end());
        for (size_t n = 0; n < texts.size(); ++n)
            EXPECT_EQ(texts[n].text, expected[n]) << n;

        MemoryBitmap bitmap(300, 60);
        fixture.Draw(bitmap.dc());
        const CSSRect& area = fixture.strip.tabArea;
        // `wide` samples the tab's edge toward the sheet and `inside` a row two pixels further
        // into the tab. For tabs at the top these are y = 15 and 13, for those at the bottom y =
        // 40 and 42.
        const int wide = atTop ? area.bottom - 2 : area.top;
        const int inside = atTop ? area.bottom - 4 : area.top + 2;
        for (const SheetTab& tab : fixture.tabs) {
            const bool selected = tab.sheet == 0 || tab.sheet == 2;
            EXPECT_EQ(bitmap.Pixel(tab.left + 10, inside),
                      ::GetSysColor(selected ? COLOR_WINDOW : COLOR_BTNFACE))
                << "tab " << tab.sheet;
            // The edge toward the sheet: black, except the current tab's, which is open
            // to a sheet below it and grey toward a sheet above it.
            const COLORREF edge = tab.sheet != 1 ? RGB(0, 0, 0)
                                  : atTop        ? RGB(128, 128, 128)
                                                 : ::GetSysColor(COLOR_BTNFACE);
            EXPECT_EQ(bitmap.Pixel(tab.left + 10, wide), edge) << "tab " << tab.sheet;
        }
        if (!atTop) {
            const COLORREF split[] = {RGB(0, 0, 0), RGB(255, 255, 255), ::GetSysColor(COLOR_BTNFACE),
                                      RGB(128, 128, 128)};
            // The split box is four pixels wide, from x = 260 to 263, and each column has its own
            // colour. At the top the fixture gives it an empty rectangle, so there is nothing to
            // check.
            for (int n = 0; n < 4; ++n)
                EXPECT_EQ(bitmap.Pixel(260 + n, 50), split[n]) << "split box line " << n;
        }
    }
}

TEST(SheetTabs, SettingTheFirstTabLaysTheTabsOutAgainAndRepaintsThem) {
    CSSView* view = NewViewOf(NewReadyBook(5));
    const struct {
        int32_t index, firstTab;
        bool asked;
    } cases[] = {{3, 3, true}, {3, 3, false}, {5, 3, false}, {-1, 3, false}, {0, 0, true}};
    // The cases run on one view and build on each other: after the first sets tab 3, asking for 3
    // again changes nothing, and 5 and -1 lie outside the five sheets and leave 3 in place. The
    // last one moves back to 0.
    for (const auto& c : cases) {
        // Empties what the view has collected so far, so that the requests counted below stem from
        // this call alone.
        view->TakeInvalidation();
        // The pending flag is set by hand as a probe. An accepted change lays the tabs out and
        // clears it, while an ignored one leaves it standing.
        view->AddStateFlags(kViewTabsLayoutPending);
        view->SetFirstTab(c.index);
        EXPECT_EQ(view->GetWindowInfo().firstTab, c.firstTab) << c.index;
        EXPECT_EQ((view->GetStateFlags() & kViewTabsLayoutPending) == 0, c.asked) << c.index;
        EXPECT_EQ(view->GetInvalidation().requests != 0, c.asked) << c.index;
    }
    CSSView::Delete(view);
}

} // namespace
