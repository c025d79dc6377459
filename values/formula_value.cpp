//===- values/formula_value.cpp - The tagged value of formulas ------------===//

#include "values/formula_value.h"

#include "values/value_services.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "foundation/range_list.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

/// A text read as an entry yields a number, logical or error; anything beyond a few
/// rounds means the parser handed back text, which must not loop.
constexpr int kMaxEntryRounds = 4;
/// Significant digits of a number's display text.
constexpr int kDisplayDigits = 15;

/// Byte length of the longest start of `text` that fits `limit` bytes without splitting
/// a character of a double-byte code page.
size_t FittingLength(const char* text, size_t limit) {
    size_t length = std::strlen(text);
    // A text that fits is returned without walking it, so the character scan runs just for texts
    // that must be cut.
    if (length <= limit)
        return length;
    const char* end = text;
    while (*end) {
        // The walk starts at the first byte because the second byte of a double-byte character
        // cannot be told apart when met from the middle. With a limit of 255 and a two-byte
        // character at offsets 254 and 255, `next - text` is 256, so the loop stops and the result
        // is 254.
        const char* next = CSSCharNext(end);
        if (size_t(next - text) > limit)
            break;
        end = next;
    }
    return size_t(end - text);
}

/// Sign of a difference as -1, 0 or 1.
template <typename T>
int Order(T a, T b) {
    // Comparing instead of subtracting avoids integer overflow and keeps small differences of
    // doubles: 0.25 against 0.5 gives -1, where a difference cast to int would give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

/// The sort rank of a tag: both text tags rank alike.
int SortRank(FormulaValueTag tag) {
    return tag == kTagPooledText ? int(kTagShortText) : int(tag);
}

/// The name a logical shows as: the TRUE or FALSE function's name in the user's
/// language, or the English name while none is known.
const char* LogicalName(bool value) {
    const char* name = GetValueEngineServices().logicalName(value);
    return name ? name : (value ? "TRUE" : "FALSE");
}

} // namespace

//===-- Life cycle ----------------------------------------------------------===//

void FormulaValue::ReleaseOwned() noexcept {
    // Tag and payload are left as they were, still naming the freed memory. The caller must reset
    // both at once, as Release does, or a later release would free the block again.
    if (m_tag == kTagPooledText)
        FreePooledString(m_payload.pooled);
    else if (m_tag == kTagAreaList)
        delete m_payload.list.areas;
}

void FormulaValue::Assign(const FormulaValue& source) {
    if (&source == this)
        return;
    // The copy is made before anything is released, so a failed copy leaves this value
    // as it was.
    Payload copy = source.m_payload;
    // Copying the payload's bits is enough for the kinds that own nothing. For the two owning
    // kinds the copied pointer must be replaced by a duplicate, or both values would free the same
    // block.
    if (source.m_tag == kTagPooledText) {
        copy.pooled = PoolStrDup(source.m_payload.pooled);
        if (!copy.pooled)
            ThrowMemoryException();
    } else if (source.m_tag == kTagAreaList) {
        copy.list.areas = new CSSRangeList(*source.m_payload.list.areas);
    }
    // From here on nothing can fail, and the new block or list passes to this value with the
    // payload's bits.
    Release();
    m_payload = copy;
    m_tag = source.m_tag;
}

void FormulaValue::MoveFrom(FormulaValue& source) noexcept {
    // Without this test Release would blank the source as well, and a value moved onto itself
    // would be lost.
    if (&source == this)
        return;
    Release();
    m_payload = source.m_payload;
    m_tag = source.m_tag;
    // The source's tag is set directly rather than through Release, which would free the memory
    // this value has just taken over.
    source.m_tag = kTagBlank;
    source.ClearPayload();
}

//===-- Setters -------------------------------------------------------------===//

void FormulaValue::SetError(int32_t code) noexcept {
    SetType(kTagError);
    // `code` was passed by value, so it survives SetType clearing the payload it may have been
    // read from, as when a value's own error code is handed back in.
    m_payload.integer = IsErrorCode(code) ? code : kErrorNA;
}

void FormulaValue::SetLogical(int32_t logical) noexcept {
    SetType(kTagLogical);
    // The comparison reduces the argument to 0 or 1, so -1 and 5 are both stored as 1. Compare
    // orders logicals by this integer and would otherwise find two TRUE values unequal.
    m_payload.integer = logical != 0;
}

