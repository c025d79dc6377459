// The drawing state against the real GDI: fills read back from a DIB section, brush
// and pen lifetimes across saved levels, line styles, the save stack's bound and its
// guard under a throw, and fonts selected through the font cache.
#include "model/draw_state.h"

#include "foundation/device_context.h"
#include "foundation/exceptions.h"
#include "support/gdi_test_support.h"
#include "model/font_cache.h"
#include "model/font_record.h"
#include "model/palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Default palette entries.
constexpr int kRedIndex = 10;
// Both indices must resolve to exactly kRed and kBlue, because the pen and pixel checks compare
// drawing done through the palette with those constants.
constexpr int kBlueIndex = 12;

/// Pattern brushes as the sheet view makes them: monochrome 8 x 8 bitmaps whose 0 bits
/// paint in the text colour and 1 bits in the background colour. Solid (1) and a 50 %
/// checkerboard (2) are enough here; the other patterns give the null brush.
class TestPatternBrushes : public PatternBrushSource {
public:
    CSSBrush* GetBrush(int pattern) override {
        // Counted before the pattern is checked, so a call that gets nullptr counts too. The
        // tests' own calls to GetBrush raise it as well.
        ++requests;
        if (pattern != 1 && pattern != 2)
            return nullptr;
        CSSBrush& brush = m_brushes[pattern - 1];
        // The brush is made on first use and then kept, so later calls return the same handle. The
        // tests rely on that when they compare the selected brush with GetBrush(n)->GetHandle().
        if (brush.GetHandle() == nullptr) {
            // CreateBitmap expects word-aligned rows, so each 8-pixel row takes one WORD with its
            // pixels in the low byte. For the checkerboard, even rows hold 0xAA (10101010) and odd
            // rows 0x55 (01010101), which shifts the dots by one pixel from row to row.
            WORD rows[8];
            for (int y = 0; y < 8; ++y)
                rows[y] = pattern == 1 ? 0 : (y % 2 == 0 ? 0xAA : 0x55);
            HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
            brush.Attach(CreatePatternBrush(bitmap));
            // A pattern brush does not need its bitmap once it has been created, so the bitmap can
            // go at once.
            DeleteObject(bitmap);
        }
        return &brush;
    }
    int requests = 0;

private:
    CSSBrush m_brushes[2];
};

/// A drawing state over a memory bitmap (both contexts are the bitmap's), with the
/// default palette and the test's pattern brushes.
class DrawStateTest : public ::testing::Test {
protected:
    // The default member initialisers run before this body, so the state already points at dc when
    // the contexts are set. The original objects are recorded before a test selects anything, and
    // TearDown puts them back.
    DrawStateTest() : bitmap(16, 16) {
        dc.SetOutputDC(bitmap.dc());
        dc.SetAttribDC(bitmap.dc());
        m_originalBrush = GetCurrentObject(bitmap.dc(), OBJ_BRUSH);
        m_originalPen = GetCurrentObject(bitmap.dc(), OBJ_PEN);
        m_originalFont = GetCurrentObject(bitmap.dc(), OBJ_FONT);
    }
    void TearDown() override {
        state.reset(); // puts its own objects out of the context before deleting them
        SelectObject(bitmap.dc(), m_originalBrush);
        SelectObject(bitmap.dc(), m_originalPen);
        SelectObject(bitmap.dc(), m_originalFont);
        // The save depth is shared by all states rather than kept in each one, so a level left
        // behind would use up stack space in the tests that follow.
        EXPECT_EQ(DrawState::GetSaveDepth(), 0) << "a test left a saved level behind";
    }

    HGDIOBJ SelectedBrush() const { return GetCurrentObject(bitmap.dc(), OBJ_BRUSH); }
    HGDIOBJ SelectedPen() const { return GetCurrentObject(bitmap.dc(), OBJ_PEN); }
    HGDIOBJ SelectedFont() const { return GetCurrentObject(bitmap.dc(), OBJ_FONT); }
    /// Fills the whole bitmap with `rop` and the selected brush; the pixel at (x, y).
    COLORREF Fill(DWORD rop, int x = 0, int y = 0) {
        // Clearing first keeps an earlier fill from being mistaken for the result of this one.
        bitmap.Clear();
        PatBlt(bitmap.dc(), 0, 0, 16, 16, rop);
        return bitmap.Pixel(x, y);
    }
    // Reads the pen that is really selected in the context, not the one the state says it owns, so
    // a pen that was created but never selected would show up.
    LOGPEN SelectedLogPen() const {
        LOGPEN pen{};
        GetObjectA(SelectedPen(), sizeof pen, &pen);
        return pen;
    }
    /// The context's save level.
    int ContextLevel() const {
        // SaveDC returns the number of the level it has just pushed, so the level before the call
        // is one less. With two levels outstanding it returns 3, the probe is popped again, and
        // the result is 2.
        const int next = SaveDC(bitmap.dc());
        RestoreDC(bitmap.dc(), -1);
        return next - 1;
    }

