// The in-cell editor and the edit bar as a user and a host meet them: keys sent to
// the edit controls as real messages (with the modifier state set through
// SetKeyboardState), what the host hears and answers, what ends in the cells.
#include "cell_editor_test_support.h"

#include "foundation/error_codes.h"
#include "model/autofill_lists.h"
#include "model/book.h"
#include "model/cells.h"
#include "support/thread_dialogs.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to EditorFixture; the empty subclass gives the tests their own suite name. SetUp
// runs before each test, so every test starts with a new shown window, a new book of three sheets
// and a sink that has heard nothing.
class CellEditorTest : public EditorFixture {};

//===-- Typing, Enter and Tab --------------------------------------------------===//

TEST_F(CellEditorTest, TypingOnTheSheetEditsInTheEditBarAndEnterStoresTheNumber) {
    ASSERT_NE(view->GetEditBar(), nullptr) << "a visible window with ShowEditBar has a bar";
    // No edit runs yet, so the character goes to the sheet window. The view starts the edit from
    // it and puts the character into the editor that takes the focus.
    SendToView(WM_CHAR, '5');
    ASSERT_TRUE(view->IsEditingInPlace());
    const CellEditState& edit = view->GetEditState();
    EXPECT_EQ(edit.focused, view->GetEditBar()->GetEditor());
    ASSERT_NE(view->GetInCellEditor(), nullptr);
    EXPECT_EQ(view->GetInCellEditor()->GetText(), "5") << "the other editor is kept in step";
    // The report carries the text that the edit starts from, here the empty A1, and not the 5 that
    // was typed.
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"StartEdit:"}));

    Key(VK_RETURN);
    EXPECT_FALSE(view->IsEditingInPlace());
    EXPECT_EQ(view->GetInCellEditor(), nullptr) << "the in-cell editor lives as long as the edit";
    EXPECT_STREQ(Sheet(0).GetCellText(CellRef(0, 0), false), "5");
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"StartEdit:", "EndEdit:5"}));
    // CellRef takes the row and then the column, both counted from 0, so one step down from A1 is
    // (1, 0). The test sets no permission, so this also pins that a new view moves down on Enter.
    EXPECT_EQ(view->GetActiveCell(), CellRef(1, 0));
}

