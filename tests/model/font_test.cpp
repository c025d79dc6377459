// Font records, their LOGFONTs at device resolutions, the face templates and the GDI
// font cache, against the real GDI.
#include "model/font_cache.h"
#include "model/font_faces.h"
#include "model/font_record.h"

#include "foundation/device_context.h"
#include "foundation/object_base.h"
#include "model/intl_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A memory device context in its wrapper, for the test's lifetime; its original
/// font comes back before the wrapper deletes it.
class MemoryDC {
public:
    MemoryDC() {
        // The null argument asks for a memory DC compatible with the screen, so its LOGPIXELSY is
        // the display's and the tests run without a window.
        m_dc.Attach(CreateCompatibleDC(nullptr));
        // Kept so that the destructor can put it back. A font still selected into a DC cannot be
        // deleted properly, and the fonts the tests select belong to the cache.
        m_font = GetCurrentObject(m_dc.GetSafeHdc(), OBJ_FONT);
    }
    // This body runs before m_dc is destroyed, so the handle is still valid for SelectObject.
    ~MemoryDC() { SelectObject(m_dc.GetSafeHdc(), m_font); }
    // The two conversions let one object go both to SelectInto, which takes the wrapper, and to
    // plain GDI calls, which take the handle.
    operator CSSDC&() { return m_dc; }
    operator HDC() const { return m_dc.GetSafeHdc(); }

private:
    CSSDC m_dc;
    HGDIOBJ m_font = nullptr;
};

// Builds a record from a height in twips, a twentieth of a point, and unpacks the style word into
// the separate flags that Build takes. The caller owns the result; tests that put it into a table
// hand it over with release().
std::unique_ptr<FontRecord> MakeFont(uint16_t height, const char* face = "Liberation Sans",
                                     uint16_t style = 0, uint16_t color = 0, uint8_t charSet = ANSI_CHARSET) {
    auto font = std::make_unique<FontRecord>();
    font->Build(height, style & kFontBold, style & kFontItalic, style & kFontUnderline,
                style & kFontStrikeout, style & kFontOutline, style & kFontShadow, color, face, charSet);
    return font;
}

/// The LOGFONT of the font that `dc` has selected.
LOGFONTA SelectedLogFont(HDC dc) {
    LOGFONTA font{};
    // GetObject returns the LOGFONT the font was created with, not the face and size the font
    // mapper chose, so comparisons on it hold even where a face is not installed.
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    return font;
}

/// Heights no other test uses, so that the process-wide cache holds none of them yet.
uint16_t FreshHeight() {
    // The counter lives across tests; the first height handed out is 2020. Steps of 20 twips are
    // 1.33 pixels at 96 dpi, so neighbours still round to different LOGFONT heights: 2020 gives
    // 135, 2040 gives 136, 2060 gives 137. Smaller steps could make two fresh heights share one
    // cached font.
    static uint16_t next = 2000;
    next += 20;
    return next;
}

TEST(FontLogFont, HeightsAtDeviceResolutions) {
    struct Case {
        int resolution;
        uint16_t twips;
        LONG height;
    };
    // The expected height is twips * resolution / 1440, rounded and negated, because a negative
    // lfHeight asks for a character height: 200 * 96 / 1440 = 13.33 gives -13, and 200 * 120 /
    // 1440 = 16.67 gives -17. In the last row the product 4,294,836,225 no longer fits a signed
    // 32-bit integer.
    const Case cases[] = {
        {96, 200, -13}, {120, 200, -17},          {600, 200, -83}, {72, 200, -10},
        {96, 0, 0},     {96, 180, -12},           // 12.5 pixels round up
        {0, 200, 0},    {65535, 65535, -2982525}, // no overflow at the widest fields
    };
    auto font = MakeFont(0);
    for (const Case& c : cases) {
        // One record is rebuilt for each row, so this also checks that Build replaces the height
        // of the row before.
        font->Build(c.twips, false, false, false, false, false, false, 0, "Liberation Sans", 0);
        EXPECT_EQ(font->ToLogFont(c.resolution).lfHeight, c.height) << c.resolution << " dpi, " << c.twips;
    }
}

