//===- ctlframe/class_factory.cpp - The class factory and unload query -----===//

#include "ctlframe/class_factory.h"

#include "ctlframe/com_object.h"
#include "ctlframe/object_table.h"
#include "ctlframe/server_counts.h"

#include <new>

namespace {

/// The class factory of one row.
class ClassFactory final : public ComObject<IClassFactory> {
public:
    // The factory itself is never part of an aggregate, hence the null outer object.
    explicit ClassFactory(CreateObjectFunction create) noexcept : ComObject(nullptr), m_create(create) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID interfaceId, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // An outer object must keep the inner's own unknown, or it could never reach
        // the inner's interfaces.
        if (outer != nullptr && !IsEqualIID(interfaceId, IID_IUnknown)) {
            return CLASS_E_NOAGGREGATION;
        }
        IUnknown* inner = nullptr;
        HRESULT result = E_UNEXPECTED;
        // A C++ exception must not cross the COM boundary, so one thrown during creation becomes a
        // plain failure code.
        try {
            result = m_create(outer, &inner);
        } catch (...) {
            result = E_UNEXPECTED;
        }
        // A creator that reports success but delivers no object is treated as out of memory, so
        // the code below can rely on a non-null pointer.
        if (FAILED(result) || inner == nullptr) {
            return FAILED(result) ? result : E_OUTOFMEMORY;
        }
        result = inner->QueryInterface(interfaceId, object);
        // Gives up the creator's reference. After a successful query the caller's reference keeps
        // the object; after a failed one this release lets it go.
        inner->Release();
        return result;
    }

    STDMETHODIMP LockServer(BOOL lock) override {
        // Each lock needs its matching unlock, since the module's count must return to 0 before
        // CanServerUnloadNow allows unloading.
        if (lock) {
            LockModule();
        } else {
            UnlockModule();
        }
        return S_OK;
    }

private:
    void* FindInterface(REFIID interfaceId) override {
        return IsEqualIID(interfaceId, IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
    }

    CreateObjectFunction m_create;
};

} // namespace

HRESULT GetServerClassObject(REFCLSID classId, REFIID interfaceId, void** object) noexcept {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    const ServerDescription* server = InstalledServer();
    const int row = server != nullptr ? FindRowByClassId(*server, classId) : -1;
    // The negative row is tested first because it would index outside the table. A row without a
    // creator is reported as not available.
    if (row < 0 || server->rows[row].description->create == nullptr) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* factory = new (std::nothrow) ClassFactory(server->rows[row].description->create);
    if (factory == nullptr) {
        return E_OUTOFMEMORY;
    }
    IUnknown* unknown = factory->NonDelegatingUnknown();
    const HRESULT result = unknown->QueryInterface(interfaceId, object);
    // As in CreateInstance, the initial reference is dropped after the query, so an unsupported
    // interface leaves no factory behind.
    unknown->Release();
    return result;
}

HRESULT CanServerUnloadNow() noexcept {
    return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}
