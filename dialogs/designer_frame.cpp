//===- dialogs/designer_frame.cpp - The workbook designer's frame ----------===//

#include "dialogs/designer_frame.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "foundation/module_state.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/model_view.h"
#include "resources/designer_ids.h"
#include "resources/string_ids.h"
#include "view/book_notify.h"
#include "view/sheet_view.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// Runs a workbook designer as a modal frame window around a second view that is attached to the
// same workbook as a control's view. DoModal creates the frame from stored settings and pumps
// messages until the window is gone; OnCreate builds the bars, the book window and the menu, and
// disables the owner windows that OnClose enables again. Commands from the menu, toolbars and key
// tables meet in OnCommand and RunCommand, which mostly pass them to the Workbook API. Selection
// changes and view refreshes lead back to UpdateState, which reads the view once and derives the
// menu, toolbar and key table state from it.
constexpr int kOperationCanceled = 23;
constexpr UINT kStatusBarId = 0xE801;
constexpr int kBarGap = 2;
// Left, top, right and bottom in screen coordinates: DoModal turns this into a window of 600 by
// 360 at (100, 100).
constexpr RECT kDefaultFrameRect{100, 100, 700, 460};
// Rows and columns count from 1, so UpdateState takes a range for whole rows when it runs from
// column 1 to kMaxCols, and for whole columns when it runs from row 1 to kMaxRows.
constexpr int kMaxRows = 16384;
constexpr int kMaxCols = 256;
constexpr int kPolygonType = 8;
constexpr int kNativeFileType = ZT_FILE_ZENTAB3;
constexpr int kAutoFillPage = 1024;
constexpr int kClearFormats = 2;
constexpr int kClearObjectsAsking = 0;
// The same two shift values serve SSEditInsert in RunCommand and SSEditDelete in RunDelete.
constexpr int kShiftEntireRows = 3;
constexpr int kShiftEntireColumns = 4;

//===-- The drawing tools ------------------------------------------------===//

struct DrawingTool {
    UINT command;
    int mode;
};

/// The tool commands and the view modes they choose (0: no tool).
constexpr DrawingTool kDrawingTools[] = {
    {ID_INSERT_LINE, 1},      {ID_INSERT_RECTANGLE, 2}, {ID_INSERT_OVAL, 3},    {ID_INSERT_ARC, 4},
    {ID_INSERT_CHART, 5},     {ID_INSERT_BUTTON, 7},    {ID_INSERT_POLYGON, 8}, {ID_INSERT_CHECKBOX, 9},
    {ID_INSERT_DROPDOWN, 10}, {ID_INSERT_EDIT_MODE, 0},
};

// Returns -1 for a command that is no tool, because 0 is a real answer: ID_INSERT_EDIT_MODE maps
// to it. RunCommand therefore tests for >= 0, while Checked tests for > 0 so that the absence of a
// tool is not shown as a checked one.
int ModeOfToolCommand(UINT command) {
    for (const DrawingTool& tool : kDrawingTools) {
        if (tool.command == command) {
            return tool.mode;
        }
    }
    return -1;
}

//===-- Resources: the language library first ----------------------------===//

/// The four keyboard tables, loaded once, when the first frame is built. Only the
/// common one is in the own module; the others come from a language library.
struct DesignerKeyTables {
    HACCEL common = nullptr;
    HACCEL ranges = nullptr;
    HACCEL lines = nullptr;
    HACCEL objects = nullptr;
};

// The tables are filled on the first call and stay the same for the life of the module. The
// frame's constructor calls this, so the loading is done before the first key message arrives.
const DesignerKeyTables& KeyTables() {
    static const DesignerKeyTables tables = [] {
        const auto load = [](UINT id) {
            HMODULE module = ModuleWithResource(id, RT_ACCELERATOR);
            // A table whose resource cannot be found stays null instead of failing the frame;
            // PreTranslateMessage tests both tables it uses for null before translating.
            return FindResourceA(module, MAKEINTRESOURCEA(id), RT_ACCELERATOR) != nullptr
                       ? LoadAcceleratorsA(module, MAKEINTRESOURCEA(id))
                       : nullptr;
        };
        return DesignerKeyTables{load(IDR_DESIGNER_MENU), load(IDR_DESIGNER_KEYS_RANGES),
                                 load(IDR_DESIGNER_KEYS_LINES), load(IDR_DESIGNER_KEYS_OBJECTS)};
    }();
    return tables;
}

// Relies on the numeric order of the kind constants: the plain range kinds come first, up to
// kDesignerRanges, then the row and column kinds up to kDesignerManyRowsAndColumns, then the
// object kinds. A new kind has to be placed inside its group, or it gets another group's keys.
HACCEL KeyTableOfKind(int32_t kind) {
    const DesignerKeyTables& tables = KeyTables();
    if (kind <= kDesignerRanges) {
        return tables.ranges;
    }
    return kind <= kDesignerManyRowsAndColumns ? tables.lines : tables.objects;
}

/// A status text: the command's string up to its line break; empty when missing.
std::string StatusTextOf(UINT command) {
    const ResourceString text(command);
    std::string status = text.GetText() != nullptr ? text.GetText() : "";
    // With no line break, find returns npos and substr keeps the whole string. A text such as
    // "Copies the cells\nCopy" becomes "Copies the cells".
    return status.substr(0, status.find('\n'));
}

// The whole string, line breaks included, copied out so that it outlives the ResourceString; a
// missing string gives an empty text.
std::string TextOf(UINT id) {
    const ResourceString text(id);
    return text.GetText() != nullptr ? text.GetText() : "";
}

//===-- The stored settings ------------------------------------------------===//

/// The designer's key, created when missing; every read checks the type and size.
class DesignerSettings {
public:
    // A key that cannot be opened leaves m_key null. The reads then return their defaults and the
    // writes do nothing, so the designer still opens without its stored settings.
    DesignerSettings() {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesignerSettingsKey, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                            nullptr, &m_key, nullptr) != ERROR_SUCCESS) {
            m_key = nullptr;
        }
    }
    DesignerSettings(const DesignerSettings&) = delete;
    DesignerSettings& operator=(const DesignerSettings&) = delete;
    ~DesignerSettings() {
        if (m_key != nullptr) {
            RegCloseKey(m_key);
        }
    }

    // The size test matters besides the type test: a stored value shorter than four bytes would be
    // read successfully but fill only part of the variable. A longer one already fails in the
    // query itself.
    DWORD ReadDword(const char* name, DWORD fallback) const {
        DWORD value = 0;
        DWORD type = 0;
        DWORD size = sizeof value;
        if (m_key == nullptr ||
            RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value) {
            return fallback;
        }
        return value;
    }
    void WriteDword(const char* name, DWORD value) const {
        if (m_key != nullptr) {
            RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        }
    }
    /// The stored rectangle, or the default one when it is missing, malformed or
    /// lies on no monitor (a display that was removed since).
    RECT ReadRect() const {
        int32_t edges[4] = {};
        DWORD type = 0;
        DWORD size = sizeof edges;
        if (m_key == nullptr ||
            RegQueryValueExA(m_key, "Rect", nullptr, &type, reinterpret_cast<BYTE*>(edges), &size) !=
                ERROR_SUCCESS ||
            type != REG_BINARY || size != sizeof edges) {
            return kDefaultFrameRect;
        }
        const RECT rect{edges[0], edges[1], edges[2], edges[3]};
        // An empty or reversed rectangle is refused before the monitor test, so the width and
        // height that DoModal computes from the result are positive.
        if (rect.right <= rect.left || rect.bottom <= rect.top ||
            MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) == nullptr) {
            return kDefaultFrameRect;
        }
        return rect;
    }
    void WriteRect(const RECT& rect) const {
        // Four 32-bit edges in the order left, top, right, bottom, 16 bytes in all; ReadRect
        // accepts exactly that size and type.
        const int32_t edges[4] = {rect.left, rect.top, rect.right, rect.bottom};
        if (m_key != nullptr) {
            RegSetValueExA(m_key, "Rect", 0, REG_BINARY, reinterpret_cast<const BYTE*>(edges), sizeof edges);
        }
    }

