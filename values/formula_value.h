//===- values/formula_value.h - The tagged value of formulas -----*- C++ -*-===//
//
// FormulaValue is the value type of the formula engine: the interpreter's stack is an
// array of it and every worksheet function takes its arguments and leaves its result
// in it. Cells keep their content, and formula cells their last result, in the
// compact CellValue (values/cell_value.h), which holds the kinds without references.
//
// A value is a tag and a payload. Texts of up to kMaxInPlaceText bytes live in the
// payload; longer ones (up to kMaxTextLength) in StringPool. References designate
// cells without holding their content; a list of areas owns a CSSRangeList in
// GeneralPool. Only pooled texts and lists of areas own memory, and every operation
// that changes the tag releases the old payload first.
//
// The payload is wider than the 12 bytes a cell's value needs because the reference
// kinds hold pointers; code that steps through runs of values counts values, never
// bytes.
//
// Conversions work in place and report failure by leaving an error value behind
// (the first error met wins). No infinity or NaN is ever kept as a number: it becomes
// #NUM!.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "values/error_values.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

class CSSBook;
class CSSSheet;
class CSSRangeList;

/// The kinds of FormulaValue, by their tag numbers (which files and the comparison
/// order rely on).
enum FormulaValueTag : uint16_t {
    kTagBlank = 0,      ///< empty cell, missing argument
    kTagNumber = 1,     ///< finite IEEE double
    kTagShortText = 2,  ///< text of at most kMaxInPlaceText bytes in the payload
    kTagPooledText = 3, ///< text of kMaxInPlaceText + 1 to kMaxTextLength bytes in StringPool
    kTagLogical = 4,    ///< 0 (FALSE) or 1 (TRUE)
    kTagError = 5,      ///< internal error code 1..8
    kTagCellRef = 6,    ///< sheet, row, column
    kTagAreaRef = 7,    ///< sheet, rows, columns
    kTagAreaList = 8,   ///< owned list of areas on one sheet
    kTagRef3D = 9,      ///< workbook, a span of sheet indexes and an area
};

/// The value of formulas, cells and worksheet functions.
///
/// Invariants: a short text is NUL-terminated within the payload and at most
/// kMaxInPlaceText bytes long; a pooled text is longer than that, at most
/// kMaxTextLength bytes, and owned by the value; a list of areas is non-null and owned;
/// a number is finite; a logical is 0 or 1; an error holds a code 1..8.
///
/// Values are used in runs (argument slots of the value stack): the operations that
/// take a count or a "next" value reach the values directly after this one, which the
/// caller guarantees to exist.
class FormulaValue {
public:
    /// Longest text held in the payload; a longer one is pooled.
    static constexpr size_t kMaxInPlaceText = 11;
    /// Longest text a value keeps; longer texts are cut.
    static constexpr size_t kMaxTextLength = 255;
    /// Smallest buffer FormatText writes into.
    static constexpr size_t kFormatBufferSize = 256;
    /// Buffer of ToText: room for any formatted value.
    static constexpr size_t kTextBufferSize = 260;

    /// A blank value.
    FormulaValue() noexcept { ClearPayload(); }
    /// A copy of `other` (see Assign); throws CSSMemoryException.
    FormulaValue(const FormulaValue& other) : FormulaValue() { Assign(other); }
    /// Takes over `other`'s payload; `other` is left blank.
    FormulaValue(FormulaValue&& other) noexcept : FormulaValue() { MoveFrom(other); }
    FormulaValue& operator=(const FormulaValue& other) {
        Assign(other);
        return *this;
    }
    FormulaValue& operator=(FormulaValue&& other) noexcept {
        MoveFrom(other);
        return *this;
    }
    ~FormulaValue() { Release(); }

    //===-- Life cycle -----------------------------------------------------===//

    /// Frees what the payload owns and leaves the value blank.
    void Release() noexcept {
        // Inline: the interpreter releases a slot at every push and pop, and only
        // pooled texts and lists of areas own anything.
        if (m_tag == kTagPooledText || m_tag == kTagAreaList)
            ReleaseOwned();
        m_tag = kTagBlank;
        ClearPayload();
    }
    /// Releases the payload and sets `tag` with a zeroed payload, which the caller fills.
    void SetType(FormulaValueTag tag) noexcept {
        Release();
        m_tag = tag;
    }
    /// Makes this value a copy of `source`: a pooled text is duplicated and a list of
    /// areas cloned. Throws CSSMemoryException when the copy cannot be had; this value
    /// is then unchanged. Assigning a value to itself changes nothing.
    void Assign(const FormulaValue& source);
    /// Releases this value's payload, takes over the source's and leaves it blank.
    void MoveFrom(FormulaValue& source) noexcept;

