//===- fileio/html_scanner.cpp - Tags and attributes of a line of HTML ------===//
//
// Every step that moves over a character checks the end of the text first, and a
// double-byte character counts as two bytes only when both are there: a lead byte
// that is the last byte of the text ends the scan, it never carries it past the end.
//
//===----------------------------------------------------------------------===//

#include "fileio/html_scanner.h"

#include "foundation/mbcs_strings.h"

#include <oleauto.h>

#include <array>

namespace {

/// The US English locale, in which numbers of attributes are written.
constexpr LCID kUsEnglish = 1033;

std::array<uint8_t, 256> BuildHtmlCaseTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
    return table;
}

uint8_t Byte(const char* text, size_t at) {
    return static_cast<uint8_t>(text[at]);
}

bool IsLetter(uint8_t b) {
    const uint8_t upper = HtmlCaseTable()[b];
    return upper >= 'A' && upper <= 'Z';
}

bool IsDigit(uint8_t b) {
    return b >= '0' && b <= '9';
}

bool IsBlank(uint8_t b) {
    return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '\f' || b == '\v';
}

/// Bytes of the character at \p at: 2 for a double-byte character whose trail byte
/// is there, else 1 (a lead byte last counts alone, and the caller sees the end next).
size_t CharLength(const char* text, size_t at, size_t end) {
    return IsLeadByteValue(Byte(text, at)) && at + 1 < end ? 2 : 1;
}

/// Moves over a name (letters, digits and double-byte characters) from \p at; the
/// offset of the first byte that is none of these, or \p end. A lead byte without
/// its trail byte ends the name at the end.
size_t SkipName(const char* text, size_t at, size_t end) {
    while (at < end) {
        const uint8_t b = Byte(text, at);
        if (IsLeadByteValue(b)) {
            if (at + 1 >= end)
                return end;
            at += 2;
        } else if (IsLetter(b) || IsDigit(b)) {
            ++at;
        } else {
            break;
        }
    }
    return at;
}

} // namespace

const uint8_t* HtmlCaseTable() {
    static const std::array<uint8_t, 256> table = BuildHtmlCaseTable();
    return table.data();
}

std::string HtmlUpperCase(const char* text, size_t length) {
    std::string upper(text, length);
    const uint8_t* table = HtmlCaseTable();
    for (size_t i = 0; i < length;) {
        const size_t n = CharLength(text, i, length);
        if (n == 1)
            upper[i] = static_cast<char>(table[Byte(text, i)]);
        i += n;
    }
    return upper;
}

//===-- Tags ---------------------------------------------------------------===//

void HtmlScanner::SetText(const char* text, size_t length) {
    m_text.assign(text, length);
    m_end = length;
    m_position = 0;
    m_tagStart = m_nameStart = m_nameEnd = 0;
    m_nameEndsTag = false;
}

size_t HtmlScanner::FindTagOpening(size_t from) const {
    const char* text = m_text.c_str();
    for (size_t at = from; at < m_end; at += CharLength(text, at, m_end)) {
        if (text[at] != '<' || at + 1 >= m_end)
            continue;
        const uint8_t next = Byte(text, at + 1);
        if (IsLetter(next))
            return at;
        if (next == '/' && at + 2 < m_end && IsLetter(Byte(text, at + 2)))
            return at;
    }
    return m_end;
}

BOOL HtmlScanner::NextTag() {
    const size_t opening = FindTagOpening(m_position);
    if (opening >= m_end) {
        m_position = m_end;
        return FALSE;
    }
    char* text = m_text.data();
    size_t nameStart = opening + 1;
    size_t at = nameStart;
    if (text[at] == '/')
        ++at;
    at = SkipName(text, at, m_end);
    if (at >= m_end) {
        m_position = m_end;
        return FALSE;
    }
    const bool endsTag = text[at] == '>';
    text[opening] = '\0';
    text[at] = '\0';
    const std::string upper = HtmlUpperCase(text + nameStart, at - nameStart);
    upper.copy(text + nameStart, upper.size());
    m_tagStart = opening;
    m_nameStart = nameStart;
    m_nameEnd = at + 1;
    m_nameEndsTag = endsTag;
    size_t close = at;
    if (!endsTag) {
        bool quoted = false;
        for (close = at + 1; close < m_end; close += CharLength(text, close, m_end)) {
            if (text[close] == '"')
                quoted = !quoted;
            else if (text[close] == '>' && !quoted)
                break;
        }
        if (close >= m_end) {
            m_position = m_end;
            return FALSE;
        }
    }
    m_position = close + 1;
    return TRUE;
}

//===-- Attributes ---------------------------------------------------------===//

void HtmlAttrScanner::Init(const HtmlScanner& tags) {
    m_text = tags.GetText().c_str();
    m_end = tags.GetTagEnd() > 0 ? tags.GetTagEnd() - 1 : 0; // the '>'
    m_position = tags.NameEndsTag() ? m_end : tags.GetNameEnd();
    if (m_position > m_end)
        m_position = m_end;
    m_kind = kNoValue;
    m_name.clear();
    m_string.clear();
    m_number = 0;
}

BOOL HtmlAttrScanner::Next() {
    while (m_position < m_end && IsBlank(Byte(m_text, m_position)))
        ++m_position;
    if (m_position >= m_end || !IsLetter(Byte(m_text, m_position)))
        return FALSE;
    const size_t nameEnd = SkipName(m_text, m_position, m_end);
    m_name = HtmlUpperCase(m_text + m_position, nameEnd - m_position);
    m_kind = kNoValue;
    m_string.clear();
    m_number = 0;
    m_position = nameEnd;
    while (m_position < m_end && IsBlank(Byte(m_text, m_position)))
        ++m_position;
    if (m_position >= m_end || m_text[m_position] != '=')
        return TRUE;
    ++m_position;
    while (m_position < m_end && IsBlank(Byte(m_text, m_position)))
        ++m_position;
    if (m_position >= m_end)
        return TRUE;
    const uint8_t first = Byte(m_text, m_position);
    if (first == '"') {
        const size_t start = m_position + 1;
        size_t close = start;
        while (close < m_end && m_text[close] != '"')
            close += CharLength(m_text, close, m_end);
        if (close >= m_end) {
            // The tag's end was found outside quotes, so this cannot happen; a value
            // that is not closed is no value.
            m_position = m_end;
            return TRUE;
        }
        m_string.assign(m_text + start, close - start);
        m_kind = kStringValue;
        m_position = close + 1;
    } else if (IsDigit(first) || first == '+' || first == '-' || first == '.') {
        ReadNumber();
    }
    return TRUE;
}

void HtmlAttrScanner::ReadNumber() {
    const size_t start = m_position;
    while (m_position < m_end) {
        const uint8_t b = Byte(m_text, m_position);
        if (!(IsDigit(b) || b == '+' || b == '-' || b == '.' || b == 'e' || b == 'E'))
            break;
        ++m_position;
    }
    std::wstring wide;
    for (size_t i = start; i < m_position; ++i)
        wide.push_back(static_cast<wchar_t>(m_text[i]));
    double number = 0;
    if (SUCCEEDED(VarR8FromStr(wide.data(), kUsEnglish, 0, &number)))
        m_number = number;
    m_kind = kNumberValue;
}
