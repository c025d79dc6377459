//===- tests/view/form_controls_test.cpp - Buttons, check boxes and drop-down lists --===//
//
// The form controls as real child windows of a view's window under the null driver:
// where their containers clip them, how focus and keys go back to the sheet, how
// presses are shared with the sheet's trackers, the faces drawn without windows, the
// linked cells both ways, and the kinds' object record bodies.
//
//===----------------------------------------------------------------------===//

#include "view_test_support.h"

#include "fileio/file_types.h"
#include "fileio/record_stream.h"
#include "fileio/workbook_files.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/sheet_objects.h"
#include "support/emf_records.h"
#include "support/gdi_test_support.h"
#include "support/record_bytes.h"
#include "support/scratch_folder.h"
#include "view/object_placement.h"
#include "view/objects/form_control_window.h"
#include "view/objects/form_controls.h"
#include "view/sheet_pane.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

//===-- The container's arithmetic ----------------------------------------------===//

TEST(FormControlLayout, TheContainerIsTheVisiblePartAndTheControlKeepsItsOffset) {
    const CSSRect area(40, 20, 400, 300); // right and bottom one past the last pixel
    // The input rectangles include their last pixel while the containers end one past it, so
    // 100..179 becomes 100..180. The offset is the control's left or top minus the container's: a
    // control at 10 clipped at 40 gets 10 - 40 = -30. Clipping on the right or bottom leaves the
    // offset at 0.
    const struct {
        const char* what;
        CSSRect rect;
        CSSRect container;
        int32_t offsetX, offsetY;
    } cases[] = {
        {"inside", CSSRect(100, 50, 179, 69), CSSRect(100, 50, 180, 70), 0, 0},
        {"half out on the left", CSSRect(10, 50, 69, 69), CSSRect(40, 50, 70, 70), -30, 0},
        {"out above", CSSRect(100, 5, 179, 29), CSSRect(100, 20, 180, 30), 0, -15},
        {"out on both", CSSRect(0, 0, 59, 39), CSSRect(40, 20, 60, 40), -40, -20},
        {"past the right and bottom", CSSRect(380, 290, 459, 319), CSSRect(380, 290, 400, 300), 0, 0},
    };
    for (const auto& c : cases) {
        const FormControlLayout layout = LayOutFormControl(c.rect, area);
        EXPECT_EQ(layout.container, c.container) << c.what;
        EXPECT_EQ(layout.offsetX, c.offsetX) << c.what;
        EXPECT_EQ(layout.offsetY, c.offsetY) << c.what;
    }
    const FormControlLayout gone = LayOutFormControl(CSSRect(0, 0, 30, 10), area);
    // Clipping can leave the right side before the left: here the left becomes 40 while the right
    // stays near 31. Emptiness is therefore tested with <= and not by comparing with an empty
    // rectangle.
    EXPECT_TRUE(gone.container.right <= gone.container.left) << "wholly outside: an empty container";
}

//===-- A view with form controls --------------------------------------------------===//

struct ControlSink : BookNotify {
    // The notices in the order they arrived, as text such as "click Go#3". Comparing the whole
    // list checks order, count and sender in one go.
    std::vector<std::string> heard;
    void ObjClick(const char* name, int32_t id) override { Hear("click", name, id); }
    void ObjValueChanged(const char* name, int32_t id) override { Hear("value", name, id); }
    void ObjGotFocus(const char* name, int32_t id) override { Hear("got focus", name, id); }
    void ObjLostFocus(const char* name, int32_t id) override { Hear("lost focus", name, id); }
    void Hear(const char* what, const char* name, int32_t id) {
        // An unnamed control may report a null name; it is recorded as an empty one, leaving
        // "click #3".
        heard.push_back(std::string(what) + " " + (name ? name : "") + "#" + std::to_string(id));
    }
};

/// A plain drawing object for the drawing tools (the shapes are not made here).
class PlainShape : public GraphicObject {
public:
    PlainShape(CSSSheet* sheet, int32_t type) : GraphicObject(sheet), m_type(type) {}
    // The caller owns the clone. It carries the type over but nothing else of the original.
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new PlainShape(sheet, m_type); }
    int32_t GetType() const override { return m_type; }

private:
    int32_t m_type;
};

// The fixture shows a one-sheet view in a real window and listens to it through a sink. Tests
// create controls with Add, look up their windows through PlacementOf and ControlOf, and send
// messages straight to them. The view goes first in TearDown, while its window and the sink still
// exist.
class FormControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetButtons(false, false);
        SetControlKey(false);
        m_previousMaker = InstalledGraphicObjectMaker();
        // Form control kinds are tried first, and any other type becomes a PlainShape. This lets
        // the rectangle tool create an object here without the real shape kinds. The lambda
        // captures nothing, as it has to convert to a plain function pointer.
        InstallGraphicObjectMaker([](int32_t type, CSSSheet* sheet) -> GraphicObject* {
            if (GraphicObject* control = NewFormControlKind(type, sheet))
                return control;
            return new PlainShape(sheet, type);
        });
        window = NewLibraryWindow(WS_POPUP | WS_VISIBLE, 800, 600);
        ASSERT_NE(window, nullptr);
        view = NewViewOf(NewReadyBook(1));
        view->SetWindow(window);
        view->SetNotifySink(&sink);
        // The object notices are enabled code by code; the expected lists below rely on these
        // four.
        for (UINT code : {kNotifyObjClick, kNotifyObjValueChanged, kNotifyObjGotFocus, kNotifyObjLostFocus})
            view->SetNotifyEnable(code, TRUE);
        ::SetFocus(window);
        view->Update();
    }
    void TearDown() override {
        SetButtons(false, false);
        SetControlKey(false);
        CSSView::Delete(view);
        ::DestroyWindow(window);
        InstallGraphicObjectMaker(m_previousMaker);
    }

    // Changes the calling thread's keyboard table, where the high bit 0x80 means the key is down.
    // That table outlives a test, so both SetUp and TearDown put the key up. The MK_CONTROL bit of
    // a mouse message is separate and has to be passed as well.
    static void SetControlKey(bool down) {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }

    CSSSheet& Sheet() { return *view->GetSheet(); }

    // Creates an object of `type` over the given cells and places it, so its window exists on
    // return. Kind must be the class that belongs to `type`, because the cast at the end is not
    // checked. A null name leaves the control unnamed, which changes how a button reacts to a
    // press.
    template <class Kind>
    Kind* Add(int32_t type, int row, int column, int lastRow, int lastColumn, const char* name = nullptr) {
        GraphicObject* object = nullptr;
        EXPECT_EQ(Sheet().CreateObject(type, object), 0);
        if (!object)
            return nullptr;
        CSSObjectAnchor& anchor = object->Anchor();
        anchor.firstRow = int16_t(row), anchor.firstCol = int16_t(column);
        anchor.lastRow = int16_t(lastRow), anchor.lastCol = int16_t(lastColumn);
        object->SetName(name);
        Place();
        return static_cast<Kind*>(object);
    }
    // Objects are placed directly as well as through Update, so the control windows are up to date
    // on return and do not have to wait for a paint.
    void Place() {
        view->GetPane().MarkObjectsForPlacing();
        view->Update();
        view->GetPane().PlaceObjects();
    }
    // Null has two meanings here: the object is not placed, or its placement is not one for a form
    // control.
    FormControlWindow* PlacementOf(const GraphicObject* object) {
        for (ObjectPlacement* p = view->GetPane().GetPlacements(); p; p = p->next)
            if (p->GetObject() == object)
                return dynamic_cast<FormControlWindow*>(p);
        return nullptr;
    }
    // Also null for a placement that has no window, as when the view itself has none. Look the
    // handle up again after a change of window instead of keeping it.
    HWND ControlOf(const GraphicObject* object) {
        FormControlWindow* placement = PlacementOf(object);
        return placement ? placement->GetControlWindow() : nullptr;
    }
    /// A press and release on the control's own window at its client point (x, y).
    void ClickControl(HWND control, int x = 5, int y = 5, UINT keys = 0) {
        SetButtons(true, false);
        ::SendMessageA(control, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x, y));
        // The release message goes without MK_LBUTTON, since its key bits describe the state after
        // the button went up. Keys such as MK_CONTROL are sent in both.
        SetButtons(false, false);
        ::SendMessageA(control, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    }
    std::string CellText(int row, int column) {
        return Sheet().GetCellText(CellRef(int16_t(row), int16_t(column)), false);
    }
    // Maps a window's screen rectangle into the parent's client coordinates. A null source window
    // stands for the screen, and the count of 2 treats the RECT as its two corner points.
    static RECT WindowRectIn(HWND window, HWND parent) {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    HWND window = nullptr;
    CSSView* view = nullptr;
    ControlSink sink;

private:
    GraphicObjectMaker m_previousMaker = nullptr;
};

