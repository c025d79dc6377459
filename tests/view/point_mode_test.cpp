// Pointing at cells while a formula is typed: the reference text put into the
// formula, what replaces what, prefixes across sheets and books, the pointed
// reference under a double-byte code page, and F4 through the four forms.
#include "cell_editor_test_support.h"

#include "formula/formula_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Types a formula into a cell and then moves the selection, which rewrites the reference in the
// open formula instead of ending the edit. TypeOnSheet starts the edit through the sheet window,
// Select then points, and Text reads the result from the editor that has the focus. Rows and
// columns count from 0, so CellRef(1, 1) is B2. The tests compare the whole edit text after each
// step, which shows both what was put in and what was replaced.
class PointModeTest : public EditorFixture {
protected:
    /// Types `text` as a user would: its first character on the sheet, which starts
    /// the edit, the rest into the editor that holds it.
    void TypeOnSheet(const std::string& text) {
        SendToView(WM_CHAR, static_cast<unsigned char>(text[0]));
        // A failed ASSERT returns from this helper only: the rest of the text stays untyped, but
        // the calling test runs on.
        ASSERT_TRUE(view->IsEditingInPlace());
        Type(*Editor(), text.substr(1));
    }
    // Text() dereferences this without a check, so both are for use while an edit is open.
    CellEdit* Editor() const { return view->GetEditState().focused; }
    std::string Text() const { return Editor()->GetText(); }
    void Select(CSSView& target, CellRef first, CellRef last) {
        target.SetSelection(first, last, first, FALSE);
    }
    void Select(CellRef first, CellRef last) { Select(*view, first, last); }
    void Select(CellRef cell) { Select(cell, cell); }
};

