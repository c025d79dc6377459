//===- foundation/css_window.h - Window objects and their procedure -*- C++ -*-===//
//
// Every window of the system is an object of a class derived from CSSWindow, bound
// to its handle through the window map. One window procedure serves every class
// the library registers: it finds the object of the handle and hands the message to
// the object's virtual operations, keeping a message record on the stack for the
// message being handled. A window being created is bound to its object by the
// creation chain before the creating call returns, so even its creation messages
// reach the object.
//
// Handlers may throw. An exception never unwinds through the system's frames: the
// window procedure catches it and hands it to the innermost framework call that
// entered the system (window creation, a modal dialog), which rethrows it once the
// system has returned. A window that destroys itself inside one of its own handlers
// has PostNcDestroy run (which may delete the object) only after the outermost
// handler of that window has returned.
//
// Ownership of an object that deletes itself in PostNcDestroy: until the call that
// makes its window (CreateEx, a modeless dialog's creation) has answered success, the
// object belongs to that call's caller. A window that goes before then (its creation
// refused by a handler, a handler that threw, a system that could not finish the
// window) only gets the base's clean-up, never the object's PostNcDestroy; the caller,
// told that the creation failed, still owns the object and deletes it. From a
// successful creation on, PostNcDestroy is the object's own.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/rect.h"

#include <windows.h>

#include <cstdint>
#include <exception>

class CSSDataExchange;
class CSSDialog;

/// Bits of CSSWindow's flag word.
enum CSSWindowFlags : uint16_t {
    WindowFlagDataExchange = 1, ///< UpdateData is running; the dialog ignores commands
    WindowFlagDialog = 2,       ///< the object is a CSSDialog
    WindowFlagOwnerDraw = 4,    ///< an owner-drawn child control of its parent
    WindowFlagHasDrawItem = 8,  ///< the owner-drawn child implements DrawItem
    WindowFlagModeless = 16,    ///< a modeless dialog: OK and Cancel get default processing
    WindowFlagDropCapable = 32, ///< a CSSDropWindow: the OLE drop target hands it the drag
};

/// Bits of a message record's flags.
enum MessageRecordFlags : uint16_t {
    MessageFlagDefaulted = 1,  ///< the result comes from default processing
    MessageFlagFromDialog = 2, ///< the message came through the dialog procedure
    MessageFlagObjectGone = 4, ///< the object was deleted while handling it: never touch it again
};

/// The message an object is handling; lives on the stack for the time of the
/// handler, chained to the record of the message it interrupted. The result is
/// pointer-sized, as the system's message results are.
struct MessageRecord {
    LRESULT result = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint16_t flags = 0;
    MessageRecord* previous = nullptr;
};

class WindowCallScope;

/// A window of the system bound to its handle.
///
/// Invariants: while the object is bound, the window map maps its handle to it and
/// FromHandle returns it; a temporary wrapper holds a handle without being in the map
/// and never destroys its window. The current message record is the innermost
/// message the object is handling, or null.
class CSSWindow {
public:
    CSSWindow() = default;
    CSSWindow(const CSSWindow&) = delete;
    CSSWindow& operator=(const CSSWindow&) = delete;
    /// When the map still binds the handle to this object, destroys a window that
    /// still exists and detaches. An object deleted while messages of its own are
    /// being handled (its owner deleted it from inside a handler) marks their records,
    /// so that the dispatch never touches it again.
    virtual ~CSSWindow();

