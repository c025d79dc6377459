//===- view/cell_editor.cpp - The edit controls of the in-cell editor and edit bar ===//
//
// The edit state's moves between the two controls, and the control itself: its look
// (the active cell's font and colours), its key routing through the view, its focus
// and its answer to the view's colour request.
//
//===----------------------------------------------------------------------===//

#include "view/cell_editor.h"

#include "foundation/mbcs_strings.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/font_record.h"
#include "model/palette.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cstring>

//===-- The edit state ---------------------------------------------------------===//

std::vector<uint8_t> SelectedSheetFlags(const BookWindowInfo& info) {
    // The clamp keeps the copy bounded: a negative count gives an empty list, and a count above
    // kMaxSelectedSheets copies only that many flags.
    const int32_t count = std::clamp<int32_t>(info.selectedCount, 0, kMaxSelectedSheets);
    return std::vector<uint8_t>(info.selectedSheets, info.selectedSheets + count);
}

// A null source is stored as empty text, so the buffer always ends up holding a terminated string.
void CellEditState::SetText(const char* source) {
    // The state's buffer is the host's too (StartEdit, EndEdit): a cut text must
    // still be whole characters.
    CSSStrCopyN(text, source ? source : "", kCellEditTextSize - 1);
}

// The state is overwritten from the focused control, so anything put into the state alone is lost
// here unless ApplyTo has carried it into that control first.
void CellEditState::Capture() {
    // With no focused editor, or one whose window is gone, the state keeps its last text, caret
    // and modified flag.
    if (!focused || !focused->GetSafeHwnd())
        return;
    SetText(focused->GetText().c_str());
    focused->GetSelection(caretStart, caretEnd);
    modified = ::SendMessageA(focused->GetSafeHwnd(), EM_GETMODIFY, 0, 0) ? 1 : 0;
}

// Nothing is sent back to the state, and a missing editor or window is ignored, so SyncEditors may
// pass `other` unchecked.
void CellEditState::ApplyTo(CellEdit* editor) const {
    if (!editor || !editor->GetSafeHwnd())
        return;
    ::SetWindowTextA(editor->GetSafeHwnd(), text);
    // The caret and the modified flag follow the text because replacing a control's text resets
    // its selection and may change the flag.
    editor->SetSelection(caretStart, caretEnd);
    ::SendMessageA(editor->GetSafeHwnd(), EM_SETMODIFY, modified ? TRUE : FALSE, 0);
}

// Data goes one way: from the focused control into the state, then from the state into the other
// control. It has to run after the focused control has processed its input, or both editors end up
// with the text from before the key.
void CellEditState::SyncEditors() {
    Capture();
    // Formula mode follows the text: deleting the equals sign ends the pointing.
    UpdateFormulaMode();
    ApplyTo(other);
}

// Decides from the state's stored text, not from the control, so a Capture or SetText must come
// first. With "=A1" in a focused edit under way, flags 0x0002 become 0x0012; once the equals sign
// is deleted they return to 0x0002. The other bits are left alone.
bool CellEditState::UpdateFormulaMode() {
    const bool on = IsUnderWay() && focused && text[0] == '=';
    flags = on ? uint16_t(flags | kEditFormulaMode) : uint16_t(flags & ~kEditFormulaMode);
    return on;
}

// A set flag is answered at once, without reading the control. A clear flag is not relied on,
// since the control may hold text the state has not captured yet; that path also overwrites the
// stored text, caret and modified flag.
bool CellEditState::IsFormulaMode() {
    if (flags & kEditFormulaMode)
        return true;
    Capture();
    return UpdateFormulaMode();
}

void CellEditState::ReleaseBorrowers() {
    // Taken first: a view that forgets the state takes itself off the list.
    const std::vector<CSSView*> views = std::move(borrowers);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly
    // before the views are called.
    borrowers.clear();
    for (CSSView* borrower : views)
        borrower->ForgetBorrowedEdit(this);
}

//===-- The edit control -------------------------------------------------------===//

CellEdit::~CellEdit() {
    // The view is told before the editor goes, so that it can drop its pointers to this object.
    if (m_view)
        m_view->SetFocusedEditorGone(this);
}

BOOL CellEdit::CreateEditor(CSSWindow& parent, const CSSRect& rect, UINT id) {
    if (!Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, &parent, id))
        return FALSE;
    // The sunken edge replaces the border; the style is set after creation since
    // the framework's Create takes no extended style.
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // Without an interface font the control simply keeps the font it was created with.
    if (HFONT font = GetModuleState().interfaceFont.GetHandle())
        ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageA(m_hWnd, EM_LIMITTEXT, kCellEditCharLimit, 0);
    // Gives the control colours and a brush from the start, before an active cell's look has been
    // applied.
    TakeSystemColors();
    return TRUE;
}

