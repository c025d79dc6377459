//===- tests/view/view_settings_test.cpp - Sheet settings and book window info ----===//

#include "model/view_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(SheetViewSettings, InitGivesTheDefaults) {
    SheetViewSettings settings;
    settings.displayFlags = 1;
    settings.selection.AddRange(CellRef(3, 3), CellRef(4, 4), CellRef(3, 3));
    settings.Init();
    EXPECT_EQ(settings.displayFlags, 0xFF6E);
    EXPECT_EQ(settings.permissionFlags, 0x0B5F);
    EXPECT_EQ(settings.GetShowSelections(), 2);
    EXPECT_EQ(settings.showHScrollBar, 2);
    EXPECT_EQ(settings.maxRow, 16383);
    EXPECT_EQ(settings.maxCol, 255);
    EXPECT_EQ(settings.viewScale, 100);
    EXPECT_EQ(settings.backColor, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(settings.extraColor, GetSysColor(COLOR_BTNFACE));
    ASSERT_EQ(settings.selection.GetRangeCount(), 1u);
    EXPECT_EQ(settings.selection.GetRanges()[0], CSSRange(0, 0, 0, 0));
}

TEST(SheetViewSettings, AssignCopiesEveryFieldAndTheSelection) {
    SheetViewSettings source;
    source.Init();
    source.fixedRows = 3;
    source.topRow = 40;
    source.extraColor = RGB(1, 2, 3);
    source.SetShowSelections(1);
    source.selection.AddRange(CellRef(7, 1), CellRef(9, 2), CellRef(8, 1));
    SheetViewSettings target;
    target.Assign(source);
    EXPECT_EQ(target.fixedRows, 3);
    EXPECT_EQ(target.topRow, 40);
    EXPECT_EQ(target.extraColor, RGB(1, 2, 3));
    EXPECT_EQ(target.GetShowSelections(), 1);
    ASSERT_EQ(target.selection.GetRangeCount(), 2u); // A1 from Init, then the added range
    EXPECT_EQ(target.selection.GetRanges()[1], CSSRange(7, 1, 9, 2));
    EXPECT_EQ(target.selection.GetActiveCell(), CellRef(8, 1));
}

TEST(BookWindowInfo, InitSelectsTheFirstSheet) {
    auto info = std::make_unique<BookWindowInfo>();
    info->Init();
    EXPECT_EQ(info->windowFlags, 0x0064);
    EXPECT_EQ(info->tabShare, 600);
    EXPECT_EQ(info->spare, 1);
    EXPECT_EQ(info->showTabs, 1);
    EXPECT_EQ(info->selectedCount, 1);
    EXPECT_TRUE(info->IsSheetSelected(0));
    EXPECT_EQ(info->dataTransferRange.lastRow, 16383);
    EXPECT_EQ(info->dataTransferRange.lastCol, 255);
}

TEST(BookWindowInfo, SelectingBeyondTheCountGrowsItWithTheGapUnselected) {
    auto info = std::make_unique<BookWindowInfo>();
    info->Init();
    info->SetSheetSelected(1, true); // count 2
    info->selectedSheets[5] = 1;     // stale byte beyond the count
    info->SetSheetSelected(10, true);
    EXPECT_EQ(info->selectedCount, 11);
    for (int sheet = 2; sheet < 10; ++sheet)
        EXPECT_FALSE(info->IsSheetSelected(sheet)) << sheet;
    EXPECT_EQ(info->CountSelected(), 3);

    info->SetSheetSelected(20, false); // deselecting beyond the count changes nothing
    EXPECT_EQ(info->selectedCount, 11);
    info->SetSheetSelected(5000, true); // outside the record
    info->SetSheetSelected(-1, true);
    EXPECT_EQ(info->selectedCount, 11);
    EXPECT_FALSE(info->IsSheetSelected(-1));
    EXPECT_FALSE(info->IsSheetSelected(2047));

    info->TruncateSelected(2);
    EXPECT_EQ(info->selectedCount, 2);
    EXPECT_FALSE(info->IsSheetSelected(10));
    info->TruncateSelected(9);
    EXPECT_EQ(info->selectedCount, 2);
}

TEST(BookWindowInfo, CountSelectedCountsTheFlags) {
    auto info = std::make_unique<BookWindowInfo>();
    info->Init();
    info->SetSheetSelected(2, true);
    EXPECT_EQ(info->selectedCount, 3);
    EXPECT_EQ(info->CountSelected(), 2);

    auto copy = std::make_unique<BookWindowInfo>();
    info->activeSheet = 2;
    info->CopyTo(*copy);
    EXPECT_EQ(copy->activeSheet, 2);
    EXPECT_TRUE(copy->IsSheetSelected(2));
}

TEST(BookWindowInfo, TheShownSheetIsAlwaysOneOfAValidGroup) {
    struct Case {
        const char* what;
        std::vector<int> selected;
        int shown;
        int sheetCount;
        std::vector<int> group;
    } const cases[] = {
        {"a group holding the shown sheet stays", {0, 2, 3}, 2, 4, {0, 2, 3}},
        {"sheets that are gone leave the group", {0, 2, 3}, 0, 2, {0}},
        {"a group without the shown sheet gives way to it", {0, 1}, 2, 3, {2}},
        {"a group of sheets that are all gone too", {3}, 0, 1, {0}},
        {"no group at all", {}, 1, 2, {1}},
    };
    for (const Case& c : cases) {
        auto info = std::make_unique<BookWindowInfo>();
        info->Init();
        info->TruncateSelected(0);
        for (int sheet : c.selected)
            info->SetSheetSelected(sheet, true);
        info->KeepShownSheetInGroup(c.shown, c.sheetCount);
        std::vector<int> group;
        for (int sheet = 0; sheet < kMaxSelectedSheets; ++sheet)
            if (info->IsSheetSelected(sheet))
                group.push_back(sheet);
        EXPECT_EQ(group, c.group) << c.what;
        EXPECT_LE(info->selectedCount, c.sheetCount) << c.what;
    }
}

} // namespace
