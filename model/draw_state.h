//===- model/draw_state.h - Drawing state and GDI selection cache --*- C++ -*-===//
//
// Painting a sheet selects the same few brushes, pens, fonts and colours thousands
// of times. DrawState is the painting state that every pane of a view carries over
// its device-context wrapper: it remembers what is selected into the contexts and
// only calls the system when something changes, turns fill patterns and colours into
// raster operations (a plain white or black fill needs no brush at all), and saves and
// restores the whole selection around nested drawing on a small process-wide stack.
//
// It lives beside the font cache and the palette because its operations are made of
// theirs: a selected font is a font record together with the cache entry it holds,
// fill colours are palette indexes, and line styles become pens through the palette.
// The pattern brushes come from the pane's brush cache through PatternBrushSource,
// which the sheet view's cache implements.
//
// Colours handed to painting are RGB values, palette-index colour references, or one
// of two special values: kAutoColor (drawn black) and kNoneColor (drawn white).
//
// Also here: the two helpers for singly linked object lists.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/device_context.h"
#include "foundation/gdi_objects.h"

#include <windows.h>

// The system's DrawState function is of no use to painting here; its name is the
// drawing state's.
#undef DrawState

#include <concepts>
#include <cstdint>
#include <memory>

class CSSPalette;
class FontCacheEntry;
class FontRecord;

/// The automatic colour: drawn black.
constexpr COLORREF kAutoColor = 0x1000000;
/// No colour: drawn white.
constexpr COLORREF kNoneColor = 0x1000001;

/// Raster operations the fill preparations answer.
constexpr DWORD kRopPatCopy = PATCOPY;     ///< 0xF00021: paint with the selected brush
constexpr DWORD kRopWhiteness = WHITENESS; ///< 0xFF0062
constexpr DWORD kRopBlackness = BLACKNESS; ///< 0x42

/// Fill pattern numbers: 0 no fill, 1 solid; 2 to 23 the pattern brushes.
constexpr int kPatternNone = 0;
constexpr int kPatternSolid = 1;

/// TRUE for black (0) and kAutoColor.
BOOL IsAutoColor(COLORREF color);
/// TRUE for white (0xFFFFFF) and kNoneColor.
BOOL IsNoneColor(COLORREF color);
/// The colour reference a device context is given for `color`: black for kAutoColor,
/// white for kNoneColor, every other value as it stands.
COLORREF ColorToDraw(COLORREF color);

/// A line style word as SelectLineStyle takes it: the palette colour index in the low
/// byte, then the pen style (0 solid ... 4 dash-dot-dot, 255 none) and the weight (0
/// hairline to 3 triple); a nonzero high byte means the automatic line (the black pen).
constexpr uint32_t PackLineStyle(uint8_t colorIndex, uint8_t style, uint8_t weight, bool automatic) {
    return uint32_t{colorIndex} | uint32_t{style} << 8 | uint32_t{weight} << 16 |
           uint32_t{automatic ? 1u : 0u} << 24;
}

/// Where a drawing state takes its fill-pattern brushes from: the pane's pattern
/// brush cache. The brushes are monochrome; they paint in the context's text colour
/// (0 bits) and background colour (1 bits).
class PatternBrushSource {
public:
    virtual ~PatternBrushSource() = default;
    /// The brush of pattern 0 to 23: 0, and a brush that cannot be made, give the null
    /// brush; null means the same. The brush lives as long as the source.
    virtual CSSBrush* GetBrush(int pattern) = 0;
};

/// The painting state of one pane.
///
/// Invariants: the remembered brush, pen, font and colours are what both contexts of
/// the wrapper have selected, or unknown (null handles, kUnknownColor) so that the next
/// selection calls the system. The state holds (FontCacheEntry::Touch) the cache entry
/// of its current font once, and each saved level holds its font's entry once more.
/// The own solid brush and own pen belong to the state while they are its own; when
/// one is replaced while a saved level still records it, that level keeps it and its
/// Restore hands it back; nothing a saved level records is ever deleted before then.
///
/// The wrapper, the palette and the brush source are the pane's and outlive their use
/// here; a font record stays alive while it is selected or saved.
class DrawState {
public:
    /// Levels of the process-wide save stack.
    static constexpr int kSaveStackLevels = 9;
    /// A remembered colour that matches no colour, so that the next one is set.
    static constexpr COLORREF kUnknownColor = CLR_INVALID;

