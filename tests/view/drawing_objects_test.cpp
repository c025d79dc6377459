// The drawing shapes in a sheet view: made by type, hit with their tolerances,
// created, moved and sized by mouse gestures (headless button messages to the
// view's window), polygons entered point by point, and drawn into DIBs and EMFs.
#include "view_test_support.h"

#include "model/object_list.h"
#include "model/selection.h"
#include "model/sheet_objects.h"
#include "support/fake_clock.h"
#include "support/gdi_test_support.h"
#include "view/object_placement.h"
#include "view/objects/object_kinds.h"
#include "view/objects/shape_kinds.h"
#include "view/tracker_support.h"
#include "view/view_clock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <vector>

namespace {

// The key word for mouse messages sent with no button held. Hover and Release pass it together
// with SetButtons(false, false), so the message and the button state agree.
constexpr UINT kNoKeys = 0;

//===-- Kinds and geometry -----------------------------------------------------===//

TEST(DrawingObjectKinds, EveryShapeTypeMakesItsKindAndOtherTypesNothing) {
    CSSBook* book = NewReadyBook();
    // No view holds this book, so the test takes its own reference and gives it back with the
    // Release at the end. The sheet and the objects made on it are used in between.
    book->AddRef();
    CSSSheet* sheet = book->GetSheet(0);
    for (int32_t type : {kObjLine, kObjRectangle, kObjOval, kObjArc, kObjPicture, kObjPolygon}) {
        SCOPED_TRACE(type);
        GraphicObject* object = NewGraphicObject(type, sheet);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetType(), type);
        EXPECT_TRUE(object->IsStandardObject());
        int32_t value = 0;
        EXPECT_EQ(object->SetValue(1), 37) << "shapes have no control properties";
        EXPECT_EQ(object->GetValue(value), 37);
        // CloneEmpty is asked for the type alone. The test called both factories directly and put
        // neither result into the sheet's object list, so it deletes the two itself.
        GraphicObject* clone = object->CloneEmpty(sheet);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetType(), type);
        delete clone;
        delete object;
    }
    // For a type it does not make, the factory returns null instead of some default shape, so an
    // installed maker can tell "not mine" from a real object.
    for (int32_t type : {0, 5, 6, 10, 11, 104})
        EXPECT_EQ(NewGraphicObject(type, sheet), nullptr) << type;
    book->Release(false);
}

