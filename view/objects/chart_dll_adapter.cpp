//===- view/objects/chart_dll_adapter.cpp - The charting control's DLL as a chart --===//

#include "view/objects/chart_dll_adapter.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Presents a charting library loaded at run time as an IGxChart and IDataObject pair. Construction
// runs in a fixed order: find a library, look up its entry points, make a chart with a data link
// and a change handler, and give the library back if that fails. SetData parses the text into
// m_data and tells the chart its new size; the chart asks for single values through DataCallback,
// which finds its adapter by the context value. ChangeCallback carries the chart's reports the
// other way, to the event handler.
constexpr const char* kDefaultLibraryNames[] = {kPlotaraOcxName, kPlotaraDllName};
const char* const* g_libraryNames = kDefaultLibraryNames;
int g_libraryNameCount = static_cast<int>(std::size(kDefaultLibraryNames));

/// The function a library must export to count as a form of the charting control.
constexpr const char kTellTaleFunction[] = "GxChDeleteLink";

/// GlobalLock as a scope.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block)
        : m_block(block), m_data(block ? static_cast<const char*>(GlobalLock(block)) : nullptr) {}
    ~LockedBlock() {
        if (m_data)
            GlobalUnlock(m_block);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    const char* Data() const { return m_data; }
    // GlobalSize gives the size of the allocation, which may be rounded up past what was asked
    // for, so the count can run beyond the end of the text.
    size_t Size() const { return m_data ? GlobalSize(m_block) : 0; }

private:
    HGLOBAL m_block;
    const char* m_data;
};

template <class Function>
bool Find(HMODULE library, int index, Function& function) {
    function = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(library, kGxChFunctionNames[index])));
    return function != nullptr;
}

} // namespace

CLIPFORMAT HarbrookClipboardFormat() {
    // Registered formats are numbered from 0xC000 to 0xFFFF, so the cast to 16 bits loses nothing.
    static const auto format = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kHarbrookTextFormat));
    return format;
}

void ChartDllAdapter::SetLibraryNames(const char* const* names, int count) {
    if (names == nullptr) {
        g_libraryNames = kDefaultLibraryNames;
        g_libraryNameCount = static_cast<int>(std::size(kDefaultLibraryNames));
        return;
    }
    // The array is not copied: it has to stay valid for as long as adapters are made from it.
    g_libraryNames = names;
    g_libraryNameCount = count;
}

ChartDllAdapter::ChartDllAdapter() : ComObject(nullptr), m_format(HarbrookClipboardFormat()) {
    if (!LoadLibraryForm())
        return;
    if (FindFunctions())
        MakeChart();
    // Reached without a chart both when an entry point is missing and when MakeChart gave up, so
    // this one place gives the library back.
    if (m_chart == 0) {
        FreeLibrary(m_library);
        m_library = nullptr;
    }
}

ChartDllAdapter::~ChartDllAdapter() {
    if (m_eventHandler)
        m_eventHandler->Release();
    if (m_chart != 0) {
        // The link goes while its chart still exists, and the library is freed last because both
        // calls run its code.
        m_deleteLink(m_chart);
        m_delete(m_chart);
    }
    if (m_library)
        FreeLibrary(m_library);
}

// Each interface is a base with its own vtable pointer, so the cast to the exact base must come
// before the conversion to void*.
void* ChartDllAdapter::FindInterface(REFIID interfaceId) {
    if (interfaceId == IID_IGxChart)
        return static_cast<IGxChart*>(this);
    if (interfaceId == IID_IDataObject)
        return static_cast<IDataObject*>(this);
    return nullptr;
}

bool ChartDllAdapter::LoadLibraryForm() {
    for (int i = 0; i < g_libraryNameCount; ++i) {
        HMODULE library = LoadLibraryA(g_libraryNames[i]);
        if (!library)
            continue;
        if (GetProcAddress(library, kTellTaleFunction)) {
            m_library = library;
            return true;
        }
        FreeLibrary(library);
    }
    return false;
}

bool ChartDllAdapter::FindFunctions() {
    HMODULE l = m_library;
    // The bitwise & has no short circuit: each lookup runs even after one has failed. The indices
    // must follow the order of kGxChFunctionNames.
    return Find(l, 0, m_winProc) & Find(l, 1, m_setHwnd) & Find(l, 2, m_new) & Find(l, 3, m_delete) &
           Find(l, 4, m_draw) & Find(l, 5, m_getBackdrop) & Find(l, 6, m_setBackdrop) &
           Find(l, 7, m_setEventHandler) & Find(l, 8, m_getHwnd) & Find(l, 9, m_writeToBlob) &
           Find(l, 10, m_readFromBlob) & Find(l, 11, m_newLink) & Find(l, 12, m_deleteLink) &
           Find(l, 13, m_updateLink) & Find(l, 14, m_copy) & Find(l, 15, m_selectPart) &
           Find(l, 16, m_useWizard);
}

