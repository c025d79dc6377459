//===- view/pattern_brush_cache.cpp - Fill-pattern brushes per resolution ---------===//

#include "view/pattern_brush_cache.h"

#include "foundation/exceptions.h"
#include "foundation/module_state.h"

#include <new>

namespace {

/// One pattern's rows, top row first, the most significant bit leftmost.
using PatternRows = std::array<uint8_t, 8>;
using PatternTable = std::array<PatternRows, kLastPatternBitmap>;

// Pattern 1 (solid) is all foreground; 2 to 18 are the cell fills; 19 and 20 are the
// dotted strokes (horizontal, vertical), 21 and 22 the dashed ones.
constexpr PatternTable kScreenPatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {170, 85, 170, 85, 170, 85, 170, 85},
    {136, 34, 136, 34, 136, 34, 136, 34},
    {119, 221, 119, 221, 119, 221, 119, 221},
    {0, 0, 255, 255, 0, 0, 255, 255},
    {204, 204, 204, 204, 204, 204, 204, 204},
    {102, 51, 153, 204, 102, 51, 153, 204},
    {204, 153, 51, 102, 204, 153, 51, 102},
    {102, 102, 153, 153, 102, 102, 153, 153},
    {102, 0, 153, 0, 102, 0, 153, 0},
    {255, 255, 255, 0, 255, 255, 255, 0},
    {238, 238, 238, 238, 238, 238, 238, 238},
    {119, 187, 221, 238, 119, 187, 221, 238},
    {238, 221, 187, 119, 238, 221, 187, 119},
    {238, 238, 238, 0, 238, 238, 238, 0},
    {119, 170, 221, 170, 119, 170, 221, 170},
    {119, 255, 221, 255, 119, 255, 221, 255},
    {127, 255, 247, 255, 127, 255, 247, 255},
    {204, 204, 204, 204, 204, 204, 204, 204},
    {255, 255, 0, 0, 255, 255, 0, 0},
    {224, 224, 224, 224, 224, 224, 224, 224},
    {255, 255, 255, 0, 0, 0, 0, 0},
    {238, 238, 238, 0, 238, 238, 238, 0},
}};

constexpr PatternTable kPrinterPatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {119, 153, 153, 255, 119, 153, 153, 255},
    {102, 153, 153, 102, 102, 153, 153, 102},
    {255, 187, 85, 255, 255, 187, 85, 255},
    {0, 0, 0, 0, 255, 255, 255, 255},
    {15, 15, 15, 15, 15, 15, 15, 15},
    {31, 143, 199, 227, 241, 248, 124, 62},
    {248, 241, 227, 199, 143, 31, 62, 124},
    {240, 240, 240, 240, 15, 15, 15, 15},
    {31, 31, 31, 0, 241, 241, 241, 0},
    {0, 0, 255, 255, 255, 255, 255, 255},
    {63, 63, 63, 63, 63, 63, 63, 63},
    {63, 159, 207, 231, 243, 249, 252, 126},
    {249, 243, 231, 207, 159, 63, 126, 252},
    {0, 127, 127, 127, 127, 127, 127, 127},
    {126, 189, 219, 231, 231, 219, 189, 126},
    {119, 255, 221, 255, 119, 255, 221, 255},
    {127, 255, 247, 255, 127, 255, 247, 255},
    {248, 248, 248, 248, 248, 248, 248, 248},
    {255, 255, 255, 255, 255, 0, 0, 0},
    {240, 240, 240, 240, 240, 240, 240, 240},
    {255, 255, 255, 255, 0, 0, 0, 0},
    {0, 127, 127, 127, 127, 127, 127, 127},
}};

constexpr PatternTable kFinePrinterPatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {255, 153, 153, 255, 255, 153, 153, 255},
    {119, 153, 153, 255, 119, 153, 153, 255},
    {221, 255, 85, 255, 221, 255, 85, 255},
    {0, 0, 0, 255, 255, 255, 255, 255},
    {31, 31, 31, 31, 31, 31, 31, 31},
    {31, 143, 199, 227, 241, 248, 124, 62},
    {248, 241, 227, 199, 143, 31, 62, 124},
    {248, 248, 248, 248, 143, 143, 143, 143},
    {63, 63, 63, 0, 243, 243, 243, 0},
    {0, 0, 255, 255, 255, 255, 255, 255},
    {63, 63, 63, 63, 63, 63, 63, 63},
    {63, 159, 207, 231, 243, 249, 252, 126},
    {249, 243, 231, 207, 159, 63, 126, 252},
    {0, 127, 127, 127, 127, 127, 127, 127},
    {126, 189, 219, 231, 231, 219, 189, 126},
    {119, 255, 221, 255, 119, 255, 221, 255},
    {127, 255, 247, 255, 127, 255, 247, 255},
    {248, 248, 248, 248, 248, 248, 248, 248},
    {255, 255, 255, 255, 255, 0, 0, 0},
    {240, 240, 240, 240, 240, 240, 240, 240},
    {255, 255, 255, 255, 0, 0, 0, 0},
    {0, 127, 127, 127, 127, 127, 127, 127},
}};

const PatternTable& TableFor(int dotsPerInch) {
    if (dotsPerInch >= 600)
        return kFinePrinterPatterns;
    if (dotsPerInch >= 300)
        return kPrinterPatterns;
    return kScreenPatterns;
}

/// Picker position p (1 to 18) shows pattern kPickerOrder[p - 1]: by density, so the
/// greys come before the stripes.
constexpr std::array<uint8_t, kLastFillPattern> kPickerOrder = {1, 3, 2,  4,  17, 18, 5,  6,  7,
                                                                8, 9, 10, 11, 12, 13, 14, 15, 16};

} // namespace

CSSBrush* PatternBrushCache::GetBrush(int pattern) {
    // Pattern numbers reach here from cell formats that files supply: a number past
    // the tables is no fill, never an index past them.
    if (pattern < 1 || pattern > kLastPatternBitmap)
        return nullptr;
    CSSBrush& brush = m_brushes[size_t(pattern - 1)];
    if (brush.GetHandle() != nullptr)
        return &brush;
    // Monochrome bitmap rows are padded to 16 bits; the pattern byte comes first.
    WORD rows[8];
    const PatternRows& bytes = TableFor(m_dotsPerInch)[size_t(pattern - 1)];
    for (size_t y = 0; y < bytes.size(); ++y)
        rows[y] = bytes[y];
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, rows);
    if (bitmap == nullptr)
        return nullptr;
    HBRUSH made = ::CreatePatternBrush(bitmap);
    ::DeleteObject(bitmap); // the brush keeps its own copy of the bits
    if (made == nullptr)
        return nullptr;
    try {
        brush.Attach(made);
    } catch (const CSSException&) {
        ::DeleteObject(made); // the handle map could not take it: draw nothing with it
        return nullptr;
    } catch (const std::bad_alloc&) {
        ::DeleteObject(made);
        return nullptr;
    }
    return &brush;
}

PatternBrushCache& ScreenPatternBrushes() {
    static PatternBrushCache screen(GetModuleState().patternResolution);
    return screen;
}

int PatternToFileIndex(int position) {
    if (position < 1 || position > kLastFillPattern)
        return position;
    return kPickerOrder[size_t(position - 1)];
}

int PatternFromFileIndex(int pattern) {
    if (pattern < 1 || pattern > kLastFillPattern)
        return pattern;
    for (size_t i = 0; i < kPickerOrder.size(); ++i) {
        if (kPickerOrder[i] == pattern)
            return int(i) + 1;
    }
    return pattern;
}