TEST_F(CellEditorTest, EnterAndTabCommitAndWalkAsTheSettingsSay) {
    // One row for each key and setting. All the cases type 7 at B2, CellRef(1, 1), so a move in
    // any of the four directions stays on the sheet.
    struct Case {
        const char* name;
        bool enterMovesDown;
        bool allowTabs;
        UINT key;
        bool shift;
        CellRef start;
        CellRef expectedActive;
        bool stored; // the typed 7 is in the start cell afterwards
    } const cases[] = {
        {"Enter moves down", true, true, VK_RETURN, false, CellRef(1, 1), CellRef(2, 1), true},
        {"Shift+Enter moves up", true, true, VK_RETURN, true, CellRef(1, 1), CellRef(0, 1), true},
        {"Enter stays without EnterMovesDown", false, true, VK_RETURN, false, CellRef(1, 1), CellRef(1, 1),
         true},
        {"Tab moves right", true, true, VK_TAB, false, CellRef(1, 1), CellRef(1, 2), true},
        {"Shift+Tab moves left", true, true, VK_TAB, true, CellRef(1, 1), CellRef(1, 0), true},
        {"Tab without AllowTabs goes to the editor", true, false, VK_TAB, false, CellRef(1, 1), CellRef(1, 1),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one sheet, so the 7 of the case before would otherwise still stand in
        // the start cell and make the "stored" check pass by itself.
        Sheet(0).ClearRange(0, 0, 5, 5, false, false, ZtClearAll, false);
        SetPermission(kEnterMovesDown, c.enterMovesDown);
        SetPermission(kAllowTabs, c.allowTabs);
        view->SetSelection(c.start, c.start, c.start, FALSE);
        SendToView(WM_CHAR, '7');
        ASSERT_TRUE(view->IsEditingInPlace());
        // Shift is set after the 7 has been typed and taken off right after the key, so it applies
        // to Enter or Tab alone and does not leak into the next case.
        SetModifiers(c.shift, false);
        Key(c.key);
        SetModifiers(false, false);
        EXPECT_EQ(view->GetActiveCell(), c.expectedActive);
        // The text comes back as a C string; the std::string around it makes the comparison one of
        // contents and not of addresses.
        EXPECT_EQ(std::string(Sheet(0).GetCellText(c.start, false)), c.stored ? "7" : "");
        // The edit must still run exactly where nothing was stored: a Tab that is handed to the
        // editor neither commits nor cancels.
        EXPECT_EQ(view->IsEditingInPlace() != FALSE, !c.stored);
        // Ends the edit that the last case leaves open. After the other cases no edit is running
        // here.
        view->EndCellEdit(FALSE);
    }
}

TEST_F(CellEditorTest, F2LoadsTheFormulaWithTheCaretAtTheEndAndArrowsMoveInsideIt) {
    ASSERT_EQ(Sheet(0).EnterEntry(nullptr, CellRef(0, 0), "=1+2"), 0);
    KeyToView(VK_F2);
    ASSERT_TRUE(view->IsEditingInPlace());
    // The pointer stays good as long as the edit runs; the caret checks below read the same
    // control after every key.
    CellEdit* editor = view->GetEditState().focused;
    EXPECT_EQ(editor, view->GetInCellEditor()) << "F2 edits in the cell";
    EXPECT_EQ(editor->GetText(), "=1+2");
    // A selection whose start equals its end is a caret. "=1+2" has four characters, so 4 is the
    // end, and two steps left give 2.
    EXPECT_EQ(Selection(*editor), std::make_pair(4, 4));
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_TRUE(view->IsEditingInPlace()) << "arrows do not end an F2 edit";
    EXPECT_EQ(Selection(*editor), std::make_pair(2, 2));
    EXPECT_EQ(view->GetActiveCell(), CellRef(0, 0));
    // FALSE drops the edit without storing, so A1 still holds its formula when the typed edit
    // below replaces it.
    view->EndCellEdit(FALSE);

    // The same cell edited by typing ends on an arrow key: the entry is stored and
    // the selection moves.
    SendToView(WM_CHAR, '9');
    // The same kind of key that moved the caret in the F2 edit commits here, because this edit was
    // started by typing. What the arrow does depends on how the edit began, not on the text in the
    // editor.
    Key(VK_DOWN);
    EXPECT_FALSE(view->IsEditingInPlace());
    EXPECT_STREQ(Sheet(0).GetCellText(CellRef(0, 0), false), "9");
    EXPECT_EQ(view->GetActiveCell(), CellRef(1, 0));
}

TEST_F(CellEditorTest, EnterOnAListItemProposesTheNextItemAndEnterAgainEntersIt) {
    AutoFillList& lists = book->AutoFillLists();
    // Setting the list at the index GetSize() returns appends a new list and leaves those already
    // there as they are.
    ASSERT_EQ(lists.SetList(lists.GetSize(), "Red;Green;Blue"), 0);
    SetPermission(kAllowAutoFill, true);
    SetPermission(kEnterMovesDown, true);
    // The first letter starts the edit through the sheet window. The remaining letters must go to
    // the editor itself, since it holds the input from then on.
    SendToView(WM_CHAR, 'B');
    Type(*view->GetEditState().focused, "lue");
    Key(VK_RETURN);
    EXPECT_STREQ(Sheet(0).GetCellText(CellRef(0, 0), false), "Blue");
    // Blue is the third and last item, so the proposals wrap: A1 gets Blue, A2 is offered Red, and
    // after Enter A3 is offered Green.
    ASSERT_TRUE(view->IsEditingInPlace()) << "the next item is proposed in the next cell";
    EXPECT_EQ(view->GetActiveCell(), CellRef(1, 0));
    CellEdit* editor = view->GetEditState().focused;
    EXPECT_EQ(editor, view->GetEditBar()->GetEditor()) << "where the committed item was typed";
    EXPECT_EQ(editor->GetText(), "Red") << "the first item follows the last";
    EXPECT_EQ(Selection(*editor), std::make_pair(0, 3)) << "shown selected, so typing replaces it";

    // Nothing is typed over the proposal. An unchanged text normally commits as a cancel, so Red
    // reaching A2 shows that a proposed text is handled as an edited one.
    Key(VK_RETURN);
    EXPECT_STREQ(Sheet(0).GetCellText(CellRef(1, 0), false), "Red") << "a proposal counts as modified";
    ASSERT_TRUE(view->IsEditingInPlace());
    EXPECT_EQ(view->GetEditState().focused->GetText(), "Green");
    Key(VK_ESCAPE);
    // A proposal lives in the editor alone. After Escape A3 has no cell object at all, not merely
    // an empty one, and the selection stays where the proposal stood.
    EXPECT_EQ(Sheet(0).GetCellAt(CellRef(2, 0)), nullptr);
    EXPECT_EQ(view->GetActiveCell(), CellRef(2, 0));
}

//===-- Escape, unchanged and empty commits ------------------------------------===//

TEST_F(CellEditorTest, EscapeKeepsTheOldContentAndSendsOnlyCancelEdit) {
    ASSERT_EQ(Sheet(0).SetCellNumber(CellRef(0, 0), 3), 0);
    SendToView(WM_CHAR, '8');
    Key(VK_ESCAPE);
    EXPECT_FALSE(view->IsEditingInPlace());
    EXPECT_STREQ(Sheet(0).GetCellText(CellRef(0, 0), false), "3");
    // The whole list is compared, so an EndEdit sent before or after CancelEdit would fail the
    // test as well.
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"StartEdit:", "CancelEdit"}));
    ASSERT_NE(view->GetEditBar(), nullptr);
    // The bar's editor outlives the edit, unlike the in-cell one, so it has to be loaded again
    // from the cell; otherwise it would go on showing the dropped 8.
    EXPECT_EQ(view->GetEditBar()->GetEditor()->GetText(), "3") << "the bar shows the cell again";
}

