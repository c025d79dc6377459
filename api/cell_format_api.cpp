//===- api/cell_format_api.cpp - Reading and changing cell formats --------===//
//
// Every function checks its handle first, then its values, and only then reaches
// the view, so a refused call changes nothing. A setter then refuses a protected
// sheet (30), whatever it sets: one rule for every format command, the quick number
// formats and the validation rules included. Setters describe only what they set
// and hand the description to the view, which applies it to the selection of every
// selected sheet; getters read the view's active format. The view and its workbook
// stay pinned for the call: applying a format marks the workbook modified, which
// tells the host, and the host may delete either.
//
// This is where the interface's units meet the model's: 1-based alignments become
// 0-based, point sizes become twips, and heights read back are twips.
//
//===----------------------------------------------------------------------===//
#include "api/cell_format_api.h"

#include "api/api_conventions.h"
#include "api/api_format_view.h"
#include "api/api_view.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/font_record.h"
#include "model/graphic_object.h"
#include "model/model_view.h"
#include "model/number_format.h"

namespace {

//===-- The call's frame -----------------------------------------------------===//

/// body(view, commands) in the frame of SSWithPinnedView; 1 for a view without
/// format commands or a workbook.
template <class Body>
int32_t WithPinnedFormatCommands(HSS hss, Body&& body) {
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t {
        // Both the commands and the workbook are tested here once for all, which is why the bodies
        // below dereference view.GetBook() without a check of their own.
        ApiFormatView* commands = FormatCommandsOf(view);
        if (commands == nullptr || view.GetBook() == nullptr)
            return SSErrorGeneral;
        return body(view, *commands);
    });
}

//===-- Values at the interface ----------------------------------------------===//

/// A cell font size: points from 1 to 3276, or a negative size in twips of which
/// whole points count. False for a size that gives no such point size.
bool CellFontHeight(int32_t size, uint16_t& twips) {
    // The widening to 64 bits comes before the negation, because the lowest int32_t has no
    // positive counterpart. The division drops part points: -230 gives 11 points, and -19 gives 0,
    // which is refused.
    const int64_t points = size >= 0 ? int64_t{size} : -int64_t{size} / 20;
    if (points < 1 || points > kSSMaxFontPoints)
        return false;
    // The product fits 16 bits thanks to the limit above: 3276 points are 65520 twips, while 3277
    // would be 65540 and wrap.
    twips = static_cast<uint16_t>(points * 20);
    return true;
}

/// The default font's size: points as for a cell, or a negative size taken as twips
/// as it is, up to the height of 3276 points.
bool DefaultFontHeight(int32_t size, uint16_t& twips) {
    // Here a negative size is not rounded to whole points: -230 stays 230 twips, where
    // CellFontHeight would make it 220. A positive size agrees in both: 10 gives 200.
    const int64_t height = size >= 0 ? int64_t{size} * 20 : -int64_t{size};
    // The limit is compared in twips, since the height may lie between two point sizes. Size 0
    // fails the lower bound.
    if (height < 1 || height > int64_t{kSSMaxFontPoints} * 20)
        return false;
    twips = static_cast<uint16_t>(height);
    return true;
}

bool FitsCharSet(int32_t charSet) {
    // The character set is later narrowed to one byte; without this test 256 would be stored as 0.
    return charSet >= 0 && charSet <= 255;
}

bool IsHorizontalAlignment(int32_t value) {
    // The interface counts from 1, so 0 is refused; the setters subtract 1 and hand the model 0 to
    // 6.
    return value >= 1 && value <= 7;
}

bool IsVerticalAlignment(int32_t value) {
    // Becomes 0 to 2 in the model, in the same way.
    return value >= 1 && value <= 3;
}

/// A border side's style: -1 (leave the side) or what a style byte holds.
bool FitsBorderStyle(int32_t style) {
    // Unlike FitsLineByte, this admits -1, since a border call names every side at once and needs
    // a value that means no change.
    return style >= -1 && style <= 255;
}

/// A line's style or weight: what its byte holds.
bool FitsLineByte(int32_t value) {
    return value >= 0 && value <= 255;
}

