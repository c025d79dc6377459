// tests/foundation/gdi_test.cpp - GDI object wrappers and their map, device-context
// wrappers with their two contexts, paint and client contexts, metafile playing,
// frames, printer contexts from device names and copies of global blocks, against the
// real GDI.

#include "foundation/css_window.h"
#include "foundation/device_context.h"
#include "foundation/exceptions.h"
#include "foundation/gdi_objects.h"

#include "support/emf_records.h"
#include "support/gdi_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// GetObjectType answers 0 for a handle that names no GDI object, so a deleted handle reads as
// false here. GDI may give a freed handle value to a later object, so the tests ask straight after
// the deletion, before creating anything else.
bool ObjectExists(HGDIOBJ handle) {
    return GetObjectType(handle) != 0;
}

//===-- GDI objects and their map -------------------------------------------------===//

TEST(GdiObjectTest, AttachedWrapperOwnsItsObject) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    {
        CSSBrush wrapper;
        EXPECT_FALSE(wrapper.Attach(nullptr));
        ASSERT_TRUE(wrapper.Attach(brush));
        EXPECT_EQ(&wrapper, CSSGdiObject::FromHandlePermanent(brush));
        // FromHandle has to find the permanent entry and answer the wrapper itself. A temporary
        // here would be a second wrapper around a handle that already has an owner.
        EXPECT_EQ(&wrapper, CSSGdiObject::FromHandle(brush));
    }
    EXPECT_FALSE(ObjectExists(brush)) << "the destroyed wrapper deletes what it owns";
    // The map entry must go together with the object. An entry left behind would point at the
    // destroyed stack wrapper.
    EXPECT_EQ(nullptr, CSSGdiObject::FromHandlePermanent(brush));
}

TEST(GdiObjectTest, DetachedObjectOutlivesItsWrapper) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    {
        CSSBrush wrapper;
        wrapper.Attach(brush);
        EXPECT_EQ(brush, wrapper.Detach());
        EXPECT_EQ(nullptr, wrapper.GetSafeHandle());
        EXPECT_EQ(nullptr, CSSGdiObject::FromHandlePermanent(brush));
    }
    EXPECT_TRUE(ObjectExists(brush));
    // Detach handed ownership back to the test, so the brush has to be deleted by hand.
    DeleteObject(brush);
}

TEST(GdiObjectTest, DeleteObjectDetachesOnlyOnSuccess) {
    CSSPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ handle = pen.GetSafeHandle();
    ASSERT_TRUE(pen.DeleteObject());
    EXPECT_EQ(nullptr, pen.GetSafeHandle());
    EXPECT_FALSE(ObjectExists(handle));
    EXPECT_FALSE(pen.DeleteObject()) << "nothing left to delete";

    // An object deleted behind the wrapper's back cannot be deleted again: the wrapper
    // stays attached.
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    CSSBrush wrapper;
    wrapper.Attach(brush);
    ::DeleteObject(brush);
    // GDI reports failure for the dead handle, and the wrapper must then keep both its handle and
    // its map entry. The next two checks look at each in turn.
    EXPECT_FALSE(wrapper.DeleteObject());
    EXPECT_EQ(brush, wrapper.GetSafeHandle());
    EXPECT_EQ(&wrapper, CSSGdiObject::FromHandlePermanent(brush));
    // Letting go of the dead handle here leaves the destructor at the end of the test with nothing
    // to delete.
    wrapper.Detach();
}

