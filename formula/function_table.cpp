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
    m_englishNames.insert_or_assign(kept->EnglishName(), kept);
    m_localNames.insert_or_assign(kept->LocalName(), kept);
    return true;
}

void FunctionTable::IndexLocalNames() {
    m_localNames.clear();
    // From the head: the first descriptor of a name keeps it.
    for (const WorksheetFunction* function = m_head; function; function = function->NextInNameList())
        m_localNames.try_emplace(function->LocalName(), function);
}

namespace {

/// Upper-cases the `length` bytes at `text` in place as CharUpperBuffA does. Names are
/// nearly always plain ASCII, whose upper case is the same in every code page, so the
/// system is asked only for a text with a byte above 127 (where a code page's letters
/// and a double-byte character's lead byte begin).
void UpperCaseName(char* text, size_t length) {
    bool ascii = true;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        ascii = ascii && byte < 0x80;
        if (byte >= 'a' && byte <= 'z')
            text[i] = static_cast<char>(byte - 'a' + 'A');
    }
    if (!ascii)
        CharUpperBuffA(text, static_cast<DWORD>(length));
}

} // namespace

const WorksheetFunction* FunctionTable::FindByName(const char* name, bool english) const {
    if (!name)
        return nullptr;
    // Every stored name is upper case (the English ones as written, the local ones
    // upper-cased when loaded), so the input is upper-cased once, the same way, and
    // looked up byte for byte.
    char upper[256];
    const size_t length = std::strlen(name);
    if (length >= sizeof upper)
        return nullptr;
    std::memcpy(upper, name, length);
    UpperCaseName(upper, length);
    const NameIndex& index = english ? m_englishNames : m_localNames;
    const auto found = index.find(std::string_view(upper, length));
    return found != index.end() ? found->second : nullptr;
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