private:
    HKEY m_key = nullptr;
};

//===-- The owner chain ----------------------------------------------------===//

/// Disables the owner chain for the time of the frame's creation: a creation that
/// fails enables it again; a successful one keeps it disabled until the frame
/// closes.
class DisabledOwnerChain {
public:
    explicit DisabledOwnerChain(HWND owner) : m_owner(owner) {
        if (m_owner != nullptr) {
            // DisableWindowChain reports where it stopped, and EnableWindowChain needs the same
            // window to undo just that stretch of the chain.
            m_stop = DisableWindowChain(m_owner);
        }
    }
    DisabledOwnerChain(const DisabledOwnerChain&) = delete;
    DisabledOwnerChain& operator=(const DisabledOwnerChain&) = delete;
    ~DisabledOwnerChain() {
        if (m_owner != nullptr) {
            EnableWindowChain(m_owner, m_stop);
        }
    }
    /// The window where the disabling stopped; the chain stays disabled.
    HWND Keep() {
        m_owner = nullptr;
        return m_stop;
    }

private:
    HWND m_owner;
    HWND m_stop = nullptr;
};

/// Raises the module's busy counter for a scope.
class BusyScope {
public:
    explicit BusyScope(const DesignerHost& host) : m_host(host) {
        if (m_host.raiseBusy != nullptr) {
            m_host.raiseBusy();
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() {
        if (m_host.lowerBusy != nullptr) {
            m_host.lowerBusy();
        }
    }

private:
    const DesignerHost& m_host;
};

//===-- What the view has selected ----------------------------------------===//

struct SelectedRange {
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;
};

// A failing call counts as no selection, so the loops over ranges simply do not run.
int RangeCount(HSS view) {
    int count = 0;
    return SSGetSelectionCount(view, &count) == 0 ? count : 0;
}

// Indexes count from 0, while the rows and columns returned count from 1. The fields start at 0 in
// case the call fails without filling them; its return code is not passed on.
SelectedRange RangeAt(HSS view, int index) {
    SelectedRange range;
    SSGetSelection(view, index, &range.row1, &range.col1, &range.row2, &range.col2);
    return range;
}

int ObjectCount(HSS view) {
    int count = 0;
    return SSObjGetSelectionCount(view, &count) == 0 ? count : 0;
}

// Walks the selected sheets of the model view and counts them. A view that cannot be resolved or
// has no workbook gives 0, which disables the commands that need exactly one selected sheet.
int SelectedSheetCount(HSS handle) {
    ApiView* view = nullptr;
    if (SSViewAsItIs(handle, view) != 0 || view->GetBook() == nullptr) {
        return 0;
    }
    SheetGroupIter sheets(view->GetModelView());
    int count = 0;
    while (sheets.NextSelectedSheet()) {
        ++count;
    }
    return count;
}

/// Forgets that this view told its host of a change, so the next change tells it
/// again; the workbook and the other views keep their marks.
void ClearViewModifiedMark(HSS handle) {
    ApiView* view = nullptr;
    if (SSViewAsItIs(handle, view) == 0) {
        view->GetModelView()->ClearModifiedMark();
    }
}

// Objects win over ranges, so a selection with both is treated as an object selection. A single
// range over the whole sheet is both whole rows and whole columns and gives
// kDesignerRowsAndColumns; so do two ranges, one a row and one a column, and from three ranges on
// the result is kDesignerManyRowsAndColumns. No range at all counts as one plain range.
int32_t KindOfSelection(int ranges, int objects, bool wholeRows, bool wholeColumns) {
    if (objects > 0) {
        return objects == 1 ? kDesignerOneObject : kDesignerObjects;
    }
    if (wholeRows && wholeColumns) {
        return ranges > 2 ? kDesignerManyRowsAndColumns : kDesignerRowsAndColumns;
    }
    if (wholeRows) {
        return ranges <= 1 ? kDesignerOneRowRange : kDesignerRowRanges;
    }
    if (wholeColumns) {
        return ranges <= 1 ? kDesignerOneColumnRange : kDesignerColumnRanges;
    }
    return ranges <= 1 ? kDesignerOneRange : kDesignerRanges;
}

//===-- Live book windows --------------------------------------------------===//

// The view's host procedure is told only the window: the live book windows are
// found by it. Windows live on the interface thread only.
DesignerBookWindow* g_liveBooks = nullptr;

} // namespace

//===-- The window class ---------------------------------------------------===//

BOOL RegisterDesignerClass(HMODULE ownModule) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = CommonWindowProc;
    windowClass.hInstance = ownModule;
    HMODULE iconModule = ModuleWithResource(IDI_DESIGNER, RT_GROUP_ICON);
    windowClass.hIcon = LoadIconA(iconModule, MAKEINTRESOURCEA(IDI_DESIGNER));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kDesignerClassName;
    return RegisterClassA(&windowClass) != 0 ? TRUE : FALSE;
}

void UnregisterDesignerClass(HMODULE ownModule) {
    UnregisterClassA(kDesignerClassName, ownModule);
}

//===-- The book window ----------------------------------------------------===//

DesignerBookWindow::DesignerBookWindow(DesignerFrame& frame, HSS controlView) : m_frame(frame) {
    HSS view = 0;
    if (SSNewView(nullptr, &view) != 0) {
        return;
    }
    if (SSAttachToSS(view, controlView) != 0) {
        // The new view is not yet stored in m_view, so the destructor would not delete it; it has
        // to go here.
        SSDeleteView(view, 0);
        return;
    }
    m_view = view;
    char name[64] = {};
    LoadResStringFit(name, IDS_APP_TITLE, sizeof name);
    SSSetAppName(m_view, name);
    SSSetWindowProcHook(m_view, &DesignerBookWindow::HostProc);
    // The refresh callback gets the frame, not this object, as its data; AfterRefresh casts the
    // pointer back to DesignerFrame, so the two types have to be kept in step.
    SSSetUpdateCallback(m_view, &DesignerBookWindow::AfterRefresh, &m_frame);
    m_nextLive = g_liveBooks;
    g_liveBooks = this;
}

DesignerBookWindow::~DesignerBookWindow() {
    // Leaves the list first, so HostProc cannot find a half-destroyed object. Walking the links
    // instead of the objects lets the head and the inner entries be removed in the same way.
    for (DesignerBookWindow** link = &g_liveBooks; *link != nullptr; link = &(*link)->m_nextLive) {
        if (*link == this) {
            *link = m_nextLive;
            break;
        }
    }
    if (m_view != 0) {
        const HSS view = m_view;
        m_view = 0;
        // The hook and the callback are taken off before the view is deleted, so messages and
        // refreshes during the deletion no longer reach this object or the frame. m_view is
        // already 0 by then.
        SSSetWindowProcHook(view, nullptr);
        SSSetUpdateCallback(view, nullptr, nullptr);
        SSDeleteView(view, 0);
    }
}

// Created with no size; the frame's LayOut gives the window its place once the bars are known.
BOOL DesignerBookWindow::CreateIn(HWND frame) {
    if (m_view == 0) {
        return FALSE;
    }
    return CreateEx(WS_EX_CLIENTEDGE, kDesignerClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                    0, 0, frame, nullptr, nullptr);
}

LRESULT DesignerBookWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the window's creation reaches this object: from then on the view is bound
    // to the window and leaves to HostProc what it does not handle itself.
    const LRESULT result = CSSWindow::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE && result != -1) {
        OnWindowCreated();
    }
    return result;
}

