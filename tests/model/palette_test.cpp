// The workbook palette: default entries, nearest-colour search, index mapping of the
// indexes files carry, user-entry bounds, realisation on a real GDI device context,
// and the pens of line styles.
#include "model/palette.h"

#include "foundation/device_context.h"
#include "foundation/error_codes.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(PaletteDefaults, EntriesAreTheExcel5DefaultPalette) {
    struct Case {
        int index;
        COLORREF rgb;
    };
    const Case cases[] = {
        {0, kBlack},
        {1, kWhite},
        {7, kBlack},
        {8, kBlack},
        {9, kWhite},
        {10, kRed},
        {11, RGB(0, 0xFF, 0)},
        {12, RGB(0, 0, 0xFF)},
        {22, RGB(0xC0, 0xC0, 0xC0)},
        {25, RGB(0x80, 0x20, 0x60)},
        {40, RGB(0x00, 0xCF, 0xFF)},
        {45, RGB(0xDD, 0x9C, 0xB3)},
        {48, RGB(0x2A, 0x6F, 0xF9)},
        {59, RGB(0x45, 0x3E, 0x01)},
        {63, RGB(0x42, 0x42, 0x42)},
    };
    CSSPalette palette;
    for (const Case& c : cases)
        EXPECT_EQ(palette.GetRGB(c.index), c.rgb) << "entry " << c.index;
    EXPECT_TRUE(palette.IsChanged());
    for (const PALETTEENTRY& entry : BuiltinPaletteEntries())
        EXPECT_EQ(entry.peFlags, 0);
}