TEST_F(CellEditorTest, CommittingUnchangedTextSendsCancelEditAndLeavesTheCell) {
    ASSERT_EQ(Sheet(0).EnterEntry(nullptr, CellRef(0, 0), "=2*3"), 0);
    // Read after the setup has written the formula, so that write is already counted and any
    // difference later comes from the commit.
    const uint32_t changes = view->GetChangeCount();
    KeyToView(VK_F2);
    Key(VK_RETURN);
    EXPECT_FALSE(view->IsEditingInPlace());
    // The StartEdit report carries the formula and not its result 6. Enter then finds the same
    // text as at the start, so the host is told of a cancel and is not asked about an entry.
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"StartEdit:=2*3", "CancelEdit"}));
    EXPECT_EQ(view->GetChangeCount(), changes);
    EXPECT_TRUE(Sheet(0).GetCellAt(CellRef(0, 0))->IsFormula());
}

TEST_F(CellEditorTest, AnEmptyCommitClearsTheValueOnEverySelectedSheetAndKeepsTheFormat) {
    // Adds the second sheet to the selection; the edit runs on the first, and its commit has to
    // reach both.
    view->GetWindowInfo().SetSheetSelected(1, true);
    for (int sheet : {0, 1}) {
        ASSERT_EQ(Sheet(sheet).SetCellNumber(CellRef(0, 0), 4), 0);
        // The index serves as a mark: finding it again after the commit shows that the cell was
        // emptied and not removed or made anew.
        Sheet(sheet).GetCellAt(CellRef(0, 0))->SetFormatIndex(20);
    }
    KeyToView(VK_F2);
    CellEdit* editor = view->GetEditState().focused;
    // From 0 to -1 selects the whole text, so a single backspace empties the editor however long
    // the text is.
    editor->SetSelection(0, -1);
    ::SendMessageA(editor->GetSafeHwnd(), WM_CHAR, '\b', 1);
    ASSERT_EQ(editor->GetText(), "");
    Key(VK_RETURN);
    EXPECT_FALSE(view->IsEditingInPlace());
    for (int sheet : {0, 1}) {
        SCOPED_TRACE(sheet);
        const ValueCell* cell = Sheet(sheet).GetCellAt(CellRef(0, 0));
        EXPECT_STREQ(Sheet(sheet).GetCellText(CellRef(0, 0), false), "");
        // The check must stop the test here, as the next line reads through the pointer.
        ASSERT_NE(cell, nullptr) << "the cell stays for its format";
        EXPECT_EQ(cell->GetFormatIndex(), 20);
    }
    // Emptying the editor counts as a change, so the host hears EndEdit with an empty text where
    // an untouched text would have given CancelEdit.
    EXPECT_EQ(sink.heard.back(), "EndEdit:");
}

