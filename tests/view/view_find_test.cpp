// Find and Replace as a host sees them: the cells reported and in which order, what
// each answer of the host does, how Replace rewrites and enters the texts, and what
// happens when the host changes cells, sheets or the view from inside a report.
#include "view_test_support.h"

#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/dates.h"
#include "model/find_replace.h"
#include "model/intl_settings.h"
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

/// "B3" as a cell.
CellRef At(const std::string& name) {
    // Cells are 0-based inside the program: for "B3" the row is 3 - 1 = 2 and the column 'B' - 'A'
    // = 1. One capital letter is read as the column, which is enough for the range searched here.
    return CellRef(int16_t(std::stoi(name.substr(1)) - 1), int16_t(name[0] - 'A'));
}
/// A 1-based row and column as a cell name.
std::string NameOf(int32_t row, int32_t column) {
    // The sinks and records report 1-based numbers, so row 3 and column 2 give 'A' + 2 - 1 = 'B'
    // and "B3". It holds for columns 1 to 26.
    return std::string(1, char('A' + column - 1)) + std::to_string(row);
}

// The corners are 0-based and included: rows 0 to 9 and columns 0 to 3.
constexpr CSSRange kA1ToD10(0, 0, 9, 3);

/// Records Found and BeforeReplace as "sheet:cell" and lets a test answer them.
struct FindSink : CountingSink {
    std::vector<std::string> found;
    std::vector<std::string> asked; ///< "cell=text" for each BeforeReplace
    // Left empty, the handlers give no answer: a search runs on, and a replacement goes ahead as
    // if the host had said yes.
    std::function<void(int32_t* cancel)> onFound;
    std::function<void(char* text, int16_t* action)> onBeforeReplace;

    void Found(int32_t sheet, int32_t row, int32_t column, int32_t* cancel) override {
        // The report is recorded before the handler runs, so a handler can use the size of the
        // list as the number of the current report.
        found.push_back(std::to_string(sheet) + ":" + NameOf(row, column));
        if (onFound)
            onFound(cancel);
    }
    void BeforeReplace(char* text, int32_t sheet, int32_t row, int32_t column, int16_t* action) override {
        // The text is copied into the record before the handler may overwrite the buffer, so asked
        // shows what was offered and not what the host made of it.
        asked.push_back(std::to_string(sheet) + ":" + NameOf(row, column) + "=" + text);
        if (onBeforeReplace)
            onBeforeReplace(text, action);
    }
};

class ViewFindTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadLocalFormatSymbols();
        InstallProgramServices();
    }

    void SetUp() override {
        m_book = NewReadyBook(2);
        m_view = NewViewOf(m_book);
        m_view->SetNotifySink(&m_sink);
        for (UINT code : {kNotifyFound, kNotifyBeforeReplace, kNotifyModified})
            ASSERT_EQ(0, m_view->SetNotifyEnable(code, TRUE));
    }
    // A test that deletes the view sets m_view to null. The book went with that view, so there is
    // nothing left to take down and m_book must not be touched.
    void TearDown() override {
        if (!m_view)
            return;
        // Without a sink, nothing that happens during the delete can reach the handlers a test has
        // left in m_sink.
        m_view->SetNotifySink(nullptr);
        CSSView::Delete(m_view); // the last view: the book goes with it
    }

    CSSSheet& Sheet(int index = 0) { return *m_book->GetSheet(index); }
    void Put(const std::string& cell, const char* entry, int sheet = 0) {
        // The entry goes in as if typed, so "5" becomes a number, "'7" a text and "=..." a
        // formula. A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_EQ(0, Sheet(sheet).EnterEntry(nullptr, At(cell), entry)) << cell;
    }
    std::string Entry(const std::string& cell, int sheet = 0) {
        return Sheet(sheet).GetEntryText(At(cell).GetRow(), At(cell).GetCol());
    }

    int32_t Find(const char* search, uint32_t options, int32_t& count, int sheet = 0,
                 const CSSRange& range = kA1ToD10) {
        // The helper takes the sheet as a 0-based index, while the reports name sheets from 1.
        return m_view->Find(search, sheet, range, options, count);
    }
    int32_t Replace(const char* search, const char* with, uint32_t options, int32_t& found, int32_t& replaced,
                    int sheet = 0, const CSSRange& range = kA1ToD10) {
        return m_view->Replace(search, with, sheet, range, options, found, replaced);
    }

    /// Gives `cell` a format whose validation rule is `formula` with `message`.
    void RuleOn(const std::string& cell, const char* formula, const char* message) {
        // The cell must have been entered before, since its format is set through the cell found
        // at that place. The chain is rule, index of the rule in the book, format that carries
        // this index, index of the format in the cell.
        const CellRef at = At(cell);
        auto* rule = new ValidationRule();
        ASSERT_EQ(0, rule->Set(*m_book, at.GetRow(), at.GetCol(), formula, message));
        const int ruleIndex = m_book->ValidationRules().FindOrAdd(rule);
        const auto* base = static_cast<const CellFormatRecord*>(m_book->CellFormats().RecordAt(15));
        auto* format = static_cast<CellFormatRecord*>(base->Create());
        // The base record belongs to the book's table and may serve other cells, so the rule index
        // is written into a copy, which is then interned as a format of its own.
        format->CopyFrom(*base);
        format->SetValidationRuleIndex(static_cast<uint16_t>(ruleIndex));
        Sheet().GetCellAt(at)->SetFormatIndex(static_cast<uint16_t>(m_book->InternCellFormat(format)));
    }

    CSSBook* m_book = nullptr;
    CSSView* m_view = nullptr;
    FindSink m_sink;
};

//===-- Find ------------------------------------------------------------------===//

TEST_F(ViewFindTest, EveryMatchingCellIsReportedOnceInWalkOrder) {
    // Case is ignored unless asked for, so "a" also finds "Apple" and "A". B1 holds three a's and
    // still gives one report, because cells are counted and not occurrences. C1 has no a at all.
    Put("A1", "a");
    Put("B1", "banana");
    Put("C1", "cherry");
    Put("A2", "Apple");
    Put("A3", "A");
    Put("B3", "x", 1); // another sheet
    struct Case {
        const char* name;
        const char* search;
        uint32_t options;
        std::vector<std::string> found;
    } const cases[] = {
        {"by rows", "a", ZtFindByRows, {"1:A1", "1:B1", "1:A2", "1:A3"}},
        {"by columns", "a", ZtFindByColumns, {"1:A1", "1:A2", "1:A3", "1:B1"}},
        {"match case", "a", ZtFindMatchCase, {"1:A1", "1:B1"}},
        {"entire cells", "a", ZtFindEntireCells, {"1:A1", "1:A3"}},
        {"entire cells, match case", "A", ZtFindEntireCells | ZtFindMatchCase, {"1:A3"}},
        {"a part of a text only", "an", 0, {"1:B1"}},
        {"nothing", "z", 0, {}},
        {"an empty search", "", 0, {}},
    };
    for (const Case& c : cases) {
        m_sink.found.clear();
        // Starting at -1 shows that Find writes the count itself, also when it finds nothing and
        // the right count is 0.
        int32_t count = -1;
        EXPECT_EQ(0, Find(c.search, c.options, count)) << c.name;
        EXPECT_EQ(c.found, m_sink.found) << c.name;
        EXPECT_EQ(int32_t(c.found.size()), count) << c.name;
    }
    m_sink.found.clear();
    int32_t count = -1;
    EXPECT_EQ(0, Find("x", 0, count, 1));
    EXPECT_EQ((std::vector<std::string>{"2:B3"}), m_sink.found) << "sheet 1 is reported as 2";
}