TEST(FontLogFont, SelectingIntoAMemoryDCTakesItsResolution) {
    MemoryDC dc;
    const int resolution = GetDeviceCaps(dc, LOGPIXELSY);
    auto font = MakeFont(200);
    // Selecting does three things that the next lines check: it stores the DC's resolution in the
    // record, returns the cache entry, and leaves that entry's handle selected in the DC.
    FontCacheEntry* entry = font->SelectInto(dc);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(font->GetResolution(), resolution);
    // Without an argument ToLogFont uses the resolution stored by the last selection.
    EXPECT_EQ(font->ToLogFont().lfHeight, font->ToLogFont(resolution).lfHeight);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), entry->GetHandle());
    // At 96 dpi the literal -13 checks the result independently of ToLogFont; at another display
    // resolution the record's own conversion has to serve as the expectation.
    EXPECT_EQ(SelectedLogFont(dc).lfHeight, resolution == 96 ? -13 : font->ToLogFont(resolution).lfHeight);

    // A DC from GetDC has to go back through ReleaseDC; it must not be deleted like the memory DC
    // above.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(font->ToScreenLogFont().lfHeight, font->ToLogFont(GetDeviceCaps(screen, LOGPIXELSY)).lfHeight);
    ReleaseDC(nullptr, screen);
}

TEST(FontLogFont, StyleAndCharacterSet) {
    struct Case {
        uint16_t style;
        LONG weight;
        BYTE italic, underline, strikeout;
    };
    // LOGFONT has no field for outline or shadow, so the fourth row expects underline alone
    // although three bits are set. The record itself still keeps those bits, which the GetStyle
    // check in the loop shows.
    const Case cases[] = {
        {0, FW_NORMAL, 0, 0, 0},
        {kFontBold, FW_BOLD, 0, 0, 0},
        {kFontItalic | kFontStrikeout, FW_NORMAL, 1, 0, 1},
        {kFontUnderline | kFontOutline | kFontShadow, FW_NORMAL, 0, 1, 0},
        {kFontStyleBits, FW_BOLD, 1, 1, 1},
    };
    for (const Case& c : cases) {
        auto font = MakeFont(200, "Liberation Sans", c.style, 0, SHIFTJIS_CHARSET);
        EXPECT_EQ(font->GetStyle(), c.style);
        const LOGFONTA logFont = font->ToLogFont(96);
        EXPECT_EQ(logFont.lfWeight, c.weight) << c.style;
        EXPECT_EQ(logFont.lfItalic, c.italic) << c.style;
        EXPECT_EQ(logFont.lfUnderline, c.underline) << c.style;
        EXPECT_EQ(logFont.lfStrikeOut, c.strikeout) << c.style;
        EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_STREQ(logFont.lfFaceName, "Liberation Sans");
    }
}

TEST(FontRecords, DiffersAndInterning) {
    struct Case {
        const char* what;
        std::unique_ptr<FontRecord> other;
        int differs;
    };
    // A lambda rather than one shared object, because each use needs a record of its own: the
    // table takes one over and the comparisons make fresh ones.
    auto base = [] { return MakeFont(200, "Arial", kFontBold, 10, ANSI_CHARSET); };
    // A face that differs in case counts as equal, while a single changed style bit, height,
    // colour, character set or face makes a record different. A null face is a legal input and
    // differs from "Arial".
    Case cases[] = {
        {"same", base(), 0},
        {"face case", MakeFont(200, "aRIAL", kFontBold, 10, ANSI_CHARSET), 0},
        {"style bit 5", MakeFont(200, "Arial", kFontBold | kFontShadow, 10, ANSI_CHARSET), 1},
        {"style bit 4", MakeFont(200, "Arial", kFontBold | kFontOutline, 10, ANSI_CHARSET), 1},
        {"height", MakeFont(220, "Arial", kFontBold, 10, ANSI_CHARSET), 1},
        {"colour", MakeFont(200, "Arial", kFontBold, 11, ANSI_CHARSET), 1},
        {"character set", MakeFont(200, "Arial", kFontBold, 10, GREEK_CHARSET), 1},
        {"face", MakeFont(200, "Arial Black", kFontBold, 10, ANSI_CHARSET), 1},
        {"no face", MakeFont(200, nullptr, kFontBold, 10, ANSI_CHARSET), 1},
    };
    CSSObTable table(255, 0);
    // The base record takes index 0, which the loop uses as the sign that a case was recognised as
    // a duplicate.
    ASSERT_EQ(table.FindOrAdd(base().release()), 0);
    for (Case& c : cases) {
        EXPECT_EQ(base()->Differs(*c.other), c.differs) << c.what;
        // Compared both ways round, since the result must not depend on which record is asked.
        EXPECT_EQ(c.other->Differs(*base()), c.differs) << c.what;
        // This has to follow the comparisons: release() leaves c.other empty, so using it
        // afterwards would dereference null.
        const int index = table.FindOrAdd(c.other.release());
        EXPECT_EQ(index == 0, c.differs == 0) << c.what;
    }
    // The base record plus the seven differing cases make 8; "same" and "face case" were found at
    // index 0 and added nothing.
    EXPECT_EQ(table.GetSize(), 8);
}

