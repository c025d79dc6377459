//===- plotara/plotara_interface.h - What a host of the charting control sees -*- C++ -*-===//
//
// Plotara, the charting control, comes in two forms that a host reaches at run time
// and never links:
//  - HBPL32.OCX: the in-process COM class CLSID_PlotaraChart with the chart interface
//    IGxChart and IDataObject (the data arrive as "Harbrook Text Format" through
//    SetData), plus the GxCh functions below;
//  - HBPLDL32.DLL: the GxCh functions alone. A chart is then a handle, and its data
//    come from the host's data callback, which the chart asks for each value after
//    GxChUpdateLink has told it how many rows and columns there are.
// Both forms draw the same bar, line and pie charts of the data, keep the same
// contents block and run the same wizard. The host gets a change report (the event
// handler's ChartChanged, or the change callback) whenever the user changes the chart,
// through the wizard or by editing it in its window.
//
// The GxCh functions answer 0 (GxChOk) on success and one of the other GxChResult
// codes on failure; a handle that names no live chart gets GxChBadHandle. Every one of
// them is exported undecorated under its own name, so a host finds it by
// GetProcAddress and casts it to the matching ...Function type.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <objbase.h>
#include <windows.h>

// ---------------------------------------------------------------------------------
// Identifiers

/// The chart class of HBPL32.OCX: {4020BE43-7E80-4141-BD3E-C462B1F70BB9}.
inline constexpr CLSID CLSID_PlotaraChart = {
    0x4020be43, 0x7e80, 0x4141, {0xbd, 0x3e, 0xc4, 0x62, 0xb1, 0xf7, 0x0b, 0xb9}};
/// The chart interface: {FA0433F1-7280-4452-885F-7C8337DF0C03}.
inline constexpr IID IID_IGxChart = {
    0xfa0433f1, 0x7280, 0x4452, {0x88, 0x5f, 0x7c, 0x83, 0x37, 0xdf, 0x0c, 0x03}};
/// The event-handler interface a host hands to the chart: {6D40E361-B4AB-4B3D-8868-1EE1F8212D20}.
inline constexpr IID IID_IGxChartEvents = {
    0x6d40e361, 0xb4ab, 0x4b3d, {0x88, 0x68, 0x1e, 0xe1, 0xf8, 0x21, 0x2d, 0x20}};
/// What a chart holds, for the tests of its hosts: {D839457F-5395-4911-B59E-84BAD5EE7917}.
inline constexpr IID IID_IPlotaraInspect = {
    0xd839457f, 0x5395, 0x4911, {0xb5, 0x9e, 0x84, 0xba, 0xd5, 0xee, 0x79, 0x17}};

/// The file names of the two forms.
inline constexpr char kPlotaraOcxName[] = "HBPL32.OCX";
inline constexpr char kPlotaraDllName[] = "HBPLDL32.DLL";
/// The clipboard format in which the COM chart takes its data: lines of TAB-separated
/// fields in ANSI text, ended by CR LF, LF or CR; the text ends at the block's end or at
/// a NUL. A field of a number alone is that number, a field in quotation marks the text
/// between them, any other field its text, an empty field no value.
inline constexpr char kHarbrookTextFormat[] = "Harbrook Text Format";

// ---------------------------------------------------------------------------------
// Values shared by both forms

/// The device a chart draws on: the selected part is marked on the screen only.
enum GxChDrawMode : long {
    GxChDrawScreen = 1,
    GxChDrawPrinter = 2,
    GxChDrawMetafile = 3, ///< a metafile, or any other device
};

/// The kinds of chart.
enum GxChKind : long {
    GxChBar = 0,
    GxChLine = 1,
    GxChPie = 2,
};

/// Answers of the GxCh functions.
enum GxChResult : long {
    GxChOk = 0,
    GxChBadHandle = 1,   ///< the handle names no live chart
    GxChBadArgument = 2, ///< a null pointer, a bad mode or scale, a link that is not there
    GxChOutOfMemory = 3,
    GxChBadContents = 4, ///< a contents block that is damaged, short or of another version
};

/// A chart of the DLL form: a checked id, 0 for none. A deleted chart's handle is never
/// reused by the next chart, so a stale handle gets GxChBadHandle.
using GxChartHandle = DWORD;

/// GxChNewLink's dimensions: the linked data are a table of rows and columns.
inline constexpr long kGxChLinkTable = 2;

/// What GxChUpdateLink tells a chart about its link's new data: a table of rows by
/// columns whose first cell is (firstRow, firstColumn) in the data callback's 1-based
/// numbering. A host that sends all of its data passes 1 and 1.
struct GxChLinkDescription {
    long rows;
    long columns;
    long firstRow;
    long firstColumn;
};