void ChartDllAdapter::MakeChart() {
    GxChartHandle chart = 0;
    if (m_new(&chart, 0) != GxChOk || chart == 0)
        return;
    const auto self = reinterpret_cast<LPARAM>(this);
    if (m_newLink(chart, DataCallback, self, kGxChLinkTable) != GxChOk ||
        m_setEventHandler(chart, self, ChangeCallback) != GxChOk) {
        m_delete(chart);
        return;
    }
    // Set only once the link and the change handler are both in place, so HasChart never reports a
    // half-connected chart.
    m_chart = chart;
}

STDMETHODIMP ChartDllAdapter::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    m_winProc(m_chart, window, message, wParam, lParam, nullptr);
    return S_OK;
}

STDMETHODIMP ChartDllAdapter::EndPartSelection() {
    m_selectPart(m_chart, GxChPartNone, 0, 0, 0, 0);
    return S_OK;
}

STDMETHODIMP ChartDllAdapter::Draw(HDC dc, long mode, long top, long left, long bottom, long right,
                                   long scaleNumerator, long scaleDenominator) {
    // The interface passes top before left, while RECT starts with left.
    const RECT rectangle{left, top, right, bottom};
    m_draw(m_chart, dc, mode, &rectangle, scaleNumerator, scaleDenominator);
    return S_OK;
}

STDMETHODIMP ChartDllAdapter::ReadContents(HGLOBAL block, long reserved) {
    if (reserved != 0)
        return E_NOTIMPL;
    return m_readFromBlob(m_chart, block) != GxChOk ? E_OUTOFMEMORY : S_OK;
}

STDMETHODIMP ChartDllAdapter::SetEventHandler(IGxChartEvents* handler) {
    // AddRef comes before Release so that setting the handler already held cannot destroy it in
    // between.
    if (handler)
        handler->AddRef();
    if (m_eventHandler)
        m_eventHandler->Release();
    m_eventHandler = handler;
    return S_OK;
}

STDMETHODIMP ChartDllAdapter::SetWindow(HWND window) {
    return m_setHwnd(m_chart, window) != GxChOk ? E_OUTOFMEMORY : S_OK;
}

STDMETHODIMP ChartDllAdapter::RunWizard() {
    m_useWizard(m_chart);
    return S_OK;
}

STDMETHODIMP ChartDllAdapter::WriteContents(HGLOBAL* block, long reserved) {
    if (block == nullptr)
        return E_POINTER;
    *block = nullptr;
    if (reserved != 0)
        return E_NOTIMPL;
    return m_writeToBlob(m_chart, block) != GxChOk ? E_OUTOFMEMORY : S_OK;
}

STDMETHODIMP ChartDllAdapter::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
    if (format == nullptr || medium == nullptr)
        return E_INVALIDARG;
    // The format's tymed is a set of flags and is tested by bit; the medium's names the one kind
    // it holds and must match exactly.
    if (format->cfFormat != m_format || (format->tymed & TYMED_HGLOBAL) == 0 ||
        medium->tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    bool kept = false;
    {
        // The scope unlocks the block before ReleaseStgMedium below may free it.
        const LockedBlock text(medium->hGlobal);
        kept = text.Data() != nullptr && m_data.Assign(text.Data(), text.Size());
    }
    if (!kept)
        return E_OUTOFMEMORY;
    const GxChLinkDescription description{m_data.Rows(), m_data.Columns(), 1, 1};
    if (m_chart != 0)
        m_updateLink(m_chart, 0, &description);
    // Reached only on success: after an error return the medium still belongs to the caller,
    // whatever release says.
    if (release)
        ReleaseStgMedium(medium);
    return S_OK;
}

void WINAPI ChartDllAdapter::DataCallback(GxChartHandle, LPARAM context, long, long row, long column,
                                          GxChValue* value) {
    if (value == nullptr)
        return;
    value->type = GxChValueNone;
    const auto* adapter = reinterpret_cast<const ChartDllAdapter*>(context);
    const ChartDataValue found = adapter->m_data.ValueAt(row, column);
    // The type is passed on unchanged, so the codes of ChartDataValue have to agree with the
    // control's GxChValue codes.
    value->type = found.type;
    if (found.type == ChartDataValue::kNumber) {
        value->number = found.number;
    } else if (found.type == ChartDataValue::kText) {
        if (value->text == nullptr || value->textCapacity < 1) {
            value->type = GxChValueNone;
            return;
        }
        // One byte is kept back for the terminator: with a capacity of 4, the text Total is cut to
        // the 3 bytes Tot and the zero goes to index 3.
        const size_t length = std::min(found.text.size(), static_cast<size_t>(value->textCapacity) - 1);
        std::memcpy(value->text, found.text.data(), length);
        value->text[length] = '\0';
    }
}

void WINAPI ChartDllAdapter::ChangeCallback(GxChartHandle, LPARAM context) {
    auto* adapter = reinterpret_cast<ChartDllAdapter*>(context);
    if (adapter->m_eventHandler)
        adapter->m_eventHandler->ChartChanged();
}
