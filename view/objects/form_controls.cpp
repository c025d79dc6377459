//===- view/objects/form_controls.cpp - Buttons, check boxes and drop-down lists ---===//

#include "view/objects/form_controls.h"

#include "foundation/error_codes.h"
#include "foundation/installed_service.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "foundation/resource_strings.h"
#include "foundation/system_controls.h"
#include "model/book.h"
#include "model/cell_lookup.h"
#include "model/font_record.h"
#include "model/model_view.h"
#include "model/palette.h"
#include "model/sheet.h"
#include "resources/string_ids.h"
#include "values/formula_value.h"
#include "view/objects/form_control_window.h"
#include "view/sheet_pane.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

/// A control window of a form control: its procedure runs the placement's hook
/// first, then the control class's own handling.
template <class Control>
class FormControlChild : public Control {
public:
    explicit FormControlChild(FormControlWindow& placement) : m_placement(&placement) {}

    // When the hook reports the message as handled, its result is returned at once. Otherwise the
    // call names CSSWindow explicitly, so a WindowProc that Control might define itself is not
    // run.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        if (FormControlWindow::HookControlMessage(m_placement, message, wParam, lParam, result))
            return result;
        return CSSWindow::WindowProc(message, wParam, lParam);
    }

private:
    // Not owned: the placement owns this window object. It goes to a static hook as a plain
    // pointer, because the control can still receive messages once the placement no longer counts
    // as live.
    FormControlWindow* m_placement;
};

/// The form-control window of a hosted object's placement (every one it is given).
FormControlWindow* WindowOf(ObjectPlacement& placement) {
    // Gives null for any other kind of placement, so callers test the result before they use it.
    return dynamic_cast<FormControlWindow*>(&placement);
}

/// Makes the control window object of `placement`, the container's child; the
/// placement owns it once made. Null when the window cannot be made.
template <class Control, class Create>
HWND MakeControl(ObjectPlacement& placement, Create&& create) {
    FormControlWindow* container = WindowOf(placement);
    if (!container)
        return nullptr;
    // Until release() below, the unique_ptr deletes the object if create fails or throws, so a
    // half-made control never reaches the placement.
    auto control = std::make_unique<FormControlChild<Control>>(*container);
    if (!create(*control, container))
        return nullptr;
    return control.release()->GetSafeHwnd();
}

/// Whether the object is still one of its sheet's (a host told of a change may have
/// removed it).
bool StillThere(const SheetAnchor& anchor, const GraphicObject* object) {
    // The anchor looks the sheet up again instead of trusting a pointer kept across the call that
    // may have reached the host. Only the object's address is handed over here, so the test can be
    // made before any member is touched.
    CSSSheet* sheet = anchor.Find();
    return sheet && sheet->HoldsObject(object);
}

/// The text of resource `id` with "%u" replaced by `number`: resource texts are
/// never formats.
std::string NumberedText(UINT id, unsigned number, const char* fallback) {
    // With number 3, "Button %u" gives "Button 3". A text without the mark gets the digits at its
    // end, so "Button" gives "Button3". An empty or absent resource text falls back to the
    // caller's.
    const ResourceString resource(id);
    std::string text = *resource.GetText() ? resource.GetText() : fallback;
    const size_t mark = text.find("%u");
    const std::string digits = std::to_string(number);
    if (mark == std::string::npos)
        return text + digits;
    return text.replace(mark, 2, digits);
}

//===-- Faces ----------------------------------------------------------------===//

/// The pane's one-point pixel sizes while it draws.
POINT PointUnit() {
    // Outside a pane's drawing, or with a pen size below 1, a point counts as one pixel, so sizes
    // multiplied by it never shrink to nothing.
    const SheetPane* pane = SheetPane::GetDrawnPane();
    return POINT{pane ? std::max(1, pane->onePointPenX) : 1, pane ? std::max(1, pane->onePointPenY) : 1};
}

// An index that names no font record falls back to record 0. The result is null without a
// workbook, or when record 0 is no font record either.
FontRecord* BookFont(const CSSSheet* sheet, int index) {
    CSSBook* book = sheet ? sheet->GetBook() : nullptr;
    if (!book)
        return nullptr;
    if (auto* font = dynamic_cast<FontRecord*>(book->Fonts().RecordAt(index)))
        return font;
    return dynamic_cast<FontRecord*>(book->Fonts().RecordAt(0));
}

COLORREF PaletteColor(const CSSSheet* sheet, int index) {
    const CSSBook* book = sheet ? sheet->GetBook() : nullptr;
    return book && book->GetPalette() ? book->GetPalette()->GetColorRef(index) : RGB(0, 0, 0);
}