TEST(FontRecords, CopiesAndNewFacesForgetTheCachedFont) {
    MemoryDC dc;
    auto source = MakeFont(FreshHeight(), "Liberation Serif", kFontItalic | kFontShadow, 12, ANSI_CHARSET);
    // Create returns a new, blank record through the base class pointer, hence the cast; its empty
    // face shows that it copies nothing from the source.
    auto copy = std::unique_ptr<FontRecord>(static_cast<FontRecord*>(source->Create()));
    EXPECT_STREQ(copy->GetFace(), "");
    // Selected before copying so that the record has a cached font and a resolution to lose.
    // Without this step the two checks after CopyFrom would pass on a record that never had
    // either.
    ASSERT_NE(copy->SelectInto(dc), nullptr);
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->Differs(*source), 0);
    EXPECT_EQ(copy->GetResolution(), 0);
    EXPECT_EQ(copy->GetCachedFont(), nullptr);
    EXPECT_NE(copy->GetFace(), source->GetFace()); // the face is the copy's own

    // Gives the record a cached font again, so that SetFace has something to drop. If it kept the
    // entry, the next SelectInto could reuse the old "Liberation Serif" font.
    copy->SelectInto(dc);
    copy->SetFace("Liberation Mono");
    EXPECT_EQ(copy->GetCachedFont(), nullptr);
    copy->SelectInto(dc);
    EXPECT_STREQ(SelectedLogFont(dc).lfFaceName, "Liberation Mono");
}

TEST(FontFaces, OldFacesAreDrawnWithTheirStandIns) {
    struct Case {
        const char* face;
        const char* drawn;
    };
    // "HELV" and "geneva" show that the lookup ignores case. "Helvetica" begins with "Helv" yet
    // keeps its name, so whole names are compared, not prefixes.
    const Case cases[] = {
        {"Helv", "MS Sans Serif"},  {"HELV", "MS Sans Serif"}, {"geneva", "Arial"},
        {"Helvetica", "Helvetica"}, {"Arial", "Arial"},
    };
    MemoryDC dc;
    for (const Case& c : cases) {
        auto font = MakeFont(FreshHeight(), c.face);
        EXPECT_STREQ(font->ToLogFont(96).lfFaceName, c.drawn) << c.face;
        // The same face is checked a second time on the created font, which proves that the
        // replacement name reaches GDI and not just the LOGFONT computed by the record.
        font->SelectInto(dc);
        EXPECT_STREQ(SelectedLogFont(dc).lfFaceName, c.drawn) << c.face;
    }
}

int CALLBACK FirstFamily(const LOGFONTA* family, const TEXTMETRICA*, DWORD, LPARAM param) {
    *reinterpret_cast<LOGFONTA*>(param) = *family;
    // Returning 0 stops the enumeration after the first family. EnumFontFamilies passes on the
    // callback's last result, so the caller reads 0 as "found".
    return 0;
}