    /// CreateEx with WS_CHILD added, at the rectangle's origin and size, under parent
    /// (null: none) with the child id.
    virtual BOOL Create(const char* className, const char* title, DWORD style, const CSSRect& rect,
                        CSSWindow* parent, UINT id);
    /// Default processing of a message: for one that came through the dialog procedure
    /// the record is marked defaulted with result 0 (the dialog manager then does its
    /// own); otherwise the previous window procedure, else the system's default one.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// Destroys the window; FALSE when there is none or the system refuses.
    virtual BOOL DestroyWindow();
    /// Moves values between the controls and the object's fields; the base has none.
    virtual void DoDataExchange(CSSDataExchange* exchange);
    /// A WM_COMMAND; nonzero when handled. The base runs default processing and
    /// answers TRUE when its result is 0.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    /// Runs after WM_NCDESTROY (after the outermost handler of the window returned):
    /// the base detaches the handle and forgets the previous procedure. Derived
    /// classes may delete the object here. Not called for a window that goes during
    /// its creation call (see the ownership rule above).
    virtual void PostNcDestroy();
    /// May change the creation record; FALSE refuses the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& create);
    /// Called by SubclassWindow after attaching, before the procedure is replaced.
    virtual void PreSubclassWindow();
    /// May handle a message before it is translated and dispatched; TRUE when it did.
    virtual BOOL PreTranslateMessage(MSG* message);
    /// Routes one message: WM_DRAWITEM to a registered owner-drawn child, WM_COMMAND to
    /// OnCommand, everything else to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// Draws an owner-drawn child (only called when WindowFlagHasDrawItem is set).
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    /// The object bound to hwnd, or one of eight rotating temporary wrappers bound to it
    /// (valid until eight more temporaries have been handed out); null for null.
    static CSSWindow* FromHandle(HWND hwnd);
    /// The object bound to hwnd, or null.
    static CSSWindow* FromHandlePermanent(HWND hwnd);

    /// Binds hwnd to this object (which has no handle); FALSE for a null handle.
    BOOL Attach(HWND hwnd);
    /// Removes the binding and clears the handle; returns the old handle.
    HWND Detach();

    /// Creates the window (class null: "CSSWINDOW") in the own module; the object is
    /// bound from the first message the window receives. TRUE when the window exists.
    /// An exception a handler threw during the creation is rethrown here, after the
    /// window it left behind, if any, has been destroyed. When it answers FALSE or
    /// throws, the object is unbound and still the caller's.
    BOOL CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menuOrId, void* createParam);

    /// Attaches hwnd, calls PreSubclassWindow and routes the window's messages through
    /// the common procedure, keeping its old procedure for default processing. FALSE
    /// (nothing bound) when the handle is null or bound, or its procedure unreadable.
    BOOL SubclassWindow(HWND hwnd);
    /// SubclassWindow for the control id of parent's window.
    BOOL SubclassDlgItem(UINT id, CSSWindow* parent);

    /// Runs default processing for the message being handled: marks its record as
    /// defaulted, stores the result there and returns it.
    LRESULT Default();
    /// Runs DoDataExchange in the direction given (save: controls to fields). A field
    /// refused with a CSSUserException (its message already shown) gets the focus, an
    /// edit control its whole text selected, and the result is FALSE; any other
    /// exception passes on. TRUE when no field was refused.
    BOOL UpdateData(BOOL save);
    /// Invalidates the whole client rectangle.
    void InvalidateClient(BOOL erase);
    /// Runs a message through the object's handlers as the window (or, for a dialog,
    /// the dialog) procedure would, without the system. Exceptions pass on.
    LRESULT SendDirect(UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    uint16_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint16_t set, uint16_t clear) noexcept { m_flags = (m_flags & ~clear) | set; }
    WNDPROC GetPreviousProc() const noexcept { return m_prevWndProc; }
    /// The innermost message the object is handling, or null.
    const MessageRecord* GetCurrentMessage() const noexcept { return m_currentMessage; }