void SelectFrameLine(DrawState& state) {
    state.SelectLineStyle(PackLineStyle(0, 0, 1, false));
}

/// One line of `text` in `box`, in the workbook's font `fontIndex` and palette colour
/// 0 on a transparent background.
void DrawFaceText(DrawState& state, const CSSSheet* sheet, int fontIndex, const char* text, CSSRect box,
                  UINT format) {
    if (!text || !*text || box.right <= box.left)
        return;
    try {
        state.SelectFontRecord(BookFont(sheet, fontIndex));
    } catch (...) {
        // The context's font then draws the text.
    }
    state.SetTextColor(PaletteColor(sheet, 0));
    CSSDC* dc = state.GetDC();
    dc->SetBkMode(TRANSPARENT);
    // The caller's format adds only the horizontal alignment. DT_VCENTER takes effect only
    // together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as itself instead of
    // underlining the character after it.
    dc->DrawText(text, int(std::strlen(text)), box, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

/// `rect` (inclusive edges) in a system colour, without a frame.
void FillFace(DrawState& state, const CSSRect& rect, int sysColor) {
    state.SelectLineStyle(PackLineStyle(0, 255, 0, false));
    state.SelectSolidFill(::GetSysColor(sysColor), FALSE);
    ::Rectangle(state.GetDC()->GetSafeHdc(), rect.left, rect.top, rect.right + 1, rect.bottom + 1);
}

/// `rect` (right and bottom exclusive) in a system colour inside the frame line.
void FrameFace(DrawState& state, const CSSRect& rect, int sysColor) {
    SelectFrameLine(state);
    state.SelectSolidFill(::GetSysColor(sysColor), FALSE);
    ::Rectangle(state.GetDC()->GetSafeHdc(), rect.left, rect.top, rect.right, rect.bottom);
}

// Being constinit, the slot is ready before dynamic initialisation starts, so an installation made
// from a static constructor does not depend on the order in which files are initialised.
constinit InstalledService<FormControlOptionsPageMaker> g_optionsPageMaker{
    "the form controls' Options page maker"};

/// The Options page the installed maker makes for `control` in a sheet view.
CSSPropertyPage* MakeOptionsPage(ModelView& view, GraphicObject& control) {
    // Null when the view is not a sheet view or no maker has been installed; both
    // CreateOptionsPage methods pass that null on to their caller.
    auto* sheetView = dynamic_cast<CSSView*>(&view);
    const FormControlOptionsPageMaker maker = g_optionsPageMaker.Get();
    return sheetView && maker ? maker(*sheetView, control) : nullptr;
}

} // namespace

void SetFormControlOptionsPageMaker(FormControlOptionsPageMaker maker) noexcept {
    g_optionsPageMaker.Install(maker);
}

CSSPropertyPage* ButtonObject::CreateOptionsPage(ModelView& view) {
    return MakeOptionsPage(view, *this);
}

CSSPropertyPage* LinkedControl::CreateOptionsPage(ModelView& view) {
    return MakeOptionsPage(view, *this);
}

//===-- The kinds' text -------------------------------------------------------===//

ControlText::~ControlText() {
    FreePooledString(m_text);
}

// Null and an empty text are both stored as a null pointer. A new text is copied before the old
// one is freed, so running out of memory leaves the old text in place, and `text` may even point
// into the text held now.
int32_t ControlText::Set(const char* text) {
    if (!text || !*text) {
        FreePooledString(m_text);
        m_text = nullptr;
        return SSErrorNone;
    }
    char* copy = PoolStrDup(text);
    if (!copy)
        return SSErrorNoMemory;
    FreePooledString(m_text);
    m_text = copy;
    return SSErrorNone;
}

// Takes a counted run of bytes, which needs no terminator, and keeps the same order as Set: copy
// first, then free. A length of 0 clears the text without looking at `bytes`.
int32_t ControlText::SetBytes(const char* bytes, size_t length) {
    if (length == 0)
        return Set(nullptr);
    char* copy = PoolStrNDupTry(bytes, length);
    if (!copy)
        return SSErrorNoMemory;
    FreePooledString(m_text);
    m_text = copy;
    return SSErrorNone;
}

int32_t ControlText::CopyTo(char* buffer, uint32_t size) const {
    if (!buffer || size == 0)
        return SSErrorBufTooShort;
    return CSSStrCopyFit(buffer, Get(), size) ? SSErrorNone : SSErrorBufTooShort;
}

// Counts bytes, not characters: in a multibyte code page a double-byte character adds 2.
size_t ControlText::Length() const {
    return m_text ? std::strlen(m_text) : 0;
}

/// Sets the window text of every child window of `object`.
static void ShowTextInWindows(const HostedObject& object, const char* text) {
    // Placements in panes that work without windows have no child window and are passed over; they
    // show the new text when the face is drawn again.
    for (ObjectPlacement* p = object.GetPlacements(); p; p = p->nextOfObject)
        if (HWND window = p->GetChildWindow())
            ::SetWindowTextA(window, text);
}

//===-- Button ------------------------------------------------------------------===//

GraphicObject* ButtonObject::CloneEmpty(CSSSheet* sheet) const {
    return new ButtonObject(sheet);
}

void ButtonObject::CopyAttributes(const GraphicObject& source) {
    HostedObject::CopyAttributes(source);
    // The cast is unchecked, so the source must be a button.
    const auto& button = static_cast<const ButtonObject&>(source);
    // The method returns nothing, so a failed copy is reported by an exception. The layout values
    // come after it and stay unchanged in that case.
    if (SetText(button.m_text.Get()) != SSErrorNone)
        throw CSSMemoryException();
    m_layout1 = button.m_layout1, m_layout2 = button.m_layout2;
    m_layout3 = button.m_layout3, m_layout4 = button.m_layout4;
}

void ButtonObject::AfterCreate(ModelView& view) {
    SetText(NumberedText(IDS_NEW_BUTTON_TEXT, GetId(), "Button %u").c_str());
    HostedObject::AfterCreate(view);
}

// The windows are touched only after the text has been stored, so a failure leaves the object and
// its windows showing the same old text.
int32_t ButtonObject::SetText(const char* text) {
    if (const int32_t code = m_text.Set(text))
        return code;
    ShowTextInWindows(*this, m_text.Get());
    return SSErrorNone;
}

int32_t ButtonObject::GetText(char* buffer, uint32_t size) const {
    return m_text.CopyTo(buffer, size);
}

void ButtonObject::DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect&) {
    FrameFace(state, CSSRect(0, 0, w, h), COLOR_BTNFACE);
    DrawFaceText(state, GetSheet(), 1, m_text.Get(), CSSRect(0, 0, w, h), DT_CENTER);
}