TEST(FontFaces, TemplatesTakeTheScreenFamilyOrTheRegionalCharacterSet) {
    HDC screen = GetDC(nullptr);
    LOGFONTA family{};
    // Asks GDI directly for the family, giving an expectation that does not come from the code
    // under test.
    const bool found = EnumFontFamiliesA(screen, "Liberation Mono", FirstFamily, LPARAM(&family)) == 0;
    ReleaseDC(nullptr, screen);

    const LOGFONTA& mono = FontFaceList::Lookup("liberation MONO");
    EXPECT_EQ(&FontFaceList::Lookup("Liberation Mono"), &mono); // one template per face
    EXPECT_EQ(mono.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(mono.lfQuality, DRAFT_QUALITY);
    // The family's character set and pitch can be compared only where the font is installed; the
    // checks above this hold either way.
    if (found) {
        EXPECT_EQ(mono.lfCharSet, family.lfCharSet);
        EXPECT_EQ(mono.lfPitchAndFamily, family.lfPitchAndFamily);
    }

    // For a face the screen does not have, the template falls back to the regional character set
    // and leaves pitch, height and weight at zero.
    const LOGFONTA& missing = FontFaceList::Lookup("No Such Face Here");
    EXPECT_EQ(missing.lfCharSet, g_intlSettings.charSet);
    EXPECT_EQ(missing.lfPitchAndFamily, 0);
    EXPECT_EQ(missing.lfHeight, 0);
    EXPECT_EQ(missing.lfWeight, 0);
    EXPECT_EQ(missing.lfClipPrecision, CLIP_DEFAULT_PRECIS);

    // A face longer than a LOGFONT holds is kept cut and found again.
    const std::string longFace(60, 'x');
    const LOGFONTA& cut = FontFaceList::Lookup(longFace.c_str());
    // LF_FACESIZE is 32 including the terminator, so 31 of the 60 characters remain.
    EXPECT_EQ(strlen(cut.lfFaceName), size_t(LF_FACESIZE - 1));
    const int count = FontFaceList::GetCount();
    // The search must compare the name as it was cut. Matching all 60 characters against the
    // stored 31 would fail and add another template at each lookup, which the unchanged count
    // rules out.
    EXPECT_EQ(&FontFaceList::Lookup(longFace.c_str()), &cut);
    EXPECT_EQ(FontFaceList::GetCount(), count);
    // A null face is accepted and yields a template with an empty name.
    EXPECT_EQ(FontFaceList::Lookup(nullptr).lfFaceName[0], '\0');
}

//===-- The cache, on a cache of its own ---------------------------------===//

LOGFONTA Key(uint16_t height) {
    return MakeFont(height)->ToLogFont(96);
}

TEST(FontCacheEviction, TheNinthFontEvictsTheLeastRecentlyUsed) {
    FontCache cache;
    // serials[i] belongs to the font of 100 + 20 * i twips; the checks further down index it that
    // way.
    std::vector<uint64_t> serials;
    for (uint16_t i = 0; i < 9; ++i) {
        FontCacheEntry* entry = cache.Acquire(Key(100 + 20 * i));
        ASSERT_NE(entry->GetHandle(), nullptr);
        EXPECT_EQ(cache.GetMostRecent(), entry);
        serials.push_back(entry->GetSerial());
    }
    EXPECT_EQ(cache.GetEntryCount(), FontCache::kFontCacheEntries);
    // The ninth font, 260 twips, took the place of the oldest, 100 twips; the loop below finds the
    // other eight still cached.
    EXPECT_EQ(cache.Find(Key(100)), nullptr);
    for (uint16_t i = 1; i < 9; ++i)
        EXPECT_NE(cache.Find(Key(100 + 20 * i)), nullptr) << i;

    // Taking a cached font again creates nothing; the first font is made anew, with a
    // new serial, in place of the least recently used.
    const uint64_t counter = cache.GetSerialCounter();
    // This hit also makes 140 the most recent. The oldest is then 120, so the next new font evicts
    // 120 and spares 140, as the two Find calls below confirm.
    EXPECT_EQ(cache.Acquire(Key(140))->GetSerial(), serials[2]);
    EXPECT_EQ(cache.GetSerialCounter(), counter);
    FontCacheEntry* again = cache.Acquire(Key(100));
    EXPECT_GT(again->GetSerial(), serials[8]);
    EXPECT_EQ(cache.Find(Key(120)), nullptr);
    EXPECT_NE(cache.Find(Key(140)), nullptr);
    // Reads the GDI object itself, not the key, to show that the new handle really holds the
    // 100-twip font.
    LOGFONTA made{};
    GetObjectA(again->GetHandle(), sizeof made, &made);
    EXPECT_EQ(made.lfHeight, Key(100).lfHeight);
}

TEST(FontCacheEviction, AHeldEntryIsNeverEvicted) {
    FontCache cache;
    FontCacheEntry* held = cache.Acquire(Key(100));
    // Touch puts a hold on the entry and Release takes it off; an entry with a hold is passed over
    // when a place is needed.
    held->Touch();
    // The handle is kept for comparison because an entry can be given another font in place: the
    // same entry pointer alone would not prove that the font survived.
    const HFONT font = held->GetHandle();
    for (uint16_t i = 1; i <= 8; ++i)
        cache.Acquire(Key(100 + 20 * i));
    EXPECT_EQ(cache.Find(Key(100)), held);
    EXPECT_EQ(held->GetHandle(), font);
    EXPECT_EQ(cache.Find(Key(120)), nullptr); // the least recent one not held went instead
    EXPECT_EQ(cache.GetEntryCount(), FontCache::kFontCacheEntries);

    held->Release();
    EXPECT_EQ(held->GetHoldCount(), 0);
    // Eight new fonts, 280 to 420 twips, are enough to replace the eight cached ones, so the
    // released entry has to go as well.
    for (uint16_t i = 9; i <= 16; ++i)
        cache.Acquire(Key(100 + 20 * i));
    EXPECT_EQ(cache.Find(Key(100)), nullptr);
}

TEST(FontCacheEviction, WhenEveryEntryIsHeldTheCacheGrows) {
    FontCache cache;
    std::vector<FontCacheEntry*> held;
    for (uint16_t i = 0; i < FontCache::kFontCacheEntries; ++i) {
        held.push_back(cache.Acquire(Key(100 + 20 * i)));
        held.back()->Touch();
    }
    // The eight entries are held, so none can be evicted and the ninth font needs an additional
    // entry.
    FontCacheEntry* extra = cache.Acquire(Key(900));
    EXPECT_NE(extra->GetHandle(), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), FontCache::kFontCacheEntries + 1);
    for (uint16_t i = 0; i < FontCache::kFontCacheEntries; ++i) {
        // GetObjectType returns 0 for a deleted handle, so this detects a held font that was
        // destroyed when the cache grew.
        EXPECT_EQ(GetObjectType(held[i]->GetHandle()), DWORD(OBJ_FONT)) << i;
        EXPECT_EQ(held[i]->GetKey().lfHeight, Key(100 + 20 * i).lfHeight) << i;
        held[i]->Release();
    }
    // Once released, the entries are evicted again, oldest first; the cache keeps its size.
    cache.Acquire(Key(920));
    // 100 twips was acquired first and has lost its hold, so the font of 920 twips replaced it
    // instead of adding a tenth entry.
    EXPECT_EQ(cache.Find(Key(100)), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), FontCache::kFontCacheEntries + 1);
}

