//===- model/palette.cpp - The workbook's colour palette ------------------===//

#include "model/palette.h"

#include "foundation/device_context.h"
#include "foundation/error_codes.h"

#include <cassert>
#include <cstddef>
#include <cstring>

namespace {

// Takes the colour as 0xRRGGBB, the reverse byte order of a COLORREF. Entry(0x802060) gives red
// 0x80, green 0x20 and blue 0x60, which RGB() would pack as 0x602080.
constexpr PALETTEENTRY Entry(uint32_t rgb) {
    return PALETTEENTRY{static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb), 0};
}

// Entries 8..63 are Excel 5's default workbook palette, so that files written with an
// unchanged palette need no palette record and read the same in Excel.
constexpr PALETTEENTRY kBuiltinEntries[kPaletteSize] = {
    Entry(0x000000), Entry(0xFFFFFF), Entry(0x000000), Entry(0x000000), // 0-3
    Entry(0x000000), Entry(0x000000), Entry(0x000000), Entry(0x000000), // 4-7
    Entry(0x000000), Entry(0xFFFFFF), Entry(0xFF0000), Entry(0x00FF00), // 8-11
    Entry(0x0000FF), Entry(0xFFFF00), Entry(0xFF00FF), Entry(0x00FFFF), // 12-15
    Entry(0x800000), Entry(0x008000), Entry(0x000080), Entry(0x808000), // 16-19
    Entry(0x800080), Entry(0x008080), Entry(0xC0C0C0), Entry(0x808080), // 20-23
    Entry(0x8080FF), Entry(0x802060), Entry(0xFFFFC0), Entry(0xA0E0E0), // 24-27
    Entry(0x600080), Entry(0xFF8080), Entry(0x0080C0), Entry(0xC0C0FF), // 28-31
    Entry(0x000080), Entry(0xFF00FF), Entry(0xFFFF00), Entry(0x00FFFF), // 32-35
    Entry(0x800080), Entry(0x800000), Entry(0x008080), Entry(0x0000FF), // 36-39
    Entry(0x00CFFF), Entry(0x69FFFF), Entry(0xE0FFE0), Entry(0xFFFF80), // 40-43
    Entry(0xA6CAF0), Entry(0xDD9CB3), Entry(0xB38FEE), Entry(0xE3E3E3), // 44-47
    Entry(0x2A6FF9), Entry(0x3FB8CD), Entry(0x488436), Entry(0x958C41), // 48-51
    Entry(0x8E5E42), Entry(0xA0627A), Entry(0x624FAC), Entry(0x969696), // 52-55
    Entry(0x1D2FBE), Entry(0x286676), Entry(0x004500), Entry(0x453E01), // 56-59
    Entry(0x6A2813), Entry(0x85396A), Entry(0x4A3285), Entry(0x424242), // 60-63
};

constexpr WORD kLogPaletteVersion = 0x300;

// Drops peFlags, so the result is a plain RGB reference with a zero high byte.
COLORREF ToColorRef(const PALETTEENTRY& entry) {
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

PALETTEENTRY FromColorRef(COLORREF color) {
    return PALETTEENTRY{GetRValue(color), GetGValue(color), GetBValue(color), 0};
}

// Compares raw bytes, so two entries with the same colour but different peFlags count as
// different.
bool SameEntries(const PALETTEENTRY* a, const PALETTEENTRY* b) {
    return std::memcmp(a, b, kPaletteSize * sizeof(PALETTEENTRY)) == 0;
}

/// Whether user entries n .. n + count - 1 lie inside the palette. Widened so that no
/// argument from a host overflows the test.
bool UserRangeFits(int n, int count) {
    // With n = 55, first is 63: a count of 1 ends at 64 and fits, a count of 2 ends at 65 and does
    // not. A negative count can pass, so callers must treat counts below 1 as nothing to do.
    const long long first = static_cast<long long>(kFirstUserColor) + n;
    return first >= kFirstUserColor && first + count <= kPaletteSize;
}

} // namespace

const PALETTEENTRY (&BuiltinPaletteEntries())[kPaletteSize] {
    return kBuiltinEntries;
}

