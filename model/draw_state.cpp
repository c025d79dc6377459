//===- model/draw_state.cpp - Drawing state and GDI selection cache ------===//

#include "model/draw_state.h"

#include "foundation/exceptions.h"
#include "model/font_cache.h"
#include "model/font_record.h"
#include "model/palette.h"

#include <new>

namespace {

/// The last pattern number a brush source knows.
constexpr int kLastPattern = 23;

/// One level of the save stack: what a state had selected when it saved.
struct SavedLevel {
    const DrawState* owner;
    CSSDC* dc;
    HBRUSH brush;
    CSSBrush* ownBrush;
    COLORREF brushColor;
    HPEN pen;
    CSSPen* ownPen;
    FontRecord* font;
    FontCacheEntry* fontEntry;
    COLORREF textColor;
    COLORREF bkColor;
    /// Whether the contexts were saved with it, so that Restore restores them.
    bool contextsSaved;
};

/// The process-wide save stack. Painting runs on the user-interface thread only and
/// saves nest strictly, so one stack serves every pane.
struct SaveStack {
    SavedLevel levels[DrawState::kSaveStackLevels];
    int depth = 0;
};

SaveStack& TheSaveStack() {
    static SaveStack stack;
    return stack;
}

/// Whether a level still on the stack records `object` as its own brush or pen: then
/// that level's Restore hands it back, and it must not be deleted before.
bool IsKeptBySavedLevel(const CSSGdiObject* object) {
    const SaveStack& stack = TheSaveStack();
    for (int i = 0; i < stack.depth; ++i) {
        if (stack.levels[i].ownBrush == object || stack.levels[i].ownPen == object)
            return true;
    }
    return false;
}

/// Gives up `object` to the saved level that keeps it, or leaves it to be deleted.
template <typename Object>
void ReleaseIfKept(std::unique_ptr<Object>& object) {
    if (object && IsKeptBySavedLevel(object.get()))
        static_cast<void>(object.release()); // the level's Restore takes it back
}

/// The colours of a pane without a palette: the default palette's.
const CSSPalette& DefaultDrawPalette() {
    static const CSSPalette palette;
    return palette;
}

} // namespace

//===-- Colours --------------------------------------------------------------===//

BOOL IsAutoColor(COLORREF color) {
    return color == 0 || color == kAutoColor;
}

BOOL IsNoneColor(COLORREF color) {
    return color == RGB(255, 255, 255) || color == kNoneColor;
}

COLORREF ColorToDraw(COLORREF color) {
    // Both special values would otherwise read as palette indexes 0 and 1.
    if (color == kAutoColor)
        return RGB(0, 0, 0);
    if (color == kNoneColor)
        return RGB(255, 255, 255);
    return color;
}

//===-- Life and contexts ----------------------------------------------------===//

DrawState::DrawState(CSSDC* dc, CSSPalette* palette, PatternBrushSource* brushes)
    : m_palette(palette), m_brushCache(brushes), m_dc(dc) {}

DrawState::~DrawState() {
    DeselectOwnObjects();
    ReleaseFont();
    // Should a level of this state outlive it, the level's objects are left to it
    // rather than deleted twice.
    ReleaseIfKept(m_ownBrush);
    ReleaseIfKept(m_ownPen);
}

void DrawState::SetDC(CSSDC* dc) {
    if (dc == m_dc)
        return;
    DeselectOwnObjects();
    Forget();
    m_dc = dc;
}

void DrawState::Forget() {
    ReleaseFont();
    m_curFont = nullptr;
    m_curBrush = nullptr;
    m_curPen = nullptr;
    m_textColor = kUnknownColor;
    m_bkColor = kUnknownColor;
}

void DrawState::SetMonochrome(bool on) {
    m_paneFlags = on ? (m_paneFlags | kPaneMonochrome) : (m_paneFlags & ~kPaneMonochrome);
}

void DrawState::SetColorResetMode(bool on) {
    m_modeFlags = on ? (m_modeFlags | kModeColorReset) : (m_modeFlags & ~kModeColorReset);
}

