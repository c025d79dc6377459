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

int RegisteredFunction::Differs(const CSSObject& otherObject) const {
    const auto& other = static_cast<const RegisteredFunction&>(otherObject);
    return m_module != other.m_module || m_entry != other.m_entry;
}

int RegisteredFunction::Load(const char* moduleName, const char* procName, const char* typeText) {
    if (!moduleName || !procName)
        return SSErrorBadArgument;
    if (typeText && std::strlen(typeText) >= kMaxTypeText)
        return SSErrorBadArgument;
    const HMODULE module = LoadLibraryA(moduleName);
    if (!module)
        return SSErrorBadArgument;
    const FARPROC entry = GetProcAddress(module, procName);
    if (!entry) {
        FreeLibrary(module);
        return SSErrorBadArgument;
    }
    if (m_module)
        FreeLibrary(m_module);
    m_module = module;
    m_entry = entry;
    std::memset(m_typeText, 0, sizeof m_typeText);
    if (typeText) {
        std::memcpy(m_typeText, typeText, std::strlen(typeText));
        CharUpperBuffA(m_typeText, static_cast<DWORD>(std::strlen(m_typeText)));
    }
    return SSErrorNone;
}

CSSObTable& GetFunctionRegistry() {
    if (!g_registry)
        g_registry = new CSSObTable(kFunctionRegistryHighestIndex, 0);
    return *g_registry;
}

void FreeFunctionRegistry() noexcept {
    CSSObTable* registry = g_registry;
    g_registry = nullptr;
    delete registry;
}