//===-- Records through the process's cache -------------------------------===//

TEST(FontCacheRecords, ARecordReusesItsEntryUntilAnotherFontTakesIt) {
    MemoryDC dc;
    auto first = MakeFont(FreshHeight());
    FontCacheEntry* entry = first->SelectInto(dc);
    const uint64_t serial = entry->GetSerial();
    EXPECT_EQ(first->GetCachedFont(), entry);
    // The record remembers the entry together with its serial. The pointer alone is not enough,
    // since the entry can later hold another font under a new serial.
    EXPECT_EQ(first->GetCacheSerial(), serial);
    EXPECT_EQ(first->SelectInto(dc), entry);
    EXPECT_EQ(entry->GetSerial(), serial);

    // Eight other fonts push the first one's entry out and take it over.
    std::vector<std::unique_ptr<FontRecord>> others;
    for (int i = 0; i < FontCache::kFontCacheEntries; ++i) {
        others.push_back(MakeFont(FreshHeight()));
        others.back()->SelectInto(dc);
    }
    // A precondition for what follows: unless the first font has really left the cache, the next
    // selection would not exercise the stale entry.
    ASSERT_EQ(GetFontCache().Find(first->ToLogFont()), nullptr);
    FontCacheEntry* anew = first->SelectInto(dc);
    EXPECT_GT(anew->GetSerial(), serial);
    EXPECT_EQ(SelectedLogFont(dc).lfHeight, first->ToLogFont().lfHeight);
}