TEST_F(PointModeTest, SelectingPutsTheReferenceAtTheCaretAndSelectingAgainReplacesIt) {
    struct Step {
        CellRef first;
        CellRef last;
        std::string text; // the edit text after the selection
    };
    // The steps of one case run in a single edit, so the second expected text shows the
    // replacement: after "=B2", pointing at C3 gives "=C3" and not "=B2C3". In "=B2+" the typed
    // reference stays, because the operator stands between it and the caret. Each case needs at
    // least one step, since steps.back() is read after the loop.
    struct Case {
        const char* typed;
        std::vector<Step> steps;
    } const cases[] = {
        {"=", {{CellRef(1, 1), CellRef(1, 1), "=B2"}, {CellRef(2, 2), CellRef(2, 2), "=C3"}}},
        {"=B2+", {{CellRef(2, 2), CellRef(2, 2), "=B2+C3"}}},
        {"=", {{CellRef(1, 1), CellRef(3, 2), "=B2:C4"}, {CellRef(0, 3), CellRef(0, 3), "=D1"}}},
        {"=SUM(", {{CellRef(4, 0), CellRef(4, 0), "=SUM(A5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // No edit is open here, so this only moves the active cell to J10, away from the cells
        // that the cases point at.
        Select(CellRef(9, 9));
        TypeOnSheet(c.typed);
        for (const Step& step : c.steps) {
            Select(step.first, step.last);
            EXPECT_EQ(Text(), step.text);
            ASSERT_TRUE(view->IsEditingInPlace()) << "pointing keeps the edit";
        }
        EXPECT_EQ(view->GetInCellEditor()->GetText(), c.steps.back().text) << "both editors in step";
        // The edit has to be over before the next case, whose first Select would otherwise point
        // instead of moving the active cell.
        view->EndCellEdit(FALSE);
    }

    // Without its equals sign the text is no formula: the next selection commits.
    Select(CellRef(9, 9));
    TypeOnSheet("=");
    Select(CellRef(1, 1));
    // Characters 0 to 1 are the equals sign of "=B2". The backspace deletes it and leaves the
    // plain text "B2", which the next selection stores in J10.
    Editor()->SetSelection(0, 1);
    Type(*Editor(), "\b");
    Select(CellRef(2, 2));
    EXPECT_FALSE(view->IsEditingInPlace());
    EXPECT_STREQ(Sheet(0).GetCellText(CellRef(9, 9), false), "B2");
}

TEST_F(PointModeTest, PointingOnOtherSheetsPutsTheirNamesFirstAndTheCommitReturnsToTheEditedSheet) {
    TypeOnSheet("=");
    // Sheet indexes count from 0 while the default names count from 1, so index 1 is Sheet2.
    view->ActivateSheet(1);
    EXPECT_EQ(Text(), "=Sheet2!A1") << "the tab click points at the sheet's selection";
    Select(CellRef(2, 1));
    EXPECT_EQ(Text(), "=Sheet2!B3");

    // A1 becomes the selection before Sheet3 joins the selected sheets. Selecting A1 again would
    // then be no change, so the test goes to A2 and back, and the return is pointed with both
    // sheets selected.
    view->SetSelection(CellRef(0, 0), CellRef(0, 0), CellRef(0, 0), TRUE);
    view->GetWindowInfo().SetSheetSelected(2, true);
    Select(CellRef(1, 0));
    Select(CellRef(0, 0));
    EXPECT_EQ(Text(), "=Sheet2:Sheet3!A1");

    Key(VK_RETURN);
    EXPECT_FALSE(view->IsEditingInPlace());
    EXPECT_EQ(view->GetWindowInfo().activeSheet, 0);
    EXPECT_FALSE(view->GetWindowInfo().IsSheetSelected(2)) << "the sheets selected at the start again";
    char formula[64] = {};
    // The formula is read from A1 of the first sheet, where the edit began, although Sheet2 was
    // shown when Enter came. The text is returned without its equals sign.
    ASSERT_EQ(Sheet(0).WriteCellFormulaText(CellRef(0, 0), formula, sizeof formula, false), 0);
    EXPECT_STREQ(formula, "Sheet2:Sheet3!A1");
}

TEST_F(PointModeTest, AViewOfAnotherBookPointsWithTheBooksNameAndLetsGoWhenTheEditEnds) {
    CSSBook* otherBook = NewReadyBook(1);
    CSSView* other = NewViewOf(otherBook);
    // The order matters: the view that is to hold the edit is activated before the typing, and the
    // other one only once the formula is open, so that it joins that edit.
    view->Activate(TRUE);
    TypeOnSheet("=");
    other->Activate(TRUE);
    ASSERT_EQ(other->GetCurrentEdit(), &view->GetEditState()) << "the activated view points into the formula";
    Select(*other, CellRef(1, 1), CellRef(1, 1));
    EXPECT_EQ(Text(), "=[NoTitle]Sheet1!B2");
    // The new name appears at the next pointing, and the whole of "[NoTitle]Sheet1!B2" is
    // replaced, book name included.
    ASSERT_EQ(otherBook->SetTableName("Prices", false), 0);
    Select(*other, CellRef(2, 2), CellRef(2, 2));
    EXPECT_EQ(Text(), "=[Prices]Sheet1!C3");

    Key(VK_ESCAPE);
    EXPECT_FALSE(view->IsEditingInPlace());
    EXPECT_EQ(other->GetCurrentEdit(), nullptr) << "no view keeps the state of an edit that ended";
    Select(*other, CellRef(3, 3), CellRef(3, 3)); // reaches no editor

    // The editing view deleted while another points into it.
    view->Activate(TRUE);
    TypeOnSheet("=");
    other->Activate(TRUE);
    ASSERT_NE(other->GetCurrentEdit(), nullptr);
    view->SetNotifySink(nullptr);
    CSSView::Delete(view);
    // Leaves no dangling pointer in the fixture. The Select below then shows that `other` can
    // change its selection after the edit it pointed into is gone.
    view = nullptr;
    EXPECT_EQ(other->GetCurrentEdit(), nullptr);
    Select(*other, CellRef(4, 4), CellRef(4, 4));
    CSSView::Delete(other);
}

/// The centre of `cell` in the view's client pixels.
LPARAM CellCentre(CSSView& view, CellRef cell) {
    CSSRect rect;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(view.GetCellRangeRect(CSSRange(cell.GetRow(), cell.GetCol(), cell.GetRow(), cell.GetCol()),
                                      CSSView::kAllParts, rect));
    // Mouse messages carry x in the low word and y in the high word. A cell from 64 to 128 across
    // gives x = 96.
    return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Sets the left button in this thread's key state, which a sent mouse message does not change by
// itself. Call it before the matching message, so that code asking for the key state finds it in
// agreement with the message. The other keys are read first and keep their state; the high bit,
// 0x80, means pressed.
void SetLeftButton(bool down) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

TEST_F(PointModeTest, PressingAndDraggingOverTheCellsPointsAtARange) {
    Select(CellRef(0, 0));
    TypeOnSheet("=");
    view->Activate(TRUE);
    SendToView(WM_MOUSEMOVE, 0, CellCentre(*view, CellRef(1, 1)));
    SetLeftButton(true);
    SendToView(WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(*view, CellRef(1, 1)));
    EXPECT_EQ(Text(), "=B2");
    SendToView(WM_MOUSEMOVE, MK_LBUTTON, CellCentre(*view, CellRef(2, 2)));
    EXPECT_EQ(Text(), "=B2:C3") << "the drag replaces what the press put in";
    SetLeftButton(false);
    SendToView(WM_LBUTTONUP, 0, CellCentre(*view, CellRef(2, 2)));
    EXPECT_TRUE(view->IsEditingInPlace());
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);

    // The arrows point too.
    Key(VK_DOWN);
    // The drag covered B2:C3 but the active cell stayed at B2, where the button went down. One
    // step down from there is B3, and this single cell takes the place of the whole range.
    EXPECT_EQ(Text(), "=B3") << "a step from the active cell";
    Key(VK_RETURN);
    EXPECT_FALSE(view->IsEditingInPlace());
    char formula[16] = {};
    ASSERT_EQ(Sheet(0).WriteCellFormulaText(CellRef(0, 0), formula, sizeof formula, false), 0);
    EXPECT_STREQ(formula, "B3");
}

TEST_F(PointModeTest, APressInTheCellsOfAnotherBooksViewPointsFromThereEvenWithoutItsSelectionShown) {
    CSSBook* otherBook = NewReadyBook(1);
    CSSView* other = NewViewOf(otherBook);
    // The second view gets a window of its own. Its mouse messages are sent there directly, since
    // SendToView takes no window.
    other->SetWindow(window2());
    other->GetSettings().SetShowSelections(0);
    other->UpdateShowSelections();
    other->Update();
    view->Activate(TRUE);
    TypeOnSheet("=");
    other->Activate(TRUE);
    const LPARAM press = CellCentre(*other, CellRef(1, 1));
    ::SendMessageA(window2(), WM_MOUSEMOVE, 0, press);
    SetLeftButton(true);
    ::SendMessageA(window2(), WM_LBUTTONDOWN, MK_LBUTTON, press);
    EXPECT_EQ(Text(), "=[NoTitle]Sheet1!B2");
    ::SendMessageA(window2(), WM_MOUSEMOVE, MK_LBUTTON, CellCentre(*other, CellRef(2, 2)));
    EXPECT_EQ(Text(), "=[NoTitle]Sheet1!B2:C3") << "the drag points as it goes";
    SetLeftButton(false);
    ::SendMessageA(window2(), WM_LBUTTONUP, 0, CellCentre(*other, CellRef(2, 2)));
    EXPECT_TRUE(view->IsEditingInPlace());
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
    // Ends the edit before `other` is deleted, so the view that goes away no longer points into a
    // formula.
    Key(VK_ESCAPE);
    CSSView::Delete(other);
}

TEST_F(PointModeTest, KeysOnTheSheetWindowActOnTheFormulaBeingEdited) {
    Select(CellRef(9, 9));
    TypeOnSheet("=");
    Select(CellRef(0, 0));
    KeyToView(VK_F4);
    EXPECT_EQ(Text(), "=$A$1");
    // The arrow moves the active cell from A1 to B1 and puts in a fresh relative reference, so the
    // dollar signs that F4 added do not carry over.
    KeyToView(VK_RIGHT);
    EXPECT_EQ(Text(), "=B1") << "an edit started by typing points with the arrows";
    view->EndCellEdit(FALSE);

    // No formula: F4 leaves the text; an edit that keeps its arrows hands them to
    // the editor, which moves its caret.
    ASSERT_EQ(Sheet(0).SetCellText(CellRef(0, 0), "A1"), 0);
    Select(CellRef(0, 0));
    KeyToView(VK_F2);
    ASSERT_TRUE(view->IsEditingInPlace());
    KeyToView(VK_F4);
    EXPECT_EQ(Text(), "A1");
    KeyToView(VK_LEFT);
    // A caret is a selection whose ends are equal. Behind the two characters of "A1" it stands at
    // 2, and one step left makes it 1.
    EXPECT_EQ(Selection(*Editor()), std::make_pair(1, 1));
    EXPECT_EQ(view->GetActiveCell(), CellRef(0, 0));
}

TEST_F(PointModeTest, MovingTheSelectionWhileEditingANumberCommitsItAndThenMoves) {
    TypeOnSheet("5");
    Select(CellRef(2, 2));
    EXPECT_FALSE(view->IsEditingInPlace());
    // The number is in A1, where it was typed, and not in C3: the commit comes before the active
    // cell moves.
    EXPECT_STREQ(Sheet(0).GetCellText(CellRef(0, 0), false), "5");
    EXPECT_EQ(view->GetActiveCell(), CellRef(2, 2));
}

/// A sheet name of the code page's own letters: two double-byte characters under
/// code page 932 (the first with a backslash as its trail byte), else Latin letters
/// of one byte each.
std::string NativeSheetName() {
    // The Latin name is split into two literals because a hex escape takes in every hex digit
    // after it, and would swallow the "b" and "e" that follow.
    return ::GetACP() == 932 ? std::string("\x95\x5c\x82\x51")
                             : std::string("\xdc"
                                           "bersicht");
}

TEST_F(PointModeTest, ASheetNameOfDoubleByteCharactersIsReplacedExactlyWhenPointingAgain) {
    const std::string name = NativeSheetName();
    ASSERT_EQ(Sheet(1).SetName(name.c_str(), false, false), 0);
    // The expected texts use the same function that builds such prefixes, so the test depends on
    // how much text is replaced and not on how this name is quoted.
    const std::string prefix = SheetReferencePrefix(name, nullptr);
    TypeOnSheet("=1+");
    view->ActivateSheet(1);
    EXPECT_EQ(Text(), "=1+" + prefix + "A1");
    Select(CellRef(1, 1));
    EXPECT_EQ(Text(), "=1+" + prefix + "B2") << "the first reference, prefix and all, and nothing more";
    // With an operator behind it the first reference is finished: the next selection adds a second
    // one, and F4 then turns only that.
    Type(*Editor(), "*");
    Select(CellRef(2, 2));
    EXPECT_EQ(Text(), "=1+" + prefix + "B2*" + prefix + "C3");
    Key(VK_F4);
    EXPECT_EQ(Text(), "=1+" + prefix + "B2*" + prefix + "$C$3");
}

TEST_F(PointModeTest, F4TurnsTheReferenceThroughItsFourForms) {
    Select(CellRef(9, 9));
    TypeOnSheet("=");
    Select(CellRef(0, 0));
    // The fourth press brings back the relative form, so the loop leaves "=A1" for the steps below
    // to build on.
    for (const char* expected : {"=$A$1", "=A$1", "=$A1", "=A1"}) {
        Key(VK_F4);
        EXPECT_EQ(Text(), expected);
    }

    Type(*Editor(), "+");
    view->ActivateSheet(1);
    Select(CellRef(2, 1), CellRef(3, 2));
    EXPECT_EQ(Text(), "=A1+Sheet2!B3:C4");
    Key(VK_F4);
    EXPECT_EQ(Text(), "=A1+Sheet2!$B$3:$C$4") << "the sheet name stays, both corners turn";

    // What is selected in the editor is turned, or, when it is no reference, left.
    Editor()->SetSelection(1, 3);
    Key(VK_F4);
    EXPECT_EQ(Text(), "=$A$1+Sheet2!$B$3:$C$4");
    // The turned text is two characters longer: 4 to 7 now covers "1+S", which is no reference.
    Editor()->SetSelection(4, 7);
    Key(VK_F4);
    EXPECT_EQ(Text(), "=$A$1+Sheet2!$B$3:$C$4");
}

TEST_F(PointModeTest, TheEditTextIsCutOnACharacterBoundary) {
    // 1024 characters of two bytes each where the code page has them: a cut at
    // 2047 bytes would leave half a character.
    const std::string wide = ::GetACP() == 932 ? std::string("\x82\xa0") : std::string("ab");
    std::string text;
    // 1100 times two bytes is 2200, well past the 2047 that can be kept.
    for (int n = 0; n < 1100; ++n)
        text += wide;
    CellEditState state;
    state.SetText(text.c_str());
    const size_t kept = std::strlen(state.text);
    // With two-byte characters 2047 would end on a lead byte, so 1023 whole characters, 2046
    // bytes, remain. With one-byte letters all 2047 are used.
    EXPECT_EQ(kept, ::GetACP() == 932 ? 2046u : 2047u);
    EXPECT_EQ(std::memcmp(state.text, text.data(), kept), 0);

    ASSERT_TRUE(view->StartCellEdit(FALSE, TRUE, FALSE, 0, text.c_str(), TRUE));
    EXPECT_EQ(std::strlen(view->GetEditState().text), kept) << "a proposal is cut the same way";
}

} // namespace
