//===- formula/function_table.cpp - The registry of worksheet functions -----===//
//
// One table by function number and one name list, most recently registered first.
// The built-in table is built on first use from the library's explicit list, so the
// order of registration never depends on the order in which files are initialised.
// Beside the list, two hash indexes by upper-case name, English and local, answer the
// parser's lookup of every function name it reads in one probe rather than a walk of
// the whole list.
//
//===----------------------------------------------------------------------===//
#include "formula/worksheet_function.h"

#include "formula/token_verifier.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"

#include <cassert>
#include <cstring>

FunctionTable::~FunctionTable() {
    for (WorksheetFunction* function = m_head; function;) {
        WorksheetFunction* next = function->m_next;
        delete function;
        function = next;
    }
}

bool FunctionTable::Register(std::unique_ptr<WorksheetFunction> function) {
    if (!function)
        return false;
    const uint16_t number = function->Number();
    if (number >= kFunctionTableSize || m_byNumber[number])
        return false;
    WorksheetFunction* kept = function.release();
    kept->m_next = m_head;
    m_head = kept;
    m_byNumber[number] = kept;
    ++m_count;
    // The newest descriptor heads the list, so it takes over a name it shares.
    m_englishNames.Enter(kept->EnglishName(), kept, true);
    m_localNames.Enter(kept->LocalName(), kept, true);
    NoteLogicalNameLengths(true);
    NoteLogicalNameLengths(false);
    return true;
}

void FunctionTable::NoteLogicalNameLengths(bool english) {
    uint64_t mask = 0;
    for (const uint16_t number : {kFunctionTrue, kFunctionFalse}) {
        if (const WorksheetFunction* function = Find(number))
            mask |= LengthBit(std::strlen(english ? function->EnglishName() : function->LocalName()));
    }
    m_logicalNameLengths[english ? 1 : 0] = mask;
}

void FunctionTable::IndexLocalNames() {
    m_localNames.Clear();
    // From the head: the first descriptor of a name keeps it.
    for (const WorksheetFunction* function = m_head; function; function = function->NextInNameList())
        m_localNames.Enter(function->LocalName(), function, false);
    NoteLogicalNameLengths(false);
}

bool FunctionTable::NameIndex::SameBytes(std::string_view a, std::string_view b) {
    // Names are a few bytes long: compared here rather than through the C runtime.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

uint64_t FunctionTable::NameIndex::Hash(std::string_view name) {
    uint64_t hash = kHashBasis;
    for (const char c : name)
        hash = HashStep(hash, static_cast<unsigned char>(c));
    return hash;
}

const FunctionTable::NameIndex::Slot* FunctionTable::NameIndex::FindSlot(std::string_view name,
                                                                         uint64_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t at = static_cast<size_t>(hash) & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (!slot.function || (slot.hash == hash && SameBytes(slot.name, name)))
            return &slot;
    }
}

FunctionTable::NameIndex::Slot& FunctionTable::NameIndex::SlotFor(std::string_view name, uint64_t hash) {
    return const_cast<Slot&>(*FindSlot(name, hash));
}

void FunctionTable::NameIndex::Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    for (const Slot& slot : old)
        if (slot.function)
            SlotFor(slot.name, slot.hash) = slot;
}

void FunctionTable::NameIndex::Enter(std::string_view name, const WorksheetFunction* function, bool replace) {
    if (2 * (m_used + 1) > m_slots.size())
        Grow();
    const uint64_t hash = Hash(name);
    Slot& slot = SlotFor(name, hash);
    if (slot.function && !replace)
        return;
    if (!slot.function)
        ++m_used;
    slot = Slot{hash, name, function};
}

const WorksheetFunction* FunctionTable::NameIndex::Find(std::string_view name) const {
    return Find(name, Hash(name));
}

const WorksheetFunction* FunctionTable::NameIndex::Find(std::string_view name, uint64_t hash) const {
    return m_slots.empty() ? nullptr : FindSlot(name, hash)->function;
}

void FunctionTable::NameIndex::Clear() {
    m_slots.clear();
    m_used = 0;
}

/// Copies the `length` bytes at `from` to `to` upper-cased as CharUpperBuffA does,
/// and hashes the copy for the name index. Names are nearly always plain ASCII, whose
/// upper case is the same in every code page, so the copy and its hash are made in
/// one pass and the system is asked only for a text with a byte above 127 (where a
/// code page's letters and a double-byte character's lead byte begin; a trail byte
/// may look like an ASCII letter, so such a text is left to the system whole).
uint64_t FunctionTable::CopyUpperCased(const char* from, size_t length, char* to) {
    uint64_t hash = NameIndex::kHashBasis;
    for (size_t i = 0; i < length; ++i) {
        const char c = from[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::memcpy(to, from, length);
            CharUpperBuffA(to, static_cast<DWORD>(length));
            return NameIndex::Hash(std::string_view(to, length));
        }
        to[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        hash = NameIndex::HashStep(hash, static_cast<unsigned char>(to[i]));
    }
    return hash;
}

const WorksheetFunction* FunctionTable::FindByName(const char* name, bool english) const {
    return name ? FindByName(std::string_view(name), english) : nullptr;
}

const WorksheetFunction* FunctionTable::FindByName(std::string_view name, bool english) const {
    // Every stored name is upper case (the English ones as written, the local ones
    // upper-cased when loaded), so the input is upper-cased once, the same way, and
    // looked up byte for byte.
    char upper[256];
    if (name.size() >= sizeof upper)
        return nullptr;
    const uint64_t hash = CopyUpperCased(name.data(), name.size(), upper);
    return (english ? m_englishNames : m_localNames).Find(std::string_view(upper, name.size()), hash);
}

void FunctionTable::LoadLocalNames(const std::function<bool(UINT id, std::string& text)>& load) {
    for (WorksheetFunction* function = m_head; function; function = function->m_next) {
        std::string text;
        if (function->m_nameId != 0 && load(function->m_nameId, text) && !text.empty()) {
            CharUpperA(text.data());
            function->m_localName = std::move(text);
            function->m_flags |= kFunctionNameFromStrings;
        } else {
            // A library without the entry leaves the English name in use; a later
            // library that has it is asked again.
            function->m_localName.clear();
            function->m_flags &= static_cast<uint16_t>(~kFunctionNameFromStrings);
        }
    }
    IndexLocalNames();
}

FunctionTable& BuiltinFunctions() {
    static FunctionTable table;
    [[maybe_unused]] static const bool complete = RegisterBuiltinFunctions(table);
    assert(complete && "the function library's list holds each number once");
    return table;
}

const char* GetFunctionLocalName(uint16_t number) {
    const WorksheetFunction* function = BuiltinFunctions().Find(number);
    return function ? function->LocalName() : nullptr;
}

BOOL ReloadFunctionNames() {
    BuiltinFunctions().LoadLocalNames([](UINT id, std::string& text) {
        // The names of the library are short; room for 255 bytes and the terminator.
        char buffer[256];
        if (!LoadResStringFit(buffer, id, sizeof buffer))
            return false;
        text = buffer;
        return true;
    });
    return TRUE;
}

bool LookUpFunctionArguments(uint16_t number, FunctionArgumentRange& range) {
    const WorksheetFunction* function = BuiltinFunctions().Find(number);
    if (!function)
        return false;
    range.minArgs = function->MinArgs();
    range.maxArgs = function->MaxArgs();
    range.variableArity = function->IsVariableArity();
    range.fixedCallArgs = function->FixedCallArgs();
    return true;
}
