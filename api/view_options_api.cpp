//===- api/view_options_api.cpp - Display and interaction options of a view ------===//
//
// Getters read the view's settings record and window info; setters check the value
// first (the caller's 1-based row or column, a range, a choice of three), so that a
// refused value changes nothing, then pin the view and its workbook and hand the
// 0-based value to the view: marking the workbook modified tells the host, which may
// delete either.
//
//===----------------------------------------------------------------------===//
#include "api/view_options_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "model/book.h"
#include "model/view_settings.h"

namespace {

/// Colours are RGB values; -1 stands for the system's colour.
constexpr int32_t kSystemColorValue = -1;
// Red, green and blue fill the low 24 bits, so a valid colour is between 0 and 16777215 and cannot
// be mistaken for -1. A value with a bit in the top byte, such as 0x01000000, is refused.
constexpr int32_t kMaxRgbValue = 0x00FFFFFF;

// The view must have its model view, which is not tested here; callers come through one of the
// prologues first.
const SheetViewSettings& SettingsOf(ApiView& view) {
    return view.GetModelView()->GetSettings();
}

// Window-wide options are read from this record and not from the settings: the tabs, the edit bar,
// the type markers and scrolling to the last row or column.
const BookWindowInfo& WindowInfoOf(ApiView& view) {
    return view.GetModelView()->GetWindowInfo();
}

// Reduces a masked bit to exactly 0 or 1, so hosts do not see the bit's own value: a set bit
// 0x0400 is reported as 1, not 1024.
int32_t FlagValue(uint16_t flags, uint16_t bit) {
    return (flags & bit) != 0 ? 1 : 0;
}

//===-- Checks of values ---------------------------------------------------===//

/// The 0-based column of a 1-based one; 7 off the sheet.
int32_t ToColumnIndex(int32_t column, uint16_t& index) {
    // The test comes before the narrowing, which would otherwise turn column 65537 into index 0.
    // Column 1 gives index 0, and the last column itself is accepted.
    if (column < 1 || column > kSSMaxCols)
        return SSErrorBadRC;
    index = static_cast<uint16_t>(column - 1);
    return SSErrorNone;
}

/// The 0-based row of a 1-based one; 7 off the sheet.
int32_t ToRowIndex(int32_t row, uint16_t& index) {
    // 0 and negative numbers are refused, -1 included: it has no special meaning for these
    // options. The index is left unwritten on a refusal.
    if (row < 1 || row > kSSMaxRows)
        return SSErrorBadRC;
    index = static_cast<uint16_t>(row - 1);
    return SSErrorNone;
}

/// 2 unless `value` is 0, 1 or 2 (off, on or bottom, automatic or top).
int32_t CheckChoiceOfThree(int32_t value) {
    // Both ends are tested because the value is signed: -1 and 3 are refused.
    return value >= 0 && value <= 2 ? SSErrorNone : SSErrorBadArgument;
}

/// 2 unless `color` is an RGB value or the system colour.
int32_t CheckColor(int32_t color) {
    // The system value is accepted first because it lies outside the range that follows; any other
    // negative number, such as -2, is refused.
    if (color == kSystemColorValue || (color >= 0 && color <= kMaxRgbValue))
        return SSErrorNone;
    return SSErrorBadArgument;
}

//===-- Shapes of getters and setters --------------------------------------===//

/// A getter of one value: the prologue, then `read(view)` into `*out`.
template <class Read>
int32_t GetValue(HSS handle, int32_t* out, Read&& read) {
    // The pointer is tested inside the prologue, so a bad handle is reported ahead of a null
    // pointer. Nothing is written to the host's variable on either refusal.
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        if (out == nullptr)
            return SSErrorBadArgument;
        *out = read(view);
        return SSErrorNone;
    });
}

// The settings keep their flags in two 16-bit words. A bit means something only in its own word,
// so a caller must choose between this getter and GetPermissionFlag to match the constant it
// passes.
int32_t GetDisplayFlag(HSS handle, uint16_t bit, int32_t* on) {
    return GetValue(handle, on, [&](ApiView& view) { return FlagValue(SettingsOf(view).displayFlags, bit); });
}