// Both sides of each limit are tried: 3 pixels off still hits, 4 pixels off misses. The argument
// order differs between the helpers. HitsRectangle takes the point and then the size, HitsEllipse
// the size and then the point, and HitsSegment the two ends and then the point.
TEST(DrawingObjectGeometry, TheHitTestsKeepTheirThreePixelTolerance) {
    struct Case {
        const char* what;
        bool hit;
        bool expected;
    };
    using D = DrawingObject;
    // The helpers run while this table is built; the loop below merely compares. Two rows are easy
    // to misread. The ellipse corner (1, 1) misses even with both radii widened by 3: (19/23)² +
    // (9/13)² is about 1.16, more than 1. The segments of no length have no direction to project
    // on, so the distance to their single point counts: about 2.2 for (7, 6) and 4 for (9, 5).
    const Case cases[] = {
        {"filled rectangle, inside", D::HitsRectangle(20, 20, 40, 40, false), true},
        {"outline only, inside", D::HitsRectangle(20, 20, 40, 40, true), false},
        {"outline only, 3 from the edge", D::HitsRectangle(3, 20, 40, 40, true), true},
        {"outline only, 3 outside", D::HitsRectangle(-3, 20, 40, 40, true), true},
        {"4 outside", D::HitsRectangle(-4, 20, 40, 40, false), false},
        {"ellipse centre, filled", D::HitsEllipse(40, 20, 20, 10, false), true},
        {"ellipse centre, outline", D::HitsEllipse(40, 20, 20, 10, true), false},
        {"ellipse edge, outline", D::HitsEllipse(40, 20, 0, 10, true), true},
        {"ellipse corner", D::HitsEllipse(40, 20, 1, 1, false), false},
        {"segment, 3 off", D::HitsSegment(0, 0, 40, 0, 20, 3), true},
        {"segment, 4 off", D::HitsSegment(0, 0, 40, 0, 20, 4), false},
        {"segment of no length, 2 off", D::HitsSegment(5, 5, 5, 5, 7, 6), true},
        {"segment of no length, 4 off", D::HitsSegment(5, 5, 5, 5, 9, 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, c.expected) << c.what;
    // The edge runs down x = 10 from row 0 to row 20. In row 10 it is crossed at x = 10, which is
    // right of x = 5 (result 1) and left of x = 15 (result 2).
    EXPECT_EQ(D::CrossingTest(10, 0, 10, 20, 5, 10, 0), 1) << "the crossing lies right of the point";
    EXPECT_EQ(D::CrossingTest(10, 0, 10, 20, 15, 10, 0), 2);
    // Two polygon edges that meet at a corner share that corner's row. If both counted there, one
    // corner would add two crossings and turn the inside/outside answer round.
    EXPECT_EQ(D::CrossingTest(10, 0, 10, 20, 5, 20, 1), 0) << "the end row left out";
    // Row 30 lies below the edge's last row, so there is no crossing on either side.
    EXPECT_EQ(D::CrossingTest(10, 0, 10, 20, 5, 30, 0), 0);
}

TEST(DrawingObjectGeometry, PolygonPointsOnOneLineNormaliseToZero) {
    // An extent of 0 must give 0 and not divide. This is what lets a polygon whose points share
    // one row or column exist at all.
    EXPECT_EQ(PolygonObject::Normalise(7, 7, 0), 0);
    // Points are stored as fractions of the bounding box on a scale of 16384: (10 - 0) * 16384 /
    // 20 = 8192, and the far edge gives 16384. ToPixels is the way back for a given size.
    EXPECT_EQ(PolygonObject::Normalise(10, 0, 20), 8192);
    EXPECT_EQ(PolygonObject::Normalise(20, 0, 20), 16384);
    EXPECT_EQ(PolygonObject::ToPixels(16384, 20), 20);
    EXPECT_EQ(PolygonObject::ToPixels(8192, 0), 0);
}

//===-- Gestures and painting --------------------------------------------------===//

class DrawingObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The maker is shared by the whole program, so the previous one is kept here and TearDown
        // puts it back for the tests that follow.
        m_previousMaker = InstalledGraphicObjectMaker();
        InstallGraphicObjectMaker(NewGraphicObject);
        SetButtons(false, false);
        // The view reads its ticks from the fake clock from here on. Time passes in a gesture when
        // a test calls clock.Advance, so the dead time does not depend on the machine's speed.
        SetViewTickSource(FakeClock::Now);
        window = NewLibraryWindow(WS_POPUP | WS_VISIBLE, 1000, 740);
        ASSERT_NE(window, nullptr);
        // Two sheets: the tests draw on the first, and the copy test uses the second as its
        // target.
        view = NewViewOf(NewReadyBook(2));
        view->SetWindow(window);
        ::SendMessageA(window, WM_SETFOCUS, 0, 0);
        view->Update();
        Hover(POINT{1, 1});
    }
    void TearDown() override {
        SetButtons(false, false);
        // The view goes while the window it is attached to still exists; the window is destroyed
        // after it.
        CSSView::Delete(view);
        ::DestroyWindow(window);
        SetViewTickSource(nullptr);
        InstallGraphicObjectMaker(m_previousMaker);
    }

    CSSSheet& Sheet() { return *view->GetSheet(); }
    // This reads the placement list as it stands, without an update first. The removal test
    // depends on that: the entry has to be gone as soon as the object is removed.
    bool IsPlaced(const GraphicObject* object) {
        for (const ObjectPlacement* p = view->GetPane().GetPlacements(); p; p = p->next)
            if (p->GetObject() == object)
                return true;
        return false;
    }
    // A snapshot in list order. New objects join at the tail, so back() is the one made last and
    // the index tells the order of creation.
    std::vector<GraphicObject*> Objects() {
        std::vector<GraphicObject*> objects;
        for (GraphicObject* o = Sheet().Objects().GetHead(); o; o = o->GetNext())
            objects.push_back(o);
        return objects;
    }
    CSSRect CellRect(int row, int column) {
        CSSRect rect;
        // EXPECT and not ASSERT, because the fatal kind can be used only in functions returning
        // void.
        EXPECT_TRUE(
            view->GetCellRangeRect(CSSRange(int16_t(row), int16_t(column), int16_t(row), int16_t(column)),
                                   CSSView::kAllParts, rect));
        return rect;
    }
    // The centre keeps gesture ends well away from cell borders, so a pixel of rounding cannot
    // move an anchor into the next cell.
    POINT Inside(int row, int column) {
        const CSSRect rect = CellRect(row, column);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    /// A new object of `type` over rows..lastRow and columns..lastColumn, placed.
    GraphicObject* AddObject(int32_t type, int row, int column, int lastRow, int lastColumn) {
        GraphicObject* object = nullptr;
        EXPECT_EQ(Sheet().CreateObject(type, object), 0);
        // The anchor is changed through a plain reference, which tells the pane nothing. Placed()
        // below has to follow, or PlacedRect would report the rectangle from before the change.
        CSSObjectAnchor& anchor = object->Anchor();
        anchor.firstRow = int16_t(row), anchor.firstCol = int16_t(column);
        anchor.lastRow = int16_t(lastRow), anchor.lastCol = int16_t(lastColumn);
        Placed();
        return object;
    }
    void Placed() {
        view->GetPane().MarkObjectsForPlacing();
        view->Update();
    }
    // Returns a copy, so a rectangle taken before a gesture stays valid for comparison after the
    // placements are rebuilt. An object without a placement is a non-fatal failure and gives a
    // default rectangle.
    CSSRect PlacedRect(const GraphicObject* object) {
        for (const ObjectPlacement* p = view->GetPane().GetPlacements(); p; p = p->next)
            if (p->GetObject() == object)
                return p->GetRect();
        ADD_FAILURE() << "the object is not placed";
        return CSSRect();
    }

    // SendMessage returns after the window has handled the message, so the results can be checked
    // on the next line. The point is in the window's client pixels.
    LRESULT Send(UINT message, WPARAM wParam, POINT at) {
        return ::SendMessageA(window, message, wParam, MAKELPARAM(at.x, at.y));
    }
    void Hover(POINT at) {
        SetButtons(false, false);
        Send(WM_MOUSEMOVE, kNoKeys, at);
    }
    void Press(POINT at) {
        // The view hit tests only when the pointer moved: it comes from elsewhere.
        Hover(POINT{1, 1});
        Hover(at);
        // The button state and the message's key bits are set together, so code that looks at
        // either one sees the left button down.
        SetButtons(true, false);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    }
    void Release(POINT at) {
        SetButtons(false, false);
        Send(WM_LBUTTONUP, kNoKeys, at);
    }
    // A press and release at one point, with no move between them. With a shape tool this creates
    // nothing; with the polygon tool it enters one point.
    void Click(POINT at) {
        Press(at);
        clock.Advance(kTrackerDeadTimeMs);
        Release(at);
    }
    /// A press, a move past the dead time and the release there.
    void Drag(POINT from, POINT to) {
        Press(from);
        // The time has to pass before the move is sent. Advancing by exactly the dead time is
        // enough, so the limit itself counts as elapsed.
        clock.Advance(kTrackerDeadTimeMs);
        Send(WM_MOUSEMOVE, MK_LBUTTON, to);
        Release(to);
    }
    // Draws the pane straight into a memory bitmap. The bitmap shares the window's client
    // coordinates, which is why tests can read pixels at PlacedRect positions.
    void PaintInto(MemoryBitmap& bitmap) {
        view->GetPane().BeginDraw(nullptr, bitmap.dc());
        view->GetPane().PaintPane(CSSRect(bitmap.Whole()));
        view->GetPane().EndDraw();
    }

    FakeClock clock;
    HWND window = nullptr;
    CSSView* view = nullptr;

private:
    GraphicObjectMaker m_previousMaker = nullptr;
};

// The same drag is repeated for four tools. From the second pass on it starts where an earlier
// shape already has its corner, and the tool must still draw a new shape instead of picking up the
// old one.
TEST_F(DrawingObjectsTest, DraggingOutAShapeToolCreatesTheShapeSelectedAloneAndAClickCreatesNothing) {
    for (int32_t mode : {kObjLine, kObjRectangle, kObjOval, kObjArc}) {
        SCOPED_TRACE(mode);
        const size_t before = Objects().size();
        // The mode has to be set in each pass, because finishing a shape puts the view back to
        // mode 0.
        ASSERT_EQ(view->SetMode(mode), 0);
        Drag(Inside(1, 1), Inside(4, 3));
        ASSERT_EQ(Objects().size(), before + 1);
        GraphicObject* made = Objects().back();
        EXPECT_EQ(made->GetType(), mode);
        EXPECT_EQ(made->Anchor().firstRow, 1);
        EXPECT_EQ(made->Anchor().firstCol, 1);
        EXPECT_EQ(made->Anchor().lastRow, 4);
        EXPECT_EQ(made->Anchor().lastCol, 3);
        // The flag belongs to the time of the drag; the release has to clear it, or the object
        // would still count as unfinished.
        EXPECT_EQ(made->GetFlags() & kObjFlagBeingCreated, 0);
        ASSERT_EQ(view->GetSelection().CountObjects(), 1);
        EXPECT_TRUE(view->GetSelection().ContainsObject(made));
        EXPECT_EQ(view->GetMode(), 0) << "the tool returns to normal";
    }
    const size_t before = Objects().size();
    ASSERT_EQ(view->SetMode(kObjRectangle), 0);
    Click(Inside(6, 1));
    EXPECT_EQ(Objects().size(), before) << "a click";
    // The clock is not advanced here, so the press, the move and the release carry the same tick.
    // The distance moved does not turn this into a drag.
    Press(Inside(6, 1));
    Send(WM_MOUSEMOVE, MK_LBUTTON, Inside(8, 3));
    Release(Inside(8, 3));
    EXPECT_EQ(Objects().size(), before) << "a release in the dead time";
}

TEST_F(DrawingObjectsTest, MovingKeepsTheSizeStopsAtTheSheetsEdgeAndAFlippedHandleEndsOrdered) {
    GraphicObject* box = AddObject(kObjRectangle, 2, 2, 4, 4);
    const CSSRect start = PlacedRect(box);
    const POINT centre{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
    // The offset is the distance between the left edges of columns 2 and 3, one column exactly.
    // Columns 2..4 therefore become 3..5 while the rows stay.
    Drag(centre, POINT{centre.x + (CellRect(2, 3).left - CellRect(2, 2).left), centre.y});
    EXPECT_EQ(box->Anchor().firstCol, 3);
    EXPECT_EQ(box->Anchor().lastCol, 5);
    EXPECT_EQ(box->Anchor().firstRow, 2);
    EXPECT_EQ(box->Anchor().lastRow, 4);
    EXPECT_TRUE(view->GetSelection().ContainsObject(box));

    // Far up and left: the object stops at the sheet's first cell, its size kept.
    Placed();
    // The drag changed the anchor, so the rectangle is fetched again after placing; the next grip
    // point is computed from it.
    const CSSRect moved = PlacedRect(box);
    // Gripped at its centre and pulled to pixel (2, 2), the object would lie about half outside
    // the sheet. It has to stop at cell (0, 0) with both fractions 0, flush with the cell's
    // corner.
    Drag(POINT{(moved.left + moved.right) / 2, (moved.top + moved.bottom) / 2}, POINT{2, 2});
    Placed();
    const CSSRect atEdge = PlacedRect(box);
    EXPECT_EQ(box->Anchor().firstRow, 0);
    EXPECT_EQ(box->Anchor().firstCol, 0);
    EXPECT_EQ(box->Anchor().firstRowFraction, 0);
    EXPECT_EQ(box->Anchor().firstColFraction, 0);
    // The anchor stores cells and fractions, so converting back to pixels may differ by one.
    EXPECT_NEAR(atEdge.right - atEdge.left, moved.right - moved.left, 1);
    EXPECT_NEAR(atEdge.bottom - atEdge.top, moved.bottom - moved.top, 1);

    // The bottom-right handle dragged past the top-left corner flips the outline; the
    // object ends with its corners in order.
    const POINT handle{atEdge.right - 1, atEdge.bottom - 1};
    // The box is enlarged first, which gives the later drag back to the top-left corner a long way
    // to go.
    const POINT beyond = Inside(6, 6);
    Drag(handle, beyond);
    Drag(POINT{beyond.x, beyond.y}, beyond); // nothing moves without an offset
    Placed();
    const CSSRect grown = PlacedRect(box);
    EXPECT_GT(grown.right, atEdge.right);
    const POINT corner{grown.right - 1, grown.bottom - 1};
    Drag(corner, POINT{atEdge.left + 2, atEdge.top + 2});
    const CSSObjectAnchor& anchor = box->Anchor();
    // Equal is allowed: an outline a few pixels wide begins and ends in the same cell.
    EXPECT_LE(anchor.firstRow, anchor.lastRow);
    EXPECT_LE(anchor.firstCol, anchor.lastCol);
}

TEST_F(DrawingObjectsTest, ALineDrawnFromBottomRightToTopLeftReadsBackFromItsStart) {
    ASSERT_EQ(view->SetMode(kObjLine), 0);
    Drag(Inside(5, 4), Inside(2, 1));
    ASSERT_EQ(Objects().size(), 1u);
    const auto& line = dynamic_cast<const LineObject&>(*Objects()[0]);
    // The anchor keeps its corners in order, so it cannot say which end was drawn first. The
    // direction holds that, and GetPos uses it to return the start before the end.
    EXPECT_EQ(line.GetDirection(), 2);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    line.GetPos(x1, y1, x2, y2);
    EXPECT_GT(x1, x2);
    EXPECT_GT(y1, y2);
    // Positions are in cells with a fraction. The start was the centre of column 4, hence 4.5, and
    // the end the centre of row 2, hence 2.5; 0.1 allows for pixel rounding.
    EXPECT_NEAR(x1, 4.5f, 0.1f);
    EXPECT_NEAR(y2, 2.5f, 0.1f);
}

TEST_F(DrawingObjectsTest, APolygonClosesAtItsFirstPointADoubleClickLeavesItOpenAndOnePointIsNothing) {
    const POINT a = Inside(2, 1), b = Inside(2, 4), c = Inside(6, 3);
    ASSERT_EQ(view->SetMode(kObjPolygon), 0);
    // The fourth click lies 2 pixels from the first point. That is near enough to close the
    // polygon, and it is not stored, so three points remain.
    for (POINT p : {a, b, c, POINT{a.x + 2, a.y + 2}})
        Click(p);
    ASSERT_EQ(Objects().size(), 1u);
    const auto& closed = dynamic_cast<const PolygonObject&>(*Objects()[0]);
    EXPECT_TRUE(closed.IsClosed());
    EXPECT_EQ(closed.Points().size(), 3u);
    EXPECT_EQ(view->GetMode(), 0);
    EXPECT_TRUE(view->GetSelection().ContainsObject(Objects()[0]));
    // The polygon tool keeps tracking between clicks, so the closing click must also end the
    // tracking and not just complete the object.
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);

    ASSERT_EQ(view->SetMode(kObjPolygon), 0);
    for (POINT p : {a, b, c})
        Click(p);
    // Windows reports the second press of a double click as WM_LBUTTONDBLCLK after an ordinary
    // press and release. The click at c has already entered the point, so this message ends the
    // polygon without adding a fourth.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, c);
    Release(c);
    ASSERT_EQ(Objects().size(), 2u);
    const auto& open = dynamic_cast<const PolygonObject&>(*Objects()[1]);
    EXPECT_FALSE(open.IsClosed());
    EXPECT_EQ(open.Points().size(), 3u);

    ASSERT_EQ(view->SetMode(kObjPolygon), 0);
    Click(a);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, a);
    Release(a);
    EXPECT_EQ(Objects().size(), 2u) << "a polygon of one point is removed";
    EXPECT_EQ(view->GetMode(), 0);
}

