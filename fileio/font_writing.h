//===- fileio/font_writing.h - What the FONT records of both formats share -*- C++ -*-===//
//
// The Excel 4 and Excel 5 writers lay their FONT records out differently, but walk the
// font table alike and take the same style bits from a font.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/object_base.h"
#include "model/font_record.h"

#include <cstdint>

namespace font_writing {

/// The font slot that Excel files leave out (the table never uses it).
constexpr int kSkippedFontSlot = 4;

/// Calls `write` with every font the file lists, in table order. A slot left empty is
/// written as the first font, so the later ones keep their numbers; with no first font
/// either it is left out.
template <class WriteFont>
void ForEachWrittenFont(const CSSObTable& fonts, WriteFont write) {
    const auto* first = static_cast<const FontRecord*>(fonts.RecordAt(0));
    for (int i = 0; i < fonts.GetSize(); ++i) {
        if (i == kSkippedFontSlot)
            continue;
        const auto* font = static_cast<const FontRecord*>(fonts.RecordAt(i));
        if (font == nullptr)
            font = first;
        if (font == nullptr)
            continue;
        write(*font);
    }
}

/// The FONT option bits that both formats take alike from the font's style: italic,
/// strikeout, outline and shadow. Bold and underline each format writes its own way.
inline uint16_t SharedFontOptions(const FontRecord& font) {
    const uint16_t style = font.GetStyle();
    uint16_t options = 0;
    if (font.IsItalic())
        options |= 0x0002;
    if (font.IsStrikeout())
        options |= 0x0008;
    if (style & kFontOutline)
        options |= 0x0010;
    if (style & kFontShadow)
        options |= 0x0020;
    return options;
}

} // namespace font_writing