// Hands out a writable reference to one shared table. A change to it reaches a palette only at
// that palette's next SetDefaults; entries already copied stay as they are.
PALETTEENTRY (&DefaultPaletteEntries())[kPaletteSize] {
    struct Table {
        PALETTEENTRY entries[kPaletteSize];
    };
    // Filled from the built-in entries once, on the first call, so later calls keep whatever has
    // been written to the table since. The struct is there because a lambda cannot return a bare
    // array.
    static Table table = [] {
        Table t;
        std::memcpy(t.entries, kBuiltinEntries, sizeof t.entries);
        return t;
    }();
    return table.entries;
}

int PaletteEntryIndex(int index) {
    if (index >= 0 && index < kPaletteSize)
        return index;
    // Index 73 becomes 73 - 64 = 9; 127 is the last index mapped this way, to entry 63.
    if (index >= kAutoForegroundIndex && index < kAutoForegroundIndex + kPaletteSize)
        return index - kAutoForegroundIndex;
    return SSErrorNone;
}

// Stays squared because callers only compare distances. The largest result, black against white,
// is 3 * 255 * 255 = 195075, well inside an int.
int ColorDistance(COLORREF a, COLORREF b) {
    const int red = GetRValue(a) - GetRValue(b);
    const int green = GetGValue(a) - GetGValue(b);
    const int blue = GetBValue(a) - GetBValue(b);
    return red * red + green * green + blue * blue;
}

//===-- CSSPalette ---------------------------------------------------------===//

CSSPalette::CSSPalette() {
    SetDefaults();
}

void CSSPalette::SetDefaults() {
    std::memcpy(m_palette.entries, DefaultPaletteEntries(), sizeof m_palette.entries);
    MarkChanged();
}

void CSSPalette::SetEntries(const PALETTEENTRY (&entries)[kPaletteSize]) {
    std::memcpy(m_palette.entries, entries, sizeof m_palette.entries);
    MarkChanged();
}

void CSSPalette::GetEntries(PALETTEENTRY (&entries)[kPaletteSize]) const {
    std::memcpy(entries, m_palette.entries, sizeof m_palette.entries);
}

void CSSPalette::CopyFrom(const CSSPalette& other) {
    // Equal entries leave the changed flag alone, which spares the next Realize from sending and
    // realising the same colours again. Only entries are copied; each palette keeps its own GDI
    // handle and device flag.
    if (SameEntries(m_palette.entries, other.m_palette.entries))
        return;
    std::memcpy(m_palette.entries, other.m_palette.entries, sizeof m_palette.entries);
    MarkChanged();
}

void CSSPalette::SetEntry(int index, BYTE red, BYTE green, BYTE blue) {
    if (index < 0 || index >= kPaletteSize)
        return;
    m_palette.entries[index] = PALETTEENTRY{red, green, blue, 0};
    MarkChanged();
}