// Reads the settings' second word; the colours' follow-the-system bits are in it too.
int32_t GetPermissionFlag(HSS handle, uint16_t bit, int32_t* on) {
    return GetValue(handle, on,
                    [&](ApiView& view) { return FlagValue(SettingsOf(view).permissionFlags, bit); });
}

// The same for the flags in the workbook's window info.
int32_t GetWindowFlag(HSS handle, uint16_t bit, int32_t* on) {
    return GetValue(handle, on, [&](ApiView& view) { return FlagValue(WindowInfoOf(view).windowFlags, bit); });
}

/// Any nonzero flag means on.
int32_t SetSharedFlag(HSS handle, SharedViewOption option, int32_t on) {
    // The value is reduced to 0 or 1 before the view gets it, so a host that passes -1 for true
    // sets the same state as one that passes 1.
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        view.SetSharedOption(option, on != 0 ? 1 : 0);
        return SSErrorNone;
    });
}

// For options where 2 is a state of its own. The number is therefore passed on unreduced, which
// makes the check necessary; SetSharedFlag needs none.
int32_t SetSharedChoice(HSS handle, SharedViewOption option, int32_t value) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        if (const int32_t code = CheckChoiceOfThree(value))
            return code;
        view.SetSharedOption(option, value);
        return SSErrorNone;
    });
}

// One reader for both colours: the caller names the field by a pointer to member and gives the
// permission bit that belongs to it. A mismatched pair would report one colour by the other's
// system state.
int32_t GetColor(HSS handle, int32_t* color, COLORREF SheetViewSettings::*field, uint16_t systemBit) {
    return GetValue(handle, color, [&](ApiView& view) {
        const SheetViewSettings& settings = SettingsOf(view);
        // A view that follows the system's colour reports it as it was set.
        if ((settings.permissionFlags & systemBit) != 0)
            return kSystemColorValue;
        // The cast also makes both returns of the lambda the same type, which its deduced return
        // type requires.
        return static_cast<int32_t>(settings.*field);
    });
}

int32_t SetColor(HSS handle, SharedViewOption option, int32_t color) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // The check stands ahead of the shared change, so a refused colour reaches neither this
        // view nor another that shares its settings.
        if (const int32_t code = CheckColor(color))
            return code;
        view.SetSharedOption(option, color);
        return SSErrorNone;
    });
}

//===-- Frozen rows and columns, usable area -------------------------------===//

/// The frozen rule: a count of 0 unfreezes; any other count is at least 1 and the
/// last frozen index lies before the last usable one. 7 otherwise.
int32_t CheckFrozenCount(uint16_t first, int32_t count, uint16_t lastUsable) {
    // Answered before the range test, so unfreezing works however small the usable area is.
    if (count == 0)
        return SSErrorNone;
    // The sum is the last frozen index, and at least one usable line must remain after it. With
    // first 0 and last usable 4, a count of 4 gives 3 and passes, while 5 gives 4 and is refused.
    // The sum is made in 64 bits because a count near the 32-bit limit would overflow.
    if (count < 0 || static_cast<int64_t>(first) + count - 1 >= lastUsable)
        return SSErrorBadRC;
    return SSErrorNone;
}

int32_t GetFrozen(HSS handle, int32_t* first, int32_t* count, bool columns) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        // Both results are required; neither is written unless both can be.
        if (first == nullptr || count == nullptr)
            return SSErrorBadArgument;
        // The first line is reported even when nothing is frozen, so a count of 0 is what tells a
        // host that there are no frozen lines.
        const SheetViewSettings& settings = SettingsOf(view);
        *first = (columns ? settings.fixedCol : settings.fixedRow) + 1;
        *count = columns ? settings.fixedCols : settings.fixedRows;
        return SSErrorNone;
    });
}

int32_t SetFrozen(HSS handle, int32_t first, int32_t count, bool columns) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        uint16_t index = 0;
        // The first line is checked before the count is looked at, so even a call that unfreezes
        // must name a line on the sheet.
        if (const int32_t code = columns ? ToColumnIndex(first, index) : ToRowIndex(first, index))
            return code;
        const SheetViewSettings& settings = SettingsOf(view);
        // The last usable index is compared as stored, 0-based like the index just made; mixing in
        // the host's 1-based number would shift the limit by one.
        if (const int32_t code = CheckFrozenCount(index, count, columns ? settings.maxCol : settings.maxRow))
            return code;
        // The narrowing loses nothing: an accepted count is no larger than the last usable index,
        // which is itself a 16-bit number.
        const auto frozen = static_cast<uint16_t>(count);
        if (columns)
            view.SetSharedFrozenCols(index, frozen);
        else
            view.SetSharedFrozenRows(index, frozen);
        return SSErrorNone;
    });
}