    //===-- Setters --------------------------------------------------------===//

    /// A number; a non-finite one becomes #NUM!, so no value ever holds one.
    void SetNumber(double number) noexcept {
        if (!std::isfinite(number)) {
            SetError(kErrorNum);
            return;
        }
        SetType(kTagNumber);
        m_payload.number = number;
    }
    /// The number of a 32-bit integer.
    void SetNumberFromInt(int32_t number) noexcept { SetNumber(double(number)); }
    /// An error of internal code 1..8; any other code becomes #N/A.
    void SetError(int32_t code) noexcept;
    /// The error of an Excel file byte (see ErrorCodeFromFileByte).
    void SetErrorFromCode(uint8_t fileByte) noexcept { SetError(ErrorCodeFromFileByte(fileByte)); }
    /// A logical: TRUE for any nonzero argument.
    void SetLogical(int32_t logical) noexcept;
    /// A reference to one cell of `sheet` (null: a reference that has lost its sheet).
    void SetCellRef(CSSSheet* sheet, CellRef cell) noexcept;
    /// A reference to the area from `first` to `last` of `sheet`; the corners are stored
    /// as given.
    void SetAreaRef(CSSSheet* sheet, CellRef first, CellRef last) noexcept;
    /// The area `range` of `sheet`.
    void SetAreaRef(CSSSheet* sheet, const CSSRange& range) noexcept {
        SetAreaRef(sheet, range.FirstCorner(), range.LastCorner());
    }
    /// A reference to `range` on a span of sheets of `book` (sheet indexes 0..255).
    void SetRef3D(CSSBook* book, const CSSRange3D& range) noexcept;
    /// Takes ownership of `list` (allocated with new, not null) as a list of areas of `sheet`.
    void SetAreaList(CSSSheet* sheet, CSSRangeList* list) noexcept;

    /// A text: at most kMaxInPlaceText bytes in place, otherwise a pooled copy of at most
    /// kMaxTextLength bytes (never splitting a character). When the pool cannot supply the
    /// copy the value becomes #N/A and CSSMemoryException is thrown.
    void SetText(const char* text);
    /// As SetText, but returns the stored text, or null after setting #N/A.
    const char* SetTextNoThrow(const char* text) noexcept;
    /// With a non-null `pooled` the value takes over that StringPool text as a pooled
    /// text (the caller vouches for its length); otherwise `text`, which must have at
    /// most kMaxInPlaceText bytes, is copied in place.
    void SetTextOrHandle(const char* text, char* pooled) noexcept;

    //===-- Access ---------------------------------------------------------===//

    FormulaValueTag GetTag() const { return m_tag; }
    bool IsBlank() const { return m_tag == kTagBlank; }
    bool IsNumber() const { return m_tag == kTagNumber; }
    bool IsText() const { return m_tag == kTagShortText || m_tag == kTagPooledText; }
    bool IsLogical() const { return m_tag == kTagLogical; }
    bool IsError() const { return m_tag == kTagError; }
    /// True for the cell and area references and the list of areas (one sheet each).
    bool IsSheetRef() const { return m_tag == kTagCellRef || m_tag == kTagAreaRef || m_tag == kTagAreaList; }

    /// The number of a number value.
    double GetNumber() const { return m_tag == kTagNumber ? m_payload.number : 0.0; }
    /// The logical of a logical value (0 or 1), else 0.
    int32_t GetLogical() const { return m_tag == kTagLogical ? m_payload.integer : 0; }
    /// The internal code of an error value, else 0.
    int32_t GetErrorCode() const { return m_tag == kTagError ? m_payload.integer : 0; }
    /// The characters of a text value; null for other kinds.
    const char* TextPtr() const;
    char* TextPtr();
    /// The sheet of a cell, area or list-of-areas reference; null otherwise.
    CSSSheet* GetSheet() const;
    /// The sheet, row and column of a cell reference; false for every other kind.
    /// Inline for the interpreter's numeric fast path, which reads cell operands.
    bool GetCellRefParts(CSSSheet*& sheet, int16_t& row, int16_t& column) const {
        if (m_tag != kTagCellRef)
            return false;
        sheet = m_payload.cell.sheet;
        row = m_payload.cell.row;
        column = m_payload.cell.col;
        return true;
    }
    /// The workbook and sheet span of a 3-D reference (false for other kinds).
    bool GetRef3D(CSSBook*& book, CSSRange3D& range) const;
    /// The owned list of a list of areas, else null.
    const CSSRangeList* GetAreaList() const { return m_tag == kTagAreaList ? m_payload.list.areas : nullptr; }
    /// The integer an in-place integer conversion left in the payload.
    int32_t GetInPlaceInt() const { return m_payload.integer; }
    /// The payload's first byte, for a routine of another module that reads or writes
    /// the value through a pointer: a number's double, an in-place integer or a
    /// logical all start there.
    void* PayloadAddress() { return &m_payload; }