protected:
    /// Brackets a call that makes the object's window: while it runs, a window that
    /// goes is not handed to PostNcDestroy, and when it ends such a window only has
    /// its handle detached, so the object stays with the caller.
    class CreationCallScope {
    public:
        explicit CreationCallScope(CSSWindow& window) noexcept;
        CreationCallScope(const CreationCallScope&) = delete;
        CreationCallScope& operator=(const CreationCallScope&) = delete;
        ~CreationCallScope();

    private:
        CSSWindow& m_window;
        bool m_outerCall;
    };
    /// Ends a creation call in which a handler threw: the half-made window `hwnd` is
    /// destroyed and the object unbound from it, so the caller gets the object back
    /// as it was before the call. Does nothing when nothing was thrown.
    void UndoThrownCreation(const WindowCallScope& call, HWND hwnd);

    HWND m_hWnd = nullptr;
    /// Free for the derived classes; 0 after construction.
    uint32_t m_userValue = 0;
    uint16_t m_flags = 0;
    /// Where unhandled messages go: the system class's procedure for superclassed or
    /// subclassed windows, or null (the system's default procedure).
    WNDPROC m_prevWndProc = nullptr;
    MessageRecord* m_currentMessage = nullptr;

private:
    friend class CSSWindowMap;
    friend class MessageRecordScope;
    friend LRESULT DispatchWindowMessage(CSSWindow& window, UINT message, WPARAM wParam, LPARAM lParam,
                                         uint16_t recordFlags, bool barrier);
    /// WM_NCDESTROY arrived while an outer handler of this window, or the call that
    /// creates it, was running.
    bool m_destroyPending = false;
    /// A call that makes this object's window is running.
    bool m_inCreationCall = false;
};

/// The window procedure of every class the library registers.
LRESULT CALLBACK CommonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
/// The dialog procedure of every dialog of the library (also the hook procedure of the
/// system's common dialogs).
INT_PTR CALLBACK CommonDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/// Runs one message through window's handlers with a message record of recordFlags;
/// with barrier set, an exception of a handler is kept for the innermost
/// WindowCallScope instead of passing on. Returns the message's result.
LRESULT DispatchWindowMessage(CSSWindow& window, UINT message, WPARAM wParam, LPARAM lParam,
                              uint16_t recordFlags, bool barrier);

/// One node of the process-wide creation chain: pushed for the time of a call that
/// creates a window or dialog, so that the window's first message binds the handle to
/// object. Popped by that message, or by the destructor when no message came.
class CreationChainScope {
public:
    explicit CreationChainScope(CSSWindow* object) noexcept;
    CreationChainScope(const CreationChainScope&) = delete;
    CreationChainScope& operator=(const CreationChainScope&) = delete;
    ~CreationChainScope();

    /// Whether this node is still on top (no window has taken it yet).
    bool IsOnTop() const noexcept;
    /// The object on top of the chain, or null.
    static CSSWindow* Top() noexcept;
    /// Takes the top node off the chain and returns its object (null when empty).
    static CSSWindow* PopTop() noexcept;

private:
    CSSWindow* m_object;
    CreationChainScope* m_previous;
};

/// A framework call that enters the system (window creation, a modal dialog): the
/// first exception a handler throws while this is the innermost such call is kept and
/// rethrown by RethrowPending after the system has returned. When `modalDialog` is
/// given, a kept exception also ends that dialog (with -1).
class WindowCallScope {
public:
    explicit WindowCallScope(CSSWindow* modalDialog = nullptr) noexcept;
    WindowCallScope(const WindowCallScope&) = delete;
    WindowCallScope& operator=(const WindowCallScope&) = delete;
    ~WindowCallScope();

    bool HasPending() const noexcept { return static_cast<bool>(m_pending); }
    /// Rethrows the kept exception, if any.
    void RethrowPending();
    /// Keeps the exception being handled for the innermost scope; with no scope it is
    /// dropped (no caller is waiting for it). Call only inside a catch block.
    static void KeepCurrentException() noexcept;

private:
    CSSWindow* m_modalDialog;
    std::exception_ptr m_pending;
    WindowCallScope* m_outer;
};

/// Disables window, then its parent (or owner when it has none), and so on, stopping
/// at the first window that already was disabled, which it returns (null at the top).
HWND DisableWindowChain(HWND window);
/// Enables window and its parents or owners up to, not including, stop.
void EnableWindowChain(HWND window, HWND stop);