//===-- Formulas not allowed ---------------------------------------------------===//

TEST_F(CellEditorTest, WithoutAllowFormulasNoFormulaIsStartedTypedOrCommitted) {
    SetDisplayFlag(kAllowFormulas, false);
    SendToView(WM_CHAR, '=');
    EXPECT_FALSE(view->IsEditingInPlace()) << "an equals sign first starts no edit";

    // The formula is written straight to the sheet with no view given, so the view's AllowFormulas
    // flag does not stand in the way of the setup.
    ASSERT_EQ(Sheet(0).EnterEntry(nullptr, CellRef(1, 0), "=1"), 0);
    view->SetSelection(CellRef(1, 0), CellRef(1, 0), CellRef(1, 0), FALSE);
    KeyToView(VK_F2);
    EXPECT_FALSE(view->IsEditingInPlace()) << "a formula cell is not edited";

    view->SetSelection(CellRef(0, 0), CellRef(0, 0), CellRef(0, 0), FALSE);
    SendToView(WM_CHAR, '1');
    ASSERT_TRUE(view->IsEditingInPlace());
    CellEdit* editor = view->GetEditState().focused;
    // With the caret before the 1, an accepted equals sign would give "=1". The character is
    // dropped while typing and the edit itself goes on.
    editor->SetSelection(0, 0);
    Type(*editor, "=");
    EXPECT_EQ(editor->GetText(), "1") << "the equals sign at the start is dropped";

    // A formula that came in another way (a proposal) is refused at the commit and
    // the edit goes on.
    view->EndCellEdit(FALSE);
    // The fifth argument is the text that the edit opens with. It does not pass through the
    // keyboard, so the filter for typed characters has no chance to drop its equals sign.
    ASSERT_TRUE(view->StartCellEdit(FALSE, TRUE, FALSE, 0, "=5", TRUE));
    // A return of FALSE means that the edit is still running.
    EXPECT_FALSE(view->EndCellEdit(TRUE));
    EXPECT_TRUE(view->IsEditingInPlace());
    EXPECT_EQ(Sheet(0).GetCellAt(CellRef(0, 0)), nullptr);
    // The refusal comes before the host is asked, so no EndEdit report for this text may appear in
    // the list.
    EXPECT_EQ(std::count(sink.heard.begin(), sink.heard.end(), "EndEdit:=5"), 0);
}

//===-- The host's answers -----------------------------------------------------===//

TEST_F(CellEditorTest, TheHostsStartEditAnswers) {
    // The host refuses through the cancel argument; the typed character is then dropped together
    // with the edit.
    sink.cancelStart = true;
    SendToView(WM_CHAR, '1');
    EXPECT_FALSE(view->IsEditingInPlace()) << "cancelled";
    sink.cancelStart = false;

    sink.startText = "proposed";
    KeyToView(VK_F2);
    ASSERT_TRUE(view->IsEditingInPlace());
    EXPECT_EQ(view->GetEditState().focused->GetText(), "proposed");
    // The user changes nothing after the start, yet the text differs from the empty cell because
    // the host wrote it, so Enter stores it.
    Key(VK_RETURN);
    EXPECT_STREQ(Sheet(0).GetCellText(CellRef(0, 0), false), "proposed")
        << "a rewritten text counts as modified";
    // With an empty startText the sink leaves the buffer alone. Otherwise the next StartEdit would
    // be rewritten too.
    sink.startText.clear();

    // The host cancels the edit from inside StartEdit (SSCancelEdit raises the
    // entry generation): the start gives up.
    sink.onStart = [&] { view->RaiseEntryGeneration(); };
    KeyToView(VK_F2);
    EXPECT_FALSE(view->IsEditingInPlace());
}