void DrawState::ReleaseFont() noexcept {
    if (m_curFontEntry != nullptr)
        m_curFontEntry->Release();
    m_curFontEntry = nullptr;
}

void DrawState::DeselectOwnObjects() noexcept {
    if (m_dc == nullptr)
        return;
    // A GDI object must not be deleted, nor a font given up to the cache, while a
    // context still has it selected.
    if (m_ownBrush)
        m_dc->SelectObjectBoth(GetStockObject(WHITE_BRUSH));
    if (m_ownPen)
        m_dc->SelectObjectBoth(GetStockObject(BLACK_PEN));
    if (m_curFontEntry != nullptr)
        m_dc->SelectObjectBoth(GetStockObject(SYSTEM_FONT));
    m_curBrush = nullptr;
    m_curPen = nullptr;
}

const CSSPalette& DrawState::Palette() const {
    return m_palette != nullptr ? *m_palette : DefaultDrawPalette();
}

//===-- Save and restore -----------------------------------------------------===//

void DrawState::Save() {
    SaveStack& stack = TheSaveStack();
    if (stack.depth >= kSaveStackLevels)
        ThrowMemoryException(); // before anything is pushed or saved
    SavedLevel& level = stack.levels[stack.depth];
    level = SavedLevel{this,           m_dc,      m_curBrush,     m_ownBrush.get(), m_brushColor, m_curPen,
                       m_ownPen.get(), m_curFont, m_curFontEntry, m_textColor,      m_bkColor,    false};
    if (m_curFontEntry != nullptr)
        m_curFontEntry->Touch(); // the level's hold; Restore hands it back to the state
    level.contextsSaved = m_dc != nullptr && m_dc->SaveDC() != 0;
    ++stack.depth;
}

void DrawState::Restore() noexcept {
    SaveStack& stack = TheSaveStack();
    if (stack.depth == 0 || stack.levels[stack.depth - 1].owner != this)
        return; // not ours to pop: another state's level, or none at all
    const SavedLevel level = stack.levels[--stack.depth];
    if (level.contextsSaved)
        level.dc->RestoreDC(-1);

    // What was made since the save goes, once it is out of the contexts (it is deleted
    // when these leave the scope); what the level kept is own again.
    std::unique_ptr<CSSBrush> brushMadeSince;
    std::unique_ptr<CSSPen> penMadeSince;
    if (m_ownBrush.get() != level.ownBrush) {
        brushMadeSince = std::move(m_ownBrush);
        m_ownBrush.reset(level.ownBrush);
        ReleaseIfKept(brushMadeSince);
    }
    if (m_ownPen.get() != level.ownPen) {
        penMadeSince = std::move(m_ownPen);
        m_ownPen.reset(level.ownPen);
        ReleaseIfKept(penMadeSince);
    }
    ReleaseFont();
    m_curFont = level.font;
    m_curFontEntry = level.fontEntry; // with the hold the save took
    m_brushColor = level.brushColor;

    if (!level.contextsSaved || level.dc != m_dc) {
        // The system did not bring the contexts back: put the level's selection in
        // by hand, so that nothing about to be deleted stays selected.
        m_curBrush = nullptr;
        m_curPen = nullptr;
        m_textColor = kUnknownColor;
        m_bkColor = kUnknownColor;
        if (m_dc != nullptr) {
            SelectBrushHandle(level.brush != nullptr ? level.brush : GetStockObject(WHITE_BRUSH));
            SelectPenHandle(level.pen != nullptr ? level.pen : GetStockObject(BLACK_PEN));
            if (m_curFontEntry != nullptr)
                m_dc->SelectObjectBoth(m_curFontEntry->GetHandle());
            if (level.textColor != kUnknownColor)
                SetTextColor(level.textColor);
            if (level.bkColor != kUnknownColor)
                SetBkColor(level.bkColor);
        }
        return;
    }
    m_curBrush = level.brush;
    m_curPen = level.pen;
    m_textColor = level.textColor;
    m_bkColor = level.bkColor;
}

int DrawState::GetSaveDepth() {
    return TheSaveStack().depth;
}

//===-- Brushes, pens and colours ----------------------------------------------===//