/// Which limit of the usable area a setter moves.
enum class Limit { MinCol, MinRow, MaxCol, MaxRow };

// Decides which bound, columns or rows, the number is held to; the limits not named here are rows.
bool IsColumnLimit(Limit limit) {
    return limit == Limit::MinCol || limit == Limit::MaxCol;
}

/// 2 when the limit would cross its partner: a first usable row or column after the
/// last, or a last one before the first.
int32_t CheckLimitOrder(const SheetViewSettings& settings, Limit limit, uint16_t index) {
    // Equal indices pass, so the usable area can shrink to one row or column. With a first usable
    // column of 3, stored as 2, a last column of 3 is accepted and 2, stored as 1, is refused.
    switch (limit) {
    case Limit::MinCol:
        return index > settings.maxCol ? SSErrorBadArgument : SSErrorNone;
    case Limit::MinRow:
        return index > settings.maxRow ? SSErrorBadArgument : SSErrorNone;
    case Limit::MaxCol:
        return index < settings.minCol ? SSErrorBadArgument : SSErrorNone;
    case Limit::MaxRow:
        return index < settings.minRow ? SSErrorBadArgument : SSErrorNone;
    }
    // Reached only by a value outside the four enumerators, which is refused like a wrong order.
    return SSErrorBadArgument;
}

// Pairs each limit with the option that stores it. A new limit needs a case here, or it would move
// the last row.
SharedViewOption OptionOf(Limit limit) {
    switch (limit) {
    case Limit::MinCol:
        return SharedViewOption::MinCol;
    case Limit::MinRow:
        return SharedViewOption::MinRow;
    case Limit::MaxCol:
        return SharedViewOption::MaxCol;
    // Leaves the switch for the return below, so the function ends with a value on every path.
    case Limit::MaxRow:
        break;
    }
    return SharedViewOption::MaxRow;
}

// Shared by the four limit setters. The number must be on the sheet before its order against the
// partner is judged, so a number off the sheet gives 7 even where the order would be wrong as
// well.
int32_t SetLimit(HSS handle, Limit limit, int32_t number) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        uint16_t index = 0;
        if (const int32_t code = IsColumnLimit(limit) ? ToColumnIndex(number, index) : ToRowIndex(number, index))
            return code;
        // To move the area past its present end, a host must set the far limit first. With columns
        // 1 to 5 usable, a first column of 8 is refused until the last is at least 8.
        if (const int32_t code = CheckLimitOrder(SettingsOf(view), limit, index))
            return code;
        // A last one within the frozen ones unfreezes them in the same change.
        view.SetSharedOption(OptionOf(limit), index);
        return SSErrorNone;
    });
}

// Adding 1 undoes the conversion of SetLimit: a limit stored as 0 is reported as 1.
int32_t GetLimit(HSS handle, Limit limit, int32_t* number) {
    return GetValue(handle, number, [&](ApiView& view) {
        const SheetViewSettings& settings = SettingsOf(view);
        switch (limit) {
        case Limit::MinCol:
            return settings.minCol + 1;
        case Limit::MinRow:
            return settings.minRow + 1;
        case Limit::MaxCol:
            return settings.maxCol + 1;
        case Limit::MaxRow:
            break;
        }
        return settings.maxRow + 1;
    });
}

//===-- The scroll position ------------------------------------------------===//

/// The scroll position needs the view's screen metrics: no workbook is made for it.
int32_t GetScrollStart(HSS handle, int32_t* number, bool columns) {
    // Goes through the prologue that asks for a window, where the other getters use the plain one.
    return SSWithWindow(handle, [&](ApiView& view) -> int32_t {
        if (number == nullptr)
            return SSErrorBadArgument;
        {
            ViewCallPins pins(view);
            view.UpdatePane();
        }
        // Read after UpdatePane, so the number is the position as that call leaves it.
        const SheetViewSettings& settings = SettingsOf(view);
        *number = (columns ? settings.leftCol : settings.topRow) + 1;
        return SSErrorNone;
    });
}

