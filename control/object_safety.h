//===- control/object_safety.h - IObjectSafety of the module's objects -*- C++ -*-===//
//
// Every automation object of the module and the control answer IObjectSafety the same
// way: they support no option and enable none, and being told to be safe, whatever the
// interface and options, switches the whole module into safe mode. Objects share the
// workbooks, so one unsafe object would open what the safe one closed.
//
// Safe mode lasts while an object that asked for it lives: the module-wide bit is
// cleared when the last of them is destroyed, so a host that ends its safe page leaves
// a process in which the next, unsafe host is not refused.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <objsafe.h>
#include <windows.h>

/// The IObjectSafety behaviour an object embeds: one per object.
class ObjectSafetyPart {
public:
    ObjectSafetyPart() = default;
    ObjectSafetyPart(const ObjectSafetyPart&) = delete;
    ObjectSafetyPart& operator=(const ObjectSafetyPart&) = delete;
    /// Ends the object's claim on safe mode; the last claim clears the module's bit.
    ~ObjectSafetyPart();

    /// Supported and enabled options are both 0; E_POINTER for a null out pointer.
    HRESULT GetInterfaceSafetyOptions(REFIID interfaceId, DWORD* supported, DWORD* enabled) const noexcept;
    /// Sets the module's safe-mode bit, whatever the interface and options; S_OK.
    HRESULT SetInterfaceSafetyOptions(REFIID interfaceId, DWORD optionSetMask, DWORD enabledOptions) noexcept;

private:
    bool m_claimsSafeMode = false;
};

/// How many living objects asked for safe mode.
long SafeModeClaimCount() noexcept;
