// Cell writes and entries as a host sees them through a view: what it finds when it
// is told of a change, what it may do from inside the notice, and every answer it
// can give when an entry breaks its cell's validation rule.
#include "view_test_support.h"

#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "foundation/error_codes.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/model_value_services.h"
#include "model/number_format.h"
#include "support/thread_dialogs.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The view has no window here; it serves as the way by which the sheet's reports reach a host. The
// second sheet is there for the tests that delete one in the middle of a write while the book
// lives on.
class CellEntryViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadLocalFormatSymbols();
        InstallProgramServices();
    }

    void SetUp() override {
        m_book = NewReadyBook(2);
        m_view = NewViewOf(m_book);
        m_view->SetNotifySink(&m_sink);
        ASSERT_EQ(0, m_view->SetNotifyEnable(kNotifyModified, TRUE));
        ASSERT_EQ(0, m_view->SetNotifyEnable(kNotifyValidationFailed, TRUE));
    }
    void TearDown() override {
        // The sink is a member of the fixture. It is taken off first, so nothing reported during
        // the deletion can reach it.
        m_view->SetNotifySink(nullptr);
        CSSView::Delete(m_view); // the last view: the book goes with it
    }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    /// Gives A1 the rule `formula` (relative to A1) with `message`, and the value 5,
    /// which passes it.
    void RuleOnA1(const char* formula, const char* message) {
        auto* rule = new ValidationRule();
        // Row 0 and column 0 are the place that the formula's references count from. A cell
        // elsewhere with the same rule therefore tests itself and not A1.
        ASSERT_EQ(0, rule->Set(*m_book, 0, 0, formula, message));
        const int ruleIndex = m_book->ValidationRules().FindOrAdd(rule);
        // The rule goes into a copy of an existing record, so cells that use the original do not
        // get it.
        const auto* base = static_cast<const CellFormatRecord*>(m_book->CellFormats().RecordAt(15));
        auto* format = static_cast<CellFormatRecord*>(base->Create());
        format->CopyFrom(*base);
        format->SetValidationRuleIndex(static_cast<uint16_t>(ruleIndex));
        // This creates the cell that the next statement needs. It also writes the value before the
        // rule is attached, so the rule does not check it.
        ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), 5));
        Sheet()
            .GetCellAt(CellRef(0, 0))
            ->SetFormatIndex(static_cast<uint16_t>(m_book->InternCellFormat(format)));
    }

    CSSBook* m_book = nullptr;
    CSSView* m_view = nullptr;
    CountingSink m_sink;
};

//===-- The host inside a cell write -----------------------------------------===//

