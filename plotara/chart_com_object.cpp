//===- plotara/chart_com_object.cpp - The chart class of HBPL32.OCX ---------===//
//
// The COM form of a chart: IGxChart for the host, IDataObject through which the host's
// link pushes the data as "Harbrook Text Format", and IPlotaraInspect for the tests of
// hosts. The object keeps a reference to itself while it calls its event handler, so
// a host may release the chart from inside a change report.
//
//===----------------------------------------------------------------------===//

#include "plotara/chart.h"

#include "ctlframe/class_factory.h"
#include "ctlframe/com_object.h"
#include "ctlframe/object_table.h"
#include "ctlframe/server_registration.h"

#include <new>
#include <string_view>

namespace {

// Puts one Chart behind three COM interfaces: the methods check their arguments, forward to
// m_chart and turn its answers into HRESULTs. Calls that may throw or reach back into the host go
// through Guarded. Data come in by SetData and TakeText, which parse the host's text into a
// ChartTable before the chart gets it; changes go out from the chart's listener through
// ReportChange to the host's handler. Create is reached through the description tables at the end,
// which the exported functions install before they ask the server code for anything.
class ChartComObject final : public ComObject<IGxChart, IDataObject, IPlotaraInspect> {
public:
    static HRESULT Create(IUnknown* outer, IUnknown** object) noexcept {
        // A failed allocation reaches HandOutNewObject as a null pointer; as an exception it could
        // not leave this noexcept function without ending the process.
        return HandOutNewObject(new (std::nothrow) ChartComObject(outer), object);
    }

    // IGxChart
    STDMETHODIMP Unused1() override { return E_NOTIMPL; }
    // S_OK says that the message was handed over without an exception; nothing about how the chart
    // dealt with it goes back to the host.
    STDMETHODIMP WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        return Guarded([&] {
            m_chart.HandleMessage(window, message, wParam, lParam);
            return S_OK;
        });
    }
    STDMETHODIMP EndPartSelection() override {
        m_chart.SelectPart({});
        return S_OK;
    }
    STDMETHODIMP Unused2() override { return E_NOTIMPL; }
    STDMETHODIMP Unused3() override { return E_NOTIMPL; }
    STDMETHODIMP Draw(HDC dc, long mode, long top, long left, long bottom, long right, long scaleNumerator,
                      long scaleDenominator) override {
        return Guarded([&] {
            // The coordinates arrive as top, left, bottom, right, but RECT's members run left,
            // top, right, bottom. Keep matching them by name: passed on in their own order, they
            // would turn the chart on its side.
            const RECT rectangle{left, top, right, bottom};
            return m_chart.Draw(dc, mode, rectangle, {scaleNumerator, scaleDenominator}) == GxChOk
                       ? S_OK
                       : E_INVALIDARG;
        });
    }
    STDMETHODIMP Unused4() override { return E_NOTIMPL; }
    STDMETHODIMP Unused5() override { return E_NOTIMPL; }
    STDMETHODIMP ReadContents(HGLOBAL block, long reserved) override {
        if (reserved != 0) {
            return E_NOTIMPL;
        }
        return Guarded([&] { return m_chart.ReadContents(block) ? S_OK : E_FAIL; });
    }
    // The new handler is counted before the old one is released, so setting the same handler again
    // takes its count from 1 to 2 and back to 1 instead of destroying it. Null takes the handler
    // away. m_handler already holds the new value when the old one is released, so a call back
    // from there finds the object in order.
    STDMETHODIMP SetEventHandler(IGxChartEvents* handler) override {
        if (handler != nullptr) {
            handler->AddRef();
        }
        IGxChartEvents* old = m_handler;
        m_handler = handler;
        if (old != nullptr) {
            old->Release(); // last: releasing may call back into the host
        }
        return S_OK;
    }
    STDMETHODIMP SetWindow(HWND window) override {
        return m_chart.SetWindow(window) == GxChOk ? S_OK : E_INVALIDARG;
    }
    STDMETHODIMP RunWizard() override {
        return Guarded([&] {
            m_chart.RunWizard();
            return S_OK;
        });
    }
    STDMETHODIMP WriteContents(HGLOBAL* block, long reserved) override {
        if (block == nullptr) {
            return E_POINTER;
        }
        *block = nullptr;
        // The host's pointer is null from here on, so a refusal, a failed allocation or an
        // exception leaves it with null and not with a stale handle.
        if (reserved != 0) {
            return E_NOTIMPL;
        }
        return Guarded([&] {
            *block = m_chart.WriteContents();
            return *block != nullptr ? S_OK : E_OUTOFMEMORY;
        });
    }

