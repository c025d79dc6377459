//===- values/cell_value.h - The compact value a cell keeps -------*- C++ -*-===//
//
// CellValue is what a worksheet cell keeps: a 12-byte payload and the 16-bit tag of
// FormulaValue, with the same tag numbers. A cell holds only the kinds that fit 12
// bytes (blank, number, short text, pooled text, logical, error), never a reference,
// so it needs none of the room FormulaValue's payload has for the reference kinds'
// pointers, and a value cell stays at 24 bytes on the 64-bit build.
//
// The formula engine computes in FormulaValue. The two forms meet only through the
// members here: LoadInto copies a cell's value into a stack slot, Assign and MoveFrom
// store a result, and Wide reads a cell's value as a FormulaValue in place (a
// BorrowedValue) for code written against the wide form, without copying its text.
//
// The payload is kept as bytes read and written through memcpy, so the object needs
// 2-byte alignment only and takes 14 bytes; a cell places it at an 8-byte boundary.
// Pooled texts are owned as in FormulaValue: a copy duplicates the text, a move takes
// it over, Release frees it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "values/error_values.h"
#include "values/formula_value.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

class BorrowedValue;

/// The value of a cell.
///
/// Invariants: the tag is one of kTagBlank to kTagError; a short text is
/// NUL-terminated within the payload and at most FormulaValue::kMaxInPlaceText bytes
/// long; a pooled text is owned by the value; a number is finite; a logical is 0 or 1;
/// an error holds a code 1..8.
class CellValue {
public:
    /// Bytes of the payload: a double, a pooled text's pointer or a short text with its
    /// terminator.
    static constexpr size_t kPayloadSize = 12;

    /// A blank value.
    CellValue() noexcept { ClearPayload(); }
    /// A copy of `other` (see Assign); throws CSSMemoryException.
    CellValue(const CellValue& other) : CellValue() { Assign(other); }
    /// Takes over `other`'s payload; `other` is left blank.
    CellValue(CellValue&& other) noexcept : CellValue() { MoveFrom(other); }
    CellValue& operator=(const CellValue& other) {
        Assign(other);
        return *this;
    }
    CellValue& operator=(CellValue&& other) noexcept {
        MoveFrom(other);
        return *this;
    }
    ~CellValue() { Release(); }

    //===-- Life cycle -----------------------------------------------------===//

    /// Frees a pooled text and leaves the value blank.
    void Release() noexcept {
        if (m_tag == kTagPooledText)
            FreePooledText();
        m_tag = kTagBlank;
        ClearPayload();
    }
    /// Makes this value a copy of `source`, duplicating a pooled text. Throws
    /// CSSMemoryException when the copy cannot be had; this value is then unchanged.
    /// Assigning a value to itself changes nothing.
    void Assign(const CellValue& source);
    /// Releases this value's payload, takes over the source's and leaves it blank.
    void MoveFrom(CellValue& source) noexcept;

    //===-- Between the two forms -------------------------------------------===//

    /// Makes `slot` a copy of this value, duplicating a pooled text (a stack slot owns
    /// what it holds). Throws CSSMemoryException when the copy cannot be had; the slot
    /// is then unchanged.
    void LoadInto(FormulaValue& slot) const;
    /// Makes this value a copy of the result `source`, as Assign does. A reference has
    /// no place in a cell and is stored as #VALUE!, what an unreadable reference gives.
    void Assign(const FormulaValue& source);
    /// Takes over the result `source` and leaves it blank; a reference is released and
    /// stored as #VALUE!.
    void MoveFrom(FormulaValue& source) noexcept;
    /// This value as a FormulaValue that borrows its payload; see BorrowedValue.
    BorrowedValue Wide() const noexcept;

    //===-- Setters --------------------------------------------------------===//