TEST_F(DrawingObjectsTest, APolygonWhosePointsLieOnOneRowIsKeptAndDrawn) {
    const POINT a = Inside(3, 1), b = Inside(3, 3), c = Inside(3, 5);
    ASSERT_EQ(view->SetMode(kObjPolygon), 0);
    for (POINT p : {a, b, c})
        Click(p);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, c);
    Release(c);
    ASSERT_EQ(Objects().size(), 1u);
    const auto& polygon = dynamic_cast<const PolygonObject&>(*Objects()[0]);
    ASSERT_EQ(polygon.Points().size(), 3u);
    // The three centres share a pixel row, so the bounding box has no height and each y normalises
    // to 0.
    for (const POINT& p : polygon.Points())
        EXPECT_EQ(p.y, 0);
    Placed();
    MemoryBitmap bitmap(1000, 740);
    PaintInto(bitmap);
    // With no height, the top of the rectangle is the row of the line itself, and b is the middle
    // point on it.
    EXPECT_NE(bitmap.Pixel(b.x, PlacedRect(Objects()[0]).top), RGB(255, 255, 255)) << "the line is drawn";
}

TEST_F(DrawingObjectsTest, ShapesDrawTheirFillAndLineAndAreHitAsTheyAreFilled) {
    GraphicObject* filled = AddObject(kObjRectangle, 1, 1, 3, 3);
    GraphicObject* hollow = AddObject(kObjRectangle, 1, 5, 3, 7);
    ObjectFill none;
    none.pattern = 0;
    hollow->SetFill(none);
    GraphicObject* oval = AddObject(kObjOval, 6, 1, 9, 4);
    ObjectFill black{0, 1, 1, 0};
    oval->SetFill(black);
    Placed();
    MemoryBitmap bitmap(1000, 740);
    PaintInto(bitmap);
    // All three rectangles are taken after one placing, and the pixels below are read at these
    // same positions in the bitmap.
    const CSSRect f = PlacedRect(filled), h = PlacedRect(hollow), o = PlacedRect(oval);
    EXPECT_EQ(bitmap.Pixel(f.left, (f.top + f.bottom) / 2), RGB(0, 0, 0)) << "the line";
    EXPECT_EQ(bitmap.Pixel(h.left, (h.top + h.bottom) / 2), RGB(0, 0, 0));
    EXPECT_EQ(bitmap.Pixel((o.left + o.right) / 2, (o.top + o.bottom) / 2), RGB(0, 0, 0))
        << "the oval's fill";
    // Two pixels in from the corner is inside the oval's rectangle but outside its ellipse, so a
    // rectangular fill would show here.
    EXPECT_EQ(bitmap.Pixel(o.left + 2, o.top + 2), RGB(255, 255, 255)) << "outside the ellipse";

    // The hollow one is hit only near its border; the filled one anywhere inside.
    auto hits = [&](GraphicObject* object, const CSSRect& r, int x, int y) {
        // HitTest takes the object's size and a point relative to its top-left corner, not window
        // pixels. FALSE means not selected, so the handles do not take part; the cursor is not
        // looked at.
        int32_t cursor = -1;
        return object->HitTest(*view, r.right - r.left, r.bottom - r.top, x, y, FALSE, cursor) != FALSE;
    };
    EXPECT_TRUE(hits(filled, f, (f.right - f.left) / 2, (f.bottom - f.top) / 2));
    EXPECT_FALSE(hits(hollow, h, (h.right - h.left) / 2, (h.bottom - h.top) / 2));
    // Two pixels from the left edge is within the 3-pixel tolerance of an outline.
    EXPECT_TRUE(hits(hollow, h, 2, (h.bottom - h.top) / 2));

    // Selected, its handles are hit up to a pixel outside their squares.
    int32_t cursor = -1;
    // A corner handle is drawn from 2 pixels outside the corner, so -3 is the one pixel of slack
    // and -4 is past it.
    EXPECT_TRUE(filled->HitTest(*view, f.right - f.left, f.bottom - f.top, -3, -3, TRUE, cursor));
    EXPECT_EQ(cursor, 4);
    cursor = -1;
    EXPECT_FALSE(filled->HitHandle(*view, f.right - f.left, f.bottom - f.top, -4, -4, cursor));
}

