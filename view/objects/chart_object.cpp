//===- view/objects/chart_object.cpp - Charts on a sheet -----------------------===//

#include "view/objects/chart_object.h"

#include "view/link_object.h"
#include "view/objects/chart_dll_adapter.h"
#include "view/objects/chart_records.h"
#include "view/objects/chart_window.h"
#include "view/objects/form_control_window.h"

#include "ctlframe/com_object.h"
#include "formula/formula_indices.h"
#include "formula/formula_parser.h"
#include "formula/formula_text.h"
#include "formula/ref_adjuster.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/installed_service.h"
#include "foundation/object_base.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/cell_lookup.h"
#include "model/extern_links.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "resources/string_ids.h"
#include "values/compiled_formula.h"
#include "view/sheet_view.h"
#include "include/zentab.h"

#include <cstring>
#include <new>

//===----------------------------------------------------------------------===//
// ChartEventSink
//===----------------------------------------------------------------------===//

/// The event handler a chart object gives its chart: it passes the chart's change
/// reports on to the object for as long as the object lives.
class ChartEventSink final : public ComObject<IGxChartEvents> {
public:
    // The chart object is held by plain pointer, without a reference, so it has to call Detach
    // before it goes: the chart may hold the sink longer than the object lives.
    explicit ChartEventSink(ChartObject* chart) : ComObject(nullptr), m_chart(chart) {}
    /// The object goes: a chart that still holds the sink reports to nobody.
    void Detach() { m_chart = nullptr; }

    STDMETHODIMP ChartChanged() override {
        if (m_chart)
            m_chart->OnChartChanged();
        return S_OK;
    }

private:
    ~ChartEventSink() override = default;
    void* FindInterface(REFIID interfaceId) override {
        return interfaceId == IID_IGxChartEvents ? static_cast<IGxChartEvents*>(this) : nullptr;
    }

    ChartObject* m_chart;
};