TEST(GdiObjectTest, TemporariesRotateAndOwnNothing) {
    // Nine brushes are one more than the eight temporaries that take turns. Brushes 0 to 7 use
    // each temporary once, and brush 8 comes round to the one that held brush 0.
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 9; ++i) {
        brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    }
    // This pointer stays usable, but what it stands for changes: after the ninth lookup below the
    // same object wraps brushes[8]. A caller therefore must not keep a temporary across further
    // lookups.
    CSSGdiObject* first = CSSGdiObject::FromHandle(brushes[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(GetGdiHandleMap().IsTemporary(first));
    EXPECT_EQ(brushes[0], first->GetSafeHandle());
    EXPECT_EQ(nullptr, CSSGdiObject::FromHandlePermanent(brushes[0])) << "a temporary is not entered";
    for (int i = 1; i < 8; ++i) {
        CSSGdiObject* temporary = CSSGdiObject::FromHandle(brushes[i]);
        EXPECT_NE(first, temporary);
        EXPECT_TRUE(GetGdiHandleMap().IsTemporary(temporary));
    }
    CSSGdiObject* ninth = CSSGdiObject::FromHandle(brushes[8]);
    EXPECT_EQ(first, ninth) << "the ninth temporary reuses the first";
    EXPECT_EQ(brushes[8], ninth->GetSafeHandle());
    for (HBRUSH brush : brushes) {
        EXPECT_TRUE(ObjectExists(brush)) << "reusing a temporary deletes nothing";
        DeleteObject(brush);
    }
    EXPECT_EQ(nullptr, CSSGdiObject::FromHandle(nullptr));
}

TEST(GdiObjectTest, TemporaryDetachLeavesTheOwnerBound) {
    CSSBrush owner(RGB(7, 7, 7));
    // The order sets up two wrappers for one handle. With the owner detached, FromHandle finds no
    // permanent entry and lends a temporary; attaching the owner again then enters it in the map
    // while the temporary still holds the handle.
    HGDIOBJ handle = owner.Detach();
    CSSGdiObject* temporary = CSSGdiObject::FromHandle(handle);
    ASSERT_TRUE(owner.Attach(handle));
    // Detaching the temporary must not remove the map entry by handle alone, since that entry now
    // belongs to the owner.
    temporary->Detach();
    EXPECT_EQ(&owner, CSSGdiObject::FromHandlePermanent(handle));
}

TEST(GdiObjectTest, BrushAndPenAreMadeAsAsked) {
    CSSBrush brush(RGB(10, 20, 30));
    LOGBRUSH brushInfo = {};
    // GetObjectA answers the number of bytes it stored, so a result equal to the structure's size
    // shows that the description was filled in before its fields are compared.
    ASSERT_EQ(static_cast<int>(sizeof brushInfo),
              GetObjectA(brush.GetHandle(), sizeof brushInfo, &brushInfo));
    EXPECT_EQ(static_cast<UINT>(BS_SOLID), brushInfo.lbStyle);
    EXPECT_EQ(RGB(10, 20, 30), brushInfo.lbColor);

    // The width stays at 1 because GDI draws dashed styles of such pens at a width of one at most.
    CSSPen pen(PS_DASH, 1, RGB(40, 50, 60));
    LOGPEN penInfo = {};
    ASSERT_EQ(static_cast<int>(sizeof penInfo), GetObjectA(pen.GetHandle(), sizeof penInfo, &penInfo));
    EXPECT_EQ(static_cast<UINT>(PS_DASH), penInfo.lopnStyle);
    EXPECT_EQ(RGB(40, 50, 60), penInfo.lopnColor);
}

TEST(GdiObjectTest, RegionsCombineThroughTheirWrappers) {
    CSSRgn left, right, both;
    ASSERT_TRUE(left.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(right.CreateRectRgn(5, 0, 20, 10));
    // CombineRgn writes into a region that already exists, so the target starts as an empty
    // rectangle. The sources cover x 0 to 10 and x 5 to 20 at the same height: their union is the
    // single rectangle 0 to 20 and their intersection is 5 to 10, which is why both answers are
    // SIMPLEREGION.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(SIMPLEREGION, both.CombineRgn(&left, &right, RGN_OR));
    RECT box = {};
    GetRgnBox(both.GetHandle(), &box);
    EXPECT_EQ(20, box.right);
    EXPECT_EQ(SIMPLEREGION, both.CombineRgn(&left, &right, RGN_AND));
    GetRgnBox(both.GetHandle(), &box);
    EXPECT_EQ(5, box.left);
    EXPECT_EQ(10, box.right);
    // A missing second source is no region: a copy needs none.
    EXPECT_EQ(SIMPLEREGION, both.CombineRgn(&right, nullptr, RGN_COPY));
    CSSRgn empty;
    // Here the target wrapper holds no region at all, so there is nothing to write the result into
    // and the answer is ERROR.
    EXPECT_EQ(ERROR, empty.CombineRgn(&left, &right, RGN_OR));
}

TEST(GdiObjectTest, FontFamilyInfoCompletesTheDescriptionAndStops) {
    LOGFONTA family = {};
    family.lfCharSet = SHIFTJIS_CHARSET;
    family.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    LOGFONTA description = {};
    // The height is set beforehand as a marker outside the two family fields, so that a callback
    // copying the whole structure would be caught by losing it.
    description.lfHeight = -13;
    // A callback result of 0 ends a font enumeration. The function is called directly first, so
    // its copying can be checked with known input.
    EXPECT_EQ(
        0, CopyFontFamilyInfo(&family, nullptr, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&description)));
    EXPECT_EQ(SHIFTJIS_CHARSET, description.lfCharSet);
    EXPECT_EQ(VARIABLE_PITCH | FF_SWISS, description.lfPitchAndFamily);
    EXPECT_EQ(-13, description.lfHeight) << "only the two family fields change";

    // Against the screen's families: the first one fills the description and ends the run.
    HDC screen = GetDC(nullptr);
    LOGFONTA fromScreen = {};
    // The starting value is a marker: if it is still there after the enumeration, the callback did
    // not fill the description.
    fromScreen.lfCharSet = 0x7F;
    // EnumFontFamiliesA passes on the last value its callback returned, so 0 shows that the run
    // stopped at the callback's request.
    EXPECT_EQ(0,
              EnumFontFamiliesA(screen, nullptr, &CopyFontFamilyInfo, reinterpret_cast<LPARAM>(&fromScreen)));
    EXPECT_NE(0x7F, fromScreen.lfCharSet);
    ReleaseDC(nullptr, screen);
}

//===-- Device contexts -----------------------------------------------------------===//

TEST(DeviceContextTest, MapBindsAttachedContextsAndLendsTemporaries) {
    HDC context = CreateCompatibleDC(nullptr);
    {
        CSSDC dc;
        EXPECT_FALSE(dc.Attach(nullptr));
        ASSERT_TRUE(dc.Attach(context));
        EXPECT_EQ(context, dc.GetSafeHdc());
        // Attach sets the output and the attribute context to the same handle. The two differ when
        // they are set one by one, as the TwoContextTest fixture does.
        EXPECT_EQ(context, dc.GetAttribDC());
        EXPECT_EQ(&dc, CSSDC::FromHandlePermanent(context));
        EXPECT_EQ(0u, dc.GetUserValue());
    }
    EXPECT_FALSE(ObjectExists(context)) << "the destroyed wrapper deletes its context";

    HDC foreign = CreateCompatibleDC(nullptr);
    CSSDC* temporary = CSSDC::FromHandle(foreign);
    ASSERT_NE(nullptr, temporary);
    EXPECT_TRUE(GetDCHandleMap().IsTemporary(temporary));
    EXPECT_EQ(foreign, temporary->GetSafeHdc());
    EXPECT_EQ(foreign, temporary->GetAttribDC());
    EXPECT_EQ(nullptr, CSSDC::FromHandlePermanent(foreign));
    // Eight further lookups with different handles push the rotation past the temporary that wraps
    // the foreign context. The values are made up and are not used for drawing, so they need not
    // name real contexts. After this loop `temporary` no longer stands for `foreign`.
    for (int i = 0; i < 8; ++i) {
        CSSDC::FromHandle(reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1000 + i)));
    }
    EXPECT_TRUE(ObjectExists(foreign)) << "a reused temporary deletes nothing";

    CSSDC detached;
    // The lookups above left no permanent entry for the context, so an owning wrapper can still
    // attach to it.
    detached.Attach(foreign);
    EXPECT_EQ(foreign, detached.Detach());
    EXPECT_EQ(nullptr, detached.GetAttribDC());
    EXPECT_EQ(nullptr, CSSDC::FromHandlePermanent(foreign));
    EXPECT_TRUE(ObjectExists(foreign));
    EXPECT_TRUE(detached.Attach(foreign));
    // Delete both destroys the context and empties the wrapper, whereas Detach above emptied the
    // wrapper and left the context alive.
    EXPECT_TRUE(detached.Delete());
    EXPECT_FALSE(ObjectExists(foreign));
    EXPECT_EQ(nullptr, detached.GetSafeHdc());
}

