// The charting control's wizard: a real modal dialog, answered here as a person would;
// OK applies the kind and title chosen and reports the change, Cancel changes nothing.

#include "plotara_test_support.h"

#include "support/thread_dialogs.h"

#include <objbase.h>

namespace {

/// Picks a kind and a title in the wizard, then presses the button.
DialogDriver::Step Choose(int kindButton, const char* title, int button, std::string* shownTitle = nullptr) {
    // The step runs later, while the wizard is open, so it captures by value. The strings behind
    // `title` and `shownTitle` are not copied and must outlive the driver.
    return [=](HWND dialog) {
        // Read before anything is pressed or typed, so this is the title the wizard opened with.
        if (shownTitle != nullptr) {
            *shownTitle = WindowText(GetDlgItem(dialog, kGxChWizardChartTitle));
        }
        // A `kindButton` of 0 leaves the kind as the wizard opened it, just as a null `title`
        // leaves the text.
        if (kindButton != 0) {
            PressButton(dialog, kindButton);
        }
        if (title != nullptr) {
            SetDlgItemTextA(dialog, kGxChWizardChartTitle, title);
        }
        // Comes last because OK or Cancel ends the dialog, and the choices must be in its controls
        // by then.
        PressButton(dialog, button);
        return true;
    };
}

struct Reports {
    int count = 0;
    // Static because the chart takes a plain function pointer. The `Reports` to count in comes
    // back through the LPARAM given to `setEventHandler`.
    static void WINAPI Heard(GxChartHandle, LPARAM context) { ++reinterpret_cast<Reports*>(context)->count; }
};

// The caller of `writeToBlob` frees the block. If the write leaves it null, the result is empty
// and `GlobalFree` of null does nothing.
std::vector<uint8_t> ContentsOf(GxChartHandle chart) {
    HGLOBAL block = nullptr;
    EXPECT_EQ(DllForm().writeToBlob(chart, &block), GxChOk);
    std::vector<uint8_t> bytes = block != nullptr ? BytesOf(block) : std::vector<uint8_t>{};
    GlobalFree(block);
    return bytes;
}

TEST(PlotaraWizard, OkAppliesTheKindAndTitleChosenAndReportsTheChangeOnce) {
    HandleChartForTest chart;
    Reports reports;
    ASSERT_EQ(DllForm().setEventHandler(chart.handle(), reinterpret_cast<LPARAM>(&reports), &Reports::Heard),
              GxChOk);
    {
        // The driver must exist before `useWizard`, which does not return until the modal dialog
        // is closed.
        DialogDriver driver(kGxChWizardTitle, {Choose(kGxChWizardPie, "Takings", IDOK)});
        ASSERT_EQ(DllForm().useWizard(chart.handle()), GxChOk);
        EXPECT_TRUE(driver.Finished());
    }
    // Compares the whole block: an 18-byte header plus the 7 characters of "Takings" makes 25
    // bytes. The white backdrop, which the wizard was not asked to change, is checked too.
    EXPECT_EQ(ContentsOf(chart.handle()), ContentsBlock(GxChPie, RGB(255, 255, 255), "Takings"));
    // Kind and title both changed, yet one OK makes one report.
    EXPECT_EQ(reports.count, 1);

    // The wizard opens on what the chart is; OK without a change reports nothing.
    std::string shown;
    {
        DialogDriver driver(kGxChWizardTitle, {Choose(0, nullptr, IDOK, &shown)});
        ASSERT_EQ(DllForm().useWizard(chart.handle()), GxChOk);
        EXPECT_TRUE(driver.Finished());
    }
    EXPECT_EQ(shown, "Takings");
    EXPECT_EQ(chart.Describe().kind, GxChPie);
    EXPECT_EQ(reports.count, 1);
}

TEST(PlotaraWizard, CancelLeavesTheChartAsItWasAndReportsNothing) {
    HandleChartForTest chart;
    Reports reports;
    ASSERT_EQ(DllForm().setEventHandler(chart.handle(), reinterpret_cast<LPARAM>(&reports), &Reports::Heard),
              GxChOk);
    const std::vector<uint8_t> before = ContentsOf(chart.handle());
    for (const int button : {IDCANCEL, IDCANCEL}) {
        DialogDriver driver(kGxChWizardTitle, {Choose(kGxChWizardLine, "Never", button)});
        // Cancelling also answers `GxChOk`, so only the contents and the report count show that
        // nothing was applied.
        ASSERT_EQ(DllForm().useWizard(chart.handle()), GxChOk);
        EXPECT_TRUE(driver.Finished());
    }
    EXPECT_EQ(ContentsOf(chart.handle()), before);
    EXPECT_EQ(reports.count, 0);
}

/// Counts the COM chart's change reports.
class Handler final : public IGxChartEvents {
public:
    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        *object = IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IGxChartEvents) ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    // The counts are fixed because the handler lives on the test's stack: no `Release` may delete
    // it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP ChartChanged() override {
        ++reports;
        return S_OK;
    }
    int reports = 0;
};

TEST(PlotaraWizard, TheComChartRunsTheSameWizardOverItsWindow) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        // Declared first in this block so that the DLL is unloaded last, after the chart whose
        // code it holds is released, and still before `CoUninitialize`.
        PlotaraLibrary ocx(kPlotaraOcxName);
        using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
        // Asking the DLL for its class object directly means the control need not be registered.
        const auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(GetProcAddress(ocx.module, "DllGetClassObject")));
        ASSERT_NE(get, nullptr);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(get(CLSID_PlotaraChart, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        IGxChart* chart = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IGxChart, reinterpret_cast<void**>(&chart)), S_OK);
        factory->Release();
        HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                     nullptr, nullptr);
        // A child window inside a separate frame lets the owner check tell the chart's own window
        // from its top-level one.
        HWND window =
            CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 200, 150, frame, nullptr, nullptr, nullptr);
        ASSERT_EQ(chart->SetWindow(window), S_OK);
        Handler handler;
        ASSERT_EQ(chart->SetEventHandler(&handler), S_OK);

        HWND owner = nullptr;
        {
            DialogDriver driver(kGxChWizardTitle, {[&](HWND dialog) {
                                    // Read while the dialog still exists; the handle is compared
                                    // after it has closed.
                                    owner = GetWindow(dialog, GW_OWNER);
                                    return Choose(kGxChWizardLine, nullptr, IDOK)(dialog);
                                }});
            ASSERT_EQ(chart->RunWizard(), S_OK);
            EXPECT_TRUE(driver.Finished());
        }
        EXPECT_EQ(owner, frame) << "owned by the top-level window of the chart's window";
        EXPECT_EQ(handler.reports, 1);
        // A double click in the window runs it too.
        {
            DialogDriver driver(kGxChWizardTitle, {Choose(kGxChWizardBar, nullptr, IDCANCEL)});
            // The message is handed straight to the chart, and the call returns only once the
            // wizard it opened is cancelled.
            ASSERT_EQ(chart->WindowProc(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4)), S_OK);
            EXPECT_TRUE(driver.Finished());
        }
        EXPECT_EQ(handler.reports, 1);
        // Detached before the release, so the chart holds no pointer to the stack handler when
        // that goes out of scope.
        chart->SetEventHandler(nullptr);
        chart->Release();
        // Destroys the child window along with the frame.
        DestroyWindow(frame);
    }
    CoUninitialize();
}

} // namespace