int32_t SetScrollStart(HSS handle, int32_t number, bool columns) {
    return SSWithWindow(handle, [&](ApiView& view) -> int32_t {
        // The position is checked against the sheet's size alone; how it relates to the frozen
        // lines or the usable area is not tested here.
        uint16_t index = 0;
        if (const int32_t code = columns ? ToColumnIndex(number, index) : ToRowIndex(number, index))
            return code;
        // The window prologue does not pin, so the pins are taken here, after the check and before
        // the view is moved.
        ViewCallPins pins(view);
        if (columns)
            view.SetLeftCol(static_cast<int16_t>(index));
        else
            view.SetTopRow(static_cast<int16_t>(index));
        return SSErrorNone;
    });
}

} // namespace

//===-- Frozen rows and columns, scroll position, usable area --------------===//

int32_t ZTAPI SSGetFixedCol(HSS handle, int32_t* column, int32_t* count) {
    // The last argument chooses between columns and rows throughout these frozen and scroll
    // functions.
    return GetFrozen(handle, column, count, true);
}
// Freezing columns 1 and 2 arrives as column 1, count 2. The last frozen index is then 1, so the
// call is accepted only if the last usable column is 3 or more.
int32_t ZTAPI SSSetFixedCol(HSS handle, int32_t column, int32_t count) {
    return SetFrozen(handle, column, count, true);
}
int32_t ZTAPI SSGetFixedRow(HSS handle, int32_t* row, int32_t* count) {
    return GetFrozen(handle, row, count, false);
}
int32_t ZTAPI SSSetFixedRow(HSS handle, int32_t row, int32_t count) {
    return SetFrozen(handle, row, count, false);
}

int32_t ZTAPI SSGetLeftCol(HSS handle, int32_t* column) {
    return GetScrollStart(handle, column, true);
}
int32_t ZTAPI SSSetLeftCol(HSS handle, int32_t column) {
    // The view gets the 0-based index, so a host's column 1 scrolls to index 0.
    return SetScrollStart(handle, column, true);
}
int32_t ZTAPI SSGetTopRow(HSS handle, int32_t* row) {
    return GetScrollStart(handle, row, false);
}
int32_t ZTAPI SSSetTopRow(HSS handle, int32_t row) {
    return SetScrollStart(handle, row, false);
}

int32_t ZTAPI SSGetMinCol(HSS handle, int32_t* column) {
    return GetLimit(handle, Limit::MinCol, column);
}
int32_t ZTAPI SSSetMinCol(HSS handle, int32_t column) {
    // Refused with 2 when the column lies after the last usable one; the same column as the last
    // is allowed.
    return SetLimit(handle, Limit::MinCol, column);
}
int32_t ZTAPI SSGetMinRow(HSS handle, int32_t* row) {
    return GetLimit(handle, Limit::MinRow, row);
}
int32_t ZTAPI SSSetMinRow(HSS handle, int32_t row) {
    return SetLimit(handle, Limit::MinRow, row);
}
int32_t ZTAPI SSGetMaxCol(HSS handle, int32_t* column) {
    return GetLimit(handle, Limit::MaxCol, column);
}
int32_t ZTAPI SSSetMaxCol(HSS handle, int32_t column) {
    return SetLimit(handle, Limit::MaxCol, column);
}
int32_t ZTAPI SSGetMaxRow(HSS handle, int32_t* row) {
    return GetLimit(handle, Limit::MaxRow, row);
}
int32_t ZTAPI SSSetMaxRow(HSS handle, int32_t row) {
    // The lowest accepted row is the first usable one, which leaves a single usable row.
    return SetLimit(handle, Limit::MaxRow, row);
}

//===-- Permissions ----------------------------------------------------------===//

