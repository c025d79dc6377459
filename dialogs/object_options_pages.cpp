//===- dialogs/object_options_pages.cpp - The form controls' Options pages ------===//

#include "dialogs/object_options_pages.h"

#include "dialogs/reference_exchange.h"
#include "foundation/data_exchange.h"
#include "foundation/error_codes.h"
#include "model/graphic_object.h"
#include "model/reference_text.h"
#include "view/objects/form_controls.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cstring>

namespace {

/// The linked cell's word: the row in the low 16 bits, the column in the high.
uint32_t CellWord(CellRef cell) {
    // Each part is cut to 16 bits before it is widened, so neither can spill into the other half.
    // Row 5 and column 3 give 0x00030005; LoadCell takes the word apart again.
    return uint32_t(uint16_t(cell.GetRow())) | uint32_t(uint16_t(cell.GetCol())) << 16;
}

/// Whether `text` holds anything but blanks.
bool HasText(const char* text) {
    // Compares the length of the leading blanks with the whole length: two spaces give 2 and 2, so
    // no text; " A1" gives 1 and 3, so text.
    return std::strspn(text, " \t") != std::strlen(text);
}

} // namespace

//===-- What the pages share --------------------------------------------------------===//

void CObjectOptionsPage::LoadCell(char (&cell)[kCellBytes]) const {
    // Emptied first, so that an unlinked object and a failed query both show an empty field.
    cell[0] = '\0';
    int32_t linkType = kLinkNone;
    uint32_t word = 0;
    if (m_object.GetCellLink(linkType, word) != SSErrorNone || linkType == kLinkNone)
        return;
    RefToText(cell, sizeof cell, uint16_t(word & kRefRowMask), int(word >> 16), true);
}

void CObjectOptionsPage::LoadText(char (&text)[kTextBytes]) const {
    // A text longer than the field shows cut (code 5); the page edits what it shows.
    const int32_t code = m_object.GetText(text, sizeof text);
    // Any other error leaves the field empty instead of showing a partial text.
    if (code != SSErrorNone && code != SSErrorBufTooShort)
        text[0] = '\0';
}

// The cell is checked only while saving. A blank field passes, because ApplyCell takes it as the
// wish to remove the link.
void CObjectOptionsPage::ExchangeCell(CSSDataExchange& exchange, char (&cell)[kCellBytes]) {
    exchange.Text(kCellEdit, cell, static_cast<int>(sizeof cell));
    CellRef parsed;
    if (exchange.IsSaving() && HasText(cell) && !ParseCellRefText(cell, parsed))
        exchange.FailMessage(SSErrorBadRC, nullptr, nullptr);
}

int32_t CObjectOptionsPage::ApplyCell(const char* text, int32_t linkType) {
    CellRef cell;
    // Text that does not parse has already been refused by ExchangeCell when the page was saved,
    // so after a successful save this branch means a blank field.
    if (!HasText(text) || !ParseCellRefText(text, cell))
        return m_object.SetCellLink(kLinkNone, 0);
    return m_object.SetCellLink(linkType, CellWord(cell));
}

// Stays silent for SSErrorNone, so callers can pass a setter's result straight in.
void CObjectOptionsPage::ShowFailure(int32_t code) const {
    if (code != SSErrorNone)
        m_view.ShowErrorMessage(code, nullptr);
}

//===-- Button ----------------------------------------------------------------------===//

CObjectTextPage::CObjectTextPage(CSSView& view, GraphicObject& button)
    : CObjectOptionsPage(IDD_OBJECT_TEXT_PAGE, view, button) {
    LoadFromBook(0);
}

void CObjectTextPage::ResetDefaults() {
    m_text[0] = '\0';
}

BOOL CObjectTextPage::LoadFromBook(WPARAM) {
    LoadText(m_text);
    // The constructor calls this before the page has a window; then only the field is filled.
    if (GetSafeHwnd())
        UpdateData(FALSE);
    return TRUE;
}

void CObjectTextPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Text(kTextEdit, m_text, static_cast<int>(sizeof m_text));
}

void CObjectTextPage::OnOK() {
    if (UpdateData(TRUE))
        ShowFailure(m_object.SetText(m_text));
}

//===-- Check box -------------------------------------------------------------------===//

