// The AutoFill lists: the built-in day and month lists of the user's locale, user
// lists, recognising a run of items and continuing it, the walks staying on the
// sheet, and the book's numbered list functions.
#include "model/autofill_lists.h"

#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/intl_settings.h"
#include "support/fake_model_view.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

/// `names` joined with ";", as the built-in lists hold them.
template <size_t Count, size_t Size>
std::string Joined(const char (&names)[Count][Size]) {
    std::string text;
    for (size_t i = 0; i < Count; ++i)
        text += (i ? ";" : "") + std::string(names[i]);
    return text;
}

/// The locale's names the lists are built from (Sunday and January first).
const char* ShortDay(int day) {
    return g_intlSettings.shortDayNames[day];
}
const char* LongMonth(int month) {
    return g_intlSettings.monthNames[month];
}

/// A book of one sheet without views; the lists are built when it is made, so the
/// settings are loaded first.
class AutoFillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        ReloadIntlSettings();
    }
    void SetUp() override {
        ASSERT_GT(std::string(ShortDay(1)).size(), 0u) << "the regional settings give day names";
        book = MakeBook();
        sheet = book->GetSheet(0);
    }

    static std::unique_ptr<CSSBook> MakeBook() {
        auto made = std::make_unique<CSSBook>();
        made->SetDefaults();
        made->EnsureBuiltinTables();
        return made;
    }

    void Put(int row, int column, const std::string& text) {
        ASSERT_EQ(sheet->SetCellText(CellRef(int16_t(row), int16_t(column)), text.c_str()), 0);
    }
    /// The text at (row, column); "<none>" for no cell, "<not text>" for another value.
    std::string At(int row, int column) const {
        const ValueCell* cell = sheet->GetCellAtRowCol(row, column);
        if (!cell)
            return "<none>";
        return cell->Value().IsText() ? cell->Value().TextPtr() : "<not text>";
    }
    int CellCount() const {
        int count = 0;
        for (int row = 0; row <= kMaxRow; ++row)
            if (const CSSRow* r = sheet->RowAt(row))
                for (int column = 0; column < r->GetSize(); ++column)
                    count += r->CellAt(column) != nullptr;
        return count;
    }
    int Fill(int row, int column, int rows, int columns, int backRows, int backColumns, int minimumRun) {
        return book->AutoFillLists().FillFromList(*sheet, CellRef(int16_t(row), int16_t(column)), rows,
                                                  columns, backRows, backColumns, minimumRun);
    }

    std::unique_ptr<CSSBook> book;
    CSSSheet* sheet = nullptr;
};

} // namespace

TEST_F(AutoFillTest, TheBuiltInListsAreTheLocalesDayAndMonthNames) {
    int count = 0;
    book->GetAutoFillItemsCount(count);
    ASSERT_EQ(count, kFirstUserAutoFillList);
    const std::string expected[] = {Joined(g_intlSettings.shortDayNames), Joined(g_intlSettings.dayNames),
                                    Joined(g_intlSettings.shortMonthNames),
                                    Joined(g_intlSettings.monthNames)};
    for (int n = 1; n <= 4; ++n) {
        char text[1024];
        ASSERT_EQ(book->GetAutoFillItems(n, text, sizeof text), 0) << n;
        EXPECT_EQ(text, expected[n - 1]) << n;
        EXPECT_EQ(book->AutoFillLists().ListAt(n - 1)->GetItemCount(), n <= 2 ? 7 : 12) << n;
    }
    // The settings themselves are the user's locale (Japanese locales keep English
    // names there, and their own day names beside them).
    if (!g_intlSettings.Has(IntlJapanese)) {
        char monday[64] = {};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1, monday, sizeof monday);
        EXPECT_STREQ(g_intlSettings.dayNames[1], monday);
        char january[64] = {};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, january, sizeof january);
        EXPECT_STREQ(g_intlSettings.monthNames[0], january);
    }
}

