//===- model/font_cache.h - The process-wide cache of GDI fonts ----*- C++ -*-===//
//
// Painting a sheet selects the fonts of its cells over and over; creating a GDI font
// each time would be slow, and keeping one per font record would exhaust GDI. All
// fonts are therefore drawn through one small cache of GDI fonts keyed by their
// LOGFONT, most recently used first. A font record remembers the entry it last used
// together with the entry's serial, the creation count at which the entry's font was
// made: when the entry has since been given to another font its serial has moved on
// and the record acquires again. Serials are 64-bit, so a remembered serial never
// comes round again and a record never draws with a font that is not its own.
//
// Drawing code holds an entry (Touch) while its font is selected into a device
// context; a held entry is never evicted, and when every entry is held the cache
// takes one more entry rather than delete a font that is in use.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/gdi_objects.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class FontCache;
class FontRecord;

/// One GDI font of the cache (the font wrapper owns it) and the LOGFONT it was made
/// from.
///
/// Invariants: when the handle is not null it is a font made from the key, and the
/// serial is the cache's creation count at that moment. Entries live as long as their
/// cache, so the pointers that font records keep to them stay valid.
class FontCacheEntry : public CSSFont {
public:
    explicit FontCacheEntry(FontCache& cache) : m_cache(&cache) {}

    uint64_t GetSerial() const { return m_serial; }
    uint16_t GetHoldCount() const { return m_holds; }
    const LOGFONTA& GetKey() const { return m_key; }

    /// Holds the entry while its font is selected somewhere and makes it the most
    /// recently used.
    void Touch();
    /// Ends one hold of Touch. Releasing an entry that is not held changes nothing.
    void Release();

private:
    friend class FontCache;

    /// Deletes the font (when it can be deleted) and forgets the handle.
    void DeleteFont();

    FontCache* m_cache;
    uint64_t m_serial = 0;
    uint16_t m_holds = 0;
    FontCacheEntry* m_previous = nullptr;
    FontCacheEntry* m_next = nullptr;
    LOGFONTA m_key{};
};

/// A least-recently-used cache of GDI fonts.
///
/// Invariants: the recency list links every entry exactly once, most recently used
/// first; no two entries with a font have the same key; the cache holds
/// kFontCacheEntries entries, more only while every entry was held when a new font
/// was needed.
class FontCache {
public:
    static constexpr int kFontCacheEntries = 8;

    /// Eight entries without fonts.
    FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    /// Deletes every entry's font.
    ~FontCache();

    /// The entry with the font of `record` at the record's resolution
    /// (FontRecord::ToLogFont), made the most recently used. Throws CSSResourceException
    /// when the font cannot be created, CSSMemoryException when a further entry cannot
    /// be had.
    FontCacheEntry* Acquire(const FontRecord& record);
    /// The same for a LOGFONT: an entry with this key, its font made when it has none;
    /// else the least recently used entry that is not held takes the key and a new
    /// font; else a new entry.
    FontCacheEntry* Acquire(const LOGFONTA& key);
    /// The entry whose key equals `key` byte for byte and that has a font, or null.
    FontCacheEntry* Find(const LOGFONTA& key) const;

    /// Makes `entry` the most recently used.
    void MoveToHead(FontCacheEntry* entry);
    /// Entries, most recently used first.
    FontCacheEntry* GetMostRecent() const { return m_head; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    /// The creation count: the serial the last font made got.
    uint64_t GetSerialCounter() const { return m_serialCounter; }
    /// Sets the creation count; lets tests take it where a narrower count would wrap.
    void SetSerialCounter(uint64_t serial) { m_serialCounter = serial; }

private:
    FontCacheEntry* AddEntry();
    void Unlink(FontCacheEntry* entry);
    void LinkAtHead(FontCacheEntry* entry);
    /// Makes `entry`'s font from its key with the next serial; throws on failure.
    void CreateFont(FontCacheEntry* entry);

    std::vector<std::unique_ptr<FontCacheEntry>> m_entries;
    FontCacheEntry* m_head = nullptr;
    FontCacheEntry* m_tail = nullptr;
    uint64_t m_serialCounter = 0;
};

/// The process's font cache. Until the module object owns it, it is made at first use
/// and destroyed when the process exits.
FontCache& GetFontCache();
