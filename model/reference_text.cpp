//===- model/reference_text.cpp - A1 reference text and width units -------===//
//
// The writers build their text right to left into small fixed buffers; the parsers
// read ASCII letters and digits with explicit bounds, so neither a long run of
// digits nor an unterminated text can take them past 16384 rows, 256 columns or the
// text's terminator.
//
//===----------------------------------------------------------------------===//
#include "model/reference_text.h"
#include "model/reference_text_inline.h"

#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

using reference_inline::ContinuesName;
using reference_inline::ReadColumnLetters;
using reference_inline::ReadRowNumber;
using reference_inline::SkipDollar;
using reference_inline::SkipRangeSeparator;
// ParseCellRef and ParseAreaRef hand the inline readers' flags to their callers unchanged, so the
// two sets of bits must stay equal.
static_assert(reference_inline::kColumnAbsolute == kRefColumnAbsolute &&
              reference_inline::kRowAbsolute == kRefRowAbsolute);

/// Writes the letters of a valid column at out; returns their count (1 or 2).
size_t WriteColumnLetters(char* out, int column) {
    if (column < 26) {
        out[0] = static_cast<char>('A' + column);
        return 1;
    }
    // Letters have no zero digit, so the first one stands for column / 26 less one. Column 26
    // gives 1 and 0, "AA"; column 255 gives 9 and 21, "IV".
    out[0] = static_cast<char>('A' + column / 26 - 1);
    out[1] = static_cast<char>('A' + column % 26);
    return 2;
}

/// Writes the decimal digits of a positive number at out; returns their count.
size_t WriteDecimal(char* out, int value) {
    char digits[12];
    size_t count = 0;
    // The digits come out lowest first and are reversed below. Testing after the body yields at
    // least one digit.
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
    // Two calls within one expression share this buffer, so both results would show the text
    // written last.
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
    // The text is built here in full and copied only if it fits, so a short buffer ends up empty
    // and never holds a cut-off reference.
    char text[kCellRefTextSize];
    size_t length = 0;
    // The bits mark relative parts, so a clear bit earns the "$". Row word 0x8004 with column 1
    // has a relative row and an absolute column: "$B5".
    if (withDollars && !(rowWord & kRefColumnRelativeBit))
        text[length++] = '$';
    length += WriteColumnLetters(text + length, column);
    if (withDollars && !(rowWord & kRefRowRelativeBit))
        text[length++] = '$';
    length += WriteDecimal(text + length, (rowWord & kRefRowMask) + 1);
    // The terminator needs a byte of its own: "$A$1" has length 4 and is refused for a size of 4.
    if (length >= size)
        return 0;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return length;
}

const char* RefToText(uint16_t rowWord, int column, bool withDollars) {
    static char text[kCellRefTextSize];
    // The buffer holds the longest reference, so an empty result here means that the column was
    // out of range.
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
    // Reading into a local corner leaves the caller's outputs untouched on failure.
    reference_inline::Corner corner;
    if (!reference_inline::ReadCellRef(position, corner))
        return 0;
    flags = corner.flags;
    row = corner.row;
    column = corner.column;
    return 1;
}

int ParseAreaRef(const char*& position, int& isRange, int& firstFlags, int& lastFlags,
                 CSSRange& range) {
    bool twoCorners = false;
    reference_inline::Corner first, last;
    if (!reference_inline::ReadAreaRef(position, twoCorners, first, last))
        return 0;
    isRange = twoCorners ? 1 : 0;
    firstFlags = first.flags;
    lastFlags = last.flags;
    // With one corner, last equals first, so the range is a single cell and both flag words agree.
    // The casts lose nothing, as the readers stop at row 16383 and column 255.
    range.Set(static_cast<int16_t>(first.row), static_cast<int16_t>(first.column),
              static_cast<int16_t>(last.row), static_cast<int16_t>(last.column));
    return 1;
}

namespace {

/// The shared shape of the whole-column and whole-row parsers: an optional "$", one
/// index, and optionally a separator, an optional "$" and a second index.
template <typename ParseIndex>
int ParseIndexRange(const char*& position, int& isRange, int& first, int& last, ParseIndex parse) {
    // The "$" signs are skipped but not reported. What follows the last index is not checked
    // either: read as columns, "A1" gives column 0 and stops at "1", so the caller must look at
    // the rest.
    const char* p = position;
    SkipDollar(p);
    int index1 = 0;
    if (!parse(p, index1))
        return 0;
    int index2 = index1;
    // A second cursor tries the separator and the second index, and p takes it over only if both
    // are read. "5:" therefore gives row 4 alone, with position left at the ":".
    const char* second = p;
    bool twoIndexes = false;
    if (SkipRangeSeparator(second)) {
        SkipDollar(second);
        twoIndexes = parse(second, index2);
    }
    if (twoIndexes)
        p = second;
    isRange = twoIndexes ? 1 : 0;
    // A failed second parse leaves index2 equal to index1, so one index gives first == last. "C:A"
    // gives 0 and 2.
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
    // With 7-pixel characters at 96 pixels per inch the factor is 0.41015625: 2560 units, ten
    // characters, become 1050 twips, and dividing turns 1050 back into 2560.
    double converted = toTwips ? value * twipsPerUnit : value / twipsPerUnit;
    double rounded = std::floor(converted + 0.5);
    // The clamp comes before the cast, because a factor above 1 can carry a width past what 16
    // bits hold.
    value = static_cast<uint16_t>(std::clamp(rounded, 0.0, double(kMaxColumnWidth)));
    return true;
}

int CSSBook::SetColWidthUnits(const WidthUnitMetrics& metrics, bool twips) {
    // A book already in the wanted unit succeeds even when the metrics are not measured.
    if (KeepsWidthsInTwips() == twips)
        return SSErrorNone;
    // Tested before the first sheet is touched, so a refusal cannot leave some sheets in one unit
    // and some in the other. It also lets the lambda below ignore the result of ConvertWidthUnits.
    if (!metrics.IsMeasured())
        return SSErrorInvalidRequest;
    auto convert = [&metrics, twips](uint16_t size) {
        ConvertWidthUnits(metrics, size, twips);
        return size;
    };
    for (int i = 0; i < GetSheetCount(); ++i)
        if (CSSSheet* sheet = GetSheet(i))
            sheet->ColumnSizes().ConvertSizes(convert);
    // The flag changes only after the sheets' sizes have been converted, so it matches the unit
    // they are now in.
    if (twips)
        AddFlags(kBookWidthsInTwips);
    else
        ClearFlags(kBookWidthsInTwips);
    RepaintViews(false);
    return SSErrorNone;
}
