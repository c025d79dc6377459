//===- foundation/css_string.cpp - Growable and temporary strings ---------===//
#include "foundation/css_string.h"

#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace {
// Keeps string bytes in malloc buffers owned by the object; HeapBytes turns a failed allocation
// into an exception. Empty strings share one static text marked by capacity 0, so Empty frees only
// when the capacity is nonzero. Assign and Append grow through GrowKeepingOld, copy the source,
// and only then free the replaced buffer, so a source inside the string stays readable.
char* HeapBytes(size_t n) {
    auto* bytes = static_cast<char*>(std::malloc(n));
    if (!bytes)
        ThrowMemoryException();
    return bytes;
}
} // namespace

CSSString::CSSString(CSSString&& other) noexcept
    : m_text(std::exchange(other.m_text, s_emptyText)), m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

CSSString& CSSString::operator=(const CSSString& other) {
    if (this != &other)
        Assign(other.m_text);
    return *this;
}

// Without the self test, Empty would free the text before it was taken over. The source is left as
// a valid empty string.
CSSString& CSSString::operator=(CSSString&& other) noexcept {
    if (this != &other) {
        Empty();
        m_text = std::exchange(other.m_text, s_emptyText);
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

CSSString::~CSSString() {
    m_owner = 0;
    Empty();
}

void CSSString::Empty() noexcept {
    if (m_capacity)
        std::free(m_text);
    m_text = s_emptyText;
    m_length = 0;
    m_capacity = 0;
}

char* CSSString::GrowKeepingOld(size_t n) {
    if (n <= m_capacity)
        return nullptr;
    // Rounding up adds at most 31 bytes, and kMost + 31 is 4294967295, so the new capacity fits 32
    // bits.
    constexpr size_t kMost = std::numeric_limits<uint32_t>::max() / kGrowth * kGrowth;
    if (n > kMost)
        ThrowMemoryException();
    // Steps count from the present capacity, which need not be a multiple of 32 after
    // LoadFromResource: growing from 10 to hold 20 takes (10 + 31) / 32 = 1 step and gives 42.
    const size_t steps = (n - m_capacity + kGrowth - 1) / kGrowth;
    const size_t capacity = m_capacity + steps * kGrowth;
    char* bytes = HeapBytes(capacity);
    std::memcpy(bytes, m_text, m_length + 1);
    char* old = m_capacity ? m_text : nullptr;
    m_text = bytes;
    m_capacity = static_cast<uint32_t>(capacity);
    return old;
}

void CSSString::Reserve(size_t n) {
    std::free(GrowKeepingOld(n));
}

const char* CSSString::Assign(const char* text) {
    if (!text || !*text) {
        Empty();
        return m_text;
    }
    const size_t length = std::strlen(text);
    char* old = GrowKeepingOld(length + 1); // text may live in the old buffer
    // When the text fits, no new buffer is made and the source may overlap the target, hence
    // memmove.
    std::memmove(m_text, text, length + 1);
    std::free(old);
    m_length = static_cast<uint32_t>(length);
    return m_text;
}

const char* CSSString::Append(const char* text) {
    if (!text || !*text)
        return m_text;
    const size_t add = std::strlen(text);
    const size_t length = m_length + add;
    char* old = GrowKeepingOld(length + 1); // text may be this very string
    std::memmove(m_text + m_length, text, add + 1);
    std::free(old);
    m_length = static_cast<uint32_t>(length);
    return m_text;
}

BOOL CSSString::LoadFromResource(UINT id) {
    Empty();
    char* buffer = nullptr;
    const size_t size = LoadResString(buffer, 256, id);
    // The size includes the terminator, so 1 is an empty text; like a failed load, it leaves the
    // string empty.
    if (size <= 1 || size > std::numeric_limits<uint32_t>::max()) {
        std::free(buffer);
        return FALSE;
    }
    // The loaded buffer was grown in whole steps; give back what the text does not use.
    if (char* exact = static_cast<char*>(std::realloc(buffer, size)))
        buffer = exact;
    m_text = buffer;
    m_length = static_cast<uint32_t>(size - 1);
    m_capacity = static_cast<uint32_t>(size);
    return TRUE;
}

CSSTempString::CSSTempString(size_t n) : m_buffer(HeapBytes(n ? n : 1)), m_size(n ? n : 1) {
    m_buffer[0] = '\0';
}

CSSTempString::CSSTempString(size_t n, const char* text) : CSSTempString(n) {
    // One byte is held back for the terminator; a null text leaves the empty text the first
    // constructor stored.
    if (text)
        CSSStrCopyN(m_buffer, text, m_size - 1);
}

CSSTempString::~CSSTempString() {
    std::free(m_buffer);
}