void DesignerBookWindow::OnWindowCreated() {
    // The handle is kept in m_window as well, because HostProc finds the object by it and it has
    // to stay known after the view has taken the window over.
    m_window = m_hWnd;
    SSSetWindow(m_view, m_window);
    SSSetNotifyEnabled(m_view, kNotifySelChange, 1);
    SSSetNotifyEnabled(m_view, kNotifyTakeFocus, 1);
    SSSetNotifyEnabled(m_view, kNotifyModified, 1);
    // Setting up the view may itself have left a mark, so it is cleared to let the first real
    // change be notified.
    ClearViewModifiedMark(m_view);
}

ZtLongPtr ZTAPI DesignerBookWindow::HostProc(HWND window, unsigned int message, ZtUIntPtr wParam,
                                             ZtLongPtr lParam) {
    for (DesignerBookWindow* book = g_liveBooks; book != nullptr; book = book->m_nextLive) {
        // Book windows whose window is not yet created or already destroyed have a null m_window;
        // without the test for null, a null window would match one of them.
        if (book->m_window == window && window != nullptr) {
            return book->OnHostMessage(message, wParam, lParam);
        }
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

LRESULT DesignerBookWindow::OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A local copy, because WM_DESTROY clears m_window and still has to pass the message on for
    // that window.
    const HWND window = m_window;
    switch (message) {
    case kNotifySelChange:
    case kNotifyModified:
        // The state is only marked here, not read: a burst of selection changes or edits then
        // costs one UpdateState at the next refresh, in AfterViewRefresh.
        m_frame.MarkStateForUpdate();
        ClearViewModifiedMark(m_view);
        return 0;
    case kNotifyTakeFocus:
        m_frame.FocusBook();
        return 0;
    case WM_DESTROY:
        // The view lets go of the window; this object was unbound when the view took it.
        m_window = nullptr;
        m_hWnd = nullptr;
        SSSetWindow(m_view, nullptr);
        return ::DefWindowProcA(window, message, wParam, lParam);
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

void ZTAPI DesignerBookWindow::AfterRefresh(void* data) {
    static_cast<DesignerFrame*>(data)->AfterViewRefresh();
}

//===-- The frame: life --------------------------------------------------===//

DesignerFrame::DesignerFrame(HSS controlView, HWND owner, bool controlInDesignerMode, DesignerHost host)
    : m_controlView(controlView), m_owner(owner), m_host(host), m_book(*this, controlView) {
    if (controlInDesignerMode) {
        m_designerFlags |= kControlWasInDesignerMode;
    }
    KeyTables();
}

DesignerFrame::~DesignerFrame() {
    // The handle must still belong to this object, since Windows can reuse the number of a
    // destroyed window for another one. The message is sent in the destructor's body, while m_book
    // and the bars are still alive, because OnClose and SaveSettings read them.
    if (m_hWnd != nullptr && IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this) {
        // Closing saves the settings and gives the owners back their input.
        SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
    }
}

// Returns 0 when the frame could not be created and 1 once it has been shown and the loop has
// ended, whichever way that happened.
int DesignerFrame::DoModal() {
    const DesignerSettings settings;
    const bool maximize = settings.ReadDword("Maximize", 0) != 0;
    const RECT rect = settings.ReadRect();
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    // Cleared before the creation, because PostNcDestroy sets it and the loop below runs until it
    // is set; a flag left from an earlier run would end the loop at once.
    m_designerFlags &= static_cast<uint16_t>(~kWindowGone);
    if (!CreateEx(0, kDesignerClassName, kDesignerTitle, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, m_owner, nullptr, nullptr)) {
        return 0;
    }
    // A maximized start still creates the window with the stored normal rectangle, so restoring it
    // later returns to that place.
    ShowWindow(m_hWnd, maximize ? SW_SHOWMAXIMIZED : SW_SHOW);
    UpdateWindow(m_hWnd);
    while ((m_designerFlags & kWindowGone) == 0) {
        MSG message;
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            // The thread's own loop must see the quit request too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // GetMessageA returns -1 on an error and leaves no message to dispatch, so the loop ends
        // instead of treating the result as true.
        if (got == -1) {
            break;
        }
        // The loop serves every window of the thread, but the designer's keys apply only to
        // messages for the frame and its descendants; a key meant for another window must not run
        // a designer command.
        const bool ours =
            message.hwnd == m_hWnd || (message.hwnd != nullptr && IsChild(m_hWnd, message.hwnd));
        if (ours && PreTranslateMessage(&message)) {
            continue;
        }
        if (!FilterMessage(&message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // After a quit request or an error the frame is still open. Sending the close, instead of
    // posting it, finishes it here, because no loop of this method would fetch a posted message
    // any more.
    if ((m_designerFlags & kWindowGone) == 0 && m_hWnd != nullptr && IsWindow(m_hWnd)) {
        SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
    }
    return 1;
}

void DesignerFrame::PostNcDestroy() {
    m_designerFlags |= kWindowGone;
    // The status bar is a child and was destroyed with the frame; a null handle makes the later
    // tests skip it.
    m_statusBar = nullptr;
    CSSWindow::PostNcDestroy();
}

// Any -1 makes the creation fail, so DoModal returns 0. The owners object enables the owner chain
// again on each of those early returns; only the end of the method, through Keep, hands that duty
// to OnClose.
LRESULT DesignerFrame::OnCreate(WPARAM wParam, LPARAM lParam) {
    if (DefWindowProc(WM_CREATE, wParam, lParam) == -1) {
        return -1;
    }
    DisabledOwnerChain owners(m_owner);
    const DesignerSettings settings;
    const auto shown = [&](const char* name, DWORD fallback) {
        // Gives the style bit itself, so a hidden bar is still created and the View menu only has
        // to show it.
        return settings.ReadDword(name, fallback) != 0 ? DWORD{WS_VISIBLE} : DWORD{0};
    };
    if (!m_standardBar.Create(kBarGap, shown("StandardToolbar", 1), this)) {
        return -1;
    }
    m_statusBar =
        CreateStatusWindowA(WS_CHILD | SBARS_SIZEGRIP | shown("StatusBar", 1), "", m_hWnd, kStatusBarId);
    if (m_statusBar == nullptr) {
        return -1;
    }
    // In simple mode the status bar shows one text over its full width; SetStatusText therefore
    // writes to SB_SIMPLEID.
    SendMessageA(m_statusBar, SB_SIMPLE, TRUE, 0);
    SetStatusText(TextOf(IDS_DESIGNER_READY).c_str());
    if (!m_drawingBar.Create(0, shown("DrawingToolbar", 0), this) || !m_book.CreateIn(m_hWnd)) {
        return -1;
    }
    const HSS view = m_book.View();
    const int formulaBar = settings.ReadDword("FormulaBar", 1) != 0 ? 1 : 0;
    // Both views go into designer mode: the frame's own and the control's. OnClose sets the
    // control's back to what kControlWasInDesignerMode remembers.
    if (SSSetDesignerMode(view, 1) != 0 || SSSetDesignerMode(m_controlView, 1) != 0) {
        return -1;
    }
    SSSetShowEditBar(view, formulaBar, formulaBar);
    SSSetShowHScrollBar(view, ZT_SHOW_ON);
    SSSetShowVScrollBar(view, ZT_SHOW_ON);
    SSSetShowSelections(view, ZT_SHOW_ON);
    if (HMENU menu =
            LoadMenuA(ModuleWithResource(IDR_DESIGNER_MENU, RT_MENU), MAKEINTRESOURCEA(IDR_DESIGNER_MENU))) {
        // A menu that is attached to a window is destroyed together with it, so the handle is not
        // kept. Without a menu resource the frame opens with its toolbars and keys only.
        SetMenu(m_hWnd, menu);
    }
    m_selectionKind = kDesignerOneRange;
    // Nothing has a size or a state yet; the two flags make the next refresh run LayOut and
    // UpdateState.
    m_designerFlags |= kLayoutPending | kStatePending;
    m_stopWindow = owners.Keep();
    // Set only when the whole creation succeeded, so OnClose does not enable a chain that the
    // owners object has already given back.
    m_ownerChainDisabled = true;
    return 0;
}

// Runs before the base class handles WM_CLOSE, while the window and its bars still exist for
// SaveSettings to read. The owners must have their input back before the frame is destroyed:
// Windows does not activate a disabled window and could bring another program to the front. The
// flag is cleared first so that a second WM_CLOSE does not enable the chain again.
void DesignerFrame::OnClose() {
    SaveSettings();
    if (m_ownerChainDisabled) {
        m_ownerChainDisabled = false;
        EnableWindowChain(m_owner, m_stopWindow);
    }
    SSSetDesignerMode(m_controlView, (m_designerFlags & kControlWasInDesignerMode) != 0 ? 1 : 0);
}

void DesignerFrame::SaveSettings() {
    const DesignerSettings settings;
    const bool maximized = IsZoomed(m_hWnd) != FALSE;
    settings.WriteDword("Maximize", maximized ? 1 : 0);
    // The rectangle of a maximized frame is not written; the one stored earlier stays and is used
    // for the next start together with "Maximize".
    if (!maximized) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(m_hWnd, &placement)) {
            settings.WriteRect(placement.rcNormalPosition);
        }
    }
    settings.WriteDword("StandardToolbar", BarShown(m_standardBar.GetSafeHwnd()) ? 1 : 0);
    settings.WriteDword("StatusBar", BarShown(m_statusBar) ? 1 : 0);
    settings.WriteDword("DrawingToolbar", BarShown(m_drawingBar.GetSafeHwnd()) ? 1 : 0);
    int shown = 0;
    int reference = 0;
    if (SSGetShowEditBar(m_book.View(), &shown, &reference) == 0) {
        settings.WriteDword("FormulaBar", shown != 0 ? 1 : 0);
    }
}

//===-- The frame: messages ----------------------------------------------===//

LRESULT DesignerFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(wParam, lParam);
    case WM_CLOSE:
        OnClose();
        break;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SETFOCUS:
        // The frame keeps no focus for itself. Coming back to it may follow changes made
        // elsewhere, so the state is read again before the focus goes to the book.
        UpdateState();
        FocusBook();
        return 0;
    case WM_INITMENU:
        // Sent before a menu opens, so its items are right even when a marked update has not run
        // yet.
        UpdateState();
        return 0;
    case WM_ENTERMENULOOP:
        SetStatusText("");
        break;
    case WM_EXITMENULOOP:
        SetStatusText(TextOf(IDS_DESIGNER_READY).c_str());
        break;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    default:
        break;
    }
    return CSSWindow::WindowProc(message, wParam, lParam);
}

void DesignerFrame::OnSize(int width, int height) {
    for (CSSWindow* bar : {static_cast<CSSWindow*>(&m_standardBar), static_cast<CSSWindow*>(&m_drawingBar)}) {
        if (bar->GetSafeHwnd() != nullptr) {
            SetWindowPos(bar->GetSafeHwnd(), nullptr, 0, 0, width, m_standardBar.GetBarSize().cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (m_statusBar != nullptr) {
        // A status bar places and sizes itself along the parent's lower edge when it gets WM_SIZE.
        SendMessageA(m_statusBar, WM_SIZE, 0, MAKELPARAM(width, height));
    }
    if (IsWindowVisible(m_hWnd)) {
        LayOut();
    } else {
        // Sizes that arrive while the frame is still hidden, as during its creation, are not laid
        // out at once; AfterViewRefresh does it later.
        m_designerFlags |= kLayoutPending;
    }
}

bool DesignerFrame::BarShown(HWND bar) const {
    // Tests the bar's own style bit rather than IsWindowVisible, which would also be false
    // whenever the frame is hidden. SaveSettings and LayOut need what the user chose for the bar.
    return bar != nullptr && (GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE) != 0;
}

void DesignerFrame::ShowBar(HWND bar, bool show) {
    if (bar != nullptr) {
        ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
    }
    m_designerFlags |= kLayoutPending | kStatePending;
}

// Works inward from both edges and gives the book what remains. With a client height of 400, bars
// of 26 and a status bar of 20, the book starts at 28; the bottom goes from 400 to 380 and then to
// 352, the drawing bar moves to 354, and the book is 324 high. The max keeps the height at 0 when
// the frame is too low for its bars.
void DesignerFrame::LayOut() {
    // Cleared first, so a refresh that reaches AfterViewRefresh during this layout does not start
    // another one.
    m_designerFlags &= static_cast<uint16_t>(~kLayoutPending);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    int top = 0;
    int bottom = client.bottom;
    if (BarShown(m_standardBar.GetSafeHwnd())) {
        m_standardBar.MoveTo(kBarGap);
        top = m_standardBar.GetBarSize().cy + kBarGap;
    }
    if (BarShown(m_statusBar)) {
        RECT status{};
        GetWindowRect(m_statusBar, &status);
        bottom -= status.bottom - status.top;
    }
    if (BarShown(m_drawingBar.GetSafeHwnd())) {
        bottom -= m_drawingBar.GetBarSize().cy + kBarGap;
        m_drawingBar.MoveTo(bottom + kBarGap);
    }
    if (HWND book = m_book.Window()) {
        MoveWindow(book, 0, top, client.right, std::max(bottom - top, 0), TRUE);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    SSUpdate();
}

// Draws the etched lines in the kBarGap strips that LayOut leaves free: at the top of the client
// area for the standard bar, and just above the drawing bar.
void DesignerFrame::OnPaint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (dc != nullptr) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        if (BarShown(m_standardBar.GetSafeHwnd())) {
            RECT line{0, 0, client.right, kBarGap};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        }
        if (BarShown(m_drawingBar.GetSafeHwnd())) {
            RECT bar{};
            GetWindowRect(m_drawingBar.GetSafeHwnd(), &bar);
            // A RECT is two POINTs in a row, so both corners are converted from screen to client
            // coordinates in one call.
            MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&bar), 2);
            RECT line{0, bar.top - kBarGap, client.right, bar.top};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        }
    }
    EndPaint(m_hWnd, &paint);
}

void DesignerFrame::SetStatusText(const char* text) {
    if (m_statusBar != nullptr) {
        // The text is needed only while the message is being sent, so callers may pass the buffer
        // of a temporary string.
        SendMessageA(m_statusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
    }
}

void DesignerFrame::ShowStatusOfCommand(UINT command) {
    if (command == 0) {
        SetStatusText(TextOf(IDS_DESIGNER_READY).c_str());
    } else {
        SetStatusText(StatusTextOf(command).c_str());
    }
}

void DesignerFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && menu == nullptr) {
        return; // the menu closed: leaving the loop shows "Ready"
    }
    // For a popup entry the low word is a position in the menu, not a command, and looking it up
    // as a string id would show an unrelated text.
    if ((flags & (MF_POPUP | MF_SEPARATOR)) != 0) {
        SetStatusText("");
        return;
    }
    ShowStatusOfCommand(item);
}

void DesignerFrame::FocusBook() {
    if (HWND book = m_book.Window()) {
        SetFocus(book);
    }
}

// Called after each refresh of the view and does only the work that was marked before. It may be
// called while no frame window exists, as the view lives as long as the frame object, hence the
// first test.
void DesignerFrame::AfterViewRefresh() {
    if (m_hWnd == nullptr) {
        return;
    }
    if ((m_designerFlags & kLayoutPending) != 0) {
        LayOut();
    }
    if ((m_designerFlags & kStatePending) != 0) {
        UpdateState();
    }
}

// TRUE means the key is used up, and DoModal then neither translates nor dispatches it. The order
// is: Escape for an active tool, the keys of the current selection kind, then the common keys, so
// a key in both tables runs the selection's command.
BOOL DesignerFrame::PreTranslateMessage(MSG* message) {
    if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST) {
        return FALSE;
    }
    if (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) {
        HWND capture = GetCapture();
        if (capture != nullptr && IsChild(m_hWnd, capture)) {
            // A child that holds the mouse, as in the middle of a drag, loses it before the key
            // can run a command that changes the selection under it.
            ReleaseCapture();
        }
    }
    const bool escape = (message->message == WM_CHAR && message->wParam == VK_ESCAPE) ||
                        (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE);
    if (escape) {
        // The key that ends a tool never reaches the sheet, where it would be the
        // Escape of the selection.
        const HSS view = m_book.View();
        bool consumed = false;
        int painting = 0;
        if (SSGetFormatPaintMode(view, &painting) == 0 && painting != 0) {
            // The command is a switch, so sending it while format painting is on turns it off.
            // SendMessageA returns after the command has run, so the mode is read afterwards.
            SendMessageA(m_hWnd, WM_COMMAND, ID_EDIT_COPY_FORMAT, 0);
            consumed = true;
        }
        int mode = 0;
        if (SSGetMode(view, &mode) == 0 && mode != 0) {
            SendMessageA(m_hWnd, WM_COMMAND, ID_INSERT_CANCEL, 0);
            consumed = true;
        }
        if (consumed) {
            // Eating the WM_KEYDOWN also prevents the WM_CHAR, since DoModal does not call
            // TranslateMessage for it. With no tool active, Escape goes on to the tables and the
            // sheet.
            return TRUE;
        }
    }
    if (HACCEL table = KeyTableOfKind(m_selectionKind)) {
        if (TranslateAcceleratorA(m_hWnd, table, message)) {
            return TRUE;
        }
    }
    HACCEL common = KeyTables().common;
    return common != nullptr && TranslateAcceleratorA(m_hWnd, common, message) ? TRUE : FALSE;
}