TEST_F(ViewFindTest, FormulasAreFoundByTheirTextAndValuesByWhatTheyShow) {
    ASSERT_EQ(0, m_book->SetAutoRecalc(false)); // a new formula is evaluated at once
    Put("A1", "4");
    Put("A2", "3");
    Put("A3", "=SUM(A1:A2)");
    // B1 is a text that shows 7 and whose entry is '7, while A3 shows 4 + 3 = 7 but has no 7 in
    // its formula. Searching values for "7" therefore finds both cells, and searching formulas
    // finds B1 alone.
    Put("B1", "'7");
    struct Case {
        const char* search;
        uint32_t options;
        std::vector<std::string> found;
    } const cases[] = {
        {"SUM", ZtFindInFormulas, {"1:A3"}},
        {"SUM", ZtFindInValues, {}},
        {"7", ZtFindInValues, {"1:B1", "1:A3"}},
        {"7", ZtFindInFormulas, {"1:B1"}},
        {"'7", ZtFindInFormulas | ZtFindEntireCells, {"1:B1"}},
        {"=sum(a1:a2)", ZtFindEntireCells, {"1:A3"}},
    };
    for (const Case& c : cases) {
        m_sink.found.clear();
        int32_t count = -1;
        // Rows come first in the walk when no order is given, so B1 in row 1 is reported before A3
        // in row 3.
        EXPECT_EQ(0, Find(c.search, c.options, count)) << c.search << " " << c.options;
        EXPECT_EQ(c.found, m_sink.found) << c.search << " " << c.options;
    }
}

TEST_F(ViewFindTest, AHostThatCancelsOnTheNthReportEndsTheSearchThere) {
    for (const char* cell : {"A1", "B1", "C1"})
        Put(cell, "a");
    for (int cancelAt : {1, 2, 3}) {
        m_sink.found.clear();
        // The handler refers to cancelAt, a local of the loop, so it is set anew for each round.
        m_sink.onFound = [&](int32_t* cancel) {
            EXPECT_EQ(0, *cancel);
            if (int(m_sink.found.size()) == cancelAt)
                *cancel = 1;
        };
        int32_t count = -1;
        // A cancel on the third report comes after the last match, and still gives the cancel code
        // rather than success. The report that was cancelled is included in the count.
        EXPECT_EQ(SSErrorCancel, Find("a", 0, count)) << cancelAt;
        EXPECT_EQ(cancelAt, count);
        EXPECT_EQ(size_t(cancelAt), m_sink.found.size());
    }
}

TEST_F(ViewFindTest, AMissingSheetGivesTheNoSheetCode) {
    int32_t count = -1, found = -1, replaced = -1;
    // The book has the sheets 0 and 1, so 2 is the first index past the end. The counter is set to
    // 0 even though nothing was searched.
    for (int sheet : {-1, 2, 300}) {
        EXPECT_EQ(SSErrorNoTable, Find("a", 0, count, sheet)) << sheet;
        EXPECT_EQ(0, count);
        EXPECT_EQ(SSErrorNoTable, Replace("a", "b", 0, found, replaced, sheet)) << sheet;
    }
    CSSView loose; // a view without a book
    EXPECT_EQ(SSErrorNoTable, loose.Find("a", 0, kA1ToD10, 0, count));
}

