//===- view/objects/chart_dll_adapter.h - The charting control's DLL as a chart -*- C++ -*-===//
//
// When the charting control's COM class is not registered, a chart object still gets a
// chart through the control's exported GxCh functions: ChartDllAdapter loads HBPL32.OCX
// or else HBPLDL32.DLL at run time and wraps one chart handle of it in the same chart
// interface and IDataObject as the COM chart, so the chart object cannot tell the two
// apart. The data the link object sends through SetData are kept here, and the chart
// asks for them value by value through the data callback.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/com_object.h"
#include "plotara/plotara_interface.h"
#include "view/objects/chart_data_text.h"

#include <objidl.h>
#include <windows.h>

/// One chart of the charting control's DLL form behind IGxChart and IDataObject.
///
/// Invariant: with a chart handle the library is loaded and all 17 functions are
/// there; without one the adapter holds no library and is no chart.
class ChartDllAdapter final : public ComObject<IGxChart, IDataObject> {
public:
    /// Loads the library, looks up the functions and makes a chart linked to this
    /// adapter. Check HasChart: an adapter without a chart is to be released.
    ChartDllAdapter();

    /// Whether a chart was made.
    bool HasChart() const { return m_chart != 0; }
    /// The chart's handle and the library that made it (for the tests' look at what
    /// the chart holds).
    GxChartHandle ChartHandle() const { return m_chart; }
    HMODULE Library() const { return m_library; }

    /// The library names tried in turn; null restores HBPL32.OCX then HBPLDL32.DLL.
    /// The tests choose which form of the charting control a process sees.
    static void SetLibraryNames(const char* const* names, int count);

    // IGxChart
    STDMETHODIMP Unused1() override { return E_NOTIMPL; }
    STDMETHODIMP WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    STDMETHODIMP EndPartSelection() override;
    STDMETHODIMP Unused2() override { return E_NOTIMPL; }
    STDMETHODIMP Unused3() override { return E_NOTIMPL; }
    STDMETHODIMP Draw(HDC dc, long mode, long top, long left, long bottom, long right, long scaleNumerator,
                      long scaleDenominator) override;
    STDMETHODIMP Unused4() override { return E_NOTIMPL; }
    STDMETHODIMP Unused5() override { return E_NOTIMPL; }
    STDMETHODIMP ReadContents(HGLOBAL block, long reserved) override;
    STDMETHODIMP SetEventHandler(IGxChartEvents* handler) override;
    STDMETHODIMP SetWindow(HWND window) override;
    STDMETHODIMP RunWizard() override;
    STDMETHODIMP WriteContents(HGLOBAL* block, long reserved) override;

    // IDataObject: only SetData of "Harbrook Text Format" in global memory.
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    /// The kept data for the chart's data callback (the callback itself is private).
    const ChartDataText& DataText() const { return m_data; }

private:
    ~ChartDllAdapter() override;
    void* FindInterface(REFIID interfaceId) override;

    /// Loads the first library that exports GxChDeleteLink; false when none does.
    bool LoadLibraryForm();
    /// Looks every function up; false when one is missing.
    bool FindFunctions();
    void MakeChart();

    static void WINAPI DataCallback(GxChartHandle chart, LPARAM context, long link, long row, long column,
                                    GxChValue* value);
    static void WINAPI ChangeCallback(GxChartHandle chart, LPARAM context);

    // The 17 entry points, in the order the library is searched for them.
    GxChWinProcFunction m_winProc = nullptr;
    GxChSetHWNDFunction m_setHwnd = nullptr;
    GxChNewFunction m_new = nullptr;
    GxChDeleteFunction m_delete = nullptr;
    GxChDrawFunction m_draw = nullptr;
    GxChGetChartBackdropFunction m_getBackdrop = nullptr;
    GxChSetChartBackdropFunction m_setBackdrop = nullptr;
    GxChSetEventHandlerFunction m_setEventHandler = nullptr;
    GxChGetHWNDFunction m_getHwnd = nullptr;
    GxChWriteToBlobFunction m_writeToBlob = nullptr;
    GxChReadFromBlobFunction m_readFromBlob = nullptr;
    GxChNewLinkFunction m_newLink = nullptr;
    GxChDeleteLinkFunction m_deleteLink = nullptr;
    GxChUpdateLinkFunction m_updateLink = nullptr;
    GxChCopyFunction m_copy = nullptr;
    GxChSelectPartFunction m_selectPart = nullptr;
    GxChUseWizardFunction m_useWizard = nullptr;

    CLIPFORMAT m_format = 0;
    ChartDataText m_data;
    HMODULE m_library = nullptr;
    IGxChartEvents* m_eventHandler = nullptr;
    GxChartHandle m_chart = 0;
};

/// The clipboard format "Harbrook Text Format", registered on first use and kept for
/// the process.
CLIPFORMAT HarbrookClipboardFormat();
