// The COM form of the charting control: its registration, the chart class made through
// CoCreateInstance, the data pushed through IDataObject::SetData and the change reports
// its event handler gets.

#include "plotara_test_support.h"

#include <objbase.h>

#include <algorithm>

#include <string_view>
#include <utility>

namespace {

using namespace std::string_view_literals;

/// COM on the test thread for the test's life.
struct ComApartment {
    // S_FALSE, the answer for a thread already initialised in this mode, passes SUCCEEDED too, and
    // COM wants it balanced by a CoUninitialize just the same.
    ComApartment() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    ~ComApartment() { CoUninitialize(); }
};

// Holds one reference and gives it back at the end of the scope. Copying is deleted because two
// holders would release the same reference twice.
template <class Interface>
struct ComPointer {
    Interface* p = nullptr;
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer() {
        if (p != nullptr) {
            p->Release();
        }
    }
    Interface* operator->() const { return p; }
    // The slot is overwritten without releasing what it held, so pass it only while p is null.
    void** out() { return reinterpret_cast<void**>(&p); }
};

std::string RegistryText(HKEY root, const std::string& key, const char* value) {
    char text[MAX_PATH] = "";
    DWORD size = sizeof text;
    if (RegGetValueA(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
        return "<none>";
    }
    return text;
}

const char kClassKey[] = "CLSID\\{4020BE43-7E80-4141-BD3E-C462B1F70BB9}";

/// The OCX loaded by path, and charts made through its class factory: no registry.
class ComChartTest : public ::testing::Test {
protected:
    ComChartTest() : m_ocx(kPlotaraOcxName) {}

    /// A new chart of the OCX's class, asked for its chart interface.
    void MakeChart(ComPointer<IGxChart>& chart) {
        using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
        const auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(GetProcAddress(m_ocx.module, "DllGetClassObject")));
        ASSERT_NE(get, nullptr);
        ComPointer<IClassFactory> factory;
        // The factory's reference ends with this method, so afterwards the chart alone is held. A
        // failed assertion here leaves only MakeChart: the calling test runs on with a null chart
        // unless it checks.
        ASSERT_EQ(get(CLSID_PlotaraChart, IID_IClassFactory, factory.out()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IGxChart, chart.out()), S_OK);
    }

    static PlotaraDescription Describe(IGxChart* chart) {
        ComPointer<IPlotaraInspect> inspect;
        EXPECT_EQ(chart->QueryInterface(IID_IPlotaraInspect, inspect.out()), S_OK);
        // Zeroed first, so a chart without the inspection interface yields an empty description
        // beside the failed expectation.
        PlotaraDescription description{};
        if (inspect.p != nullptr) {
            EXPECT_EQ(inspect->Describe(&description), S_OK);
        }
        return description;
    }

    static SeenValue ValueOf(IGxChart* chart, long row, long column) {
        ComPointer<IPlotaraInspect> inspect;
        EXPECT_EQ(chart->QueryInterface(IID_IPlotaraInspect, inspect.out()), S_OK);
        char text[300] = "";
        // The caller lends the text buffer and its size. Type and number start out as "no value",
        // which is what remains if the interface is missing.
        GxChValue value{GxChValueNone, 0, text, sizeof text};
        if (inspect.p != nullptr) {
            EXPECT_EQ(inspect->GetValue(row, column, &value), S_OK);
        }
        // The buffer counts only for a text value, so numbers and empty fields compare equal to
        // expectations written with "".
        return {value.type, value.number, value.type == GxChValueText ? text : ""};
    }

    /// SetData of a text in the given format and medium.
    static HRESULT SendText(IGxChart* chart, std::string_view text, CLIPFORMAT format,
                            DWORD tymed = TYMED_HGLOBAL) {
        ComPointer<IDataObject> data;
        EXPECT_EQ(chart->QueryInterface(IID_IDataObject, data.out()), S_OK);
        // The tymed argument changes only what the format claims; the medium below is a global
        // block either way. Passing TYMED_ISTREAM therefore tests the check of the format on its
        // own.
        FORMATETC etc{format, nullptr, DVASPECT_CONTENT, -1, tymed};
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = GlobalOf(text.data(), text.size());
        // TRUE hands the medium to the chart when the call succeeds, so the block must not be
        // freed here in that case.
        const HRESULT result = data->SetData(&etc, &medium, TRUE);
        if (FAILED(result)) {
            GlobalFree(medium.hGlobal); // a refused medium stays the caller's
        }
        return result;
    }

    static CLIPFORMAT TextFormat() {
        // Registering the same name again returns the same number, so each call may ask anew.
        // Registered formats lie in 0xC000 to 0xFFFF and fit the 16 bits of CLIPFORMAT.
        return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kHarbrookTextFormat));
    }

    // Declared before the library so that it is destroyed after it: COM stays initialised until
    // m_ocx is gone.
    ComApartment m_apartment;
    PlotaraLibrary m_ocx;
};