// The edit bar's editor gets its colours only here, since UpdateAppearance changes just its font.
// The brush is rebuilt with m_backColor so that the area behind the text and the text's own
// background match.
void CellEdit::TakeSystemColors() {
    m_textColor = ::GetSysColor(COLOR_WINDOWTEXT);
    m_backColor = ::GetSysColor(COLOR_WINDOW);
    m_brush.DeleteObject();
    m_brush.Attach(::CreateSolidBrush(m_backColor));
}

void CellEdit::AttachView(CSSView* view) {
    // Binding to the same view again must not reload the cell, which would replace what the user
    // has typed.
    if (view == m_view)
        return;
    // The old view is told while m_view still points to it; only then does the editor change over.
    if (m_view)
        m_view->SetFocusedEditorGone(this);
    m_view = view;
    // A null view empties the text but leaves the font and colours as they are, because
    // UpdateAppearance returns early without a view.
    LoadFromActiveCell(view);
}

void CellEdit::LoadFromActiveCell(CSSView* view) {
    if (!m_hWnd)
        return;
    const char* text = "";
    if (view && view->GetSheet()) {
        const CellRef active = view->GetSelection().GetActiveCell();
        text = view->GetSheet()->GetEntryText(active.GetRow(), active.GetCol());
    }
    // Copied before anything else reads the sheet's shared text buffer.
    const std::string entry = text;
    // Setting a font can change an edit control's margins, so they are read first and put back
    // after UpdateAppearance. The result packs left and right in its low and high words, the same
    // form EM_SETMARGINS takes.
    const LRESULT margins = ::SendMessageA(m_hWnd, EM_GETMARGINS, 0, 0);
    ::SetWindowTextA(m_hWnd, entry.c_str());
    UpdateAppearance(view);
    ::SendMessageA(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, margins);
    ::SendMessageA(m_hWnd, EM_SETMODIFY, FALSE, 0);
}

// The in-cell editor takes font, size and colours from the cell, while the edit bar's editor takes
// only the face and character set. Each early return leaves the control with a usable look.
void CellEdit::UpdateAppearance(CSSView* view) {
    if (!m_hWnd || !view || !view->GetBook())
        return;
    CSSBook& book = *view->GetBook();
    const CellFormatRecord& format = view->GetActiveCellFormat();
    // A font index that yields no font record falls back to record 0; if that fails too, nothing
    // is changed.
    const auto* font = dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(format.GetFontIndex()));
    if (!font)
        font = dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(0));
    if (!font)
        return;
    LOGFONTA description{};
    try {
        description = font->ToScreenLogFont();
    } catch (...) {
        return; // the editor keeps the look it has
    }
    if (IsEditBarEditor()) {
        // The bar keeps the standard size and takes only the face and script.
        LOGFONTA standard{};
        if (HFONT interfaceFont = GetModuleState().interfaceFont.GetHandle())
            ::GetObjectA(interfaceFont, sizeof standard, &standard);
        std::memcpy(standard.lfFaceName, description.lfFaceName, sizeof standard.lfFaceName);
        standard.lfCharSet = description.lfCharSet;
        description = standard;
    } else {
        // A stored zoom of 0 counts as 100 percent; used as it is, it would make the font height
        // 0.
        const int zoom = view->GetPane().GetZoom() ? view->GetPane().GetZoom() : 100;
        const int perInch = GetModuleState().pixelsPerInchY;
        // The font height is in 1440ths of an inch, and adding 720 rounds to the nearest pixel
        // before the zoom is applied. Height 200 at 96 pixels per inch gives 19920 / 1440 = 13,
        // and at 150 percent -1950 / 100 = -19. The minus sign asks for character height instead
        // of cell height.
        description.lfHeight = -((int(font->GetHeight()) * perInch + 720) / 1440) * zoom / 100;
        // Without a palette the previous text colour stays.
        if (const CSSPalette* palette = book.GetPalette())
            m_textColor = palette->GetColorRef(font->GetColor());
        m_backColor = COLORREF(view->GetSettings().backColor);
        m_brush.DeleteObject();
        m_brush.Attach(::CreateSolidBrush(m_backColor));
    }
    // The new font is built in a local, so if creation fails the control still has a live font in
    // m_font.
    CSSFont made;
    if (!made.CreateFontIndirect(description))
        return;
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(made.GetHandle()), TRUE);
    // The control uses the font until the next WM_SETFONT: the old one may go now.
    m_font.DeleteObject();
    // Detach hands the handle over to m_font; otherwise the local's destructor would delete the
    // font the control is now using.
    m_font.Attach(made.Detach());
}