/// What a data callback answers for one cell.
enum GxChValueType : long {
    GxChValueNone = 0,
    GxChValueNumber = 1,
    GxChValueText = 2,
};

/// One value the chart asks its host for. The chart sets type to GxChValueNone and
/// points text at a buffer of textCapacity bytes (never less than 2) before the call;
/// the callback sets type and either number or text (terminated, cut to the buffer).
struct GxChValue {
    long type;
    double number;
    char* text;
    long textCapacity;
};

/// The chart asks its host for the value at a 1-based row and column of a link;
/// context is what the host gave GxChNewLink.
using GxChDataCallback = void(WINAPI*)(GxChartHandle chart, LPARAM context, long link, long row, long column,
                                       GxChValue* value);
/// The chart reports that the user changed it; context is what the host gave
/// GxChSetEventHandler.
using GxChChangeCallback = void(WINAPI*)(GxChartHandle chart, LPARAM context);

// ---------------------------------------------------------------------------------
// The DLL form: the 17 functions, in the order a host looks them up

/// Handles a message of the chart's window; result (may be null) gets the message's
/// answer.
using GxChWinProcFunction = long(WINAPI*)(GxChartHandle chart, HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam, LRESULT* result);
/// Gives the chart the window it paints in and edits in, or null for none.
using GxChSetHWNDFunction = long(WINAPI*)(GxChartHandle chart, HWND window);
/// Makes a new bar chart without data; flags must be 0.
using GxChNewFunction = long(WINAPI*)(GxChartHandle* chart, DWORD flags);
using GxChDeleteFunction = long(WINAPI*)(GxChartHandle chart);
/// Draws the chart into the rectangle of a device context. Its lines and texts are
/// sized by scaleNumerator / scaleDenominator (a host drawing at the screen's size
/// passes 1 and 1).
using GxChDrawFunction = long(WINAPI*)(GxChartHandle chart, HDC dc, long mode, const RECT* rectangle,
                                       long scaleNumerator, long scaleDenominator);
/// The colour behind the chart (white at first).
using GxChGetChartBackdropFunction = long(WINAPI*)(GxChartHandle chart, COLORREF* colour);
using GxChSetChartBackdropFunction = long(WINAPI*)(GxChartHandle chart, COLORREF colour);
/// Sets (or, with a null callback, clears) the callback that gets the change reports.
using GxChSetEventHandlerFunction = long(WINAPI*)(GxChartHandle chart, LPARAM context,
                                                  GxChChangeCallback callback);
using GxChGetHWNDFunction = long(WINAPI*)(GxChartHandle chart, HWND* window);
/// Writes the chart's contents into a new moveable global memory block, which the
/// caller owns.
using GxChWriteToBlobFunction = long(WINAPI*)(GxChartHandle chart, HGLOBAL* block);
/// Reads contents that GxChWriteToBlob wrote; the block stays the caller's. A damaged
/// block gets GxChBadContents and leaves the chart as it was.
using GxChReadFromBlobFunction = long(WINAPI*)(GxChartHandle chart, HGLOBAL block);
/// Links the chart to a host's data: the chart will ask the callback for its values.
/// context is handed back to the callback; dimensions must be kGxChLinkTable. The
/// link is link 0; a chart has one link, and a new one replaces the old.
using GxChNewLinkFunction = long(WINAPI*)(GxChartHandle chart, GxChDataCallback callback, LPARAM context,
                                          long dimensions);
/// Drops the chart's link; the data the chart took from it stay.
using GxChDeleteLinkFunction = long(WINAPI*)(GxChartHandle chart);
/// Tells the chart that its link has new data of the size described; the chart asks
/// the callback for every value before it returns.
using GxChUpdateLinkFunction = long(WINAPI*)(GxChartHandle chart, long link,
                                             const GxChLinkDescription* description);
/// Makes a new chart with the chart's kind, options and data, without link, window or
/// event handler.
using GxChCopyFunction = long(WINAPI*)(GxChartHandle chart, GxChartHandle* copy);
/// Selects a part of the chart for editing: part 0 ends the selection (the other
/// arguments are then 0), part 1 the chart area, part 2 a series (series, 1-based) and
/// part 3 one of its points (series and point, 1-based); reserved must be 0.
using GxChSelectPartFunction = long(WINAPI*)(GxChartHandle chart, long part, long series, long point,
                                             long reserved1, long reserved2);