/// A wrapper whose output context draws into one bitmap and whose attribute context
/// is another.
class TwoContextTest : public ::testing::Test {
protected:
    // The contexts are set separately instead of through Attach, which would make both the same. A
    // bitmap that could not be made stops the test before its handles reach the wrapper.
    void SetUp() override {
        ASSERT_TRUE(output.valid() && attribute.valid());
        dc.SetOutputDC(output.dc());
        dc.SetAttribDC(attribute.dc());
    }
    // The handles belong to the two MemoryBitmap members, so the wrapper gives them up before any
    // member is destroyed. Releasing a context that a test has already released is harmless, as
    // ReleasedContextIsLeftAlone does just that.
    void TearDown() override {
        dc.ReleaseOutputDC();
        dc.ReleaseAttribDC();
    }

    MemoryBitmap output{40, 40};
    MemoryBitmap attribute{40, 40};
    CSSDC dc;
};

// This query and the four after it return by value what GDI writes through a pointer, so the table
// of lambdas below can use them in one expression. Each result starts zeroed, so a failed call
// reads as 0, 0.
POINT WindowOrg(HDC dc) {
    POINT point = {};
    GetWindowOrgEx(dc, &point);
    return point;
}

POINT ViewportOrg(HDC dc) {
    POINT point = {};
    GetViewportOrgEx(dc, &point);
    return point;
}

SIZE WindowExt(HDC dc) {
    SIZE size = {};
    GetWindowExtEx(dc, &size);
    return size;
}

SIZE ViewportExt(HDC dc) {
    SIZE size = {};
    GetViewportExtEx(dc, &size);
    return size;
}

POINT Position(HDC dc) {
    POINT point = {};
    GetCurrentPositionEx(dc, &point);
    return point;
}

TEST_F(TwoContextTest, StateSettersReachBothContexts) {
    // `set` goes through the wrapper, while `holds` asks GDI directly about one raw context. The
    // wrapper's own getters are thereby kept out of the proof. Lambdas without captures convert to
    // these plain function pointers.
    struct Case {
        const char* name;
        void (*set)(CSSDC&);
        bool (*holds)(HDC);
    };
    // The rows depend on their order, because all run on the same wrapper. The mapping mode must
    // come before the extents, since MM_TEXT ignores attempts to set them. Later rows build on
    // earlier ones: the offset turns viewport origin 5, 6 into 6, 7; scaling by 2/1 and 1/2 turns
    // window extent 100, 200 into 200, 100; scaling by 1/5 and 1/6 turns viewport extent 50, 60
    // into 10, 10.
    const Case cases[] = {
        {"text colour", [](CSSDC& d) { d.SetTextColor(RGB(1, 2, 3)); },
         [](HDC h) { return GetTextColor(h) == RGB(1, 2, 3); }},
        {"background colour", [](CSSDC& d) { d.SetBkColor(RGB(4, 5, 6)); },
         [](HDC h) { return GetBkColor(h) == RGB(4, 5, 6); }},
        {"background mode", [](CSSDC& d) { d.SetBkMode(TRANSPARENT); },
         [](HDC h) { return GetBkMode(h) == TRANSPARENT; }},
        {"raster operation", [](CSSDC& d) { d.SetROP2(R2_XORPEN); },
         [](HDC h) { return GetROP2(h) == R2_XORPEN; }},
        {"text alignment", [](CSSDC& d) { d.SetTextAlign(TA_BASELINE); },
         [](HDC h) { return GetTextAlign(h) == TA_BASELINE; }},
        {"mapping mode", [](CSSDC& d) { d.SetMapMode(MM_ANISOTROPIC); },
         [](HDC h) { return GetMapMode(h) == MM_ANISOTROPIC; }},
        {"window origin", [](CSSDC& d) { d.SetWindowOrg(3, 4); },
         [](HDC h) { return WindowOrg(h).x == 3 && WindowOrg(h).y == 4; }},
        {"viewport origin", [](CSSDC& d) { d.SetViewportOrg(5, 6); },
         [](HDC h) { return ViewportOrg(h).x == 5 && ViewportOrg(h).y == 6; }},
        {"offset viewport", [](CSSDC& d) { d.OffsetViewportOrg(1, 1); },
         [](HDC h) { return ViewportOrg(h).x == 6 && ViewportOrg(h).y == 7; }},
        {"window extent", [](CSSDC& d) { d.SetWindowExt(100, 200); },
         [](HDC h) { return WindowExt(h).cx == 100 && WindowExt(h).cy == 200; }},
        {"scale window", [](CSSDC& d) { d.ScaleWindowExt(2, 1, 1, 2); },
         [](HDC h) { return WindowExt(h).cx == 200 && WindowExt(h).cy == 100; }},
        {"viewport extent",
         [](CSSDC& d) {
             d.SetViewportExt(SIZE{50, 60});
         },
         [](HDC h) { return ViewportExt(h).cx == 50 && ViewportExt(h).cy == 60; }},
        {"scale viewport", [](CSSDC& d) { d.ScaleViewportExt(1, 5, 1, 6); },
         [](HDC h) { return ViewportExt(h).cx == 10 && ViewportExt(h).cy == 10; }},
        {"current position", [](CSSDC& d) { d.MoveTo(9, 8); },
         [](HDC h) { return Position(h).x == 9 && Position(h).y == 8; }},
    };
    for (const Case& c : cases) {
        c.set(dc);
        EXPECT_TRUE(c.holds(output.dc())) << c.name << " on the output context";
        EXPECT_TRUE(c.holds(attribute.dc())) << c.name << " on the attribute context";
    }
}

TEST_F(TwoContextTest, ResultsComeFromTheAttributeContext) {
    // The contexts are given different colours behind the wrapper's back, so the answer tells
    // which of them it came from.
    SetTextColor(output.dc(), RGB(9, 9, 9));
    SetTextColor(attribute.dc(), RGB(8, 8, 8));
    EXPECT_EQ(RGB(8, 8, 8), dc.SetTextColor(RGB(0, 0, 0)));

    // The attribute context alone is moved, so a previous x of 3 cannot have come from the output
    // context, which is still at its starting position.
    MoveToEx(attribute.dc(), 3, 3, nullptr);
    const POINT previous = dc.MoveTo(1, 1);
    EXPECT_EQ(3, previous.x);
}