// A control is two windows deep: the view's window holds a container that does the clipping, and
// the container holds the control. The placement's own handle is the container's.
TEST_F(FormControlsTest, EachKindIsAControlWindowInsideAContainerOfTheViewsWindow) {
    auto* button = Add<ButtonObject>(kObjButton, 2, 1, 3, 2, "Go");
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 5, 1, 6, 2);
    auto* list = Add<DropDownObject>(kObjDropDown, 8, 1, 9, 2);
    ASSERT_TRUE(button && box && list);
    // Add has already created the windows, so these calls change controls on display. The checks
    // below show that the new text, check mark and items reached them.
    ASSERT_EQ(button->SetText("Press"), 0);
    ASSERT_EQ(list->SetItems("one;two;three"), 0);
    ASSERT_EQ(box->SetValue(1), 0);

    // A check box has the same window class as a button, so the class name tells just the
    // drop-down apart.
    const struct {
        GraphicObject* object;
        const char* className;
    } kinds[] = {{button, kButtonClassName}, {box, kButtonClassName}, {list, kComboBoxClassName}};
    for (const auto& kind : kinds) {
        FormControlWindow* placement = PlacementOf(kind.object);
        ASSERT_NE(placement, nullptr) << kind.className;
        HWND control = placement->GetControlWindow();
        ASSERT_NE(control, nullptr);
        char name[32] = {};
        ::GetClassNameA(control, name, sizeof name);
        EXPECT_STREQ(name, kind.className);
        EXPECT_EQ(::GetParent(control), placement->GetSafeHwnd());
        EXPECT_EQ(::GetParent(placement->GetSafeHwnd()), window);
        EXPECT_EQ(::GetDlgCtrlID(control), kind.object->GetId()) << "the window id is the object's id";
        const CSSRect& rect = placement->GetRect();
        // These controls are fully visible, so nothing is clipped and the container starts exactly
        // where the placement does.
        const RECT container = WindowRectIn(placement->GetSafeHwnd(), window);
        EXPECT_EQ(container.left, rect.left);
        EXPECT_EQ(container.top, rect.top);
    }
    char text[32] = {};
    ::GetWindowTextA(ControlOf(button), text, sizeof text);
    EXPECT_STREQ(text, "Press");
    EXPECT_EQ(::SendMessageA(ControlOf(box), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageA(ControlOf(list), CB_GETCOUNT, 0, 0), 3);

    // Removing an object takes its windows along.
    HWND buttonWindow = ControlOf(button);
    // The window has to go with the removal itself; it is checked before anything is placed again.
    ASSERT_EQ(Sheet().RemoveObject(button), 0);
    EXPECT_FALSE(::IsWindow(buttonWindow));
    Place();
    // The button is already deleted here, so its pointer serves as a key to compare and is not
    // followed.
    EXPECT_EQ(PlacementOf(button), nullptr);
}

TEST_F(FormControlsTest, TheControlsFollowTheViewIntoAnotherWindow) {
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 2, 1, 3, 2);
    ASSERT_NE(box, nullptr);
    HWND other = NewLibraryWindow(WS_POPUP | WS_VISIBLE, 800, 600);
    ASSERT_NE(other, nullptr);
    view->SetWindow(other);
    Place();
    ASSERT_NE(ControlOf(box), nullptr);
    // Two steps up from the control, past its container, is the window the view was moved to.
    EXPECT_EQ(::GetParent(::GetParent(ControlOf(box))), other);
    view->SetWindow(nullptr);
    Place();
    EXPECT_EQ(ControlOf(box), nullptr) << "a view without a window draws the face";
    EXPECT_NE(PlacementOf(box), nullptr);
    // The view goes back to the fixture's window before the other one is destroyed, so it is not
    // left attached to a dead window when TearDown deletes it.
    view->SetWindow(window);
    ::DestroyWindow(other);
}

TEST_F(FormControlsTest, ResizingADropDownWhileItsListIsOpenClosesTheListFirst) {
    auto* list = Add<DropDownObject>(kObjDropDown, 2, 1, 3, 2);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->SetItems("a;b;c"), 0);
    HWND box = ControlOf(list);
    ::SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    // Whether a list stays open without a real desktop depends on the system. If it closed by
    // itself, the rest would prove nothing, so the test is skipped.
    if (!::SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0))
        GTEST_SKIP() << "the system keeps no list open here";
    // Widening the object from columns 1..2 to 1..4 makes the next placing move and size the
    // window while its list is open.
    list->Anchor().lastCol = 4;
    Place();
    EXPECT_EQ(::SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_TRUE(::IsWindowVisible(PlacementOf(list)->GetSafeHwnd())) << "shown again after the move";
}

