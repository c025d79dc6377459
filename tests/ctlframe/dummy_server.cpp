//===- tests/ctlframe/dummy_server.cpp - A small server for the framework's tests -===//

#include "dummy_server.h"

#include "ctlframe/automation_object.h"

#include <new>
#include <string>

namespace {

// Supplies the objects and the row table that the framework's tests run against: a counter with a
// dual interface and a bare object that adds no interface to IUnknown. The table ties class ids to
// creators, which allocate with nothrow new and pass the result, null included, to
// HandOutNewObject. A counter call checks its out pointer before touching the count, and put_Value
// reports a negative value through RaiseError. NewDummyCounter bypasses the creators and takes the
// row from its caller.
class CounterObject final : public AutomationObject<IDummyCounter> {
public:
    CounterObject(IUnknown* outer, int row) noexcept : AutomationObject(outer, row) {}

    STDMETHODIMP get_Value(LONG* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = m_value;
        return S_OK;
    }
    STDMETHODIMP put_Value(LONG value) override {
        if (value < 0) {
            // Returning before the store keeps the old value. The tests see this number 2 arrive
            // as error 20002.
            return RaiseError(2, L"Invalid argument.");
        }
        m_value = value;
        return S_OK;
    }
    STDMETHODIMP Add(LONG amount, LONG* total) override {
        if (total == nullptr) {
            return E_POINTER;
        }
        m_value += amount;
        *total = m_value;
        return S_OK;
    }
    STDMETHODIMP get_Enabled(VARIANT_BOOL* enabled) override {
        if (enabled == nullptr) {
            return E_POINTER;
        }
        *enabled = VARIANT_TRUE;
        return S_OK;
    }

private:
    LONG m_value = 0;
};

class PlainObject final : public ComObject<IUnknown> {
public:
    explicit PlainObject(IUnknown* outer) noexcept : ComObject(outer) {}

private:
    void* FindInterface(REFIID) override { return nullptr; }
};

HRESULT CreateCounter(IUnknown* outer, IUnknown** object) {
    return HandOutNewObject(new (std::nothrow) CounterObject(outer, kDummyCounterRow), object);
}

HRESULT CreatePlain(IUnknown* outer, IUnknown** object) {
    return HandOutNewObject(new (std::nothrow) PlainObject(outer), object);
}

const ObjectDescription kCounter{
    "DummyCounter", &CLSID_DummyCounter, CreateCounter, &IID_IDummyCounter, nullptr, 1, nullptr, nullptr,
    nullptr};
const ObjectDescription kHidden{"DummyHidden", nullptr, nullptr, &IID_IDummyCounter, nullptr, 1,
                                nullptr,       nullptr, nullptr};
const ObjectDescription kPlain{"DummyPlain", &CLSID_DummyPlain, CreatePlain, nullptr, nullptr, 1,
                               nullptr,      nullptr,           nullptr};

// The order must match DummyRow, whose values are used as indexes into this table, and the End row
// closes it.
const ObjectTableRow kRows[] = {
    {ObjectKind::Automation, &kCounter, 0},
    {ObjectKind::Automation, &kHidden, 0},
    {ObjectKind::Plain, &kPlain, 0},
    {ObjectKind::End, nullptr, 0},
};

/// The type library beside the program.
const wchar_t* TypeLibraryFile() {
    // Static, so the pointer returned below stays valid after the call.
    static const std::wstring path = [] {
        wchar_t module[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, module, MAX_PATH);
        std::wstring folder(module);
        // Keeps the trailing backslash: "C:\t\run.exe" becomes "C:\t\". Without a backslash, npos
        // + 1 wraps to 0 and the bare file name remains.
        folder.erase(folder.find_last_of(L'\\') + 1);
        return folder + L"dummy_server.tlb";
    }();
    return path.c_str();
}

} // namespace

const ServerDescription& DummyServerDescription() {
    static const ServerDescription server{"ZTDUMMY", &LIBID_DummyServer, 1, 0, TypeLibraryFile(), kRows};
    return server;
}

void InstallDummyServer() {
    InstallServer(DummyServerDescription());
}

IUnknown* NewDummyCounter(IUnknown* outer, int row) {
    // Throws when memory runs out, where the creators pass null on.
    auto* counter = new CounterObject(outer, row);
    return counter->NonDelegatingUnknown();
}