TEST_F(CellEntryViewTest, AHostToldOfAWriteFindsTheNewValueAndMayReplaceTheCell) {
    const std::string longText(40, 'L');
    struct Case {
        const char* name;
        // The write under test. It gets the sheet and returns its error code, so all four kinds of
        // write run through the same checks.
        std::function<int(CSSSheet&)> write;
        std::string seen; // the text of A1 when the host is told
    } const cases[] = {
        {"number", [](CSSSheet& s) { return s.SetCellNumber(CellRef(0, 0), 5); }, "5"},
        {"logical", [](CSSSheet& s) { return s.SetCellLogical(CellRef(0, 0), true); }, "TRUE"},
        {"text", [&](CSSSheet& s) { return s.SetCellText(CellRef(0, 0), longText.c_str()); }, longText},
        {"entry", [](CSSSheet& s) { return s.EnterEntry(nullptr, CellRef(0, 0), "7"); }, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives A1 a content that none of the cases writes, so a host told too early would be seen
        // reading "before".
        ASSERT_EQ(0, Sheet().SetCellText(CellRef(0, 0), "before"));
        // Cleared after the setup write, so that the write under test is the one that raises the
        // modified report.
        m_view->ClearModifiedMark();
        std::string seen;
        m_sink.onModified = [&] {
            seen = Sheet().GetCellText(CellRef(0, 0), false);
            // The cell the writer made is deleted here: replaced by a formula cell.
            EXPECT_EQ(0, Sheet().SetCellFormula(CellRef(0, 0), "1+1", false));
        };
        // The write must report success even though the cell that it made is gone by the time the
        // handler returns.
        EXPECT_EQ(0, c.write(Sheet()));
        // The handler refers to `seen`, which ends with this round of the loop.
        m_sink.onModified = nullptr;
        EXPECT_EQ(c.seen, seen);
        const ValueCell* cell = Sheet().GetCellAt(CellRef(0, 0));
        ASSERT_NE(nullptr, cell);
        EXPECT_TRUE(cell->IsFormula()) << "the host's write stands";
        // The host's formula 1+1 gives 2, a value that none of the four writes could have left.
        EXPECT_EQ(2, Sheet().ReadCellNumber(CellRef(0, 0), true));
    }
}

TEST_F(CellEntryViewTest, AFormulaIsMarkedAndCalculatedBeforeTheHostIsTold) {
    // Automatic recalculation is off and both marks are cleared, so the test can watch the formula
    // write set them.
    m_book->ClearFlags(kBookAutoRecalc | kBookChainDirty | kBookRecalcPending);
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), 4));
    m_view->ClearModifiedMark();
    uint16_t flagsSeen = 0;
    // Neither the expected 8 nor the 0 of an empty cell, so a handler that did not run cannot
    // pass.
    double resultSeen = -1;
    m_sink.onModified = [&] {
        flagsSeen = m_book->GetFlags();
        // A1 holds 4 and B1 gets A1*2, so the host must already read 8, although automatic
        // recalculation is off.
        resultSeen = Sheet().ReadCellNumber(CellRef(0, 1), false);
        // A recalculation and a new value for the same cell, from inside the notice.
        RecalcIfAutomatic(*m_book, false);
        // Replaces the formula cell while SetCellFormula is still running; on return that call may
        // not put its own cell back.
        EXPECT_EQ(0, Sheet().SetCellText(CellRef(0, 1), "replaced"));
    };
    EXPECT_EQ(0, Sheet().SetCellFormula(CellRef(0, 1), "A1*2", false));
    m_sink.onModified = nullptr;
    // Masked to the two marks of interest, so other flags of the book do not matter.
    EXPECT_EQ(kBookChainDirty | kBookRecalcPending, flagsSeen & (kBookChainDirty | kBookRecalcPending));
    EXPECT_EQ(8, resultSeen);
    EXPECT_STREQ("replaced", Sheet().GetCellText(CellRef(0, 1), false));
}

TEST_F(CellEntryViewTest, ACellGottenWithANoticeIsTheOneStandingAfterIt) {
    m_view->ClearModifiedMark();
    m_sink.onModified = [&] { EXPECT_EQ(0, Sheet().SetCellFormula(CellRef(3, 3), "1", false)); };
    ValueCell* cell = nullptr;
    EXPECT_EQ(0, Sheet().GetOrCreateCell(CellRef(3, 3), cell, nullptr, true, true));
    m_sink.onModified = nullptr;
    // The cell created first has been replaced from inside the notice, so the pointer handed out
    // has to be looked up after the notice and not kept from before it.
    EXPECT_EQ(Sheet().GetCellAt(CellRef(3, 3)), cell);
    ASSERT_NE(nullptr, cell);
    EXPECT_TRUE(cell->IsFormula());
    // When the host takes the sheet, there is no cell to hand out.
    CSSSheet* second = m_book->GetSheet(1);
    m_view->ClearModifiedMark();
    m_sink.onModified = [&] { m_book->DeleteSheets(1, 1); };
    // The sheet is deleted while its own method runs. The call must notice this on return from the
    // notice, and `second` may not be used after it.
    EXPECT_EQ(SSErrorCancel, second->GetOrCreateCell(CellRef(0, 0), cell, nullptr, true, true));
    m_sink.onModified = nullptr;
    // The variable still held the cell from D4 when it was passed in, so null shows that the call
    // cleared it.
    EXPECT_EQ(nullptr, cell);
}