TEST_F(DrawingObjectsTest, ASelectedObjectsHandlesJoinTheSelectionHighlight) {
    GraphicObject* box = AddObject(kObjRectangle, 2, 2, 5, 5);
    view->GetSelection().SelectObject(box);
    Placed();
    const CSSRect r = PlacedRect(box);
    CSSRgn region;
    view->BuildSelectionRegion(region);
    const int w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_TRUE(::PtInRegion(region.GetHandle(), r.left - 2, r.top - 2)) << "top-left handle";
    EXPECT_TRUE(::PtInRegion(region.GetHandle(), r.left + w / 2, r.top + h - 1)) << "bottom-middle handle";
    EXPECT_FALSE(::PtInRegion(region.GetHandle(), r.left + w / 2, r.top + h / 2)) << "the body";
    // The region follows the drawn handle exactly, from -2 on. The extra pixel the hit test allows
    // at -3 is not highlighted.
    EXPECT_FALSE(::PtInRegion(region.GetHandle(), r.left - 3, r.top - 3));
}

TEST_F(DrawingObjectsTest, InPolygonEditingAPointDraggedOutGrowsThePolygon) {
    GraphicObject* polygon = AddObject(kObjPolygon, 2, 2, 5, 5);
    // A triangle on the 0..16384 scale: top-left, top-right and bottom-left of the bounding box.
    // TRUE makes it closed.
    const POINT points[3] = {{0, 0}, {16384, 0}, {0, 16384}};
    ASSERT_EQ(polygon->SetPoints(points, 3, TRUE), 0);
    // In this mode each point has a handle of its own, three here, and dragging one moves that
    // point instead of resizing the frame.
    view->SetPolyEditMode(TRUE);
    view->GetSelection().SelectObject(polygon);
    Placed();
    const CSSRect before = PlacedRect(polygon);
    EXPECT_EQ(polygon->GetHandleCount(*view), 3);
    // The second point, top-right, dragged further right and down.
    // (A pixel inside its handle: the rectangle's right edge is not part of the hit area.)
    const POINT second{before.left + PolygonObject::ToPixels(16384, before.right - before.left) - 1,
                       before.top + 1};
    const POINT to = Inside(7, 5);
    Drag(second, to);
    Placed();
    const CSSRect after = PlacedRect(polygon);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_NEAR(after.right, to.x, 1);
    EXPECT_NEAR(after.bottom, to.y, 1);
    const auto& edited = dynamic_cast<const PolygonObject&>(*polygon);
    ASSERT_EQ(edited.Points().size(), 3u);
    // The box now reaches to the dragged point in both directions, so that point becomes the far
    // corner, 16384 on both axes. The first point is still the origin of the grown box.
    EXPECT_EQ(edited.Points()[1].x, 16384);
    EXPECT_EQ(edited.Points()[1].y, 16384);
    EXPECT_EQ(edited.Points()[0].x, 0);
    EXPECT_EQ(edited.Points()[0].y, 0);
    view->SetPolyEditMode(FALSE);
}