/// Runs the chart's modal wizard over the chart's window (or the active window);
/// OK applies what the user chose and reports the change, Cancel changes nothing.
using GxChUseWizardFunction = long(WINAPI*)(GxChartHandle chart);

/// The export names, in the order above.
inline constexpr const char* kGxChFunctionNames[17] = {"GxChWinProc",
                                                       "GxChSetHWND",
                                                       "GxChNew",
                                                       "GxChDelete",
                                                       "GxChDraw",
                                                       "GxChGetChartBackdrop",
                                                       "GxChSetChartBackdrop",
                                                       "GxChSetEventHandler",
                                                       "GxChGetHWND",
                                                       "GxChWriteToBlob",
                                                       "GxChReadFromBlob",
                                                       "GxChNewLink",
                                                       "GxChDeleteLink",
                                                       "GxChUpdateLink",
                                                       "GxChCopy",
                                                       "GxChSelectPart",
                                                       "GxChUseWizard"};

/// The wizard (GxChUseWizard, RunWizard): a modal dialog of this caption with the kind
/// as three radio buttons, the title as an edit, and OK and Cancel (IDOK, IDCANCEL).
inline constexpr char kGxChWizardTitle[] = "Chart Wizard";
inline constexpr int kGxChWizardBar = 1001;
inline constexpr int kGxChWizardLine = 1002;
inline constexpr int kGxChWizardPie = 1003;
inline constexpr int kGxChWizardChartTitle = 1004;

/// The selectable parts of GxChSelectPart.
enum GxChPart : long {
    GxChPartNone = 0,
    GxChPartChartArea = 1,
    GxChPartSeries = 2,
    GxChPartPoint = 3,
};

// ---------------------------------------------------------------------------------
// The COM form

/// The event handler a host hands to the chart (SetEventHandler).
struct IGxChartEvents : public IUnknown {
    /// The user changed the chart (its wizard or editing in its window).
    virtual HRESULT STDMETHODCALLTYPE ChartChanged() = 0;
};

/// The chart interface. The slots marked unused answer E_NOTIMPL; they keep the
/// places of operations that the hosts do not call.
struct IGxChart : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Unused1() = 0;
    /// A message of the chart's window.
    virtual HRESULT STDMETHODCALLTYPE WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    /// Ends the selection of a part (GxChSelectPart with part 0).
    virtual HRESULT STDMETHODCALLTYPE EndPartSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused2() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused3() = 0;
    /// Draws into the rectangle (top, left, bottom, right) of a device context; mode is
    /// a GxChDrawMode, the last two GxChDraw's scale.
    virtual HRESULT STDMETHODCALLTYPE Draw(HDC dc, long mode, long top, long left, long bottom, long right,
                                           long scaleNumerator, long scaleDenominator) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused5() = 0;
    /// Reads a contents block (the caller keeps it); reserved must be 0 (else E_NOTIMPL).
    /// A damaged block: E_FAIL, the chart unchanged.
    virtual HRESULT STDMETHODCALLTYPE ReadContents(HGLOBAL block, long reserved) = 0;
    /// Releases the old handler and keeps (a reference to) the new one, which may be null.
    virtual HRESULT STDMETHODCALLTYPE SetEventHandler(IGxChartEvents* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWindow(HWND window) = 0;
    virtual HRESULT STDMETHODCALLTYPE RunWizard() = 0;
    /// Writes the contents into a new block that the caller owns; reserved must be 0.
    virtual HRESULT STDMETHODCALLTYPE WriteContents(HGLOBAL* block, long reserved) = 0;
};

// ---------------------------------------------------------------------------------
// What a chart holds, for the tests of its hosts

/// A chart's state as the tests of a host check it.
struct PlotaraDescription {
    long kind; ///< a GxChKind
    long rows; ///< the size of the data last received
    long columns;
    long changeReports; ///< change reports sent since the chart was made
    long draws;         ///< draws into any device context since the chart was made
    HWND window;        ///< the window given to the chart, or null
};

/// IID_IPlotaraInspect, which the COM chart also answers.
struct IPlotaraInspect : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Describe(PlotaraDescription* description) = 0;
    /// The value the chart holds at a 1-based row and column of its data (text cut to
    /// value->textCapacity); outside the data: type GxChValueNone.
    virtual HRESULT STDMETHODCALLTYPE GetValue(long row, long column, GxChValue* value) = 0;
};

/// The same for a chart of the DLL form; both DLLs export these two as well.
using PlotaraDescribeFunction = long(WINAPI*)(GxChartHandle chart, PlotaraDescription* description);
using PlotaraGetValueFunction = long(WINAPI*)(GxChartHandle chart, long row, long column, GxChValue* value);