HWND ButtonObject::CreateChildWindow(HWND, ObjectPlacement& placement) {
    // The control starts with an empty rectangle because its size and its offset in the container
    // come from the placement's layout. The object's id serves as the control id.
    return MakeControl<CSSButton>(placement, [&](CSSButton& button, CSSWindow* parent) {
        return button.Create(m_text.Get(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CSSRect(0, 0, 0, 0), parent,
                             GetId());
    });
}

BOOL ButtonObject::OnChildNotify(ObjectPlacement& placement, UINT code) {
    FormControlWindow* window = WindowOf(placement);
    if (code != BN_CLICKED || !window)
        return FALSE;
    CSSView* view = window->GetView();
    // A click counts only if the cell edit in progress can be ended; otherwise the host hears
    // nothing, yet the notification is still reported as handled. The pin spans the notice, during
    // which the host may act on the view.
    if (view && view->EndCellEdit(TRUE)) {
        ViewPin pin(view);
        view->NotifyObjClick(this);
        // The host may have removed the button or repainted the pane meanwhile.
        if (FormControlWindow::IsLive(window) && window->GetControlWindow())
            window->ReturnFocus();
    }
    return TRUE;
}

//===-- The linked kinds ----------------------------------------------------------===//

BOOL LinkedControl::ActivatesOnClick(ModelView& view) {
    CSSView* sheetView = SheetViewOf(view);
    const bool selected = sheetView && sheetView->GetSelection().ContainsObject(this);
    // GetKeyState returns a negative value while the key is down, so a result of 0 or more means
    // Ctrl is up. A selected object, or a press with Ctrl held, is left to the sheet for selecting
    // and dragging.
    return !selected && ::GetKeyState(VK_CONTROL) >= 0;
}

// Although const, this can set off a recalculation, so that a linked control reports what its cell
// holds now. If the object is gone afterwards, the method returns without reading any member and
// leaves `value` unset.
int32_t LinkedControl::GetValue(int32_t& value) const {
    CSSSheet* sheet = GetSheet();
    CSSBook* book = sheet ? sheet->GetBook() : nullptr;
    if (IsLinked() && book) {
        SheetAnchor anchor(*sheet);
        RecalcIfAutomatic(*book, true);
        if (!StillThere(anchor, this))
            return SSErrorObjectNotFound;
    }
    value = m_value;
    return SSErrorNone;
}

int32_t LinkedControl::SetValue(int32_t value) {
    return ChangeValue(value, true);
}

// The common path for user input, host calls and recalculation. `writeCell` is true when the
// control is the source of the value, and false when the value came from the linked cell, which
// then must not be overwritten.
int32_t LinkedControl::ChangeValue(int32_t value, bool writeCell) {
    if (!Accepts(value))
        return SSErrorBadArgument;
    // Also ends the echo: if writing the cell leads back here through UpdateFromCells with the
    // same value, m_value already holds it and nothing more is written or announced.
    if (value == m_value)
        return SSErrorNone;
    m_value = value;
    ShowValue();
    CSSSheet* sheet = GetSheet();
    if (!sheet)
        return SSErrorNone;
    // Stored first; writing the cell and the notices may reach the host, which may
    // remove the object.
    SheetAnchor anchor(*sheet);
    if (writeCell && IsLinked()) {
        WriteCell(*sheet);
        // If the object was removed during the write, `this` and `sheet` may no longer exist, so
        // the method leaves without using either. The change itself did take place, hence no
        // error.
        if (!StillThere(anchor, this))
            return SSErrorNone;
        if (CSSBook* book = sheet->GetBook()) {
            // The notice counts rows and columns from 1: a link to row 0, column 2 is announced as
            // 1, 3. The record lives on the stack, so receivers may use it only during the call.
            NotifyCellRecord position{m_row + 1, m_column + 1};
            book->NotifyViews(kNotifyEntryComing, 0, reinterpret_cast<intptr_t>(&position));
        }
        if (!StillThere(anchor, this))
            return SSErrorNone;
    }
    CSSBook* book = sheet->GetBook();
    if (!book)
        return SSErrorNone;
    // The test is repeated for each view because the notice to an earlier one may have removed the
    // object; it comes first so that nothing of the object is read after that. m_value is read at
    // each call, so a later view gets the newest value if a notice changed it.
    ForEachView(book->GetFirstView(), [&](ModelView* view) {
        if (StillThere(anchor, this) && view->GetSheet() == sheet)
            view->NotifyObjValueChanged(this, m_value);
    });
    return SSErrorNone;
}

void LinkedControl::UpdateFromCells() {
    CSSSheet* sheet = GetSheet();
    if (!IsLinked() || !sheet)
        return;
    // A value that Accepts refuses is dropped by ChangeValue before anything changes, so the
    // control then simply keeps its state.
    try {
        int32_t value = 0;
        // The cell is only read: a formula there must stay a formula.
        if (ValueFromCell(*sheet, value))
            ChangeValue(value, false);
    } catch (const CSSMemoryException&) {
        // The control keeps its value until the next recalculation.
    }
}

// Copies the fields alone: no window is updated, no cell written and no view told. The callers
// bring the windows up to date afterwards, the check box through ShowValue and the drop-down list
// through Refill.
void LinkedControl::CopyLink(const LinkedControl& source) {
    m_row = source.m_row;
    m_column = source.m_column;
    m_linkType = source.m_linkType;
    m_value = source.m_value;
}

void LinkedControl::SetLinkFromFile(int32_t linkType, uint16_t row, uint16_t column) {
    // A cell the sheet cannot hold cannot be written or followed.
    if (linkType <= kLinkNone || linkType > kLinkText || row > kMaxRow || column > kMaxCol) {
        // A refused link is cleared as a whole, so no stale row or column stays behind. The limits
        // are tested on the unsigned values, before the narrowing to int16_t below could turn a
        // large one negative.
        m_linkType = kLinkNone;
        m_row = m_column = 0;
        return;
    }
    m_linkType = linkType;
    m_row = int16_t(row);
    m_column = int16_t(column);
}

//===-- Check box ---------------------------------------------------------------===//

GraphicObject* CheckBoxObject::CloneEmpty(CSSSheet* sheet) const {
    return new CheckBoxObject(sheet);
}

void CheckBoxObject::CopyAttributes(const GraphicObject& source) {
    HostedObject::CopyAttributes(source);
    const auto& box = static_cast<const CheckBoxObject&>(source);
    CopyLink(box);
    if (SetText(box.m_text.Get()) != SSErrorNone)
        throw CSSMemoryException();
    // Comes last because CopyLink took over the value without showing it.
    ShowValue();
}

void CheckBoxObject::AfterCreate(ModelView& view) {
    SetText(NumberedText(IDS_NEW_CHECKBOX_TEXT, GetId(), "CheckBox %u").c_str());
    HostedObject::AfterCreate(view);
}

int32_t CheckBoxObject::SetCellLink(int32_t linkType, uint32_t cell) {
    // Every nonzero type becomes 1, since a check box has just one way to be linked.
    m_linkType = linkType != 0 ? 1 : 0;
    if (m_linkType) {
        // `cell` holds the row in its low 16 bits and the column in its high 16: row 4, column 2
        // is 0x00020004, or 131076. Unlinking leaves the old row and column stored, and
        // GetCellLink goes on reporting them.
        m_row = int16_t(cell & 0xFFFF);
        m_column = int16_t(cell >> 16);
    }
    return SSErrorNone;
}

int32_t CheckBoxObject::GetCellLink(int32_t& linkType, uint32_t& cell) const {
    linkType = m_linkType;
    // The inner casts to uint16_t prevent sign extension: a negative row widened directly would
    // set all the high bits and spoil the column.
    cell = uint32_t(uint16_t(m_row)) | uint32_t(uint16_t(m_column)) << 16;
    return SSErrorNone;
}

int32_t CheckBoxObject::SetText(const char* text) {
    if (const int32_t code = m_text.Set(text))
        return code;
    ShowTextInWindows(*this, m_text.Get());
    return SSErrorNone;
}

int32_t CheckBoxObject::GetText(char* buffer, uint32_t size) const {
    return m_text.CopyTo(buffer, size);
}

// BM_SETCHECK sends no BN_CLICKED, so showing a value does not come back through OnChildNotify.
void CheckBoxObject::ShowValue() {
    for (ObjectPlacement* p = GetPlacements(); p; p = p->nextOfObject)
        if (HWND window = p->GetChildWindow())
            ::SendMessageA(window, BM_SETCHECK, m_value ? BST_CHECKED : BST_UNCHECKED, 0);
}

int CheckBoxObject::WriteCell(CSSSheet& sheet) {
    return sheet.SetCellLogical(CellRef(m_row, m_column), m_value != 0);
}

bool CheckBoxObject::ValueFromCell(CSSSheet& sheet, int32_t& value) {
    // A missing or blank cell gives no value, so the box keeps its state instead of being cleared.
    if (!sheet.GetCellAt(CellRef(m_row, m_column)))
        return false;
    FormulaValue cell;
    sheet.GetCellValue(cell, m_row, m_column);
    if (cell.IsBlank())
        return false;
    value = cell.IsTrue() ? 1 : 0;
    return true;
}

void CheckBoxObject::DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect&) {
    const POINT unit = PointUnit();
    FillFace(state, CSSRect(0, 0, w - 1, h - 1), COLOR_BTNFACE);
    // An 11-point box one point in, vertically centred and kept inside the object.
    CSSRect box(unit.x, std::max<int32_t>(0, h / 2 - (11 * unit.y) / 2), std::min<int32_t>(12 * unit.x, w),
                0);
    // Worked from the already clamped top. With one-pixel points and h = 20 the top is 10 - 5 = 5
    // and the bottom 16, an 11 by 11 box from x = 1 to 12. With h = 8 the top is held at 0 and the
    // bottom at 8.
    box.bottom = std::min<int32_t>(box.top + 11 * unit.y, h);
    FrameFace(state, box, COLOR_WINDOW);
    HDC dc = state.GetDC()->GetSafeHdc();
    // The checked mark is a cross from corner to corner. LineTo leaves out its end pixel, but that
    // pixel lies on the box's frame, so no gap shows.
    if (m_value == 1) {
        state.SelectLineStyle(PackLineStyle(0, 0, 0, false));
        ::MoveToEx(dc, box.left, box.top, nullptr);
        ::LineTo(dc, box.right - 1, box.bottom - 1);
        ::MoveToEx(dc, box.right - 1, box.top, nullptr);
        ::LineTo(dc, box.left, box.bottom - 1);
    }
    // Leaves five and a half points after the box: with one-pixel points and the box ending at 12,
    // the text starts at 12 + 5 = 17. An object too narrow for that gets no text.
    const int32_t textLeft = box.right + (11 * unit.x) / 2;
    if (textLeft < w)
        DrawFaceText(state, GetSheet(), 1, m_text.Get(), CSSRect(textLeft, 0, w, h), DT_LEFT);
}