TEST_F(TwoContextTest, ClippingReachesBothContexts) {
    EXPECT_EQ(SIMPLEREGION, dc.IntersectClipRectR(CSSRect(2, 2, 10, 10)));
    // The clip box is read from each raw context. The bitmaps are 40 wide, so a right edge of 10
    // can come only from the clipping just set.
    for (HDC h : {output.dc(), attribute.dc()}) {
        RECT box = {};
        GetClipBox(h, &box);
        EXPECT_EQ(10, box.right);
    }
    CSSRgn region;
    region.CreateRectRgn(0, 0, 30, 30);
    // Selecting a region replaces the clipping instead of narrowing it: the right edge grows from
    // 10 to 30, where an intersection would have kept 10. GDI works with a copy of the region, so
    // `region` may be destroyed while the clipping stays.
    dc.SelectClipRgn(&region);
    for (HDC h : {output.dc(), attribute.dc()}) {
        RECT box = {};
        GetClipBox(h, &box);
        EXPECT_EQ(30, box.right);
    }
}

TEST_F(TwoContextTest, DrawingGoesToTheOutputContextOnly) {
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(0, 0, "WW", 2);
    EXPECT_TRUE(output.HasInk(output.Whole()));
    EXPECT_FALSE(attribute.HasInk(attribute.Whole()));

    // Clearing between the calls makes sure that the ink found next comes from the next call and
    // not from an earlier one.
    output.Clear();
    const CSSRect clip(0, 0, 40, 40);
    dc.ExtTextOut(0, 20, ETO_CLIPPED, &clip, "WW", 2, nullptr);
    EXPECT_TRUE(output.HasInk(output.Whole()));
    EXPECT_FALSE(attribute.HasInk(attribute.Whole()));

    output.Clear();
    CSSRect area(0, 0, 40, 40);
    EXPECT_GT(dc.DrawText("WW", 2, area, DT_LEFT), 0);
    EXPECT_TRUE(output.HasInk(output.Whole()));
    EXPECT_FALSE(attribute.HasInk(attribute.Whole()));

    output.Clear();
    // The line runs from x 0 to 20 at y 30, so pixel 10, 30 lies in its middle, away from the end
    // point that LineTo leaves undrawn.
    dc.MoveTo(0, 30);
    dc.LineTo(20, 30);
    EXPECT_EQ(RGB(0, 0, 0), output.Pixel(10, 30));
    EXPECT_FALSE(attribute.HasInk(attribute.Whole()));
    // LineTo draws on the output context, yet the attribute context has to move as well. MoveTo
    // answers the previous position from there, and a position left behind would make that answer
    // wrong.
    EXPECT_EQ(20, Position(attribute.dc()).x) << "the attribute context follows the pen";
    EXPECT_EQ(20, Position(output.dc()).x);
}

TEST_F(TwoContextTest, MeasuringUsesTheChosenContext) {
    // The two sizes are far apart, so that the same text has a different width on each context.
    HFONT small = CreateFontA(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    HFONT large = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ oldOutput = SelectObject(output.dc(), small);
    HGDIOBJ oldAttribute = SelectObject(attribute.dc(), large);
    SIZE onAttribute = {}, onOutput = {};
    GetTextExtentPoint32A(attribute.dc(), "Wide", 4, &onAttribute);
    GetTextExtentPoint32A(output.dc(), "Wide", 4, &onOutput);
    // The test rests on this difference. With equal widths the checks below would pass whichever
    // context was measured.
    ASSERT_NE(onAttribute.cx, onOutput.cx);
    EXPECT_EQ(onAttribute.cx, dc.GetTextExtent("Wide", 4).cx);
    EXPECT_EQ(onAttribute.cy, dc.GetTextExtent("Wide", 4).cy);
    EXPECT_EQ(onOutput.cx, dc.GetOutputTextExtent("Wide", 4).cx);
    // The fonts are deselected before they are deleted, because a GDI object must not be deleted
    // while a context has it selected.
    SelectObject(output.dc(), oldOutput);
    SelectObject(attribute.dc(), oldAttribute);
    DeleteObject(small);
    DeleteObject(large);
}

TEST_F(TwoContextTest, SelectObjectSelectsIntoBothAndAnswersThePrevious) {
    HGDIOBJ attributePen = GetCurrentObject(attribute.dc(), OBJ_PEN);
    CSSPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    // The pen goes into both contexts, but there is one answer, a wrapper for what the attribute
    // context held before.
    CSSGdiObject* previous = dc.SelectObject(&pen);
    ASSERT_NE(nullptr, previous);
    EXPECT_EQ(attributePen, previous->GetSafeHandle());
    EXPECT_EQ(pen.GetSafeHandle(), GetCurrentObject(output.dc(), OBJ_PEN));
    EXPECT_EQ(pen.GetSafeHandle(), GetCurrentObject(attribute.dc(), OBJ_PEN));
    // This puts the previous pen back before `pen` is destroyed at the end of the test. The answer
    // is `&pen` itself, since the map knows it as the permanent wrapper of the handle that was
    // selected.
    EXPECT_EQ(&pen, dc.SelectObject(previous));
    EXPECT_EQ(nullptr, dc.SelectObject(nullptr));
}

TEST_F(TwoContextTest, SaveDCAnswersMinusOneForTwoContexts) {
    dc.SetTextColor(RGB(1, 1, 1));
    // The two contexts may be at different save levels, so one positive number could not describe
    // both. RestoreDC reads -1 as the most recent save, which fits each context whatever its
    // level.
    EXPECT_EQ(-1, dc.SaveDC());
    dc.SetTextColor(RGB(2, 2, 2));
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(RGB(1, 1, 1), GetTextColor(output.dc()));
    EXPECT_EQ(RGB(1, 1, 1), GetTextColor(attribute.dc()));

    // One context: its own level.
    CSSDC single;
    // The same handle in both places counts as one context, so SaveDC can answer a real level.
    single.SetOutputDC(output.dc());
    single.SetAttribDC(output.dc());
    const int level = single.SaveDC();
    EXPECT_GT(level, 0);
    // A raw save made directly afterwards takes the next level, which shows that the wrapper
    // answered the context's current one.
    EXPECT_EQ(level + 1, SaveDC(output.dc()));
    // Restoring to `level` also drops the saves above it. If the wrapper's save was level 1 and
    // the raw one level 2, this single call undoes both.
    RestoreDC(output.dc(), level);
    single.ReleaseOutputDC();
    single.ReleaseAttribDC();
}

// A save that only one of the two contexts took is no save: the one that took it is
// put back, and the answer is 0.
TEST_F(TwoContextTest, SaveDCFailsAsAWholeWhenOneContextCannotSave) {
    // A deleted context serves as one on which SaveDC is bound to fail.
    const HDC gone = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, gone);
    DeleteDC(gone);
    // Saving and restoring at once is a probe: it tells the level the next save will get and
    // leaves the context as it was. If the failed save below left its level behind, the same probe
    // would answer one more, for example 2 instead of 1.
    const int attributeLevel = SaveDC(attribute.dc());
    RestoreDC(attribute.dc(), -1);

    dc.SetOutputDC(gone);
    EXPECT_EQ(0, dc.SaveDC());
    EXPECT_EQ(attributeLevel, SaveDC(attribute.dc())) << "the attribute context was put back";
    RestoreDC(attribute.dc(), -1);

    const int outputLevel = SaveDC(output.dc());
    RestoreDC(output.dc(), -1);
    // The second half swaps the roles: the output context is sound and the attribute context is
    // gone. Both halves are needed, because either context can be the one that fails.
    dc.SetOutputDC(output.dc());
    dc.SetAttribDC(gone);
    EXPECT_EQ(0, dc.SaveDC());
    EXPECT_EQ(outputLevel, SaveDC(output.dc())) << "the output context was not saved";
    RestoreDC(output.dc(), -1);
    // The fixture's own pair is in place again before TearDown releases it.
    dc.SetAttribDC(attribute.dc());
}