void DrawState::SelectBrushHandle(HGDIOBJ brush) {
    if (brush == nullptr || brush == m_curBrush)
        return;
    if (m_dc != nullptr && m_dc->SelectObjectBoth(brush) == nullptr) {
        m_curBrush = nullptr; // refused: nothing known about the contexts' brush
        return;
    }
    m_curBrush = static_cast<HBRUSH>(brush);
}

void DrawState::SelectPenHandle(HGDIOBJ pen) {
    if (pen == nullptr || pen == m_curPen)
        return;
    if (m_dc != nullptr && m_dc->SelectObjectBoth(pen) == nullptr) {
        m_curPen = nullptr;
        return;
    }
    m_curPen = static_cast<HPEN>(pen);
}

void DrawState::SelectStockBrush(int stock) {
    SelectBrushHandle(GetStockObject(stock));
}

void DrawState::SelectBrush(const CSSBrush* brush) {
    if (brush != nullptr)
        SelectBrushHandle(brush->GetHandle());
}

void DrawState::SelectPen(const CSSPen* pen) {
    if (pen != nullptr)
        SelectPenHandle(pen->GetHandle());
}

void DrawState::SelectPattern(int pattern) {
    CSSBrush* brush = nullptr;
    // Pattern numbers come from cell formats and files; one beyond the tables is no fill.
    if (m_brushCache != nullptr && pattern >= kPatternNone && pattern <= kLastPattern)
        brush = m_brushCache->GetBrush(pattern);
    if (brush != nullptr && brush->GetHandle() != nullptr)
        SelectBrush(brush);
    else
        SelectStockBrush(NULL_BRUSH);
}

void DrawState::SetTextColor(COLORREF color) {
    if (color == m_textColor)
        return;
    if (m_dc != nullptr)
        m_dc->SetTextColor(ColorToDraw(color));
    m_textColor = color;
}

void DrawState::SetBkColor(COLORREF color) {
    if (color == m_bkColor)
        return;
    if (m_dc != nullptr)
        m_dc->SetBkColor(ColorToDraw(color));
    m_bkColor = color;
}

void DrawState::ResetBkColor() {
    if (IsColorResetMode())
        SetBkColor(RGB(255, 255, 255));
}

void DrawState::ResetColors() {
    if (IsColorResetMode()) {
        SetTextColor(RGB(0, 0, 0));
        SetBkColor(RGB(255, 255, 255));
    }
}

//===-- Fonts and lines ---------------------------------------------------------===//

void DrawState::SelectFontRecord(FontRecord* record) {
    if (record == m_curFont)
        return;
    if (record == nullptr) {
        if (m_dc != nullptr && m_curFontEntry != nullptr)
            m_dc->SelectObjectBoth(GetStockObject(SYSTEM_FONT));
        ReleaseFont();
        m_curFont = nullptr;
        return;
    }
    if (m_dc == nullptr)
        return; // no context to take the resolution from, nor to draw on
    // The new entry is held before the old one is given up, so the cache cannot hand
    // the font that is still selected to the new record's LOGFONT.
    FontCacheEntry* entry = record->SelectInto(*m_dc);
    entry->Touch();
    ReleaseFont();
    m_curFont = record;
    m_curFontEntry = entry;
}

void DrawState::SelectLineStyle(uint32_t style) {
    if (m_ownPen) {
        SelectPenHandle(GetStockObject(BLACK_PEN));
        std::unique_ptr<CSSPen> retired = std::move(m_ownPen);
        ReleaseIfKept(retired);
    }
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    if ((style >> 24) == 0) {
        const LineSpec line{static_cast<uint8_t>(style), static_cast<uint8_t>(style >> 8),
                            static_cast<uint8_t>(style >> 16)};
        LOGPEN description{};
        LineStyleToPen(line, description, Palette(), m_lineWidth);
        try {
            m_ownPen =
                std::make_unique<CSSPen>(static_cast<int>(description.lopnStyle),
                                         static_cast<int>(description.lopnWidth.x), description.lopnColor);
            pen = m_ownPen->GetHandle();
        } catch (const CSSException&) {
            // A pen that cannot be made draws with the stock black pen; nothing is reported.
        } catch (const std::bad_alloc&) {
        }
    }
    SelectPenHandle(pen);
}