    /// A number; a non-finite one becomes #NUM!, so no value ever holds one.
    void SetNumber(double number) noexcept {
        if (!std::isfinite(number)) {
            SetError(kErrorNum);
            return;
        }
        SetType(kTagNumber);
        Write(number);
    }
    /// An error of internal code 1..8; any other code becomes #N/A.
    void SetError(int32_t code) noexcept {
        SetType(kTagError);
        Write<int32_t>(IsErrorCode(code) ? code : kErrorNA);
    }
    /// The error of an Excel file byte (see ErrorCodeFromFileByte).
    void SetErrorFromCode(uint8_t fileByte) noexcept { SetError(ErrorCodeFromFileByte(fileByte)); }
    /// A logical: TRUE for any nonzero argument.
    void SetLogical(int32_t logical) noexcept {
        SetType(kTagLogical);
        Write<int32_t>(logical != 0);
    }
    /// A text as FormulaValue::SetText keeps it: in place up to kMaxInPlaceText bytes,
    /// otherwise a pooled copy cut to kMaxTextLength bytes. When the pool cannot supply
    /// the copy the value becomes #N/A and CSSMemoryException is thrown.
    void SetText(const char* text);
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

    /// The number of a number value, else 0.
    double GetNumber() const { return m_tag == kTagNumber ? Read<double>() : 0.0; }
    /// The logical of a logical value (0 or 1), else 0.
    int32_t GetLogical() const { return m_tag == kTagLogical ? Read<int32_t>() : 0; }
    /// The internal code of an error value, else 0.
    int32_t GetErrorCode() const { return m_tag == kTagError ? Read<int32_t>() : 0; }
    /// The characters of a text value; null for other kinds.
    const char* TextPtr() const {
        if (m_tag == kTagShortText)
            return reinterpret_cast<const char*>(m_payload);
        return m_tag == kTagPooledText ? Read<const char*>() : nullptr;
    }
    /// The Excel file byte of this error value (ErrorCodeToFileByte).
    uint8_t ErrorToCode() const { return ErrorCodeToFileByte(GetErrorCode()); }

    //===-- Queries (as FormulaValue answers them) --------------------------===//

    /// The truth of the value: a logical as stored, a number when nonzero, anything
    /// else by NumberOrZero.
    bool IsTrue() const;
    /// The value converted as FormulaValue::ToNumber would, or 0 when that fails.
    double NumberOrZero() const;
    /// The Excel RK form of a number value (FormulaValue::ToRK).
    bool ToRK(uint32_t& rk) const;
    /// The display text into `buffer` (at least FormulaValue::kFormatBufferSize bytes).
    void FormatText(char* buffer) const;
    /// The order of FormulaValue::Compare.
    int Compare(const CellValue& other) const;
    int Compare(const FormulaValue& other) const;

private:
    friend class BorrowedValue;

    template <typename T>
    T Read() const noexcept {
        static_assert(sizeof(T) <= kPayloadSize);
        T value;
        std::memcpy(&value, m_payload, sizeof value);
        return value;
    }
    template <typename T>
    void Write(T value) noexcept {
        static_assert(sizeof(T) <= kPayloadSize);
        std::memcpy(m_payload, &value, sizeof value);
    }
    void ClearPayload() noexcept { std::memset(m_payload, 0, sizeof m_payload); }
    /// Releases the payload and sets `tag` with a zeroed payload, which the caller fills.
    void SetType(FormulaValueTag tag) noexcept {
        Release();
        m_tag = tag;
    }
    void FreePooledText() noexcept;

    unsigned char m_payload[kPayloadSize];
    FormulaValueTag m_tag = kTagBlank;
};

static_assert(sizeof(CellValue) == 14, "a cell's value is a 12-byte payload and a 16-bit tag");
static_assert(alignof(CellValue) == 2, "the payload is read through memcpy, so 2-byte alignment suffices");

/// A FormulaValue that reads a CellValue in place: the payload is copied, a pooled
/// text is not (it stays the cell's, and nothing frees it here). Only for reading,
/// and only while the cell's value stays as it is, normally within one expression:
/// `Judge(value, cell->Value().Wide(), match)`.
class BorrowedValue {
public:
    explicit BorrowedValue(const CellValue& value) noexcept {
        std::memcpy(&m_value.m_payload, value.m_payload, CellValue::kPayloadSize);
        m_value.m_tag = value.m_tag;
    }
    BorrowedValue(const BorrowedValue&) = delete;
    BorrowedValue& operator=(const BorrowedValue&) = delete;
    /// Forgets the borrowed text before the FormulaValue would free it.
    ~BorrowedValue() { m_value.m_tag = kTagBlank; }

    const FormulaValue& Get() const noexcept { return m_value; }
    operator const FormulaValue&() const noexcept { return m_value; }

private:
    FormulaValue m_value;
};

inline BorrowedValue CellValue::Wide() const noexcept {
    return BorrowedValue(*this);
}