// The highest pattern accepted, itself included; SSSetPattern takes 0 to 18.
constexpr int32_t kMaxPattern = 18;

//===-- The active format ----------------------------------------------------===//

const FontRecord* FontOf(const CSSBook& book, uint16_t index) {
    // The dynamic_cast gives null both for a missing record and for one of another type, and
    // either way font 0 steps in. That may be null as well, so callers have to cope with a null
    // font.
    if (const auto* font = dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(index)))
        return font;
    return dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(0));
}

/// The active format's number format and its index; format 0 ("General") for an
/// index that names none.
const NumberFormatRecord* NumberFormatOf(const CSSBook& book, const CellFormatRecord& format, int32_t& id) {
    // `id` must match the record returned, because GetNumberFormatAs passes both on to the view.
    // That is why the fallback resets it to 0 before it looks up format 0.
    id = format.GetNumberFormatIndex();
    if (const auto* record = dynamic_cast<const NumberFormatRecord*>(book.NumberFormats().RecordAt(id)))
        return record;
    id = 0;
    return dynamic_cast<const NumberFormatRecord*>(book.NumberFormats().RecordAt(0));
}

//===-- Shared shapes of the functions ----------------------------------------===//

/// Runs `change()`, a setter's change of the selection, unless the view's sheet is
/// protected.
template <class Change>
int32_t ChangeUnlessProtected(const ApiView& view, Change&& change) {
    // The protection test runs directly before the change and after the setters have judged their
    // values. A bad value on a protected sheet is therefore reported as a bad value.
    if (const int32_t code = SSCheckSheetUnprotected(view))
        return code;
    return change();
}

/// Applies `desc` to the selection, unless the view's sheet is protected.
int32_t ApplyToSelection(const ApiView& view, ApiFormatView& commands, const CellFormatDesc& desc) {
    return ChangeUnlessProtected(view, [&] { return commands.ApplyFormatToSelection(desc); });
}

/// Applies a description made by `describe(desc)` to the selection.
template <class Describe>
int32_t ApplyDescription(HSS hss, Describe&& describe) {
    // Suits setters whose values cannot be wrong, as `describe` has no way to refuse. Setters with
    // values to check build their description themselves.
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        // A new description has to have its attributes marked with SetDefined: filling in a field
        // alone does not say that it is to be applied.
        CellFormatDesc desc(view.GetBook(), false);
        describe(desc);
        return ApplyToSelection(view, commands, desc);
    });
}

/// The font name into the caller's buffer and its values through the pointers;
/// the values are written whether or not the name fitted. The name copy's code.
int32_t ReportFont(const FontRecord* font, char* name, int32_t nameSize, int32_t* charSet, int32_t* size) {
    // The code is held back and returned last, so a host whose name buffer is too small still gets
    // the character set and the height. Without a font the name is empty and both numbers are 0.
    const int32_t code = CopyTextToBuffer(name, font ? font->GetFace() : "", nameSize);
    *charSet = font ? font->GetCharSet() : 0;
    *size = font ? font->GetHeight() : 0;
    return code;
}

/// True when a name buffer of `size` bytes can be given to CopyTextToBuffer.
bool UsableNameBuffer(const char* name, int32_t size) {
    // A null name is acceptable when the size is 0 or less; a null name with a positive size is
    // refused before anything is written.
    return name != nullptr || size <= 0;
}

int32_t SetNumberFormatFrom(HSS hss, const char* text, BOOL canonical) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        if (text == nullptr)
            return SSErrorBadArgument;
        CellFormatDesc desc(view.GetBook(), false);
        // The text is turned into the description's number format before the protection is looked
        // at. When the view refuses the text, its code is returned and nothing is applied.
        if (const int32_t code = commands.SetNumberFormatText(desc.numberFormat, text, canonical))
            return code;
        // Marked once the text has been accepted, so that ApplyToSelection sees a number format
        // that is complete.
        desc.SetDefined(ZtCellNumberFormat, true);
        return ApplyToSelection(view, commands, desc);
    });
}

