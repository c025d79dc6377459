//===- control/safe_automation_object.h - The module's automation objects -*- C++ -*-===//
//
// The framework's automation-object base with the IObjectSafety every object of the
// module answers, and the test by which a member tells one of the module's own objects
// from a host's object that answers the same interface.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "control/object_safety.h"
#include "ctlframe/automation_object.h"

/// An automation object of the module: dual interface Dual, IObjectSafety and the
/// further interfaces Extra.
template <class Dual, class... Extra>
class SafeAutomationObject : public AutomationObject<Dual, IObjectSafety, Extra...> {
public:
    STDMETHODIMP GetInterfaceSafetyOptions(REFIID interfaceId, DWORD* supported, DWORD* enabled) override {
        return m_safety.GetInterfaceSafetyOptions(interfaceId, supported, enabled);
    }
    STDMETHODIMP SetInterfaceSafetyOptions(REFIID interfaceId, DWORD optionSetMask,
                                           DWORD enabledOptions) override {
        return m_safety.SetInterfaceSafetyOptions(interfaceId, optionSetMask, enabledOptions);
    }

protected:
    SafeAutomationObject(IUnknown* outer, int row) noexcept
        : AutomationObject<Dual, IObjectSafety, Extra...>(outer, row) {}

    void* FindInterface(REFIID interfaceId) override {
        if (IsEqualIID(interfaceId, IID_IObjectSafety)) {
            return static_cast<IObjectSafety*>(this);
        }
        return AutomationObject<Dual, IObjectSafety, Extra...>::FindInterface(interfaceId);
    }

private:
    ObjectSafetyPart m_safety;
};

/// Tells the module's own objects of class Object from any other object answering
/// Interface. Every COM interface pointer points at its vtable pointer, so reading
/// that is safe for a host's object too; only Object's instances of this module
/// carry Object's vtable. (A cast through RTTI would read a foreign vtable's prefix.)
template <class Object, class Interface>
class OwnObjectRecognizer {
public:
    /// Called by Object's constructor, when the object's vtables are its own.
    static void Learn(Object* object) noexcept { s_vtable = VtableOf(static_cast<Interface*>(object)); }
    /// The module's own object behind the interface, or null for any other.
    static Object* Find(Interface* candidate) noexcept {
        if (candidate == nullptr || s_vtable == nullptr || VtableOf(candidate) != s_vtable) {
            return nullptr;
        }
        return static_cast<Object*>(candidate);
    }

private:
    static const void* VtableOf(Interface* pointer) noexcept {
        return *reinterpret_cast<const void* const*>(pointer);
    }
    static inline const void* s_vtable = nullptr;
};