    //===-- Queries --------------------------------------------------------===//

    /// The range of a cell (one-cell range) or area reference; false for other kinds.
    bool GetRange(CSSRange& range) const;
    /// As GetRange, and the sheet; a non-reference or a null sheet becomes #VALUE! and
    /// gives false.
    bool GetRangeAndSheet(CSSRange& range, CSSSheet*& sheet);
    /// The areas of a reference: a cell or area is built in `buffer` (count 1), a list
    /// of areas gives its own array. False for every other kind, 3-D references included.
    bool GetAreas(CSSSheet*& sheet, uint32_t& count, const CSSRange*& areas, CSSRange& buffer) const;
    /// The Excel file byte of this error value (ErrorCodeToFileByte).
    uint8_t ErrorToCode() const { return ErrorCodeToFileByte(GetErrorCode()); }
    /// The truth of the value: a logical as stored, a number when nonzero, anything
    /// else by NumberOrZero.
    bool IsTrue() const;
    /// The value converted as ToNumber would, or 0 when that fails; the conversion works
    /// on a copy, so the value itself stays as it is.
    double NumberOrZero() const;
    /// The Excel RK form of a number value, when it holds the number exactly: the high
    /// word of a double whose low 32 bits and two lowest high bits are zero, or an
    /// integer of 30 bits shifted left by 2 with bit 1 set. False otherwise.
    bool ToRK(uint32_t& rk) const;
    /// The display text into `buffer` (at least kFormatBufferSize bytes): a number with 15
    /// significant digits in the user's symbols, a text as it is, a logical as the name
    /// of the TRUE or FALSE function, an error as its text, anything else empty.
    void FormatText(char* buffer) const;
    /// Negative, 0 or positive as this value sorts before, with or after `other`:
    /// blank < numbers < texts < logicals < errors < references, a blank counting as 0
    /// against a number and as the empty text against a text; texts compare ignoring
    /// case in the user's locale (the result is the system comparison's own).
    int Compare(const FormulaValue& other) const;

    //===-- Conversions (in place; false leaves an error) -----------------===//

    /// A reference becomes the value it designates (an area by implicit intersection
    /// with the cell being evaluated); a list of areas or a 3-D reference #VALUE!, a
    /// reference without sheet #REF!, a non-finite number #NUM!.
    bool Deref();
    /// An area reference becomes the content of the cell it meets at `cell`: the cell of
    /// its row in `cell`'s column for a one-row area, else of its column in `cell`'s row
    /// for a one-column area; #VALUE! when there is none, #REF! without sheet.
    bool IntersectWithCell(CellRef cell);
    /// The cell where `area` meets `cell` by implicit intersection (see IntersectWithCell).
    static bool PickIntersectionCell(const CSSRange& area, CellRef cell, CellRef& chosen);
    /// A number: logicals give 1 or 0, a blank 0, a text what it reads as when typed
    /// into a cell (repeatedly, so a text that reads as an error ends as that error).
    bool ToNumber();
    /// The number truncated toward zero, when -2147483648 <= number < 2147483648.
    bool ToInt32(int32_t& out);
    bool ToInt32InPlace();
    /// The number truncated toward zero, when -32768 <= number < 32768.
    bool ToInt16(int16_t& out);
    bool ToInt16InPlace();
    /// The number truncated toward zero, when 0 <= number < 32768 (so -0.5 fails).
    bool ToUInt15(uint16_t& out);
    bool ToUInt15InPlace();
    /// A logical after Deref. Non-strict: numbers are TRUE when nonzero and other kinds
    /// go through ToNumber; strict: only a logical succeeds. Errors fail as they are.
    bool ToLogical(int32_t& out, bool strict);
    /// As the non-strict ToLogical, storing the logical.
    bool ToLogicalInPlace();
    /// A text after Deref: non-texts as FormatText writes them; an error fails. `out`
    /// points at the characters. #N/A when the pool is exhausted.
    bool ToText(const char*& out);
    /// A cell reference becomes the one-cell area; an area stays; every other kind #N/A.
    bool ToArea();
    /// ToNumber on `count` values from this one; on the first failure ReleaseArgs(count).
    bool ToNumbers(uint32_t count);
    /// This value and the next both numbers; on failure this one holds the leftmost
    /// error and the next is blank.
    bool ToNumberPair();
    /// This value and the next both texts; failure as ToNumberPair.
    bool ToTextPair(const char*& first, const char*& second);
    /// Deref of this value and the next, then Compare; the next is left blank, and the
    /// leftmost error (which makes the pair fail) ends in this one.
    bool ComparePair(int& result);