void FormulaValue::SetCellRef(CSSSheet* sheet, CellRef cell) noexcept {
    SetType(kTagCellRef);
    m_payload.cell.sheet = sheet;
    m_payload.cell.row = cell.GetRow();
    // The column is kept in one byte and must lie in 0..255; 256 would be stored as 0.
    m_payload.cell.col = uint8_t(cell.GetCol());
}

// The corners may be in any order here. PickIntersectionCell normalizes its own copy, while
// GetRange hands them out as they were stored.
void FormulaValue::SetAreaRef(CSSSheet* sheet, CellRef first, CellRef last) noexcept {
    SetType(kTagAreaRef);
    m_payload.area.sheet = sheet;
    m_payload.area.firstRow = first.GetRow();
    m_payload.area.lastRow = last.GetRow();
    m_payload.area.firstCol = uint8_t(first.GetCol());
    m_payload.area.lastCol = uint8_t(last.GetCol());
}

void FormulaValue::SetRef3D(CSSBook* book, const CSSRange3D& range) noexcept {
    SetType(kTagRef3D);
    m_payload.ref3d.book = book;
    m_payload.ref3d.firstRow = range.firstRow;
    m_payload.ref3d.lastRow = range.lastRow;
    // Sheet indexes and columns are narrowed to a byte each without a check, so the caller must
    // keep them within 0..255.
    m_payload.ref3d.firstSheet = uint8_t(range.firstSheet);
    m_payload.ref3d.lastSheet = uint8_t(range.lastSheet);
    m_payload.ref3d.firstCol = uint8_t(range.firstCol);
    m_payload.ref3d.lastCol = uint8_t(range.lastCol);
}

void FormulaValue::SetAreaList(CSSSheet* sheet, CSSRangeList* list) noexcept {
    assert(list && "a list of areas always owns its list");
    // SetType deletes a list this value already holds, so `list` must not be that same list.
    // SetTextOrHandle tests for the matching case with pooled texts; here there is no such test.
    SetType(kTagAreaList);
    m_payload.list.areas = list;
    m_payload.list.sheet = sheet;
}

bool FormulaValue::StoreText(const char* text, size_t length) noexcept {
    // The length alone picks the storage: 11 bytes stay in the payload, 12 go to the pool.
    if (length <= kMaxInPlaceText) {
        // The text may lie in this value's own payload: copy before the tag changes.
        char local[kMaxInPlaceText + 1];
        std::memcpy(local, text, length);
        SetType(kTagShortText);
        std::memcpy(m_payload.text, local, length);
        m_payload.text[length] = '\0';
        return true;
    }
    // The pooled copy is made before SetType, because `text` may lie in the block this value owns
    // and SetType would free it first.
    char* pooled = PoolStrNDupTry(text, length);
    if (!pooled) {
        // Unlike a failed Assign, a failed store does not keep the old content: the value turns
        // into #N/A.
        SetError(kErrorNA);
        return false;
    }
    SetType(kTagPooledText);
    m_payload.pooled = pooled;
    return true;
}

void FormulaValue::SetText(const char* text) {
    if (!SetTextNoThrow(text))
        ThrowMemoryException();
}

const char* FormulaValue::SetTextNoThrow(const char* text) noexcept {
    assert(text && "a text value is made from a text");
    // A 300-byte text is stored as its first 255 bytes, or 254 when the cut would fall inside a
    // double-byte character.
    if (!StoreText(text, FittingLength(text, kMaxTextLength)))
        return nullptr;
    return TextPtr();
}

void FormulaValue::SetTextOrHandle(const char* text, char* pooled) noexcept {
    if (pooled) {
        if (m_tag == kTagPooledText && m_payload.pooled == pooled)
            return; // already ours: releasing first would free it
        // The tag follows the storage, not the length: even a two-byte text stays a pooled text
        // when it arrives in a pool block, since that tag is what gets the block freed.
        SetType(kTagPooledText);
        m_payload.pooled = pooled;
        return;
    }
    assert(std::strlen(text) <= kMaxInPlaceText && "only short texts come without a handle");
    // Where assertions are compiled out, a longer text is cut to 11 bytes here. That keeps
    // StoreText on its in-place branch, which cannot fail.
    StoreText(text, std::min(std::strlen(text), kMaxInPlaceText));
}

//===-- Access --------------------------------------------------------------===//

const char* FormulaValue::TextPtr() const {
    if (m_tag == kTagShortText)
        return m_payload.text;
    if (m_tag == kTagPooledText)
        return m_payload.pooled;
    return nullptr;
}