HWND CheckBoxObject::CreateChildWindow(HWND, ObjectPlacement& placement) {
    const HWND box = MakeControl<CSSButton>(placement, [&](CSSButton& button, CSSWindow* parent) {
        // BS_AUTOCHECKBOX makes the control switch its own mark before it sends BN_CLICKED;
        // OnChildNotify relies on this.
        return button.Create(m_text.Get(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CSSRect(0, 0, 0, 0),
                             parent, GetId());
    });
    // Set directly rather than through ShowValue, which walks the object's placement list: this
    // placement may not be in the list until it has its control.
    if (box)
        ::SendMessageA(box, BM_SETCHECK, m_value ? BST_CHECKED : BST_UNCHECKED, 0);
    return box;
}

BOOL CheckBoxObject::OnChildNotify(ObjectPlacement& placement, UINT code) {
    FormControlWindow* container = WindowOf(placement);
    if (code != BN_CLICKED || !container)
        return FALSE;
    CSSView* view = container->GetView();
    HWND window = container->GetControlWindow();
    if (view && window && view->EndCellEdit(TRUE)) {
        ViewPin pin(view);
        // The control has already switched its mark, so this reads the new state and not the one
        // before the click.
        const bool checked = ::SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SetValue(checked ? 1 : 0);
        // SetValue can reach the host, which may remove the object and with it the container, so
        // the address is checked before anything is called on it.
        if (FormControlWindow::IsLive(container) && container->GetControlWindow())
            container->ReturnFocus();
    }
    return TRUE;
}

//===-- Drop-down list ------------------------------------------------------------===//

DropDownObject::DropDownObject(CSSSheet* sheet) : LinkedControl(sheet) {
    // -1 stands for no selection, the same value that CB_GETCURSEL returns and CB_SETCURSEL
    // accepts for it.
    m_value = -1;
}

GraphicObject* DropDownObject::CloneEmpty(CSSSheet* sheet) const {
    return new DropDownObject(sheet);
}

void DropDownObject::CopyAttributes(const GraphicObject& source) {
    HostedObject::CopyAttributes(source);
    const auto& list = static_cast<const DropDownObject&>(source);
    // The items must be in place before Refill, which checks the copied value against their count
    // and resets it when it lies past the end.
    if (m_items.SetItemsFromText(list.m_items.Text()) != SSErrorNone)
        throw CSSMemoryException();
    CopyLink(list);
    Refill();
}

BOOL DropDownObject::HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                             int32_t& cursor) {
    // Only the box is hit, not the room its list drops into.
    if (CSSView* sheetView = SheetViewOf(view))
        for (ObjectPlacement* p = GetPlacements(); p; p = p->nextOfObject)
            if (p->GetPane() && p->GetPane()->GetView() == sheetView && p->GetChildWindow()) {
                RECT client{};
                ::GetClientRect(p->GetChildWindow(), &client);
                // A client rectangle starts at 0, 0, so its right and bottom are the width and
                // height. The first windowed placement in this view decides; without one, the size
                // passed in stays in use.
                w = client.right, h = client.bottom;
                break;
            }
    return HostedObject::HitTest(view, w, h, x, y, selected, cursor);
}