TEST_F(TwoContextTest, ReleasedContextIsLeftAlone) {
    SetTextColor(attribute.dc(), RGB(7, 7, 7));
    dc.ReleaseAttribDC();
    // With no attribute context the setter still has to work on the output context, and it must
    // not reach the one that was released.
    dc.SetTextColor(RGB(3, 3, 3));
    EXPECT_EQ(RGB(3, 3, 3), GetTextColor(output.dc()));
    EXPECT_EQ(RGB(7, 7, 7), GetTextColor(attribute.dc()));
    // GetTextExtent measures on the attribute context, so without one it answers an empty size
    // instead of falling back to the output context.
    EXPECT_EQ(0, dc.GetTextExtent("W", 1).cx) << "nothing to measure on";
    EXPECT_TRUE(ObjectExists(attribute.dc())) << "releasing deletes nothing";
}

//===-- Paint and client contexts ---------------------------------------------------===//

class WindowContextTest : public ::testing::Test {
protected:
    // The class is registered once for the whole suite, and each test makes its own window from
    // it.
    static void SetUpTestSuite() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GdiTestWindow";
        RegisterClassA(&wc);
    }
    // Windows does not unregister a class while one of its windows exists. TearDown destroys each
    // test's window, so none made by SetUp is left by now.
    static void TearDownTestSuite() { UnregisterClassA("GdiTestWindow", GetModuleHandleA(nullptr)); }
    void SetUp() override {
        hwnd = CreateWindowExA(0, "GdiTestWindow", "gdi", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, hwnd);
    }
    void TearDown() override { DestroyWindow(hwnd); }

    HWND hwnd = nullptr;
};

TEST_F(WindowContextTest, PaintContextBeginsAndEndsPainting) {
    ShowWindow(hwnd, SW_SHOWNOACTIVATE); // a hidden window has nothing to paint
    // The update region is made non-empty and checked before painting. Otherwise the closing
    // check, that nothing is left to paint, would prove nothing.
    InvalidateRect(hwnd, nullptr, FALSE);
    ASSERT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE));
    HDC context = nullptr;
    {
        // The inner scope sets the length of the paint, which starts in the constructor and ends
        // in the destructor. The raw handle is kept outside so that its map entry can be looked up
        // afterwards.
        CSSPaintDC dc(CSSWindow::FromHandle(hwnd));
        context = dc.GetSafeHdc();
        ASSERT_NE(nullptr, context);
        EXPECT_EQ(&dc, CSSDC::FromHandlePermanent(context));
        EXPECT_EQ(context, dc.GetPaintStruct().hdc);
    }
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE)) << "ending the paint validated the window";
    EXPECT_EQ(nullptr, CSSDC::FromHandlePermanent(context));
}

TEST_F(WindowContextTest, ClientContextIsReleasedNotDeleted) {
    // The second round passes no window at all, which must still give a context. That context has
    // no test window to compare with, so the WindowFromDC check is left out for it.
    for (HWND window : {hwnd, static_cast<HWND>(nullptr)}) {
        HDC context = nullptr;
        {
            CSSClientDC dc(window != nullptr ? CSSWindow::FromHandle(window) : nullptr);
            context = dc.GetSafeHdc();
            ASSERT_NE(nullptr, context);
            EXPECT_EQ(&dc, CSSDC::FromHandlePermanent(context));
            if (window != nullptr) {
                EXPECT_EQ(window, WindowFromDC(context));
            }
        }
        // The wrapper has left the map by now. This matters because the system can hand out the
        // same window context handle again, and a stale entry would then lead to a destroyed
        // wrapper.
        EXPECT_EQ(nullptr, CSSDC::FromHandlePermanent(context));
    }
}