// The fills of the locale's lists and of user lists, down and right, with the run
// they need and what wins when two lists know the source.
TEST_F(AutoFillTest, ListRunsContinue) {
    struct Case {
        const char* name;
        std::vector<std::string> userLists;
        std::vector<std::string> source; // from A1 down, or right with `right`
        bool right;
        int count;
        int minimumRun;
        int result;
        std::vector<std::string> filled; // after the source, in the fill's direction
    };
    auto day = [](int d) { return std::string(ShortDay(d)); };
    auto month = [](int m) { return std::string(LongMonth(m)); };
    std::string mondayOtherCase = g_intlSettings.dayNames[1];
    mondayOtherCase[0] =
        static_cast<char>(std::isupper(static_cast<unsigned char>(mondayOtherCase[0]))
                              ? std::tolower(static_cast<unsigned char>(mondayOtherCase[0]))
                              : std::toupper(static_cast<unsigned char>(mondayOtherCase[0])));
    // clang-format off
    const Case cases[] = {
        {"weekdays wrap after Saturday", {}, {day(1)}, false, 7, 1, 0,
         {day(2), day(3), day(4), day(5), day(6), day(0), day(1)}},
        {"months to the right", {}, {month(0), month(1)}, true, 3, 2, 0, {month(2), month(3), month(4)}},
        {"a gap is no run of two", {}, {month(0), month(2)}, false, 2, 2, 1, {"<none>", "<none>"}},
        {"a gap continues with a minimum of one", {}, {month(0), month(2)}, false, 2, 1, 0,
         {month(3), month(4)}},
        {"a single cell is shorter than a minimum of two", {}, {day(1)}, false, 1, 2, 1, {"<none>"}},
        {"letter case counts", {}, {mondayOtherCase}, false, 1, 1, 1, {"<none>"}},
        {"a user list wraps", {"North;East;South;West"}, {"South", "West"}, false, 2, 2, 0, {"North", "East"}},
        {"the longer run wins over the earlier list", {"Alpha;" + day(1) + ";Omega"}, {"Alpha", day(1)}, false,
         1, 1, 0, {"Omega"}},
        {"the earlier list wins a tie", {day(1) + ";Omega"}, {day(1)}, false, 1, 1, 0, {day(2)}},
        {"a number is no item", {}, {}, false, 1, 1, 1, {"<none>"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book = MakeBook();
        sheet = book->GetSheet(0);
        for (const std::string& list : c.userLists) {
            ASSERT_EQ(book->AutoFillLists().AddList(list.c_str()), 0);
        }
        for (size_t i = 0; i < c.source.size(); ++i)
            Put(c.right ? 0 : int(i), c.right ? int(i) : 0, c.source[i]);
        if (c.source.empty()) {
            ASSERT_EQ(sheet->SetCellNumber(CellRef(0, 0), 1.0), 0);
        }
        const int last = c.source.empty() ? 0 : int(c.source.size()) - 1;
        const int back = int(c.source.size()) - 1;
        const int code = c.right ? Fill(0, last, 0, c.count, 0, back, c.minimumRun)
                                 : Fill(last, 0, c.count, 0, back, 0, c.minimumRun);
        EXPECT_EQ(code, c.result);
        for (size_t i = 0; i < c.filled.size(); ++i) {
            const int offset = last + 1 + int(i);
            EXPECT_EQ(c.right ? At(0, offset) : At(offset, 0), c.filled[i]) << "filled cell " << i;
        }
    }
}

TEST_F(AutoFillTest, FindAutoFillItemNamesTheListTheNextItemAndTheRun) {
    ASSERT_EQ(book->AutoFillLists().AddList(("Alpha;" + std::string(ShortDay(1)) + ";Omega").c_str()), 0);
    Put(0, 0, "Alpha");
    Put(1, 0, ShortDay(1));
    int list = -1, next = -1, run = -1;
    ASSERT_TRUE(FindAutoFillItem(*sheet, CellRef(1, 0), list, next, &run, 1, 0));
    EXPECT_EQ(list, kFirstUserAutoFillList);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(run, 2);
    // Without looking back both lists have a run of one: the built-in list is earlier.
    ASSERT_TRUE(FindAutoFillItem(*sheet, CellRef(1, 0), list, next, nullptr, 0, 0));
    EXPECT_EQ(list, 0);
    EXPECT_EQ(next, 2);
    EXPECT_FALSE(FindAutoFillItem(*sheet, CellRef(5, 5), list, next, &run, 1, 0)) << "no cell there";
}

// Counts of 0 or less fill nothing; neither the walk back nor the fill wraps around
// the sheet's edges or writes outside it.
TEST_F(AutoFillTest, TheWalksStayOnTheSheet) {
    Put(0, 0, ShortDay(1));
    for (int count : {0, -1, -30000, INT_MIN}) {
        EXPECT_EQ(Fill(0, 0, count, count, 0, 0, 1), 0) << count;
        EXPECT_EQ(CellCount(), 1) << count;
    }
    EXPECT_EQ(Fill(0, 0, -3, 2, 0, 0, 1), 0) << "a negative row count leaves the columns";
    EXPECT_EQ(At(0, 1), ShortDay(2));
    EXPECT_EQ(At(0, 2), ShortDay(3));
    EXPECT_EQ(CellCount(), 3);

    // The day before A1's stands on the last row and in the last column: the walk
    // back from the first row or column must not reach them.
    Put(kMaxRow, 0, ShortDay(0));
    Put(0, kMaxCol, ShortDay(0));
    int list = -1, next = -1, run = -1;
    ASSERT_TRUE(FindAutoFillItem(*sheet, CellRef(0, 0), list, next, &run, 5, 0));
    EXPECT_EQ(run, 1);
    ASSERT_TRUE(FindAutoFillItem(*sheet, CellRef(0, 0), list, next, &run, 0, 5));
    EXPECT_EQ(run, 1);
    EXPECT_EQ(Fill(0, 0, 1, 0, 1, 0, 2), 1);

    // Fills from next to the last row and column end there.
    Put(kMaxRow - 1, 3, ShortDay(1));
    Put(7, kMaxCol - 1, ShortDay(1));
    const int before = CellCount();
    EXPECT_EQ(Fill(kMaxRow - 1, 3, 5, 0, 0, 0, 1), 0);
    EXPECT_EQ(At(kMaxRow, 3), ShortDay(2));
    EXPECT_EQ(Fill(7, kMaxCol - 1, 0, 5, 0, 0, 1), 0);
    EXPECT_EQ(At(7, kMaxCol), ShortDay(2));
    EXPECT_EQ(CellCount(), before + 2);
    EXPECT_EQ(At(0, 3), "<none>");
    EXPECT_EQ(At(7, 0), "<none>");
}

// An item longer than a cell can hold is cut after its last whole character: in a
// double-byte code page a character that straddles the limit is left out whole.
TEST_F(AutoFillTest, ALongItemIsCutAtACharacterBoundary) {
    const std::string doubleByte = "\x82\xa0"; // a lead and a trail byte in code page 932
    const std::string item = std::string(kMaxAutoFillItemBytes - 1, 'a') + doubleByte + "tail";
    ASSERT_EQ(book->AutoFillLists().AddList(("first;" + item).c_str()), 0);
    Put(0, 0, "first");
    ASSERT_EQ(Fill(0, 0, 1, 0, 0, 0, 1), 0);
    const std::string filled = At(1, 0);
    const size_t whole = IsLeadByteValue(0x82) ? kMaxAutoFillItemBytes - 1 : kMaxAutoFillItemBytes;
    EXPECT_EQ(filled, item.substr(0, whole));
    // The cut item is what recognition compares, so the fill goes on from it.
    ASSERT_EQ(Fill(1, 0, 1, 0, 1, 0, 2), 0);
    EXPECT_EQ(At(2, 0), "first");
}

TEST_F(AutoFillTest, SetListRefusesIndexesOutsideTheListsAndKeepsThemOnFailure) {
    AutoFillList& lists = book->AutoFillLists();
    char text[1024];
    EXPECT_EQ(lists.SetList(-1, "a;b"), SSErrorBadArgument);
    EXPECT_EQ(lists.SetList(lists.GetSize() + 1, "a;b"), SSErrorBadArgument);
    EXPECT_EQ(lists.GetSize(), 4);
    EXPECT_EQ(lists.SetList(4, "a;b"), 0) << "at the count it appends";
    EXPECT_EQ(lists.GetSize(), 5);
    EXPECT_EQ(lists.SetList(0, "x;y;z"), 0) << "a built-in list can be replaced";
    ASSERT_EQ(lists.GetListText(text, sizeof text, 0), 0);
    EXPECT_STREQ(text, "x;y;z");
    EXPECT_EQ(lists.GetListText(text, sizeof text, 5), SSErrorBadArgument);
    EXPECT_EQ(lists.GetListText(text, 3, 0), SSErrorBufTooShort);

    // Replacing and appending while memory runs out leave the lists as they were.
    auto describe = [&] {
        std::string all;
        for (int i = 0; i < lists.GetSize(); ++i)
            all += (lists.GetListText(text, sizeof text, i) == 0 ? text : "?") + std::string("|");
        return all;
    };
    for (int index : {1, 5}) {
        const std::string before = describe();
        for (long allowed = 0;; ++allowed) {
            int code = 0;
            {
                ScopedPoolFailure failure(allowed);
                code = lists.SetList(index, "new;items");
            }
            if (code == 0)
                break;
            ASSERT_EQ(code, SSErrorNoMemory) << index << ", " << allowed;
            ASSERT_EQ(describe(), before) << index << ", " << allowed;
            ASSERT_LT(allowed, 1000);
        }
        ASSERT_EQ(lists.GetListText(text, sizeof text, index), 0);
        EXPECT_STREQ(text, "new;items");
    }
}

// The book's functions number the lists from 1 and go through its AutoFillList.
TEST_F(AutoFillTest, TheBooksNumberedListFunctions) {
    char text[1024];
    EXPECT_EQ(book->SetAutoFillItems(5, "North;South"), 0);
    EXPECT_EQ(book->SetAutoFillItems(7, "x"), SSErrorBadArgument);
    for (int n : {0, -1, INT_MIN, 6}) {
        EXPECT_EQ(book->GetAutoFillItems(n, text, sizeof text), SSErrorBadArgument) << n;
        EXPECT_EQ(book->DeleteAutoFillItems(n), SSErrorBadArgument) << n;
    }
    EXPECT_EQ(book->SetAutoFillItems(INT_MIN, "x"), SSErrorBadArgument);
    ASSERT_EQ(book->GetAutoFillItems(5, text, sizeof text), 0);
    EXPECT_STREQ(text, "North;South");
    EXPECT_EQ(book->GetAutoFillItems(5, text, 4), SSErrorBufTooShort);

    // Deleting a built-in list moves the later lists down; the fill follows.
    EXPECT_EQ(book->DeleteAutoFillItems(1), 0);
    int count = 0;
    book->GetAutoFillItemsCount(count);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(book->GetAutoFillItems(4, text, sizeof text), 0);
    EXPECT_STREQ(text, "North;South");
    ASSERT_EQ(book->GetAutoFillItems(1, text, sizeof text), 0);
    EXPECT_EQ(text, Joined(g_intlSettings.dayNames));
    Put(0, 0, ShortDay(1));
    EXPECT_EQ(Fill(0, 0, 1, 0, 0, 0, 1), 1) << "the short day names are gone";
    Put(0, 1, "South");
    EXPECT_EQ(Fill(0, 1, 1, 0, 0, 0, 1), 0);
    EXPECT_EQ(At(1, 1), "North");
}

TEST_F(AutoFillTest, ACopiedBookHasItsOwnCopyOfTheLists) {
    ASSERT_EQ(book->SetAutoFillItems(1, "One;Two"), 0);
    ASSERT_EQ(book->SetAutoFillItems(5, "North;South"), 0);
    std::unique_ptr<CSSBook> copy = MakeBook();
    copy->CopyFrom(*book);
    ASSERT_EQ(book->SetAutoFillItems(5, "changed"), 0);

    int count = 0;
    copy->GetAutoFillItemsCount(count);
    ASSERT_EQ(count, 5);
    char text[1024];
    ASSERT_EQ(copy->GetAutoFillItems(1, text, sizeof text), 0);
    EXPECT_STREQ(text, "One;Two");
    ASSERT_EQ(copy->GetAutoFillItems(5, text, sizeof text), 0);
    EXPECT_STREQ(text, "North;South");
    CSSSheet* copied = copy->GetSheet(0);
    ASSERT_EQ(copied->SetCellText(CellRef(0, 0), "North"), 0);
    EXPECT_EQ(copy->AutoFillLists().FillFromList(*copied, CellRef(0, 0), 1, 0, 0, 0, 1), 0);
    EXPECT_STREQ(copied->GetCellAtRowCol(1, 0)->Value().TextPtr(), "South");
}

// Every write of the fill reports to the host, which may change the lists or take
// the sheet meanwhile.
TEST_F(AutoFillTest, AHostThatChangesTheListsOrTakesTheSheetDuringTheFill) {
    CSSBook* shown = NewReadyBook(2);
    FakeModelView* view = NewViewOf(shown);
    CountingSink sink;
    view->SetNotifySink(&sink);
    ASSERT_EQ(shown->SetAutoFillItems(5, "North;East;South;West"), 0);
    CSSSheet* first = shown->GetSheet(0);
    ASSERT_EQ(first->SetCellText(CellRef(0, 0), "North"), 0);

    sink.onModified = [&] {
        view->ClearModifiedMark();
        shown->DeleteAutoFillItems(5);
    };
    view->ClearModifiedMark();
    EXPECT_EQ(shown->AutoFillLists().FillFromList(*first, CellRef(0, 0), 3, 0, 0, 0, 1), 0);
    EXPECT_GE(sink.modified, 3);
    const char* const continued[] = {"East", "South", "West"};
    for (int row = 1; row <= 3; ++row)
        EXPECT_STREQ(first->GetCellAtRowCol(row, 0)->Value().TextPtr(), continued[row - 1]);

    CSSSheet* second = shown->GetSheet(1);
    ASSERT_EQ(second->SetCellText(CellRef(0, 0), ShortDay(1)), 0);
    sink.onModified = [&] { shown->DeleteSheets(1, 1); };
    view->ClearModifiedMark();
    EXPECT_EQ(shown->AutoFillLists().FillFromList(*second, CellRef(0, 0), 3, 0, 0, 0, 1), SSErrorCancel);
    EXPECT_EQ(shown->GetSheetCount(), 1);
    view->SetNotifySink(nullptr);
    FakeModelView::Delete(view);
}