char* FormulaValue::TextPtr() {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting the const away is valid because the object itself is not const here.
    return const_cast<char*>(std::as_const(*this).TextPtr());
}

size_t FormulaValue::TextCapacity() const {
    // The whole 16-byte payload counts, not just the 12 bytes a terminated short text needs.
    // TextToCounted uses the spare room for its length byte.
    if (m_tag == kTagShortText)
        return kPayloadSize;
    if (m_tag == kTagPooledText)
        return PoolBlockUsable(m_payload.pooled);
    return 0;
}

CSSSheet* FormulaValue::GetSheet() const {
    switch (m_tag) {
    case kTagCellRef:
        return m_payload.cell.sheet;
    case kTagAreaRef:
        return m_payload.area.sheet;
    case kTagAreaList:
        return m_payload.list.sheet;
    default:
        return nullptr;
    }
}

bool FormulaValue::GetRef3D(CSSBook*& book, CSSRange3D& range) const {
    if (m_tag != kTagRef3D)
        return false;
    const Ref3DPayload& ref = m_payload.ref3d;
    book = ref.book;
    range.Set(ref.firstSheet, ref.firstRow, ref.firstCol, ref.lastSheet, ref.lastRow, ref.lastCol);
    return true;
}

//===-- Queries -------------------------------------------------------------===//

bool FormulaValue::GetRange(CSSRange& range) const {
    // The corners are returned as stored and may be reversed. A list of areas and a 3-D reference
    // give false, as neither can be described by one range on one sheet.
    if (m_tag == kTagCellRef) {
        range.SetRowCol(m_payload.cell.row, m_payload.cell.col);
        return true;
    }
    if (m_tag == kTagAreaRef) {
        const AreaPayload& area = m_payload.area;
        range.Set(area.firstRow, area.firstCol, area.lastRow, area.lastCol);
        return true;
    }
    return false;
}

bool FormulaValue::GetRangeAndSheet(CSSRange& range, CSSSheet*& sheet) {
    // The sheet must be read before SetError clears the payload. It is written on failure too, so
    // `sheet` may be null or may belong to a reference that gave no range.
    sheet = GetSheet();
    if (!GetRange(range) || !sheet) {
        SetError(kErrorValue);
        return false;
    }
    return true;
}

bool FormulaValue::GetAreas(CSSSheet*& sheet, uint32_t& count, const CSSRange*& areas,
                            CSSRange& buffer) const {
    if (m_tag == kTagAreaList) {
        sheet = m_payload.list.sheet;
        count = m_payload.list.areas->GetCount();
        // This pointer leads into the list the value owns, so it goes stale when the value is
        // released, reassigned or gets more areas.
        areas = m_payload.list.areas->GetRanges();
        return true;
    }
    if (!GetRange(buffer))
        return false;
    sheet = GetSheet();
    count = 1;
    // The result points at the caller's buffer, which must therefore live as long as `areas` is
    // used.
    areas = &buffer;
    return true;
}

bool FormulaValue::IsTrue() const {
    if (m_tag == kTagLogical)
        return m_payload.integer != 0;
    if (m_tag == kTagNumber)
        return m_payload.number != 0.0;
    return NumberOrZero() != 0.0;
}

double FormulaValue::NumberOrZero() const {
    // A list of areas never converts, so it is not worth cloning.
    if (m_tag == kTagAreaList)
        return 0.0;
    try {
        // ToNumber rewrites the value it works on, so a copy is converted. Copying a pooled text
        // can exhaust the pool, and that case also counts as 0.
        FormulaValue scratch(*this);
        return scratch.ToNumber() ? scratch.GetNumber() : 0.0;
    } catch (const CSSMemoryException&) {
        return 0.0;
    }
}