TEST_F(DrawingObjectsTest, ALineDrawsItsFilledArrowHeadAtItsEndAndAnArcOnlyItsQuarter) {
    auto* line = dynamic_cast<LineObject*>(AddObject(kObjLine, 1, 1, 4, 4));
    ASSERT_NE(line, nullptr);
    line->SetArrow(2, 2, 2);
    auto* arc = dynamic_cast<ArcObject*>(AddObject(kObjArc, 6, 1, 10, 3));
    ASSERT_NE(arc, nullptr);
    ObjectFill black{0, 1, 1, 0};
    arc->SetFill(black);
    arc->SetQuadrant(1); // centred on the bottom-right corner: the top-left quarter shows
    Placed();
    MemoryBitmap bitmap(1000, 740);
    PaintInto(bitmap);
    const CSSRect l = PlacedRect(line), a = PlacedRect(arc);
    // Inside the head, just off the line near its end, the head is filled; at the same
    // place beyond the start it is not.
    const double sx = l.left, sy = l.top, ex = l.right - 1, ey = l.bottom - 1;
    const double length = std::hypot(sx - ex, sy - ey);
    // A unit vector from the line's end back to its start. (-uy, ux) is at right angles to it, so
    // "along" steps back from the tip and "aside" steps off the line.
    const double ux = (sx - ex) / length, uy = (sy - ey) / length;
    // For a triangular head 18 points long and 9 wide, the half width at 0.6 of the length is 0.6
    // * 4.5 = 2.7 points. The sample lies 0.25 * 9 = 2.25 points off the line, inside the head but
    // clear of a thin line.
    const double along = 0.6 * view->GetPane().PointsToPixelsX(18),
                 aside = 0.25 * view->GetPane().PointsToPixelsX(9);
    auto pixelAt = [&](double x, double y) { return bitmap.Pixel(int(std::lround(x)), int(std::lround(y))); };
    EXPECT_EQ(pixelAt(ex + ux * along - uy * aside, ey + uy * along + ux * aside), RGB(0, 0, 0))
        << "the head";
    // The matching spot at the other end, equally far in from the start and on the same side. It
    // stays white because that end has no head.
    EXPECT_EQ(pixelAt(sx - ux * along - uy * aside, sy - uy * along + ux * aside), RGB(255, 255, 255));
    EXPECT_EQ(bitmap.Pixel(a.right - 3, a.bottom - 3), RGB(0, 0, 0)) << "near the centre corner";
    EXPECT_EQ(bitmap.Pixel(a.left + 2, a.top + 2), RGB(255, 255, 255)) << "outside the quarter";
}