int32_t ZTAPI SSGetRowMode(HSS handle, int32_t* on) {
    // The getter's bit and the setter's option must name the same setting. They are tied together
    // only here, in each pair, so a new option has to be added to both.
    return GetPermissionFlag(handle, kRowMode, on);
}
int32_t ZTAPI SSSetRowMode(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::RowMode, on);
}
int32_t ZTAPI SSGetAllowDelete(HSS handle, int32_t* on) {
    return GetPermissionFlag(handle, kAllowDelete, on);
}
int32_t ZTAPI SSSetAllowDelete(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowDelete, on);
}
int32_t ZTAPI SSGetAllowEditHeaders(HSS handle, int32_t* on) {
    return GetPermissionFlag(handle, kAllowEditHeaders, on);
}
int32_t ZTAPI SSSetAllowEditHeaders(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowEditHeaders, on);
}
int32_t ZTAPI SSGetAllowArrows(HSS handle, int32_t* on) {
    // This bit is in the display word although the option is a permission; reading it with
    // GetPermissionFlag would test an unrelated bit. The same holds for resizing, filling, moving,
    // selections, formulas and in-cell editing.
    return GetDisplayFlag(handle, kAllowArrows, on);
}
int32_t ZTAPI SSSetAllowArrows(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowArrows, on);
}
int32_t ZTAPI SSGetAllowTabs(HSS handle, int32_t* on) {
    // Back to the permission word: the neighbouring options are divided between the two words, so
    // the word cannot be told from an option's name.
    return GetPermissionFlag(handle, kAllowTabs, on);
}
int32_t ZTAPI SSSetAllowTabs(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowTabs, on);
}
int32_t ZTAPI SSGetAllowResize(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kAllowResize, on);
}
int32_t ZTAPI SSSetAllowResize(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowResize, on);
}
int32_t ZTAPI SSGetAllowFillRange(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kAllowFillRange, on);
}
int32_t ZTAPI SSSetAllowFillRange(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowFillRange, on);
}
int32_t ZTAPI SSGetAllowMoveRange(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kAllowMoveRange, on);
}
int32_t ZTAPI SSSetAllowMoveRange(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowMoveRange, on);
}
int32_t ZTAPI SSGetAllowSelections(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kAllowSelections, on);
}
int32_t ZTAPI SSSetAllowSelections(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowSelections, on);
}
int32_t ZTAPI SSGetAllowObjSelections(HSS handle, int32_t* on) {
    return GetPermissionFlag(handle, kAllowObjSelections, on);
}
int32_t ZTAPI SSSetAllowObjSelections(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowObjSelections, on);
}
int32_t ZTAPI SSGetAllowAutoFill(HSS handle, int32_t* on) {
    return GetPermissionFlag(handle, kAllowAutoFill, on);
}
int32_t ZTAPI SSSetAllowAutoFill(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowAutoFill, on);
}
int32_t ZTAPI SSGetAllowFormulas(HSS handle, int32_t* on) {
    // Another display bit, though the getters just before it read the permission word.
    return GetDisplayFlag(handle, kAllowFormulas, on);
}
int32_t ZTAPI SSSetAllowFormulas(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowFormulas, on);
}
int32_t ZTAPI SSGetAllowInCellEditing(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kAllowInCellEditing, on);
}
int32_t ZTAPI SSSetAllowInCellEditing(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::AllowInCellEditing, on);
}
int32_t ZTAPI SSGetEnterMovesDown(HSS handle, int32_t* on) {
    return GetPermissionFlag(handle, kEnterMovesDown, on);
}
int32_t ZTAPI SSSetEnterMovesDown(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::EnterMovesDown, on);
}

//===-- What is shown --------------------------------------------------------===//

int32_t ZTAPI SSGetShowGridLines(HSS handle, int32_t* on) {
    // The getters of grid lines, headings, zero values and formulas all read the display word, and
    // their setters take any nonzero value as on.
    return GetDisplayFlag(handle, kShowGridLines, on);
}
int32_t ZTAPI SSSetShowGridLines(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::ShowGridLines, on);
}
int32_t ZTAPI SSGetShowRowHeading(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kShowRowHeading, on);
}
int32_t ZTAPI SSSetShowRowHeading(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::ShowRowHeading, on);
}
int32_t ZTAPI SSGetShowColHeading(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kShowColHeading, on);
}
int32_t ZTAPI SSSetShowColHeading(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::ShowColHeading, on);
}
int32_t ZTAPI SSGetShowZeroValues(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kShowZeroValues, on);
}
int32_t ZTAPI SSSetShowZeroValues(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::ShowZeroValues, on);
}
int32_t ZTAPI SSGetShowFormulas(HSS handle, int32_t* on) {
    return GetDisplayFlag(handle, kShowFormulas, on);
}
int32_t ZTAPI SSSetShowFormulas(HSS handle, int32_t on) {
    return SetSharedFlag(handle, SharedViewOption::ShowFormulas, on);
}