std::string CellEdit::GetText(size_t limit) const {
    if (!m_hWnd)
        return {};
    const int length = ::GetWindowTextLengthA(m_hWnd);
    // One byte more than the reported length, for the terminator. The reported length can exceed
    // the real one under a double-byte code page, so the text is then resized to the count
    // actually copied.
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    const int got = ::GetWindowTextA(m_hWnd, text.data(), int(text.size()));
    text.resize(size_t(std::max(got, 0)));
    // The cut may come out shorter than `limit` when the last character would be split. The extra
    // byte in `cut` holds the terminator.
    if (text.size() > limit) {
        std::vector<char> cut(limit + 1);
        CSSStrCopyN(cut.data(), text.c_str(), limit);
        text = cut.data();
    }
    return text;
}

// The positions are read through pointers because the message's return value packs them into 16
// bits each. Without a window both are 0.
void CellEdit::GetSelection(int32_t& start, int32_t& end) const {
    DWORD first = 0, last = 0;
    if (m_hWnd)
        ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = int32_t(first);
    end = int32_t(last);
}

void CellEdit::SetSelection(int32_t start, int32_t end) {
    if (m_hWnd)
        ::SendMessageA(m_hWnd, EM_SETSEL, WPARAM(start), LPARAM(end));
}

// TRUE makes the replacement undoable, like typed text.
void CellEdit::ReplaceSelection(const char* text) {
    if (m_hWnd)
        ::SendMessageA(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

HBRUSH CellEdit::PaintColors(HDC dc) const {
    ::SetTextColor(dc, m_textColor);
    ::SetBkColor(dc, m_backColor);
    // The brush still belongs to m_brush: a caller paints with it but must not delete it.
    return m_brush.GetHandle();
}

// The brush comes back through the local's address carried in lParam. The armed flag is up only
// during this send, so OnColorQuery refuses the same message at other times.
HBRUSH CellEdit::QueryColors(HDC dc) {
    if (!m_hWnd)
        return nullptr;
    LRESULT brush = 0;
    m_colorQueryArmed = true;
    const LRESULT answered = ::SendMessageA(m_hWnd, CSSView::CellEditCtlColorMessage(),
                                            reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&brush));
    m_colorQueryArmed = false;
    return answered ? reinterpret_cast<HBRUSH>(brush) : nullptr;
}

LRESULT CellEdit::OnColorQuery(WPARAM wParam, LPARAM lParam) {
    // lParam is where the brush goes: only the parent view's own send on this
    // thread (QueryColors) may name it. Another thread's or process's send, or a
    // posted copy, could name any address.
    if (!m_colorQueryArmed || ::InSendMessage() || lParam == 0)
        return 0;
    *reinterpret_cast<LRESULT*>(lParam) =
        reinterpret_cast<LRESULT>(PaintColors(reinterpret_cast<HDC>(wParam)));
    return 1;
}

//===-- Keys and focus ---------------------------------------------------------===//

bool CellEdit::HoldsEdit() const {
    // False without a view, without a current edit, or while the other editor is the focused one.
    const CellEditState* edit = m_view ? m_view->GetCurrentEdit() : nullptr;
    return edit && edit->focused == this;
}

// A key passes here up to twice. First m_routing is 0 and the view's handler gets it; if the view
// sends it back, m_routing is above 0 and the control processes it itself. Without that counter a
// key passed back would go to the view again without end. An editor with no view goes straight to
// its own processing.
LRESULT CellEdit::OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_routing != 0 || !m_view)
        return message == WM_CHAR ? OnCharacter(wParam, lParam) : ProcessKeyDown();
    // Only the editor that holds the edit reacts to keys.
    if (!HoldsEdit())
        return 0;
    // A handler may end the edit or rebind the editor, so the call goes through a local copy and
    // not through m_view.
    CSSView* view = m_view;
    ViewPin pin(view);
    ++m_routing;
    if (message == WM_CHAR)
        view->OnChar(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
    else
        view->OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
    --m_routing;
    return 0;
}

LRESULT CellEdit::ProcessKeyDown() {
    // The control acts first, so that SyncEditors captures the text and caret as they are after
    // the key. Caret moves reach the other editor this way too.
    const LRESULT result = Default();
    if (HoldsEdit())
        m_view->GetCurrentEdit()->SyncEditors();
    return result;
}