//===-- The frame: the menu's and the toolbars' states -------------------===//

/// What the state update learns of the view once and every command's state follows.
struct DesignerFrame::CommandStates {
    int ranges = 0;
    int objects = 0;
    int32_t kind = kDesignerOneRange;
    int mode = 0;
    bool canPaste = false;
    bool canPasteSpecial = false;
    bool sheetHasObjects = false;
    bool polygonSelected = false;
    int selectedSheets = 0;
    int sheets = 0;
    bool panesFrozen = false;
    bool freezableCell = false;
    bool headingsSelected = false;
    bool formatPainting = false;
    bool editingPoints = false;
    bool protection = false;
    bool standardBar = false;
    bool drawingBar = false;
    bool statusBar = false;
    bool formulaBar = false;

    // Commands that work on cells need a selection without objects, either exactly one range or at
    // least one. A command that is not listed is enabled, so a new command with a condition needs
    // its own case.
    bool Enabled(UINT command) const {
        const bool oneRange = ranges == 1 && objects == 0;
        const bool someRange = ranges >= 1 && objects == 0;
        switch (command) {
        case ID_EDIT_COPY_FORMAT:
        case ID_EDIT_SORT:
        case ID_EDIT_FILL_DOWN:
        case ID_EDIT_FILL_RIGHT:
        case ID_INSERT_CELLS:
        case ID_INSERT_ROWS:
        case ID_INSERT_COLUMNS:
            return oneRange;
        case ID_EDIT_CLEAR_ALL:
        case ID_EDIT_CLEAR_FORMATS:
        case ID_EDIT_CLEAR_CONTENTS:
        case ID_INSERT_PAGE_BREAK:
        case ID_FORMAT_ROW_HEIGHT:
        case ID_FORMAT_ROW_HIDE:
        case ID_FORMAT_ROW_UNHIDE:
        case ID_FORMAT_ROW_DEFAULT:
        case ID_FORMAT_COLUMN_WIDTH:
        case ID_FORMAT_COLUMN_AUTOFIT:
        case ID_FORMAT_COLUMN_HIDE:
        case ID_FORMAT_COLUMN_UNHIDE:
        case ID_FORMAT_COLUMN_DEFAULT:
            return someRange;
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
            // Cut and copy take one range or any number of objects, but not several ranges.
            return ranges == 1 || objects > 0;
        case ID_FORMAT_OBJECT:
        case ID_FORMAT_BRING_TO_FRONT:
        case ID_FORMAT_SEND_TO_BACK:
            return objects == 1;
        case ID_EDIT_PASTE:
            return canPaste;
        case ID_EDIT_PASTE_SPECIAL:
            return canPasteSpecial;
        case ID_EDIT_SELECT_ALL_OBJECTS:
            return sheetHasObjects;
        case ID_EDIT_POLYGON_POINTS:
            return polygonSelected;
        case ID_EDIT_DELETE:
            // These are the kinds for which RunDelete has a direct action or the delete dialog is
            // offered; selections of several ranges are left out.
            return kind == kDesignerOneRange || kind == kDesignerOneRowRange ||
                   kind == kDesignerOneColumnRange || kind == kDesignerOneObject || kind == kDesignerObjects;
        case ID_EDIT_DELETE_SHEET:
            // The last sheet cannot be deleted, as a workbook needs at least one.
            return selectedSheets == 1 && sheets > 1;
        case ID_INSERT_CANCEL:
            return mode != 0;
        case ID_FORMAT_SHEET_PROPERTIES:
        case ID_FORMAT_PROTECTION:
            return selectedSheets == 1;
        case ID_FORMAT_FREEZE_PANES:
            // Frozen panes can be released whatever is selected; freezing needs a cell that leaves
            // something to freeze.
            return panesFrozen || freezableCell;
        case ID_FORMAT_CELLS:
            return someRange || headingsSelected;
        default:
            if (command >= ID_EDIT_FILL_FIRST_EXTRA && command <= ID_EDIT_FILL_LAST_EXTRA) {
                return oneRange;
            }
            return true;
        }
    }