int32_t ZTAPI SSGetShowSelections(HSS handle, int32_t* value) {
    // The settings give this value through a function, not a field as for the scroll bars.
    return GetValue(handle, value, [](ApiView& view) { return int32_t(SettingsOf(view).GetShowSelections()); });
}
int32_t ZTAPI SSSetShowSelections(HSS handle, int32_t value) {
    return SetSharedChoice(handle, SharedViewOption::ShowSelections, value);
}
int32_t ZTAPI SSGetShowTabs(HSS handle, int32_t* value) {
    // Read from the window info although it is set through the same shared path as the options
    // kept in the settings.
    return GetValue(handle, value, [](ApiView& view) { return int32_t(WindowInfoOf(view).showTabs); });
}
int32_t ZTAPI SSSetShowTabs(HSS handle, int32_t value) {
    return SetSharedChoice(handle, SharedViewOption::ShowTabs, value);
}
int32_t ZTAPI SSGetShowHScrollBar(HSS handle, int32_t* value) {
    // The stored state is widened to the host's type and returned as it is, so 2 stays distinct
    // from 1.
    return GetValue(handle, value, [](ApiView& view) { return int32_t(SettingsOf(view).showHScrollBar); });
}
int32_t ZTAPI SSSetShowHScrollBar(HSS handle, int32_t value) {
    return SetSharedChoice(handle, SharedViewOption::ShowHScrollBar, value);
}
int32_t ZTAPI SSGetShowVScrollBar(HSS handle, int32_t* value) {
    return GetValue(handle, value, [](ApiView& view) { return int32_t(SettingsOf(view).showVScrollBar); });
}
int32_t ZTAPI SSSetShowVScrollBar(HSS handle, int32_t value) {
    return SetSharedChoice(handle, SharedViewOption::ShowVScrollBar, value);
}

int32_t ZTAPI SSGetShowEditBar(HSS handle, int32_t* shown, int32_t* cellReference) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        if (shown == nullptr || cellReference == nullptr)
            return SSErrorBadArgument;
        // Both answers come from one reading of the flags, so they describe the same moment.
        const uint16_t flags = WindowInfoOf(view).windowFlags;
        *shown = FlagValue(flags, kShowEditBar);
        *cellReference = FlagValue(flags, kShowEditBarCellRef);
        return SSErrorNone;
    });
}
int32_t ZTAPI SSSetShowEditBar(HSS handle, int32_t shown, int32_t cellReference) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // Both parts are set together. A host that wants to change one must pass the present state
        // of the other, which SSGetShowEditBar gives.
        view.SetShowEditBar(shown != 0, cellReference != 0);
        return SSErrorNone;
    });
}
int32_t ZTAPI SSGetShowTypeMarkers(HSS handle, int32_t* on) {
    return GetWindowFlag(handle, kShowTypeMarkers, on);
}
int32_t ZTAPI SSSetShowTypeMarkers(HSS handle, int32_t on) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // Set by a call of its own and not through SetSharedOption; the matching flag is in the
        // window info, where SSGetShowTypeMarkers reads it.
        view.SetShowTypeMarkers(on != 0);
        return SSErrorNone;
    });
}
int32_t ZTAPI SSGetScrollToLastRC(HSS handle, int32_t* on) {
    return GetWindowFlag(handle, kScrollToLastRC, on);
}
int32_t ZTAPI SSSetScrollToLastRC(HSS handle, int32_t on) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        view.SetScrollToLastRC(on != 0);
        return SSErrorNone;
    });
}

//===-- Zoom and colours -------------------------------------------------------===//