TEST_F(FormControlsTest, AButtonScrolledHalfOutOnTheLeftIsClippedAtTheHeadingsAtFullSize) {
    auto* button = Add<ButtonObject>(kObjButton, 2, 2, 3, 4, "Go");
    ASSERT_NE(button, nullptr);
    const CSSRect before = PlacementOf(button)->GetRect();
    // The placement's right edge is its last pixel, hence the + 1 for the width.
    const int32_t width = before.right - before.left + 1;

    // Scroll until the button's first column is gone and its left part with it.
    HWND bar = view->GetHScrollBar().GetSafeHwnd();
    ASSERT_NE(bar, nullptr);
    // The step limit ends the loop if scrolling has no effect; the ASSERT after it then reports
    // that. Column 3 must come first so that the button over columns 2..4 loses part of its left
    // side.
    for (int step = 0; step < 3 && view->GetPane().Columns().GetFirst() < 3; ++step) {
        ::SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
        view->Update();
    }
    ASSERT_EQ(view->GetPane().Columns().GetFirst(), 3);
    Place();
    FormControlWindow* placement = PlacementOf(button);
    ASSERT_NE(placement, nullptr);
    const CSSRect& rect = placement->GetRect();
    // The frozen part's end is its last pixel, so the cells that scroll start one further on.
    const int32_t headingsEnd = view->GetPane().Columns().GetFrozenEnd() + 1;
    // Checks the setup: the button has to lie across the border of the headings, or the clipping
    // below would not be tested.
    ASSERT_LT(rect.left, headingsEnd);
    ASSERT_GT(rect.right, headingsEnd);

    const RECT container = WindowRectIn(placement->GetSafeHwnd(), window);
    EXPECT_EQ(container.left, headingsEnd) << "the container starts after the headings";
    // The offset is negative by the hidden width. It moves the control left inside its container,
    // so the container's edge cuts it off instead of the control being made narrower.
    EXPECT_EQ(placement->GetOffsetX(), rect.left - headingsEnd) << "the control lies left of its container";
    EXPECT_LT(placement->GetOffsetX(), 0);
    const RECT control = WindowRectIn(placement->GetControlWindow(), window);
    EXPECT_EQ(control.right - control.left, width) << "the control keeps its full size";
    EXPECT_EQ(control.left, rect.left) << "its visible part stays where the cells put it";

    // The visible half still clicks.
    ClickControl(placement->GetControlWindow(), width - 5, 5);
    const std::string id = "Go#" + std::to_string(button->GetId());
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"got focus " + id, "click " + id, "lost focus " + id}))
        << "pressed, the button takes the focus, and gives it back after the click";
}

TEST_F(FormControlsTest, TabEnterAndEscGiveTheFocusBackWithoutChangingTheControl) {
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 2, 1, 3, 2, "Box");
    auto* list = Add<DropDownObject>(kObjDropDown, 5, 1, 6, 2, "List");
    ASSERT_TRUE(box && list);
    ASSERT_EQ(list->SetItems("a;b"), 0);
    const std::string boxId = "Box#" + std::to_string(box->GetId());
    // Both kinds go through each key. The focus is set again every time because the key before has
    // just given it back to the sheet.
    for (HWND control : {ControlOf(box), ControlOf(list)}) {
        // Tab, Enter and Esc have the same numbers as characters as they have as virtual keys, so
        // these constants can be sent with WM_CHAR.
        for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
            ::SetFocus(control);
            ASSERT_EQ(::GetFocus(), control);
            EXPECT_TRUE(view->IsMessageBoxOpen()) << "a focused control counts as a modal dialog";
            EXPECT_EQ(CSSView::GetActiveView(), view);
            ::SendMessageA(control, WM_CHAR, key, 0);
            EXPECT_EQ(::GetFocus(), window) << key;
            EXPECT_FALSE(view->IsMessageBoxOpen());
        }
    }
    // Starts at a value no check box has, so the 0 below must come from GetValue.
    int32_t value = -5;
    EXPECT_EQ(box->GetValue(value), 0);
    EXPECT_EQ(value, 0) << "Enter does not toggle the check box";
    // Each round adds a pair of focus notices. The first pair is enough to show their order and
    // that they name the check box.
    ASSERT_GE(sink.heard.size(), 2u);
    EXPECT_EQ(sink.heard[0], "got focus " + boxId);
    EXPECT_EQ(sink.heard[1], "lost focus " + boxId);
}

// A focused control raises the view's count of open dialogs. If its window goes before it loses
// the focus in the usual way, the count still has to come down, or the view would go on behaving
// as if a dialog were open.
TEST_F(FormControlsTest, AControlThatGoesWithTheFocusLowersTheModalDialogCount) {
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 2, 1, 3, 2);
    ASSERT_NE(box, nullptr);
    ::SetFocus(ControlOf(box));
    ASSERT_TRUE(view->IsMessageBoxOpen());
    view->GetPane().DeletePlacements();
    EXPECT_FALSE(view->IsMessageBoxOpen());
}

TEST_F(FormControlsTest, PressesGoToTheSheetWithADrawingToolASelectionOrCtrl) {
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 2, 1, 3, 3);
    ASSERT_NE(box, nullptr);
    int32_t value = 0;

    // An unnamed check box acts on a click.
    ClickControl(ControlOf(box));
    EXPECT_EQ(box->GetValue(value), 0);
    // This first click is the comparison for what follows: the same press toggles the box when no
    // modifier, selection or tool is in the way.
    EXPECT_EQ(value, 1);

    // With Ctrl the sheet selects it instead.
    SetControlKey(true);
    // Control is set both in the keyboard state and in the message, as a real Ctrl+click would
    // have it.
    ClickControl(ControlOf(box), 5, 5, MK_CONTROL);
    SetControlKey(false);
    EXPECT_EQ(box->GetValue(value), 0);
    EXPECT_EQ(value, 1) << "not toggled";
    EXPECT_TRUE(view->GetSelection().ContainsObject(box));

    // Selected, it is not pressed either.
    ClickControl(ControlOf(box));
    // The click above came without Ctrl; the box left selected by the step before is what keeps
    // the press from reaching it.
    EXPECT_EQ(box->GetValue(value), 0);
    EXPECT_EQ(value, 1);

    // With the rectangle tool a drag over it draws a rectangle on the sheet.
    view->GetSelection().ClearObjects();
    // The selection was cleared just before, so the tool alone is now the reason the press goes to
    // the sheet.
    ASSERT_EQ(view->SetMode(kObjRectangle), 0);
    const size_t before = Sheet().Objects().GetCount();
    // The messages below go to the control's window, in its coordinates, although the sheet
    // handles them. The control has to pass on the whole gesture, press, move and release, for a
    // shape to come out.
    HWND control = ControlOf(box);
    SetButtons(true, false);
    ::SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
    SetButtons(false, false);
    ::SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
    EXPECT_EQ(box->GetValue(value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Sheet().Objects().GetCount(), before + 1) << "the press reached the sheet's new-object tracker";
}