    bool Checked(UINT command) const {
        switch (command) {
        case ID_EDIT_COPY_FORMAT:
            return formatPainting;
        case ID_EDIT_POLYGON_POINTS:
            return editingPoints;
        case ID_VIEW_STANDARD_TOOLBAR:
            return standardBar;
        case ID_VIEW_DRAWING_TOOLBAR:
            return drawingBar;
        case ID_VIEW_FORMULA_BAR:
            return formulaBar;
        case ID_VIEW_STATUS_BAR:
            return statusBar;
        case ID_FORMAT_PROTECTION:
            return protection;
        case ID_INSERT_EDIT_MODE:
            return false;
        default: {
            const int toolMode = ModeOfToolCommand(command);
            // The tool in hand is shown pressed. The test for > 0 leaves out commands that are no
            // tool and the mode without a tool.
            return toolMode > 0 && toolMode == mode;
        }
        }
    }
};

namespace {

/// The bits of a toolbar's items whose command passes `test` (separators clear).
template <class Test>
uint32_t BarMask(const CSSButtonBar& bar, Test test) {
    uint32_t mask = 0;
    // Bit i stands for item i, and separators keep their position: a button, a separator and a
    // button that all pass give binary 101, which is 5. The limit of 32 keeps the shift inside the
    // mask.
    for (int i = 0; i < bar.ItemCount() && i < 32; ++i) {
        const CSSButtonBar::Item& item = bar.GetItem(i);
        if (item.kind != kBarSeparator && test(item.command)) {
            mask |= 1u << i;
        }
    }
    return mask;
}

void SetMenuStates(HMENU menu, const auto& states) {
    const int count = GetMenuItemCount(menu);
    // Goes through the items by position and calls itself for each popup, so entries of nested
    // menus are set too. By position is needed because popups have no command of their own.
    for (int i = 0; i < count; ++i) {
        if (HMENU popup = GetSubMenu(menu, i)) {
            SetMenuStates(popup, states);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        // Separators have the id 0, and GetMenuItemID returns -1 for an entry that opens a
        // submenu.
        if (id == 0 || id == static_cast<UINT>(-1)) {
            continue;
        }
        EnableMenuItem(menu, static_cast<UINT>(i),
                       MF_BYPOSITION | (states.Enabled(id) ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, static_cast<UINT>(i),
                      MF_BYPOSITION | (states.Checked(id) ? MF_CHECKED : MF_UNCHECKED));
    }
}

void SetMenuText(HMENU menu, UINT command, const std::string& text) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // With only MIIM_STRING in the mask, the item keeps its id, its checked and its enabled state.
    // The const_cast is there because the same structure also serves for reading; setting the text
    // does not write to it.
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<char*>(text.c_str());
    SetMenuItemInfoA(menu, command, FALSE, &info);
}

} // namespace

// Reads the view once, then sets the menu, both toolbars and m_selectionKind, which also chooses
// the key table and the action of RunDelete. The pending flag is cleared at the start, so a change
// marked while this runs is not lost.
void DesignerFrame::UpdateState() {
    m_designerFlags &= static_cast<uint16_t>(~kStatePending);
    const HSS view = m_book.View();
    if (m_hWnd == nullptr || view == 0) {
        return;
    }
    CommandStates states;
    states.ranges = RangeCount(view);
    states.objects = ObjectCount(view);
    bool wholeRows = false;
    bool wholeColumns = false;
    for (int i = 0; i < states.ranges; ++i) {
        const SelectedRange range = RangeAt(view, i);
        // One range over the full width is enough to set the flag for the whole selection; the
        // same goes for columns.
        wholeRows = wholeRows || (range.col1 == 1 && range.col2 == kMaxCols);
        wholeColumns = wholeColumns || (range.row1 == 1 && range.row2 == kMaxRows);
    }
    states.kind = KindOfSelection(states.ranges, states.objects, wholeRows, wholeColumns);
    m_selectionKind = states.kind;
    SSGetMode(view, &states.mode);
    int flag = 0;
    // The && makes a failing getter read as "off", so the shared flag variable cannot carry over
    // the answer of the call before it.
    states.canPaste = SSGetCanEditPaste(view, &flag) == 0 && flag != 0;
    states.canPasteSpecial = SSGetCanEditPasteSpecial(view, &flag) == 0 && flag != 0;
    int id = 0;
    // A code other than 0 is taken to mean that the sheet has no objects; SelectAllObjects treats
    // it the same way.
    states.sheetHasObjects = SSObjFirstID(view, &id) == 0;
    for (int i = 0; i < states.objects && !states.polygonSelected; ++i) {
        int type = 0;
        states.polygonSelected = SSObjGetSelection(view, i, &id) == 0 && SSObjGetType(view, id, &type) == 0 &&
                                 type == kPolygonType;
    }
    states.selectedSheets = SelectedSheetCount(view);
    SSGetNumSheets(view, &states.sheets);
    int first = 0;
    int rows = 0;
    int columns = 0;
    SSGetFixedRow(view, &first, &rows);
    SSGetFixedCol(view, &first, &columns);
    states.panesFrozen = rows > 0 || columns > 0;
    if (states.ranges == 1 && states.objects == 0) {
        const SelectedRange range = RangeAt(view, 0);
        int top = 0;
        int left = 0;
        SSGetTopRow(view, &top);
        SSGetLeftCol(view, &left);
        // Freezing cuts above and left of the selected cell, so the top-left visible cell would
        // cut off nothing. With top row 5 and left column 1, cell (5, 1) gives false, while (5, 2)
        // and (8, 1) give true.
        states.freezableCell =
            range.row1 == range.row2 && range.col1 == range.col2 && (range.row1 != top || range.col1 != left);
    }
    int corner = 0;
    // rows and columns are reused here for the headings; panesFrozen has already been derived from
    // their earlier values.
    SSGetHdrSelection(view, &corner, &rows, &columns);
    states.headingsSelected = corner != 0 || rows != 0 || columns != 0;
    states.formatPainting = SSGetFormatPaintMode(view, &flag) == 0 && flag != 0;
    states.editingPoints = SSGetPolyEditMode(view, &flag) == 0 && flag != 0;
    states.protection = SSGetEnableProtection(view, &flag) == 0 && flag != 0;
    states.standardBar = BarShown(m_standardBar.GetSafeHwnd());
    states.drawingBar = BarShown(m_drawingBar.GetSafeHwnd());
    states.statusBar = BarShown(m_statusBar);
    int shown = 0;
    int reference = 0;
    states.formulaBar = SSGetShowEditBar(view, &shown, &reference) == 0 && shown != 0;

    if (HMENU menu = GetMenu(m_hWnd)) {
        SetMenuStates(menu, states);
        // The item's text tells what the command will do next, and FreezeOrUnfreezePanes makes the
        // same choice from the same counts.
        SetMenuText(menu, ID_FORMAT_FREEZE_PANES,
                    TextOf(states.panesFrozen ? IDS_DESIGNER_UNFREEZE : IDS_DESIGNER_FREEZE));
        UINT deleteText = IDS_DESIGNER_DELETE;
        if (states.kind == kDesignerOneRowRange) {
            deleteText = IDS_DESIGNER_DELETE_ROWS;
        } else if (states.kind == kDesignerOneColumnRange) {
            deleteText = IDS_DESIGNER_DELETE_COLUMNS;
        } else if (states.kind == kDesignerOneObject || states.kind == kDesignerObjects) {
            deleteText = IDS_DESIGNER_DELETE_OBJECTS;
        }
        SetMenuText(menu, ID_EDIT_DELETE, TextOf(deleteText));
        DrawMenuBar(m_hWnd);
    }
    for (DesignerToolBar* bar : {&m_standardBar, &m_drawingBar}) {
        // The second argument selects which set of states the mask fills: false for the enabled
        // items, true for the checked ones.
        bar->SetItemStates(BarMask(*bar, [&](UINT command) { return states.Enabled(command); }), false);
        bar->SetItemStates(BarMask(*bar, [&](UINT command) { return states.Checked(command); }), true);
    }
}

//===-- The frame: commands ----------------------------------------------===//

BOOL DesignerFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam != 0) {
        return CSSWindow::OnCommand(wParam, lParam); // a child control's notification
    }
    int code = 0;
    if (!RunCommand(LOWORD(wParam), code)) {
        return CSSWindow::OnCommand(wParam, lParam);
    }
    if (code != 0 && code != kOperationCanceled && m_hWnd != nullptr) {
        SSErrorMessageBox(m_book.View(), code, m_hWnd);
    }
    return TRUE;
}