TEST_F(ComChartTest, RegistrationWritesTheInProcessApartmentClassThatCoCreateInstanceThenMakes) {
    using ServerFunction = HRESULT(WINAPI*)();
    const auto registerServer = reinterpret_cast<ServerFunction>(
        reinterpret_cast<void*>(GetProcAddress(m_ocx.module, "DllRegisterServer")));
    const auto unregisterServer = reinterpret_cast<ServerFunction>(
        reinterpret_cast<void*>(GetProcAddress(m_ocx.module, "DllUnregisterServer")));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);

    ASSERT_EQ(registerServer(), S_OK);
    // Whatever fails below, the class does not stay registered for the programs after this one.
    struct Unregistered {
        // The destructor also runs when an ASSERT returns early. On a full pass it unregisters a
        // second time, and that result is ignored.
        ServerFunction unregister;
        ~Unregistered() { unregister(); }
    } unregistered{unregisterServer};
    const std::string server =
        RegistryText(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32", nullptr);
    std::string expected = PlotaraPath(kPlotaraOcxName);
    std::replace(expected.begin(), expected.end(), '/', '\\');
    // Case is ignored because Windows paths do not depend on it. The -1 lengths mean
    // NUL-terminated, and equality is CSTR_EQUAL, not zero.
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, server.c_str(), -1, expected.c_str(), -1),
              CSTR_EQUAL)
        << server;
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32", "ThreadingModel"),
              "Apartment");
    {
        // The inner scope releases the chart before the class is unregistered.
        ComPointer<IGxChart> chart;
        ASSERT_EQ(
            CoCreateInstance(CLSID_PlotaraChart, nullptr, CLSCTX_INPROC_SERVER, IID_IGxChart, chart.out()),
            S_OK);
        ComPointer<IDataObject> data;
        EXPECT_EQ(chart->QueryInterface(IID_IDataObject, data.out()), S_OK);
    }

    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32", nullptr),
              "<none>");
    // The OCX is still loaded at this point, but CoCreateInstance finds classes through the
    // registry, so the removed key alone makes it fail.
    ComPointer<IGxChart> gone;
    EXPECT_EQ(CoCreateInstance(CLSID_PlotaraChart, nullptr, CLSCTX_INPROC_SERVER, IID_IGxChart, gone.out()),
              REGDB_E_CLASSNOTREG);
}