bool FormulaValue::ToRK(uint32_t& rk) const {
    if (m_tag != kTagNumber)
        return false;
    const double number = m_payload.number;
    const uint64_t bits = std::bit_cast<uint64_t>(number);
    const uint32_t high = uint32_t(bits >> 32);
    // The two lowest bits of the result serve as flags, so this form needs them clear in the
    // double. 1.0 has the high word 0x3FF00000 and a zero low word, and is returned as 0x3FF00000.
    if (uint32_t(bits) == 0 && (high & 3) == 0) {
        rk = high;
        return true;
    }
    // A 30-bit signed integer: tested on the double before it is cast.
    constexpr double kLimit = double(1 << 29);
    // Written as a negated range test so that a NaN, for which every comparison is false, is
    // rejected before the cast.
    if (!(number >= -kLimit && number < kLimit))
        return false;
    const int32_t integer = int32_t(number);
    // A fraction fails here: 0.1 casts to 0, which differs from 0.1.
    if (double(integer) != number)
        return false;
    // The shift is done on the unsigned form so that negative integers shift without undefined
    // behaviour. 12345678 needs more mantissa bits than the first form offers and becomes 12345678
    // * 4 + 2 = 49382714.
    rk = (uint32_t(integer) << 2) | 2;
    return true;
}

void FormulaValue::FormatText(char* buffer) const {
    switch (m_tag) {
    case kTagNumber: {
        char* end = buffer;
        // The terminator is written wherever `end` stands after this call, so numberText has to
        // advance it past the characters it wrote.
        GetValueTextServices().numberText(end, m_payload.number, kDisplayDigits);
        *end = '\0';
        return;
    }
    case kTagShortText:
    case kTagPooledText:
        CSSStrCopyN(buffer, TextPtr(), kFormatBufferSize - 1);
        return;
    case kTagLogical:
        CSSStrCopyN(buffer, LogicalName(m_payload.integer != 0), kFormatBufferSize - 1);
        return;
    case kTagError:
        std::strcpy(buffer, ErrorText(m_payload.integer));
        return;
    default:
        buffer[0] = '\0';
        return;
    }
}

int FormulaValue::Compare(const FormulaValue& other) const {
    const FormulaValueTag a = m_tag;
    const FormulaValueTag b = other.m_tag;
    if (a == kTagNumber && b == kTagNumber)
        return Order(m_payload.number, other.m_payload.number);
    // Against a number a blank counts as 0, so -1 sorts before a blank and 0 equals it. Two blanks
    // fall through to the rank comparison and come out equal.
    if (a == kTagNumber && b == kTagBlank)
        return Order(m_payload.number, 0.0);
    if (a == kTagBlank && b == kTagNumber)
        return Order(0.0, other.m_payload.number);
    if (IsText() && other.IsText())
        return lstrcmpiA(TextPtr(), other.TextPtr());
    // A blank is the empty text: equal to an empty text, before any other.
    if (IsText() && b == kTagBlank)
        return TextPtr()[0] ? 1 : 0;
    if (a == kTagBlank && other.IsText())
        return other.TextPtr()[0] ? -1 : 0;
    if ((a == kTagLogical && b == kTagLogical) || (a == kTagError && b == kTagError))
        return Order(m_payload.integer, other.m_payload.integer);
    // Mixed kinds are ordered by rank alone, and so are two references of the same kind, which
    // compare equal whatever cells they name. ComparePair dereferences both values first, so it
    // compares contents.
    return Order(SortRank(a), SortRank(b));
}

//===-- Conversions ---------------------------------------------------------===//

void FormulaValue::LoadCell(CSSSheet* sheet, CellRef cell) {
    // The reference owns nothing, so the cell's value may be copied straight over it.
    GetCellReader().GetCellValue(*sheet, *this, cell.GetRow(), cell.GetCol());
    // A cell can deliver a non-finite number, which must become #NUM! to keep the rule that a
    // number value is finite.
    if (m_tag == kTagNumber && !std::isfinite(m_payload.number))
        SetError(kErrorNum);
}

bool FormulaValue::PickIntersectionCell(const CSSRange& area, CellRef cell, CellRef& chosen) {
    CSSRange range = area;
    range.Normalize();
    // A one-row area is met in the cell's column: row 5, columns 2 to 4, seen from row 9, column
    // 3, gives row 5, column 3. If that column lies outside the area, the one-column test below
    // fails too and there is no intersection.
    if (range.firstRow == range.lastRow) {
        if (range.firstCol == range.lastCol) {
            chosen = range.FirstCorner();
            return true;
        }
        if (range.firstCol <= cell.GetCol() && cell.GetCol() <= range.lastCol) {
            chosen = CellRef(range.firstRow, cell.GetCol());
            return true;
        }
    }
    // A one-column area is met in the cell's row: rows 2 to 8 of column 1, seen from row 4, column
    // 7, give row 4, column 1. An area of several rows and several columns never matches.
    if (range.firstCol == range.lastCol && range.firstRow <= cell.GetRow() &&
        cell.GetRow() <= range.lastRow) {
        chosen = CellRef(cell.GetRow(), range.firstCol);
        return true;
    }
    return false;
}