// The host's callback sees every report as a message; this one deletes the sheet
// being written when it hears that an entry is coming, or when the book changed.
UINT g_deleteOn = 0;
// The host callback is a plain function with no object to carry state, so the test hands it the
// book through globals.
CSSBook* g_bookOfCallback = nullptr;
int g_entryComingRow = 0;
LRESULT CALLBACK DeletingHost(HWND, UINT code, WPARAM, LPARAM lParam) {
    // For this code the LPARAM points at a cell record. The row is taken before the sheet can be
    // deleted below.
    if (code == kNotifyEntryComing)
        g_entryComingRow = reinterpret_cast<const NotifyCellRecord*>(lParam)->row;
    if (code == g_deleteOn && g_bookOfCallback) {
        g_bookOfCallback->DeleteSheets(1, 1);
        // Makes the deletion happen once for each time the test sets the pointer; later reports of
        // the same code find it null.
        g_bookOfCallback = nullptr;
    }
    return 0;
}

TEST_F(CellEntryViewTest, AnEntryWhoseSheetTheHostDeletesGivesUp) {
    // The reports are to go to the callback in this test, so the sink is taken off first.
    m_view->SetNotifySink(nullptr);
    m_view->SetHostCallback(DeletingHost);
    ASSERT_EQ(0, m_view->SetNotifyEnable(kNotifyEntryComing, TRUE));
    // The moment of the deletion decides the answer: before the value is stored the entry is
    // cancelled, and after it the entry counts as done, even though its sheet is gone.
    struct Case {
        UINT deleteOn;
        const char* entry;
        int code;
    } const cases[] = {
        {kNotifyEntryComing, "1", SSErrorCancel}, // before anything is stored
        {kNotifyModified, "1", SSErrorNone},      // after the value is stored: done
        {kNotifyEntryComing, "=1", SSErrorCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleteOn);
        // The case before has deleted the second sheet, so it is put back for this one.
        if (m_book->GetSheetCount() < 2) {
            ASSERT_EQ(0, m_book->InsertSheets(1, 1));
        }
        m_view->ClearModifiedMark();
        g_deleteOn = c.deleteOn;
        g_bookOfCallback = m_book;
        g_entryComingRow = 0;
        EXPECT_EQ(c.code, m_book->GetSheet(1)->EnterEntry(m_view, CellRef(2, 0), c.entry));
        // The entry goes to row 2 counted from 0, and the report names row 3.
        EXPECT_EQ(3, g_entryComingRow) << "1-based";
        EXPECT_EQ(1, m_book->GetSheetCount());
    }
    // Takes the callback off before TearDown deletes the view.
    m_view->SetHostCallback(nullptr);
}

//===-- Validation ---------------------------------------------------------------===//

/// A sink that answers ValidationFailed with `answer`, counting the reports.
struct ValidatingSink : CountingSink {
    // Raised before `answer` runs, so an answer can tell the first report from later ones.
    int reports = 0;
    std::string entrySeen, messageSeen;
    int32_t sheetSeen = 0, rowSeen = 0, columnSeen = 0;
    std::function<void(char* entry, char* message, int16_t* action)> answer;

    void ValidationFailed(char* entry, int32_t sheet, int32_t row, int32_t column, char* message,
                          int16_t* action) override {
        ++reports;
        // The strings are copied on arrival, before `answer` may write into the buffers, so the
        // members hold what the sheet sent and not what the host made of it.
        entrySeen = entry;
        messageSeen = message;
        sheetSeen = sheet;
        rowSeen = row;
        columnSeen = column;
        if (answer)
            answer(entry, message, action);
    }
};

class ValidationTest : public CellEntryViewTest {
protected:
    void SetUp() override {
        CellEntryViewTest::SetUp();
        // Replaces the counting sink that the base class has just set; the enabled reports stay
        // on. The base TearDown takes this one off again.
        m_view->SetNotifySink(&m_validating);
    }
    ValidatingSink m_validating;
};