    MemoryBitmap bitmap;
    CSSDC dc;
    CSSPalette palette;
    TestPatternBrushes brushes;
    // Declared last because it takes the addresses of dc, palette and brushes: it is built after
    // them and, if TearDown has not already reset it, destroyed before them.
    std::unique_ptr<DrawState> state = std::make_unique<DrawState>(&dc, &palette, &brushes);

private:
    HGDIOBJ m_originalBrush;
    HGDIOBJ m_originalPen;
    HGDIOBJ m_originalFont;
};

TEST(DrawStateColors, SpecialValuesAndTheirLookalikes) {
    struct Case {
        COLORREF color;
        // The results are compared for equality with TRUE and FALSE, so a predicate returning some
        // other nonzero value would fail here.
        BOOL automatic;
        BOOL none;
        COLORREF drawn;
    };
    // Plain black counts as automatic and plain white as none, just like the two special
    // constants. The match is exact: RGB(1, 0, 0) is one step away from black and stays an
    // ordinary colour, and a PALETTEINDEX value passes through ColorToDraw unchanged.
    const Case cases[] = {
        {kBlack, TRUE, FALSE, kBlack},
        {kAutoColor, TRUE, FALSE, kBlack},
        {kWhite, FALSE, TRUE, kWhite},
        {kNoneColor, FALSE, TRUE, kWhite},
        {kRed, FALSE, FALSE, kRed},
        {PALETTEINDEX(2), FALSE, FALSE, PALETTEINDEX(2)},
        {RGB(1, 0, 0), FALSE, FALSE, RGB(1, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAutoColor(c.color), c.automatic) << std::hex << c.color;
        EXPECT_EQ(IsNoneColor(c.color), c.none) << std::hex << c.color;
        EXPECT_EQ(ColorToDraw(c.color), c.drawn) << std::hex << c.color;
    }
}

TEST_F(DrawStateTest, PlainWhiteAndBlackSolidFillsNeedNoBrush) {
    ASSERT_TRUE(bitmap.valid());
    // WHITENESS and BLACKNESS ignore the selected brush, so these fills should leave the selection
    // as it was. The handle is kept to prove that for each case.
    const HGDIOBJ before = SelectedBrush();
    struct Case {
        COLORREF color;
        DWORD rop;
    };
    const Case cases[] = {
        {kNoneColor, WHITENESS}, {kWhite, WHITENESS}, {kAutoColor, BLACKNESS}, {kBlack, BLACKNESS}};
    for (const Case& c : cases) {
        EXPECT_EQ(state->PrepareSolidFill(c.color, FALSE), c.rop) << std::hex << c.color;
        EXPECT_EQ(SelectedBrush(), before);
    }
    // Zero requests shows that the pattern source was not even asked, not merely that its brush
    // went unused.
    EXPECT_EQ(brushes.requests, 0);
    EXPECT_EQ(state->GetOwnBrush(), nullptr);
    EXPECT_EQ(Fill(BLACKNESS), kBlack);
}

// The solid pattern is all 0 bits, which GDI paints in the text colour. The fill colour therefore
// travels through SetTextColor, and the same monochrome brush serves any colour.
TEST_F(DrawStateTest, AColouredSolidFillPaintsThroughTheSolidPattern) {
    EXPECT_EQ(state->PrepareSolidFill(kRed, FALSE), PATCOPY);
    EXPECT_EQ(state->GetTextColor(), kRed);
    EXPECT_EQ(SelectedBrush(), brushes.GetBrush(1)->GetHandle());
    EXPECT_EQ(Fill(PATCOPY, 3, 5), kRed);
    EXPECT_EQ(state->GetOwnBrush(), nullptr) << "the pattern brush needs no brush of its own";
}

// The return value is still PATCOPY, so a caller can go on to PatBlt as usual. The null brush is
// what makes that call paint nothing.
TEST_F(DrawStateTest, WithoutPatternBrushesASolidFillPaintsNothing) {
    state->SetBrushSource(nullptr);
    EXPECT_EQ(state->PrepareSolidFill(kRed, FALSE), PATCOPY);
    EXPECT_EQ(SelectedBrush(), GetStockObject(NULL_BRUSH));
}

TEST_F(DrawStateTest, SolidFillReusesItsBrushUntilTheColourChanges) {
    state->SelectSolidFill(kRed, FALSE);
    const CSSBrush* red = state->GetOwnBrush();
    ASSERT_NE(red, nullptr);
    // The handle is copied out because it is examined after the state has replaced the brush, when
    // the old CSSBrush pointer may no longer be used.
    const HGDIOBJ redHandle = red->GetHandle();
    EXPECT_EQ(SelectedBrush(), redHandle);
    EXPECT_EQ(Fill(PATCOPY), kRed);

    state->SelectSolidFill(kRed, FALSE);
    EXPECT_EQ(state->GetOwnBrush(), red) << "the same colour makes no second brush";
    EXPECT_EQ(state->GetOwnBrush()->GetHandle(), redHandle);

    state->SelectSolidFill(kBlue, FALSE);
    EXPECT_EQ(Fill(PATCOPY), kBlue);
    // GetObjectType returns 0 for a handle that no longer names a GDI object, which is how these
    // tests detect a deletion.
    EXPECT_EQ(GetObjectType(redHandle), 0u) << "the replaced brush is deleted";
    EXPECT_EQ(state->GetOwnBrushColor(), kBlue);
}

TEST_F(DrawStateTest, SolidFillStockBrushes) {
    struct Case {
        bool monochrome;
        COLORREF color;
        BOOL blackWhenMono;
        int stock;
    };
    // On a colour device the colour alone decides and blackWhenMono is ignored. On a monochrome
    // one the flag alone decides, so even kBlack with FALSE gives the white brush.
    const Case cases[] = {
        {false, kAutoColor, FALSE, BLACK_BRUSH}, {false, kBlack, TRUE, BLACK_BRUSH},
        {false, kNoneColor, TRUE, WHITE_BRUSH},  {false, kWhite, FALSE, WHITE_BRUSH},
        {true, kRed, TRUE, BLACK_BRUSH},         {true, kRed, FALSE, WHITE_BRUSH},
        {true, kBlack, FALSE, WHITE_BRUSH},
    };
    for (const Case& c : cases) {
        state->SetMonochrome(c.monochrome);
        state->SelectSolidFill(c.color, c.blackWhenMono);
        EXPECT_EQ(SelectedBrush(), GetStockObject(c.stock)) << c.monochrome << " " << std::hex << c.color;
    }
    // Red was requested in the monochrome cases, yet no brush was created for it: stock brushes
    // covered the whole table.
    EXPECT_EQ(state->GetOwnBrush(), nullptr);
}

TEST_F(DrawStateTest, ColourResetModeForcesBlackOnWhiteAroundFills) {
    state->SetTextColor(kRed);
    state->SetBkColor(kBlue);
    state->SelectSolidFill(kGreen, FALSE);
    EXPECT_EQ(state->GetTextColor(), kRed) << "outside the mode colours stay";

    state->SetColorResetMode(true);
    // With the text colour forced to black, the solid pattern would paint black. Green must
    // therefore come from a brush that carries the colour itself, which the fill below confirms.
    EXPECT_EQ(state->PrepareSolidFill(kGreen, FALSE), PATCOPY);
    EXPECT_EQ(GetTextColor(bitmap.dc()), kBlack);
    EXPECT_EQ(GetBkColor(bitmap.dc()), kWhite);
    EXPECT_EQ(Fill(PATCOPY), kGreen);
    // In the mode even white is a brush fill, not a raster operation.
    EXPECT_EQ(state->PrepareSolidFill(kNoneColor, FALSE), PATCOPY);
    EXPECT_EQ(SelectedBrush(), GetStockObject(WHITE_BRUSH));
}

TEST_F(DrawStateTest, PatternFillBrushes) {
    struct Case {
        const char* what;
        bool monochrome;
        int pattern, foreground;
        BOOL white, blackWhenMono;
        int stock;
    };
    // The rows also fix the order of the decisions. The white flag wins over pattern 2, and
    // pattern 0 gives the null brush. Only a solid pattern turns palette entries 0 and 1 into the
    // stock black and white brushes. Unknown and negative numbers end at the null brush instead of
    // failing.
    const Case cases[] = {
        {"white", false, 2, kRedIndex, TRUE, FALSE, WHITE_BRUSH},
        {"no pattern", false, 0, kRedIndex, FALSE, FALSE, NULL_BRUSH},
        {"monochrome black", true, 2, kRedIndex, FALSE, TRUE, BLACK_BRUSH},
        {"monochrome white", true, 1, kRedIndex, FALSE, FALSE, WHITE_BRUSH},
        {"solid palette white", false, 1, 1, FALSE, FALSE, WHITE_BRUSH},
        {"solid palette black", false, 1, 0, FALSE, FALSE, BLACK_BRUSH},
        {"a pattern nobody knows", false, 200, kRedIndex, FALSE, FALSE, NULL_BRUSH},
        {"a negative pattern", false, -3, kRedIndex, FALSE, FALSE, NULL_BRUSH},
    };
    for (const Case& c : cases) {
        state->SetMonochrome(c.monochrome);
        state->SelectPatternFill(c.pattern, c.foreground, kBlueIndex, c.white, c.blackWhenMono);
        EXPECT_EQ(SelectedBrush(), GetStockObject(c.stock)) << c.what;
    }
}

TEST_F(DrawStateTest, APatternPaintsInItsTwoPaletteColours) {
    state->SelectPatternFill(2, kRedIndex, kBlueIndex, FALSE, FALSE);
    EXPECT_EQ(SelectedBrush(), brushes.GetBrush(2)->GetHandle());
    bitmap.Clear();
    PatBlt(bitmap.dc(), 0, 0, 16, 16, PATCOPY);
    // A checkerboard: neighbours differ, and both colours are there.
    EXPECT_NE(bitmap.Pixel(0, 0), bitmap.Pixel(1, 0));
    EXPECT_EQ(bitmap.Pixel(0, 0), bitmap.Pixel(1, 1));
    // Which of the two colours lands on (0, 0) depends on the phase of the checkerboard, so either
    // arrangement is accepted as long as both colours are the requested ones.
    const COLORREF a = bitmap.Pixel(0, 0), b = bitmap.Pixel(1, 0);
    EXPECT_TRUE((a == kRed && b == kBlue) || (a == kBlue && b == kRed)) << std::hex << a << " " << b;

    // A solid pattern in colour-reset mode is the own solid brush of the foreground.
    state->SetColorResetMode(true);
    state->SelectPatternFill(1, kRedIndex, kBlueIndex, FALSE, FALSE);
    ASSERT_NE(state->GetOwnBrush(), nullptr);
    EXPECT_EQ(SelectedBrush(), state->GetOwnBrush()->GetHandle());
    EXPECT_EQ(Fill(PATCOPY), kRed);
}

TEST_F(DrawStateTest, PatternFillRasterOperations) {
    struct Case {
        bool reset;
        int pattern, foreground;
        BOOL white;
        DWORD rop;
        int stock; // a stock brush, or one of these two
    };
    // Negative markers cannot collide with stock object numbers, which start at 0 with
    // WHITE_BRUSH.
    constexpr int kNothing = -1, kPatternBrush = -2;
    // Outside the reset mode, white and solid black become raster operations and leave the brush
    // alone. Inside it the same requests select stock brushes and return PATCOPY. Pattern 0 is
    // checked before the foreground, so with foreground 0 it gives the null brush and not
    // BLACKNESS.
    const Case cases[] = {
        {false, 2, kRedIndex, TRUE, WHITENESS, kNothing},
        {false, 1, 1, FALSE, WHITENESS, kNothing},
        {false, 1, 0, FALSE, BLACKNESS, kNothing},
        {false, 0, 0, FALSE, PATCOPY, NULL_BRUSH},
        {false, 2, kRedIndex, FALSE, PATCOPY, kPatternBrush},
        {true, 2, kRedIndex, TRUE, PATCOPY, WHITE_BRUSH},
        {true, 1, 0, FALSE, PATCOPY, BLACK_BRUSH},
        {true, 1, 1, FALSE, PATCOPY, WHITE_BRUSH},
    };
    for (const Case& c : cases) {
        state->SetColorResetMode(c.reset);
        // Starting from pattern 1 makes both outcomes visible: a raster-operation case must leave
        // this brush selected, while the pattern 2 case must replace it.
        state->SelectBrush(brushes.GetBrush(1)); // a known starting brush
        const HGDIOBJ before = SelectedBrush();
        EXPECT_EQ(state->PreparePatternFill(c.pattern, c.foreground, kBlueIndex, c.white, FALSE), c.rop)
            << c.reset << " " << c.pattern << " " << c.foreground;
        const HGDIOBJ expected = c.stock == kNothing        ? before
                                 : c.stock == kPatternBrush ? brushes.GetBrush(c.pattern)->GetHandle()
                                                            : GetStockObject(c.stock);
        EXPECT_EQ(SelectedBrush(), expected) << c.reset << " " << c.pattern << " " << c.foreground;
    }
}

TEST_F(DrawStateTest, SelectionsCallTheSystemOnlyOnChange) {
    // This brush is a local and is destroyed before TearDown runs, so the test has to detach the
    // state and deselect the brush itself at the end.
    CSSBrush green(kGreen);
    state->SelectBrush(&green);
    state->SetTextColor(kRed);
    // Behind the state's back the context changes; an unchanged selection does not
    // call the system, so the context keeps what it was given.
    SelectObject(bitmap.dc(), GetStockObject(GRAY_BRUSH));
    ::SetTextColor(bitmap.dc(), kBlue);
    state->SelectBrush(&green);
    state->SetTextColor(kRed);
    EXPECT_EQ(SelectedBrush(), GetStockObject(GRAY_BRUSH));
    EXPECT_EQ(GetTextColor(bitmap.dc()), kBlue);
    // Forgotten selections go to the system again.
    state->Forget();
    state->SelectBrush(&green);
    state->SetTextColor(kRed);
    EXPECT_EQ(SelectedBrush(), green.GetHandle());
    EXPECT_EQ(GetTextColor(bitmap.dc()), kRed);
    state->SetDC(nullptr); // let go of the context before the brush goes
    // A brush must not be deleted while it is selected into a context, so a stock brush takes its
    // place before green goes out of scope.
    SelectObject(bitmap.dc(), GetStockObject(WHITE_BRUSH));
}

TEST_F(DrawStateTest, SelectionsReachBothContexts) {
    MemoryBitmap measuring(4, 4);
    dc.SetAttribDC(measuring.dc());
    state->SetDC(&dc);
    // Drops the remembered selections, so that the calls below really go to the system and reach
    // the new measuring context as well.
    state->Forget();
    state->SelectSolidFill(kRed, FALSE);
    state->SetBkColor(kBlue);
    EXPECT_EQ(GetCurrentObject(measuring.dc(), OBJ_BRUSH), state->GetOwnBrush()->GetHandle());
    EXPECT_EQ(SelectedBrush(), state->GetOwnBrush()->GetHandle());
    EXPECT_EQ(GetBkColor(measuring.dc()), kBlue);
    EXPECT_EQ(GetBkColor(bitmap.dc()), kBlue);
    // The state has to let go of its brush while the measuring bitmap, a local of this test, still
    // exists. TearDown then finds an empty pointer, and its reset does nothing.
    state.reset();
    dc.SetAttribDC(bitmap.dc());
}

//===-- Save and restore ----------------------------------------------------===//

TEST_F(DrawStateTest, ABrushMadeInsideASavedLevelGoesWithItsRestore) {
    state->SelectSolidFill(kRed, FALSE);
    const CSSBrush* outer = state->GetOwnBrush();
    const HGDIOBJ outerHandle = outer->GetHandle();
    state->SetTextColor(kGreen);
    const int level = ContextLevel();

    // From here the outer brush belongs to the saved level. Replacing it may no longer delete it,
    // whereas brushes made after this point can go as soon as they are replaced.
    state->Save();
    EXPECT_EQ(ContextLevel(), level + 1);
    state->SelectSolidFill(kBlue, FALSE);
    const HGDIOBJ inner = state->GetOwnBrush()->GetHandle();
    EXPECT_EQ(GetObjectType(outerHandle), static_cast<DWORD>(OBJ_BRUSH)) << "the saved level keeps its brush";
    state->SelectSolidFill(kGreen, FALSE); // a brush that replaces one made inside goes at once
    EXPECT_EQ(GetObjectType(inner), 0u);
    const HGDIOBJ inner2 = state->GetOwnBrush()->GetHandle();
    state->SetTextColor(kBlue);
    // The context has to get its outer brush back before the inner one is deleted, since a
    // selected brush must not be deleted.
    state->Restore();

    EXPECT_EQ(ContextLevel(), level);
    EXPECT_EQ(GetObjectType(inner2), 0u) << "the brush made inside is deleted";
    // The same CSSBrush object returns, not a new one of equal colour, so pointers and handles
    // taken before the save are still valid.
    EXPECT_EQ(state->GetOwnBrush(), outer);
    EXPECT_EQ(state->GetOwnBrushColor(), kRed);
    EXPECT_EQ(SelectedBrush(), outerHandle);
    EXPECT_EQ(state->GetCurrentBrush(), outerHandle);
    EXPECT_EQ(state->GetTextColor(), kGreen);
    EXPECT_EQ(GetTextColor(bitmap.dc()), kGreen);
    EXPECT_EQ(Fill(PATCOPY), kRed);
    // The restored memory is right: the same colour selects nothing new.
    state->SelectSolidFill(kRed, FALSE);
    EXPECT_EQ(state->GetOwnBrush(), outer);
}

TEST_F(DrawStateTest, APenReplacedInsideASavedLevelComesBackWithItsRestore) {
    state->SelectLineStyle(PackLineStyle(kRedIndex, 0, 1, false));
    const HGDIOBJ outer = state->GetOwnPen()->GetHandle();
    {
        DrawStateScope saved(*state);
        state->SelectLineStyle(PackLineStyle(kBlueIndex, 0, 1, false));
        EXPECT_EQ(GetObjectType(outer), static_cast<DWORD>(OBJ_PEN)) << "still needed by the saved level";
        const HGDIOBJ inner = state->GetOwnPen()->GetHandle();
        // Only the weight changes, from 1 to 2, and that is enough to call for a new pen.
        state->SelectLineStyle(PackLineStyle(kBlueIndex, 0, 2, false));
        EXPECT_EQ(GetObjectType(inner), 0u) << "made inside and replaced: deleted";
    }
    EXPECT_EQ(SelectedPen(), outer);
    EXPECT_EQ(state->GetOwnPen()->GetHandle(), outer);
    bitmap.Clear();
    MoveToEx(bitmap.dc(), 0, 8, nullptr);
    // LineTo leaves out its end point, so ending at 16 covers pixels 0 to 15, the full width of
    // the bitmap.
    LineTo(bitmap.dc(), 16, 8);
    EXPECT_EQ(bitmap.Pixel(5, 8), kRed);
}

/// A context wrapper whose contexts refuse to be saved.
class UnsavableDC : public CSSDC {
public:
    int SaveDC() override { return 0; }
};

TEST_F(DrawStateTest, WhenTheContextsCannotBeSavedRestorePutsTheSelectionBackByHand) {
    UnsavableDC unsavable;
    unsavable.SetOutputDC(bitmap.dc());
    unsavable.SetAttribDC(bitmap.dc());
    state->SetDC(&unsavable);
    state->SelectSolidFill(kRed, FALSE);
    const HGDIOBJ outer = state->GetOwnBrush()->GetHandle();
    state->SetTextColor(kGreen);
    state->Save();
    state->SelectSolidFill(kBlue, FALSE);
    const HGDIOBJ inner = state->GetOwnBrush()->GetHandle();
    state->SetTextColor(kBlue);
    state->Restore();
    EXPECT_EQ(SelectedBrush(), outer);
    EXPECT_EQ(GetObjectType(inner), 0u) << "deleted once it was out of the context";
    EXPECT_EQ(GetTextColor(bitmap.dc()), kGreen);
    EXPECT_EQ(Fill(PATCOPY), kRed);
    // The wrapper is a local of this test, so the state is pointed back at the fixture's dc before
    // the wrapper disappears.
    state->SetDC(&dc);
}

TEST_F(DrawStateTest, TheSaveStackHoldsNineLevels) {
    const int level = ContextLevel();
    for (int i = 0; i < DrawState::kSaveStackLevels; ++i)
        state->Save();
    EXPECT_EQ(DrawState::GetSaveDepth(), DrawState::kSaveStackLevels);
    // The bound must be checked before anything is pushed or saved. Otherwise the stack and the
    // contexts would disagree about the number of levels, and later restores would pop the wrong
    // ones.
    EXPECT_THROW(state->Save(), CSSMemoryException);
    EXPECT_EQ(DrawState::GetSaveDepth(), DrawState::kSaveStackLevels) << "nothing pushed";
    EXPECT_EQ(ContextLevel(), level + DrawState::kSaveStackLevels) << "nor the contexts saved";
    for (int i = 0; i < DrawState::kSaveStackLevels; ++i)
        state->Restore();
    EXPECT_EQ(DrawState::GetSaveDepth(), 0);
    EXPECT_EQ(ContextLevel(), level);
    state->Restore(); // one too many does nothing
    EXPECT_EQ(DrawState::GetSaveDepth(), 0);
}

/// Saves `depth` levels, each selecting a brush of its own, and throws from the
/// innermost (or, past the stack's bound, from the save itself).
void SaveAndThrow(DrawState& state, int depth) {
    // The guard comes before the selection so that unwinding restores the level below. If the save
    // itself throws, the guard was never constructed, so its destructor does not run and no
    // restore is made for a level that was not pushed.
    DrawStateScope saved(state);
    // The depth goes into the red component, so each level needs a brush of its own. A start at 4
    // uses red values 4, 3, 2 and 1, and unwinding has to undo all four selections.
    state.SelectSolidFill(RGB(depth, 1, 2), FALSE);
    if (depth == 1)
        throw std::runtime_error("painting failed");
    SaveAndThrow(state, depth - 1);
}

TEST_F(DrawStateTest, AThrowBetweenSaveAndRestoreLeavesNoLevelBehind) {
    state->SelectSolidFill(kRed, FALSE);
    const HGDIOBJ outer = state->GetOwnBrush()->GetHandle();
    const int level = ContextLevel();
    struct Case {
        int depth;
        bool memoryException;
    };
    // The last row asks for one level more than the stack holds. The save at depth 1 fails, so the
    // runtime_error below it is never reached and CSSMemoryException arrives instead.
    const Case cases[] = {{1, false},
                          {4, false},
                          {DrawState::kSaveStackLevels, false},
                          {DrawState::kSaveStackLevels + 1, true}};
    for (const Case& c : cases) {
        if (c.memoryException) {
            EXPECT_THROW(SaveAndThrow(*state, c.depth), CSSMemoryException) << c.depth;
        } else {
            EXPECT_THROW(SaveAndThrow(*state, c.depth), std::runtime_error) << c.depth;
        }
        EXPECT_EQ(DrawState::GetSaveDepth(), 0) << c.depth;
        EXPECT_EQ(ContextLevel(), level) << c.depth;
        EXPECT_EQ(SelectedBrush(), outer) << c.depth;
        EXPECT_EQ(state->GetOwnBrushColor(), kRed) << c.depth;
    }
    EXPECT_EQ(Fill(PATCOPY), kRed);
}

TEST_F(DrawStateTest, AnotherStatesLevelIsNotPopped) {
    DrawState other(&dc, &palette, &brushes);
    // Declared after other, so the guard is destroyed first and pops the level while the state
    // that owns it still exists.
    DrawStateScope saved(other);
    // The top level belongs to other. A restore from a different state must leave it alone, so the
    // shared depth stays at 1.
    state->Restore();
    EXPECT_EQ(DrawState::GetSaveDepth(), 1);
}

//===-- Line styles ------------------------------------------------------------===//

TEST_F(DrawStateTest, LineStylesBecomePens) {
    struct Case {
        const char* what;
        uint32_t style;
        UINT penStyle;
        LONG width;
        COLORREF color;
        bool stockBlack;
    };
    // The automatic flag overrides everything else: red and dotted still give the stock black pen.
    // Weight 0 becomes a pen of width 1. Dash value 1 at weight 1 comes out solid, and dash value
    // 255 gives a null pen whatever its colour and weight.
    const Case cases[] = {
        {"automatic", PackLineStyle(kRedIndex, 2, 0, true), PS_SOLID, 0, kBlack, true},
        {"dotted hairline", PackLineStyle(kRedIndex, 2, 0, false), PS_DOT, 1, kRed, false},
        {"dashed single is solid", PackLineStyle(kBlueIndex, 1, 1, false), PS_SOLID, 1, kBlue, false},
        {"double", PackLineStyle(kBlueIndex, 0, 2, false), PS_SOLID, 2, kBlue, false},
        {"none", PackLineStyle(kBlueIndex, 255, 1, false), PS_NULL, 1, kBlue, false},
    };
    // Holds the own pen's handle from the previous case, or null after a stock pen, which the
    // state does not own and must not delete.
    HGDIOBJ previous = nullptr;
    for (const Case& c : cases) {
        state->SelectLineStyle(c.style);
        if (previous != nullptr) {
            EXPECT_EQ(GetObjectType(previous), 0u) << "the own pen before " << c.what << " is deleted";
        }
        if (c.stockBlack) {
            EXPECT_EQ(SelectedPen(), GetStockObject(BLACK_PEN)) << c.what;
            EXPECT_EQ(state->GetOwnPen(), nullptr);
            previous = nullptr;
            continue;
        }
        ASSERT_NE(state->GetOwnPen(), nullptr) << c.what;
        EXPECT_EQ(SelectedPen(), state->GetOwnPen()->GetHandle()) << c.what;
        const LOGPEN pen = SelectedLogPen();
        EXPECT_EQ(pen.lopnStyle, c.penStyle) << c.what;
        // A null pen draws nothing, so its width and colour are not compared.
        if (c.penStyle != PS_NULL) {
            EXPECT_EQ(pen.lopnWidth.x, c.width) << c.what;
            EXPECT_EQ(pen.lopnColor, c.color) << c.what;
        }
        previous = state->GetOwnPen()->GetHandle();
    }
}

TEST_F(DrawStateTest, ADottedLineHasGapsAndASolidOneNone) {
    // Draws one line across row 4 of a cleared bitmap and returns how many of its 16 pixels stayed
    // white. A result of 0 means an unbroken line, and 16 means that nothing was drawn.
    auto gaps = [&](uint32_t style) {
        state->SelectLineStyle(style);
        bitmap.Clear();
        MoveToEx(bitmap.dc(), 0, 4, nullptr);
        LineTo(bitmap.dc(), 16, 4);
        int white = 0;
        for (int x = 0; x < 16; ++x)
            white += bitmap.Pixel(x, 4) == kWhite;
        return white;
    };
    EXPECT_GT(gaps(PackLineStyle(kRedIndex, 2, 0, false)), 0);
    EXPECT_EQ(gaps(PackLineStyle(kRedIndex, 0, 0, false)), 0);
    EXPECT_EQ(gaps(PackLineStyle(kRedIndex, 255, 1, false)), 16);
}

//===-- Fonts --------------------------------------------------------------------===//

std::unique_ptr<FontRecord> MakeFont(uint16_t height) {
    auto font = std::make_unique<FontRecord>();
    font->Build(height, false, false, false, false, false, false, 0, "Liberation Sans", ANSI_CHARSET);
    return font;
}

TEST_F(DrawStateTest, FontsAreSelectedThroughTheCacheAndHeldWhileSelected) {
    auto small = MakeFont(3013);
    auto large = MakeFont(3033);
    state->SelectFontRecord(small.get());
    FontCacheEntry* smallEntry = state->GetFontEntry();
    ASSERT_NE(smallEntry, nullptr);
    EXPECT_EQ(SelectedFont(), smallEntry->GetHandle());
    EXPECT_EQ(smallEntry->GetHoldCount(), 1);
    // The cache key must be built for the resolution of the context in use, so the expected height
    // is computed from the same LOGPIXELSY value.
    EXPECT_EQ(smallEntry->GetKey().lfHeight,
              small->ToLogFont(GetDeviceCaps(bitmap.dc(), LOGPIXELSY)).lfHeight);

    state->SelectFontRecord(small.get()); // the same record: no second hold
    EXPECT_EQ(smallEntry->GetHoldCount(), 1);

    state->SelectFontRecord(large.get());
    FontCacheEntry* largeEntry = state->GetFontEntry();
    EXPECT_EQ(SelectedFont(), largeEntry->GetHandle());
    // Selecting another font moves the hold: the new entry gains one and the old one drops to 0.
    // The old entry is still read here, so it has to outlive its last hold.
    EXPECT_EQ(smallEntry->GetHoldCount(), 0);
    EXPECT_EQ(largeEntry->GetHoldCount(), 1);

    // The records are locals that go before TearDown, so the state drops its selection while they
    // still exist and falls back to the stock system font.
    state->SelectFontRecord(nullptr);
    EXPECT_EQ(largeEntry->GetHoldCount(), 0);
    EXPECT_EQ(SelectedFont(), GetStockObject(SYSTEM_FONT));
}

TEST_F(DrawStateTest, ASavedLevelHoldsItsFontAndRestoreBringsItBack) {
    auto outer = MakeFont(3053);
    auto inner = MakeFont(3073);
    state->SelectFontRecord(outer.get());
    FontCacheEntry* outerEntry = state->GetFontEntry();
    {
        DrawStateScope saved(*state);
        // One hold is for the current selection and one for the saved level. Selecting the inner
        // font gives up only the first, which leaves 1.
        EXPECT_EQ(outerEntry->GetHoldCount(), 2);
        state->SelectFontRecord(inner.get());
        EXPECT_EQ(outerEntry->GetHoldCount(), 1) << "the saved level still holds it";
        EXPECT_EQ(state->GetFontEntry()->GetHoldCount(), 1);
    }
    // Restore has already switched back to the outer font, so the inner entry is reached through
    // its record, no longer through the state.
    FontCacheEntry* innerEntry = inner->GetCachedFont();
    EXPECT_EQ(innerEntry->GetHoldCount(), 0);
    EXPECT_EQ(outerEntry->GetHoldCount(), 1);
    EXPECT_EQ(state->GetFontRecord(), outer.get());
    EXPECT_EQ(SelectedFont(), outerEntry->GetHandle());
    // Reset early to check that the destructor gives up the last hold. TearDown's own reset then
    // has nothing left to do.
    state.reset();
    EXPECT_EQ(outerEntry->GetHoldCount(), 0) << "a state gone holds nothing";
}

//===-- Object lists ------------------------------------------------------------===//

struct ListNode {
    explicit ListNode(int k, int* deletions, ListNode* n) : key(k), next(n), m_deletions(deletions) {}
    ~ListNode() { ++*m_deletions; }
    int key;
    ListNode* next;

private:
    int* m_deletions;
};

TEST(ObjectLists, FindAndDeleteAll) {
    int deletions = 0;
    // The list is 1, 2, 2. The repeated key shows that the search stops at the first match.
    ListNode* head =
        new ListNode(1, &deletions, new ListNode(2, &deletions, new ListNode(2, &deletions, nullptr)));
    EXPECT_EQ(FindInObjectList(head, 1), head);
    EXPECT_EQ(FindInObjectList(head, 2), head->next) << "the first of equal keys";
    EXPECT_EQ(FindInObjectList(head, 7), nullptr);
    // The cast is needed because a bare nullptr would not tell the template which node type to
    // use.
    EXPECT_EQ(FindInObjectList(static_cast<ListNode*>(nullptr), 1), nullptr);
    // The caller's pointer is itself set to null, which is what makes the second call below
    // harmless: it sees an empty list and not freed nodes.
    DeleteObjectList(head);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(deletions, 3);
    DeleteObjectList(head); // an empty list stays empty
}

} // namespace