namespace {

/// The commands that are one Workbook API call on the designer's view.
struct ViewCommand {
    UINT command;
    int(ZTAPI* call)(HSS);
};

// RunCommand searches this table before its switch, so a command listed here does not reach a case
// below. Only calls that need nothing but the view fit in.
constexpr ViewCommand kViewCommands[] = {
    {ID_FILE_PAGE_SETUP, SSFilePageSetupDlg},
    {ID_FILE_PRINT_PREVIEW, SSFilePrintPreview},
    {ID_EDIT_CUT, SSEditCut},
    {ID_EDIT_COPY, SSEditCopy},
    {ID_EDIT_PASTE, SSEditPaste},
    {ID_EDIT_PASTE_SPECIAL, SSPasteSpecialDlg},
    {ID_EDIT_FIND, SSFindDlg},
    {ID_EDIT_REPLACE, SSReplaceDlg},
    {ID_EDIT_FILL_DOWN, SSEditCopyDown},
    {ID_EDIT_FILL_RIGHT, SSEditCopyRight},
    {ID_EDIT_DELETE_SHEET, SSEditDeleteSheets},
    {ID_EDIT_GOTO, SSGotoDlg},
    {ID_EDIT_SORT, SSSortDlg},
    {ID_INSERT_CELLS, SSInsertDlg},
    {ID_INSERT_WORKSHEET, SSEditInsertSheets},
    {ID_INSERT_PAGE_BREAK, SSAddPageBreak},
    {ID_INSERT_NAME, SSDefinedNameDlg},
    {ID_FORMAT_ROW_HEIGHT, SSRowHeightDlg},
    {ID_FORMAT_ROW_DEFAULT, SSDefRowHeightDlg},
    {ID_FORMAT_COLUMN_WIDTH, SSColWidthDlg},
    {ID_FORMAT_COLUMN_DEFAULT, SSDefColWidthDlg},
    {ID_FORMAT_BRING_TO_FRONT, SSObjBringToFront},
    {ID_FORMAT_SEND_TO_BACK, SSObjSendToBack},
    {ID_FORMAT_DEFAULT_FONT, SSFormatDefaultFontDlg},
    {ID_FORMAT_PRINT_AREA, SSSetPrintAreaFromSelection},
    {ID_FORMAT_PRINT_TITLES, SSSetPrintTitlesFromSelection},
    {ID_TOOLS_RECALC, SSRecalc},
};

/// Flips a switch of the view that has a getter and a setter.
int ToggleViewSwitch(HSS view, int(ZTAPI* get)(HSS, int*), int(ZTAPI* set)(HSS, int)) {
    int on = 0;
    const int code = get(view, &on);
    return code != 0 ? code : set(view, on != 0 ? 0 : 1);
}

int ToggleEditBar(HSS view) {
    int shown = 0;
    int reference = 0;
    const int code = SSGetShowEditBar(view, &shown, &reference);
    const int show = shown != 0 ? 0 : 1;
    // The bar and its reference part are switched together, as OnCreate sets them.
    return code != 0 ? code : SSSetShowEditBar(view, show, show);
}

void OpenHelpContents(HSS handle) {
    ApiView* view = nullptr;
    if (SSViewAsItIs(handle, view) == 0) {
        // Static, so the address stays valid after this function returns.
        static char emptyKey[] = "";
        static_cast<CSSView*>(view)->NotifyHelp(reinterpret_cast<ULONG_PTR>(emptyKey), HELP_PARTIALKEY);
    }
}

} // namespace