namespace {

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
template <class Interface>
void ReleaseAndClear(Interface*& pointer) {
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

/// Data ranges compile as formulas of the cell A1, so that inserting and deleting
/// cells moves them as it moves cell formulas.
constexpr int32_t kRangeReferenceMode = 0;

/// Token codes of a reference and an area of the sheet itself, in their three classes.
bool IsSheetLocalReference(uint8_t token) {
    // The low five bits give the kind and bits 0x60 the class. 0x44 splits into 0x04 and 0x40 and
    // passes; a bare 0x04 has no class bits and fails.
    const uint8_t base = token & 0x1F;
    return (base == 0x04 || base == 0x05) && (token & 0x60) != 0;
}

/// The copy context of one copied formula, set up unless the copy runs inside one
/// that already goes from `source` to `target`, and put back as it was afterwards.
class FormulaCopyContext {
public:
    // The context in force is saved before SetCopyContext replaces it. When it already names this
    // very pair of sheets, m_own stays false and the destructor leaves everything to the outer
    // copy.
    FormulaCopyContext(CSSSheet& target, CSSSheet& source) : m_saved(GetCopyContext()) {
        m_own = !(m_saved.targetSheet == &target && m_saved.sourceSheet == &source);
        if (m_own)
            target.GetBook()->SetCopyContext(&target, &source);
        m_book = target.GetBook();
    }
    ~FormulaCopyContext() {
        if (!m_own)
            return;
        // The maps gathered for this copy are cleared before the saved context returns. If the
        // saved one named no book, there is nothing to put back and clearing is all that happens.
        m_book->ClearCopyMaps();
        if (m_saved.targetBook || m_saved.sourceBook)
            ::SetCopyContext(m_saved.targetSheet, m_saved.targetBook, m_saved.sourceSheet,
                             m_saved.sourceBook);
    }
    FormulaCopyContext(const FormulaCopyContext&) = delete;
    FormulaCopyContext& operator=(const FormulaCopyContext&) = delete;

private:
    struct CopyContext m_saved;
    CSSBook* m_book = nullptr;
    bool m_own = false;
};

// Being constinit, the slot is ready before any dynamic initializer runs, so the order in which
// files are initialized does not matter to Install.
constinit InstalledService<ChartOptionsPageMaker> g_optionsPageMaker{"the chart's Options page maker"};

} // namespace

void SetChartOptionsPageMaker(ChartOptionsPageMaker maker) noexcept {
    g_optionsPageMaker.Install(maker);
}

// The caller keeps the source and owns the copy. Null comes back for a null or empty block as well
// as for a failed allocation or lock, so callers that must tell these apart have to test the
// source first.
HGLOBAL CopyGlobalBlock(HGLOBAL block) {
    if (!block)
        return nullptr;
    const SIZE_T size = GlobalSize(block);
    if (size == 0)
        return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    const void* from = GlobalLock(block);
    void* to = GlobalLock(copy);
    if (from && to)
        std::memcpy(to, from, size);
    if (from)
        GlobalUnlock(block);
    if (to)
        GlobalUnlock(copy);
    // One failed lock means nothing was copied; the new block is freed here rather than returned
    // with undefined bytes.
    if (!from || !to) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

//===----------------------------------------------------------------------===//
// Construction
//===----------------------------------------------------------------------===//

ChartObject::ChartObject(CSSSheet* sheet) : HostedObject(sheet) {
    // Called for its effect alone: the format is registered even when no chart can be made.
    HarbrookClipboardFormat();
    m_sink = new (std::nothrow) ChartEventSink(this);
    CreateChart();
}

ChartObject::~ChartObject() {
    // Detaching comes first, so that a change the chart reports during the steps below finds no
    // object to call. The link is then cut off from the chart's data interface before that
    // interface and the chart are released.
    if (m_sink)
        m_sink->Detach();
    if (m_link) {
        m_link->Disconnect();
        ReleaseAndClear(m_link);
    }
    ReleaseAndClear(m_chartData);
    if (m_chart) {
        m_chart->SetEventHandler(nullptr);
        ReleaseAndClear(m_chart);
    }
    if (m_storedContents)
        GlobalFree(m_storedContents);
    CompiledFormula::Free(m_dataRange);
    ReleaseAndClear(m_sink);
}

// Tries the registered COM class first and the DLL adapter second. The result is all or nothing:
// m_chart, m_link and m_chartData are set together at the end or all stay as they were, so other
// methods can test m_chart alone before using the chart.
void ChartObject::CreateChart() {
    IGxChart* chart = nullptr;
    if (FAILED(CoCreateInstance(CLSID_PlotaraChart, nullptr, CLSCTX_INPROC_SERVER, IID_IGxChart,
                                reinterpret_cast<void**>(&chart))))
        chart = nullptr;
    if (!chart) {
        if (auto* adapter = new (std::nothrow) ChartDllAdapter()) {
            // The reference from construction passes to the local chart pointer on success; an
            // adapter without a chart is released, which destroys it.
            if (adapter->HasChart())
                chart = adapter;
            else
                adapter->Release();
        }
    }
    if (!chart)
        return;
    IZtLink* link = nullptr;
    if (FAILED(NewLinkObject(&link)))
        link = nullptr;
    IDataObject* data = nullptr;
    // QueryInterface adds a reference of its own for the data interface, which is why the
    // destructor releases m_chartData and m_chart separately.
    if (!link || FAILED(chart->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) || !data) {
        ReleaseAndClear(link);
        chart->Release();
        return;
    }
    m_chart = chart;
    m_link = link;
    m_chartData = data;
    if (m_sink)
        m_chart->SetEventHandler(m_sink);
}

// Without a chart there is only the framed message to show, and a click must not activate it.
BOOL ChartObject::ActivatesOnClick(ModelView& view) {
    return m_chart ? HostedObject::ActivatesOnClick(view) : FALSE;
}

BOOL ChartObject::EndCreate(ModelView& view, UINT keys, int32_t dx, int32_t dy) {
    // A click or a release in the dead time creates nothing: no range, no wizard.
    auto* sheetView = dynamic_cast<CSSView*>(&view);
    if (sheetView && (dx != 0 || dy != 0)) {
        const CSSSelection& selection = sheetView->GetSelection();
        // Only a selection of exactly one range becomes the chart's data; with several, the chart
        // is created without a range and the wizard does not run from here.
        if (selection.GetRangeCount() == 1 && GetSheet()) {
            const ViewPin pin(sheetView);
            const SheetAnchor anchor(*GetSheet());
            SetRangeFromSelection(selection.GetRanges()[0]);
            // The idle pass and the wizard may reach the host, which may remove the
            // chart: then there is nothing left to create.
            CSSSheet* sheet = anchor.Find();
            // The sheet is looked up through the anchor and not through GetSheet, since this
            // object may already be gone. When the test fails, no member may be touched any more,
            // so the method returns at once.
            if (!sheet || !sheet->HoldsObject(this))
                return TRUE;
        }
    }
    return HostedObject::EndCreate(view, keys, dx, dy);
}

void ChartObject::AfterCreate(ModelView& view) {
    HostedObject::AfterCreate(view);
    SSUpdate();
}

GraphicObject* ChartObject::CloneEmpty(CSSSheet* sheet) const {
    return new ChartObject(sheet);
}

// The source must be a ChartObject, as the static_cast does not check it. WriteBlob hands over a
// block of its own, which ReadBlob then frees or keeps; a source with neither chart nor stored
// contents gives null, and ReadBlob ignores that.
void ChartObject::CopyAttributes(const GraphicObject& sourceObject) {
    HostedObject::CopyAttributes(sourceObject);
    const auto& source = static_cast<const ChartObject&>(sourceObject);
    m_allowUserChanges = source.m_allowUserChanges;
    // The contents go with the copy whether or not a charting control is there to
    // read them: a copy without one keeps them to write back, as the source does.
    ReadBlob(source.WriteBlob());
    CopyDataRange(source);
}

void ChartObject::CopyDataRange(const ChartObject& source) {
    CompiledFormula::Free(m_dataRange);
    m_dataRange = nullptr;
    if (source.m_dataRange) {
        CompiledFormulaPtr copy(source.m_dataRange->Clone());
        CSSSheet* target = GetSheet();
        CSSSheet* from = source.GetSheet();
        // Only a copy between two books needs its indices remapped, because the tokens refer to
        // tables of the book they were compiled in. Within one book the clone is used as it is.
        if (target && from && target->GetBook() && from->GetBook() && target->GetBook() != from->GetBook()) {
            const FormulaCopyContext context(*target, *from);
            FormulaTokenRewriter walker;
            walker.Start(target->GetBook(), target, &target->ExternLinks(), *copy, 0, 0);
            if (!RemapFormulaIndices(walker, *from->GetBook(), from->ExternLinks()))
                copy.reset(); // tokens that cannot be read name no range here
        }
        // After a failed remap this stores null, and ConnectLink below then disconnects the link
        // instead of reading wrong cells.
        m_dataRange = copy.release();
    }
    m_lastWidth = m_lastHeight = 0;
    ConnectLink();
}

//===----------------------------------------------------------------------===//
// The data range
//===----------------------------------------------------------------------===//

int32_t ChartObject::SetRange(const char* text) {
    // Null or empty text clears the range, and ConnectLink then disconnects the link. Errors
    // return before the old range is freed, so a text that does not compile leaves both the range
    // and its link as they were.
    CSSSheet* sheet = GetSheet();
    if (!text || !*text) {
        CompiledFormula::Free(m_dataRange);
        m_dataRange = nullptr;
    } else {
        if (!sheet || !sheet->GetBook())
            return SSErrorBadFormula;
        try {
            ExternLinkTable links(sheet->ExternLinks());
            FormulaParser parser(sheet->GetBook(), sheet, &links, 0, 0, 0, 0, false, false);
            CompiledFormula* compiled = nullptr;
            if (const int code = parser.Compile(text, compiled, kRangeReferenceMode))
                return code;
            // The old range is freed only now that compiling has succeeded; the compiled formula
            // then belongs to this object.
            CompiledFormula::Free(m_dataRange);
            m_dataRange = compiled;
        } catch (const CSSMemoryException&) {
            return SSErrorNoMemory;
        }
    }
    m_lastWidth = m_lastHeight = 0;
    ConnectLink();
    return SSErrorNone;
}

int32_t ChartObject::SetRangeFromSelection(const CSSRange& range) {
    const int32_t code = SetRangeText(range);
    // Without a chart the new range is still kept, but there is nothing to update and no wizard to
    // run.
    if (code != SSErrorNone || !m_chart)
        return code;
    SSUpdate();
    RunWizard();
    return SSErrorNone;
}

// Parses as SetRange does but keeps no result. The link table is a local one, so entries made
// while parsing are not put into the sheet's own table. Empty text is valid, since SetRange takes
// it as clearing the range.
int32_t ChartObject::CheckRange(const char* text) const {
    CSSSheet* sheet = GetSheet();
    if (!text || !*text)
        return SSErrorNone;
    if (!sheet || !sheet->GetBook())
        return SSErrorBadFormula;
    try {
        CSSObTable ownLinks(kExternLinkHighestIndex, 1);
        ExternLinkTable links(ownLinks);
        FormulaParser parser(sheet->GetBook(), sheet, &links, 0, 0, 0, 0, false, false);
        uint16_t length = 0;
        return parser.Run(text, length, kRangeReferenceMode);
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
}

// Both corners are written out even for a single cell, so the text always has the form first:last
// with the same reference on each side in that case.
int32_t ChartObject::SetRangeText(const CSSRange& range) {
    char first[16];
    char last[16];
    RefToText(first, sizeof first, static_cast<uint16_t>(range.firstRow), range.firstCol, true);
    RefToText(last, sizeof last, static_cast<uint16_t>(range.lastRow), range.lastCol, true);
    const std::string text = std::string(first) + ":" + last;
    return SetRange(text.c_str());
}

std::string ChartObject::GetRangeText() const {
    CSSSheet* sheet = GetSheet();
    if (!m_dataRange || !sheet)
        return {};
    return FormulaTextOf(sheet->GetBook(), sheet, *m_dataRange, 0, 0, false);
}

// Takes ownership of the formula. Null is allowed and disconnects the link; the formula already
// held must not be passed, because it is freed before the new one is stored.
void ChartObject::SetDataRange(CompiledFormula* formula) {
    CompiledFormula::Free(m_dataRange);
    m_dataRange = formula;
    m_lastWidth = m_lastHeight = 0;
    ConnectLink();
}

// Callers must have checked that there is a sheet and a range, as both are used here untested.
// Only the first token decides about the prefix: 0x25, an area of the sheet itself, gets the
// sheet's name in front, while other kinds of token leave the text alone.
std::string ChartObject::LinkReferenceText() const {
    CSSSheet* sheet = GetSheet();
    std::string text = FormulaTextOf(sheet->GetBook(), sheet, *m_dataRange, 0, 0, true);
    // The link reads its reference as a formula of the workbook on its first sheet:
    // a reference of the chart's own sheet names that sheet.
    if (m_dataRange->Length() > 0 && IsSheetLocalReference(m_dataRange->Tokens()[0]))
        text = SheetReferencePrefix(sheet->GetName().GetText(), nullptr) + text;
    return text;
}

void ChartObject::ConnectLink() {
    if (!m_link)
        return;
    CSSSheet* sheet = GetSheet();
    // m_linkedReference holds the text the link is connected with, or is empty when it is not
    // connected. Clearing it first keeps that true on each early return, and a failed connection
    // clears it again.
    m_linkedReference.clear();
    if (!m_dataRange || !sheet || !sheet->GetBook()) {
        m_link->Disconnect();
        return;
    }
    try {
        m_linkedReference = LinkReferenceText();
    } catch (const std::bad_alloc&) {
        m_link->Disconnect();
        return;
    }
    if (FAILED(m_link->ConnectToBook(m_chartData, HarbrookClipboardFormat(), sheet->GetBook(),
                                     m_linkedReference.c_str())))
        m_linkedReference.clear();
}

void ChartObject::UpdateFromCells() {
    m_lastWidth = m_lastHeight = 0;
    // Reference adjustment rewrites the range's tokens in place; the link still
    // names the cells where the range was.
    if (m_link && m_dataRange && GetSheet()) {
        try {
            // Comparing texts avoids a reconnect when the range did not move. An empty
            // m_linkedReference, left by a failed connection, also differs, so the link gets
            // another try here.
            if (LinkReferenceText() != m_linkedReference)
                ConnectLink();
        } catch (const std::bad_alloc&) {
            // The link keeps the cells it had.
        }
    }
    if (CSSSheet* sheet = GetSheet())
        sheet->ObjectChanged(this, false, false);
}

//===----------------------------------------------------------------------===//
// Contents
//===----------------------------------------------------------------------===//

HGLOBAL ChartObject::WriteBlob() const {
    // The block returned belongs to the caller. Null means there is neither a chart nor stored
    // contents; failure to write or copy throws instead, so it cannot be mistaken for empty
    // contents.
    if (m_chart) {
        HGLOBAL block = nullptr;
        if (FAILED(m_chart->WriteContents(&block, 0)) || !block)
            ThrowMemoryException();
        return block;
    }
    if (!m_storedContents)
        return nullptr;
    HGLOBAL copy = CopyGlobalBlock(m_storedContents);
    if (!copy)
        ThrowMemoryException();
    return copy;
}

// Takes ownership of the block in each case: without a chart it replaces the stored contents, and
// with one it is freed after reading. A null block changes nothing.
void ChartObject::ReadBlob(HGLOBAL block) {
    if (!block)
        return;
    if (!m_chart) {
        if (m_storedContents)
            GlobalFree(m_storedContents);
        m_storedContents = block;
        return;
    }
    HRESULT result = E_FAIL;
    {
        const CopyScope copying(*this);
        result = m_chart->ReadContents(block, 0);
    }
    // Freed before the result is tested, because ThrowMemoryException would otherwise leave the
    // block behind.
    GlobalFree(block);
    if (FAILED(result))
        ThrowMemoryException();
}

//===----------------------------------------------------------------------===//
// Drawing, windows and change reports
//===----------------------------------------------------------------------===//

void ChartObject::DrawChart(HDC dc, int32_t mode, int32_t width, int32_t height) {
    if (m_chart) {
        // Draw takes top, left, bottom, right, so height comes before width: 300 wide and 200 high
        // is passed as 0, 0, 200, 300. The final 1, 1 is a scale of one to one.
        m_chart->Draw(dc, mode, 0, 0, height, width, 1, 1);
        m_lastWidth = width;
        m_lastHeight = height;
        return;
    }
    // The fallback changes the text color, font, background mode and clipping; RestoreDC at the
    // end undoes them all for the caller.
    const int saved = SaveDC(dc);
    RECT frame{0, 0, width, height};
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Moves the text inside the one-pixel frame: an area of 100 by 50 leaves the rectangle from 1,
    // 1 to 99, 49, which is also the clipping area.
    InflateRect(&frame, -1, -1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    IntersectClipRect(dc, frame.left, frame.top, frame.right, frame.bottom);
    try {
        const ResourceString message(IDS_CHART_CONTROL_MISSING);
        DrawTextA(dc, message.GetText(), -1, &frame, DT_WORDBREAK | DT_NOPREFIX);
    } catch (const CSSMemoryException&) {
        // The frame alone still marks the place.
    }
    RestoreDC(dc, saved);
}

namespace {

/// How the chart draws into `dc`: for a metafile, for a printer, or for the screen.
long DrawModeFor(HDC dc) {
    const DWORD type = GetObjectType(dc);
    // Metafiles are recognized before the device is asked, since GetDeviceCaps on an enhanced
    // metafile answers for its reference device and could name a printer or a screen.
    if (type == OBJ_METADC || type == OBJ_ENHMETADC)
        return GxChDrawMetafile;
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    if (technology == DT_RASPRINTER || technology == DT_PLOTTER)
        return GxChDrawPrinter;
    return GxChDrawScreen;
}

} // namespace

void ChartObject::DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect&) {
    CSSDC* context = state.GetDC();
    if (!context || w <= 0 || h <= 0)
        return;
    HDC dc = context->GetSafeHdc();
    // The face is painted white first, so parts the chart or the message leaves untouched do not
    // show what was there before.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    DrawChart(dc, DrawModeFor(dc), w, h);
    // The chart chose its own pens and brushes: the state's are no longer selected.
    state.Forget();
}

HWND ChartObject::CreateChildWindow(HWND, ObjectPlacement& placement) {
    // The window lives inside the placement's container, which owns it once made.
    auto* container = dynamic_cast<FormControlWindow*>(&placement);
    if (!container)
        return nullptr;
    auto* window = new ChartWindow(*this, *container);
    // Until CreateIn succeeds the container does not own the window, so a failure has to delete it
    // here.
    if (!window->CreateIn(*container, GetId())) {
        delete window;
        return nullptr;
    }
    return window->GetSafeHwnd();
}

CSSPropertyPage* ChartObject::CreateOptionsPage(ModelView& view) {
    auto* sheetView = dynamic_cast<CSSView*>(&view);
    const ChartOptionsPageMaker maker = g_optionsPageMaker.Get();
    // There is a page only when the view is a CSSView and a maker has been installed; otherwise
    // the caller gets null.
    return sheetView && maker ? maker(*sheetView, *this) : nullptr;
}

void ChartObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    // The parts are taken from the stream one after another, so the base part, the chart body and
    // the macro must stay in this order.
    HostedObject::ReadRecord(file, typeFound, stream);
    ReadChartBody(*this, file, stream);
    SkipMacro(stream);
}

BOOL ChartObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    HostedObject::WriteRecord(file, fileType, stream);
    WriteChartBody(*this, file, stream);
    return TRUE;
}

void ChartObject::BindWindow(HWND window) {
    // Binding the same window again is skipped, which keeps the remembered size and spares the
    // chart a needless SetWindow.
    if (!m_chart || window == m_boundWindow)
        return;
    m_lastWidth = m_lastHeight = 0;
    m_boundWindow = window;
    m_chart->SetWindow(window);
}

void ChartObject::UnbindWindow(HWND window) {
    // Only the window bound last can unbind. If A was bound and then B, a late call for A is
    // ignored and the chart stays with B.
    if (!m_chart || window != m_boundWindow)
        return;
    m_boundWindow = nullptr;
    m_lastWidth = m_lastHeight = 0;
    m_chart->SetWindow(nullptr);
}

void ChartObject::OnChartChanged() {
    // A report counts as a change of the sheet only while the chart is being edited and no copy is
    // under way.
    if (m_editingCounter == 0 || m_copyCounter != 0)
        return;
    if (CSSSheet* sheet = GetSheet())
        sheet->ObjectChanged(this, false, false);
}

void ChartObject::RunWizard() {
    if (!m_chart)
        return;
    // OnChartChanged drops reports outside editing, so the wizard has to run between these two
    // calls for its changes to reach the sheet.
    BeginEditing();
    m_chart->RunWizard();
    EndEditing();
}