TEST_F(WindowContextTest, WindowThatIsGoneHasNoContext) {
    HWND gone = CreateWindowExA(0, "GdiTestWindow", "gone", 0, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    // The wrapper is fetched while the window still exists and the window is destroyed afterwards,
    // so `temporary` carries a handle to a window that is gone.
    CSSWindow* temporary = CSSWindow::FromHandle(gone);
    DestroyWindow(gone);
    // The failure has to come as an exception from the constructor, so that no context object
    // without a context can be used by mistake.
    EXPECT_THROW(CSSPaintDC dc(temporary), CSSResourceException);
    EXPECT_THROW(CSSClientDC dc(temporary), CSSResourceException);
}

//===-- Metafiles and frames -----------------------------------------------------------===//

HMETAFILE RecordMetafile(HFONT font) {
    // The order of the records matters to the tests below. The text colour comes first, so a
    // wrapper that throws there must stop before the fill, and the window origin comes before the
    // fill that it shifts. The caller owns the metafile, while CloseMetaFile ends the recording
    // context itself.
    HDC recorder = CreateMetaFileA(nullptr);
    SetTextColor(recorder, RGB(200, 0, 0));
    SetBkColor(recorder, RGB(0, 0, 200));
    SetWindowOrgEx(recorder, -2, -3, nullptr);
    SelectObject(recorder, font);
    SelectObject(recorder, GetStockObject(BLACK_BRUSH));
    // With the window origin at -2, -3 in MM_TEXT, logical 0, 0 lands on device 2, 3. The square
    // of five therefore covers device pixels x 2 to 6 and y 3 to 7.
    PatBlt(recorder, 0, 0, 5, 5, PATCOPY);
    return CloseMetaFile(recorder);
}

TEST_F(TwoContextTest, MetafileRecordsReachBothContexts) {
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    HMETAFILE metafile = RecordMetafile(font);
    ASSERT_NE(nullptr, metafile);
    // Both selections are noted before playing, since the test compares them afterwards: the font
    // must have changed on the attribute context and the brush must not.
    HGDIOBJ attributeFont = GetCurrentObject(attribute.dc(), OBJ_FONT);
    HGDIOBJ attributeBrush = GetCurrentObject(attribute.dc(), OBJ_BRUSH);

    EXPECT_TRUE(dc.PlayMetaFile(metafile));
    for (HDC h : {output.dc(), attribute.dc()}) {
        EXPECT_EQ(RGB(200, 0, 0), GetTextColor(h));
        EXPECT_EQ(RGB(0, 0, 200), GetBkColor(h));
        EXPECT_EQ(-2, WindowOrg(h).x);
        EXPECT_EQ(-3, WindowOrg(h).y);
    }
    EXPECT_NE(attributeFont, GetCurrentObject(attribute.dc(), OBJ_FONT)) << "the font went to both";
    EXPECT_EQ(attributeBrush, GetCurrentObject(attribute.dc(), OBJ_BRUSH))
        << "other selections play on output";
    // Device pixel 4, 5 is logical 2, 2, which lies inside the recorded square.
    EXPECT_EQ(RGB(0, 0, 0), output.Pixel(4, 5)) << "drawing played on the output, shifted by the origin";
    EXPECT_FALSE(attribute.HasInk(attribute.Whole()));
    DeleteMetaFile(metafile);
    DeleteObject(font);
}

TEST_F(TwoContextTest, MetafilePlaysDirectlyIntoAMetafile) {
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    HMETAFILE metafile = RecordMetafile(font);
    HDC recorder = CreateMetaFileA(nullptr);
    // An empty metafile has a size too, so the copy below is compared with this one and not with
    // 0. Called without a buffer, GetMetaFileBitsEx answers the number of bytes needed.
    const UINT emptySize = [] {
        HMETAFILE empty = CloseMetaFile(CreateMetaFileA(nullptr));
        const UINT size = GetMetaFileBitsEx(empty, 0, nullptr);
        DeleteMetaFile(empty);
        return size;
    }();
    CSSDC target;
    // The output context is itself a metafile recorder here. Playing then hands the metafile over
    // directly, without carrying single records to the attribute context, whose text colour stays
    // black instead of turning to the recorded 200, 0, 0.
    target.SetOutputDC(recorder);
    target.SetAttribDC(attribute.dc());
    EXPECT_TRUE(target.PlayMetaFile(metafile));
    EXPECT_EQ(RGB(0, 0, 0), GetTextColor(attribute.dc())) << "played straight into the metafile";
    // The wrapper lets go of the recorder before CloseMetaFile makes that handle invalid.
    target.ReleaseOutputDC();
    target.ReleaseAttribDC();
    HMETAFILE copy = CloseMetaFile(recorder);
    EXPECT_GT(GetMetaFileBitsEx(copy, 0, nullptr), emptySize);
    DeleteMetaFile(copy);
    DeleteMetaFile(metafile);
    DeleteObject(font);
}

/// A metafile made from raw records (each a function and its parameter words) and the
/// end record. Each record's size word is its true size, or what `sizes` states.
HMETAFILE MetafileOf(const std::vector<std::vector<WORD>>& records, const std::vector<DWORD>& sizes = {}) {
    // Nine words are kept free for the header, which is filled in last because the total and the
    // largest size are known only then.
    std::vector<WORD> words(9, 0);
    // The end record takes three words, so the largest record cannot be smaller than that.
    DWORD largest = 3;
    for (size_t i = 0; i < records.size(); ++i) {
        // Sizes count 16-bit words: two for the size itself, then the function and its parameters.
        // The record {META_SETWINDOWORG, 3, 2} thus takes 2 + 3 = 5.
        const DWORD size = 2 + static_cast<DWORD>(records[i].size());
        const DWORD stated = i < sizes.size() ? sizes[i] : size;
        // The header gets the largest true size even where a record states a false one, so the
        // damage stays confined to that record.
        largest = std::max(largest, size);
        words.push_back(LOWORD(stated));
        words.push_back(HIWORD(stated));
        words.insert(words.end(), records[i].begin(), records[i].end());
    }
    words.insert(words.end(), {3, 0, 0}); // META_EOF
    const DWORD total = static_cast<DWORD>(words.size());
    // The sizes are in words, header included: one record of five words gives 9 + 5 + 3 = 17. The
    // sixth word, the number of objects, is 0, so a record that selects entry 40 points outside
    // the table.
    const WORD header[9] = {1, 9, 0x300, LOWORD(total), HIWORD(total), 0, LOWORD(largest), HIWORD(largest), 0};
    std::copy(std::begin(header), std::end(header), words.begin());
    // The function wants bytes, so the count of words is doubled.
    return SetMetaFileBitsEx(total * 2, reinterpret_cast<const BYTE*>(words.data()));
}

// Records from a file may be cut short of the parameters their function needs, or carry
// a size that does not fit the metafile: neither is read past its end, and what they
// would have set stays as it was.
TEST_F(TwoContextTest, MetafileRecordsCutShortOrDamagedAreNotReadPastTheirEnd) {
    struct Case {
        const char* what;
        std::vector<std::vector<WORD>> records;
        std::vector<DWORD> sizes;
        // Marks the rows for which PlayMetaFile must answer FALSE. A record that is merely too
        // short for its function is passed over and playing still succeeds.
        bool damaged = false;
    };
    // Rows with an empty size list get true sizes, so their records are well formed but lack
    // parameters. The last three carry both parameters and a false size; read in spite of that,
    // they would set the window origin to 2, 3, which the checks below would notice.
    const Case cases[] = {
        {"window origin without its parameters", {{META_SETWINDOWORG}}, {}},
        {"window origin with one of two", {{META_SETWINDOWORG, 7}}, {}},
        {"text colour with half a colour", {{META_SETTEXTCOLOR, 0x00C8}}, {}},
        {"map mode without its mode", {{META_SETMAPMODE}}, {}},
        {"scaled extent with three of four", {{META_SCALEWINDOWEXT, 1, 2, 3}}, {}},
        {"restore without its level", {{META_RESTOREDC}}, {}},
        {"selection without its index", {{META_SELECTOBJECT}}, {}},
        {"selection of no table entry", {{META_SELECTOBJECT, 40}}, {}},
        {"a size of no words", {{META_SETWINDOWORG, 3, 2}}, {0}, true},
        {"a size short of its own header", {{META_SETWINDOWORG, 3, 2}}, {2}, true},
        {"a size beyond the metafile", {{META_SETWINDOWORG, 3, 2}}, {0x7FFF}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the same state, so a value set wrongly by one row cannot fail the
        // rows after it.
        for (HDC h : {output.dc(), attribute.dc()}) {
            SetWindowOrgEx(h, 0, 0, nullptr);
            SetTextColor(h, RGB(0, 0, 0));
            SetMapMode(h, MM_TEXT);
        }
        HMETAFILE metafile = MetafileOf(c.records, c.sizes);
        ASSERT_NE(nullptr, metafile);
        // The answer tells the two kinds apart, but the checks after it are the same for both: no
        // record may have changed anything on either context.
        EXPECT_EQ(c.damaged ? FALSE : TRUE, dc.PlayMetaFile(metafile));
        DeleteMetaFile(metafile);
        for (HDC h : {output.dc(), attribute.dc()}) {
            EXPECT_EQ(0, WindowOrg(h).x);
            EXPECT_EQ(0, WindowOrg(h).y);
            EXPECT_EQ(RGB(0, 0, 0), GetTextColor(h));
            EXPECT_EQ(MM_TEXT, GetMapMode(h));
        }
    }
}

/// A wrapper whose text colour cannot be set.
class RefusingDC : public CSSDC {
public:
    // PlayMetaFile reaches this override when it comes to the text colour record, so the exception
    // starts in the middle of playing.
    COLORREF SetTextColor(COLORREF) override { throw std::runtime_error("refused"); }
};

TEST_F(TwoContextTest, MetafileExceptionPassesOnAfterPlayingStops) {
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    HMETAFILE metafile = RecordMetafile(font);
    RefusingDC refusing;
    refusing.SetOutputDC(output.dc());
    refusing.SetAttribDC(attribute.dc());
    // The exception must arrive with its own type. The recorded fill comes after the text colour,
    // so any ink would show that playing went on past the failure.
    EXPECT_THROW(refusing.PlayMetaFile(metafile), std::runtime_error);
    EXPECT_FALSE(output.HasInk(output.Whole())) << "no record after the failing one was played";
    refusing.ReleaseOutputDC();
    refusing.ReleaseAttribDC();
    DeleteMetaFile(metafile);
    DeleteObject(font);
}

TEST_F(TwoContextTest, Draw3dFramePixelsAndRestoredState) {
    HGDIOBJ pen = GetCurrentObject(output.dc(), OBJ_PEN);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    // The right and bottom of the rectangle lie outside the frame: for 2, 3, 12, 10 the last
    // column is 11 and the last row is 9. The loops leave out the corners, which are shared by two
    // edges and are checked one by one below.
    dc.Draw3dFrame(CSSRect(2, 3, 12, 10), red, blue);
    for (int y = 3; y <= 8; ++y) {
        EXPECT_EQ(red, output.Pixel(2, y)) << "left edge at y " << y;
        EXPECT_EQ(blue, output.Pixel(11, y)) << "right edge at y " << y;
    }
    for (int x = 3; x <= 10; ++x) {
        EXPECT_EQ(red, output.Pixel(x, 3)) << "top edge at x " << x;
        EXPECT_EQ(blue, output.Pixel(x, 9)) << "bottom edge at x " << x;
    }
    EXPECT_EQ(red, output.Pixel(2, 3));
    EXPECT_EQ(blue, output.Pixel(11, 3)) << "the right edge starts at the top";
    EXPECT_EQ(blue, output.Pixel(2, 9)) << "the bottom edge reaches the left one";
    EXPECT_EQ(white, output.Pixel(1, 9));
    // One pixel past the last column stays white, so the bottom edge must end at x 11.
    EXPECT_EQ(white, output.Pixel(12, 9));
    EXPECT_EQ(white, output.Pixel(5, 5)) << "a frame, not a fill";
    EXPECT_EQ(white, output.Pixel(2, 10));
    EXPECT_FALSE(attribute.HasInk(attribute.Whole()));
    EXPECT_EQ(pen, GetCurrentObject(output.dc(), OBJ_PEN)) << "the contexts are restored";
    // The position is part of the state to be restored, so a caller's own line drawing is not
    // disturbed by the frame.
    EXPECT_EQ(0, Position(output.dc()).x);
}

//===-- Printer contexts and global blocks -----------------------------------------------===//

HGLOBAL MakeDevNames(const std::vector<const char*>& names, WORD badOffset = 0) {
    // The block holds the DEVNAMES header followed by the texts, each with its terminator. For
    // "DISPLAY", "DISPLAY" and "" that is 8 + 8 + 8 + 1 = 25 bytes, with the texts at offsets 8,
    // 16 and 24.
    size_t size = sizeof(DEVNAMES);
    for (const char* name : names) {
        size += std::strlen(name) + 1;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* header = static_cast<DEVNAMES*>(GlobalLock(block));
    char* bytes = reinterpret_cast<char*>(header);
    // The names are taken in the order driver, device, output. The array has three places, so
    // `names` must not hold more than three texts.
    WORD* offsets[] = {&header->wDriverOffset, &header->wDeviceOffset, &header->wOutputOffset};
    size_t at = sizeof(DEVNAMES);
    for (size_t i = 0; i < names.size(); ++i) {
        *offsets[i] = static_cast<WORD>(at);
        std::strcpy(bytes + at, names[i]);
        at += std::strlen(names[i]) + 1;
    }
    if (badOffset != 0) {
        // The bad offset is written after the texts are in place, so the rest of the block stays
        // well formed and a refusal can be put down to this one field.
        header->wOutputOffset = badOffset;
    }
    GlobalUnlock(block);
    // The caller owns the block and has to free it with GlobalFree.
    return block;
}

TEST(PrinterContextTest, DevNamesBlockMakesTheDeviceContext) {
    EXPECT_EQ(nullptr, CreateDCFromDevNames(nullptr, nullptr));

    // The DISPLAY driver gives a context for the screen, so the test needs no printer.
    HGLOBAL names = MakeDevNames({"DISPLAY", "DISPLAY", ""});
    HDC display = CreateDCFromDevNames(names, nullptr);
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(DT_RASDISPLAY, GetDeviceCaps(display, TECHNOLOGY));
    DeleteDC(display);

    // A device mode shorter than it says is refused, not read past its end.
    HGLOBAL mode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    auto* settings = static_cast<DEVMODEA*>(GlobalLock(mode));
    // The two fields together claim 512 bytes more than the block holds. The names are the ones
    // that worked a moment ago, so the refusal must come from the device mode.
    settings->dmSize = sizeof(DEVMODEA);
    settings->dmDriverExtra = 512;
    GlobalUnlock(mode);
    EXPECT_EQ(nullptr, CreateDCFromDevNames(names, mode));
    GlobalFree(mode);
    GlobalFree(names);

    // Offsets outside the block, or a text without its terminator inside, are refused.
    HGLOBAL outside = MakeDevNames({"DISPLAY", "DISPLAY", ""}, 0x7FFF);
    EXPECT_EQ(nullptr, CreateDCFromDevNames(outside, nullptr));
    GlobalFree(outside);
    HGLOBAL unterminated = MakeDevNames({"DISPLAY", "DISPLAY", "x"});
    char* bytes = static_cast<char*>(GlobalLock(unterminated));
    // The output name is the last text, so its terminator is the last byte of the block.
    // Overwriting it leaves a text that starts inside the block and does not end there. This
    // relies on GlobalSize answering exactly the size that was asked for.
    bytes[GlobalSize(unterminated) - 1] = 'y';
    GlobalUnlock(unterminated);
    EXPECT_EQ(nullptr, CreateDCFromDevNames(unterminated, nullptr));
    GlobalFree(unterminated);
}

TEST(GlobalBlockTest, CopyIsMovableOfTheSameSizeAndBytes) {
    EXPECT_EQ(nullptr, CopyHGlobal(nullptr));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 37);
    auto* source = static_cast<unsigned char*>(GlobalLock(block));
    for (int i = 0; i < 37; ++i) {
        // The largest value is 36 * 7 = 252, which still fits a byte, so all 37 bytes differ and a
        // shifted or partial copy would show.
        source[i] = static_cast<unsigned char>(i * 7);
    }
    GlobalUnlock(block);
    HGLOBAL copy = CopyHGlobal(block);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(block, copy);
    EXPECT_EQ(GlobalSize(block), GlobalSize(copy));
    auto* bytes = static_cast<unsigned char*>(GlobalLock(copy));
    // For a fixed block the handle is the address itself, so two different values here show that
    // the copy is movable.
    EXPECT_NE(static_cast<void*>(bytes), static_cast<void*>(copy))
        << "a movable block is locked to elsewhere";
    EXPECT_EQ(0, std::memcmp(bytes, GlobalLock(block), 37));
    GlobalUnlock(block);
    GlobalUnlock(copy);
    GlobalFree(copy);
    GlobalFree(block);
}

// The metafile reader the drawing tests rely on gives back what Wine recorded: text
// with its position and characters, a fill with its raster operation.
TEST(EmfRecorderTest, ReadsBackTextAndFillsWithTheirPlaces) {
    // The recorder is checked by itself with known coordinates, so a failure here points to the
    // reader and not to the drawing code that other tests examine with it.
    EmfRecorder recorder(RECT{0, 0, 200, 100});
    ASSERT_NE(recorder.dc(), nullptr);
    ::TextOutA(recorder.dc(), 12, 34, "ab#", 3);
    ::PatBlt(recorder.dc(), 5, 6, 20, 10, PATCOPY);
    const std::vector<EmfRecord>& records = recorder.Finish();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().type, DWORD(EMR_HEADER));
    EXPECT_EQ(records.back().type, DWORD(EMR_EOF));
    const std::vector<EmfText> texts = EmfRecorder::Texts(records);
    // The list also holds the header and the end record, so finding exactly one text shows that
    // the reader picks out the right kind of record.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"ab#");
    EXPECT_EQ(texts[0].reference.x, 12);
    EXPECT_EQ(texts[0].reference.y, 34);
    const std::vector<EmfBlit> blits = EmfRecorder::Blits(records);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].rop, DWORD(PATCOPY));
    // PatBlt paints with the selected brush alone, so the record names no source bitmap.
    EXPECT_FALSE(blits[0].hasSource);
    EXPECT_EQ(blits[0].destination.left, 5);
    // The reader gives the destination as edges, not as a size: top 6 plus height 10 makes bottom
    // 16.
    EXPECT_EQ(blits[0].destination.bottom, 16);
}

} // namespace