    /// Pane flag: the output is monochrome.
    static constexpr uint16_t kPaneMonochrome = 0x0002;
    /// Mode flag: colour-reset mode; text and background are forced to black and
    /// white around fills.
    static constexpr uint16_t kModeColorReset = 0x0004;

    /// A state over `dc` (none: nothing is drawn) with the pane's palette (none: the
    /// default colours) and pattern brushes (none: every pattern is the null brush).
    explicit DrawState(CSSDC* dc = nullptr, CSSPalette* palette = nullptr,
                       PatternBrushSource* brushes = nullptr);
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;
    /// Puts stock objects back in place of the own brush and pen and the held font,
    /// gives up the font's hold and deletes the own brush and pen. The wrapper must
    /// still be alive (or have been replaced by SetDC).
    ~DrawState();

    /// Draws on `dc` from now on: the own objects and the held font are first put out
    /// of the old contexts (as the destructor does), then every selection is forgotten.
    void SetDC(CSSDC* dc);
    CSSDC* GetDC() const { return m_dc; }
    void SetPalette(CSSPalette* palette) { m_palette = palette; }
    void SetBrushSource(PatternBrushSource* brushes) { m_brushCache = brushes; }
    /// Forgets what is selected (someone else changed the contexts), so the next
    /// selections call the system; the font's hold is given up.
    void Forget();

    void SetPaneFlags(uint16_t flags) { m_paneFlags = flags; }
    uint16_t GetPaneFlags() const { return m_paneFlags; }
    void SetMonochrome(bool on);
    bool IsMonochrome() const { return (m_paneFlags & kPaneMonochrome) != 0; }
    void SetColorResetMode(bool on);
    bool IsColorResetMode() const { return (m_modeFlags & kModeColorReset) != 0; }
    /// The pane's one-point line width in device units (at least 1), which the line
    /// weights multiply.
    void SetLineWidth(int width) { m_lineWidth = width < 1 ? 1 : width; }

    /// Pushes the selections (the font's cache entry gets one more hold), then saves
    /// both contexts. Throws CSSMemoryException when all kSaveStackLevels levels are in
    /// use, before anything is pushed or saved. Pair it with Restore through
    /// DrawStateScope.
    void Save();
    /// Restores both contexts to the latest save and pops the selections: an own brush
    /// or pen made since is deleted and the saved one is own again; the current font's
    /// hold is given up and the saved font and its entry come back. Does nothing when
    /// the top level is not this state's (or there is none).
    void Restore() noexcept;
    /// Levels in use on the process-wide save stack.
    static int GetSaveDepth();

    /// Selects `brush` into both contexts unless its handle is the current one.
    void SelectBrush(const CSSBrush* brush);
    /// Selects `pen` into both contexts unless its handle is the current one.
    void SelectPen(const CSSPen* pen);
    /// Selects the brush source's brush of `pattern`.
    void SelectPattern(int pattern);

    /// Sets the text colour of both contexts unless it is the current one.
    void SetTextColor(COLORREF color);
    /// Sets the background colour of both contexts unless it is the current one.
    void SetBkColor(COLORREF color);
    /// In colour-reset mode: background white.
    void ResetBkColor();
    /// In colour-reset mode: text black and background white.
    void ResetColors();

    /// Selects `record`'s font at the contexts' resolution unless it is the current
    /// record: its cache entry is held and the previous record's entry given up (null
    /// selects the system font). Throws CSSResourceException when the font cannot be
    /// made; the selection is then unchanged.
    void SelectFontRecord(FontRecord* record);
    FontRecord* GetFontRecord() const { return m_curFont; }
    FontCacheEntry* GetFontEntry() const { return m_curFontEntry; }

    /// Selects the pen of a line style word (PackLineStyle): an own pen is first put
    /// out of the contexts and deleted (unless a saved level keeps it); an automatic
    /// line, or a pen that cannot be made, is the stock black pen, else the pen the
    /// palette makes of the line becomes the own pen.
    void SelectLineStyle(uint32_t style);