TEST_F(ViewFindTest, TheHostMayChangeCellsSheetsAndTheViewWhileItIsTold) {
    struct Case {
        const char* name;
        // The cases run on the same book one after another, so what a case destroys has to be put
        // back before the next one starts. The view's deletion stands last.
        std::function<void()> host; // run inside the first Found report
        int32_t code;
        std::vector<std::string> found;
    } const cases[] = {
        {"deletes a later cell's row", [&] { Sheet(1).DeleteRow(1); }, 0, {"2:A1", "2:A3"}},
        {"deletes the cell reported", [&] { Sheet(1).DeleteRow(0); }, 0, {"2:A1", "2:A2", "2:A3"}},
        {"deletes the sheet searched", [&] { m_book->DeleteSheets(1, 1); }, SSErrorNoTable, {"2:A1"}},
        {"deletes the sheet before it", [&] { m_book->DeleteSheets(0, 1); }, SSErrorNoTable, {"2:A1"}},
        {"deletes the view",
         [&] {
             CSSView::Delete(m_view);
             m_view = nullptr;
         },
         SSErrorCancel,
         {"2:A1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a case that deleted the view the book is gone too, so both are made anew and the
        // sink and its notification are connected again.
        if (!m_view) {
            m_book = NewReadyBook(2);
            m_view = NewViewOf(m_book);
            m_view->SetNotifySink(&m_sink);
            ASSERT_EQ(0, m_view->SetNotifyEnable(kNotifyFound, TRUE));
        }
        // A case that deleted a sheet leaves the book with one; sheet index 1 must exist again
        // before the cells are entered.
        while (m_book->GetSheetCount() < 2)
            ASSERT_EQ(0, m_book->InsertSheets(m_book->GetSheetCount(), 1));
        // The entries are renewed in each round because a case may have deleted their rows.
        // Deleting a row empties it and moves nothing up: with row 1 gone, A3 is still reported as
        // A3.
        for (const char* cell : {"A1", "A2", "A3"})
            Put(cell, "a", 1);
        m_sink.found.clear();
        bool told = false;
        // The host acts on the first report alone. The reports after it show how the search goes
        // on in the changed book.
        m_sink.onFound = [&](int32_t*) {
            if (!told)
                c.host();
            told = true;
        };
        const int liveBefore = CSSView::LiveCount();
        int32_t count = -1;
        // When the sheet before the searched one is deleted, the searched sheet moves from index 1
        // to 0. The search does not follow it there but ends with the code for a missing sheet.
        EXPECT_EQ(c.code, m_view ? Find("a", 0, count, 1) : -1);
        EXPECT_EQ(c.found, m_sink.found);
        // The count is right even when the view was deleted during the report, since the cell had
        // been counted before the search ended.
        EXPECT_EQ(int32_t(c.found.size()), count);
        if (!m_view) {
            EXPECT_EQ(liveBefore - 1, CSSView::LiveCount()) << "the view went once the search let it go";
        }
    }
    // The handler holds references to locals of the loop that no longer exist, so it must not stay
    // in the sink.
    m_sink.onFound = nullptr;
}

//===-- Replace ---------------------------------------------------------------===//

TEST_F(ViewFindTest, ReplaceRewritesTheFirstOccurrenceInEachCellOnce) {
    // A cell's new text is not searched again: "111" becomes "211" and not "222", and "a" becomes
    // "aa" once, where a repeated search would never end. A null replacement works like an empty
    // one, so "abc" without its b is "ac".
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> before;
        const char* search;
        const char* with;
        uint32_t options;
        std::vector<std::pair<const char*, const char*>> after;
        int32_t found;
        int32_t replaced;
    } const cases[] = {
        {"a digit", {{"A1", "111"}}, "1", "2", 0, {{"A1", "211"}}, 1, 1},
        {"a text that keeps the search text",
         {{"A1", "a"}, {"B1", "ba"}, {"A2", "x"}},
         "a",
         "aa",
         0,
         {{"A1", "aa"}, {"B1", "baa"}, {"A2", "x"}},
         2,
         2},
        {"ignoring case", {{"A1", "Hello"}}, "hELLO", "bye", 0, {{"A1", "bye"}}, 1, 1},
        {"by nothing", {{"A1", "abc"}}, "b", nullptr, 0, {{"A1", "ac"}}, 1, 1},
        {"entire cells only", {{"A1", "ab"}, {"B1", "abc"}}, "ab", "x", ZtFindEntireCells,
         {{"A1", "x"}, {"B1", "abc"}}, 1, 1},
        {"a function of a formula", {{"A1", "=SUM(1,2)"}}, "sum", "MAX", 0, {{"A1", "=MAX(1,2)"}}, 1, 1},
        {"a text becomes a number", {{"A1", "x5"}}, "x", "", 0, {{"A1", "5"}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows 0 to 9 are the whole searched range, so no cell of an earlier case can be found
        // again.
        for (int row = 0; row < 10; ++row)
            Sheet().DeleteRow(row);
        for (const auto& [cell, entry] : c.before)
            Put(cell, entry);
        // A replace that went round again would ask more than once per cell: it is
        // cancelled after a bound instead of running on.
        m_sink.asked.clear();
        m_sink.onBeforeReplace = [&](char*, int16_t* action) {
            if (m_sink.asked.size() > 10)
                *action = ZtReplaceCancel;
        };
        int32_t found = -1, replaced = -1;
        EXPECT_EQ(0, Replace(c.search, c.with, c.options, found, replaced));
        EXPECT_EQ(c.found, found);
        EXPECT_EQ(c.replaced, replaced);
        // One question is asked for each cell found, which also shows that the bound in the
        // handler was not what ended the replace.
        EXPECT_EQ(size_t(c.found), m_sink.asked.size());
        for (const auto& [cell, entry] : c.after)
            EXPECT_EQ(entry, Entry(cell)) << cell;
    }
    // A1 still holds the outcome of the last case, where "x5" lost its x. That case must stay last
    // for this check to mean what it says.
    EXPECT_TRUE(Sheet().GetCellAt(At("A1"))->Value().IsNumber()) << "the new text is entered as typed";
}

/// The book made under the code page, regional settings, format symbols and date
/// words that start-up loads, for texts of dates and times; the settings other
/// suites left are back afterwards.
class ViewFindLocaleTest : public ViewFindTest {
protected:
    static void SetUpTestSuite() {
        // The suite set-up of the base is hidden by this one and is not run for the derived suite,
        // so it has to be called here.
        ViewFindTest::SetUpTestSuite();
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); // the code page's no-break space
    }
    void SetUp() override {
        // The current settings are saved before they are reloaded. The base set-up comes last, so
        // that the book is made when the settings, the symbols and the date words are all in
        // place.
        m_saved = g_intlSettings;
        ReloadIntlSettings();
        LoadLocalFormatSymbols();
        LoadDateWords();
        ViewFindTest::SetUp();
    }
    void TearDown() override {
        // The book goes while the settings it was made under still hold. After that the saved
        // settings return, and the symbols and date words are loaded again under them.
        ViewFindTest::TearDown();
        g_intlSettings = m_saved;
        LoadLocalFormatSymbols();
        LoadDateWords();
    }

    IntlSettings m_saved;
};

TEST_F(ViewFindLocaleTest, ATimeRewrittenByReplaceIsEnteredAsATime) {
    // Replace rewrites the entry text and enters it: its blanks must read as blanks.
    Put("A1", "12:30:00 PM");
    int32_t found = -1, replaced = -1;
    // The entry of the time ends in the PM text, and replacing "12:30" with "11:30" keeps that
    // ending. The new entry is thus half past eleven in the evening, not in the morning.
    ASSERT_EQ(0, Replace("12:30", "11:30", 0, found, replaced));
    EXPECT_EQ(1, replaced);
    const CellValue& value = Sheet().GetCellAt(At("A1"))->Value();
    ASSERT_TRUE(value.IsNumber()) << "entered as a text";
    // A time is stored as the fraction of a day: 23 * 60 + 30 = 1410 minutes of 1440, about 0.979.
    // The tolerance allows for rounding.
    EXPECT_NEAR((23 * 60 + 30) / 1440.0, value.GetNumber(), 1e-12);
    // The entry shows the time with the regional PM text, after it in every locale the
    // program runs under.
    EXPECT_EQ(std::string("11:30:00 ") + g_intlSettings.pmText, Entry("A1"));
}

TEST_F(ViewFindTest, TheHostSeesEachNewTextAndAnswersForItsCell) {
    struct Case {
        const char* name;
        // The handler calls this for the first question, B1. C1 is asked about second and is left
        // at the starting answer, which shows whether an answer for one cell carries over to the
        // next.
        std::function<void(char*, int16_t*)> answerForB1;
        int32_t code;
        std::vector<std::string> asked;
        const char* b1;
        const char* c1;
        int32_t replaced;
    } const cases[] = {
        {"yes", [](char*, int16_t*) {}, 0, {"1:B1=xbc", "1:C1=xx"}, "xbc", "xx", 2},
        {"no",
         [](char*, int16_t* action) { *action = ZtReplaceNo; },
         0,
         {"1:B1=xbc", "1:C1=xx"},
         "abc",
         "xx",
         1},
        {"cancel",
         [](char*, int16_t* action) { *action = ZtReplaceCancel; },
         SSErrorCancel,
         {"1:B1=xbc"},
         "abc",
         "xa",
         0},
        {"an answer that is none of the three",
         [](char*, int16_t* action) { *action = 7; },
         0,
         {"1:B1=xbc", "1:C1=xx"},
         "abc",
         "xx",
         1},
        {"a text of its own",
         [](char* text, int16_t*) { std::strcpy(text, "mine"); },
         0,
         {"1:B1=xbc", "1:C1=xx"},
         "mine",
         "xx",
         2},
        {"a text filling the whole buffer",
         [](char* text, int16_t*) { std::memset(text, 'z', kReplaceTextSize); },
         0,
         {"1:B1=xbc", "1:C1=xx"},
         nullptr, // 255 z's
         "xx",
         2},
    };
    // The host fills all the bytes of the buffer and leaves no terminating zero. The entry is cut
    // to one byte less than the buffer, so the last byte serves as the end of the text.
    const std::string filled(kReplaceTextSize - 1, 'z');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cells are entered again for each case, since the one before may have rewritten
        // them. The first a of "abc" gives "xbc", and "xa" gives "xx".
        Put("B1", "abc");
        Put("C1", "xa");
        m_sink.asked.clear();
        m_sink.onBeforeReplace = [&](char* text, int16_t* action) {
            EXPECT_EQ(ZtReplaceYes, *action) << "the action starts as yes";
            if (m_sink.asked.size() == 1)
                c.answerForB1(text, action);
        };
        int32_t found = -1, replaced = -1;
        EXPECT_EQ(c.code, Replace("a", "x", 0, found, replaced));
        EXPECT_EQ(c.asked, m_sink.asked);
        // A cell counts as found once it has been reported, whatever the answer. After a no, two
        // are found and one is replaced; after a cancel on B1, one is found and none is replaced.
        EXPECT_EQ(int32_t(c.asked.size()), found);
        EXPECT_EQ(c.replaced, replaced);
        EXPECT_EQ(c.b1 ? c.b1 : filled, Entry("B1"));
        EXPECT_EQ(c.c1, Entry("C1"));
    }
}

TEST_F(ViewFindTest, ReplaceAllAsksNothingAndEntersWithTheViewSilenced) {
    for (const char* cell : {"A1", "B2", "C3"})
        Put(cell, "old");
    // The entries above may have marked the view as modified already. Clearing the mark and the
    // count gives a Modified sent during the replace the chance to show up in the count.
    m_view->ClearModifiedMark();
    m_sink.modified = 0;
    int32_t found = -1, replaced = -1;
    // With ZtFindReplaceAll there is no BeforeReplace and so no chance to say no, but Found is
    // still sent for every cell, and a host can follow the progress.
    EXPECT_EQ(0, Replace("old", "new", ZtFindReplaceAll, found, replaced));
    EXPECT_EQ(3, found);
    EXPECT_EQ(3, replaced);
    EXPECT_TRUE(m_sink.asked.empty());
    EXPECT_EQ((std::vector<std::string>{"1:A1", "1:B2", "1:C3"}), m_sink.found) << "each cell is still reported";
    for (const char* cell : {"A1", "B2", "C3"})
        EXPECT_EQ("new", Entry(cell)) << cell;
    EXPECT_EQ(0, m_sink.modified) << "the entries tell the view nothing";
    EXPECT_TRUE(m_view->AreNotificationsOn()) << "and its notifications are back on afterwards";
}

TEST_F(ViewFindTest, ReplaceRefusesWhatItCannotDo) {
    Put("A1", "abc");
    const std::string longest(255, 'a');
    Put("B1", longest.c_str());
    int32_t found = -1, replaced = -1;
    // Replace works on the entry of a cell, so a search in the values, which Find accepts, is an
    // argument error here. An empty and a null search text are refused as well, where Find just
    // finds nothing for an empty one.
    EXPECT_EQ(SSErrorBadArgument, Replace("a", "b", ZtFindInValues, found, replaced));
    EXPECT_EQ(SSErrorBadArgument, Replace("", "b", 0, found, replaced));
    EXPECT_EQ(SSErrorBadArgument, Replace(nullptr, "b", 0, found, replaced));
    EXPECT_EQ(0, found);
    EXPECT_EQ("abc", Entry("A1"));
    EXPECT_TRUE(m_sink.found.empty());

    // A text longer than a cell holds is refused as an entry of it would be; the cells
    // before keep their new text.
    for (uint32_t options : {0u, uint32_t(ZtFindReplaceAll)}) {
        // The round before left "xxbc" in A1, so it is entered again. B1 needs no renewing,
        // because its replacement was refused.
        Put("A1", "abc");
        // B1 holds 255 characters, and "xx" in place of one a would make 256, which is one too
        // many. The cell counts as found but not as replaced, giving 2 and 1.
        EXPECT_EQ(SSErrorStringTooLong, Replace("a", "xx", options, found, replaced)) << options;
        EXPECT_EQ(2, found);
        EXPECT_EQ(1, replaced);
        EXPECT_EQ("xxbc", Entry("A1"));
        EXPECT_EQ(longest, Entry("B1"));
    }
}

TEST_F(ViewFindTest, AnEntryRefusedByItsRuleEndsTheReplace) {
    for (const char* cell : {"A1", "B1", "C1"})
        Put(cell, "a");
    // The rule allows fewer than two characters: "a" with length 1 is valid, and "bb" with length
    // 2 is not. The cells are entered first, as RuleOn needs the cell to be there.
    RuleOn("B1", "LEN(B1)<2", "One letter only");
    int32_t found = -1, replaced = -1;
    {
        // With the view's notifications off the host hears nothing: the user sees the
        // rule's message.
        MessageBoxAnswerer boxes({"One letter only"});
        EXPECT_EQ(SSErrorValidationFailed, Replace("a", "bb", ZtFindReplaceAll, found, replaced));
    }
    // The refused cell is counted as found, and the replace ends at it. A1 keeps its new text and
    // C1 is not reached; nothing is rolled back.
    EXPECT_EQ(2, found);
    EXPECT_EQ(1, replaced);
    EXPECT_EQ("bb", Entry("A1"));
    EXPECT_EQ("a", Entry("B1"));
    EXPECT_EQ("a", Entry("C1"));
}

TEST_F(ViewFindTest, ReplaceStopsWhenTheHostTakesAwayItsSheetOrView) {
    struct Case {
        const char* name;
        bool duringFound; // else during BeforeReplace
        std::function<void()> host;
        int32_t code;
    } const cases[] = {
        {"sheet, during Found", true, [&] { m_book->DeleteSheets(0, 1); }, SSErrorNoTable},
        {"sheet, during BeforeReplace", false, [&] { m_book->DeleteSheets(0, 1); }, SSErrorNoTable},
        {"view, during BeforeReplace",
         false,
         [&] {
             CSSView::Delete(m_view);
             m_view = nullptr;
         },
         SSErrorCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that deleted the view has to be followed by a new book and view, with the two
        // notifications switched on again.
        if (!m_view) {
            m_book = NewReadyBook(2);
            m_view = NewViewOf(m_book);
            m_view->SetNotifySink(&m_sink);
            for (UINT code : {kNotifyFound, kNotifyBeforeReplace})
                ASSERT_EQ(0, m_view->SetNotifyEnable(code, TRUE));
        }
        while (m_book->GetSheetCount() < 2)
            ASSERT_EQ(0, m_book->InsertSheets(m_book->GetSheetCount(), 1));
        CSSBook* book = m_book;
        // The view's deletion would otherwise take the book with it. This reference is given back
        // at the end of each round.
        book->AddRef(); // to look at the cells afterwards
        for (const char* cell : {"A1", "A2"})
            Put(cell, "a");
        // The pointer is used after the replace just in the case that deletes the view; in the
        // others the sheet it points to has been deleted.
        CSSSheet* searched = &Sheet();
        // Sheet 1 has a matching cell at the same place. Once sheet 0 is deleted it moves to index
        // 0, so a replace that went on by index would change it and be noticed.
        book->GetSheet(1)->SetCellText(At("A1"), "a");
        bool told = false;
        // The host acts once, and duringFound decides which of the two reports makes it act.
        auto once = [&] {
            if (!told)
                c.host();
            told = true;
        };
        m_sink.onFound = [&](int32_t*) {
            if (c.duringFound)
                once();
        };
        m_sink.onBeforeReplace = [&](char*, int16_t*) {
            if (!c.duringFound)
                once();
        };
        int32_t found = -1, replaced = -1;
        // The action during BeforeReplace is still yes when the host returns, yet nothing is
        // replaced: after the report the view and the sheet are looked at again before anything is
        // entered.
        EXPECT_EQ(c.code, m_view->Replace("a", "b", 0, kA1ToD10, 0, found, replaced));
        EXPECT_EQ(1, found);
        EXPECT_EQ(0, replaced);
        if (c.code == SSErrorCancel) {
            EXPECT_EQ(searched, book->GetSheet(0));
            EXPECT_STREQ("a", searched->GetCellText(At("A1"), false)) << "a silenced view replaces nothing";
            EXPECT_STREQ("a", searched->GetCellText(At("A2"), false));
        } else {
            EXPECT_STREQ("a", book->GetSheet(0)->GetCellText(At("A1"), false))
                << "the sheet now at the index is not searched";
        }
        book->Release(false);
    }
    // Both handlers refer to locals of the loop and must not outlive it in the sink.
    m_sink.onFound = nullptr;
    m_sink.onBeforeReplace = nullptr;
}

TEST_F(ViewFindTest, AHostCallbackAnswersThroughTheRecords) {
    // The callback is a plain function pointer and can capture nothing, so what it hears goes into
    // a static list, emptied here in case the test is repeated.
    static std::vector<std::string> heard;
    heard.clear();
    // With the sink taken away, the callback is the one listener that records and answers.
    m_view->SetNotifySink(nullptr);
    m_view->SetHostCallback([](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        if (message == kNotifyFound) {
            auto* record = reinterpret_cast<NotifyFoundRecord*>(lParam);
            heard.push_back("found " + NameOf(record->row, record->column));
            // Columns are 1-based in the records, so 3 is column C. The answer goes back through
            // the record itself and not through the return value, which is 0 for every message.
            record->cancel = record->column == 3;
        } else if (message == kNotifyBeforeReplace) {
            auto* record = reinterpret_cast<NotifyReplaceRecord*>(lParam);
            heard.push_back(std::string("replace ") + record->text);
            // A1 gets a text of the host's own, written over the offered one, and the remaining
            // cells asked about get a no.
            if (record->column == 1)
                std::strcpy(record->text, "host");
            else
                record->action = ZtReplaceNo;
        }
        return 0;
    });
    for (const char* cell : {"A1", "B1", "C1"})
        Put(cell, "a");
    int32_t found = -1, replaced = -1;
    EXPECT_EQ(SSErrorCancel, Replace("a", "b", 0, found, replaced));
    // The cancel for C1 comes in its Found report, so there is no replace question for C1. It
    // still counts as found, which makes three found and one replaced.
    EXPECT_EQ((std::vector<std::string>{"found A1", "replace b", "found B1", "replace b", "found C1"}), heard);
    EXPECT_EQ(3, found);
    EXPECT_EQ(1, replaced);
    EXPECT_EQ("host", Entry("A1"));
    EXPECT_EQ("a", Entry("B1"));
    m_view->SetHostCallback(nullptr);
}

} // namespace