// True means the command is done and code holds its result, which OnCommand may show. False sends
// the command on to the base class, and code is then not looked at. Tools are tried first, then
// the table of plain calls, then the cases with arguments or more than one step.
bool DesignerFrame::RunCommand(UINT command, int& code) {
    const HSS view = m_book.View();
    code = 0;
    if (const int mode = ModeOfToolCommand(command); mode >= 0) {
        code = SetDrawingMode(mode);
        return true;
    }
    for (const ViewCommand& plain : kViewCommands) {
        if (plain.command == command) {
            code = plain.call(view);
            return true;
        }
    }
    switch (command) {
    case ID_FILE_NEW:
        code = NewWorkbook();
        return true;
    case ID_FILE_OPEN:
        code = ReadWorkbook();
        return true;
    case ID_FILE_SAVE:
        code = WriteWorkbook();
        return true;
    case ID_FILE_PRINT:
        code = SSFilePrint(view, 1);
        return true;
    case ID_FILE_CLOSE:
        // Posted rather than sent, so OnCommand finishes with a window that still exists; the
        // close runs when the loop fetches it.
        PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        return true;
    case ID_EDIT_SELECT_ALL_OBJECTS:
        code = SelectAllObjects();
        return true;
    case ID_EDIT_CLEAR_ALL:
    case ID_EDIT_CLEAR_FORMATS:
    case ID_EDIT_CLEAR_CONTENTS:
        // The kind of clearing comes from the distance to the first id: ID_EDIT_CLEAR_ALL gives 1,
        // the next id 2 and the one after it 3. The three ids must stay consecutive and in this
        // order.
        code = SSEditClear(view, static_cast<int>(command - ID_EDIT_CLEAR_ALL) + 1);
        return true;
    case ID_EDIT_DELETE:
        code = RunDelete();
        return true;
    case ID_VIEW_STANDARD_TOOLBAR:
        ShowBar(m_standardBar.GetSafeHwnd(), !BarShown(m_standardBar.GetSafeHwnd()));
        return true;
    case ID_VIEW_DRAWING_TOOLBAR:
        ShowBar(m_drawingBar.GetSafeHwnd(), !BarShown(m_drawingBar.GetSafeHwnd()));
        return true;
    case ID_VIEW_STATUS_BAR:
        ShowBar(m_statusBar, !BarShown(m_statusBar));
        return true;
    case ID_VIEW_RESERVED_TOOLBAR:
        return true;
    case ID_VIEW_FORMULA_BAR:
        code = ToggleEditBar(view);
        MarkStateForUpdate();
        return true;
    case ID_INSERT_ROWS:
        code = SSEditInsert(view, kShiftEntireRows);
        return true;
    case ID_INSERT_COLUMNS:
        code = SSEditInsert(view, kShiftEntireColumns);
        return true;
    case ID_FORMAT_CELLS:
        code = SSFormatCellsDlg(view, ZT_ALL_PAGES);
        return true;
    case ID_FORMAT_OBJECT:
        code = SSFormatObjectDlg(view, ZT_ALL_PAGES);
        return true;
    case ID_FORMAT_SHEET_PROPERTIES:
        code = SSFormatSheetDlg(view, ZT_ALL_PAGES, 1);
        return true;
    case ID_TOOLS_OPTIONS:
        code = SSOptionsDlg(view, ZT_ALL_EXCEPT + kAutoFillPage);
        return true;
    case ID_FORMAT_ROW_HIDE:
    case ID_FORMAT_ROW_UNHIDE:
        code = HideOrShowRows(command == ID_FORMAT_ROW_HIDE);
        return true;
    case ID_FORMAT_COLUMN_AUTOFIT:
        code = AutoFitColumns();
        return true;
    case ID_FORMAT_COLUMN_HIDE:
    case ID_FORMAT_COLUMN_UNHIDE:
        code = HideOrShowColumns(command == ID_FORMAT_COLUMN_HIDE);
        return true;
    case ID_FORMAT_PROTECTION:
        code = ToggleViewSwitch(view, SSGetEnableProtection, SSSetEnableProtection);
        MarkStateForUpdate();
        return true;
    case ID_FORMAT_FREEZE_PANES:
        code = FreezeOrUnfreezePanes();
        return true;
    case ID_HELP_CONTENTS:
        OpenHelpContents(view);
        return true;
    case ID_EDIT_COPY_FORMAT:
        code = ToggleViewSwitch(view, SSGetFormatPaintMode, SSSetFormatPaintMode);
        // Updated at once instead of marked, so the button shows the new mode without waiting for
        // a refresh.
        UpdateState();
        return true;
    case ID_INSERT_CANCEL:
        code = SetDrawingMode(0);
        return false; // and the default processing
    case ID_EDIT_POLYGON_POINTS:
        code = ToggleViewSwitch(view, SSGetPolyEditMode, SSSetPolyEditMode);
        UpdateState();
        return false; // and the default processing
    default:
        return false;
    }
}