bool FormulaValue::IntersectWithCell(CellRef cell) {
    // Every other kind, errors, lists of areas and 3-D references included, passes unchanged with
    // true, so the result does not say that a usable value is present.
    if (m_tag != kTagCellRef && m_tag != kTagAreaRef)
        return true;
    CSSSheet* sheet = GetSheet();
    if (!sheet) {
        SetError(kErrorRef);
        return false;
    }
    CSSRange range;
    GetRange(range);
    CellRef chosen;
    if (!PickIntersectionCell(range, cell, chosen)) {
        SetError(kErrorValue);
        return false;
    }
    LoadCell(sheet, chosen);
    return true;
}

bool FormulaValue::Deref() {
    switch (m_tag) {
    case kTagNumber:
        // SetNumber never stores such a number, but a routine writing through PayloadAddress can,
        // so the check is repeated here and in ToNumber.
        if (!std::isfinite(m_payload.number)) {
            SetError(kErrorNum);
            return false;
        }
        return true;
    case kTagCellRef:
        if (!m_payload.cell.sheet) {
            SetError(kErrorRef);
            return false;
        }
        // True here means that the cell was read, not that it held a usable value: the content may
        // itself be an error. This is why ToLogical, ToText and ComparePair test the tag again
        // after Deref.
        LoadCell(m_payload.cell.sheet, CellRef(m_payload.cell.row, m_payload.cell.col));
        return true;
    case kTagAreaRef:
        return IntersectWithCell(GetValueEngineServices().contextCell());
    case kTagAreaList:
    case kTagRef3D:
        SetError(kErrorValue);
        return false;
    default:
        return true;
    }
}

bool FormulaValue::ToNumber() {
    if (m_tag == kTagCellRef) {
        CSSSheet* sheet = m_payload.cell.sheet;
        if (!sheet) {
            SetError(kErrorRef);
            return false;
        }
        const CellRef cell(m_payload.cell.row, m_payload.cell.col);
        double number = 0.0;
        // A numeric cell is read straight into a double, without passing through a full value.
        // Other contents are loaded below and converted by the loop.
        if (GetCellReader().GetNumberIfNumeric(*sheet, cell.GetRow(), cell.GetCol(), number)) {
            SetNumber(number);
            // SetNumber turns a non-finite number into #NUM!, so the tag tells whether the
            // conversion succeeded.
            return m_tag == kTagNumber;
        }
        LoadCell(sheet, cell);
    } else if (m_tag == kTagAreaRef) {
        if (!IntersectWithCell(GetValueEngineServices().contextCell()))
            return false;
    }
    // Each round either finishes or replaces a text by what it reads as. A text read as a logical
    // takes two rounds, one to parse it and one to turn the logical into 1 or 0. Four rounds that
    // each yield another text end in #VALUE!.
    for (int round = 0; round < kMaxEntryRounds; ++round) {
        switch (m_tag) {
        case kTagNumber:
            if (!std::isfinite(m_payload.number)) {
                SetError(kErrorNum);
                return false;
            }
            return true;
        case kTagLogical:
            SetNumber(m_payload.integer);
            return true;
        case kTagBlank:
            SetNumber(0.0);
            return true;
        case kTagShortText:
        case kTagPooledText: {
            // The result goes into a separate value because the text being read still lies in this
            // one; MoveFrom frees that text once parsing is done.
            FormulaValue parsed;
            if (!GetValueTextServices().readEntry(parsed, TextPtr())) {
                SetError(kErrorValue);
                return false;
            }
            MoveFrom(parsed);
            continue;
        }
        case kTagError:
            return false;
        default:
            SetError(kErrorValue);
            return false;
        }
    }
    SetError(kErrorValue);
    return false;
}

bool FormulaValue::ToTruncated(double low, double high, int32_t& out) {
    if (!ToNumber())
        return false;
    const double number = m_payload.number;
    // The range is tested on the double itself: a value just outside a bound must fail
    // rather than truncate into it, and no cast ever sees an out-of-range value.
    if (!(number >= low && number < high)) {
        // With the bounds of ToInt16, 32767.9 passes and truncates to 32767, while 32768.0 and
        // -32768.5 end here as #VALUE!.
        SetError(kErrorValue);
        return false;
    }
    // Just `out` receives the integer; this value keeps its number with the fraction.
    out = int32_t(std::trunc(number));
    return true;
}