int32_t GetNumberFormatAs(HSS hss, char* buffer, int32_t size, BOOL canonical) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        if (!UsableNameBuffer(buffer, size))
            return SSErrorBadArgument;
        // Filled in by NumberFormatOf, which may replace the index of the active format by 0.
        int32_t id = 0;
        const NumberFormatRecord* format =
            NumberFormatOf(*view.GetBook(), commands.GetActiveCellFormat(), id);
        // Format 0 may itself be missing from the workbook; the literal then stands in, so the
        // host gets a usable name instead of an error.
        const char* text = format ? commands.GetNumberFormatText(*format, canonical, id) : "General";
        return CopyTextToBuffer(buffer, text, size);
    });
}

/// A one-call number format: the view's command.
template <class Command>
int32_t QuickFormat(HSS hss, Command command) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        // The command is a pointer to a member function. The parentheses around
        // `commands.*command` are required, because a call binds more tightly than `.*`.
        return ChangeUnlessProtected(view, [&] { return (commands.*command)(); });
    });
}

} // namespace

//===-- Fonts -----------------------------------------------------------------===//

int32_t ZTAPI SSSetFont(HSS hss, const char* face, int32_t size, BOOL bold, BOOL italic, BOOL underline,
                        BOOL strikeout, COLORREF color) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        uint16_t height = 0;
        // CellFontHeight also stores the height, and it runs only when `face` is not null. Size 12
        // and size -240 both give 240 twips.
        if (face == nullptr || !CellFontHeight(size, height))
            return SSErrorBadArgument;
        CellFormatDesc desc(view.GetBook(), false);
        desc.fontName.Assign(face);
        desc.fontSize = height;
        desc.bold = bold != FALSE;
        desc.italic = italic != FALSE;
        desc.underline = underline != FALSE;
        desc.strikeout = strikeout != FALSE;
        desc.fontColor = color;
        // A value reaches the cells only if its bit is marked, so a new field in this function
        // needs its bit in this list. The character set is not in it, and the description leaves
        // it undefined.
        for (uint32_t bit : {ZtCellFontName, ZtCellFontSize, ZtCellFontBold, ZtCellFontItalic,
                             ZtCellFontUnderline, ZtCellFontStrikeout, ZtCellFontColor})
            desc.SetDefined(bit, true);
        return ApplyToSelection(view, commands, desc);
    });
}

int32_t ZTAPI SSSetFontProperty(HSS hss, int32_t mask, const char* face, int32_t charSet, int32_t size,
                                BOOL bold, BOOL italic, BOOL underline, BOOL strikeout, COLORREF color) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        // Outline and shadow are kept by files but cannot be set.
        if (mask & 0x180)
            return SSErrorBadArgument;
        // Stays 0 when the mask does not ask for a size. That 0 is copied into the description
        // below, but without its bit it is not marked as set.
        uint16_t height = 0;
        // A value is judged only when its mask bit is set, so a host may pass null for `face` or
        // any size when it changes something else.
        if (((mask & ZT_FONT_NAME) && face == nullptr) ||
            ((mask & ZT_FONT_SIZE) && !CellFontHeight(size, height)) ||
            ((mask & ZT_FONT_CHARSET) && !FitsCharSet(charSet)))
            return SSErrorBadArgument;
        // An empty mask succeeds before the protection is looked at, so it gives no error on a
        // protected sheet either.
        if (mask == 0)
            return SSErrorNone;
        CellFormatDesc desc(view.GetBook(), false);
        // Pairs each bit of the host's mask with the attribute bit of the description. The two
        // sets are separate constants, so the mask cannot be handed on as it is.
        const struct {
            int32_t maskBit;
            uint32_t attribute;
        } parts[] = {
            {ZT_FONT_NAME, ZtCellFontName},           {ZT_FONT_SIZE, ZtCellFontSize},
            {ZT_FONT_BOLD, ZtCellFontBold},           {ZT_FONT_ITALIC, ZtCellFontItalic},
            {ZT_FONT_UNDERLINE, ZtCellFontUnderline}, {ZT_FONT_STRIKEOUT, ZtCellFontStrikeout},
            {ZT_FONT_COLOR, ZtCellFontColor},         {ZT_FONT_CHARSET, ZtCellFontCharSet},
        };
        // Runs over the whole table and states for each attribute whether it is set, so that the
        // assignments below need no conditions of their own.
        for (const auto& part : parts)
            desc.SetDefined(part.attribute, (mask & part.maskBit) != 0);
        // The name is the exception that does need one: without its bit `face` was not checked and
        // may be null.
        if (mask & ZT_FONT_NAME)
            desc.fontName.Assign(face);
        // An unrequested character set has not been range-checked, so it is cut to a byte here;
        // its attribute is then undefined and the value has no effect.
        desc.charSet = static_cast<uint8_t>(charSet & 0xFF);
        desc.fontSize = height;
        desc.bold = bold != FALSE;
        desc.italic = italic != FALSE;
        desc.underline = underline != FALSE;
        desc.strikeout = strikeout != FALSE;
        desc.fontColor = color;
        return ApplyToSelection(view, commands, desc);
    });
}