TEST_F(FormControlsTest, AnUnnamedButtonIsSelectedAndAnUnnamedCheckBoxActs) {
    auto* button = Add<ButtonObject>(kObjButton, 2, 1, 3, 2);
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 5, 1, 6, 2);
    ASSERT_TRUE(button && box);
    // Without a name a press selects the button instead of clicking it; giving it one makes it
    // active. A check box acts either way.
    EXPECT_FALSE(button->ActivatesOnClick(*view));
    EXPECT_TRUE(box->ActivatesOnClick(*view));
    button->SetName("Named");
    EXPECT_TRUE(button->ActivatesOnClick(*view));
}

TEST_F(FormControlsTest, NewControlsTakeTheirNumberedTexts) {
    auto* button = Add<ButtonObject>(kObjButton, 2, 1, 3, 2);
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 5, 1, 6, 2);
    ASSERT_TRUE(button && box);
    // Add creates objects through the sheet, so the test calls AfterCreate itself. That is the
    // step that gives a new control a text ending in its object id.
    button->AfterCreate(*view);
    box->AfterCreate(*view);
    EXPECT_EQ(std::string(button->Text()), "Button " + std::to_string(button->GetId()));
    EXPECT_EQ(std::string(box->Text()), "CheckBox " + std::to_string(box->GetId()));
    char text[32] = {};
    ::GetWindowTextA(ControlOf(box), text, sizeof text);
    EXPECT_EQ(std::string(text), box->Text()) << "the window follows the text";
}

TEST_F(FormControlsTest, FacesAreDrawnWithoutWindowsWhenTheViewIsDrawnForAHost) {
    auto* button = Add<ButtonObject>(kObjButton, 1, 1, 3, 3, "Go");
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 5, 1, 7, 3);
    ASSERT_TRUE(button && box);
    ASSERT_EQ(button->SetText("Go"), 0);
    ASSERT_EQ(box->SetValue(1), 0);
    int children = 0;
    // EnumChildWindows also visits children of children, so containers and controls both count.
    // The callback has to return TRUE to go on, hence the comma after the increment.
    auto countChildren = [&] {
        children = 0;
        ::EnumChildWindows(
            window, [](HWND, LPARAM count) { return ++*reinterpret_cast<int*>(count), TRUE; },
            reinterpret_cast<LPARAM>(&children));
        return children;
    };
    // The count is not zero: the controls are on display in the view's own window. Drawing must
    // leave the number as it is.
    const int before = countChildren();

    MemoryBitmap bitmap(600, 400);
    int32_t rows = 0, columns = 0;
    ASSERT_EQ(view->Draw(bitmap.dc(), 0, 0, 600, 400, 0, 0, rows, columns, 0, 0, 0, 0), 0);
    EXPECT_EQ(countChildren(), before) << "drawing for a host makes no windows";

    // The button's face is the button colour; the check box has its window-coloured box.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF windowColour = ::GetSysColor(COLOR_WINDOW);
    // Row 100 of the bitmap divides the two controls: button-coloured pixels above it are counted
    // for the button, those below for the check box. Dark pixels count from row 100 down, so the
    // button's caption and frame stay out of them.
    int faceButton = 0, faceBox = 0, dark = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
            const COLORREF pixel = bitmap.Pixel(x, y);
            if (pixel == face)
                (y < 100 ? faceButton : faceBox)++;
            if (pixel == RGB(0, 0, 0) && y >= 100)
                ++dark;
        }
    EXPECT_GT(faceButton, 100);
    EXPECT_GT(faceBox, 100);
    EXPECT_GT(dark, 10) << "the frame and the cross of a checked box";
    (void)windowColour;

    // Into a metafile: the faces again, the button's caption among the texts.
    EmfRecorder recorder(RECT{0, 0, 600, 400});
    ASSERT_NE(recorder.dc(), nullptr);
    ASSERT_EQ(view->DrawToMetafile(recorder.dc(), nullptr, CSSRect(0, 0, 600, 400)), 0);
    const std::vector<EmfRecord>& records = recorder.Finish();
    EXPECT_EQ(countChildren(), before) << "a metafile copy makes no windows";
    bool caption = false;
    for (const EmfText& text : EmfRecorder::Texts(records))
        caption = caption || text.text == L"Go";
    EXPECT_TRUE(caption) << "the button's face carries its text";
    EXPECT_FALSE(EmfRecorder::OfType(records, EMR_RECTANGLE).empty());
}

//===-- Linked cells ----------------------------------------------------------------===//

