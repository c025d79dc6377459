//===- model/font_record.cpp - Fonts of the workbook's font table ---------===//

#include "model/font_record.h"

#include "foundation/device_context.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "model/font_cache.h"
#include "model/font_faces.h"

#include <cstdint>

namespace {

/// The screen's logical pixels per inch, vertically. The module object will keep the
/// value it reads at load; until then it is asked of the screen.
int ScreenPixelsPerInchY() {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return 96;
    const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixels;
}

uint16_t StyleBits(bool bold, bool italic, bool underline, bool strikeout, bool outline, bool shadow) {
    return static_cast<uint16_t>((bold ? kFontBold : 0) | (italic ? kFontItalic : 0) |
                                 (underline ? kFontUnderline : 0) | (strikeout ? kFontStrikeout : 0) |
                                 (outline ? kFontOutline : 0) | (shadow ? kFontShadow : 0));
}

/// The negative character height in pixels of `twips` at `resolution`, rounded to the
/// nearest pixel. Widened: a printer's resolution times a large height passes 2^31.
LONG PixelHeight(int resolution, uint16_t twips) {
    // Division truncates toward zero, so the half added first does the rounding: 200 twips at 96
    // pixels per inch give 19200 + 720 = 19920, and 19920 / -1440 is -13. At resolution 0 the
    // result is 0.
    const int64_t scaled = static_cast<int64_t>(resolution) * twips + kTwipsPerInch / 2;
    return static_cast<LONG>(scaled / -kTwipsPerInch);
}

} // namespace

FontRecord::~FontRecord() {
    FreePooledString(m_face);
}

CSSObject* FontRecord::Create() const {
    return new FontRecord();
}

// The entry is only forgotten, not released, because the record holds no claim on it. Resolution 0
// makes the next SelectInto at a real resolution take the font afresh.
void FontRecord::ForgetCachedFont() {
    m_resolution = 0;
    m_cachedFont = nullptr;
    m_cacheSerial = 0;
}

void FontRecord::CopyFrom(const CSSObject& source) {
    const auto& other = static_cast<const FontRecord&>(source);
    if (&other == this)
        return;
    // The face goes first because it is the step that can throw. It also forgets the cached font,
    // so the plain assignments below need not.
    SetFace(other.m_face);
    m_height = other.m_height;
    m_style = other.m_style & kFontStyleBits;
    m_color = other.m_color;
    m_charSet = other.m_charSet;
}

int FontRecord::Differs(const CSSObject& other) const {
    const auto& font = static_cast<const FontRecord&>(other);
    // The exclusive or keeps just the bits that differ: bold (1) against bold italic (3) leaves 2.
    if (m_height != font.m_height || ((m_style ^ font.m_style) & kFontStyleBits) != 0 ||
        m_color != font.m_color || m_charSet != font.m_charSet)
        return 1;
    // GetFace turns null into an empty text, so a record without a face equals one whose face is
    // empty.
    return CSSStrCompareNoCase(GetFace(), font.GetFace()) != 0 ? 1 : 0;
}

void FontRecord::Build(uint16_t height, bool bold, bool italic, bool underline, bool strikeout, bool outline,
                       bool shadow, uint16_t color, const char* face, uint8_t charSet) {
    SetFace(face);
    m_height = height;
    m_style = StyleBits(bold, italic, underline, strikeout, outline, shadow);
    m_color = color;
    m_charSet = charSet;
}

void FontRecord::SetFace(const char* face) {
    if (!PoolStrAssign(m_face, face))
        ThrowMemoryException();
    ForgetCachedFont();
}

LOGFONTA FontRecord::ToLogFont(int resolution) const {
    // This is a copy, so the shared template stays as it is. The font cache compares keys byte for
    // byte, which is why fields not set below must come from the template unchanged.
    LOGFONTA font = FontFaceList::Lookup(m_face);
    font.lfHeight = PixelHeight(resolution, m_height);
    font.lfWeight = IsBold() ? FW_BOLD : FW_NORMAL;
    font.lfItalic = IsItalic() ? TRUE : FALSE;
    font.lfUnderline = IsUnderline() ? TRUE : FALSE;
    font.lfStrikeOut = IsStrikeout() ? TRUE : FALSE;
    font.lfCharSet = m_charSet;
    return font;
}

LOGFONTA FontRecord::ToScreenLogFont() const {
    return ToLogFont(ScreenPixelsPerInchY());
}

FontCacheEntry* FontRecord::SelectInto(CSSDC& dc) {
    HDC measuring = dc.GetAttribDC() ? dc.GetAttribDC() : dc.GetSafeHdc();
    const int pixels = GetDeviceCaps(measuring, LOGPIXELSY);
    const auto resolution = static_cast<uint16_t>(pixels < 0 ? 0 : pixels > UINT16_MAX ? UINT16_MAX : pixels);
    if (resolution != m_resolution) {
        m_cachedFont = nullptr;
        // Must be set before Acquire, which builds its key through ToLogFont() and so reads this
        // resolution.
        m_resolution = resolution;
    }
    FontCache& cache = GetFontCache();
    FontCacheEntry* entry = m_cachedFont;
    // The handle is tested as well as the serial: when creating a font fails, the evicted entry
    // has lost its font but still carries its old serial.
    if (entry && entry->GetHandle() && entry->GetSerial() == m_cacheSerial) {
        cache.MoveToHead(entry);
    } else {
        entry = cache.Acquire(*this);
        m_cachedFont = entry;
        m_cacheSerial = entry->GetSerial();
    }
    dc.SelectObject(entry);
    return entry;
}

CSSObject** AddSlot(CSSObArray& fonts) {
    // With fonts 0 to 3 present, the first append makes slot 4 and the second returns slot 5.
    if (fonts.GetSize() == 4)
        fonts.Append(); // font 4: Excel files skip it, the built-in font 4 fills it later
    return fonts.Append();
}