TEST_F(ValidationTest, EveryAnswerOfTheHostDoesWhatItAsks) {
    RuleOnA1("A1>0", "");
    // All the cases enter -1 where A1>0 is required. The action then refuses (0), refuses with a
    // box (1), stores without a check (2) or checks again (3); another number returns no error and
    // leaves the old value.
    struct Case {
        const char* name;
        int16_t action;
        const char* rewrite;            // the entry the host leaves (null: unchanged)
        const char* message;            // the message the host leaves (null: unchanged)
        std::vector<std::string> boxes; // error boxes shown
        int code;
        // With action 2 the text "=-3" stands as typed and does not become a formula. With action
        // 3 the rewritten 9 passes the second check.
        std::string after; // A1's text afterwards
    } const cases[] = {
        {"refuse", 0, nullptr, nullptr, {}, SSErrorValidationFailed, "5"},
        {"show the default message",
         1,
         nullptr,
         nullptr,
         {"Validation rule 'A1>0' failed."},
         SSErrorValidationFailed,
         "5"},
        {"show the host's message",
         1,
         nullptr,
         "Positive, please.",
         {"Positive, please."},
         SSErrorValidationFailed,
         "5"},
        {"store unchecked, as text", 2, "=-3", nullptr, {}, SSErrorNone, "=-3"},
        {"check again and pass", 3, "9", nullptr, {}, SSErrorNone, "9"},
        {"any other answer", 9, nullptr, nullptr, {}, SSErrorNone, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the 5 that a case before may have replaced; the rule stays with the cell
        // through its format.
        ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), 5));
        // Kept to check afterwards that a refused entry brings back this very object and not a
        // cell with equal content.
        ValueCell* before = Sheet().GetCellAt(CellRef(0, 0));
        m_validating.reports = 0;
        int16_t firstAction = -1;
        m_validating.answer = [&](char* entry, char* message, int16_t* action) {
            // Read before it is overwritten, to see the value that the sheet proposes when the
            // host leaves the action alone.
            firstAction = *action;
            *action = c.action;
            // Rewrites on the first report alone, so an entry that came back for another check
            // would show up as it is in a second report.
            if (c.rewrite && m_validating.reports == 1)
                std::strcpy(entry, c.rewrite);
            if (c.message)
                std::strcpy(message, c.message);
        };
        {
            // An empty list stands for the cases that must show no box.
            MessageBoxAnswerer boxes(c.boxes);
            EXPECT_EQ(c.code, Sheet().EnterEntry(m_view, CellRef(0, 0), "-1"));
        }
        // One report even for action 3, because 9 passes when it is checked again and the host is
        // not asked a second time.
        EXPECT_EQ(1, m_validating.reports);
        EXPECT_EQ(1, firstAction) << "the action starts as 1";
        EXPECT_EQ("-1", m_validating.entrySeen);
        EXPECT_EQ("", m_validating.messageSeen) << "the rule has no message";
        // Sheet, row and column are all counted from 1 in the report, so A1 of the first sheet
        // gives three ones.
        EXPECT_EQ(1, m_validating.sheetSeen);
        EXPECT_EQ(1, m_validating.rowSeen);
        EXPECT_EQ(1, m_validating.columnSeen);
        EXPECT_STREQ(c.after.c_str(), Sheet().GetCellText(CellRef(0, 0), false));
        // These are the cases in which the old cell must stand: the refusals, and the unknown
        // action, which reports no error and yet stores nothing.
        if (c.code != SSErrorNone || c.action == 9) {
            EXPECT_EQ(before, Sheet().GetCellAt(CellRef(0, 0))) << "the very cell is back";
        }
    }
}