// Raising m_routing sends the message to ProcessKeyDown and past the F2 test in WindowProc, even
// when no key is being routed. It is a counter because this call can nest inside OnKeyMessage,
// going from 1 to 2 and back.
void CellEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    ++m_routing;
    ::SendMessageA(m_hWnd, WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
    --m_routing;
}

LRESULT CellEdit::OnCharacter(WPARAM wParam, LPARAM lParam) {
    // When the view does not allow formulas, an equals sign is refused only where it would become
    // the first character. With the caret at 0, or a selection from 0 to 4, it beeps and nothing
    // changes; with the caret at 3 after "abc" it is typed normally.
    if (m_view && wParam == '=' && !(m_view->GetSettings().displayFlags & kAllowFormulas)) {
        int32_t start = 0, end = 0;
        GetSelection(start, end);
        if (std::min(start, end) == 0) {
            ::MessageBeep(0xFFFFFFFF);
            return 0;
        }
    }
    static_cast<void>(lParam);
    const LRESULT result = Default();
    if (HoldsEdit())
        m_view->GetCurrentEdit()->SyncEditors();
    return result;
}

// Giving an editor the focus is what starts the edit or moves it to this control. The control's
// own focus handling runs first, then the view decides whether editing is possible.
void CellEdit::OnSetFocus(HWND previous) {
    Default();
    if (!m_view)
        return;
    CSSView* view = m_view;
    ViewPin pin(view);
    if (!view->StartCellEdit(FALSE, FALSE, FALSE, 0, nullptr, FALSE)) {
        // The edit was refused, so the focus goes back where it came from, provided that window
        // still exists.
        if (previous && ::IsWindow(previous))
            ::SetFocus(previous);
        return;
    }
    // StartCellEdit may leave the view about to be deleted or this editor bound to another view;
    // the focus must not be registered with the old view then.
    if (view->IsDeletePending() || m_view != view)
        return;
    view->SetFocusedEditor(this);
    // A view that is not the active one is left as it is.
    if (CSSView::GetActiveView() == view)
        view->Activate(TRUE);
}

void CellEdit::OnKillFocus(HWND next) {
    Default();
    // Focus moving to a window the view counts as its own does not deactivate it.
    if (m_view && !m_view->IsOwnWindow(next))
        m_view->Activate(FALSE);
}

LRESULT CellEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Tested before the switch because the message number is obtained at run time and cannot be a
    // case label.
    if (message == CSSView::CellEditCtlColorMessage())
        return OnColorQuery(wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
        // F2 in an editor is the control's own (the view's F2 would restart the
        // edit and lose what was typed); it opens nothing while the cell-text
        // dialog is not there.
        if (wParam == VK_F2 && m_routing == 0)
            return 0;
        return OnKeyMessage(message, wParam, lParam);
    case WM_CHAR:
        return OnKeyMessage(message, wParam, lParam);
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        // The view hears of the click before the control handles it, and only when the click is
        // about to bring the focus in.
        if (m_view && ::GetFocus() != m_hWnd)
            m_view->NotifyTakeFocus();
        return Default();
    case WM_SYSCOLORCHANGE:
        TakeSystemColors();
        return Default();
    case WM_GETDLGCODE:
        // Asks for all keys, so that in a dialog Tab, Enter and the arrows reach the editor
        // instead of moving between controls.
        return Default() | DLGC_WANTCHARS | DLGC_WANTALLKEYS | (m_view ? m_view->OnGetDlgCode() : 0);
    default:
        return CSSEditCtl::WindowProc(message, wParam, lParam);
    }
}

//===-- The edit bar -----------------------------------------------------------===//

namespace {

constexpr UINT kEditBarEditorId = 1;
/// The cell-reference box: (3, 3) to (84, 25) when shown.
constexpr CSSRect kCellRefBox(3, 3, 84, 25);

} // namespace

// The order matters: the view forgets the editor, the editor lets go of the view, the editor is
// destroyed, and only then its parent window. A bar whose editor was never made skips the
// detaching.
EditBar::~EditBar() {
    if (m_editor) {
        if (m_view)
            m_view->SetEditBar(nullptr);
        m_editor->AttachView(nullptr);
    }
    m_editor.reset();
    if (m_hWnd)
        DestroyWindow();
}

