//===- model/reference_text_inline.h - A1 reference readers, inline -*- C++ -*-===//
//
// The readers behind ParseCellRef and ParseAreaRef, inline for the formula parser,
// which reads a reference for nearly every operand: called out of line, the reader
// and its two corners cost more in calls and in results passed through memory than
// in reading the few bytes of "A1" or "$B$2:C10". reference_text.cpp builds the
// exported parsers from the same functions, so both read exactly the same text.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/mbcs_strings.h"

#include <utility>

namespace reference_inline {

/// Bits of a corner's parse flags, as reference_text.h names them.
constexpr int kColumnAbsolute = 0x1;
constexpr int kRowAbsolute = 0x2;

inline bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline int LetterValue(char c) {
    return (c >= 'a' ? c - 'a' : c - 'A') + 1;
}

inline bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

/// True when the character at p would continue a name, so that what stands before it
/// is no reference: a letter or digit in the string layer's classes (any script),
/// "_", a backslash or "?".
inline bool ContinuesName(const char* p) {
    if (*p == '\0')
        return false;
    if (*p == '_' || *p == '\\' || *p == '?')
        return true;
    // An ASCII byte is a whole character in every code page: its class is read
    // directly, without the string layer's reading of a character.
    const auto byte = static_cast<unsigned char>(*p);
    const MbcsChar c = byte < 0x80 ? byte : CSSCharGet(p);
    return CSSCharIsType(c, C1_ALPHA | C1_DIGIT) != FALSE;
}

/// One or two letters; see ParseColumnLetters.
inline bool ReadColumnLetters(const char*& position, int& column) {
    const char* p = position;
    if (!IsAsciiLetter(*p))
        return false;
    int value = LetterValue(*p++);
    if (IsAsciiLetter(*p)) {
        value = 26 * value + LetterValue(*p++);
        if (IsAsciiLetter(*p))
            return false; // a third letter
    }
    if (value > kColCount)
        return false;
    column = value - 1;
    position = p;
    return true;
}

/// Decimal digits of 1..16384; see ParseRowNumber.
inline bool ReadRowNumber(const char*& position, int& row) {
    const char* p = position;
    if (!IsAsciiDigit(*p))
        return false;
    int value = 0;
    for (; IsAsciiDigit(*p); ++p) {
        value = 10 * value + (*p - '0');
        if (value > kRowCount)
            return false;
    }
    if (value == 0)
        return false;
    row = value - 1;
    position = p;
    return true;
}

/// Skips a range separator: ":", "." or "..". Returns false when none stands at p.
inline bool SkipRangeSeparator(const char*& p) {
    if (*p == ':') {
        ++p;
        return true;
    }
    if (*p == '.') {
        p += p[1] == '.' ? 2 : 1;
        return true;
    }
    return false;
}

inline bool SkipDollar(const char*& p) {
    if (*p != '$')
        return false;
    ++p;
    return true;
}

/// A corner as ParseCellRef reads it.
struct Corner {
    int flags = 0;
    int row = 0;
    int column = 0;
};

/// ParseCellRef: the corner at `position`, which moves past it only on success.
inline bool ReadCellRef(const char*& position, Corner& corner) {
    const char* p = position;
    int flags = SkipDollar(p) ? kColumnAbsolute : 0;
    int column = 0;
    if (!ReadColumnLetters(p, column))
        return false;
    if (SkipDollar(p))
        flags |= kRowAbsolute;
    int row = 0;
    if (!ReadRowNumber(p, row) || ContinuesName(p))
        return false;
    corner = {flags, row, column};
    position = p;
    return true;
}

/// Puts the parts of two corners in order, each "$" flag moving with its row or column.
inline void OrderCorners(Corner& first, Corner& last) {
    if (first.row > last.row) {
        std::swap(first.row, last.row);
        const int rowBits = first.flags & kRowAbsolute;
        first.flags = (first.flags & ~kRowAbsolute) | (last.flags & kRowAbsolute);
        last.flags = (last.flags & ~kRowAbsolute) | rowBits;
    }
    if (first.column > last.column) {
        std::swap(first.column, last.column);
        const int columnBits = first.flags & kColumnAbsolute;
        first.flags = (first.flags & ~kColumnAbsolute) | (last.flags & kColumnAbsolute);
        last.flags = (last.flags & ~kColumnAbsolute) | columnBits;
    }
}

/// ParseAreaRef: one corner, or two around a range separator, put in order; `isRange`
/// tells which. With one corner `last` is a copy of `first`.
inline bool ReadAreaRef(const char*& position, bool& isRange, Corner& first, Corner& last) {
    const char* p = position;
    if (!ReadCellRef(p, first))
        return false;
    last = first;
    const char* second = p;
    isRange = SkipRangeSeparator(second) && ReadCellRef(second, last);
    if (isRange) {
        p = second;
        OrderCorners(first, last);
    }
    position = p;
    return true;
}

} // namespace reference_inline
