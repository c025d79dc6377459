//===- view/objects/chart_object.h - Charts on a sheet ------------------*- C++ -*-===//
//
// A chart is a hosted object whose picture comes from the separate charting control:
// the object makes one chart of the control (its COM class, or its DLL form through
// ChartDllAdapter), feeds it the cells of a data range through a link object, lets it
// draw into the panes and into its own window, and keeps its contents as an opaque
// block in files. Without the charting control the object still exists: it keeps its
// data range and the contents read from a file, writes them back unchanged, and draws
// a frame with a message where the chart would be.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "plotara/plotara_interface.h"
#include "view/objects/hosted_object.h"

#include <objidl.h>
#include <windows.h>

#include <cstdint>
#include <string>

class ChartEventSink;
class CSSView;
struct IZtLink;
class CSSRange;

/// A chart on a worksheet (internal type 103).
///
/// Invariants: the object has a chart from construction to destruction or never;
/// with a chart it also has the link and the chart's data interface; stored contents
/// are kept only while there is no chart.
class ChartObject : public HostedObject {
public:
    explicit ChartObject(CSSSheet* sheet);
    ~ChartObject() override;

    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    /// The base attributes, the allow-user-changes flag, the contents (the chart's or
    /// the stored ones) and the data range, remapped when the copy lies in another
    /// workbook. Throws CSSMemoryException.
    void CopyAttributes(const GraphicObject& source) override;
    int32_t GetType() const override { return kObjChart; }
    /// Only a chart that the charting control draws acts on a click.
    BOOL ActivatesOnClick(ModelView& view) override;
    /// A chart dragged out over one selected range shows that range and runs its
    /// wizard before the creation ends.
    BOOL EndCreate(ModelView& view, UINT keys, int32_t dx, int32_t dy) override;
    /// Back to the normal tool, and an idle pass so the new chart gets its data.
    void AfterCreate(ModelView& view) override;
    /// The chart shows its range again: after a recalculation or a new range. A range
    /// that inserted or deleted cells moved is linked again where it lies now.
    void UpdateFromCells() override;
    /// A white face and the chart drawn for the device: a metafile, a printer or the
    /// screen.
    void DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect& clip) override;
    /// A "CCHARTVIEW" window with the object's id as its id.
    HWND CreateChildWindow(HWND parent, ObjectPlacement& placement) override;
    /// A chart's window sends no notification the object acts on.
    BOOL OnChildNotify(ObjectPlacement&, UINT) override { return FALSE; }
    /// The chart's Options page (through the maker the dialogs install), or null.
    CSSPropertyPage* CreateOptionsPage(ModelView& view) override;
    /// The shape's parts, then the flag, the data range and the contents.
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;
    /// The data range joins the formula walks (compaction, name deletion, reference
    /// adjustment), which keep it valid as the sheet changes.
    CompiledFormula** GetFormula() override { return &m_dataRange; }

    //===-- The chart's own operations ---------------------------------------===//

    /// Sets the data range from formula text in the user's form; empty text drops it.
    /// 0, or the formula parser's code (the range unchanged); 3 without memory.
    int32_t SetRange(const char* text);
    /// SetRangeText, then with a chart an idle pass (the link sends the cells) and the
    /// chart's wizard. 0 or the parser's code.
    int32_t SetRangeFromSelection(const CSSRange& range);
    /// Whether `text` compiles as a data range of the object's sheet, without a trace
    /// in the sheet: 0 (also for empty text), or the formula parser's code.
    int32_t CheckRange(const char* text) const;
    /// The range's two corners as absolute references joined by ":", as SetRange.
    int32_t SetRangeText(const CSSRange& range);
    /// The data range as formula text in the user's form, or empty.
    std::string GetRangeText() const;
    /// The data range, or null.
    const CompiledFormula* GetDataRange() const { return m_dataRange; }
    /// Takes over a data range read from a file (or null), and tells the chart.
    void SetDataRange(CompiledFormula* formula);

    /// The chart's contents in a new global memory block that the caller owns; the
    /// stored contents' copy when there is no chart; null when there are none.
    /// Throws CSSMemoryException when the chart cannot write them.
    HGLOBAL WriteBlob() const;
    /// Takes over `block`: a chart reads it and it is freed; without a chart it is
    /// kept as the stored contents. Throws CSSMemoryException when the chart refuses.
    void ReadBlob(HGLOBAL block);
    /// The contents kept without a chart, or null.
    HGLOBAL GetStoredContents() const { return m_storedContents; }

    /// Draws the chart (or, without one, the frame and message) into `dc` with its
    /// top-left corner at the origin; `mode` a GxChDrawMode.
    void DrawChart(HDC dc, int32_t mode, int32_t width, int32_t height);

    bool HasChart() const { return m_chart != nullptr; }
    IGxChart* GetChart() const { return m_chart; }
    BOOL GetAllowUserChanges() const { return m_allowUserChanges; }
    void SetAllowUserChanges(BOOL allow) { m_allowUserChanges = allow ? 1 : 0; }

    /// The chart window binds and edits through these.
    HWND GetBoundWindow() const { return m_boundWindow; }
    void BindWindow(HWND window);
    void UnbindWindow(HWND window);
    void BeginEditing() { ++m_editingCounter; }
    void EndEditing() {
        if (m_editingCounter > 0)
            --m_editingCounter;
    }
    /// Raised while contents are copied in or the window is resized: the chart's own
    /// change reports are ignored meanwhile.
    class CopyScope {
    public:
        explicit CopyScope(ChartObject& chart) : m_chart(chart) { ++m_chart.m_copyCounter; }
        ~CopyScope() { --m_chart.m_copyCounter; }
        CopyScope(const CopyScope&) = delete;
        CopyScope& operator=(const CopyScope&) = delete;

    private:
        ChartObject& m_chart;
    };

    /// The chart reported a change (its event sink calls this).
    void OnChartChanged();
    /// Runs the chart's wizard with the editing counter raised.
    void RunWizard();

private:
    /// Makes the chart, the link and the chart's data interface (step by step; any
    /// failure leaves no chart).
    void CreateChart();
    /// Connects the link to the data range, or disconnects it without one.
    void ConnectLink();
    /// The data range as English text that names its sheet, for the link.
    std::string LinkReferenceText() const;
    /// Copies `source`'s data range into this object's workbook.
    void CopyDataRange(const ChartObject& source);

    IGxChart* m_chart = nullptr;
    IZtLink* m_link = nullptr;
    IDataObject* m_chartData = nullptr;
    HGLOBAL m_storedContents = nullptr;
    CompiledFormula* m_dataRange = nullptr;
    /// The reference the link was last connected to.
    std::string m_linkedReference;
    HWND m_boundWindow = nullptr;
    BOOL m_allowUserChanges = 1;
    int32_t m_copyCounter = 0;
    int32_t m_editingCounter = 0;
    int32_t m_lastWidth = 0;
    int32_t m_lastHeight = 0;
    ChartEventSink* m_sink = nullptr;
};

/// Makes the Options page of a chart of `view`'s sheet (the dialogs are above the
/// sheet view, and install it at start-up).
using ChartOptionsPageMaker = CSSPropertyPage* (*)(CSSView& view, ChartObject& chart);
void SetChartOptionsPageMaker(ChartOptionsPageMaker maker) noexcept;

/// A copy of `block` (its whole size) in a new moveable block, or null when there is
/// no memory or nothing to copy.
HGLOBAL CopyGlobalBlock(HGLOBAL block);
