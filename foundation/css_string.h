//===- foundation/css_string.h - Growable and temporary strings --*- C++ -*-===//
//
// CSSString is the system's growable byte string; CSSTempString an owned,
// fixed-size character buffer. Both keep their bytes on the C heap and throw
// CSSMemoryException when the heap refuses.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

/// A growable NUL-terminated byte string.
///
/// Invariants: GetText() is never null; an empty string with no buffer points at one
/// process-wide empty text that is never freed (capacity 0); otherwise the buffer
/// holds capacity bytes, of which length + 1 are the text and its terminator. The
/// capacity grows in steps of 32 bytes.
class CSSString {
public:
    /// Growth step of the buffer, in bytes.
    static constexpr uint32_t kGrowth = 32;

    constexpr CSSString() noexcept : m_text(s_emptyText) {}
    explicit CSSString(const char* text) : CSSString() { Assign(text); }
    CSSString(const CSSString& other) : CSSString() { Assign(other.m_text); }
    CSSString(CSSString&& other) noexcept;
    CSSString& operator=(const CSSString& other);
    CSSString& operator=(CSSString&& other) noexcept;
    ~CSSString();

    /// Frees an own buffer; the string then uses the shared empty text.
    void Empty() noexcept;
    /// Ensures a capacity of at least n bytes, keeping the text.
    void Reserve(size_t n);
    /// Copies text in (it may lie inside this string); a null or empty text empties
    /// the string. Returns the text pointer.
    const char* Assign(const char* text);
    /// Appends text (it may lie inside this string, even be all of it); a null or
    /// empty text changes nothing. Returns the text pointer.
    const char* Append(const char* text);
    /// Empties the string, then loads string-table entry id (language library first,
    /// then the own module). TRUE when a non-empty text was loaded; the string then
    /// owns exactly the loaded text's bytes.
    BOOL LoadFromResource(UINT id);

    const char* GetText() const noexcept { return m_text; }
    uint32_t GetLength() const noexcept { return m_length; }
    uint32_t GetCapacity() const noexcept { return m_capacity; }
    bool IsEmpty() const noexcept { return m_length == 0; }

private:
    /// Grows the buffer to hold n bytes and hands back the replaced buffer (null
    /// when none), which the caller frees once it has copied what it needed from it.
    char* GrowKeepingOld(size_t n);

    static inline char s_emptyText[1] = {};

    char* m_text;
    uint32_t m_length = 0;
    uint32_t m_capacity = 0;
    uint32_t m_owner = 0; ///< kept for its users; the class itself only clears it
};

/// An owned character buffer of a fixed size, freed on destruction.
class CSSTempString {
public:
    /// An n-byte buffer (at least 1) holding an empty text.
    explicit CSSTempString(size_t n);
    /// An n-byte buffer (at least 1) holding as much of text as fits whole.
    /// Callers pass CSSStrSize(text) for a full copy.
    CSSTempString(size_t n, const char* text);
    CSSTempString(const CSSTempString&) = delete;
    CSSTempString& operator=(const CSSTempString&) = delete;
    ~CSSTempString();

    char* Get() const noexcept { return m_buffer; }
    size_t GetSize() const noexcept { return m_size; }

protected:
    /// Adopts a C-heap buffer of size bytes.
    CSSTempString(char* buffer, size_t size) noexcept : m_buffer(buffer), m_size(size) {}

private:
    char* m_buffer;
    size_t m_size;
};
