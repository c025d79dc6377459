// The sheet group's cell setters: every selected sheet in index order, the first
// failure ends the walk, and a host that deletes things from a report does no harm.
#include "model/sheet_group.h"

#include "foundation/error_codes.h"
#include "foundation/memory_pools.h"
#include "model/cells.h"
#include "support/fake_model_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

/// A book of three sheets and a view of it with the sheets `selected` (by index).
struct Group {
    explicit Group(std::initializer_list<int> selected) : book(NewReadyBook(3)), view(NewViewOf(book)) {
        BookWindowInfo& info = view->GetWindowInfo();
        for (int sheet = 0; sheet < 3; ++sheet)
            info.SetSheetSelected(sheet, false);
        for (int sheet : selected)
            info.SetSheetSelected(sheet, true);
    }
    ~Group() { FakeModelView::Delete(view); }

    bool HasCell(int sheet, CellRef cell) const { return book->GetSheet(sheet)->GetCellAt(cell) != nullptr; }
    double Number(int sheet, CellRef cell) const {
        const ValueCell* found = book->GetSheet(sheet)->GetCellAt(cell);
        return found ? found->Value().GetNumber() : -1.0;
    }

    CSSBook* book;
    FakeModelView* view;
};

const CellRef kB3(2, 1);

/// Each setter of the group with a value it stores, and whether a cell holds it.
/// (Formulas need the engine's parser; the API's tests store them through the group.)
struct Setter {
    const char* name;
    std::function<int(SheetGroupIter&)> set;
    std::function<bool(const ValueCell&)> holds;
};

std::vector<Setter> Setters() {
    return {
        {"SetNumber", [](SheetGroupIter& it) { return SheetGroup::SetNumber(it, kB3, 4.5); },
         [](const ValueCell& c) { return c.Value().IsNumber() && c.Value().GetNumber() == 4.5; }},
        {"SetText", [](SheetGroupIter& it) { return SheetGroup::SetText(it, kB3, "text"); },
         [](const ValueCell& c) { return c.Value().IsText(); }},
        {"SetLogical", [](SheetGroupIter& it) { return SheetGroup::SetLogical(it, kB3, true); },
         [](const ValueCell& c) { return c.Value().IsLogical(); }},
        {"EnterEntry", [](SheetGroupIter& it) { return SheetGroup::EnterEntry(it, kB3, "7"); },
         [](const ValueCell& c) { return c.Value().IsNumber() && c.Value().GetNumber() == 7; }},
    };
}

} // namespace

TEST(SheetGroup, EverySetterChangesTheSelectedSheetsOnly) {
    for (const Setter& setter : Setters()) {
        Group group({0, 2});
        SheetGroupIter iter(group.view);
        EXPECT_EQ(setter.set(iter), 0) << setter.name;
        for (int sheet : {0, 2}) {
            const ValueCell* cell = group.book->GetSheet(sheet)->GetCellAt(kB3);
            ASSERT_NE(cell, nullptr) << setter.name << " sheet " << sheet;
            EXPECT_TRUE(setter.holds(*cell)) << setter.name << " sheet " << sheet;
        }
        EXPECT_FALSE(group.HasCell(1, kB3)) << setter.name;
    }
}

TEST(SheetGroup, WithNoSheetSelectedNothingChanges) {
    for (const Setter& setter : Setters()) {
        Group group({});
        SheetGroupIter iter(group.view);
        EXPECT_EQ(setter.set(iter), 0) << setter.name;
        for (int sheet = 0; sheet < 3; ++sheet)
            EXPECT_FALSE(group.HasCell(sheet, kB3)) << setter.name;
    }
}

TEST(SheetGroup, TheWalkStartsAtTheFirstSelectedSheetWhateverTheIteratorHeld) {
    Group group({0, 1});
    SheetGroupIter iter(group.view);
    while (iter.NextSelectedSheet()) {
    }
    EXPECT_EQ(SheetGroup::SetNumber(iter, kB3, 2), 0);
    EXPECT_EQ(group.Number(0, kB3), 2);
    EXPECT_EQ(group.Number(1, kB3), 2);
}

TEST(SheetGroup, TheFailingSheetsCodeEndsTheWalkAndEarlierSheetsKeepTheirChange) {
    const std::string tooLong(256, 'a');
    Group group({0, 2});
    SheetGroupIter iter(group.view);
    EXPECT_EQ(SheetGroup::SetText(iter, kB3, tooLong.c_str()), SSErrorStringTooLong);
    EXPECT_FALSE(group.HasCell(0, kB3));
    EXPECT_FALSE(group.HasCell(2, kB3));

    // The first sheet's change reports Modified; from then on the pools refuse, so
    // the second sheet fails.
    CountingSink sink;
    sink.onModified = [] { SetPoolFailureAfter(0); };
    group.view->SetNotifySink(&sink);
    const int code = SheetGroup::SetNumber(iter, kB3, 9);
    SetPoolFailureAfter(-1);
    EXPECT_EQ(sink.modified, 1);
    EXPECT_EQ(code, SSErrorNoMemory);
    EXPECT_EQ(group.Number(0, kB3), 9);
    EXPECT_FALSE(group.HasCell(2, kB3));
    group.view->SetNotifySink(nullptr);
}

// The host may delete the view and sheets from the report of the first change: the
// walk keeps the view until it ends and finds every further sheet again by index.
TEST(SheetGroup, AHostThatDeletesTheViewOrSheetsDuringTheWalkDoesNoHarm) {
    const int viewsBefore = FakeModelView::LiveCount();
    {
        Group group({0, 1, 2});
        CountingSink sink;
        FakeModelView* view = group.view;
        CSSBook* book = group.book;
        sink.onModified = [&] {
            book->DeleteSheets(1, 2);
            FakeModelView::Delete(view);
        };
        view->SetNotifySink(&sink);
        {
            // The book would go with its last view: keep it for the checks.
            BookPin keep(book);
            book->AddRef();
            SheetGroupIter iter(view);
            EXPECT_EQ(SheetGroup::SetNumber(iter, kB3, 1), 0);
            EXPECT_EQ(FakeModelView::LiveCount(), viewsBefore); // deleted once the walk let go
            EXPECT_EQ(book->GetSheetCount(), 1);
            EXPECT_EQ(group.Number(0, kB3), 1);
            book->Release(false);
        }
        group.view = nullptr;
    }
    EXPECT_EQ(FakeModelView::LiveCount(), viewsBefore);
}