/// A metafile of one black rectangle 0..400 x 0..200 in MM_TEXT, with an escape
/// record before it (which playing passes over).
HMETAFILE FixedModeMetafileWithEscape() {
    // A null name makes a metafile in memory. In MM_TEXT one unit is one device pixel, so nothing
    // in the recording makes it scale.
    HDC dc = ::CreateMetaFileA(nullptr);
    static const char kComment[] = "note";
    ::Escape(dc, MFCOMMENT, sizeof kComment, kComment, nullptr);
    ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    ::Rectangle(dc, 0, 0, 400, 200);
    // Closing ends the recording DC and returns the handle. The tests pass it on to SetMetafile
    // and do not delete it themselves.
    return ::CloseMetaFile(dc);
}

TEST_F(DrawingObjectsTest, CopiesOwnTheirPointsAndPicturesAndARemovedObjectLeavesThePane) {
    GraphicObject* polygon = AddObject(kObjPolygon, 1, 1, 3, 3);
    const POINT points[3] = {{0, 0}, {16384, 0}, {0, 16384}};
    ASSERT_EQ(polygon->SetPoints(points, 3, TRUE), 0);
    GraphicObject* picture = AddObject(kObjPicture, 5, 1, 7, 3);
    ASSERT_EQ(picture->SetMetafile(ObjectMetafile{FixedModeMetafileWithEscape(), MM_TEXT, 400, 200, true}),
              0);
    // The picture is selected so that removing it later has a selection entry to clear as well.
    view->GetSelection().SelectObject(picture);
    Placed();
    ASSERT_TRUE(IsPlaced(picture));

    CSSSheet& copy = *view->GetBook()->GetSheet(1);
    copy.Objects().CopyFrom(Sheet().Objects());
    ASSERT_EQ(copy.Objects().GetCount(), 2);
    // The copies keep their ids, so the id counter has to come along, or the next object on the
    // copy could get an id already in use.
    EXPECT_EQ(copy.Objects().GetNextId(), Sheet().Objects().GetNextId());
    const auto& copiedPolygon = dynamic_cast<const PolygonObject&>(*copy.Objects().GetHead());
    EXPECT_EQ(copiedPolygon.GetId(), polygon->GetId());
    ASSERT_EQ(copiedPolygon.Points().size(), 3u);
    EXPECT_TRUE(copiedPolygon.IsClosed());
    ObjectMetafile original, copied;
    ASSERT_EQ(picture->GetMetafile(original), 0);
    ASSERT_EQ(copy.Objects().GetTail()->GetMetafile(copied), 0);
    EXPECT_NE(copied.handle, original.handle) << "a metafile of its own";

    // Gone from its sheet, the object is neither drawn nor hit through a stale placement.
    ASSERT_EQ(Sheet().RemoveObject(picture), 0);
    // Nothing is placed again between the removal and this check, so the removal itself must take
    // the placement out. The pointer is only compared, not followed.
    EXPECT_FALSE(IsPlaced(picture));
    EXPECT_EQ(view->GetSelection().CountObjects(), 0);
    // With no buffer the call returns the size the metafile needs, and 0 for a handle that is no
    // longer valid. A nonzero size shows that the original's removal did not free the copy's
    // picture.
    EXPECT_NE(::GetMetaFileBitsEx(copied.handle, 0, nullptr), 0u) << "the copy keeps its picture";
    MemoryBitmap bitmap(1000, 740);
    PaintInto(bitmap);
}

