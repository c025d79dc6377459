//===- fileio/html_scanner.h - Tags and attributes of a line of HTML -*- C++ -*-===//
//
// A range is merged into an existing page in place of a named anchor. Finding the
// anchor needs no HTML parser: a small scanner walks the tags of one line at a time
// and another walks the attributes of the current tag. Names are compared without
// regard to the case of the letters a to z only (through one process-wide table), so
// the bytes of double-byte characters are never folded.
//
// Both scanners work on their own copy of the line and never read past its end:
// a page that ends inside an unfinished tag, an unclosed quote or after the lead byte
// of a double-byte character simply yields no more tags or attributes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

/// The table that maps the 256 byte values to themselves except a to z, which map to
/// A to Z. Built on first use.
const uint8_t* HtmlCaseTable();
/// Upper-cases \p text through the case table; double-byte characters stay as they are.
std::string HtmlUpperCase(const char* text, size_t length);

/// The tags of one line of a page.
///
/// Invariant: m_position <= m_end == m_text.size(); the name, when a tag was found,
/// lies in m_text and is NUL-terminated there.
class HtmlScanner {
public:
    /// Takes a copy of \p length bytes of \p text and starts at its beginning.
    void SetText(const char* text, size_t length);
    /// Finds the next tag from the position: TRUE with the tag's name (upper case, a
    /// closing tag's name starting with '/') and its extent, FALSE at the end of the
    /// text or when the text ends inside the tag.
    BOOL NextTag();

    /// The current tag's name.
    const char* GetName() const { return m_text.c_str() + m_nameStart; }
    /// Offset of the current tag's '<' in the line.
    size_t GetTagStart() const { return m_tagStart; }
    /// Offset just after the '>' that ends the current tag.
    size_t GetTagEnd() const { return m_position; }
    /// Offset of the first byte after the name (where the attributes begin).
    size_t GetNameEnd() const { return m_nameEnd; }
    /// Whether the name was ended by the tag's '>' itself (the tag has no attributes).
    bool NameEndsTag() const { return m_nameEndsTag; }
    /// The scanner's copy of the line (with NULs where names ended).
    const std::string& GetText() const { return m_text; }

private:
    /// Offset of the next '<' that starts a tag name, or m_end when there is none.
    size_t FindTagOpening(size_t from) const;

    std::string m_text;
    size_t m_tagStart = 0;
    size_t m_nameStart = 0;
    size_t m_nameEnd = 0;
    bool m_nameEndsTag = false;
    size_t m_position = 0;
    size_t m_end = 0;
};

/// The attributes of the current tag of an HtmlScanner.
class HtmlAttrScanner {
public:
    /// What the current attribute's value is.
    enum ValueKind : int { kNoValue = 0, kNumberValue = 1, kStringValue = 2 };

    /// Scans the text between the current tag's name and the '>' that ends the tag.
    void Init(const HtmlScanner& tags);
    /// TRUE with the next attribute, FALSE when no attribute starts.
    BOOL Next();

    int GetKind() const { return m_kind; }
    /// The attribute's name in upper case.
    const std::string& GetName() const { return m_name; }
    /// The value of a string attribute, without its quotes.
    const std::string& GetString() const { return m_string; }
    double GetNumber() const { return m_number; }

private:
    void ReadNumber();

    int m_kind = kNoValue;
    std::string m_name;
    std::string m_string;
    const char* m_text = nullptr;
    size_t m_position = 0;
    size_t m_end = 0;
    double m_number = 0;
};
