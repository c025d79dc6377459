//===- formula/registered_function.h - Functions of other DLLs -----*- C++ -*-===//
//
// Formulas may call functions exported by other DLLs. Each function registered for
// them is a RegisteredFunction record, which holds the loaded DLL, the function's
// entry point and its type text, and keeps the DLL loaded for as long as it lives.
// The records live in one process-wide registry until the module shuts down.
//
// Freeing a DLL runs its detach code, and the loader lock is held while this module
// itself unloads: the registry is emptied at module shutdown, never from a static
// destructor or the DLL entry point. A process that ends without shutting the module
// down leaves the DLLs to the system.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/object_base.h"

#include <windows.h>

#include <cstddef>

/// The registry's highest index: it holds at most 255 functions.
constexpr uint16_t kFunctionRegistryHighestIndex = 254;

/// A function of another DLL.
///
/// Invariant: with a module, the entry lies in it and the type text (possibly empty)
/// is upper-cased and shorter than kMaxTypeText characters; without one, the entry is
/// null and the text empty.
class RegisteredFunction : public PooledRecord {
public:
    /// The longest type text kept is one character shorter than this.
    static constexpr size_t kMaxTypeText = 32;

    RegisteredFunction() = default;
    RegisteredFunction(const RegisteredFunction&) = delete;
    RegisteredFunction& operator=(const RegisteredFunction&) = delete;
    /// Frees the DLL when one is held.
    ~RegisteredFunction() override;

    /// A new empty record.
    CSSObject* Create() const override;
    /// Nonzero when the modules or the entry points differ.
    int Differs(const CSSObject& other) const override;

    /// Loads `moduleName` and finds `procName` in it. 0 when both are found and the
    /// type text is absent or shorter than 32 characters: the record keeps module and
    /// entry (freeing what it held) and an upper-cased copy of the type text. Otherwise
    /// 2 ("Invalid argument."), nothing stays loaded and the record is unchanged.
    int Load(const char* moduleName, const char* procName, const char* typeText);

    /// Replaces the type text by an upper-cased copy of `typeText` (null: empty);
    /// false, and nothing changed, when it is not shorter than kMaxTypeText.
    bool SetTypeText(const char* typeText);

    HMODULE Module() const { return m_module; }
    FARPROC Entry() const { return m_entry; }
    const char* TypeText() const { return m_typeText; }

private:
    HMODULE m_module = nullptr;
    FARPROC m_entry = nullptr;
    char m_typeText[kMaxTypeText] = {};
};

/// True when `module` is built for the processor this module runs on, so that its
/// functions can be called with this module's calling convention.
bool IsNativeModule(HMODULE module);

/// The process-wide registry of registered functions (RegisteredFunction records),
/// made on first use.
CSSObTable& GetFunctionRegistry();
/// Empties the registry, freeing every DLL it holds: at module shutdown, outside the
/// loader lock.
void FreeFunctionRegistry() noexcept;
