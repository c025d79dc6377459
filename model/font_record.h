//===- model/font_record.h - Fonts of the workbook's font table ----*- C++ -*-===//
//
// FontRecord is an interned entry of the workbook's font table: face, height in
// twips, style bits, colour (a palette index) and character set. Cell formats refer
// to fonts by index. A record turns itself into a LOGFONT at a device resolution and
// selects its GDI font into a device context through the process-wide font cache,
// remembering the cache entry it used so that the next selection at the same
// resolution costs no lookup.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/object_base.h"

#include <windows.h>

#include <cstdint>

class CSSDC;
class FontCacheEntry;

/// Bits of FontRecord's style.
enum : uint16_t {
    kFontBold = 0x0001,
    kFontItalic = 0x0002,
    kFontUnderline = 0x0004,
    kFontStrikeout = 0x0008,
    kFontOutline = 0x0010, ///< carried by files; not drawn
    kFontShadow = 0x0020,  ///< carried by files; not drawn
    kFontStyleBits = 0x003F,
};

/// Twips per inch, the unit of font heights.
constexpr int kTwipsPerInch = 1440;

/// A font of the workbook's font table.
///
/// Invariants: only style bits 0-5 are ever set; the face is a pooled text or null
/// (no face); the cached entry, when set, was acquired at the recorded resolution and
/// counts only while its serial still equals the recorded serial. The record does
/// not own the cache entry.
class FontRecord : public PooledRecord {
public:
    /// No face, height 0, regular, colour 0, character set 0, no cached font.
    FontRecord() = default;
    FontRecord(const FontRecord&) = delete;
    FontRecord& operator=(const FontRecord&) = delete;
    /// Frees the face.
    ~FontRecord() override;

    CSSObject* Create() const override;
    /// Height, style, colour, face and character set of `source`; the cached font is
    /// forgotten. Throws CSSMemoryException (the record is then unchanged).
    void CopyFrom(const CSSObject& source) override;
    /// 1 when height, style, colour or character set differ, or the faces differ
    /// ignoring case; else 0.
    int Differs(const CSSObject& other) const override;

    /// Sets every field; the face is copied and the cached font forgotten. Throws
    /// CSSMemoryException (the record is then unchanged).
    void Build(uint16_t height, bool bold, bool italic, bool underline, bool strikeout, bool outline,
               bool shadow, uint16_t color, const char* face, uint8_t charSet);
    /// Copies `face` (null for none) and forgets the cached font. Throws
    /// CSSMemoryException (the record is then unchanged).
    void SetFace(const char* face);

    uint16_t GetHeight() const { return m_height; }
    uint16_t GetStyle() const { return m_style; }
    bool IsBold() const { return (m_style & kFontBold) != 0; }
    bool IsItalic() const { return (m_style & kFontItalic) != 0; }
    bool IsUnderline() const { return (m_style & kFontUnderline) != 0; }
    bool IsStrikeout() const { return (m_style & kFontStrikeout) != 0; }
    uint16_t GetColor() const { return m_color; }
    /// The face; empty, never null, when the record has none.
    const char* GetFace() const { return m_face ? m_face : ""; }
    uint8_t GetCharSet() const { return m_charSet; }
    /// The device resolution the cached font was taken for; 0 when none.
    uint16_t GetResolution() const { return m_resolution; }
    /// The cache entry last used, valid only while its serial is GetCacheSerial().
    FontCacheEntry* GetCachedFont() const { return m_cachedFont; }
    uint64_t GetCacheSerial() const { return m_cacheSerial; }

    /// The LOGFONT of the record at `resolution` pixels per inch: its face's template
    /// (FontFaceList::Lookup) with lfHeight = (resolution x height + 720) / -1440, the
    /// character height in pixels rounded to the nearest, negated; weight 700 when bold,
    /// else 400; italic, underline and strikeout from the style; the record's character
    /// set. Throws CSSMemoryException when a new face template cannot be had.
    LOGFONTA ToLogFont(int resolution) const;
    /// ToLogFont at the resolution the cached font was taken for.
    LOGFONTA ToLogFont() const { return ToLogFont(m_resolution); }
    /// ToLogFont at the screen's vertical resolution.
    LOGFONTA ToScreenLogFont() const;

    /// Selects the record's font at the vertical resolution of `dc`'s attribute context
    /// (the one that measures; the output context without one) into both contexts: the cached
    /// entry when it was taken at that resolution and still holds the record's font,
    /// else one acquired from the font cache (made the most recently used either way).
    /// Returns the entry, which the caller holds (Touch) while the font stays selected.
    /// Throws CSSResourceException when the font cannot be created.
    FontCacheEntry* SelectInto(CSSDC& dc);

private:
    void ForgetCachedFont();

    uint16_t m_height = 0;
    uint16_t m_resolution = 0;
    uint16_t m_style = 0;
    uint16_t m_color = 0;
    char* m_face = nullptr;
    uint8_t m_charSet = 0;
    FontCacheEntry* m_cachedFont = nullptr;
    uint64_t m_cacheSerial = 0;
};

/// Appends a slot for the next font read from a file and returns its address. The
/// table grows by one slot, but by two when it holds exactly 4, since files number
/// their fonts without a font 4: that slot stays empty until the workbook puts its
/// built-in font 4 there. Throws CSSMemoryException.
CSSObject** AddSlot(CSSObArray& fonts);
