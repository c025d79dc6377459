//===- formula/functions/function_arguments.cpp - One call's arguments ----===//
#include "formula/functions/function_arguments.h"

// Converts a call's arguments in place and leaves its result in the first slot. A reader that
// succeeds fills its output and leaves the slots held; one that fails ends the call, so the body
// must return without storing a result. The Return members release the later slots themselves, and
// the destructor does so again, so releasing a slot twice has to stay harmless.
bool ArgumentSpan::Fail() {
    m_first->ReleaseArgs(m_count);
    return false;
}

void ArgumentSpan::ReleaseAfterFirst() noexcept {
    // Runs from the last slot down to slot 1: a count of 3 releases slots 2 and 1, and a count of
    // 0 or 1 releases nothing.
    for (uint32_t i = m_count; i-- > 1;)
        m_first[i].Release();
}

bool ArgumentSpan::ReadNumber(uint32_t index, double& out) {
    if (!m_first[index].ToNumber())
        return Fail();
    out = m_first[index].GetNumber();
    return true;
}

bool ArgumentSpan::ReadNumbers(double* out) {
    if (!m_first->ToNumbers(m_count))
        return false;
    for (uint32_t i = 0; i < m_count; ++i)
        out[i] = m_first[i].GetNumber();
    return true;
}

bool ArgumentSpan::ReadInt32(uint32_t index, int32_t& out) {
    // Fail runs only when the conversion is refused, and its false becomes the reader's result.
    return m_first[index].ToInt32(out) || Fail();
}

bool ArgumentSpan::ReadInt16(uint32_t index, int16_t& out) {
    return m_first[index].ToInt16(out) || Fail();
}

bool ArgumentSpan::ReadUInt15(uint32_t index, uint16_t& out) {
    return m_first[index].ToUInt15(out) || Fail();
}

bool ArgumentSpan::ReadLogical(uint32_t index, int32_t& out) {
    return m_first[index].ToLogical(out, false) || Fail();
}

bool ArgumentSpan::ReadTextInPlace(uint32_t index, const char*& out) {
    return m_first[index].ToText(out) || Fail();
}

bool ArgumentSpan::ReadText(uint32_t index, std::string& out) {
    const char* text = nullptr;
    if (!ReadTextInPlace(index, text))
        return false;
    out = text;
    return true;
}

bool ArgumentSpan::ReadInt32Or(uint32_t index, int32_t fallback, int32_t& out) {
    // Only an absent or blank argument takes the fallback; one that is given but does not convert
    // still ends the call.
    if (!IsGiven(index)) {
        out = fallback;
        return true;
    }
    return ReadInt32(index, out);
}

bool ArgumentSpan::ReadUInt15Or(uint32_t index, uint16_t fallback, uint16_t& out) {
    if (!IsGiven(index)) {
        out = fallback;
        return true;
    }
    return ReadUInt15(index, out);
}

bool ArgumentSpan::ReadLogicalOr(uint32_t index, int32_t fallback, int32_t& out) {
    if (!IsGiven(index)) {
        out = fallback;
        return true;
    }
    return ReadLogical(index, out);
}

void ArgumentSpan::ReturnNumber(double number) {
    ReleaseAfterFirst();
    m_first->SetNumber(number);
}

void ArgumentSpan::Return(const NumberResult& result) {
    ReleaseAfterFirst();
    StoreResult(*m_first, result);
}

void ArgumentSpan::ReturnLogical(bool truth) {
    ReleaseAfterFirst();
    m_first->SetLogical(truth ? 1 : 0);
}

void ArgumentSpan::ReturnText(const std::string& text) {
    ReleaseAfterFirst();
    m_first->SetTextNoThrow(text.c_str());
}

void ArgumentSpan::ReturnTextOrThrow(const std::string& text) {
    ReleaseAfterFirst();
    m_first->Release();
    m_first->SetText(text.c_str());
}

void ArgumentSpan::ReturnError(int32_t code) {
    m_first->ReleaseArgs(m_count);
    // Stored after the release, which may have left an argument's own error in the first slot.
    m_first->SetError(code);
}

void ArgumentSpan::ReturnLeftmostError() {
    m_first->ReleaseArgs(m_count);
}

void ArgumentSpan::ReturnLeftmostErrorOr(int32_t code) {
    m_first->ReleaseArgs(m_count);
    // The release has already brought any leftmost error into the first slot, so testing that slot
    // covers every argument.
    if (!m_first->IsError())
        m_first->SetError(code);
}

void ArgumentSpan::ReturnArgument(uint32_t index) {
    // The move must come before the release, which would otherwise clear the source slot; argument
    // 0 is already in place.
    if (index != 0)
        m_first->MoveFrom(m_first[index]);
    ReleaseAfterFirst();
}

FormulaValue& ArgumentSpan::EmptyResult() {
    ReleaseAfterFirst();
    m_first->Release();
    return *m_first;
}