bool FormulaValue::ToInt32(int32_t& out) {
    // Both bounds are exact as doubles. The upper one is excluded, so 2147483647.5 still passes
    // and truncates to the largest int32_t.
    return ToTruncated(-2147483648.0, 2147483648.0, out);
}

bool FormulaValue::ToInt16(int16_t& out) {
    int32_t value = 0;
    if (!ToTruncated(-32768.0, 32768.0, value))
        return false;
    out = int16_t(value);
    return true;
}

bool FormulaValue::ToUInt15(uint16_t& out) {
    int32_t value = 0;
    if (!ToTruncated(0.0, 32768.0, value))
        return false;
    out = uint16_t(value);
    return true;
}

bool FormulaValue::ToTruncatedInPlace(double low, double high) {
    int32_t value = 0;
    if (!ToTruncated(low, high, value))
        return false;
    // The tag stays kTagNumber although the payload now holds an integer over part of the double's
    // bytes. Until the value is set again, read it through GetInPlaceInt or PayloadAddress;
    // GetNumber and Compare would take the mixed bytes for a double.
    m_payload.integer = value;
    return true;
}

bool FormulaValue::ToInt32InPlace() {
    return ToTruncatedInPlace(-2147483648.0, 2147483648.0);
}

bool FormulaValue::ToInt16InPlace() {
    return ToTruncatedInPlace(-32768.0, 32768.0);
}

bool FormulaValue::ToUInt15InPlace() {
    return ToTruncatedInPlace(0.0, 32768.0);
}

bool FormulaValue::ToLogical(int32_t& out, bool strict) {
    if (!Deref())
        return false;
    if (m_tag == kTagLogical) {
        out = m_payload.integer;
        return true;
    }
    if (m_tag == kTagError || strict)
        return false;
    // After this line the payload is a number, either found or converted, so it can be read
    // directly. The conversion changes this value even though the logical goes to `out`.
    if (m_tag != kTagNumber && !ToNumber())
        return false;
    out = m_payload.number != 0.0;
    return true;
}

bool FormulaValue::ToLogicalInPlace() {
    int32_t logical = 0;
    if (!ToLogical(logical, false))
        return false;
    SetLogical(logical);
    return true;
}

bool FormulaValue::ToText(const char*& out) {
    if (!Deref() || m_tag == kTagError)
        return false;
    if (!IsText()) {
        // The text is formatted into a local buffer because FormatText still reads the payload
        // that SetTextNoThrow then replaces.
        char buffer[kTextBufferSize];
        FormatText(buffer);
        if (!SetTextNoThrow(buffer))
            return false;
    }
    // For a short text this points into the value itself, so the pointer goes stale when the value
    // is changed, moved or destroyed.
    out = TextPtr();
    return true;
}

bool FormulaValue::ToArea() {
    if (m_tag == kTagCellRef) {
        const CellRef cell(m_payload.cell.row, m_payload.cell.col);
        SetAreaRef(m_payload.cell.sheet, cell, cell);
        return true;
    }
    if (m_tag == kTagAreaRef)
        return true;
    SetError(kErrorNA);
    return false;
}

bool FormulaValue::ToNumbers(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (!this[i].ToNumber()) {
            // The values before `i` are numbers by now, so the error just met is the leftmost one,
            // and ReleaseArgs carries it to the first slot. If the second of three fails, the
            // first ends with its error and the other two are blank.
            ReleaseArgs(count);
            return false;
        }
    }
    return true;
}

bool FormulaValue::ToNumberPair() {
    FormulaValue& second = this[1];
    if (!ToNumber()) {
        second.Release();
        return false;
    }
    if (!second.ToNumber()) {
        // The second value's error takes the place of the number already converted here, and the
        // move leaves the second blank. On success both values stay in their slots.
        MoveFrom(second);
        return false;
    }
    return true;
}

bool FormulaValue::ToTextPair(const char*& first, const char*& second) {
    FormulaValue& next = this[1];
    if (!ToText(first)) {
        next.Release();
        return false;
    }
    // Converting the second value does not touch this one, so `first` stays valid. If it fails,
    // MoveFrom replaces the text `first` points at, and neither pointer may be used.
    if (!next.ToText(second)) {
        MoveFrom(next);
        return false;
    }
    return true;
}