TEST(PaletteDefaults, SetDefaultsFollowsTheProcessDefaultsButNotTheBuiltInTable) {
    PALETTEENTRY& first = DefaultPaletteEntries()[0];
    const PALETTEENTRY saved = first;
    first = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    CSSPalette palette;
    EXPECT_EQ(palette.GetRGB(0), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(palette.GetRGB(kAutoForegroundIndex), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(BuiltinPaletteEntries()[0].peRed, 0);
    first = saved;
}

TEST(PaletteNearestIndex, Table) {
    struct Case {
        COLORREF color;
        int limit;
        int preferred;
        int expected;
    };
    const Case cases[] = {
        {kRed, 64, 5, 10},                    // exact user entry
        {kBlack, 64, 5, 8},                   // the fixed entries are never searched
        {kBlack, 64, 0, 0},                   // a preferred 0 that matches stays
        {kWhite, 64, 1, 1},                   // likewise 1
        {kWhite, 64, 3, 9},                   // other preferred indexes are ignored
        {kWhite, 64, 0, 9},                   // a preferred 0 that does not match
        {RGB(250, 10, 5), 64, 0, 10},         // nearest, not exact
        {RGB(0x80, 0, 0), 64, 0, 16},         // 16 and 37 are equal: the lower wins
        {RGB(0x00, 0xCF, 0xFF), 64, 0, 40},   // exact match late in the table
        {RGB(0x00, 0xCF, 0xFF), 40, 0, 15},   // the limit excludes entry 40: cyan is nearest
        {RGB(0x42, 0x42, 0x42), 1000, 0, 63}, // a limit past the table stops at 63
        {kRed, 8, 5, 8},                      // no candidate beyond the first
        {kRed, -3, 5, 8},
        {RGB(255, 0, 0) | 0x02000000, 64, 0, 10}, // a palette-relative flag byte is no colour
    };
    CSSPalette palette;
    for (const Case& c : cases)
        EXPECT_EQ(palette.NearestIndex(c.color, c.limit, c.preferred), c.expected)
            << std::hex << "colour " << c.color << std::dec << " limit " << c.limit << " preferred "
            << c.preferred;
}

TEST(PaletteNearestIndex, DistanceIsTheSumOfSquares) {
    EXPECT_EQ(ColorDistance(RGB(1, 2, 3), RGB(4, 6, 3)), 9 + 16);
    EXPECT_EQ(ColorDistance(kBlack, kWhite), 3 * 255 * 255);
    EXPECT_EQ(ColorDistance(kWhite, kBlack), ColorDistance(kBlack, kWhite));
}

// Files carry 64 and 65 for the automatic colours and 66..127 for the entries below
// them; nothing an index can hold reads past the 64 entries.
TEST(PaletteIndexes, IndexesFromFilesMapIntoThePalette) {
    struct Case {
        int index;
        int entry;
    };
    const Case cases[] = {
        {0, 0},   {1, 1},   {10, 10}, {63, 63},  {64, 0},    {65, 1}, {66, 2},      {74, 10},     {127, 63},
        {128, 0}, {200, 0}, {255, 0}, {4095, 0}, {65535, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0},
    };
    CSSPalette palette;
    palette.SetEntry(0, 1, 2, 3); // the automatic foreground follows entry 0
    palette.SetEntry(1, 4, 5, 6);
    for (const Case& c : cases) {
        EXPECT_EQ(PaletteEntryIndex(c.index), c.entry) << "index " << c.index;
        EXPECT_EQ(palette.GetRGB(c.index), palette.GetRGB(c.entry)) << "index " << c.index;
    }
    EXPECT_EQ(palette.GetRGB(kAutoBackgroundIndex), RGB(4, 5, 6));
    EXPECT_EQ(palette.GetRGB(300), RGB(1, 2, 3));
}

TEST(PaletteIndexes, SetEntryOutsideThePaletteChangesNothing) {
    CSSPalette palette;
    PALETTEENTRY before[kPaletteSize];
    palette.GetEntries(before);
    for (int index : {64, 65, 127, -1, INT_MAX})
        palette.SetEntry(index, 9, 9, 9);
    PALETTEENTRY after[kPaletteSize];
    palette.GetEntries(after);
    EXPECT_EQ(memcmp(before, after, sizeof before), 0);

    palette.SetEntryColorRef(63, RGB(7, 8, 9) | 0x01000000);
    EXPECT_EQ(palette.GetRGB(63), RGB(7, 8, 9));
}

TEST(PaletteUserEntries, BoundsTable) {
    struct Case {
        int n;
        int count;
        int code;
    };
    const Case cases[] = {
        {50, 6, SSErrorNone},
        {50, 7, SSErrorBadArgument},
        {-1, 1, SSErrorBadArgument},
        {0, 56, SSErrorNone},
        {0, 57, SSErrorBadArgument},
        {55, 1, SSErrorNone},
        {56, 1, SSErrorBadArgument},
        {0, 0, SSErrorNone},
        {60, -5, SSErrorNone},
        {-1, 0, SSErrorBadArgument},
        {INT_MAX, 1, SSErrorBadArgument},
        {1, INT_MAX, SSErrorBadArgument},
        {INT_MIN, 1, SSErrorBadArgument},
    };
    CSSPalette palette;
    for (const Case& c : cases) {
        COLORREF colors[kPaletteSize] = {};
        EXPECT_EQ(palette.GetUserEntries(c.n, c.count, colors), c.code) << c.n << ", " << c.count;
        EXPECT_EQ(palette.SetUserEntries(c.n, c.count, colors), c.code) << c.n << ", " << c.count;
    }
}

TEST(PaletteUserEntries, UserEntryNIsPaletteEntry8PlusN) {
    CSSPalette palette;
    const COLORREF written[] = {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)};
    ASSERT_EQ(palette.SetUserEntries(53, 3, written), SSErrorNone);
    EXPECT_EQ(palette.GetRGB(61), RGB(1, 1, 1));
    EXPECT_EQ(palette.GetRGB(63), RGB(3, 3, 3));
    COLORREF read[4] = {};
    ASSERT_EQ(palette.GetUserEntries(52, 4, read), SSErrorNone);
    EXPECT_EQ(read[0], RGB(0x6A, 0x28, 0x13)); // entry 60 untouched
    EXPECT_EQ(read[1], RGB(1, 1, 1));
    EXPECT_EQ(read[3], RGB(3, 3, 3));
}

TEST(PaletteCopy, CopyFromTakesEveryEntry) {
    CSSPalette source;
    CSSPalette target;
    source.SetEntry(20, 1, 2, 3);
    source.SetEntry(0, 4, 5, 6);
    target.CopyFrom(source);
    EXPECT_EQ(target.GetRGB(20), RGB(1, 2, 3));
    EXPECT_EQ(target.GetRGB(0), RGB(4, 5, 6));
    EXPECT_TRUE(target.IsChanged());
}

TEST(PaletteRealize, OnAMemoryDCMakesTheGdiPaletteAndDrawsInRgb) {
    CSSDC dc;
    ASSERT_TRUE(dc.Attach(CreateCompatibleDC(nullptr)));
    const bool paletteDevice = (GetDeviceCaps(dc.GetSafeHdc(), RASTERCAPS) & RC_PALETTE) != 0;
    CSSPalette palette;
    palette.SetEntry(30, 0x11, 0x22, 0x33);
    palette.Realize(dc);
    ASSERT_NE(palette.GetHandle(), nullptr);
    EXPECT_EQ(palette.IsOnPaletteDevice(), paletteDevice);

    // The GDI palette was made from the entries as they stand.
    PALETTEENTRY gdi[kPaletteSize] = {};
    ASSERT_EQ(GetPaletteEntries(palette.GetHandle(), 0, kPaletteSize, gdi), UINT(kPaletteSize));
    EXPECT_EQ(GetPaletteEntries(palette.GetHandle(), 0, 0, nullptr), UINT(kPaletteSize));
    EXPECT_EQ(gdi[30].peRed, 0x11);
    EXPECT_EQ(gdi[30].peBlue, 0x33);
    EXPECT_EQ(gdi[10].peRed, 0xFF);

    if (!paletteDevice) {
        EXPECT_EQ(palette.GetColorRef(30), RGB(0x11, 0x22, 0x33));
        EXPECT_EQ(palette.GetColorRef(kAutoBackgroundIndex), kWhite);
        // A second realisation keeps the palette it made.
        HPALETTE first = palette.GetHandle();
        palette.Realize(dc);
        EXPECT_EQ(palette.GetHandle(), first);
    } else {
        EXPECT_EQ(palette.GetColorRef(30), PALETTEINDEX(30));
    }

    EXPECT_EQ(CSSGdiObject::FromHandlePermanent(palette.GetHandle()), &palette);
    EXPECT_TRUE(palette.DeleteObject());
    EXPECT_EQ(palette.GetHandle(), nullptr);
    palette.Realize(dc);
    EXPECT_NE(palette.GetHandle(), nullptr); // made again on demand
}

TEST(PaletteLinePens, Table) {
    struct Case {
        uint8_t style;
        uint8_t weight;
        int baseWidth;
        UINT penStyle;
        LONG width;
    };
    const Case cases[] = {
        {1, 1, 4, PS_SOLID, 4}, // a dashed single line is drawn solid
        {2, 0, 4, PS_DOT, 2},   // a dotted hairline stays dotted, at half width
        {1, 0, 1, PS_DASH, 1},  // half of one pixel is still one
        {4, 0, 3, PS_DASHDOTDOT, 1},
        {0, 2, 3, PS_SOLID, 6},
        {3, 3, 3, PS_SOLID, 9},
        {0, 7, 3, PS_SOLID, 3}, // unknown weights take the base width
        {5, 0, 2, PS_SOLID, 1}, // styles from 5 are solid, even as hairlines
        {kLineStyleNone, 0, 2, PS_NULL, 1},
        {kLineStyleNone, 1, 2, PS_NULL, 2},
    };
    CSSPalette palette;
    for (const Case& c : cases) {
        LOGPEN pen{};
        LineStyleToPen(LineSpec{12, c.style, c.weight}, pen, palette, c.baseWidth);
        EXPECT_EQ(pen.lopnStyle, c.penStyle) << int(c.style) << "/" << int(c.weight);
        EXPECT_EQ(pen.lopnWidth.x, c.width) << int(c.style) << "/" << int(c.weight);
        EXPECT_EQ(pen.lopnWidth.y, c.width);
        EXPECT_EQ(pen.lopnColor, RGB(0, 0, 0xFF));
    }
}

TEST(PaletteLinePens, TheDefaultWidthIsOnePixelAndGdiAcceptsThePen) {
    CSSPalette palette;
    LOGPEN pen{};
    LineStyleToPenDefault(LineSpec{10, 2, 0}, pen, palette);
    EXPECT_EQ(pen.lopnWidth.x, 1);
    HPEN handle = CreatePenIndirect(&pen);
    ASSERT_NE(handle, nullptr);
    LOGPEN back{};
    ASSERT_EQ(GetObjectA(handle, sizeof back, &back), int(sizeof back));
    EXPECT_EQ(back.lopnStyle, UINT(PS_DOT));
    EXPECT_EQ(back.lopnColor, kRed);
    DeleteObject(handle);
}

} // namespace