int32_t DropDownObject::SetCellLink(int32_t linkType, uint32_t cell) {
    if (linkType < kLinkNone || linkType > kLinkText)
        return SSErrorBadArgument;
    // Only stores the link: neither the cell nor the control's value changes until the next change
    // of value or update from the cells.
    m_linkType = linkType;
    if (linkType != kLinkNone) {
        m_row = int16_t(cell & 0xFFFF);
        m_column = int16_t(cell >> 16);
    }
    return SSErrorNone;
}

int32_t DropDownObject::GetCellLink(int32_t& linkType, uint32_t& cell) const {
    linkType = m_linkType;
    cell = uint32_t(uint16_t(m_row)) | uint32_t(uint16_t(m_column)) << 16;
    return SSErrorNone;
}

int32_t DropDownObject::GetItemCount(int32_t& count) const {
    count = m_items.GetItemCount();
    return SSErrorNone;
}

// The shared end of the calls that change items: the windows are refilled only after a success,
// and the list's own code is returned unaltered.
int32_t DropDownObject::AfterItemChange(int32_t code) {
    if (code == SSErrorNone)
        Refill();
    return code;
}

int32_t DropDownObject::SetItem(int32_t index, const char* text) {
    if (index < 0 || index >= m_items.GetItemCount())
        return SSErrorBadArgument;
    // A null text counts as an empty item here, and likewise when adding or inserting.
    return AfterItemChange(m_items.ReplaceItem(index, text ? text : ""));
}

