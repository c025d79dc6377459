//===- dialogs/designer_frame.h - The workbook designer's frame -*- C++ -*-===//
//
// The workbook designer is a modal, resizable top-level window in which the user
// edits the control's workbook with the full command set: a menu, the standard and
// the drawing toolbars, the view's formula bar and a status bar around a sheet view
// of its own that shares the control's workbook. Every command goes through the
// Workbook API on the designer's view handle, so a change in the designer is a
// change of the control's workbook.
//
// The frame runs in a window class of its own, "HBZTDESIGNER", registered by the
// module attach routine after the foundation has started and unregistered by the
// detach routine before it stops. Its placement and which bars are shown persist
// under HKEY_CURRENT_USER\Software\Harbrook\Zentab\Designer\SDI.
//
//     DesignerFrame frame(controlView, owner, controlInDesignMode, host);
//     frame.DoModal();   // returns when the frame is gone
//     // destroying the frame deletes the designer's view
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/button_bar.h"
#include "foundation/css_window.h"
#include "include/zentab.h"

#include <windows.h>

#include <cstdint>

inline constexpr const char* kDesignerClassName = "HBZTDESIGNER";
inline constexpr const char* kDesignerTitle = "HBK Zentab Workbook Designer";
inline constexpr const char* kDesignerSettingsKey = "Software\\Harbrook\\Zentab\\Designer\\SDI";

/// Registers the designer's window class in ownModule; TRUE when registered.
BOOL RegisterDesignerClass(HMODULE ownModule);
/// Unregisters the designer's window class of ownModule (nothing when it is not
/// registered).
void UnregisterDesignerClass(HMODULE ownModule);

/// What the frame needs of the control it runs for: the module's busy counter, which
/// keeps the controls from drawing while the shared workbook is reset or read.
struct DesignerHost {
    void (*raiseBusy)() = nullptr;
    void (*lowerBusy)() = nullptr;
};

/// What is selected in the designer's view, as Delete, its menu text and the
/// keyboard tables see it.
enum DesignerSelectionKind : int32_t {
    kDesignerOneRange = 0,
    kDesignerRanges = 1,
    kDesignerOneRowRange = 2, ///< some range spans whole rows
    kDesignerRowRanges = 3,
    kDesignerOneColumnRange = 4, ///< some range spans whole columns
    kDesignerColumnRanges = 5,
    kDesignerRowsAndColumns = 6,
    kDesignerManyRowsAndColumns = 7, ///< more than two ranges
    kDesignerOneObject = 8,
    kDesignerObjects = 9,
};

class DesignerFrame;

/// The designer's sheet window: it owns the designer's view, attached to the
/// control's workbook, and hands the window to that view once it exists.
///
/// Invariants: the view handle is 0 when it could not be made or attached; while the
/// window exists the view is bound to it and the view's messages that it leaves to
/// its host reach OnHostMessage.
class DesignerBookWindow : public CSSWindow {
public:
    DesignerBookWindow(DesignerFrame& frame, HSS controlView);
    ~DesignerBookWindow() override;

    HSS View() const noexcept { return m_view; }
    /// The window as the view has it (null while there is none).
    HWND Window() const noexcept { return m_window; }
    /// The child window of the frame, with a client edge.
    BOOL CreateIn(HWND frame);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static ZtLongPtr ZTAPI HostProc(HWND window, unsigned int message, ZtUIntPtr wParam, ZtLongPtr lParam);
    static void ZTAPI AfterRefresh(void* data);
    LRESULT OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnWindowCreated();

    DesignerFrame& m_frame;
    HSS m_view = 0;
    HWND m_window = nullptr;
    DesignerBookWindow* m_nextLive = nullptr;
};

/// The designer's frame window.
///
/// Invariants: from a successful WM_CREATE until WM_CLOSE the owner chain is
/// disabled and the control's view is in designer mode; the flags' window-gone bit is
/// set once the window was destroyed, and DoModal returns then.
class DesignerFrame : public CSSWindow {
public:
    /// Flag bits.
    enum : uint16_t {
        kControlWasInDesignerMode = 1,
        kWindowGone = 2,
        kStatePending = 4,
        kLayoutPending = 8,
    };

    DesignerFrame(HSS controlView, HWND owner, bool controlInDesignerMode, DesignerHost host = {});
    ~DesignerFrame() override;

    /// Opens the frame where it was last closed and runs its message loop until the
    /// window is gone: 1; 0 when the window could not be made.
    int DoModal();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    /// Escape ends format painting and the drawing tools; otherwise the keyboard
    /// table of the selection kind, then the common one. TRUE when consumed.
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HSS DesignerView() const noexcept { return m_book.View(); }
    HWND BookWindow() const noexcept { return m_book.Window(); }
    HWND StatusBar() const noexcept { return m_statusBar; }
    DesignerToolBar& StandardToolBar() noexcept { return m_standardBar; }
    DesignerToolBar& DrawingToolBar() noexcept { return m_drawingBar; }
    int32_t SelectionKind() const noexcept { return m_selectionKind; }
    uint16_t DesignerFlags() const noexcept { return m_designerFlags; }

    /// The view's selection or workbook changed: the menu and toolbars follow at the
    /// next refresh.
    void MarkStateForUpdate() noexcept { m_designerFlags |= kStatePending; }
    /// After each refresh of the designer's view: the pending layout, then the
    /// pending states.
    void AfterViewRefresh();
    /// Sets the enabled, checked and text states of the menu and the toolbars.
    void UpdateState();
    /// Gives the book window the focus (the view asked for it).
    void FocusBook();

private:
    struct CommandStates;

    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    void OnClose();
    void OnSize(int width, int height);
    void OnPaint();
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void SetStatusText(const char* text);
    void ShowStatusOfCommand(UINT command);
    void LayOut();
    void SaveSettings();
    bool BarShown(HWND bar) const;
    void ShowBar(HWND bar, bool show);

    /// Runs one command; false when it is none of the designer's.
    bool RunCommand(UINT command, int& code);
    int RunDelete();
    int FreezeOrUnfreezePanes();
    int SetDrawingMode(int mode);
    int HideOrShowRows(bool hide);
    int HideOrShowColumns(bool hide);
    int AutoFitColumns();
    int SelectAllObjects();
    int NewWorkbook();
    int ReadWorkbook();
    int WriteWorkbook();
    void ClearModifiedAndRepaint();

    HSS m_controlView;
    HWND m_owner;
    HWND m_stopWindow = nullptr;
    bool m_ownerChainDisabled = false;
    DesignerHost m_host;
    DesignerBookWindow m_book;
    DesignerToolBar m_standardBar{DesignerToolBar::Kind::Standard};
    DesignerToolBar m_drawingBar{DesignerToolBar::Kind::Drawing};
    HWND m_statusBar = nullptr;
    int32_t m_selectionKind = kDesignerOneRange;
    uint16_t m_designerFlags = 0;
};