int32_t ZTAPI SSGetFont(HSS hss, char* name, int32_t nameSize, int32_t* charSet, int32_t* size, BOOL* bold,
                        BOOL* italic, BOOL* underline, BOOL* strikeout, COLORREF* color, BOOL* outline,
                        BOOL* shadow) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        // All pointers are tested before the first write, so a refused call leaves each of the
        // host's variables as it was.
        if (!UsableNameBuffer(name, nameSize) || !charSet || !size || !bold || !italic || !underline ||
            !strikeout || !color || !outline || !shadow)
            return SSErrorBadArgument;
        const CellFormatRecord& format = commands.GetActiveCellFormat();
        const FontRecord* font = FontOf(*view.GetBook(), format.GetFontIndex());
        // The code of the name copy is kept and returned at the end. A name that does not fit thus
        // does not keep the styles and the colour from being reported.
        const int32_t code = ReportFont(font, name, nameSize, charSet, size);
        // The style is a set of flags, taken apart below into BOOLs of 1 or 0. Without a font all
        // six read 0. The colour is an index that the view's palette turns into a COLORREF.
        const uint16_t style = font ? font->GetStyle() : 0;
        *bold = (style & kFontBold) ? 1 : 0;
        *italic = (style & kFontItalic) ? 1 : 0;
        *underline = (style & kFontUnderline) ? 1 : 0;
        *strikeout = (style & kFontStrikeout) ? 1 : 0;
        *outline = (style & kFontOutline) ? 1 : 0;
        *shadow = (style & kFontShadow) ? 1 : 0;
        *color = commands.GetPaletteColor(font ? font->GetColor() : 0);
        return code;
    });
}

int32_t ZTAPI SSGetDefaultFont(HSS hss, char* name, int32_t nameSize, int32_t* charSet, int32_t* size) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView&) -> int32_t {
        if (!UsableNameBuffer(name, nameSize) || !charSet || !size)
            return SSErrorBadArgument;
        // Font 0 of the workbook is the default font. The height is reported in twips, so a 10
        // point font reads as 200, not as 10.
        return ReportFont(FontOf(*view.GetBook(), 0), name, nameSize, charSet, size);
    });
}

int32_t ZTAPI SSSetDefaultFont(HSS hss, const char* face, int32_t charSet, int32_t size) {
    return WithPinnedFormatCommands(hss, [&](ApiView&, ApiFormatView& commands) -> int32_t {
        uint16_t height = 0;
        // The height goes through DefaultFontHeight and not CellFontHeight, so a negative size
        // keeps its exact twips: -215 sets 215, where a cell would get 200.
        if (face == nullptr || !FitsCharSet(charSet) || !DefaultFontHeight(size, height))
            return SSErrorBadArgument;
        return commands.SetDefaultFont(face, static_cast<uint8_t>(charSet), height);
    });
}

//===-- Alignment -------------------------------------------------------------===//