TEST_F(ValidationTest, ATextResultOfTheRuleIsItsMessage) {
    // For -2 the IF gives its text instead of TRUE. That counts as a failure, and the text takes
    // the place of the rule's own message "Ignored".
    RuleOnA1("IF(A1>0,TRUE,\"Must be positive\")", "Ignored");
    m_validating.answer = [](char*, char*, int16_t* action) { *action = 0; };
    EXPECT_EQ(SSErrorValidationFailed, Sheet().EnterEntry(m_view, CellRef(0, 0), "-2"));
    EXPECT_EQ("Must be positive", m_validating.messageSeen);
    // Without a host answering, the rule's own message is shown.
    m_view->SetNotifyEnable(kNotifyValidationFailed, FALSE);
    // Gives A1 a new rule with a message of its own and sets the value back to 5.
    RuleOnA1("A1>0", "Positive only");
    MessageBoxAnswerer boxes({"Positive only"});
    EXPECT_EQ(SSErrorValidationFailed, Sheet().EnterEntry(m_view, CellRef(0, 0), "-2"));
    // The box is just shown; the entry is still refused, and the old number is back.
    EXPECT_EQ(5, Sheet().ReadCellNumber(CellRef(0, 0), false));
}

TEST_F(ValidationTest, AnEntryRefusedWhereNoCellStoodLeavesNone) {
    // Column C prescribes A1's ruled format for its new cells.
    RuleOnA1("A1>0", "");
    const uint16_t ruled = Sheet().GetCellAt(CellRef(0, 0))->GetFormatIndex();
    // Column index 2 is C. The column passes the format, and with it the rule, on to cells that do
    // not exist yet.
    Sheet().SetColInfo(2, 2, false, Sheet().ColumnSizes().DefaultSize(), ruled, false, 0, false);
    m_validating.answer = [](char*, char*, int16_t* action) { *action = 0; };
    // C5 has no cell. The rule written as A1>0 is read from C5 here, so the test is whether the
    // new -1 in C5 is above 0.
    EXPECT_EQ(SSErrorValidationFailed, Sheet().EnterEntry(m_view, CellRef(4, 2), "-1"));
    // The refusal must also take away the cell made for the entry, not leave an empty one behind.
    EXPECT_EQ(nullptr, Sheet().GetCellAt(CellRef(4, 2)));
    EXPECT_EQ(1, m_validating.reports);
    EXPECT_EQ(SSErrorNone, Sheet().EnterEntry(m_view, CellRef(4, 2), "7"));
    ASSERT_NE(nullptr, Sheet().GetCellAt(CellRef(4, 2)));
    // An accepted entry makes the cell with the column's format, so the rule stays in force for
    // later entries.
    EXPECT_EQ(ruled, Sheet().GetCellAt(CellRef(4, 2))->GetFormatIndex());
}

TEST_F(ValidationTest, TheDefaultMessageIsCutToItsBuffer) {
    // A rule whose text alone is longer than the message buffer.
    std::string formula = "A1>1";
    // Gives 4 + 150 * 2 = 304 characters of rule, and 330 with the words of the message around it.
    // RuleOnA1's 5 does not pass this rule, but it is written before the rule is attached.
    for (int i = 0; i < 150; ++i)
        formula += "+1";
    RuleOnA1(formula.c_str(), "");
    const std::string full = "Validation rule '" + formula + "' failed.";
    // One byte of the buffer belongs to the terminator, so the box shows one character fewer than
    // its size.
    MessageBoxAnswerer boxes({full.substr(0, CSSSheet::kEntryMessageSize - 1)});
    EXPECT_EQ(SSErrorValidationFailed, Sheet().EnterEntry(m_view, CellRef(0, 0), "-1"));
}

TEST_F(ValidationTest, AHostThatKeepsAskingToCheckAFailingEntryIsRefusedInTheEnd) {
    RuleOnA1("A1>0", "");
    // The entry is left at -1, so every new check fails and leads to another report.
    m_validating.answer = [](char*, char*, int16_t* action) { *action = 3; };
    EXPECT_EQ(SSErrorValidationFailed, Sheet().EnterEntry(m_view, CellRef(0, 0), "-1"));
    // The limit counts the reports: the host is asked this many times, and then the entry is
    // refused although its last answer was again 3.
    EXPECT_EQ(CSSSheet::kMaxEntryRetries, m_validating.reports);
    EXPECT_EQ(5, Sheet().ReadCellNumber(CellRef(0, 0), false));
}