    // IDataObject: SetData of the text format is all there is.
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        if (format == nullptr || medium == nullptr) {
            return E_POINTER;
        }
        // The format's tymed is a mask of acceptable media, hence the bit test, while the medium's
        // tymed names the one it holds. m_textFormat is 0 when its registration failed; without
        // the last test a format of 0 would then match it.
        if (format->cfFormat != m_textFormat || (format->tymed & TYMED_HGLOBAL) == 0 ||
            medium->tymed != TYMED_HGLOBAL || m_textFormat == 0) {
            return DV_E_FORMATETC;
        }
        const HRESULT result = Guarded([&] { return TakeText(medium->hGlobal); });
        if (SUCCEEDED(result) && release) {
            ReleaseStgMedium(medium); // ours only once the data are taken
        }
        return result;
    }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    // IPlotaraInspect
    STDMETHODIMP Describe(PlotaraDescription* description) override {
        if (description == nullptr) {
            return E_POINTER;
        }
        *description = m_chart.Describe();
        return S_OK;
    }
    STDMETHODIMP GetValue(long row, long column, GxChValue* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        return Guarded([&] {
            m_chart.ValueAt(row, column, *value);
            return S_OK;
        });
    }

private:
    explicit ChartComObject(IUnknown* outer)
        : ComObject(outer), m_textFormat(RegisterClipboardFormatA(kHarbrookTextFormat)) {
        // The listener holds a plain pointer. A counted reference here would have the object keep
        // itself alive, as m_chart is its own member, and the destructor would not run.
        m_chart.SetChangeListener([this] { ReportChange(); });
    }
    // Gives back the reference that SetEventHandler took on the last handler.
    ~ChartComObject() override {
        if (m_handler != nullptr) {
            m_handler->Release();
        }
    }

    // Each interface base has its own table of methods, so the cast has to come before the
    // conversion to void*; a bare this could hand the host the wrong table. An unknown id gives
    // null, and no reference is added here.
    void* FindInterface(REFIID id) override {
        if (IsEqualIID(id, IID_IGxChart)) {
            return static_cast<IGxChart*>(this);
        }
        if (IsEqualIID(id, IID_IDataObject)) {
            return static_cast<IDataObject*>(this);
        }
        if (IsEqualIID(id, IID_IPlotaraInspect)) {
            return static_cast<IPlotaraInspect*>(this);
        }
        return nullptr;
    }

    /// Runs an operation that may call the host back, with the object kept alive and
    /// no exception let out.
    template <class Operation>
    HRESULT Guarded(Operation operation) noexcept {
        AddRef();
        HRESULT result = E_UNEXPECTED;
        try {
            result = operation();
        } catch (const std::bad_alloc&) {
            result = E_OUTOFMEMORY;
        } catch (...) {
            result = E_UNEXPECTED;
        }
        // This may be the last reference and destroy the object, so nothing after it may touch a
        // member; result is a local for that reason.
        Release();
        return result;
    }

    HRESULT TakeText(HGLOBAL text) {
        if (text == nullptr) {
            return E_INVALIDARG;
        }
        const SIZE_T size = GlobalSize(text);
        if (size == 0) {
            m_chart.SetData({}); // an empty range comes as an empty block, which cannot be locked
            return S_OK;
        }
        const auto* bytes = static_cast<const char*>(GlobalLock(text));
        if (bytes == nullptr) {
            return E_INVALIDARG;
        }
        // The text is parsed into a local table first, so a parse that throws leaves the chart
        // with the data it had.
        ChartTable table;
        try {
            table = ChartTable::FromText(std::string_view(bytes, size));
        } catch (...) {
            // Guarded turns the exception into an HRESULT but knows nothing of the lock, so the
            // lock is undone here before the exception goes on.
            GlobalUnlock(text);
            throw;
        }
        GlobalUnlock(text);
        // The block is unlocked by now, since new data may set off a change report, and the host
        // may then do as it likes with its memory.
        m_chart.SetData(std::move(table));
        return S_OK;
    }

    void ReportChange() {
        if (IGxChartEvents* handler = m_handler) {
            handler->AddRef(); // the host may set another handler from inside its report
            handler->ChartChanged();
            handler->Release();
        }
    }

    Chart m_chart;
    IGxChartEvents* m_handler = nullptr;
    const UINT m_textFormat;
};

const ObjectDescription kChartDescription = {
    "Plotara Chart", &CLSID_PlotaraChart, &ChartComObject::Create, nullptr, nullptr, 1, nullptr, nullptr,
    nullptr};
const ObjectTableRow kRows[] = {
    {ObjectKind::Plain, &kChartDescription, 0},
    {ObjectKind::End, nullptr, 0},
};
const ServerDescription kServer = {"Plotara", nullptr, 0, 0, nullptr, kRows};

// A host may call any of the exported functions first, so each of them starts with this call, and
// the same description is installed again and again.
void InstallChartServer() noexcept {
    InstallServer(kServer);
}

} // namespace

extern "C" {

HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
    InstallChartServer();
    return GetServerClassObject(classId, interfaceId, object);
}

HRESULT WINAPI DllCanUnloadNow() {
    InstallChartServer();
    return CanServerUnloadNow();
}

HRESULT WINAPI DllRegisterServer() {
    InstallChartServer();
    return RegisterServer();
}

HRESULT WINAPI DllUnregisterServer() {
    InstallChartServer();
    return UnregisterServer();
}

} // extern "C"
