//===- model/font_cache.cpp - The process-wide cache of GDI fonts ---------===//

#include "model/font_cache.h"

#include "foundation/exceptions.h"
#include "model/font_record.h"

#include <cassert>
#include <cstring>
#include <new>

//===-- FontCacheEntry -----------------------------------------------------===//

void FontCacheEntry::Touch() {
    ++m_holds;
    m_cache->MoveToHead(this);
}

void FontCacheEntry::Release() {
    assert(m_holds > 0 && "a font cache entry released more often than touched");
    if (m_holds > 0)
        --m_holds;
}

void FontCacheEntry::DeleteFont() {
    // Entries are only emptied when no drawing holds them; should GDI still refuse,
    // the handle is dropped all the same, since the entry's key is about to change.
    if (GetHandle() && !DeleteObject())
        Detach();
}

//===-- FontCache ----------------------------------------------------------===//

FontCache::FontCache() {
    m_entries.reserve(kFontCacheEntries);
    for (int i = 0; i < kFontCacheEntries; ++i)
        AddEntry();
}

FontCache::~FontCache() = default;

FontCacheEntry* FontCache::AddEntry() {
    try {
        m_entries.push_back(std::make_unique<FontCacheEntry>(*this));
    } catch (const std::bad_alloc&) {
        ThrowMemoryException();
    }
    FontCacheEntry* entry = m_entries.back().get();
    // A new entry has no font: it goes last, where an eviction looks first.
    entry->m_previous = m_tail;
    entry->m_next = nullptr;
    if (m_tail)
        m_tail->m_next = entry;
    else
        m_head = entry;
    m_tail = entry;
    return entry;
}

void FontCache::Unlink(FontCacheEntry* entry) {
    if (entry->m_previous)
        entry->m_previous->m_next = entry->m_next;
    else
        m_head = entry->m_next;
    if (entry->m_next)
        entry->m_next->m_previous = entry->m_previous;
    else
        m_tail = entry->m_previous;
    entry->m_previous = entry->m_next = nullptr;
}

void FontCache::LinkAtHead(FontCacheEntry* entry) {
    entry->m_previous = nullptr;
    entry->m_next = m_head;
    if (m_head)
        m_head->m_previous = entry;
    else
        m_tail = entry;
    m_head = entry;
}

void FontCache::MoveToHead(FontCacheEntry* entry) {
    assert(entry->m_cache == this && "an entry of another cache");
    if (entry == m_head)
        return;
    Unlink(entry);
    LinkAtHead(entry);
}

FontCacheEntry* FontCache::Find(const LOGFONTA& key) const {
    for (FontCacheEntry* entry = m_head; entry; entry = entry->m_next)
        if (entry->GetHandle() && std::memcmp(&entry->m_key, &key, sizeof key) == 0)
            return entry;
    return nullptr;
}

void FontCache::CreateFont(FontCacheEntry* entry) {
    if (!entry->CreateFontIndirect(entry->m_key))
        ThrowResourceException();
    entry->m_serial = ++m_serialCounter;
}

FontCacheEntry* FontCache::Acquire(const FontRecord& record) {
    return Acquire(record.ToLogFont());
}

FontCacheEntry* FontCache::Acquire(const LOGFONTA& key) {
    FontCacheEntry* entry = Find(key);
    if (!entry) {
        for (FontCacheEntry* candidate = m_tail; candidate; candidate = candidate->m_previous)
            if (candidate->m_holds == 0) {
                entry = candidate;
                break;
            }
        // Every font is selected somewhere: deleting one would leave its device context
        // drawing with a dead font, so the cache grows instead. Drawing holds only a few
        // fonts at once, which bounds the growth.
        if (!entry)
            entry = AddEntry();
        entry->DeleteFont();
        entry->m_key = key;
        CreateFont(entry);
    }
    MoveToHead(entry);
    return entry;
}

FontCache& GetFontCache() {
    static FontCache cache;
    return cache;
}
