//===- ctlframe/com_object.cpp - COM identity with aggregation -------------===//

#include "ctlframe/com_object.h"

#include "ctlframe/server_counts.h"

ComObjectBase::ComObjectBase(IUnknown* outer) noexcept
    : m_inner(*this), m_controllingUnknown(outer != nullptr ? outer : &m_inner) {
    LockModule();
}

ComObjectBase::~ComObjectBase() {
    UnlockModule();
}

STDMETHODIMP ComObjectBase::InnerUnknown::QueryInterface(REFIID interfaceId, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    void* found = nullptr;
    try {
        // The non-delegating unknown answers IUnknown with itself, so that the outer
        // object of an aggregate can tell it from the identity it lends.
        found =
            interfaceId == IID_IUnknown ? static_cast<IUnknown*>(this) : m_object.FindInterface(interfaceId);
    } catch (...) {
        return E_UNEXPECTED;
    }
    if (found == nullptr) {
        return E_NOINTERFACE;
    }
    // Every interface but this one counts on the controlling unknown.
    static_cast<IUnknown*>(found)->AddRef();
    *object = found;
    return S_OK;
}

STDMETHODIMP_(ULONG) ComObjectBase::InnerUnknown::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&m_object.m_references));
}

STDMETHODIMP_(ULONG) ComObjectBase::InnerUnknown::Release() {
    const LONG left = InterlockedDecrement(&m_object.m_references);
    if (left == 0) {
        delete &m_object;
    }
    return static_cast<ULONG>(left);
}
