//===- formula/registered_function.cpp - Functions of other DLLs ----------===//

#include "formula/registered_function.h"

#include "foundation/error_codes.h"

#include <cstring>

namespace {

/// Never destroyed by a static destructor: that would run under the loader lock.
CSSObTable* g_registry = nullptr;

} // namespace

RegisteredFunction::~RegisteredFunction() {
    if (m_module)
        FreeLibrary(m_module);
}

CSSObject* RegisteredFunction::Create() const {
    return new RegisteredFunction();
}

// The type text is not compared, so two records for the same entry point with different type texts
// count as equal. The other object must be a RegisteredFunction, as the cast is unchecked.
int RegisteredFunction::Differs(const CSSObject& otherObject) const {
    const auto& other = static_cast<const RegisteredFunction&>(otherObject);
    return m_module != other.m_module || m_entry != other.m_entry;
}

int RegisteredFunction::Load(const char* moduleName, const char* procName, const char* typeText) {
    if (!moduleName || !procName)
        return SSErrorBadArgument;
    // Tested before anything is loaded, so that SetTypeText below cannot refuse the text once the
    // record has changed: 31 characters pass, 32 do not.
    if (typeText && std::strlen(typeText) >= kMaxTypeText)
        return SSErrorBadArgument;
    const HMODULE module = LoadLibraryA(moduleName);
    if (!module)
        return SSErrorBadArgument;
    if (!IsNativeModule(module)) {
        FreeLibrary(module);
        return SSErrorBadArgument;
    }
    const FARPROC entry = GetProcAddress(module, procName);
    if (!entry) {
        FreeLibrary(module);
        return SSErrorBadArgument;
    }
    // The old DLL goes only after the new one is fully resolved. If both are the same DLL, its
    // load count drops from 2 to 1 and the new entry stays valid.
    if (m_module)
        FreeLibrary(m_module);
    m_module = module;
    m_entry = entry;
    SetTypeText(typeText);
    return SSErrorNone;
}

bool RegisteredFunction::SetTypeText(const char* typeText) {
    const size_t length = typeText ? std::strlen(typeText) : 0;
    if (length >= kMaxTypeText)
        return false;
    // Clearing all 32 bytes also supplies the terminator, since at most 31 are copied over them.
    std::memset(m_typeText, 0, sizeof m_typeText);
    if (length > 0) {
        std::memcpy(m_typeText, typeText, length);
        CharUpperBuffA(m_typeText, static_cast<DWORD>(length));
    }
    return true;
}

bool IsNativeModule(HMODULE module) {
    // A loaded module's headers are mapped at its base; the loader checked them.
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (base == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return false;
    // e_lfanew is the distance in bytes from the module's base to its NT headers.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->Signature == IMAGE_NT_SIGNATURE && nt->FileHeader.Machine == IMAGE_FILE_MACHINE_AMD64;
}

CSSObTable& GetFunctionRegistry() {
    if (!g_registry)
        g_registry = new CSSObTable(kFunctionRegistryHighestIndex, 0);
    return *g_registry;
}

void FreeFunctionRegistry() noexcept {
    CSSObTable* registry = g_registry;
    // Cleared before the delete, so a call to GetFunctionRegistry while the records are being
    // destroyed cannot return the dying table.
    g_registry = nullptr;
    delete registry;
}