CObjectCellLinkPage::CObjectCellLinkPage(CSSView& view, GraphicObject& checkBox)
    : CObjectOptionsPage(IDD_OBJECT_CELL_LINK_PAGE, view, checkBox) {
    LoadFromBook(0);
}

void CObjectCellLinkPage::ResetDefaults() {
    m_cell[0] = '\0';
    m_text[0] = '\0';
}

BOOL CObjectCellLinkPage::LoadFromBook(WPARAM) {
    LoadCell(m_cell);
    LoadText(m_text);
    if (GetSafeHwnd())
        UpdateData(FALSE);
    return TRUE;
}

void CObjectCellLinkPage::DoDataExchange(CSSDataExchange* exchange) {
    ExchangeCell(*exchange, m_cell);
    exchange->Text(kTextEdit, m_text, static_cast<int>(sizeof m_text));
}

void CObjectCellLinkPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The link goes first, and if it is refused the object's text is left unchanged. A check box
    // is always linked with kLinkIndex.
    if (const int32_t code = ApplyCell(m_cell, kLinkIndex)) {
        ShowFailure(code);
        return;
    }
    ShowFailure(m_object.SetText(m_text));
}

//===-- Drop-down list --------------------------------------------------------------===//

CObjectListPage::CObjectListPage(CSSView& view, GraphicObject& list)
    : CObjectOptionsPage(IDD_OBJECT_LIST_PAGE, view, list) {
    LoadFromBook(0);
}

void CObjectListPage::ResetDefaults() {
    m_cell[0] = '\0';
    m_assignAsText = 0;
    // The vector serves as a raw character buffer for the edit, so a reset keeps its full size and
    // fills it with zeros.
    m_items.assign(kItemsBytes, '\0');
}

BOOL CObjectListPage::LoadFromBook(WPARAM) {
    LoadCell(m_cell);
    // LoadCell returns only the cell's text, so the link is queried again for its type.
    int32_t linkType = kLinkNone;
    uint32_t word = 0;
    m_assignAsText = m_object.GetCellLink(linkType, word) == SSErrorNone && linkType == kLinkText ? 1 : 0;
    // The field grows with the items, so that OK never writes back a cut list.
    size_t size = kItemsBytes;
    // Starts at kItemsBytes and doubles while the object reports a buffer that is too short. Any
    // other code ends the loop, and so does a size of 16 MiB (1 << 24) or more, which bounds the
    // memory used.
    for (;;) {
        m_items.assign(size, '\0');
        const int32_t code = m_object.GetItems(m_items.data(), static_cast<uint32_t>(size));
        if (code != SSErrorBufTooShort || size >= (size_t(1) << 24))
            break;
        size *= 2;
    }
    // Room for typing beyond the items the list has.
    m_items.resize(std::max(kItemsBytes, std::strlen(m_items.data()) + kItemsBytes), '\0');
    if (GetSafeHwnd())
        UpdateData(FALSE);
    return TRUE;
}

void CObjectListPage::DoDataExchange(CSSDataExchange* exchange) {
    ExchangeCell(*exchange, m_cell);
    exchange->Check(kAssignAsTextBox, m_assignAsText);
    // Passes the vector's present size, which LoadFromBook may have grown, and not the fixed
    // kItemsBytes.
    exchange->Text(kItemsEdit, m_items.data(), static_cast<int>(m_items.size()));
}

void CObjectListPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The check box decides how the linked cell is used: kLinkText when ticked, otherwise
    // kLinkIndex. The items are written only after the link was accepted.
    if (const int32_t code = ApplyCell(m_cell, m_assignAsText ? kLinkText : kLinkIndex)) {
        ShowFailure(code);
        return;
    }
    ShowFailure(m_object.SetItems(m_items.data()));
}

//===-- The maker -------------------------------------------------------------------===//

void InstallFormControlOptionsPages() noexcept {
    SetFormControlOptionsPageMaker([](CSSView& view, GraphicObject& control) -> CSSPropertyPage* {
        // One page class per control type. Null tells the caller that this type has no page here,
        // so the result must be tested before use.
        switch (control.GetType()) {
        case kObjButton:
            return new CObjectTextPage(view, control);
        case kObjCheckBox:
            return new CObjectCellLinkPage(view, control);
        case kObjDropDown:
            return new CObjectListPage(view, control);
        default:
            return nullptr;
        }
    });
}
