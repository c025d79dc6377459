//===- model/reference_text.cpp - A1 reference text and width units -------===//
//
// The writers build their text right to left into small fixed buffers; the parsers
// read ASCII letters and digits with explicit bounds, so neither a long run of
// digits nor an unterminated text can take them past 16384 rows, 256 columns or the
// text's terminator.
//
//===----------------------------------------------------------------------===//
#include "model/reference_text.h"

#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int LetterValue(char c) {
    return (c >= 'a' ? c - 'a' : c - 'A') + 1;
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

/// True when the character at p would continue a name, so that what stands before it
/// is no reference: a letter or digit in the string layer's classes (any script),
/// "_", a backslash or "?".
bool ContinuesName(const char* p) {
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

/// ParseColumnLetters and ParseRowNumber, inline for ParseCellRef, which reads both
/// for every reference a formula holds.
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
bool SkipRangeSeparator(const char*& p) {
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

bool SkipDollar(const char*& p) {
    if (*p != '$')
        return false;
    ++p;
    return true;
}

/// Writes the letters of a valid column at out; returns their count (1 or 2).
size_t WriteColumnLetters(char* out, int column) {
    if (column < 26) {
        out[0] = static_cast<char>('A' + column);
        return 1;
    }
    out[0] = static_cast<char>('A' + column / 26 - 1);
    out[1] = static_cast<char>('A' + column % 26);
    return 2;
}

/// Writes the decimal digits of a positive number at out; returns their count.
size_t WriteDecimal(char* out, int value) {
    char digits[12];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (size_t i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return count;
}

} // namespace

const char* ColumnLetters(int column) {
    static char text[4];
    size_t length = column >= 0 && column < kColCount ? WriteColumnLetters(text, column) : 0;
    text[length] = '\0';
    return text;
}

const char* RowNumberText(int row) {
    static char text[8];
    size_t length = row >= 0 && row < kRowCount ? WriteDecimal(text, row + 1) : 0;
    text[length] = '\0';
    return text;
}

size_t RefToText(char* buffer, size_t size, uint16_t rowWord, int column, bool withDollars) {
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    if (column < 0 || column >= kColCount)
        return 0;
    char text[kCellRefTextSize];
    size_t length = 0;
    if (withDollars && !(rowWord & kRefColumnRelativeBit))
        text[length++] = '$';
    length += WriteColumnLetters(text + length, column);
    if (withDollars && !(rowWord & kRefRowRelativeBit))
        text[length++] = '$';
    length += WriteDecimal(text + length, (rowWord & kRefRowMask) + 1);
    if (length >= size)
        return 0;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return length;
}

const char* RefToText(uint16_t rowWord, int column, bool withDollars) {
    static char text[kCellRefTextSize];
    RefToText(text, sizeof text, rowWord, column, withDollars);
    return text;
}

int ParseColumnLetters(const char*& position, int& column) {
    return ReadColumnLetters(position, column) ? 1 : 0;
}

int ParseRowNumber(const char*& position, int& row) {
    return ReadRowNumber(position, row) ? 1 : 0;
}

int ParseCellRef(const char*& position, int& flags, int& row, int& column) {
    const char* p = position;
    int parsedFlags = SkipDollar(p) ? kRefColumnAbsolute : 0;
    int parsedColumn = 0;
    if (!ReadColumnLetters(p, parsedColumn))
        return 0;
    if (SkipDollar(p))
        parsedFlags |= kRefRowAbsolute;
    int parsedRow = 0;
    if (!ReadRowNumber(p, parsedRow) || ContinuesName(p))
        return 0;
    flags = parsedFlags;
    row = parsedRow;
    column = parsedColumn;
    position = p;
    return 1;
}

int ParseAreaRef(const char*& position, int& isRange, int& firstFlags, int& lastFlags,
                 CSSRange& range) {
    const char* p = position;
    int flags1 = 0, row1 = 0, column1 = 0;
    if (!ParseCellRef(p, flags1, row1, column1))
        return 0;
    int flags2 = flags1, row2 = row1, column2 = column1;
    const char* second = p;
    bool twoCorners = SkipRangeSeparator(second) && ParseCellRef(second, flags2, row2, column2);
    if (twoCorners) {
        p = second;
        if (row1 > row2) {
            std::swap(row1, row2);
            int rowBits1 = flags1 & kRefRowAbsolute;
            flags1 = (flags1 & ~kRefRowAbsolute) | (flags2 & kRefRowAbsolute);
            flags2 = (flags2 & ~kRefRowAbsolute) | rowBits1;
        }
        if (column1 > column2) {
            std::swap(column1, column2);
            int columnBits1 = flags1 & kRefColumnAbsolute;
            flags1 = (flags1 & ~kRefColumnAbsolute) | (flags2 & kRefColumnAbsolute);
            flags2 = (flags2 & ~kRefColumnAbsolute) | columnBits1;
        }
    }
    isRange = twoCorners ? 1 : 0;
    firstFlags = flags1;
    lastFlags = flags2;
    range.Set(static_cast<int16_t>(row1), static_cast<int16_t>(column1), static_cast<int16_t>(row2),
              static_cast<int16_t>(column2));
    position = p;
    return 1;
}

namespace {

/// The shared shape of the whole-column and whole-row parsers: an optional "$", one
/// index, and optionally a separator, an optional "$" and a second index.
template <typename ParseIndex>
int ParseIndexRange(const char*& position, int& isRange, int& first, int& last, ParseIndex parse) {
    const char* p = position;
    SkipDollar(p);
    int index1 = 0;
    if (!parse(p, index1))
        return 0;
    int index2 = index1;
    const char* second = p;
    bool twoIndexes = false;
    if (SkipRangeSeparator(second)) {
        SkipDollar(second);
        twoIndexes = parse(second, index2);
    }
    if (twoIndexes)
        p = second;
    isRange = twoIndexes ? 1 : 0;
    first = std::min(index1, index2);
    last = std::max(index1, index2);
    position = p;
    return 1;
}

} // namespace

int ParseColumnRangeRef(const char*& position, int& isRange, CSSRange& range) {
    int first = 0, last = 0;
    if (!ParseIndexRange(position, isRange, first, last, ParseColumnLetters))
        return 0;
    range.Set(0, static_cast<int16_t>(first), kRowCount - 1, static_cast<int16_t>(last));
    return 1;
}

int ParseRowRangeRef(const char*& position, int& isRange, CSSRange& range) {
    int first = 0, last = 0;
    if (!ParseIndexRange(position, isRange, first, last, ParseRowNumber))
        return 0;
    range.Set(static_cast<int16_t>(first), 0, static_cast<int16_t>(last), kColCount - 1);
    return 1;
}

bool ConvertWidthUnits(const WidthUnitMetrics& metrics, uint16_t& value, bool toTwips) {
    if (!metrics.IsMeasured())
        return false;
    // Twips per 1/256 of a character: (character width / 256) / (resolution / 1440).
    double twipsPerUnit = (metrics.charWidthPixels / 256.0) / (metrics.pixelsPerInch / 1440.0);
    double converted = toTwips ? value * twipsPerUnit : value / twipsPerUnit;
    double rounded = std::floor(converted + 0.5);
    value = static_cast<uint16_t>(std::clamp(rounded, 0.0, double(kMaxColumnWidth)));
    return true;
}

int CSSBook::SetColWidthUnits(const WidthUnitMetrics& metrics, bool twips) {
    if (KeepsWidthsInTwips() == twips)
        return SSErrorNone;
    if (!metrics.IsMeasured())
        return SSErrorInvalidRequest;
    auto convert = [&metrics, twips](uint16_t size) {
        ConvertWidthUnits(metrics, size, twips);
        return size;
    };
    for (int i = 0; i < GetSheetCount(); ++i)
        if (CSSSheet* sheet = GetSheet(i))
            sheet->ColumnSizes().ConvertSizes(convert);
    if (twips)
        AddFlags(kBookWidthsInTwips);
    else
        ClearFlags(kBookWidthsInTwips);
    RepaintViews(false);
    return SSErrorNone;
}
