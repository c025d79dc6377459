//===- model/palette.h - The workbook's colour palette -------------*- C++ -*-===//
//
// Colours of fonts, patterns, borders and drawing objects are stored as indexes into
// the workbook's palette of 64 colours: entries 0 to 7 are fixed (0 and 1 follow the
// system's window-text and window colours), entries 8 to 63 are the user palette that
// files carry and the host can change. CSSPalette keeps the entries, finds the entry
// nearest to an RGB colour, hands out colour references for drawing and realises
// itself as a GDI palette on palette devices.
//
// Files and cell formats also carry indexes from 64 up: 64 is the automatic
// foreground and 65 the automatic background. Every reader of an index here maps it
// into the 64 entries (PaletteEntryIndex), so no index from outside reads past them.
//
// LineStyleToPen turns a drawing object's line style into a pen description.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/gdi_objects.h"

#include <windows.h>

#include <cstdint>

class CSSDC;

/// Entries of every palette.
constexpr int kPaletteSize = 64;
/// The first entry of the user palette; below it the fixed entries.
constexpr int kFirstUserColor = 8;
/// Index of the automatic foreground colour as files and cell formats carry it.
constexpr int kAutoForegroundIndex = 64;
/// Index of the automatic background colour.
constexpr int kAutoBackgroundIndex = 65;

/// Entries 0..63 as this system builds them in: entries 8..63 are the default palette
/// of Excel 5 workbooks, which the file writers compare against.
const PALETTEENTRY (&BuiltinPaletteEntries())[kPaletteSize];
/// The process's default palette, which CSSPalette::SetDefaults copies: the built-in
/// entries, with entries 0 and 1 rewritten whenever the system colours are read.
PALETTEENTRY (&DefaultPaletteEntries())[kPaletteSize];

/// The palette entry that `index` designates: 0..63 stand for themselves, 64..127 for
/// index - 64 (64, the automatic foreground, is entry 0; 65, the automatic background,
/// is entry 1), and every other value is the automatic foreground, entry 0.
int PaletteEntryIndex(int index);

/// The squared distance of two RGB colours: the sum of the squared differences of
/// red, green and blue.
int ColorDistance(COLORREF a, COLORREF b);

/// Bits of CSSPalette's flags.
enum : uint16_t {
    kPaletteChanged = 0x0001,         ///< the entries must still be sent to the GDI palette
    kPaletteOnPaletteDevice = 0x0002, ///< the last device context realised on was a palette device
};

/// A workbook's 64 colours and the GDI palette made from them.
///
/// Invariants: the version, count and entries are laid out as the system's logical
/// palette of 64 entries; the GDI palette, when it exists, was made from them, and
/// kPaletteChanged is set whenever the entries changed since they were last sent to it.
/// The wrapper owns its GDI palette (CSSGdiObject::DeleteObject deletes it; the next
/// Realize makes a new one).
class CSSPalette : public CSSGdiObject {
public:
    /// A palette with the default entries, marked changed, and no GDI palette.
    CSSPalette();

    /// All 64 entries from the process's default palette; marks the palette changed.
    void SetDefaults();
    /// All 64 entries; marks the palette changed.
    void SetEntries(const PALETTEENTRY (&entries)[kPaletteSize]);
    void GetEntries(PALETTEENTRY (&entries)[kPaletteSize]) const;
    /// When any entry of `other` differs, copies all of them and marks the palette changed.
    void CopyFrom(const CSSPalette& other);

    /// Sets entry `index` and marks the palette changed; an index outside 0..63 is ignored.
    void SetEntry(int index, BYTE red, BYTE green, BYTE blue);
    /// As SetEntry, from the low three bytes of a colour reference.
    void SetEntryColorRef(int index, COLORREF color);

    /// The RGB colour of the entry that `index` designates (PaletteEntryIndex).
    COLORREF GetRGB(int index) const;
    /// The colour reference to draw entry `index` with: on a palette device the
    /// palette-index form (0x01000000 | entry), else the entry's RGB.
    COLORREF GetColorRef(int index) const;

    /// Reads the `count` user entries from user entry n (palette entry 8 + n) into
    /// `colors`. 2 (bad argument) when 8 + n is below 8 or 8 + n + count exceeds 64; a
    /// count below 1 then does nothing; otherwise 0.
    int GetUserEntries(int n, int count, COLORREF* colors) const;
    /// Sets the `count` user entries from user entry n, with the codes of GetUserEntries.
    int SetUserEntries(int n, int count, const COLORREF* colors);

    /// The entry nearest to `color`: a preferred index of 0 or 1 whose entry has
    /// exactly the colour is kept; otherwise the entry from 8 up to entryLimit - 1 (at
    /// most 63) with the smallest ColorDistance, the lowest of equally near entries
    /// winning. Entry 8 is the answer when the limit leaves no other candidate.
    int NearestIndex(COLORREF color, int entryLimit, int preferredIndex) const;

    /// Prepares `dc`'s output context for drawing with this palette: notes whether it
    /// is a palette device, makes the GDI palette when there is none, and on a palette device
    /// selects it as the foreground palette and, when it changed, sends it the entries
    /// and realises it. Returns the number of system palette entries the realisation
    /// changed (0 when none was made). When the system refuses a GDI palette the device
    /// counts as no palette device and colours are drawn as RGB. Throws
    /// CSSMemoryException when the handle map cannot take the new palette.
    UINT Realize(CSSDC& dc);

    HPALETTE GetHandle() const { return static_cast<HPALETTE>(m_hObject); }
    uint16_t GetFlags() const { return m_flags; }
    bool IsChanged() const { return (m_flags & kPaletteChanged) != 0; }
    bool IsOnPaletteDevice() const { return (m_flags & kPaletteOnPaletteDevice) != 0; }

private:
    const LOGPALETTE* AsLogPalette() const;
    void MarkChanged() { m_flags |= kPaletteChanged; }

    /// The system's logical palette of 64 entries, from which the GDI palette is made.
    struct LogPalette64 {
        WORD version;
        WORD count;
        PALETTEENTRY entries[kPaletteSize];
    };

    LogPalette64 m_palette = {};
    uint16_t m_flags = 0;
};

/// A drawing object's line: palette colour index, pen style (0 solid, 1 dash, 2 dot,
/// 3 dash-dot, 4 dash-dot-dot, 255 none) and weight (0 hairline, 1 single, 2 double,
/// 3 triple).
struct LineSpec {
    uint8_t colorIndex = 0;
    uint8_t style = 0;
    uint8_t weight = 1;
};

/// Line style that draws no line.
constexpr uint8_t kLineStyleNone = 255;

/// The pen of `line`, drawn with `palette`'s colour reference of its colour index.
/// Width: hairline half the base width (at least 1), single the base width, double and
/// triple two and three times it, any other weight the base width. Style: a hairline
/// keeps the styles below 5 (solid, dash, dot, dash-dot, dash-dot-dot); every other
/// line is solid, except style 255, the null pen.
void LineStyleToPen(const LineSpec& line, LOGPEN& pen, const CSSPalette& palette, int baseWidth);
/// LineStyleToPen at the screen's one-point line width of 1 pixel.
void LineStyleToPenDefault(const LineSpec& line, LOGPEN& pen, const CSSPalette& palette);
