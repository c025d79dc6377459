//===- view/view_setters.cpp - Display settings applied to the views of a sheet ---===//

#include "view/view_setters.h"

#include "view/sheet_view.h"

namespace {

/// What a setting needs once a view took the new value.
enum class FollowUp {
    Modified, ///< the book is marked modified
    Cells,    ///< the cells repaint and the book is marked modified
    Refresh,  ///< full re-layout and repaint, book marked modified
};

// Runs after the new value is in the view's settings, so a repaint or re-layout begun here works
// from that value. Each case makes just one call: the two refresh calls take care of marking the
// book modified themselves, so SetModified is not called next to them.
void Follow(CSSView& view, FollowUp followUp) {
    switch (followUp) {
    case FollowUp::Modified:
        view.SetModified();
        break;
    case FollowUp::Cells:
        view.RefreshCells();
        break;
    case FollowUp::Refresh:
        view.RefreshAll(TRUE);
        break;
    }
}

/// Walks the views of `start`'s sheet; `apply` stores the value into a view whose
/// value differs and answers whether it did. Each view is pinned while it is changed
/// (its owner hears of it and may delete views), and the walk moves on while the
/// view is still pinned.
template <class Apply>
void ForEachFollower(CSSView* start, FollowUp followUp, Apply&& apply) {
    // With a null view each setter does nothing, since they all go through this function.
    if (!start)
        return;
    ViewIterator walk;
    walk.Begin(start);
    CSSView* view = walk.Next();
    while (view) {
        // The pin lives for one pass of the loop body, so it covers the store, the follow-up and
        // the step to the next view, and is dropped only after that.
        ViewPin pin(view);
        // The pending-delete test comes first, so a view on its way out neither has its settings
        // changed nor gets a follow-up. A view whose apply answers false gets no follow-up either.
        if (!view->IsDeletePending() && apply(*view))
            Follow(*view, followUp);
        view = walk.Next();
    }
}

// Field is deduced from both arguments, so the value must have exactly the field's type. Integer
// arithmetic on uint16_t yields int, which is why callers cast back before passing it.
template <class Field>
bool StoreIfDiffers(Field& field, Field value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// Sets or clears one bit and leaves the others alone. With flags 0x0005 and bit 0x0004, turning it
// off stores 0x0001 and answers true; turning it on gives 0x0005 again, so nothing is stored and
// the answer is false.
bool StoreBit(uint16_t& flags, uint16_t bit, BOOL on) {
    return StoreIfDiffers(flags, on ? uint16_t(flags | bit) : uint16_t(flags & ~bit));
}

void SetDisplayBit(CSSView* start, uint16_t bit, BOOL on, FollowUp followUp) {
    ForEachFollower(start, followUp,
                    [&](CSSView& view) { return StoreBit(view.GetSettings().displayFlags, bit, on); });
}

// Works on permissionFlags, a separate word from the displayFlags that SetDisplayBit changes. A
// bit constant has to go to the helper for its own word, otherwise it would flip an unrelated
// setting there.
void SetPermissionBit(CSSView* start, uint16_t bit, BOOL on) {
    ForEachFollower(start, FollowUp::Modified,
                    [&](CSSView& view) { return StoreBit(view.GetSettings().permissionFlags, bit, on); });
}

// Derives kFrozenPanes from both counts, so it must run after either one changes. With 2 frozen
// rows, setting the frozen columns to 0 leaves a sum of 2 and the bit stays set; it clears only
// when both counts are 0.
void SetFrozen(SheetViewSettings& settings) {
    const bool frozen = settings.fixedRows + settings.fixedCols != 0;
    settings.displayFlags = frozen ? uint16_t(settings.displayFlags | kFrozenPanes)
                                   : uint16_t(settings.displayFlags & ~kFrozenPanes);
}

} // namespace

void ViewsSetAllowArrows(CSSView* view, BOOL on) {
    SetDisplayBit(view, kAllowArrows, on, FollowUp::Modified);
}
void ViewsSetAllowFormulas(CSSView* view, BOOL on) {
    SetDisplayBit(view, kAllowFormulas, on, FollowUp::Modified);
}
void ViewsSetAllowInCellEditing(CSSView* view, BOOL on) {
    SetDisplayBit(view, kAllowInCellEditing, on, FollowUp::Modified);
}
void ViewsSetAllowMoveRange(CSSView* view, BOOL on) {
    SetDisplayBit(view, kAllowMoveRange, on, FollowUp::Modified);
}
void ViewsSetAllowResize(CSSView* view, BOOL on) {
    SetDisplayBit(view, kAllowResize, on, FollowUp::Modified);
}
void ViewsSetAllowSelections(CSSView* view, BOOL on) {
    SetDisplayBit(view, kAllowSelections, on, FollowUp::Modified);
}
void ViewsSetAllowFillRange(CSSView* view, BOOL on) {
    ForEachFollower(view, FollowUp::Modified, [&](CSSView& v) {
        // Returning early keeps the selection repaint flag off views that already have the wanted
        // value.
        if (!StoreBit(v.GetSettings().displayFlags, kAllowFillRange, on))
            return false;
        v.AddStateFlags(kViewSelectionRepaint);
        return true;
    });
}

void ViewsSetAllowAutoFill(CSSView* view, BOOL on) {
    SetPermissionBit(view, kAllowAutoFill, on);
}
void ViewsSetAllowDelete(CSSView* view, BOOL on) {
    SetPermissionBit(view, kAllowDelete, on);
}
void ViewsSetAllowEditHeaders(CSSView* view, BOOL on) {
    SetPermissionBit(view, kAllowEditHeaders, on);
}
void ViewsSetAllowObjSelections(CSSView* view, BOOL on) {
    SetPermissionBit(view, kAllowObjSelections, on);
}
void ViewsSetAllowTabs(CSSView* view, BOOL on) {
    SetPermissionBit(view, kAllowTabs, on);
}
void ViewsSetEnterMovesDown(CSSView* view, BOOL on) {
    SetPermissionBit(view, kEnterMovesDown, on);
}

void ViewsSetRowMode(CSSView* view, BOOL on) {
    ForEachFollower(view, FollowUp::Modified, [&](CSSView& v) {
        if (!StoreBit(v.GetSettings().permissionFlags, kRowMode, on))
            return false;
        // Turning the mode off changes only the bit; ranges widened earlier are left as they are.
        if (on)
            v.GetSelection().ApplyRowModeToAll();
        return true;
    });
}

void ViewsSetShowSelections(CSSView* view, uint16_t value) {
    ForEachFollower(view, FollowUp::Modified, [&](CSSView& v) {
        // The value is reached through a getter and setter rather than a plain field, so the
        // comparison is written out here instead of using StoreIfDiffers. It is stored before
        // ShowSelectionsChanged, which therefore decides with the new value.
        if (v.GetSettings().GetShowSelections() == value)
            return false;
        v.GetSettings().SetShowSelections(value);
        v.ShowSelectionsChanged();
        return true;
    });
}

void ViewsSetShowFormulas(CSSView* view, BOOL on) {
    SetDisplayBit(view, kShowFormulas, on, FollowUp::Refresh);
}
void ViewsSetShowGridLines(CSSView* view, BOOL on) {
    SetDisplayBit(view, kShowGridLines, on, FollowUp::Cells);
}
void ViewsSetShowRowHeading(CSSView* view, BOOL on) {
    SetDisplayBit(view, kShowRowHeading, on, FollowUp::Refresh);
}
void ViewsSetShowColHeading(CSSView* view, BOOL on) {
    SetDisplayBit(view, kShowColHeading, on, FollowUp::Refresh);
}
void ViewsSetShowZeroValues(CSSView* view, BOOL on) {
    SetDisplayBit(view, kShowZeroValues, on, FollowUp::Cells);
}

void ViewsSetShowHScrollBar(CSSView* view, uint16_t value) {
    ForEachFollower(view, FollowUp::Modified, [&](CSSView& v) {
        if (!StoreIfDiffers(v.GetSettings().showHScrollBar, value))
            return false;
        // Only a state flag is raised here; the setter does not touch the scroll bars itself.
        v.AddStateFlags(kViewScrollBarsPending);
        return true;
    });
}

void ViewsSetShowVScrollBar(CSSView* view, uint16_t value) {
    ForEachFollower(view, FollowUp::Modified, [&](CSSView& v) {
        if (!StoreIfDiffers(v.GetSettings().showVScrollBar, value))
            return false;
        v.AddStateFlags(kViewScrollBarsPending);
        return true;
    });
}

void ViewsSetShowTabs(CSSView* view, uint16_t value) {
    ForEachFollower(view, FollowUp::Modified, [&](CSSView& v) {
        if (!StoreIfDiffers(v.GetWindowInfo().showTabs, value))
            return false;
        // Both layout flags are raised before the view is invalidated, so whatever that call sets
        // off already finds them.
        v.AddStateFlags(kViewLayoutPending | kViewTabsLayoutPending);
        v.Invalidate(nullptr);
        return true;
    });
}

namespace {

// The member pointer selects which colour is changed, and systemBit records in permissionFlags
// whether that colour follows the system. The system colour is looked up once, before the walk, so
// all views changed by one call get the same value.
void SetColor(CSSView* start, COLORREF SheetViewSettings::*field, uint16_t systemBit, int systemIndex,
              int32_t color, FollowUp followUp) {
    const bool system = color == kSystemColor;
    const COLORREF value = system ? GetSysColor(systemIndex) : COLORREF(color);
    ForEachFollower(start, followUp, [&](CSSView& v) {
        SheetViewSettings& settings = v.GetSettings();
        // Both stores run before their results are combined; joined directly with ||, a changed
        // colour would skip the bit. The bit alone can also count as a change: a view holding a
        // fixed 0xFFFFFF that is told to follow a system colour of 0xFFFFFF keeps its colour but
        // gains the bit.
        const bool colorChanged = StoreIfDiffers(settings.*field, value);
        const bool followChanged = StoreBit(settings.permissionFlags, systemBit, system ? TRUE : FALSE);
        return colorChanged || followChanged;
    });
}

} // namespace

void ViewsSetBackColor(CSSView* view, int32_t color) {
    SetColor(view, &SheetViewSettings::backColor, kBackColorIsSystem, COLOR_WINDOW, color, FollowUp::Cells);
}

void ViewsSetExtraColor(CSSView* view, int32_t color) {
    SetColor(view, &SheetViewSettings::extraColor, kExtraColorIsSystem, COLOR_BTNFACE, color,
             FollowUp::Refresh);
}

void ViewsSetFixedCols(CSSView* view, uint16_t first, uint16_t count) {
    ForEachFollower(view, FollowUp::Refresh, [&](CSSView& v) {
        SheetViewSettings& settings = v.GetSettings();
        // A different first column counts as a change even when the count stays the same.
        if (settings.fixedCol == first && settings.fixedCols == count)
            return false;
        settings.fixedCol = first;
        settings.fixedCols = count;
        // The count and the derived bit are both up to date before the pane takes the setting
        // over.
        SetFrozen(settings);
        v.TakeSettingIntoPane(CSSView::PaneSetting::FrozenCols);
        return true;
    });
}

void ViewsSetFixedRows(CSSView* view, uint16_t first, uint16_t count) {
    ForEachFollower(view, FollowUp::Refresh, [&](CSSView& v) {
        SheetViewSettings& settings = v.GetSettings();
        if (settings.fixedRow == first && settings.fixedRows == count)
            return false;
        settings.fixedRow = first;
        settings.fixedRows = count;
        SetFrozen(settings);
        v.TakeSettingIntoPane(CSSView::PaneSetting::FrozenRows);
        return true;
    });
}

void ViewsSetMinCol(CSSView* view, uint16_t column) {
    ForEachFollower(view, FollowUp::Refresh, [&](CSSView& v) {
        // The limit is tested before the store, so a refused value leaves the view untouched and
        // without a follow-up. With maxCol 10, a column of 10 is accepted and 11 is ignored;
        // another view in the same walk may decide differently.
        if (column > v.GetSettings().maxCol || !StoreIfDiffers(v.GetSettings().minCol, column))
            return false;
        v.TakeSettingIntoPane(CSSView::PaneSetting::ColLimits);
        return true;
    });
}

void ViewsSetMinRow(CSSView* view, uint16_t row) {
    ForEachFollower(view, FollowUp::Refresh, [&](CSSView& v) {
        if (row > v.GetSettings().maxRow || !StoreIfDiffers(v.GetSettings().minRow, row))
            return false;
        v.TakeSettingIntoPane(CSSView::PaneSetting::RowLimits);
        return true;
    });
}

namespace {

/// Stores a new last usable column (row) unless it would cross the first; frozen
/// ones that it falls within are unfrozen with it, in the same change, so that the
/// frozen area never reaches past the usable one. Whether anything changed.
bool StoreLastUsable(SheetViewSettings& settings, uint16_t& last, uint16_t first, uint16_t frozenFirst,
                     uint16_t& frozenCount, uint16_t value) {
    if (value < first || !StoreIfDiffers(last, value))
        return false;
    // The last frozen index is first plus count minus one. Three columns frozen from 2 cover 2 to
    // 4, so a last usable column of 4 unfreezes them and 5 leaves them frozen.
    if (frozenCount != 0 && frozenFirst + frozenCount - 1 >= value) {
        // The count refers to a field of settings, so it has to be zeroed before SetFrozen adds up
        // the counts.
        frozenCount = 0;
        SetFrozen(settings);
    }
    return true;
}

} // namespace

void ViewsSetMaxCol(CSSView* view, uint16_t column) {
    ForEachFollower(view, FollowUp::Refresh, [&](CSSView& v) {
        SheetViewSettings& s = v.GetSettings();
        if (!StoreLastUsable(s, s.maxCol, s.minCol, s.fixedCol, s.fixedCols, column))
            return false;
        // The store may have cleared the frozen count, so the pane takes the frozen columns again
        // as well as the new limits.
        v.TakeSettingIntoPane(CSSView::PaneSetting::FrozenCols);
        v.TakeSettingIntoPane(CSSView::PaneSetting::ColLimits);
        return true;
    });
}

void ViewsSetMaxRow(CSSView* view, uint16_t row) {
    ForEachFollower(view, FollowUp::Refresh, [&](CSSView& v) {
        SheetViewSettings& s = v.GetSettings();
        if (!StoreLastUsable(s, s.maxRow, s.minRow, s.fixedRow, s.fixedRows, row))
            return false;
        v.TakeSettingIntoPane(CSSView::PaneSetting::FrozenRows);
        v.TakeSettingIntoPane(CSSView::PaneSetting::RowLimits);
        return true;
    });
}

void ViewsSetViewScale(CSSView* view, uint16_t percent) {
    ForEachFollower(view, FollowUp::Refresh, [&](CSSView& v) {
        if (!StoreIfDiffers(v.GetSettings().viewScale, percent))
            return false;
        v.TakeSettingIntoPane(CSSView::PaneSetting::Zoom);
        return true;
    });
}

void ViewsSetDataTransferRange(CSSView* view, const CSSRange3D& range) {
    // There is no comparison with the old range, so passing the same range again still marks the
    // book modified.
    ForEachFollower(view, FollowUp::Modified, [&](CSSView& v) {
        v.GetWindowInfo().dataTransferRange = range;
        return true;
    });
}