TEST_F(FormControlsTest, ACheckBoxWritesItsLinkedCellAndFollowsAFormulaThereWithoutReplacingIt) {
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 2, 1, 3, 2, "Box");
    ASSERT_NE(box, nullptr);
    // The link packs the row into the low 16 bits and the column into the high 16: 1 | (4 << 16)
    // is row 1, column 4.
    ASSERT_EQ(box->SetCellLink(1, 1u | (4u << 16)), 0); // row 1, column 4 (E2)
    ASSERT_EQ(box->SetValue(1), 0);
    EXPECT_EQ(CellText(1, 4), "TRUE");
    // 7 is taken as checked, the state the box already has. That is why the list below holds one
    // value notice and not two.
    ASSERT_EQ(box->SetValue(7), 0) << "any nonzero value checks it";
    EXPECT_EQ(sink.heard, std::vector<std::string>{"value Box#" + std::to_string(box->GetId())})
        << "setting the same value again tells nobody";
    EXPECT_EQ(::SendMessageA(ControlOf(box), BM_GETCHECK, 0, 0), BST_CHECKED);

    // A formula in the linked cell drives the box and stays a formula.
    Sheet().SetCellNumber(CellRef(0, 0), 0);
    // The formula replaces the TRUE that the box wrote. A1 is 0, so the cell becomes false and the
    // recalculation unchecks the box.
    ASSERT_EQ(Sheet().SetCellFormula(CellRef(1, 4), "A1>0", false), 0);
    view->Recalc();
    int32_t value = -1;
    EXPECT_EQ(box->GetValue(value), 0);
    EXPECT_EQ(value, 0);
    // The box has to follow the cell without writing its new value back, since a write would put a
    // constant in the formula's place.
    EXPECT_EQ(std::string(Sheet().GetFormulaText(CellRef(1, 4), false)), "A1>0");
    Sheet().SetCellNumber(CellRef(0, 0), 5);
    view->Recalc();
    EXPECT_EQ(box->GetValue(value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(std::string(Sheet().GetFormulaText(CellRef(1, 4), false)), "A1>0");
    EXPECT_EQ(::SendMessageA(ControlOf(box), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A recalculation lets every linked control follow its cell, and each change reaches
// the host, which may delete controls then: the ones it leaves still follow.
TEST_F(FormControlsTest, ControlsTheHostDeletesWhileARecalculationMovesThemAreSkipped) {
    // The boxes sit in rows 0..1, 2..3 and 4..5 and are linked to E1, E2 and E3. All three cells
    // depend on A1, so one change there moves all the boxes in a single recalculation.
    CheckBoxObject* boxes[3] = {};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = Add<CheckBoxObject>(kObjCheckBox, 2 * i, 1, 2 * i + 1, 2);
        ASSERT_NE(boxes[i], nullptr);
        ASSERT_EQ(boxes[i]->SetCellLink(1, uint32_t(i) | (4u << 16)), 0); // column E
        ASSERT_EQ(Sheet().SetCellFormula(CellRef(int16_t(i), 4), "A1>0", false), 0);
    }
    // Settles the links with A1 still empty, so each formula is false and the next recalculation
    // is a real change.
    view->Recalc();
    // A host that deletes controls from inside a value notice, while the recalculation is still
    // going through the linked controls.
    struct DeletingSink : BookNotify {
        CSSSheet* sheet = nullptr;
        std::vector<GraphicObject*> doomed;
        // The list is cleared after the first notice, so a later notice removes nothing and no
        // object is removed twice.
        void ObjValueChanged(const char*, int32_t) override {
            for (GraphicObject* object : doomed)
                sheet->RemoveObject(object);
            doomed.clear();
        }
    } deleting;
    // The first box's change takes it and the box after it.
    deleting.sheet = &Sheet();
    // The control that is reporting and the one due next are the two a walk over the objects is
    // most likely to hold on to. Their pointers are dead after the recalculation; the checks use
    // boxes[2].
    deleting.doomed = {boxes[0], boxes[1]};
    view->SetNotifySink(&deleting);
    Sheet().SetCellNumber(CellRef(0, 0), 5);
    view->Recalc();
    // The local sink dies with this test, while the view lives on until TearDown, so the fixture's
    // sink goes back in first.
    view->SetNotifySink(&sink);
    ASSERT_EQ(Sheet().Objects().GetCount(), 1);
    int32_t value = -1;
    EXPECT_EQ(boxes[2]->GetValue(value), 0);
    EXPECT_EQ(value, 1);
}

TEST_F(FormControlsTest, ADropDownWritesAndFollowsItsCellByIndexOrByText) {
    auto* list = Add<DropDownObject>(kObjDropDown, 2, 1, 3, 2, "List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->SetItems("red;green;blue"), 0);
    const CellRef cell(1, 4);
    int32_t value = 0;

    // By index, counting from 0; none is -1.
    ASSERT_EQ(list->SetCellLink(kLinkIndex, 1u | (4u << 16)), 0);
    ASSERT_EQ(list->SetValue(2), 0);
    EXPECT_EQ(CellText(1, 4), "2");
    EXPECT_EQ(::SendMessageA(ControlOf(list), CB_GETCURSEL, 0, 0), 2);
    ASSERT_EQ(list->SetValue(-1), 0);
    EXPECT_EQ(CellText(1, 4), "-1");
    // Three items allow the values -1 to 2. The refused call leaves the selection at -1, which the
    // next check depends on.
    EXPECT_EQ(list->SetValue(3), SSErrorBadArgument);
    ASSERT_EQ(Sheet().SetCellNumber(cell, 7), 0);
    // The cell was changed directly and no recalculation follows, so the control is told to read
    // it by hand.
    list->UpdateFromCells();
    EXPECT_EQ(list->GetValue(value), 0);
    EXPECT_EQ(value, -1) << "an index past the items leaves the selection";
    ASSERT_EQ(Sheet().SetCellNumber(cell, 1.9), 0);
    list->UpdateFromCells();
    EXPECT_EQ(list->GetValue(value), 0);
    // 1.9 is cut to 1 and not rounded to 2, which would also be a valid item.
    EXPECT_EQ(value, 1) << "truncated";

    // By text.
    ASSERT_EQ(list->SetCellLink(kLinkText, 1u | (4u << 16)), 0);
    ASSERT_EQ(list->SetValue(0), 0);
    EXPECT_EQ(CellText(1, 4), "red");
    ASSERT_EQ(Sheet().SetCellText(cell, "blue"), 0);
    list->UpdateFromCells();
    EXPECT_EQ(list->GetValue(value), 0);
    EXPECT_EQ(value, 2);
    // Differs from the item in its first letter's case alone. The comparison minds case, so this
    // names no item.
    ASSERT_EQ(Sheet().SetCellText(cell, "Blue"), 0);
    list->UpdateFromCells();
    EXPECT_EQ(list->GetValue(value), 0);
    EXPECT_EQ(value, 2) << "a text that names no item keeps the selection";
    ASSERT_EQ(list->SetValue(-1), 0);
    // Choosing nothing by text removes the cell altogether; by index the same choice wrote -1.
    EXPECT_EQ(Sheet().GetCellAt(cell), nullptr) << "no item chosen: the cell holds no item's text";
}

TEST_F(FormControlsTest, ItemChangesRefillTheWindowsAndEndASelectionPastThem) {
    // Rows 2..6 make the object taller than a closed box, which the hit test below needs.
    auto* list = Add<DropDownObject>(kObjDropDown, 2, 1, 6, 2);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->SetItems("a;b;c;d"), 0);
    ASSERT_EQ(list->SetValue(2), 0);
    // Item 2 was "c". Without "a" the list is b;c;d, so number 2 is now "d".
    ASSERT_EQ(list->DeleteItem(0), 0);
    int32_t value = 0;
    EXPECT_EQ(list->GetValue(value), 0);
    EXPECT_EQ(value, 2) << "the number stays, another item is chosen";
    char item[8] = {};
    EXPECT_EQ(list->GetItem(value, item, sizeof item), 0);
    EXPECT_STREQ(item, "d");
    HWND box = ControlOf(list);
    EXPECT_EQ(::SendMessageA(box, CB_GETCOUNT, 0, 0), 3);
    // Only the box is hit, not the room below it that its list drops into.
    const CSSRect& rect = PlacementOf(list)->GetRect();
    // Placement rectangles include their last pixel, so the size for HitTest is one more than the
    // difference.
    const int32_t w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
    RECT client{};
    ::GetClientRect(box, &client);
    // Checks the setup: there has to be room under the closed box for the second hit test to fall
    // into.
    ASSERT_LT(client.bottom, h);
    int32_t cursor = -1;
    EXPECT_TRUE(list->HitTest(*view, w, h, 2, client.bottom - 1, FALSE, cursor));
    EXPECT_FALSE(list->HitTest(*view, w, h, 2, h - 1, FALSE, cursor));
    // Leaves b;c. Number 2 is now past the end, so the selection becomes -1 and the window shows
    // none either.
    ASSERT_EQ(list->DeleteItem(2), 0);
    EXPECT_EQ(list->GetValue(value), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(::SendMessageA(box, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(list->DeleteItem(5), SSErrorBadArgument);
    EXPECT_EQ(list->InsertItem(0, "z"), 0);
    EXPECT_EQ(::SendMessageA(box, CB_GETCOUNT, 0, 0), 3);
    // The items are now z;b;c, which needs 6 bytes with the terminator, so 4 are too few.
    char all[4] = {};
    EXPECT_EQ(list->GetItems(all, sizeof all), SSErrorBufTooShort);
    // A drop-down has items but no caption, so this fails for its kind and not for the buffer's
    // size.
    EXPECT_EQ(list->GetText(all, sizeof all), SSErrorInvalidObjectType);
}

TEST_F(FormControlsTest, ChoosingInTheWindowSetsTheValueAndTellsTheHost) {
    auto* list = Add<DropDownObject>(kObjDropDown, 2, 1, 3, 2, "L");
    auto* button = Add<ButtonObject>(kObjButton, 5, 1, 6, 2, "B");
    ASSERT_TRUE(list && button);
    ASSERT_EQ(list->SetItems("x;y"), 0);
    ASSERT_EQ(list->SetCellLink(kLinkIndex, 0u), 0);
    // CB_SETCURSEL changes the box without notifying its parent, so the test sends the
    // CBN_SELCHANGE a user's choice would cause. It goes to the container, which is the combo
    // box's parent window.
    HWND box = ControlOf(list);
    ::SendMessageA(box, CB_SETCURSEL, 1, 0);
    ::SendMessageA(PlacementOf(list)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(list->GetId(), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(box));
    int32_t value = 0;
    EXPECT_EQ(list->GetValue(value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(CellText(0, 0), "1");

    ::SetFocus(ControlOf(button));
    ::SendMessageA(ControlOf(button), BM_CLICK, 0, 0);
    EXPECT_EQ(::GetFocus(), window) << "a click gives the focus back to the sheet";
    // The drop-down reports its value without any focus notice, as it never had the focus. The
    // button reports in the order focus, click, focus lost.
    const std::vector<std::string> expected = {
        "value L#" + std::to_string(list->GetId()), "got focus B#" + std::to_string(button->GetId()),
        "click B#" + std::to_string(button->GetId()), "lost focus B#" + std::to_string(button->GetId())};
    EXPECT_EQ(sink.heard, expected);
}

//===-- Object records -------------------------------------------------------------===//

/// `object`'s record as a file of `fileType` writes it: its header and body, then any
/// CONTINUE records.
Bytes RecordOf(GraphicObject& object, int32_t fileType, size_t* records = nullptr) {
    // The file is kept in memory. A body too long for one record is written out in parts while
    // WriteRecord runs, which is why it gets the file too; WriteCurrentRecord then sends what is
    // left.
    ByteFile file;
    RecordStream stream(object.GetSheet()->GetBook(), FALSE);
    stream.BeginRecord(0x005D);
    EXPECT_TRUE(object.WriteRecord(file, fileType, stream));
    stream.WriteCurrentRecord(file);
    if (records)
        *records = file.WriteCount();
    return file.GetBytes();
}

/// Reads `bytes` (a record as RecordOf gives it) into `object` as a file of
/// `fileType` would: the type first, then the object's own reading.
void ReadInto(GraphicObject& object, const Bytes& bytes, int32_t fileType) {
    ByteFile file(bytes);
    RecordStream stream(object.GetSheet()->GetBook(), FALSE);
    uint16_t length = 0;
    ASSERT_EQ(stream.ReadNextRecord(file, length), 0x005Du);
    // The type has to be read here, because ReadRecord carries on with the word after it. It also
    // shows that the record belongs to this kind of object.
    EXPECT_EQ(stream.ReadU16(), object.GetType());
    object.ReadRecord(file, fileType, stream);
}

TEST_F(FormControlsTest, RecordsReadBackAsTheyWereWritten) {
    auto* button = Add<ButtonObject>(kObjButton, 1, 1, 2, 2);
    auto* box = Add<CheckBoxObject>(kObjCheckBox, 4, 1, 5, 2);
    auto* list = Add<DropDownObject>(kObjDropDown, 7, 1, 8, 2);
    ASSERT_TRUE(button && box && list);
    // Too long for a single record, so the text has to run on into a CONTINUE record; two hold it.
    const std::string longText(3000, 'w');
    ASSERT_EQ(button->SetText(longText.c_str()), 0);
    ASSERT_EQ(box->SetText("Tick"), 0);
    ASSERT_EQ(box->SetCellLink(1, 3u | (5u << 16)), 0);
    ASSERT_EQ(box->SetValue(1), 0);
    ASSERT_EQ(list->SetItems("one;two;three"), 0);
    ASSERT_EQ(list->SetCellLink(kLinkText, 9u | (2u << 16)), 0);
    ASSERT_EQ(list->SetValue(1), 0);

    // The same bytes must come back in both file types, so each is written and read with the
    // matching type number.
    for (int32_t fileType : {SSFileExcel5, SSFileZentab3}) {
        SCOPED_TRACE(fileType);
        // The copies are built on the stack and are not in the sheet's object list, so reading
        // them leaves the sheet's objects as they are.
        ButtonObject buttonCopy(&Sheet());
        size_t records = 0;
        ReadInto(buttonCopy, RecordOf(*button, fileType, &records), fileType);
        EXPECT_EQ(std::string(buttonCopy.Text()), longText) << "split over CONTINUE records and read whole";
        EXPECT_EQ(records, 2u);
        EXPECT_EQ(buttonCopy.GetId(), button->GetId());
        EXPECT_EQ(buttonCopy.Anchor().lastRow, 2);

        CheckBoxObject boxCopy(&Sheet());
        ReadInto(boxCopy, RecordOf(*box, fileType), fileType);
        EXPECT_STREQ(boxCopy.Text(), "Tick");
        EXPECT_EQ(boxCopy.Value(), 1);
        EXPECT_EQ(boxCopy.LinkType(), 1);
        EXPECT_EQ(boxCopy.LinkedRow(), 3);
        EXPECT_EQ(boxCopy.LinkedColumn(), 5);

        DropDownObject listCopy(&Sheet());
        ReadInto(listCopy, RecordOf(*list, fileType), fileType);
        EXPECT_STREQ(listCopy.Items().Text(), "one;two;three");
        EXPECT_EQ(listCopy.Value(), 1);
        EXPECT_EQ(listCopy.LinkType(), kLinkText);
        EXPECT_EQ(listCopy.LinkedRow(), 9);
        EXPECT_EQ(listCopy.LinkedColumn(), 2);
    }
}

/// The u16 at `offset` of a record's body.
uint16_t BodyWord(const Bytes& record, size_t offset) {
    // Skips the 4 bytes of record header, type and length, and joins two bytes with the low one
    // first.
    return uint16_t(record[4 + offset] | record[4 + offset + 1] << 8);
}

/// Where a form control's own part starts in its body: the type, the common part
/// (30 bytes with Excel 5's reserved bytes), the fill and line part and the shape
/// option word.
constexpr size_t kOwnPart = 2 + 28 + 8 + 2;

// Excel 5 files keep two link kinds apart, 0x8000 for text and 0x4000 for index. The older native
// type has one bit for "linked", so a text link comes back as an index link there.
TEST_F(FormControlsTest, TheSelectionWordKeepsOnlyTheLinkInNativeTwoFiles) {
    const struct {
        int32_t linkType;
        int32_t fileType;
        uint16_t word;
        int32_t readBack;
    } cases[] = {
        {kLinkText, SSFileExcel5, 0x8000, kLinkText},  {kLinkIndex, SSFileExcel5, 0x4000, kLinkIndex},
        {kLinkText, SSFileZentab, 0x8000, kLinkIndex}, {kLinkIndex, SSFileZentab, 0x8000, kLinkIndex},
        {kLinkNone, SSFileZentab, 0x0000, kLinkNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.linkType) + " in " + std::to_string(c.fileType));
        DropDownObject list(&Sheet());
        ASSERT_EQ(list.SetCellLink(c.linkType, 0u), 0);
        const Bytes record = RecordOf(list, c.fileType);
        // kOwnPart is 2 + 28 + 8 + 2 = 40. The control's own part starts with the text length, so
        // the selection word is at byte 42 of the body.
        EXPECT_EQ(BodyWord(record, kOwnPart + 2), c.word);
        DropDownObject copy(&Sheet());
        ReadInto(copy, record, c.fileType);
        EXPECT_EQ(copy.LinkType(), c.readBack);
        // The low bits of the word are 0 here and read as nothing chosen, since a drop-down's item
        // is stored plus one.
        EXPECT_EQ(copy.Value(), -1);
    }
}

TEST_F(FormControlsTest, RecordsFromFilesAreCheckedAndLinksOffTheSheetDropped) {
    CheckBoxObject model(&Sheet());
    const Bytes common = RecordOf(model, SSFileExcel5);
    // The 40 bytes after the record header are cut from a real record, so the made-up records
    // below differ from a valid one just in the control's own part.
    const Bytes head(common.begin() + 4, common.begin() + 4 + kOwnPart);
    auto record = [&](const Bytes& own) {
        return RecordBytes().Plain(0x005D, BodyBytes().Raw(head).Raw(own));
    };

    // A check box linked to row 20000 and a drop-down to column 300: no such cells.
    CheckBoxObject box(&Sheet());
    // The own part is text length 2, selection word 0x8001, row 20000, column 1 and the text. The
    // link bit is set and the low bit is the check mark. The link is dropped, while the mark and
    // the text are kept.
    ReadInto(box, record(BodyBytes().U16(2).U16(0x8001).U16(20000).U16(1).Text("ok")), SSFileExcel5);
    EXPECT_FALSE(box.IsLinked());
    EXPECT_EQ(box.Value(), 1);
    EXPECT_STREQ(box.Text(), "ok");

    Bytes listHead = head;
    // The first byte of the body is the low byte of the object type. Changing it turns the check
    // box's head into one for a drop-down, which ReadInto checks.
    listHead[0] = uint8_t(kObjDropDown);
    DropDownObject list(&Sheet());
    ReadInto(
        list,
        RecordBytes().Plain(0x005D, BodyBytes().Raw(listHead).U16(3).U16(0x4002).U16(1).U16(300).Text("a;b")),
        SSFileExcel5);
    EXPECT_FALSE(list.IsLinked());
    // The low bits of 0x4002 hold 2, one more than the chosen item, so the value is 1, the item
    // "b".
    EXPECT_EQ(list.Value(), 1);

    // A text longer than the record and no CONTINUE: the read fails, nothing more.
    CheckBoxObject shortBox(&Sheet());
    // The length says 50 characters but three follow. The read has to stop with the file exception
    // instead of going past the end of the data.
    EXPECT_THROW(
        ReadInto(shortBox, record(BodyBytes().U16(50).U16(0).U16(0).U16(0).Text("abc")), SSFileExcel5),
        CSSFileException);
}

//===-- Workbook files ---------------------------------------------------------------===//

/// A button, a linked check box and a linked drop-down on the view's first sheet,
/// with the cells they are linked to.
void AddEveryKind(CSSSheet& sheet, std::vector<GraphicObject*>& made) {
    // `made` has to be empty on entry: its size sets the rows, 2, 5 and 8, and the code below
    // takes entries 0 to 2 as button, check box and drop-down.
    for (int32_t type : {kObjButton, kObjCheckBox, kObjDropDown}) {
        GraphicObject* object = nullptr;
        ASSERT_EQ(sheet.CreateObject(type, object), 0);
        object->Anchor().firstRow = int16_t(2 + 3 * int(made.size()));
        object->Anchor().lastRow = int16_t(object->Anchor().firstRow + 1);
        object->Anchor().firstCol = 1;
        object->Anchor().lastCol = 2;
        made.push_back(object);
    }
    ASSERT_EQ(made[0]->SetText("Run"), 0);
    made[0]->SetName("Runner");
    ASSERT_EQ(made[1]->SetText("Tick me"), 0);
    ASSERT_EQ(made[1]->SetCellLink(1, 0u | (4u << 16)), 0); // E1
    // The link is set before the value, so setting the value also writes the cell: TRUE here, and
    // "east" for the drop-down's item 2.
    ASSERT_EQ(made[1]->SetValue(1), 0);
    ASSERT_EQ(made[2]->SetItems("north;south;east"), 0);
    ASSERT_EQ(made[2]->SetCellLink(kLinkText, 1u | (4u << 16)), 0); // E2
    ASSERT_EQ(made[2]->SetValue(2), 0);
}

TEST_F(FormControlsTest, NativeFilesKeepTheControlsAndExcelFilesLeaveThemOut) {
    std::vector<GraphicObject*> made;
    AddEveryKind(Sheet(), made);
    // An ASSERT in the helper leaves the helper alone, so this stops the test too if an object is
    // missing.
    ASSERT_EQ(made.size(), 3u);
    ScratchFolder scratch{ScratchFolder::UniqueName("ztf")};
    for (int32_t fileType : {SSFileZentab3, SSFileExcel5}) {
        SCOPED_TRACE(fileType);
        // Both passes write to the same path; the second replaces the first one's file.
        const std::string path = scratch.PathOf("controls.dat");
        ASSERT_EQ(WriteWorkbookFile(view->GetBook(), view, &Sheet(), path.c_str(), fileType), 0);
        CSSView* reader = NewViewOf(NewReadyBook(1));
        int32_t typeRead = 0;
        ASSERT_EQ(ReadWorkbookFile(reader->GetBook(), path.c_str(), typeRead), 0);
        CSSSheet& sheet = *reader->GetBook()->GetSheet(0);
        // The linked cells are ordinary cells and come back from either file type, with or without
        // the controls.
        EXPECT_EQ(sheet.GetCellText(CellRef(0, 4), false), std::string("TRUE"));
        EXPECT_EQ(sheet.GetCellText(CellRef(1, 4), false), std::string("east"));
        if (fileType == SSFileExcel5) {
            EXPECT_EQ(sheet.Objects().GetCount(), 0u) << "Excel files have no such controls";
            CSSView::Delete(reader);
            continue;
        }
        ASSERT_EQ(sheet.Objects().GetCount(), 3u);
        auto* button = dynamic_cast<ButtonObject*>(sheet.Objects().GetHead());
        ASSERT_NE(button, nullptr);
        // The list order survives the file, so the three kinds are found by walking on from the
        // head.
        auto* box = dynamic_cast<CheckBoxObject*>(button->GetNext());
        ASSERT_NE(box, nullptr);
        auto* list = dynamic_cast<DropDownObject*>(box->GetNext());
        ASSERT_NE(list, nullptr);
        EXPECT_STREQ(button->Text(), "Run");
        EXPECT_STREQ(button->GetName(), "Runner");
        // The id is stored with the object; reading does not hand out a new one.
        EXPECT_EQ(button->GetId(), made[0]->GetId());
        EXPECT_EQ(button->Anchor().firstRow, 2);
        EXPECT_STREQ(box->Text(), "Tick me");
        EXPECT_EQ(box->Value(), 1);
        EXPECT_EQ(box->LinkType(), 1);
        EXPECT_EQ(box->LinkedColumn(), 4);
        EXPECT_STREQ(list->Items().Text(), "north;south;east");
        EXPECT_EQ(list->Value(), 2);
        EXPECT_EQ(list->LinkType(), kLinkText);
        EXPECT_EQ(list->LinkedRow(), 1);
        CSSView::Delete(reader);
    }
}

// The program's first run leaves an Excel 5 workbook with form controls for the peers'
// check (a ctest of its own): they read it without error and see the linked cells.
TEST_F(FormControlsTest, WritesTheBookThatThePeersRead) {
    const char* out = std::getenv("ZT_FORM_CONTROLS_BOOK_OUT");
    // Without a file name there is nowhere to leave the book, so an ordinary run skips this test.
    // An empty value counts as none.
    if (out == nullptr || *out == '\0')
        GTEST_SKIP() << "ZT_FORM_CONTROLS_BOOK_OUT names no file";
    std::vector<GraphicObject*> made;
    AddEveryKind(Sheet(), made);
    ASSERT_EQ(WriteWorkbookFile(view->GetBook(), view, &Sheet(), out, SSFileExcel5), 0);
}

TEST_F(FormControlsTest, AFileReadOrASheetDeletedUnderShownControlsTakesTheirWindows) {
    auto childWindows = [&] {
        int count = 0;
        ::EnumChildWindows(
            window, [](HWND, LPARAM n) { return ++*reinterpret_cast<int*>(n), TRUE; },
            reinterpret_cast<LPARAM>(&count));
        return count;
    };
    // The window may have children of its own, such as scroll bars, so the end of the test
    // compares with this count and not with zero.
    const int none = childWindows();
    std::vector<GraphicObject*> made;
    AddEveryKind(Sheet(), made);
    Place();
    ASSERT_NE(ControlOf(made[1]), nullptr);
    ScratchFolder scratch{ScratchFolder::UniqueName("ztp")};
    const std::string path = scratch.PathOf("book.dat");
    ASSERT_EQ(WriteWorkbookFile(view->GetBook(), view, &Sheet(), path.c_str(), SSFileZentab3), 0);
    // As a host's read does it: into a workbook of its own, whose contents then
    // replace the shown one's.
    auto loaded = std::make_unique<CSSBook>();
    loaded->SetDefaults();
    int32_t type = 0;
    ASSERT_EQ(ReadWorkbookFile(loaded.get(), path.c_str(), type), 0);
    // The shown book stays the same object and takes over what was read. The old objects go with
    // the old contents, so `made` is not used from here on and the controls are fetched from the
    // sheet again.
    view->GetBook()->TakeContentsOf(*loaded);
    // The sheet under the view has been exchanged, so its settings are loaded anew before the
    // controls are placed.
    view->LoadSheetSettings(TRUE);
    Place();
    ASSERT_EQ(Sheet().Objects().GetCount(), 3u);
    ASSERT_NE(ControlOf(Sheet().Objects().GetHead()), nullptr) << "the controls read are shown again";

    // The focused control goes with its sheet and gives the modal-dialog count back.
    ASSERT_NE(view->GetBook()->CreateSheet(true), nullptr);
    ::SetFocus(ControlOf(Sheet().Objects().GetHead()->GetNext()));
    // Confirms that the check box, the second control, holds the focus and has raised the count;
    // otherwise the check after the deletion would prove nothing.
    ASSERT_TRUE(view->IsMessageBoxOpen());
    // Deletes the first sheet with its controls. The sheet added above is what remains for the
    // view to show.
    ASSERT_EQ(view->GetBook()->DeleteSheets(0, 1), 0);
    view->Update();
    Place();
    EXPECT_FALSE(view->IsMessageBoxOpen());
    // Back to the first count: the containers went too, not just the controls inside them.
    EXPECT_EQ(childWindows(), none);
}

} // namespace