TEST_F(ValidationTest, BuffersTheHostFillsToTheEndAreReadOnlyToTheirSize) {
    RuleOnA1("A1>0", "");
    // The whole message buffer without a terminator, then the error box.
    m_validating.answer = [](char*, char* message, int16_t* action) {
        std::memset(message, 'y', CSSSheet::kEntryMessageSize);
        *action = 1;
    };
    {
        // The host has overwritten the terminator too, so the text must end at the buffer's last
        // byte by the reader's own doing.
        MessageBoxAnswerer boxes({std::string(CSSSheet::kEntryMessageSize - 1, 'y')});
        EXPECT_EQ(SSErrorValidationFailed, Sheet().EnterEntry(m_view, CellRef(0, 0), "-1"));
    }
    // The whole entry buffer: 511 bytes are too long for a cell.
    m_validating.answer = [](char* entry, char*, int16_t* action) {
        std::memset(entry, 'x', CSSSheet::kEntryBufferSize);
        *action = 2;
    };
    // Action 2 skips the rule but not the limit on the length of a text, and the failed store
    // brings the old 5 back.
    EXPECT_EQ(SSErrorStringTooLong, Sheet().EnterEntry(m_view, CellRef(0, 0), "-1"));
    EXPECT_EQ(5, Sheet().ReadCellNumber(CellRef(0, 0), false));
}

TEST_F(ValidationTest, AHostMayAnswerThroughAMessageBoxOfItsOwn) {
    RuleOnA1("A1>0", "");
    // The host asks its user; retry means: check the entry again, as corrected.
    m_validating.answer = [&](char* entry, char*, int16_t* action) {
        // The box runs its own message loop while the entry waits in the middle of its check, so
        // messages are handled during the report.
        const int answer = ::MessageBoxA(nullptr, "Retry with 3?", "Host", MB_RETRYCANCEL);
        if (answer == IDRETRY) {
            std::strcpy(entry, "3");
            *action = 3;
        } else {
            *action = 0;
        }
    };
    {
        // Retry turns the -1 into 3 and asks for another check, which 3 passes.
        MessageBoxAnswerer boxes({"Retry with 3?"}, IDRETRY);
        EXPECT_EQ(SSErrorNone, Sheet().EnterEntry(m_view, CellRef(0, 0), "-1"));
    }
    EXPECT_EQ(3, Sheet().ReadCellNumber(CellRef(0, 0), false));
    {
        MessageBoxAnswerer boxes({"Retry with 3?"}, IDCANCEL);
        // The same handler now gets the other button and refuses. A1 keeps the 3 from the first
        // half, not the 5 that the rule was set up with.
        EXPECT_EQ(SSErrorValidationFailed, Sheet().EnterEntry(m_view, CellRef(0, 0), "-4"));
    }
    EXPECT_EQ(3, Sheet().ReadCellNumber(CellRef(0, 0), false));
}

TEST_F(ValidationTest, AViewTheHostDeletesWhileAskedShowsNothing) {
    RuleOnA1("A1>0", "");
    // A second view keeps the book; the asked one goes from inside its report.
    CSSView* other = NewViewOf(m_book);
    // The handler works on this variable and not on m_view, which is given the other view before
    // the test ends.
    CSSView* asked = m_view;
    m_validating.answer = [&](char*, char*, int16_t* action) {
        *action = 1;
        // The action already asks for a box when the view goes. On return the sheet must find the
        // view gone and show nothing, and it still has to refuse the entry.
        asked->SetNotifySink(nullptr);
        CSSView::Delete(asked);
    };
    // Expects no box at all; it stays in place to the end of the test.
    MessageBoxAnswerer none({});
    EXPECT_EQ(SSErrorValidationFailed, Sheet().EnterEntry(asked, CellRef(0, 0), "-1"));
    // TearDown deletes m_view, so it must name the view that is still alive. That one is now the
    // last, and the book goes with it.
    m_view = other;
    m_view->SetNotifySink(&m_sink);
}

} // namespace