int32_t ZTAPI SSSetAlignment(HSS hss, int32_t horizontal, BOOL wordWrap, int32_t vertical,
                             int32_t orientation) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        // The orientation is a parameter without a choice: anything but 0 is refused rather than
        // ignored.
        if (!IsHorizontalAlignment(horizontal) || !IsVerticalAlignment(vertical) || orientation != 0)
            return SSErrorBadArgument;
        CellFormatDesc desc(view.GetBook(), false);
        // Horizontal 3 at the interface is 2 in the model. The subtraction cannot wrap below zero,
        // since the check above has ruled out 0.
        desc.horizontalAlignment = static_cast<uint32_t>(horizontal - 1);
        desc.wrap = wordWrap ? 1 : 0;
        desc.verticalAlignment = static_cast<uint32_t>(vertical - 1);
        desc.SetDefined(ZtCellAlignHorizontal, true);
        desc.SetDefined(ZtCellWordWrap, true);
        desc.SetDefined(ZtCellAlignVertical, true);
        return ApplyToSelection(view, commands, desc);
    });
}

int32_t ZTAPI SSSetAlignmentProperty(HSS hss, int32_t mask, int32_t horizontal, BOOL wordWrap,
                                     int32_t vertical) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        // Alignments without their mask bit are not judged, so a host may pass 0 for them. The bit
        // 0x08 is refused whatever the other arguments are.
        if (((mask & ZT_ALIGN_HORIZONTAL) && !IsHorizontalAlignment(horizontal)) ||
            ((mask & ZT_ALIGN_VERTICAL) && !IsVerticalAlignment(vertical)) || (mask & 0x08))
            return SSErrorBadArgument;
        // As in SSSetFontProperty, an empty mask is a success that changes nothing, and it is
        // decided before the protection test.
        if (mask == 0)
            return SSErrorNone;
        CellFormatDesc desc(view.GetBook(), false);
        // Each part fills in its value and marks its attribute together. That keeps unchecked
        // numbers out of the description: a horizontal of 0 without its bit would otherwise wrap
        // when 1 is subtracted.
        if (mask & ZT_ALIGN_HORIZONTAL) {
            desc.horizontalAlignment = static_cast<uint32_t>(horizontal - 1);
            desc.SetDefined(ZtCellAlignHorizontal, true);
        }
        if (mask & ZT_ALIGN_WORD_WRAP) {
            desc.wrap = wordWrap ? 1 : 0;
            desc.SetDefined(ZtCellWordWrap, true);
        }
        if (mask & ZT_ALIGN_VERTICAL) {
            desc.verticalAlignment = static_cast<uint32_t>(vertical - 1);
            desc.SetDefined(ZtCellAlignVertical, true);
        }
        return ApplyToSelection(view, commands, desc);
    });
}

int32_t ZTAPI SSGetAlignment(HSS hss, int32_t* horizontal, BOOL* wordWrap, int32_t* vertical,
                             int32_t* orientation) {
    return WithPinnedFormatCommands(hss, [&](ApiView&, ApiFormatView& commands) -> int32_t {
        if (!horizontal || !wordWrap || !vertical || !orientation)
            return SSErrorBadArgument;
        // The reverse of SSSetAlignment: 1 is added so that what is read here can be passed back
        // to the setter. The orientation is reported as a constant 0, the one value the setter
        // takes.
        const CellFormatRecord& format = commands.GetActiveCellFormat();
        *horizontal = static_cast<int32_t>(format.GetHorizontalAlignment()) + 1;
        *wordWrap = format.IsWrapped() ? 1 : 0;
        *vertical = static_cast<int32_t>(format.GetVerticalAlignment()) + 1;
        *orientation = 0;
        return SSErrorNone;
    });
}

//===-- Number formats --------------------------------------------------------===//