TEST_F(ComChartTest, TheOcxMayUnloadOnlyWhenNoChartOrFactoryLockLives) {
    using CanUnload = HRESULT(WINAPI*)();
    const auto canUnload =
        reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(m_ocx.module, "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    // The starting point, before any chart exists: without it the S_OK at the end would prove
    // less.
    EXPECT_EQ(canUnload(), S_OK);
    {
        ComPointer<IGxChart> chart;
        MakeChart(chart);
        // Data, a drawing, a refused drawing mode and a key each get a chance to take a reference
        // inside the chart; one not given back would turn the last answer into S_FALSE.
        ASSERT_EQ(SendText(chart.p, "1", TextFormat()), S_OK);
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(chart->Draw(screen, GxChDrawScreen, 0, 0, 10, 10, 1, 1), S_OK);
        EXPECT_EQ(chart->Draw(screen, 9, 0, 0, 10, 10, 1, 1), E_INVALIDARG);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(chart->WindowProc(nullptr, WM_CHAR, 'p', 0), S_OK);
        // MakeChart has already released its factory, so the chart alone keeps the OCX loaded.
        EXPECT_EQ(canUnload(), S_FALSE);
    }
    EXPECT_EQ(canUnload(), S_OK) << "every reference the chart took on itself is given back";
}

TEST_F(ComChartTest, TheTextFormatIsCountedByLinesAndTheLargestNumberOfFields) {
    // A lone CR, a lone LF and CR LF each end one line, an empty line between others counts, and a
    // break at the very end adds none: "1\r2\r\n\r\n3" is 1, 2, empty, 3, so four rows. Tabs
    // separate fields, empty ones included: "\tb\tc\t" has four, which sets the columns for the
    // whole text. The sv literals carry the NUL along in their length.
    struct Case {
        std::string_view text;
        long rows;
        long columns;
    };
    // The last text goes on past a NUL, which ends it.
    for (const Case c :
         {Case{""sv, 0, 0}, Case{"1"sv, 1, 1}, Case{"1\t2\t3\r\n4\r\n"sv, 2, 3},
          Case{"a\n\tb\tc\t\nd"sv, 3, 4}, Case{"1\r2\r\n\r\n3"sv, 4, 1}, Case{"1\t2\0\t3\t4\n5"sv, 1, 2}}) {
        SCOPED_TRACE(std::string(c.text));
        ComPointer<IGxChart> chart;
        MakeChart(chart);
        // An assertion that fails in MakeChart does not end this test, so the pointer is checked
        // before use.
        ASSERT_NE(chart.p, nullptr);
        ASSERT_EQ(SendText(chart.p, c.text, TextFormat()), S_OK);
        EXPECT_EQ(Describe(chart.p).rows, c.rows);
        EXPECT_EQ(Describe(chart.p).columns, c.columns);
    }
}

TEST_F(ComChartTest, TheFieldsOfTheTextAreNumbersQuotedOrPlainTextsOrNothing) {
    ComPointer<IGxChart> chart;
    MakeChart(chart);
    // Spaces around a number are dropped and closed quotes are taken off. An empty field is no
    // value, while "" is a text of length zero. Overflowing 1e999, nan and the unclosed quote stay
    // texts as written.
    ASSERT_EQ(SendText(chart.p, "\"Q1\"\t 2.5 \t-1e3\t\tx1\t\"\"\n1e999\tnan\t\"open", TextFormat()), S_OK);
    const SeenValue expected[2][6] = {
        {{GxChValueText, 0, "Q1"},
         {GxChValueNumber, 2.5, ""},
         {GxChValueNumber, -1000, ""},
         {},
         {GxChValueText, 0, "x1"},
         {GxChValueText, 0, ""}},
        {{GxChValueText, 0, "1e999"}, {GxChValueText, 0, "nan"}, {GxChValueText, 0, "\"open"}, {}, {}, {}}};
    // Rows and columns count from 1. Row 2 has three fields, so its columns 4 to 6 must read as no
    // value.
    for (long row = 1; row <= 2; ++row) {
        for (long column = 1; column <= 6; ++column) {
            EXPECT_EQ(ValueOf(chart.p, row, column), expected[row - 1][column - 1]) << row << "," << column;
        }
    }
}

TEST_F(ComChartTest, OtherFormatsAndMediaAreRefusedAndKeepTheData) {
    ComPointer<IGxChart> chart;
    MakeChart(chart);
    ASSERT_EQ(SendText(chart.p, "1\t2\n3\t4", TextFormat()), S_OK);
    EXPECT_EQ(SendText(chart.p, "9", CF_TEXT), DV_E_FORMATETC);
    EXPECT_EQ(SendText(chart.p, "9", TextFormat(), TYMED_ISTREAM), DV_E_FORMATETC);
    ComPointer<IDataObject> data;
    ASSERT_EQ(chart->QueryInterface(IID_IDataObject, data.out()), S_OK);
    FORMATETC etc{TextFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The reverse of the case above: the format is right and the medium is of the wrong kind.
    STGMEDIUM stream{};
    stream.tymed = TYMED_ISTREAM;
    EXPECT_EQ(data->SetData(&etc, &stream, FALSE), DV_E_FORMATETC);
    // This medium alone would give DV_E_FORMATETC, so E_POINTER shows that the missing format is
    // reported first.
    EXPECT_EQ(data->SetData(nullptr, &stream, FALSE), E_POINTER);
    STGMEDIUM null{};
    null.tymed = TYMED_HGLOBAL;
    // The kind of medium is right but its handle is null, which is a bad argument and not a bad
    // format.
    EXPECT_EQ(data->SetData(&etc, &null, FALSE), E_INVALIDARG);
    EXPECT_EQ(data->GetData(&etc, &null), E_NOTIMPL);
    // The 4 sent first is still there after all the refusals.
    EXPECT_EQ(ValueOf(chart.p, 2, 2), (SeenValue{GxChValueNumber, 4, ""}));
    EXPECT_EQ(Describe(chart.p).rows, 2);
}

TEST_F(ComChartTest, TheUnusedSlotsAndReservedArgumentsAnswerNotImplemented) {
    ComPointer<IGxChart> chart;
    MakeChart(chart);
    EXPECT_EQ(chart->Unused1(), E_NOTIMPL);
    EXPECT_EQ(chart->Unused2(), E_NOTIMPL);
    EXPECT_EQ(chart->Unused3(), E_NOTIMPL);
    EXPECT_EQ(chart->Unused4(), E_NOTIMPL);
    EXPECT_EQ(chart->Unused5(), E_NOTIMPL);
    HGLOBAL block = nullptr;
    // A nonzero reserved argument is refused before the block pointer is written.
    EXPECT_EQ(chart->WriteContents(&block, 1), E_NOTIMPL);
    EXPECT_EQ(block, nullptr);
    // The written block belongs to the caller. ReadContents does not take it over, so it is freed
    // once, below.
    ASSERT_EQ(chart->WriteContents(&block, 0), S_OK);
    EXPECT_EQ(chart->ReadContents(block, 1), E_NOTIMPL);
    EXPECT_EQ(chart->ReadContents(block, 0), S_OK);
    GlobalFree(block);
    EXPECT_EQ(chart->WriteContents(nullptr, 0), E_POINTER);
    EXPECT_EQ(chart->SetWindow(reinterpret_cast<HWND>(0x5555)), E_INVALIDARG);
    EXPECT_EQ(chart->EndPartSelection(), S_OK);
}

/// An event handler that counts the change reports; it may release the chart from
/// inside one.
class CountingHandler final : public IGxChartEvents {
public:
    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IGxChartEvents)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Only counts and never deletes, because the handlers live on the test's stack.
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP ChartChanged() override {
        ++reports;
        if (releaseOnReport != nullptr) {
            // The member is cleared before the call, so a further report cannot release the same
            // reference again.
            std::exchange(releaseOnReport, nullptr)->Release();
        }
        return S_OK;
    }

    // Starts at the test's own reference, so 2 means that the chart holds one.
    ULONG references = 1;
    int reports = 0;
    IUnknown* releaseOnReport = nullptr;
};

TEST_F(ComChartTest, TheEventHandlerIsKeptWhileSetAndHearsEveryChange) {
    ComPointer<IGxChart> chart;
    MakeChart(chart);
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(chart->SetWindow(window), S_OK);
    CountingHandler first;
    CountingHandler second;
    ASSERT_EQ(chart->SetEventHandler(&first), S_OK);
    EXPECT_EQ(first.references, 2u);
    ASSERT_EQ(chart->WindowProc(window, WM_CHAR, 'p', 0), S_OK);
    EXPECT_EQ(first.reports, 1);
    ASSERT_EQ(chart->SetEventHandler(&second), S_OK);
    EXPECT_EQ(first.references, 1u) << "the old handler is released";
    ASSERT_EQ(chart->WindowProc(window, WM_CHAR, 'l', 0), S_OK);
    EXPECT_EQ(first.reports, 1);
    EXPECT_EQ(second.reports, 1);
    EXPECT_EQ(Describe(chart.p).kind, GxChLine);

    // The host lets its last reference go from inside the report: the chart lives until the
    // call returns, then goes, releasing its handler.
    second.releaseOnReport = std::exchange(chart.p, nullptr);
    // chart.p is null by now, so its destructor will not release again and the call has to go
    // through the handler's copy. The pointer is read before the call, while the handler still has
    // it.
    ASSERT_EQ(reinterpret_cast<IGxChart*>(second.releaseOnReport)->WindowProc(window, WM_CHAR, 'b', 0), S_OK);
    EXPECT_EQ(second.reports, 2);
    // Back to the test's own reference, which shows that the chart was destroyed and did not
    // merely survive unowned.
    EXPECT_EQ(second.references, 1u);
    DestroyWindow(window);
}

} // namespace