int32_t DropDownObject::GetItem(int32_t index, char* buffer, uint32_t size) const {
    if (!buffer || size == 0)
        return SSErrorBufTooShort;
    return m_items.GetItemText(index, buffer, size);
}

int32_t DropDownObject::AddItem(const char* text) {
    return AfterItemChange(m_items.AppendItem(text ? text : ""));
}

int32_t DropDownObject::InsertItem(int32_t index, const char* text) {
    return AfterItemChange(m_items.InsertItem(index, text ? text : ""));
}

int32_t DropDownObject::DeleteItem(int32_t index) {
    return AfterItemChange(m_items.DeleteItem(index));
}

int32_t DropDownObject::SetItems(const char* text) {
    return AfterItemChange(m_items.SetItemsFromText(text));
}

int32_t DropDownObject::GetItems(char* buffer, uint32_t size) const {
    if (!buffer || size == 0)
        return SSErrorBufTooShort;
    return m_items.GetText(buffer, size);
}

// Emptying the box also drops its selection, so both callers set the selection again afterwards.
// The box is made without CBS_SORT, so added strings keep their order and an index in the box
// equals the index in m_items.
void DropDownObject::FillBox(HWND box) const {
    ::SendMessageA(box, CB_RESETCONTENT, 0, 0);
    const int count = m_items.GetItemCount();
    std::string item;
    for (int i = 0; i < count; ++i) {
        const char* start = m_items.FindItem(i);
        // FindItem points into the text that holds the whole list, where an item's end is known
        // only through ItemLength; the copy supplies the terminator that the message needs.
        item.assign(start, ItemList::ItemLength(start));
        ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
}

void DropDownObject::Refill() {
    for (ObjectPlacement* p = GetPlacements(); p; p = p->nextOfObject)
        if (HWND box = p->GetChildWindow())
            FillBox(box);
    // Items deleted under the selection leave it past the end: then there is none.
    if (m_value >= m_items.GetItemCount() || m_value < -1)
        SetValue(-1);
    // Needed even when the value did not change, because filling the boxes has cleared their
    // selection.
    ShowValue();
}

// A value of -1 becomes the all-ones WPARAM, which clears the selection. CB_SETCURSEL sends no
// CBN_SELCHANGE, so this does not start another SetValue.
void DropDownObject::ShowValue() {
    for (ObjectPlacement* p = GetPlacements(); p; p = p->nextOfObject)
        if (HWND box = p->GetChildWindow())
            ::SendMessageA(box, CB_SETCURSEL, WPARAM(m_value), 0);
}

int DropDownObject::WriteCell(CSSSheet& sheet) {
    const CellRef cell(m_row, m_column);
    // An index link stores the position counted from 0, so the third item is written as 2 and no
    // selection as -1.
    if (m_linkType == kLinkIndex)
        return sheet.SetCellNumber(cell, m_value);
    if (m_value < 0) {
        // No item chosen: the cell holds no item's text any more either.
        return sheet.ClearRange(m_row, m_column, m_row, m_column, false, false, ZtClearValues, false);
    }
    const char* start = m_items.FindItem(m_value);
    if (!start)
        return SSErrorNone;
    const std::string text(start, ItemList::ItemLength(start));
    return sheet.SetCellText(cell, text.c_str());
}

bool DropDownObject::ValueFromCell(CSSSheet& sheet, int32_t& value) {
    if (!sheet.GetCellAt(CellRef(m_row, m_column)))
        return false;
    FormulaValue cell;
    sheet.GetCellValue(cell, m_row, m_column);
    if (cell.IsBlank())
        return false;
    if (m_linkType == kLinkText && cell.IsText()) {
        const char* text = cell.TextPtr();
        const size_t length = std::strlen(text);
        const int count = m_items.GetItemCount();
        for (int i = 0; i < count; ++i) {
            const char* start = m_items.FindItem(i);
            // Comparing the lengths first keeps memcmp inside the item and stops "App" from
            // matching "Apple". The match is exact to the byte, case included, and the first of
            // several equal items wins.
            if (ItemList::ItemLength(start) == length && std::memcmp(start, text, length) == 0) {
                value = i;
                return true;
            }
        }
        // A text that names no item chooses none of them: the selection stays.
        return false;
    }
    // Reached for an index link, and also for a text link whose cell holds something other than
    // text, which is then taken as an index.
    const double number = cell.IsNumber() ? cell.GetNumber() : cell.NumberOrZero();
    // Cuts toward zero, so 2.9 selects item 2 and -0.5 gives item 0.
    const double whole = std::trunc(number);
    // Tested before the cast, because converting a double outside the int32_t range is undefined;
    // NaN and infinities are refused too. Whether the index fits the list is left to Accepts in
    // ChangeValue.
    if (!std::isfinite(whole) || whole < -2147483648.0 || whole > 2147483647.0)
        return false;
    value = int32_t(whole);
    return true;
}

void DropDownObject::DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect&) {
    const POINT unit = PointUnit();
    const char* start = m_value >= 0 ? m_items.FindItem(m_value) : nullptr;
    const std::string text = start ? std::string(start, ItemList::ItemLength(start)) : std::string();
    // The font has to be selected before it is measured, since the text height sets the size of
    // the whole face. If that fails, the context's current font is measured instead.
    try {
        state.SelectFontRecord(BookFont(GetSheet(), 0));
    } catch (...) {
    }
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(
        state.GetDC()->GetAttribDC() ? state.GetDC()->GetAttribDC() : state.GetDC()->GetSafeHdc(), &metrics);
    // The metrics start at zero, so a failed query yields a height of 1 and not 0.
    const int32_t textHeight = std::max<int32_t>(1, metrics.tmHeight);
    // For text 13 pixels high, one-pixel points and w = 100, the face is 17 high, or h if that is
    // less. The square starts at 100 - 13 = 87, and the mark's corner lands at 87 + 6 - 1 = 92, 8
    // - 1 = 7.
    const int32_t faceHeight = std::min<int32_t>(textHeight + 4 * unit.y, h);
    FrameFace(state, CSSRect(0, 0, w, faceHeight), COLOR_BTNFACE);
    const int32_t squareLeft = std::max<int32_t>(0, w - textHeight);
    // Reaches one pixel into the square so that the two frames share a line instead of showing a
    // double one.
    FrameFace(state, CSSRect(0, 0, squareLeft + 1, faceHeight), COLOR_WINDOW);
    // The mark: 3 pixels wide and 2 high in the middle of the square.
    const int32_t markX = squareLeft + (w - squareLeft) / 2 - 1;
    const int32_t markY = faceHeight / 2 - 1;
    // Without an outline, Rectangle fills one pixel less each way, so the 4 by 3 call below leaves
    // a mark of 3 by 2.
    state.SelectLineStyle(PackLineStyle(0, 255, 0, false));
    state.SelectSolidFill(RGB(0, 0, 0), TRUE);
    ::Rectangle(state.GetDC()->GetSafeHdc(), markX, markY, markX + 4, markY + 3);
    // The text box ends where the square begins, so a long item is cut off there and does not run
    // over the mark.
    DrawFaceText(state, GetSheet(), 0, text.c_str(), CSSRect(4, 0, squareLeft, faceHeight), DT_LEFT);
}