int32_t ZTAPI SSSetNumberFormat(HSS hss, const char* format) {
    // TRUE asks for the canonical notation of the format text and FALSE, in the Local variant, for
    // the user's own. The same flag steers the getters.
    return SetNumberFormatFrom(hss, format, TRUE);
}
int32_t ZTAPI SSSetNumberFormatLocal(HSS hss, const char* format) {
    return SetNumberFormatFrom(hss, format, FALSE);
}
int32_t ZTAPI SSGetNumberFormat(HSS hss, char* buffer, int32_t size) {
    return GetNumberFormatAs(hss, buffer, size, TRUE);
}
int32_t ZTAPI SSGetNumberFormatLocal(HSS hss, char* buffer, int32_t size) {
    return GetNumberFormatAs(hss, buffer, size, FALSE);
}

int32_t ZTAPI SSFormatGeneral(HSS hss) {
    // The quick formats take no values, so the frame and the protection test of QuickFormat are
    // the only checks before the view's command runs.
    return QuickFormat(hss, &ApiFormatView::FormatGeneral);
}
int32_t ZTAPI SSFormatFixed(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatFixed);
}
int32_t ZTAPI SSFormatFixed2(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatFixed2);
}
int32_t ZTAPI SSFormatCurrency0(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatCurrency0);
}
int32_t ZTAPI SSFormatCurrency2(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatCurrency2);
}
int32_t ZTAPI SSFormatPercent(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatPercent);
}
int32_t ZTAPI SSFormatScientific(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatScientific);
}
int32_t ZTAPI SSFormatFraction(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatFraction);
}
int32_t ZTAPI SSFormatMdyy(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatMdyy);
}
int32_t ZTAPI SSFormatHmmampm(HSS hss) {
    return QuickFormat(hss, &ApiFormatView::FormatHmmampm);
}

//===-- Protection, pattern, border and line ----------------------------------===//

int32_t ZTAPI SSSetProtection(HSS hss, BOOL locked, BOOL hidden) {
    // Both attributes are marked, so the call sets locked and hidden together; it cannot change
    // one and leave the other as each cell has it.
    return ApplyDescription(hss, [&](CellFormatDesc& desc) {
        desc.locked = locked != FALSE;
        desc.hidden = hidden != FALSE;
        desc.SetDefined(ZtCellProtectionLocked, true);
        desc.SetDefined(ZtCellProtectionHidden, true);
    });
}

int32_t ZTAPI SSGetProtection(HSS hss, BOOL* locked, BOOL* hidden) {
    return WithPinnedFormatCommands(hss, [&](ApiView&, ApiFormatView& commands) -> int32_t {
        if (!locked || !hidden)
            return SSErrorBadArgument;
        // These are the flags of the active format, not a statement about the sheet: whether the
        // sheet is protected is a separate question that SSCheckSheetUnprotected answers.
        const CellFormatRecord& format = commands.GetActiveCellFormat();
        *locked = format.IsLocked() ? 1 : 0;
        *hidden = format.IsHidden() ? 1 : 0;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetPattern(HSS hss, int32_t pattern, COLORREF foreground, COLORREF background) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        if (pattern < 0 || pattern > kMaxPattern)
            return SSErrorBadArgument;
        // The pattern goes to a command of its own and not through a CellFormatDesc, so the
        // protection test has to be wrapped around it here.
        return ChangeUnlessProtected(view,
                                     [&] { return commands.SetPattern(pattern, foreground, background); });
    });
}

int32_t ZTAPI SSGetPattern(HSS hss, int32_t* pattern, COLORREF* foreground, COLORREF* background) {
    return WithPinnedFormatCommands(hss, [&](ApiView&, ApiFormatView& commands) -> int32_t {
        if (!pattern || !foreground || !background)
            return SSErrorBadArgument;
        // Locals take the result, so a failing GetPatternColors leaves the host's three variables
        // untouched.
        int32_t style = 0;
        COLORREF front = 0;
        COLORREF back = 0;
        if (const int32_t code = commands.GetPatternColors(style, front, back))
            return code;
        *pattern = style;
        *foreground = front;
        *background = back;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetBorder(HSS hss, int32_t outline, int32_t left, int32_t right, int32_t top, int32_t bottom,
                          BOOL shade, COLORREF outlineColor, COLORREF leftColor, COLORREF rightColor,
                          COLORREF topColor, COLORREF bottomColor) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        // All five styles are checked before the change starts, so one bad side, such as 256 or
        // -2, refuses the call instead of leaving the border half set.
        for (int32_t style : {outline, left, right, top, bottom})
            if (!FitsBorderStyle(style))
                return SSErrorBadArgument;
        return ChangeUnlessProtected(view, [&] {
            return commands.SetBorder(outline, left, right, top, bottom, shade, outlineColor, leftColor,
                                      rightColor, topColor, bottomColor);
        });
    });
}