bool FormulaValue::ComparePair(int& result) {
    FormulaValue& next = this[1];
    const bool firstOk = Deref() && m_tag != kTagError;
    if (!firstOk) {
        next.Release();
        return false;
    }
    if (!next.Deref() || next.m_tag == kTagError) {
        MoveFrom(next);
        return false;
    }
    // The comparison reads the second value's payload, so it has to come before the release. This
    // value keeps its dereferenced content.
    result = Compare(next);
    next.Release();
    return true;
}

//===-- Argument runs -------------------------------------------------------===//

void FormulaValue::ReleaseArgs(uint32_t count) noexcept {
    int32_t leftmostError = 0;
    // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0 and
    // a count of 0 skips the loop. Going downwards, each error overwrites the one found further
    // right, which leaves the leftmost at the end.
    for (uint32_t i = count; i-- > 0;) {
        if (this[i].m_tag == kTagError)
            leftmostError = this[i].m_payload.integer;
        this[i].Release();
    }
    // Error codes start at 1, so 0 can stand for no error. The release in the other branch matters
    // for a count of 0, where the loop has not touched this value.
    if (leftmostError)
        SetError(leftmostError);
    else
        Release();
}

bool FormulaValue::AddAreas(CSSSheet* sheet, uint32_t count, const CSSRange* areas) {
    if (!IsSheetRef() || GetSheet() != sheet) {
        SetError(kErrorValue);
        return false;
    }
    try {
        // A single cell or area is first turned into a list holding its own range, so that range
        // stays ahead of the ones appended below.
        if (m_tag != kTagAreaList) {
            CSSRange own;
            GetRange(own);
            auto* list = new CSSRangeList;
            list->Add(own);
            SetAreaList(sheet, list);
        }
        m_payload.list.areas->Append(count, areas);
    } catch (const CSSMemoryException&) {
        SetError(kErrorNA);
        return false;
    }
    return true;
}

const char* FormulaValue::ParseErrorText(const char* text) {
    for (int32_t code = kFirstErrorCode; code <= kLastExcelErrorCode; ++code) {
        if (const char* after = CSSStrPrefixNoCase(FormulaErrorTexts[code], text)) {
            SetError(code);
            return after;
        }
    }
    return nullptr;
}

//===-- Texts for routines in other modules ---------------------------------===//

bool FormulaValue::MakeTextWritable() noexcept {
    if (!IsText())
        return false;
    // The block is obtained and filled before SetType releases the old text, which is the source
    // of the copy. A failed allocation therefore leaves the value untouched.
    auto* block = static_cast<char*>(PoolTryAlloc(StringPool, kMaxTextLength + 1));
    if (!block)
        return false;
    CSSStrCopyN(block, TextPtr(), kMaxTextLength);
    // The last byte stays a terminator whatever the called routine leaves behind.
    block[kMaxTextLength] = '\0';
    SetType(kTagPooledText);
    m_payload.pooled = block;
    return true;
}

void FormulaValue::TextToCounted() noexcept {
    char* text = TextPtr();
    if (!text)
        return;
    const size_t capacity = TextCapacity();
    // One byte of the storage is set aside for the length. The limit of 255 also lets the length
    // fit in that byte.
    const size_t length = std::min(std::strlen(text), std::min(capacity - 1, kMaxTextLength));
    // Source and target overlap by all but one byte, hence memmove. "abc" becomes the bytes 3, a,
    // b, c, followed by a terminator if there is room; 255 characters in a 256-byte block leave
    // none.
    std::memmove(text + 1, text, length);
    text[0] = char(uint8_t(length));
    // Keep the characters terminated where the storage has a byte to spare, so that
    // nothing reads past them while the value is in counted form.
    if (length + 1 < capacity)
        text[length + 1] = '\0';
}

void FormulaValue::CountedToText() noexcept {
    char* text = TextPtr();
    if (!text)
        return;
    // A short text is held to 11 bytes although the payload has room for more, because that is the
    // limit the short text tag promises.
    const size_t room =
        m_tag == kTagShortText ? kMaxInPlaceText : std::min(TextCapacity() - 1, kMaxTextLength);
    // The length byte is read before the move overwrites it. The cast to uint8_t matters where
    // char is signed: a length of 200 would otherwise turn negative and then into a huge size_t.
    const size_t length = std::min(size_t(uint8_t(text[0])), room);
    std::memmove(text, text + 1, length);
    text[length] = '\0';
}