    /// Selects a solid brush of `color`: monochrome output takes the stock black brush
    /// when blackWhenMono is set and the white one otherwise; automatic or black is the
    /// stock black brush, none or white the stock white brush; any other colour the own
    /// solid brush, made anew only when its colour changes. Colours are reset first.
    void SelectSolidFill(COLORREF color, BOOL blackWhenMono);
    /// Prepares a solid fill of `color` and answers its raster operation: in
    /// colour-reset mode SelectSolidFill and PATCOPY; none or white WHITENESS and
    /// automatic or black BLACKNESS with nothing selected; otherwise the solid pattern
    /// in text colour `color` and PATCOPY.
    DWORD PrepareSolidFill(COLORREF color, BOOL blackWhenMono);
    /// Selects the brush of a fill pattern in palette colours `foreground` and
    /// `background` (indexes): white set, or a solid white fill, is the stock white
    /// brush, pattern 0 the null brush, a monochrome pattern or solid black the stock
    /// black or white brush; otherwise the pattern in those colours.
    void SelectPatternFill(int pattern, int foreground, int background, BOOL white, BOOL blackWhenMono);
    /// Prepares a pattern fill and answers its raster operation: outside colour-reset
    /// mode, white set or a solid white fill is WHITENESS and a solid black fill
    /// BLACKNESS with nothing selected; everything else selects through
    /// SelectPatternFill and answers PATCOPY.
    DWORD PreparePatternFill(int pattern, int foreground, int background, BOOL white, BOOL blackWhenMono);

    HBRUSH GetCurrentBrush() const { return m_curBrush; }
    HPEN GetCurrentPen() const { return m_curPen; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBkColor() const { return m_bkColor; }
    const CSSBrush* GetOwnBrush() const { return m_ownBrush.get(); }
    COLORREF GetOwnBrushColor() const { return m_brushColor; }
    const CSSPen* GetOwnPen() const { return m_ownPen.get(); }

private:
    void SelectBrushHandle(HGDIOBJ brush);
    void SelectPenHandle(HGDIOBJ pen);
    void SelectStockBrush(int stock);
    /// The brush SelectSolidFill selects for a colour that needs one of its own; the
    /// own brush it replaces comes back in `retired` when nothing else keeps it.
    HGDIOBJ OwnSolidBrush(COLORREF color, BOOL blackWhenMono, std::unique_ptr<CSSBrush>& retired);
    void ReleaseFont() noexcept;
    /// Puts stock objects in place of the own brush and pen and the held font.
    void DeselectOwnObjects() noexcept;
    const CSSPalette& Palette() const;

    HBRUSH m_curBrush = nullptr;
    HPEN m_curPen = nullptr;
    FontRecord* m_curFont = nullptr;
    /// The cache entry the current font was selected with, held once by this state.
    FontCacheEntry* m_curFontEntry = nullptr;
    CSSPalette* m_palette;
    PatternBrushSource* m_brushCache;
    COLORREF m_brushColor = kUnknownColor;
    COLORREF m_textColor = kUnknownColor;
    COLORREF m_bkColor = kUnknownColor;
    uint16_t m_paneFlags = 0;
    CSSDC* m_dc;
    std::unique_ptr<CSSBrush> m_ownBrush;
    std::unique_ptr<CSSPen> m_ownPen;
    uint16_t m_modeFlags = 0;
    int m_lineWidth = 1;
};

/// Saves a drawing state for the lifetime of the scope: the constructor saves (and
/// throws CSSMemoryException on a full stack, leaving nothing to undo), the destructor
/// restores, also when an exception leaves the scope.
class DrawStateScope {
public:
    explicit DrawStateScope(DrawState& state) : m_state(state) { m_state.Save(); }
    DrawStateScope(const DrawStateScope&) = delete;
    DrawStateScope& operator=(const DrawStateScope&) = delete;
    ~DrawStateScope() { m_state.Restore(); }

private:
    DrawState& m_state;
};

//===-- Singly linked object lists --------------------------------------------===//

/// A node of a singly linked object list: it owns nothing but knows its successor.
template <typename Node>
concept ObjectListNode = requires(Node node) {
    { node.next } -> std::convertible_to<Node*>;
};

/// Deletes every node of the list that starts at `head` and empties it.
template <ObjectListNode Node>
void DeleteObjectList(Node*& head) {
    while (head != nullptr) {
        Node* next = head->next;
        delete head;
        head = next;
    }
}

/// The first node of the list whose key equals `key`, or null.
template <ObjectListNode Node, typename Key>
Node* FindInObjectList(Node* head, const Key& key) {
    for (Node* node = head; node != nullptr; node = node->next) {
        if (node->key == key)
            return node;
    }
    return nullptr;
}