HWND DropDownObject::CreateChildWindow(HWND, ObjectPlacement& placement) {
    const HWND box = MakeControl<CSSComboBox>(placement, [&](CSSComboBox& list, CSSWindow* parent) {
        return list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CSSRect(0, 0, 0, 0), parent,
                           GetId());
    });
    if (box) {
        // The items go in before the selection, since an index can be selected only once its item
        // exists.
        FillBox(box);
        ::SendMessageA(box, CB_SETCURSEL, WPARAM(m_value), 0);
    }
    return box;
}

BOOL DropDownObject::OnChildNotify(ObjectPlacement& placement, UINT code) {
    FormControlWindow* container = WindowOf(placement);
    CSSView* view = container ? container->GetView() : nullptr;
    HWND box = container ? container->GetControlWindow() : nullptr;
    if (!view || !box)
        return FALSE;
    switch (code) {
    case CBN_SELCHANGE:
        // While the cell edit cannot be ended, the new choice is not taken over into the object.
        if (view->EndCellEdit(TRUE)) {
            ViewPin pin(view);
            // With nothing chosen CB_GETCURSEL returns CB_ERR, which is -1 and so already this
            // class's value for no selection.
            SetValue(int32_t(::SendMessageA(box, CB_GETCURSEL, 0, 0)));
        }
        return TRUE;
    case CBN_DROPDOWN:
        // If the cell edit cannot be ended, the list is closed again at once, before the user can
        // choose from it.
        if (!view->EndCellEdit(TRUE))
            ::SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
        return FALSE;
    case CBN_CLOSEUP:
        // Done whether or not an item was chosen, so the keyboard goes back to the sheet once the
        // list closes.
        container->ReturnFocus();
        return TRUE;
    default:
        return FALSE;
    }
}

//===-- Making them --------------------------------------------------------------===//

GraphicObject* NewFormControlKind(int32_t type, CSSSheet* sheet) {
    // The caller receives a newly allocated object to own, or null when the type is none of these
    // three kinds.
    switch (type) {
    case kObjButton:
        return new ButtonObject(sheet);
    case kObjCheckBox:
        return new CheckBoxObject(sheet);
    case kObjDropDown:
        return new DropDownObject(sheet);
    default:
        return nullptr;
    }
}