TEST_F(CellEditorTest, TheHostsEndEditAnswers) {
    // Each case types 12 in A1 and presses Enter; the fields say what the host does in its EndEdit
    // handler and what must be left afterwards.
    struct Case {
        const char* name;
        bool cancel;
        std::string rewrite;
        bool endsItself; // the handler ends the edit (SSCancelEdit)
        bool editRemains;
        std::string stored;
    } const cases[] = {
        {"plain", false, "", false, false, "12"},
        {"cancel keeps the edit", true, "", false, true, ""},
        {"rewritten text is stored", false, "34", false, false, "34"},
        {"ended by the handler stores nothing", false, "", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet(0).ClearRange(0, 0, 5, 5, false, false, ZtClearAll, false);
        view->SetSelection(CellRef(0, 0), CellRef(0, 0), CellRef(0, 0), FALSE);
        sink.cancelEnd = c.cancel;
        sink.endText = c.rewrite;
        // The lambda is wrapped because a lambda and nullptr have no common type for the
        // conditional operator; with std::function on one side, nullptr converts to an empty one.
        sink.onEnd = c.endsItself ? std::function<void()>([&] {
            // The generation goes up before the edit ends, so when the handler returns, the commit
            // sees that its edit is over and stores nothing, though the cancel argument is 0.
            view->RaiseEntryGeneration();
            view->EndCellEdit(FALSE);
        })
                                  : nullptr;
        SendToView(WM_CHAR, '1');
        Type(*view->GetEditState().focused, "2");
        Key(VK_RETURN);
        EXPECT_EQ(view->IsEditingInPlace() != FALSE, c.editRemains);
        EXPECT_EQ(std::string(Sheet(0).GetCellText(CellRef(0, 0), false)), c.stored);
        // The expected cell follows from the stored text: with "12" or "34" Enter moves on to A2,
        // and with nothing stored the selection stays on A1.
        EXPECT_EQ(view->GetActiveCell(), c.stored.empty() ? CellRef(0, 0) : CellRef(1, 0))
            << "the active cell moves only after a stored entry";
        // Assigning a new sink clears the log, the answers and the handlers while the object keeps
        // its address, which the view holds. The edit kept by the cancelling case is then ended
        // with no handler left to interfere.
        sink = EditSink{};
        view->EndCellEdit(FALSE);
    }
}

TEST_F(CellEditorTest, AnEntryErrorIsShownAndTheEditGoesOn) {
    SendToView(WM_CHAR, '=');
    Type(*view->GetEditState().focused, "1+");
    {
        // The box is modal and would hold the test, so the answerer must be in place before the
        // commit. Its scope covers this one call.
        MessageBoxAnswerer answerer({"Invalid formula syntax."});
        EXPECT_FALSE(view->EndCellEdit(TRUE));
    }
    EXPECT_TRUE(view->IsEditingInPlace());
    // The faulty text stays in the editor unchanged, so the user can correct it and need not type
    // it again.
    EXPECT_EQ(view->GetEditState().focused->GetText(), "=1+");
    EXPECT_EQ(Sheet(0).GetCellAt(CellRef(0, 0)), nullptr);
}

TEST_F(CellEditorTest, SheetChangesMadeByTheHostDuringTheCommitEndTheEdit) {
    // The handler inserts or deletes sheets: the edited sheet's index names another
    // sheet now, or none, so nothing may be stored by it.
    const struct {
        const char* name;
        // Returns the book's own error code, so the handler can check that the change really took
        // place.
        std::function<int(CSSBook&)> change;
    } cases[] = {
        {"insert before", [](CSSBook& b) { return b.InsertSheets(0, 1); }},
        {"delete the edited sheet", [](CSSBook& b) { return b.DeleteSheets(0, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs in the middle of the commit, after Enter and before the value is stored. The
        // assertion may stand in the lambda because it returns nothing.
        sink.onEnd = [&] { ASSERT_EQ(c.change(*book), 0); };
        SendToView(WM_CHAR, '6');
        Key(VK_RETURN);
        EXPECT_FALSE(view->IsEditingInPlace());
        EXPECT_EQ(view->GetCurrentEdit(), nullptr);
        // Looks at every sheet and not just the edited one, since a commit by the old index would
        // put the 6 into a neighbour. The insertion makes four sheets of the three, the deletion
        // three again.
        for (int sheet = 0; sheet < book->GetSheetCount(); ++sheet)
            EXPECT_STREQ(Sheet(sheet).GetCellText(CellRef(0, 0), false), "") << sheet;
    }
    // The handler refers to the loop variable, which no longer exists, so it has to go before
    // another edit can call it.
    sink.onEnd = nullptr;

    // Another book attached under a running edit ends it too.
    SendToView(WM_CHAR, '6');
    ASSERT_TRUE(view->IsEditingInPlace());
    CSSBook* other = NewReadyBook(1);
    view->AttachToSheet(other, FALSE, TRUE, 0, FALSE);
    EXPECT_FALSE(view->IsEditingInPlace());
    EXPECT_EQ(view->GetCurrentEdit(), nullptr);
}

TEST_F(CellEditorTest, AHostThatDeletesTheViewFromItsHandlerIsSafe) {
    // The first round uses up the fixture's view, and the second builds its own on the same
    // window.
    for (bool inStart : {true, false}) {
        SCOPED_TRACE(inStart ? "StartEdit" : "EndEdit");
        if (!view) {
            // Repeats the part of SetUp that this test needs: a view with a window, a sink and the
            // three edit reports enabled. `book` is set as well, so that it names the book of the
            // new view.
            view = NewViewOf(book = NewReadyBook(3));
            view->SetWindow(window);
            view->SetNotifySink(&sink);
            for (UINT code : {kNotifyStartEdit, kNotifyEndEdit, kNotifyCancelEdit})
                view->SetNotifyEnable(code, TRUE);
        }
        sink = EditSink{};
        (inStart ? sink.onStart : sink.onEnd) = [&] { CSSView::Delete(view); };
        const int live = CSSView::LiveCount();
        SendToView(WM_CHAR, '4');
        // For StartEdit the character alone has run the handler and the view is gone. Key reads
        // the view to find its target and must not be called then.
        if (!inStart)
            Key(VK_RETURN);
        // The handler runs while the view is still working on the message. The count is read after
        // the send has returned, and it must have dropped by exactly one.
        EXPECT_EQ(CSSView::LiveCount(), live - 1) << "deleted once the message is done";
        // Tells the next round to build a new view and, after the last one, keeps TearDown from
        // deleting it a second time.
        view = nullptr;
    }
}

//===-- The in-cell editor's place and colours ---------------------------------===//

TEST_F(CellEditorTest, AnEditCellScrolledOutOfViewAndBackTakesItsEditorAlong) {
    KeyToView(VK_F2);
    CSSRect over;
    ASSERT_TRUE(view->GetInCellEditorRect(over));
    CSSRect cell;
    ASSERT_TRUE(view->GetCellRangeRect(CSSRange(0, 0, 0, 0), CSSView::kAllParts, cell));
    // The editor reaches two pixels beyond its cell on all four sides.
    EXPECT_EQ(over, CSSRect(cell.left - 2, cell.top - 2, cell.right + 2, cell.bottom + 2));

    view->SetTopRow(40);
    // Lays the rows out again for the new top row; the editor's place is read after this.
    view->UpdatePane();
    CSSRect away;
    ASSERT_TRUE(view->GetInCellEditorRect(away));
    // The editor is kept and moved to the left of the window rather than destroyed, so the edit
    // and its text survive the scrolling.
    EXPECT_LT(away.right, 0) << "out of sight while the cell is not shown";
    EXPECT_TRUE(view->IsEditingInPlace());

    view->SetTopRow(0);
    view->UpdatePane();
    CSSRect back;
    ASSERT_TRUE(view->GetInCellEditorRect(back));
    // `over` was taken before the scrolling, so the editor must return to the very same pixels.
    EXPECT_EQ(back, over);
}

TEST_F(CellEditorTest, AScrollOfTheSheetTakesTheEditorAlong) {
    view->GetSettings().showVScrollBar = 1;
    // The setting was written directly into the structure, which starts nothing by itself. The
    // pending flags make Update create the scroll bar and lay the view out around it.
    view->AddStateFlags(kViewScrollBarsPending | kViewLayoutPending);
    view->Update();
    HWND bar = view->GetVScrollBar().GetSafeHwnd();
    ASSERT_NE(bar, nullptr);
    // The fourth row: scrolled by one line, it moves up but stays in view, so its rectangle can
    // still be compared.
    const CellRef edited(3, 1);
    view->SetSelection(edited, edited, edited, FALSE);
    KeyToView(VK_F2);
    ASSERT_TRUE(view->IsEditingInPlace());
    const int32_t firstRow = view->GetPane().Rows().GetFirst();

    ::SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    // Stops the test if the scroll did not happen, since an editor that stayed in place would then
    // pass the comparison below.
    ASSERT_EQ(view->GetPane().Rows().GetFirst(), firstRow + 1);
    CSSRect cell;
    // Asked again after the scroll; a rectangle from before it would be one row too low.
    ASSERT_TRUE(
        view->GetCellRangeRect(CSSRange(edited.GetRow(), edited.GetCol(), edited.GetRow(), edited.GetCol()),
                               CSSView::kAllParts, cell));
    CSSRect over;
    ASSERT_TRUE(view->GetInCellEditorRect(over));
    EXPECT_EQ(over, CSSRect(cell.left - 2, cell.top - 2, cell.right + 2, cell.bottom + 2));
}

/// Sends the colour message to an editor from another thread with an address: the
/// editor must neither write there nor answer. The calling thread pumps its messages
/// meanwhile, as a user-interface thread does.
struct ColourQuery {
    HWND editor;
    // Points at a variable of the asking test. It travels as the message's LPARAM, so a write by
    // the editor would show there.
    LRESULT* written;
    // Starts as -1, so a query that was not sent cannot be taken for the expected answer 0.
    LRESULT answer;
};

DWORD WINAPI SendColourQuery(void* parameter) {
    auto* query = static_cast<ColourQuery*>(parameter);
    // A send to a window of another thread blocks until that thread handles the message, which is
    // why the caller has to pump while it waits.
    query->answer = ::SendMessageA(query->editor, CSSView::CellEditCtlColorMessage(), 0,
                                   reinterpret_cast<LPARAM>(query->written));
    return 0;
}

LRESULT SendColourQueryFromAnotherThread(HWND editor, LRESULT& written) {
    ColourQuery query{editor, &written, -1};
    HANDLE thread = ::CreateThread(nullptr, 0, SendColourQuery, &query, 0, nullptr);
    // An ASSERT would return without a value and cannot be used in a function that returns one,
    // hence the check followed by an explicit return.
    EXPECT_NE(thread, nullptr);
    if (!thread)
        return -1;
    // With one handle, WAIT_OBJECT_0 + 1 means that messages are waiting, and the loop pumps them
    // and waits again. The end of the thread, or five seconds without either, leaves the loop.
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_ALLINPUT | QS_SENDMESSAGE) ==
           WAIT_OBJECT_0 + 1) {
        // PeekMessage also delivers messages sent by other threads, so this call is what lets the
        // blocked send go through.
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&message);
    }
    // Waits no further; it just tells whether the loop ended with the thread or with the timeout.
    EXPECT_EQ(::WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    ::CloseHandle(thread);
    return query.answer;
}

TEST_F(CellEditorTest, TheEditorAnswersItsColoursOnlyToItsOwnView) {
    KeyToView(VK_F2);
    CellEdit* editor = view->GetInCellEditor();
    ASSERT_NE(editor, nullptr);
    HDC dc = ::GetDC(editor->GetSafeHwnd());
    // Sends what an edit control sends its parent before it paints: the device context and the
    // control's handle. The view has to answer with a brush and set the background colour in the
    // context.
    const LRESULT brush = SendToView(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(editor->GetSafeHwnd()));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(::GetBkColor(dc), COLORREF(view->GetSettings().backColor));
    ::ReleaseDC(editor->GetSafeHwnd(), dc);

    // Shared by the three attempts below. It starts at 0, so a write by any of them would show.
    LRESULT written = 0;
    EXPECT_EQ(::SendMessageA(editor->GetSafeHwnd(), CSSView::CellEditCtlColorMessage(), 0,
                             reinterpret_cast<LPARAM>(&written)),
              0)
        << "a send of anyone's on this thread is not the view's";
    EXPECT_EQ(SendColourQueryFromAnotherThread(editor->GetSafeHwnd(), written), 0);
    EXPECT_EQ(written, 0);
    ::PostMessageA(editor->GetSafeHwnd(), CSSView::CellEditCtlColorMessage(), 0,
                   reinterpret_cast<LPARAM>(&written));
    // A posted message has no answer to check, so the queue is emptied here to have it handled
    // before `written` is read and while that variable still exists.
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&message);
    EXPECT_EQ(written, 0);
}

//===-- The edit bar -----------------------------------------------------------===//

TEST_F(CellEditorTest, TheEditBarShowsTheActiveCellAndItsEntry) {
    ASSERT_EQ(Sheet(0).EnterEntry(nullptr, CellRef(2, 1), "=1+1"), 0);
    view->SetSelection(CellRef(2, 1), CellRef(2, 1), CellRef(2, 1), FALSE);
    view->Update();
    EditBar* bar = view->GetEditBar();
    ASSERT_NE(bar, nullptr);
    // Row 2 and column 1, both counted from 0, read as B3 in the bar.
    EXPECT_EQ(bar->GetCellRefText(), "B3");
    EXPECT_EQ(bar->GetCellRefBox(), CSSRect(3, 3, 84, 25));
    EXPECT_EQ(bar->GetEditor()->GetText(), "=1+1");

    // The first argument keeps the bar and the second takes away the box with the cell's name. The
    // bar is fetched again after Update instead of being used through the older pointer.
    view->SetShowEditBar(TRUE, FALSE);
    view->Update();
    ASSERT_NE(view->GetEditBar(), nullptr);
    EXPECT_EQ(view->GetEditBar()->GetCellRefBox().Width(), 0) << "no box without ShowEditBarCellRef";

    // The bar's editor taking the focus starts an edit of the cell's text there; F2
    // typed in it keeps what was typed.
    CellEdit* barEditor = view->GetEditBar()->GetEditor();
    ::SendMessageA(barEditor->GetSafeHwnd(), WM_SETFOCUS, 0, 0);
    ASSERT_TRUE(view->IsEditingInPlace());
    EXPECT_EQ(view->GetEditState().focused, barEditor);
    // Puts the caret behind "=1+1", so the typed 0 gives "=1+10". Had F2 loaded the cell again,
    // the text would be back at "=1+1".
    barEditor->SetSelection(4, 4);
    Type(*barEditor, "0");
    Key(VK_F2);
    EXPECT_EQ(barEditor->GetText(), "=1+10");
    // Ends the edit before the bar that holds it is taken away.
    Key(VK_ESCAPE);

    view->SetShowEditBar(FALSE, FALSE);
    view->Update();
    EXPECT_EQ(view->GetEditBar(), nullptr);
    SendToView(WM_CHAR, '1');
    EXPECT_EQ(view->GetEditState().focused, view->GetInCellEditor())
        << "without a bar the cell holds the edit";
}

//===-- Through the flat interface ---------------------------------------------===//

TEST_F(CellEditorTest, SSEndEditAnswersWhetherTheEditRemains) {
    // This view is made by the interface in a window of its own, so the fixture's view takes no
    // part in the test.
    HSS handle = 0;
    ASSERT_EQ(SSNewView(window2(), &handle), 0);
    ASSERT_EQ(SSStartEdit(handle, 1, 1, 0), 0);
    // The interface hands out a handle and no editor object, so the control is looked up by its
    // class among the children of the window.
    HWND editor = ::FindWindowExA(window2(), nullptr, "CSSEDITCTL", nullptr);
    ASSERT_NE(editor, nullptr);
    for (char c : std::string("=1+"))
        ::SendMessageA(editor, WM_CHAR, WPARAM(c), 1);
    {
        MessageBoxAnswerer answerer({"Invalid formula syntax."});
        // The sense is the reverse of EndCellEdit: 1 says that the edit goes on, and 0 that none
        // is left.
        EXPECT_EQ(SSEndEdit(handle), 1) << "refused: the edit remains";
    }
    // Cancelling does not look at the formula, so the faulty text brings up no second box and
    // needs no answerer.
    EXPECT_EQ(SSCancelEdit(handle), 0);
    EXPECT_EQ(SSEndEdit(handle), 0) << "no edit";
    EXPECT_EQ(SSDeleteView(handle, FALSE), 0);
}

} // namespace