//===-- Fills -------------------------------------------------------------------===//

HGDIOBJ DrawState::OwnSolidBrush(COLORREF color, BOOL blackWhenMono, std::unique_ptr<CSSBrush>& retired) {
    if (m_ownBrush && m_brushColor == color)
        return m_ownBrush->GetHandle();
    std::unique_ptr<CSSBrush> made;
    try {
        made = std::make_unique<CSSBrush>(color);
    } catch (const CSSException&) {
        return GetStockObject(blackWhenMono ? BLACK_BRUSH : WHITE_BRUSH);
    } catch (const std::bad_alloc&) {
        return GetStockObject(blackWhenMono ? BLACK_BRUSH : WHITE_BRUSH);
    }
    retired = std::move(m_ownBrush);
    ReleaseIfKept(retired);
    m_ownBrush = std::move(made);
    m_brushColor = color;
    m_curBrush = nullptr; // selected for sure, even should the system reuse a handle value
    return m_ownBrush->GetHandle();
}

void DrawState::SelectSolidFill(COLORREF color, BOOL blackWhenMono) {
    // Declared first so that the brush it takes is deleted only after the new one is in.
    std::unique_ptr<CSSBrush> retired;
    HGDIOBJ brush;
    if (IsMonochrome())
        brush = GetStockObject(blackWhenMono ? BLACK_BRUSH : WHITE_BRUSH);
    else if (IsAutoColor(color))
        brush = GetStockObject(BLACK_BRUSH);
    else if (IsNoneColor(color))
        brush = GetStockObject(WHITE_BRUSH);
    else
        brush = OwnSolidBrush(color, blackWhenMono, retired);
    ResetColors();
    SelectBrushHandle(brush);
}

DWORD DrawState::PrepareSolidFill(COLORREF color, BOOL blackWhenMono) {
    if (IsColorResetMode()) {
        SelectSolidFill(color, blackWhenMono);
        return kRopPatCopy;
    }
    if (IsNoneColor(color))
        return kRopWhiteness;
    if (IsAutoColor(color))
        return kRopBlackness;
    SetTextColor(color);
    ResetBkColor();
    SelectPattern(kPatternSolid);
    return kRopPatCopy;
}

void DrawState::SelectPatternFill(int pattern, int foreground, int background, BOOL white,
                                  BOOL blackWhenMono) {
    int stock = -1;
    if (white)
        stock = WHITE_BRUSH;
    else if (pattern <= kPatternNone || pattern > kLastPattern)
        stock = NULL_BRUSH; // also in monochrome: a number from a damaged file fills nothing
    else if (IsMonochrome())
        stock = blackWhenMono ? BLACK_BRUSH : WHITE_BRUSH;
    else if (pattern == kPatternSolid && foreground == 1)
        stock = WHITE_BRUSH;
    else if (pattern == kPatternSolid && foreground == 0)
        stock = BLACK_BRUSH;
    if (stock >= 0) {
        ResetColors();
        SelectStockBrush(stock);
        return;
    }
    const CSSPalette& palette = Palette();
    const COLORREF foreColor = palette.GetColorRef(foreground);
    const COLORREF backColor = palette.GetColorRef(background);
    if (pattern == kPatternSolid && IsColorResetMode()) {
        ResetColors();
        SelectSolidFill(foreColor, blackWhenMono);
        return;
    }
    SetTextColor(foreColor);
    SetBkColor(backColor);
    SelectPattern(pattern);
}

DWORD DrawState::PreparePatternFill(int pattern, int foreground, int background, BOOL white,
                                    BOOL blackWhenMono) {
    if (IsColorResetMode()) {
        SelectPatternFill(pattern, foreground, background, white, blackWhenMono);
        return kRopPatCopy;
    }
    if (white || (pattern == kPatternSolid && foreground == 1))
        return kRopWhiteness;
    if (pattern == kPatternSolid && foreground == 0)
        return kRopBlackness;
    SelectPatternFill(pattern, foreground, background, FALSE, blackWhenMono);
    return kRopPatCopy;
}