BOOL EditBar::CreateBar(CSSView& view, const CSSRect& rect) {
    m_view = &view;
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, &view, 0))
        return FALSE;
    // Must precede CreateEditor, which takes its position from m_editorRect.
    Layout();
    auto editor = std::make_unique<CellEdit>(this);
    if (!editor->CreateEditor(*this, m_editorRect, kEditBarEditorId))
        return FALSE;
    // The editor is stored and announced to the view only once its window exists, so m_editor is
    // never an editor that failed to be created.
    m_editor = std::move(editor);
    view.SetEditBar(m_editor.get());
    RefreshCellRef();
    return TRUE;
}

// In a client area 300 wide with the box shown, the editor runs from 84 + 6 = 90 to 300 - 3 = 297.
// With the box hidden its width is 0 and the editor starts at 6. In a bar too narrow for both, the
// right edge is held at the left one, giving width 0 and not a negative width.
void EditBar::Layout() {
    m_cellRefShown = m_view && (m_view->GetWindowInfo().windowFlags & kShowEditBarCellRef);
    m_cellRefBox = m_cellRefShown ? kCellRefBox : CSSRect(0, kCellRefBox.top, 0, kCellRefBox.bottom);
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    m_editorRect = CSSRect(m_cellRefBox.right + 6, m_cellRefBox.top,
                           std::max<int32_t>(client.right - 3, m_cellRefBox.right + 6), m_cellRefBox.bottom);
}

void EditBar::Place(const CSSRect& rect) {
    if (!m_hWnd)
        return;
    ::MoveWindow(m_hWnd, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    // Runs after the move because it measures the window's new client area.
    Layout();
    if (m_editor && m_editor->GetSafeHwnd()) {
        ::MoveWindow(m_editor->GetSafeHwnd(), m_editorRect.left, m_editorRect.top, m_editorRect.Width(),
                     m_editorRect.Height(), TRUE);
        ::InvalidateRect(m_editor->GetSafeHwnd(), nullptr, TRUE);
    }
    if (m_view)
        m_view->MarkEditBarTextPending();
}

void EditBar::RefreshCellRef() {
    if (!m_view)
        return;
    const CellRef active = m_view->GetSelection().GetActiveCell();
    char text[kCellRefTextSize] = {};
    CSSView::FormatRangeText(CSSRange(active.GetRow(), active.GetCol(), active.GetRow(), active.GetCol()),
                             false, text, sizeof text);
    // An unchanged reference causes no repaint.
    if (m_cellRefText == text)
        return;
    // Stored even while the box is hidden, so the text is current when the box is shown again.
    m_cellRefText = text;
    if (m_hWnd && m_cellRefShown) {
        const RECT box = m_cellRefBox.ToRECT();
        ::InvalidateRect(m_hWnd, &box, FALSE);
    }
}

void EditBar::OnPaint() {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // One more pixel at the bottom: the outer line of the bottom edge falls outside.
    RECT edge = client;
    edge.bottom += 1;
    ::DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    if (m_cellRefShown) {
        RECT box = m_cellRefBox.ToRECT();
        ::DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
        HGDIOBJ oldFont = nullptr;
        if (HFONT font = GetModuleState().interfaceFont.GetHandle())
            oldFont = ::SelectObject(dc, font);
        TEXTMETRICA metrics{};
        ::GetTextMetricsA(dc, &metrics);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkMode(dc, TRANSPARENT);
        const UINT align = ::SetTextAlign(dc, TA_CENTER | TA_BASELINE);
        // Centres the text by eye: for the box from 3 to 25 the middle is 14, and an ascent of 11
        // puts the baseline at 14 + 5 = 19.
        const int baseline = (box.top + box.bottom) / 2 + metrics.tmAscent / 2;
        ::ExtTextOutA(dc, (box.left + box.right) / 2, baseline, ETO_CLIPPED, &box, m_cellRefText.c_str(),
                      UINT(m_cellRefText.size()), nullptr);
        ::SetTextAlign(dc, align);
        // The interface font is shared, so it must not stay selected in the device context.
        if (oldFont)
            ::SelectObject(dc, oldFont);
    }
    ::EndPaint(m_hWnd, &paint);
}

LRESULT EditBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased: OnPaint fills the whole client area itself, and
        // erasing first would flicker.
        return 1;
    case WM_CTLCOLOREDIT:
        // lParam is the control asking for colours. Another control, or an editor that gives no
        // brush, gets the default handling.
        if (m_editor && reinterpret_cast<HWND>(lParam) == m_editor->GetSafeHwnd())
            if (HBRUSH brush = m_editor->QueryColors(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        return CSSWindow::WindowProc(message, wParam, lParam);
    default:
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
}