void CSSPalette::SetEntryColorRef(int index, COLORREF color) {
    SetEntry(index, GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF CSSPalette::GetRGB(int index) const {
    // Mapping the index first keeps the array access in range for every int a caller may pass.
    return ToColorRef(m_palette.entries[PaletteEntryIndex(index)]);
}

COLORREF CSSPalette::GetColorRef(int index) const {
    // The answer depends on the device seen by the last Realize, so call Realize for the target
    // context before asking for drawing colours. On a palette device index 65 gives
    // PALETTEINDEX(1), otherwise the RGB of entry 1.
    if (IsOnPaletteDevice())
        return PALETTEINDEX(PaletteEntryIndex(index));
    return GetRGB(index);
}

int CSSPalette::GetUserEntries(int n, int count, COLORREF* colors) const {
    if (!UserRangeFits(n, count))
        return SSErrorBadArgument;
    for (int i = 0; i < count; ++i)
        colors[i] = ToColorRef(m_palette.entries[kFirstUserColor + n + i]);
    return SSErrorNone;
}

int CSSPalette::SetUserEntries(int n, int count, const COLORREF* colors) {
    // Tested before the first write, so a refused call changes no entry.
    if (!UserRangeFits(n, count))
        return SSErrorBadArgument;
    // Returns before MarkChanged, since an empty update must not cause a new realisation.
    if (count < 1)
        return 0;
    for (int i = 0; i < count; ++i)
        m_palette.entries[kFirstUserColor + n + i] = FromColorRef(colors[i]);
    MarkChanged();
    return SSErrorNone;
}

int CSSPalette::NearestIndex(COLORREF color, int entryLimit, int preferredIndex) const {
    // Clears the high byte, which marks palette-relative references, so that the exact comparison
    // with GetRGB below can succeed.
    color &= 0xFFFFFF;
    if ((preferredIndex == 0 || preferredIndex == 1) && GetRGB(preferredIndex) == color)
        return preferredIndex;
    const int limit = entryLimit < kPaletteSize ? entryLimit : kPaletteSize;
    int best = kFirstUserColor;
    int bestDistance = ColorDistance(color, GetRGB(best));
    // Stops early on an exact match, and the strict comparison keeps the lower index on a tie: in
    // the built-in entries 0x0000FF stands at both 12 and 39, and 12 is returned.
    for (int i = kFirstUserColor + 1; i < limit && bestDistance != 0; ++i) {
        const int distance = ColorDistance(color, GetRGB(i));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Reinterprets the entries in place instead of copying them. LOGPALETTE declares a single trailing
// entry, while LogPalette64 has room for all 64; the assertions hold the two layouts together.
const LOGPALETTE* CSSPalette::AsLogPalette() const {
    static_assert(offsetof(LogPalette64, count) == offsetof(LOGPALETTE, palNumEntries));
    static_assert(offsetof(LogPalette64, entries) == offsetof(LOGPALETTE, palPalEntry));
    return reinterpret_cast<const LOGPALETTE*>(&m_palette);
}

UINT CSSPalette::Realize(CSSDC& dc) {
    HDC output = dc.GetSafeHdc();
    // Noted afresh on each call, because the same palette may be realised on a screen and then on
    // a printer of another kind.
    if ((GetDeviceCaps(output, RASTERCAPS) & RC_PALETTE) != 0)
        m_flags |= kPaletteOnPaletteDevice;
    else
        m_flags &= static_cast<uint16_t>(~kPaletteOnPaletteDevice);
    if (!GetHandle()) {
        // Both fields are zero until here, and CreatePalette reads them to learn the format and
        // the number of entries.
        m_palette.version = kLogPaletteVersion;
        m_palette.count = kPaletteSize;
        HPALETTE handle = CreatePalette(AsLogPalette());
        if (!handle) {
            // Without a palette the colours go out as RGB, which every device draws.
            m_flags &= static_cast<uint16_t>(~kPaletteOnPaletteDevice);
            return 0;
        }
        try {
            // Until Attach succeeds the wrapper does not own the handle, so a throw must delete it
            // here or it would leak.
            Attach(handle);
        } catch (...) {
            ::DeleteObject(handle);
            throw;
        }
        // Forces the first use on a palette device to send the entries and realise the new
        // palette. On other devices the flag simply stays set until such a device comes along.
        MarkChanged();
    }
    if (!IsOnPaletteDevice())
        return 0;
    // Selected even when nothing changed, because this context may not hold the palette yet.
    SelectPalette(output, GetHandle(), FALSE);
    if (!IsChanged())
        return 0;
    SetPaletteEntries(GetHandle(), 0, kPaletteSize, m_palette.entries);
    m_flags &= static_cast<uint16_t>(~kPaletteChanged);
    return RealizePalette(output);
}

//===-- Line styles ---------------------------------------------------------===//

void LineStyleToPen(const LineSpec& line, LOGPEN& pen, const CSSPalette& palette, int baseWidth) {
    int width;
    switch (line.weight) {
    case 0:
        // A base width of 1 halves to 0 and is raised to 1; a base width of 5 gives 2.
        width = baseWidth / 2 > 1 ? baseWidth / 2 : 1;
        break;
    case 2:
        width = 2 * baseWidth;
        break;
    case 3:
        width = 3 * baseWidth;
        break;
    default:
        width = baseWidth;
        break;
    }
    UINT style;
    // Style 255 fails this test even for a hairline, so the null pen is reached at any weight.
    if (line.style < 5 && line.weight == 0)
        style = line.style; // PS_SOLID .. PS_DASHDOTDOT: GDI draws styled lines only one pixel wide
    else if (line.style == kLineStyleNone)
        style = PS_NULL;
    else
        style = PS_SOLID;
    pen.lopnStyle = style;
    // GDI uses only the x member of a pen's width.
    pen.lopnWidth = POINT{width, width};
    pen.lopnColor = palette.GetColorRef(line.colorIndex);
}

void LineStyleToPenDefault(const LineSpec& line, LOGPEN& pen, const CSSPalette& palette) {
    // The screen's one-point width; printing panes pass their own through LineStyleToPen.
    LineStyleToPen(line, pen, palette, 1);
}