int32_t ZTAPI SSGetViewScale(HSS handle, int32_t* percent) {
    return GetValue(handle, percent, [](ApiView& view) { return int32_t(SettingsOf(view).viewScale); });
}
int32_t ZTAPI SSSetViewScale(HSS handle, int32_t percent) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // Both bounds are themselves accepted. A percentage outside them is refused, not moved to
        // the nearest bound.
        if (percent < kMinViewScale || percent > kMaxViewScale)
            return SSErrorBadArgument;
        view.SetSharedOption(SharedViewOption::ViewScale, percent);
        return SSErrorNone;
    });
}
int32_t ZTAPI SSGetBackColor(HSS handle, int32_t* color) {
    // The field and its system bit belong together, and SSGetExtraColor has its own pair. While
    // the bit is set, -1 is returned whatever the field holds.
    return GetColor(handle, color, &SheetViewSettings::backColor, kBackColorIsSystem);
}
int32_t ZTAPI SSSetBackColor(HSS handle, int32_t color) {
    return SetColor(handle, SharedViewOption::BackColor, color);
}
int32_t ZTAPI SSGetExtraColor(HSS handle, int32_t* color) {
    return GetColor(handle, color, &SheetViewSettings::extraColor, kExtraColorIsSystem);
}
int32_t ZTAPI SSSetExtraColor(HSS handle, int32_t color) {
    return SetColor(handle, SharedViewOption::ExtraColor, color);
}

//===-- Format painter, repaint, cursors, sharing ------------------------------===//

int32_t ZTAPI SSGetFormatPaintMode(HSS handle, int32_t* on) {
    return GetValue(handle, on, [](ApiView& view) { return view.IsFormatPainting() ? 1 : 0; });
}
int32_t ZTAPI SSSetFormatPaintMode(HSS handle, int32_t on) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        const bool wanted = on != 0;
        // Asking for the present state succeeds without doing anything: a second start does not
        // begin the painting again, and a cancel is not sent to a view that is not painting.
        if (view.IsFormatPainting() == wanted)
            return SSErrorNone;
        // Starting can fail, so the view's code is returned; cancelling gives none and is reported
        // as success.
        if (wanted)
            return view.StartFormatPaint();
        view.CancelFormatPaint();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetRepaint(HSS handle, int32_t* on) {
    return GetValue(handle, on, [](ApiView& view) { return view.IsRepaintOn() ? 1 : 0; });
}
int32_t ZTAPI SSSetRepaint(HSS handle, int32_t on) {
    // Uses the as-it-is prologue, unlike SSGetRepaint, and still holds the pins while the view
    // changes its state.
    return SSWithPinnedViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        view.SetRepaint(on != 0);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetDefaultMousePointer(HSS handle, int32_t on) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // The flag is not inverted: a nonzero value turns the view's own cursors on.
        view.SetOwnCursors(on != 0);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetDesignerMode(HSS handle, int32_t on) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        // What this switches in the view is whether it shares its settings. No pins are held,
        // unlike in the setters around it.
        view.SetSharesSettings(on != 0);
        return SSErrorNone;
    });
}

//===-- Modified -----------------------------------------------------------------===//

int32_t ZTAPI SSGetModified(HSS handle, int32_t* modified) {
    // Asks the view for its own mark; the workbook is not asked.
    return GetValue(handle, modified, [](ApiView& view) { return view.IsModifiedSent() ? 1 : 0; });
}

int32_t ZTAPI SSSetModified(HSS handle, int32_t modified) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // The two directions take different paths: setting goes through the model view, clearing
        // through the workbook. Without a workbook there is nothing to clear, and the call still
        // succeeds.
        if (modified != 0)
            view.GetModelView()->SetModified();
        else if (CSSBook* book = view.GetBook())
            book->ClearModified();
        return SSErrorNone;
    });
}

void ZTAPI SSClearModified(HSS handle) {
    // The function returns nothing, so a refused handle has no way to be reported and the call
    // then does nothing.
    SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        // The workbook the prologue may make is not needed to clear the mark, and a
        // failure to make one does not keep it from being cleared.
        ApiView* withBook = &view;
        // The result is dropped on purpose, and the prologue writes to a pointer of its own, so
        // the view that is cleared below stays the one the handle gave.
        SSViewFromHandle(handle, withBook);
        // Clears the model view's mark, whereas SSSetModified with 0 goes to the workbook.
        view.GetModelView()->ClearModifiedMark();
        return SSErrorNone;
    });
}