int32_t ZTAPI SSGetBorder(HSS hss, int32_t* left, int32_t* right, int32_t* top, int32_t* bottom, BOOL* shade,
                          COLORREF* leftColor, COLORREF* rightColor, COLORREF* topColor,
                          COLORREF* bottomColor) {
    return WithPinnedFormatCommands(hss, [&](ApiView&, ApiFormatView& commands) -> int32_t {
        if (!left || !right || !top || !bottom || !shade || !leftColor || !rightColor || !topColor ||
            !bottomColor)
            return SSErrorBadArgument;
        // Styles are reported as stored, while colours are stored as palette indexes and are
        // translated by the view. The shade is reported as a constant 0.
        const CellBorder& border = commands.GetActiveCellFormat().Border();
        *left = border.styles[kBorderLeft];
        *right = border.styles[kBorderRight];
        *top = border.styles[kBorderTop];
        *bottom = border.styles[kBorderBottom];
        *shade = 0;
        *leftColor = commands.GetPaletteColor(border.colors[kBorderLeft]);
        *rightColor = commands.GetPaletteColor(border.colors[kBorderRight]);
        *topColor = commands.GetPaletteColor(border.colors[kBorderTop]);
        *bottomColor = commands.GetPaletteColor(border.colors[kBorderBottom]);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetLineStyle(HSS hss, int32_t style, COLORREF color, int32_t weight) {
    // The full mask makes this the same call with nothing left out, so the checks of
    // SSSetLineStyleProperty apply to both style and weight.
    return SSSetLineStyleProperty(hss, ZT_LINE_STYLE | ZT_LINE_COLOR | ZT_LINE_WEIGHT, style, color, weight);
}

int32_t ZTAPI SSSetLineStyleProperty(HSS hss, int32_t mask, int32_t style, COLORREF color, int32_t weight) {
    return WithPinnedFormatCommands(hss, [&](ApiView& view, ApiFormatView& commands) -> int32_t {
        constexpr int32_t kAllParts = ZT_LINE_STYLE | ZT_LINE_COLOR | ZT_LINE_WEIGHT;
        // Any bit outside the three known parts refuses the call. The numbers are judged only when
        // their bits are set: a mask of ZT_LINE_COLOR alone accepts any style and weight.
        if ((mask & ~kAllParts) != 0 || ((mask & ZT_LINE_STYLE) && !FitsLineByte(style)) ||
            ((mask & ZT_LINE_WEIGHT) && !FitsLineByte(weight)))
            return SSErrorBadArgument;
        if (mask == 0)
            return SSErrorNone;
        // Style and weight are passed on even when they were not checked, so the mask must go with
        // them to tell the view which values count.
        return ChangeUnlessProtected(view, [&] { return commands.SetLineStyle(style, color, weight, mask); });
    });
}

int32_t ZTAPI SSGetLineStyle(HSS hss, int32_t* style, COLORREF* color, int32_t* weight) {
    return WithPinnedFormatCommands(hss, [&](ApiView&, ApiFormatView& commands) -> int32_t {
        if (!style || !color || !weight)
            return SSErrorBadArgument;
        // Receives the line from the view's selected objects. The host's variables are written
        // after the code has been tested, so a failure leaves them as they were.
        ObjectLine line;
        if (const int32_t code = commands.ForEachSelectedObject(line))
            return code;
        *style = line.style;
        *color = commands.GetPaletteColor(line.colour);
        *weight = line.weight;
        return SSErrorNone;
    });
}