// A 16-bit serial comes round again after 65536 fonts: the record would then take an
// entry that holds another font for its own. The serial must never repeat.
TEST(FontCacheRecords, ASerialThatANarrowCountWouldRepeatDoesNotFoolTheRecord) {
    MemoryDC dc;
    FontCache& cache = GetFontCache();
    auto first = MakeFont(FreshHeight());
    FontCacheEntry* entry = first->SelectInto(dc);
    const uint64_t serial = entry->GetSerial();

    // The eighth new font evicts the first one's entry, with serial + 65536.
    cache.SetSerialCounter(serial + 65536 - FontCache::kFontCacheEntries);
    std::vector<std::unique_ptr<FontRecord>> others;
    for (int i = 0; i < FontCache::kFontCacheEntries; ++i) {
        others.push_back(MakeFont(FreshHeight()));
        others.back()->SelectInto(dc);
    }
    // These three assertions establish the trap: the record's old entry was reused, its serial
    // agrees in the low 16 bits, and it holds a font of another height.
    ASSERT_EQ(entry->GetSerial(), serial + 65536);
    ASSERT_EQ(uint16_t(entry->GetSerial()), uint16_t(serial));
    ASSERT_NE(entry->GetKey().lfHeight, first->ToLogFont().lfHeight);

    first->SelectInto(dc);
    EXPECT_EQ(SelectedLogFont(dc).lfHeight, first->ToLogFont().lfHeight);
    // The old entry was filled last and is therefore the most recent, so the font made anew has to
    // land in a different one.
    EXPECT_NE(first->GetCachedFont(), entry);
}

TEST(FontCacheRecords, ANewResolutionTakesANewFont) {
    MemoryDC dc;
    auto font = MakeFont(FreshHeight());
    // The first selection stores the memory DC's resolution and font in the record; the metafile
    // selection below must not reuse them if its resolution differs.
    font->SelectInto(dc);
    const LONG screenHeight = SelectedLogFont(dc).lfHeight;

    // An enhanced-metafile context answers for its reference device; where that is not
    // the memory context's resolution the height follows it.
    HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(metafile, nullptr);
    const int resolution = GetDeviceCaps(metafile, LOGPIXELSY);
    // FromHandle supplies a wrapper for a DC that the test created itself and later closes through
    // the raw handle.
    FontCacheEntry* entry = font->SelectInto(*CSSDC::FromHandle(metafile));
    EXPECT_EQ(font->GetResolution(), resolution);
    EXPECT_EQ(entry->GetKey().lfHeight, font->ToLogFont(resolution).lfHeight);
    if (resolution == GetDeviceCaps(dc, LOGPIXELSY)) {
        EXPECT_EQ(entry->GetKey().lfHeight, screenHeight);
    }
    // CloseEnhMetaFile ends the DC and returns a separate metafile handle, which needs its own
    // delete.
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
}

//===-- Font slots of file readers -----------------------------------------===//

TEST(FontSlots, FilesSkipFontFour) {
    struct Case {
        int before;
        int after;
    };
    // Index 4 is left out. With four fonts the next index would be 4, so the new slot becomes 5
    // and the size jumps from 4 to 6; with three or five fonts the table grows by one.
    const Case cases[] = {{0, 1}, {3, 4}, {4, 6}, {5, 6}, {6, 7}};
    for (const Case& c : cases) {
        CSSObTable fonts(255, 0);
        fonts.EnsureSize(c.before);
        // AddSlot returns the address of the new last slot and leaves it to the caller to store
        // the font there.
        CSSObject** slot = AddSlot(fonts);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(fonts.GetSize(), c.after) << c.before;
        *slot = MakeFont(200).release();
        EXPECT_NE(fonts.GetAt(c.after - 1), nullptr) << c.before;
        if (c.before == 4) {
            // The skipped index remains as an empty entry, so code that walks such a table has to
            // expect a null there.
            EXPECT_EQ(fonts.GetAt(4), nullptr);
        }
    }
}

} // namespace
