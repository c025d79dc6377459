//===- ctlframe/com_object.h - COM identity with aggregation -------*- C++ -*-===//
//
// Every COM object of the module is a ComObjectBase: it keeps a reference count and a
// controlling unknown, which is the outer object's when the object is aggregated and
// its own non-delegating unknown otherwise. The interfaces an object implements
// forward their IUnknown methods to the controlling unknown, so an aggregated object
// has the outer object's identity; only the non-delegating unknown, which the outer
// object keeps, reaches the object's own interfaces.
//
// A new object starts with one reference on its non-delegating unknown, held by its
// creator, and counts among the module's live objects until it is destroyed.
//
//     class Counter : public ComObject<ICounter> {
//         void* FindInterface(REFIID id) override {
//             return id == IID_ICounter ? static_cast<ICounter*>(this) : nullptr;
//         }
//         ...
//     };
//
//===----------------------------------------------------------------------===//
#pragma once

#include <unknwn.h>
#include <windows.h>

/// The reference count and identity of one COM object of the module.
class ComObjectBase {
public:
    ComObjectBase(const ComObjectBase&) = delete;
    ComObjectBase& operator=(const ComObjectBase&) = delete;

    /// The unknown that gives the object's identity: the outer object's when
    /// aggregated, else the non-delegating unknown.
    IUnknown* ControllingUnknown() const noexcept { return m_controllingUnknown; }
    /// The unknown that reaches the object's own interfaces and counts its references;
    /// what a creator hands to the outer object of an aggregate.
    IUnknown* NonDelegatingUnknown() noexcept { return &m_inner; }
    /// Whether another object aggregates this one.
    bool IsAggregated() const noexcept { return m_controllingUnknown != &m_inner; }

protected:
    /// outer: the controlling unknown of the aggregate, or null for an object of its own.
    explicit ComObjectBase(IUnknown* outer) noexcept;
    /// Takes the object from the module's live objects.
    virtual ~ComObjectBase();

    /// The interface pointer for an id other than IUnknown, or null; derived classes
    /// answer their own and ask their base for the rest.
    virtual void* FindInterface(REFIID interfaceId) = 0;

    /// Makes `outer` the controlling unknown (null: the object's own), for an object
    /// whose aggregate is formed after its creation. The caller keeps the references
    /// balanced: none may be held through the old identity while it changes.
    void SetControllingUnknown(IUnknown* outer) noexcept { m_controllingUnknown = outer ? outer : &m_inner; }

    HRESULT OuterQueryInterface(REFIID interfaceId, void** object) noexcept {
        return m_controllingUnknown->QueryInterface(interfaceId, object);
    }
    ULONG OuterAddRef() noexcept { return m_controllingUnknown->AddRef(); }
    ULONG OuterRelease() noexcept { return m_controllingUnknown->Release(); }

private:
    /// The non-delegating unknown: the object's own reference count and interfaces.
    class InnerUnknown final : public IUnknown {
    public:
        explicit InnerUnknown(ComObjectBase& object) noexcept : m_object(object) {}
        STDMETHODIMP QueryInterface(REFIID interfaceId, void** object) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;

    private:
        ComObjectBase& m_object;
    };

    InnerUnknown m_inner;
    IUnknown* m_controllingUnknown;
    volatile LONG m_references = 1;
};

/// A COM object that implements the given interfaces; their IUnknown methods all go
/// to the controlling unknown.
template <class... Interfaces>
class ComObject : public ComObjectBase, public Interfaces... {
public:
    STDMETHODIMP QueryInterface(REFIID interfaceId, void** object) override {
        return OuterQueryInterface(interfaceId, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return OuterAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return OuterRelease(); }

protected:
    explicit ComObject(IUnknown* outer) noexcept : ComObjectBase(outer) {}
};

/// Hands a new object's non-delegating unknown to its creator: the object as created
/// (one reference), or E_OUTOFMEMORY when it could not be made. For the creation
/// functions of the object table.
template <class Object>
HRESULT HandOutNewObject(Object* object, IUnknown** unknown) noexcept {
    *unknown = object != nullptr ? object->NonDelegatingUnknown() : nullptr;
    return object != nullptr ? S_OK : E_OUTOFMEMORY;
}