TEST_F(DrawingObjectsTest, APictureOfAFixedModeMetafileScalesToTheObject) {
    GraphicObject* picture = AddObject(kObjPicture, 2, 2, 3, 3);
    ASSERT_EQ(picture->SetMetafile(ObjectMetafile{FixedModeMetafileWithEscape(), MM_TEXT, 400, 200, true}),
              0);
    ObjectFill none;
    // Without a fill of its own, the object can show black inside only from the metafile.
    none.pattern = 0;
    picture->SetFill(none);
    Placed();
    const CSSRect r = PlacedRect(picture);
    // The check at left + 398 below needs this: that pixel has to lie outside the object, yet
    // inside the metafile if it were played at its own size of 400.
    ASSERT_LT(r.right - r.left, 400) << "the object is smaller than the metafile's own size";
    MemoryBitmap bitmap(1000, 740);
    PaintInto(bitmap);
    EXPECT_EQ(bitmap.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(0, 0, 0));
    EXPECT_EQ(bitmap.Pixel(r.right - 3, r.bottom - 3), RGB(0, 0, 0)) << "the picture fills the object";
    EXPECT_EQ(bitmap.Pixel(r.left + 400 - 2, r.top + 2), RGB(255, 255, 255)) << "not its own size";
}

} // namespace