// With mode 2 in hand, choosing 2 again sets 0, while choosing 3 changes over to 3. A call with 0
// ends any tool, which is how ID_INSERT_CANCEL uses it.
int DesignerFrame::SetDrawingMode(int mode) {
    const HSS view = m_book.View();
    int current = 0;
    SSGetMode(view, &current);
    // Choosing the tool already in hand puts it down.
    const int code = SSSetMode(view, mode != 0 && mode == current ? 0 : mode);
    UpdateState();
    return code;
}

int DesignerFrame::RunDelete() {
    const HSS view = m_book.View();
    // Uses the kind from the last UpdateState, the same one the menu text was chosen by, so the
    // action matches what the item says. Whole rows or columns are deleted without asking how to
    // shift; other cell ranges go to the dialog.
    switch (m_selectionKind) {
    case kDesignerOneRowRange:
        return SSEditDelete(view, kShiftEntireRows);
    case kDesignerOneColumnRange:
        return SSEditDelete(view, kShiftEntireColumns);
    case kDesignerOneObject:
    case kDesignerObjects:
        return SSEditClear(view, kClearObjectsAsking);
    default:
        return SSDeleteDlg(view);
    }
}

int DesignerFrame::FreezeOrUnfreezePanes() {
    const HSS view = m_book.View();
    int firstRow = 0;
    int rows = 0;
    int firstColumn = 0;
    int columns = 0;
    if (int code = SSGetFixedRow(view, &firstRow, &rows); code != 0) {
        return code;
    }
    if (int code = SSGetFixedCol(view, &firstColumn, &columns); code != 0) {
        return code;
    }
    // Either axis counts as frozen. Both are released, then the view scrolls back to the first row
    // and column that were frozen: with rows 3 and 4 frozen, row 3 becomes the top row. An axis
    // that was not frozen keeps its scroll position.
    if (rows > 0 || columns > 0) {
        int code = SSSetFixedRow(view, 1, 0);
        if (code == 0) {
            code = SSSetFixedCol(view, 1, 0);
        }
        if (code == 0 && rows > 0) {
            code = SSSetTopRow(view, firstRow);
        }
        if (code == 0 && columns > 0) {
            code = SSSetLeftCol(view, firstColumn);
        }
        return code;
    }
    if (RangeCount(view) < 1) {
        return 0;
    }
    const SelectedRange range = RangeAt(view, 0);
    int top = 1;
    int left = 1;
    SSGetTopRow(view, &top);
    SSGetLeftCol(view, &left);
    // A cell at or above and left of the top-left visible cell freezes nothing; a
    // negative count would only be refused.
    const int rowCount = std::max(range.row2 - top, 0);
    const int columnCount = std::max(range.col2 - left, 0);
    if (rowCount == 0 && columnCount == 0) {
        return 0;
    }
    int code = SSSetFixedRow(view, top, rowCount);
    if (code == 0) {
        code = SSSetFixedCol(view, left, columnCount);
    }
    MarkStateForUpdate();
    return code;
}

// Hides or shows the rows of each selected range, from the last range to the first. The first
// error ends the loop and is returned; ranges done before it stay changed.
int DesignerFrame::HideOrShowRows(bool hide) {
    const HSS view = m_book.View();
    for (int i = RangeCount(view) - 1; i >= 0; --i) {
        const SelectedRange range = RangeAt(view, i);
        if (int code = SSSetRowHidden(view, range.row1, range.row2, hide ? 1 : 0); code != 0) {
            return code;
        }
    }
    return 0;
}

int DesignerFrame::HideOrShowColumns(bool hide) {
    const HSS view = m_book.View();
    for (int i = RangeCount(view) - 1; i >= 0; --i) {
        const SelectedRange range = RangeAt(view, i);
        if (int code = SSSetColHidden(view, range.col1, range.col2, hide ? 1 : 0); code != 0) {
            return code;
        }
    }
    return 0;
}

// Fits the columns to the selected rows only, since the call gets the full range with its rows. It
// stops at the first error as the hiding methods do.
int DesignerFrame::AutoFitColumns() {
    const HSS view = m_book.View();
    for (int i = RangeCount(view) - 1; i >= 0; --i) {
        const SelectedRange range = RangeAt(view, i);
        if (int code = SSSetColWidthAuto(view, range.row1, range.col1, range.row2, range.col2, 0);
            code != 0) {
            return code;
        }
    }
    return 0;
}

int DesignerFrame::SelectAllObjects() {
    const HSS view = m_book.View();
    int id = 0;
    if (SSObjFirstID(view, &id) != 0) {
        return 0; // no object: nothing to select
    }
    // The first object replaces the present selection and the others are added to it, so a cell
    // range or an older object selection does not remain.
    int code = SSObjSetSelection(view, id);
    int next = 0;
    // The walk ends when there is no next object, when the next id is 0 or when adding one fails;
    // that last code is returned.
    while (code == 0 && SSObjNextID(view, id, &next) == 0 && next != 0) {
        code = SSObjAddSelection(view, next);
        id = next;
    }
    UpdateState();
    return code;
}

void DesignerFrame::ClearModifiedAndRepaint() {
    ApiView* view = nullptr;
    if (SSViewAsItIs(m_book.View(), view) == 0 && view->GetBook() != nullptr) {
        // Every view hears of the new contents first; the mark that leaves is then
        // cleared, so a workbook just made or read reads as unmodified.
        view->GetBook()->InvalidateViews();
        view->GetBook()->ClearModified();
    }
    // Selection, sheet count and frozen panes may all differ in the new contents, so the command
    // states have to be read again.
    MarkStateForUpdate();
}

int DesignerFrame::NewWorkbook() {
    const std::string question = TextOf(IDS_DESIGNER_NEW_QUESTION);
    const std::string caption = TextOf(IDS_APP_TITLE);
    // "No" is the default button, so pressing Enter by habit does not discard the workbook.
    if (MessageBoxA(m_hWnd, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES) {
        return 0;
    }
    const HSS view = m_book.View();
    int shown = 0;
    int reference = 0;
    // The formula bar is a setting of the frame, not of the workbook; it is remembered here and
    // put back after SSInitTable has reset the table.
    const bool editBarKnown = SSGetShowEditBar(view, &shown, &reference) == 0;
    int code = 0;
    {
        // The inner block limits the busy state to the long call; it is lowered again before the
        // views are told to repaint.
        const BusyScope busy(m_host);
        code = SSInitTable(view);
    }
    if (editBarKnown) {
        SSSetShowEditBar(view, shown, reference);
    }
    ClearModifiedAndRepaint();
    return code;
}

int DesignerFrame::ReadWorkbook() {
    char path[MAX_PATH] = {};
    const std::string title = TextOf(IDS_DESIGNER_READ_TITLE);
    int code = SSOpenFileDlg(title.c_str(), m_hWnd, path, sizeof path);
    // An empty path with code 0 means that no file was chosen, and the present workbook stays
    // untouched.
    if (code != 0 || path[0] == '\0') {
        return code;
    }
    int fileType = 0;
    {
        const BusyScope busy(m_host);
        code = SSRead(m_book.View(), path, &fileType);
    }
    ClearModifiedAndRepaint();
    return code;
}

int DesignerFrame::WriteWorkbook() {
    char path[MAX_PATH] = {};
    // The dialog gets the native type as its starting value and may replace it with the user's
    // choice, which SSWrite then uses.
    int fileType = kNativeFileType;
    const std::string title = TextOf(IDS_DESIGNER_WRITE_TITLE);
    const HSS view = m_book.View();
    int code = SSSaveFileDlg(view, title.c_str(), path, sizeof path, &fileType);
    if (code != 0 || path[0] == '\0') {
        return code;
    }
    // The window's information is put into the workbook before the writing, so that it is part of
    // the saved file.
    SSSaveWindowInfo(view);
    return SSWrite(view, path, fileType);
}
