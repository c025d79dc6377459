//===- values/cell_value.cpp - The compact value a cell keeps -------------===//

#include "values/cell_value.h"

#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"

#include <algorithm>
#include <cassert>
#include <cstring>

static_assert(sizeof(FormulaValue) > CellValue::kPayloadSize, "the wide payload holds every cell payload");

namespace {

/// True for the kinds a cell keeps; the reference kinds are the only others. The
/// engine dereferences a result before it stores it, so a reference reaching a cell
/// is a caller's slip, kept as the #VALUE! an unreadable reference gives.
bool IsCellKind(FormulaValueTag tag) {
    return tag <= kTagError;
}

} // namespace

//===-- Life cycle ----------------------------------------------------------===//

void CellValue::FreePooledText() noexcept {
    FreePooledString(Read<char*>());
}

void CellValue::Assign(const CellValue& source) {
    if (&source == this)
        return;
    // The copy is made before anything is released, so a failed copy leaves this value
    // as it was.
    CellValue copy;
    std::memcpy(copy.m_payload, source.m_payload, kPayloadSize);
    if (source.m_tag == kTagPooledText) {
        char* text = PoolStrDup(source.Read<const char*>());
        if (!text)
            ThrowMemoryException();
        copy.Write(text);
    }
    copy.m_tag = source.m_tag;
    MoveFrom(copy);
}

void CellValue::MoveFrom(CellValue& source) noexcept {
    if (&source == this)
        return;
    Release();
    std::memcpy(m_payload, source.m_payload, kPayloadSize);
    m_tag = source.m_tag;
    source.m_tag = kTagBlank;
    source.ClearPayload();
}

//===-- Between the two forms -----------------------------------------------===//

void CellValue::LoadInto(FormulaValue& slot) const {
    static_assert(sizeof(FormulaValue::Payload) >= kPayloadSize);
    FormulaValue::Payload copy;
    std::memset(&copy, 0, sizeof copy);
    std::memcpy(&copy, m_payload, kPayloadSize);
    if (m_tag == kTagPooledText) {
        copy.pooled = PoolStrDup(Read<const char*>());
        if (!copy.pooled)
            ThrowMemoryException();
    }
    slot.Release();
    slot.m_payload = copy;
    slot.m_tag = m_tag;
}

void CellValue::Assign(const FormulaValue& source) {
    if (!IsCellKind(source.m_tag)) {
        SetError(kErrorValue);
        return;
    }
    CellValue copy;
    std::memcpy(copy.m_payload, &source.m_payload, kPayloadSize);
    if (source.m_tag == kTagPooledText) {
        char* text = PoolStrDup(source.m_payload.pooled);
        if (!text)
            ThrowMemoryException();
        copy.Write(text);
    }
    copy.m_tag = source.m_tag;
    MoveFrom(copy);
}

void CellValue::MoveFrom(FormulaValue& source) noexcept {
    if (!IsCellKind(source.m_tag)) {
        source.Release();
        SetError(kErrorValue);
        return;
    }
    Release();
    // A short text, its terminator included, lies within the first kPayloadSize bytes.
    std::memcpy(m_payload, &source.m_payload, kPayloadSize);
    m_tag = source.m_tag;
    source.m_tag = kTagBlank;
    source.ClearPayload();
}

//===-- Setters -------------------------------------------------------------===//

void CellValue::SetText(const char* text) {
    // The wide form cuts and pools the text; the cell takes over what it made, the
    // #N/A of a failed copy included.
    FormulaValue made;
    const bool stored = made.SetTextNoThrow(text) != nullptr;
    MoveFrom(made);
    if (!stored)
        ThrowMemoryException();
}

void CellValue::SetTextOrHandle(const char* text, char* pooled) noexcept {
    if (pooled) {
        if (m_tag == kTagPooledText && Read<char*>() == pooled)
            return; // already ours: releasing first would free it
        SetType(kTagPooledText);
        Write(pooled);
        return;
    }
    assert(std::strlen(text) <= FormulaValue::kMaxInPlaceText && "only short texts come without a handle");
    const size_t length = std::min(std::strlen(text), FormulaValue::kMaxInPlaceText);
    // The text may lie in this value's own payload: copy before the tag changes.
    char local[FormulaValue::kMaxInPlaceText + 1];
    std::memcpy(local, text, length);
    local[length] = '\0';
    SetType(kTagShortText);
    std::memcpy(m_payload, local, length + 1);
}

//===-- Queries -------------------------------------------------------------===//

bool CellValue::IsTrue() const {
    return Wide().Get().IsTrue();
}

double CellValue::NumberOrZero() const {
    return Wide().Get().NumberOrZero();
}

bool CellValue::ToRK(uint32_t& rk) const {
    return Wide().Get().ToRK(rk);
}

void CellValue::FormatText(char* buffer) const {
    Wide().Get().FormatText(buffer);
}

int CellValue::Compare(const CellValue& other) const {
    return Wide().Get().Compare(other.Wide());
}

int CellValue::Compare(const FormulaValue& other) const {
    return Wide().Get().Compare(other);
}