    //===-- Argument runs ---------------------------------------------------===//

    /// Releases `count` values from this one, the last first; this one ends holding the
    /// leftmost error among them, or blank when there was none (also for a count of 0).
    void ReleaseArgs(uint32_t count) noexcept;
    /// Adds `count` areas of `sheet` to this cell, area or list-of-areas reference of the
    /// same sheet, which becomes a list of areas. #VALUE! for other kinds or another
    /// sheet, #N/A when the pool is exhausted.
    bool AddAreas(CSSSheet* sheet, uint32_t count, const CSSRange* areas);
    /// When `text` begins with the text of error code 1..7 (ignoring case, tried in code
    /// order) this value becomes that error and the position after it is returned;
    /// otherwise null and the value is unchanged. #FORMULA! is never recognised.
    const char* ParseErrorText(const char* text);

    //===-- Texts for routines in other modules ----------------------------===//

    /// Moves a text into a fresh block of kMaxTextLength + 1 bytes of StringPool, so that
    /// a called routine may write up to kMaxTextLength bytes (the block's last byte stays
    /// a terminator). The result is a pooled text even when it is short. False for a
    /// non-text or when the pool is exhausted; the value is then unchanged.
    bool MakeTextWritable() noexcept;
    /// Rewrites a text in place as a length byte followed by the characters.
    void TextToCounted() noexcept;
    /// Turns a counted text back into a terminated one. The length byte comes from
    /// outside and is limited to what the storage holds.
    void CountedToText() noexcept;

private:
    // The compact form of a cell's value converts to and from this one.
    friend class CellValue;
    friend class BorrowedValue;

    /// Bytes of the payload: two pointers for the list of areas.
    static constexpr size_t kPayloadSize = 2 * sizeof(void*);

    struct CellPayload {
        CSSSheet* sheet;
        int16_t row;
        uint8_t col;
    };
    struct AreaPayload {
        CSSSheet* sheet;
        int16_t firstRow;
        int16_t lastRow;
        uint8_t firstCol;
        uint8_t lastCol;
    };
    struct ListPayload {
        CSSRangeList* areas;
        CSSSheet* sheet;
    };
    struct Ref3DPayload {
        CSSBook* book;
        int16_t firstRow;
        int16_t lastRow;
        uint8_t firstSheet;
        uint8_t lastSheet;
        uint8_t firstCol;
        uint8_t lastCol;
    };
    union Payload {
        double number;
        int32_t integer; ///< logical, error code, in-place integer
        char text[kPayloadSize];
        char* pooled;
        CellPayload cell;
        AreaPayload area;
        ListPayload list;
        Ref3DPayload ref3d;
    };
    static_assert(sizeof(Payload) == kPayloadSize, "the list of areas is the widest payload");

    void ClearPayload() noexcept { std::memset(&m_payload, 0, sizeof m_payload); }
    /// Frees the pooled text or the list of areas the payload owns.
    void ReleaseOwned() noexcept;
    /// Bytes a text value's storage holds, terminator included.
    size_t TextCapacity() const;
    /// Stores a text already known to fit (length bytes) as this value's text, pooled
    /// or in place; false with #N/A when the pool is exhausted.
    bool StoreText(const char* text, size_t length) noexcept;
    /// Replaces a cell or area reference by the content of `cell` of its sheet.
    void LoadCell(CSSSheet* sheet, CellRef cell);
    /// The number range test and truncation shared by the integer conversions:
    /// low <= number < high, checked on the double before any cast.
    bool ToTruncated(double low, double high, int32_t& out);
    /// ToTruncated, storing the integer in the payload.
    bool ToTruncatedInPlace(double low, double high);

    Payload m_payload;
    FormulaValueTag m_tag = kTagBlank;
};

static_assert(sizeof(FormulaValue) == 24,
              "a 16-byte payload and a 16-bit tag, padded to the pointers' alignment");
