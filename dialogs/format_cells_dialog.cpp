//===- dialogs/format_cells_dialog.cpp - The Format Cells dialog -----------------===//

#include "dialogs/format_cells_dialog.h"

#include "dialogs/dialog_texts.h"
#include "fileio/excel5_reader.h"
#include "foundation/data_exchange.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/number_rendering.h"
#include "model/sheet.h"
#include "values/formula_value.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

/// The category list's entries, in the order of string 12434.
enum NumberCategory : int {
    // These values double as list box indexes: OnInitDialog selects by them and FillFormatList
    // compares LB_GETCURSEL with them. The lines of the resource string and the enumerators must
    // therefore stay in step, and the list box must keep insertion order.
    kCategoryAll = 0,
    kCategoryCurrency = 1,
    kCategoryFixed = 2,
    kCategoryPercent = 3,
    kCategoryFraction = 4,
    kCategoryScientific = 5,
    kCategoryDate = 6,
    kCategoryTime = 7,
};

/// Copies text into buffer (size bytes), cut to fit.
void CopyText(char* buffer, size_t size, const char* text) {
    // size must be at least 1, since size - 1 would wrap at 0. A 300-character text in a 256-byte
    // buffer is cut to 255 bytes plus the terminator; a null text gives an empty string.
    const size_t length = text ? std::min(std::strlen(text), size - 1) : 0;
    if (length != 0)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

/// The view's active cell, or false when it holds no cell.
bool ActiveCellValue(CSSView& view, FormulaValue& value) {
    // value is filled only when the answer is true, so callers must test the result before using
    // it.
    const CSSSheet* sheet = view.GetSheet();
    const CellRef active = view.GetActiveCell();
    if (sheet == nullptr || sheet->GetCellAt(active) == nullptr)
        return false;
    sheet->GetCellValue(value, active.GetRow(), active.GetCol());
    return true;
}

/// After loading, a box whose value is given loses its third state: the user may not
/// return it to "leave as it is".
void DropThirdStateIfGiven(CSSButton& box, int state) {
    // Needs the button attached first: the exchange's Control call has to come before this one, or
    // the null window handle makes it do nothing.
    if (state != BST_INDETERMINATE && box.GetSafeHwnd() != nullptr)
        box.DropThirdState();
}

// Indexed by FormatCellsExternalPage: Font 0, Border 1, Patterns 2. The slots start null, so a
// page without an installed maker is simply absent; a new enumerator needs a larger array.
std::array<FormatCellsPageMaker, 3> g_externalPageMakers{};

// Returns null both when no maker is installed and when the maker itself yields none; the dialog
// then adds no tab.
std::unique_ptr<CSSDialogPage> MakeExternalPage(FormatCellsExternalPage page, CellFormatDesc& desc,
                                                CSSView& view) {
    const FormatCellsPageMaker maker = g_externalPageMakers[static_cast<size_t>(page)];
    return maker ? maker(desc, view) : nullptr;
}

} // namespace

// Replaces whatever maker was there. The table is read while a dialog is being constructed, so a
// change affects only dialogs built later.
void SetFormatCellsPageMaker(FormatCellsExternalPage page, FormatCellsPageMaker maker) noexcept {
    g_externalPageMakers[static_cast<size_t>(page)] = maker;
}

//===-- Number page -----------------------------------------------------------===//

int CNumberPage::CategoryOfKind(uint32_t kind, bool dateSelected, bool hasDatePart) {
    // With a date-and-time kind, the answer depends on what the user is browsing. A format showing
    // a date part matches Date while Date is selected and Time otherwise, so it is listed under
    // both; one without a date part is listed under Time alone.
    switch (kind) {
    case ZtNumberType:
        return kCategoryFixed;
    case ZtCurrencyType:
        return kCategoryCurrency;
    case ZtDateType:
        return kCategoryDate;
    case ZtDateTimeType:
        return dateSelected && hasDatePart ? kCategoryDate : kCategoryTime;
    case ZtPercentType:
        return kCategoryPercent;
    case ZtFractionType:
        return kCategoryFraction;
    case ZtScientificType:
        return kCategoryScientific;
    default:
        return -1;
    }
}

// Puts the text in m_format before the base call, which loads the edit from it. The lists are
// filled afterwards, categories first, because FillFormatList filters by the category selected at
// that moment.
BOOL CNumberPage::OnInitDialog() {
    if (m_desc.IsDefined(ZtCellNumberFormat))
        CopyText(m_format, sizeof m_format, m_view.GetNumberFormatText(m_desc.numberFormat, FALSE, -1));
    else
        m_format[0] = '\0';
    const BOOL result = CFormatCellsPage::OnInitDialog();
    FillCategoryList();
    int category = kCategoryAll;
    if (m_format[0] != '\0') {
        // Only the first section decides the opening category. With both flags false, a
        // date-and-time format opens under Time; a kind that maps to -1 stays under All.
        const int own = CategoryOfKind(m_desc.numberFormat.Section(0).kind, false, false);
        if (own >= 0)
            category = own;
    }
    SendDlgItemMessageA(m_hWnd, kCategoryList, LB_SETCURSEL, static_cast<WPARAM>(category), 0);
    FillFormatList();
    PostRefresh();
    return result;
}

// Splits the resource text at newlines, one entry per line. A trailing newline adds no blank
// entry, but an empty line in the middle ends the loop, because the next character is then a
// newline that yields an empty string only once per line.
void CNumberPage::FillCategoryList() {
    const ResourceString lines(kNumberCategoriesTextId);
    const char* at = lines.GetText();
    while (at != nullptr && *at != '\0') {
        const char* end = std::strchr(at, '\n');
        const std::string line = end ? std::string(at, end) : std::string(at);
        SendDlgItemMessageA(m_hWnd, kCategoryList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        at = end ? end + 1 : nullptr;
    }
}

// Rebuilds the list from the book's table, so it must run again after each category change. The
// entry whose text equals m_format is selected, which is why m_format has to be current on entry.
void CNumberPage::FillFormatList() {
    const HWND list = GetDlgItem(m_hWnd, kFormatList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    CSSBook* book = m_view.GetBook();
    if (book == nullptr)
        return;
    const auto selected = static_cast<int>(SendDlgItemMessageA(m_hWnd, kCategoryList, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL answers -1 when nothing is selected, and that counts as All just as index 0
    // does.
    const bool all = selected <= kCategoryAll;
    const CSSObTable& formats = book->NumberFormats();
    for (int i = 0; i < formats.GetSize(); ++i) {
        const auto* format = dynamic_cast<const NumberFormatEntry*>(formats.RecordAt(i));
        // A placeholder stands for a slot the file did not fill: it is no format to offer.
        if (format == nullptr || (format->GetFlagWord() & kNumberFormatPlaceholder) != 0)
            continue;
        const FormatSection& first = format->Section(0);
        const bool hasDatePart = (first.flags & FormatShowsDate) != 0;
        if (!all && CategoryOfKind(first.kind, selected == kCategoryDate, hasDatePart) != selected)
            continue;
        const std::string text = m_view.GetNumberFormatText(*format, FALSE, -1);
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so marking the current format here
        // does not run the list's handler in OnCommand.
        if (at >= 0 && text == m_format)
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

// Posted rather than called, so the sample is worked out after the current handler has returned
// and the controls have settled.
void CNumberPage::PostRefresh() {
    PostMessageA(m_hWnd, kRefreshSample, 0, 0);
}

// Takes the text from the edit, not from the last exchange, so the sample follows typing. Empty or
// unreadable text, or an active position without a cell, leaves sample empty and clears the
// control.
void CNumberPage::RefreshSample() {
    GetDlgItemTextA(m_hWnd, kFormatEdit, m_format, sizeof m_format);
    std::string sample;
    FormulaValue value;
    // The order of the conditions matters: the text is read into the description's own format
    // first, and that format then renders the value. This touches m_desc before OK, but OnOK alone
    // decides whether the attribute counts as given.
    if (m_format[0] != '\0' && m_view.SetNumberFormatText(m_desc.numberFormat, m_format, FALSE) == 0 &&
        ActiveCellValue(m_view, value)) {
        // The rendered text comes back through shared render state, so that state is reset before
        // FormatValue and read straight after it.
        ResetFormatRenderState();
        m_desc.numberFormat.FormatValue(value);
        sample = TheFormatRenderState().output;
    }
    SetDlgItemTextA(m_hWnd, kSample, sample.c_str());
}

BOOL CNumberPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kFormatEdit && code == EN_CHANGE) {
        PostRefresh();
        return TRUE;
    }
    if (id == kCategoryList && code == LBN_SELCHANGE) {
        // Fetches text typed since the last refresh, so that FillFormatList can select the
        // matching entry in the new category.
        GetDlgItemTextA(m_hWnd, kFormatEdit, m_format, sizeof m_format);
        FillFormatList();
        PostRefresh();
        return TRUE;
    }
    if (id == kFormatList && code == LBN_SELCHANGE) {
        const HWND list = GetDlgItem(m_hWnd, kFormatList);
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // LB_GETTEXTLEN leaves out the terminator, hence the strict comparison: 1023 characters
        // plus the null just fill the 1024 bytes, while 1024 would overrun m_format. Without a
        // selection length is -1 and the edit keeps its text.
        const LRESULT length = at >= 0 ? SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) : -1;
        if (length >= 0 && length < kFormatTextBytes) {
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(m_format));
            SetDlgItemTextA(m_hWnd, kFormatEdit, m_format);
        }
        PostRefresh();
        return TRUE;
    }
    return CFormatCellsPage::OnCommand(wParam, lParam);
}

INT_PTR CNumberPage::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRefreshSample) {
        RefreshSample();
        return TRUE;
    }
    return CFormatCellsPage::DlgProc(message, wParam, lParam);
}

void CNumberPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Text(kFormatEdit, m_format, sizeof m_format);
    // An empty text passes without a check, because OnOK turns it into an attribute that is not
    // given, leaving the cells' formats alone.
    if (!exchange->IsSaving() || m_format[0] == '\0')
        return;
    // Besides checking the text, this call stores the format in the description, so OnOK has only
    // the defined bit left to set.
    if (m_view.SetNumberFormatText(m_desc.numberFormat, m_format, FALSE) != 0) {
        // The typed text goes in as text: it is never read as a format of the message.
        const std::string message = SubstituteResourceText(kInvalidCustomFormatTextId, m_format);
        m_view.ErrorBox(message.c_str(), nullptr);
        exchange->PrepareEditCtrl(kFormatEdit);
        exchange->Fail();
    }
}

void CNumberPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    m_desc.SetDefined(ZtCellNumberFormat, m_format[0] != '\0');
}

//===-- Alignment page --------------------------------------------------------===//

namespace {

/// The list has no Justify entry: it shows as Fill, and Center Across Cells moves up.
int HorizontalIndexOf(uint32_t alignment) {
    // The two mappings are not full inverses. If J is the value of kAlignJustify, J shows at index
    // J - 1 and J + 1 at index J; going back, index J gives J + 1, but index J - 1 gives J - 1, so
    // Justify comes back as Fill.
    const int index = static_cast<int>(alignment);
    return index >= int{kAlignJustify} ? index - 1 : index;
}

uint32_t HorizontalAlignmentOf(int index) {
    return static_cast<uint32_t>(index >= int{kAlignJustify} ? index + 1 : index);
}

} // namespace

BOOL CAlignmentPage::OnInitDialog() {
    // An index of -1 stands for an alignment that is not given and leaves the combo box without a
    // selection.
    m_horizontal =
        m_desc.IsDefined(ZtCellAlignHorizontal) ? HorizontalIndexOf(m_desc.horizontalAlignment) : -1;
    m_wrap = m_desc.IsDefined(ZtCellWordWrap) ? (m_desc.wrap != 0 ? BST_CHECKED : BST_UNCHECKED)
                                              : BST_INDETERMINATE;
    m_vertical = m_desc.IsDefined(ZtCellAlignVertical) ? static_cast<int>(m_desc.verticalAlignment) : -1;
    const BOOL result = CFormatCellsPage::OnInitDialog();
    // Cleared after the base call, so that nothing done while loading the controls can count as
    // the user's choice.
    m_horizontalChanged = false;
    return result;
}

BOOL CAlignmentPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only notes the choice, then passes the message on, so the base class still sees every
    // command.
    if (LOWORD(wParam) == kHorizontalList && HIWORD(wParam) == CBN_SELCHANGE)
        m_horizontalChanged = true;
    return CFormatCellsPage::OnCommand(wParam, lParam);
}

void CAlignmentPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->ComboIndex(kHorizontalList, m_horizontal);
    exchange->ComboIndex(kVerticalList, m_vertical);
    // Attaches the box before its state is exchanged, and so before DropThirdStateIfGiven needs
    // its window handle.
    exchange->Control(kWrapBox, m_wrapBox);
    exchange->Check(kWrapBox, m_wrap);
    if (!exchange->IsSaving())
        DropThirdStateIfGiven(m_wrapBox, m_wrap);
}

void CAlignmentPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Without a choice by the user, both the value and its defined bit stay as loaded. Writing
    // back unconditionally would turn a selection of justified cells into filled ones.
    if (m_horizontalChanged) {
        m_desc.SetDefined(ZtCellAlignHorizontal, m_horizontal >= 0);
        if (m_horizontal >= 0)
            m_desc.horizontalAlignment = HorizontalAlignmentOf(m_horizontal);
    }
    // Wrapping and vertical alignment need no changed flag, since each state maps to one value: an
    // untouched control writes back what was loaded, and an indeterminate or blank one clears the
    // bit.
    m_desc.SetDefined(ZtCellWordWrap, m_wrap != BST_INDETERMINATE);
    if (m_wrap != BST_INDETERMINATE)
        m_desc.wrap = m_wrap == BST_CHECKED ? 1 : 0;
    m_desc.SetDefined(ZtCellAlignVertical, m_vertical >= 0);
    if (m_vertical >= 0)
        m_desc.verticalAlignment = static_cast<uint32_t>(m_vertical);
}

//===-- Protection page -------------------------------------------------------===//

namespace {

// Folds the defined bit and the value into one check box state; TakeBoxState undoes it on OK.
int BoxStateOf(const CellFormatDesc& desc, uint32_t bit, bool value) {
    if (!desc.IsDefined(bit))
        return BST_INDETERMINATE;
    return value ? BST_CHECKED : BST_UNCHECKED;
}

// An indeterminate box clears the bit and leaves value as it was, since a value that is not given
// carries no meaning.
void TakeBoxState(CellFormatDesc& desc, uint32_t bit, bool& value, int state) {
    desc.SetDefined(bit, state != BST_INDETERMINATE);
    if (state != BST_INDETERMINATE)
        value = state == BST_CHECKED;
}

} // namespace

BOOL CProtectionPage::OnInitDialog() {
    m_locked = BoxStateOf(m_desc, ZtCellProtectionLocked, m_desc.locked);
    m_hidden = BoxStateOf(m_desc, ZtCellProtectionHidden, m_desc.hidden);
    return CFormatCellsPage::OnInitDialog();
}

void CProtectionPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Control(kHiddenBox, m_hiddenBox);
    exchange->Control(kLockedBox, m_lockedBox);
    exchange->Check(kHiddenBox, m_hidden);
    exchange->Check(kLockedBox, m_locked);
    // Done on loading only: a box that starts with a known state becomes two-state, while one that
    // starts indeterminate lets the user return to that state.
    if (!exchange->IsSaving()) {
        DropThirdStateIfGiven(m_hiddenBox, m_hidden);
        DropThirdStateIfGiven(m_lockedBox, m_locked);
    }
}

void CProtectionPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    TakeBoxState(m_desc, ZtCellProtectionLocked, m_desc.locked, m_locked);
    TakeBoxState(m_desc, ZtCellProtectionHidden, m_desc.hidden, m_hidden);
}

//===-- Validation page -------------------------------------------------------===//

BOOL CValidationPage::OnInitDialog() {
    m_rule[0] = '\0';
    m_text[0] = '\0';
    const CellRef active = m_view.GetActiveCell();
    if (m_desc.IsDefined(ZtCellValidationRule) && m_desc.validationFormula != nullptr &&
        m_desc.book != nullptr) {
        bool fits = true;
        // The rule is written out relative to the active cell, the same cell used to compile it
        // again on saving, so the references in the text read the same both ways. When fits comes
        // back false the edit stays empty, and the stored rule survives unless the user types
        // something.
        const char* text = ValidationFormulaText(*m_desc.book, active.GetRow(), active.GetCol(),
                                                 *m_desc.validationFormula, fits);
        if (fits)
            CopyText(m_rule, sizeof m_rule, text);
    }
    if (m_desc.IsDefined(ZtCellValidationText))
        CopyText(m_text, sizeof m_text, m_desc.validationText.GetText());
    const BOOL result = CFormatCellsPage::OnInitDialog();
    // Loading the edits is no change by the user.
    m_ruleChanged = false;
    // Together with m_ruleChanged this decides what OnOK marks as given, so both must be cleared
    // after the base call has filled the edits.
    m_textChanged = false;
    return result;
}

BOOL CValidationPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == EN_CHANGE) {
        if (LOWORD(wParam) == kRuleEdit)
            m_ruleChanged = true;
        else if (LOWORD(wParam) == kTextEdit)
            m_textChanged = true;
    }
    return CFormatCellsPage::OnCommand(wParam, lParam);
}

void CValidationPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Text(kRuleEdit, m_rule, sizeof m_rule);
    exchange->Text(kTextEdit, m_text, sizeof m_text);
    // An untouched rule is not compiled again, so changing only the message text cannot be refused
    // because of the rule.
    if (!exchange->IsSaving() || !m_ruleChanged || m_desc.book == nullptr)
        return;
    // A scratch rule only checks the text; the description takes it with OK.
    ValidationRule scratch;
    const CellRef active = m_view.GetActiveCell();
    // Any nonzero code is shown to the user, puts the focus target on the rule edit and fails the
    // exchange, so OnOK leaves before it touches the description.
    if (const int code = scratch.Set(*m_desc.book, active.GetRow(), active.GetCol(), m_rule, m_text)) {
        m_view.ShowErrorMessage(code, nullptr);
        exchange->PrepareEditCtrl(kRuleEdit);
        exchange->Fail();
    }
}

void CValidationPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (m_ruleChanged && m_desc.book != nullptr) {
        // The old formula goes first, so an emptied edit leaves the description with no formula;
        // the bit set below then marks that as the user's change.
        m_desc.SetValidationFormula(nullptr);
        if (m_rule[0] != '\0') {
            const CellRef active = m_view.GetActiveCell();
            CompiledFormula* compiled = nullptr;
            const int code =
                CompileValidationFormula(*m_desc.book, active.GetRow(), active.GetCol(), m_rule, compiled);
            // Owns the compiled formula from here on: it is freed if compiling failed, and
            // release() hands it to the description otherwise.
            CompiledFormulaPtr rule(compiled);
            if (code == 0)
                m_desc.SetValidationFormula(rule.release());
        }
    }
    // The bits follow the changed flags, not the texts: an untouched page clears both, even where
    // the selection had supplied a rule or message.
    m_desc.SetDefined(ZtCellValidationRule, m_ruleChanged);
    m_desc.SetDefined(ZtCellValidationText, m_textChanged);
    if (m_textChanged)
        m_desc.validationText.Assign(m_text);
}

//===-- The dialog ------------------------------------------------------------===//

CFormatCellsDlg::CFormatCellsDlg(DWORD mask, CSSView& view)
    : CSSTabbedDialog(kFormatCellsCaptionId, &view), m_view(view),
      m_desc(std::make_unique<CellFormatDesc>(view.GetBook(), false)) {
    // Bit 31 turns the mask into a list of pages to leave out: 0x80000001 becomes 0x7FFFFFFE,
    // which asks for every page except Number.
    if ((mask & 0x80000000u) != 0)
        mask = ~mask;
    // The pages keep a reference to this object. m_desc is declared ahead of the page members, so
    // it is destroyed after them.
    CellFormatDesc& desc = *m_desc;
    const bool cellsSelected = view.GetSelection().GetRangeCount() > 0;
    // The mask and the selection must both allow a page; needsCells marks those that make sense
    // only for a cell range.
    const auto wanted = [&](DWORD bit, bool needsCells) {
        return (mask & bit) != 0 && (cellsSelected || !needsCells);
    };
    // AddPage gets a bare pointer while the member keeps ownership. The order of these blocks sets
    // the order of the tabs.
    if (wanted(kNumberPageBit, true)) {
        m_number = std::make_unique<CNumberPage>(desc, view);
        AddPage(m_number.get());
    }
    if (wanted(kAlignmentPageBit, false)) {
        m_alignment = std::make_unique<CAlignmentPage>(desc, view);
        AddPage(m_alignment.get());
    }
    if (wanted(kFontPageBit, false) && (m_font = MakeExternalPage(FormatCellsExternalPage::Font, desc, view)))
        AddPage(m_font.get());
    if (wanted(kBorderPageBit, false) &&
        (m_border = MakeExternalPage(FormatCellsExternalPage::Border, desc, view)))
        AddPage(m_border.get());
    if (wanted(kPatternsPageBit, false) &&
        (m_patterns = MakeExternalPage(FormatCellsExternalPage::Patterns, desc, view)))
        AddPage(m_patterns.get());
    if (wanted(kProtectionPageBit, true)) {
        m_protection = std::make_unique<CProtectionPage>(desc, view);
        AddPage(m_protection.get());
    }
    if (wanted(kValidationPageBit, true)) {
        m_validation = std::make_unique<CValidationPage>(desc, view);
        AddPage(m_validation.get());
    }
    // The description is filled only now, after the pages were built over it, so a page must read
    // it in OnInitDialog and not in its constructor.
    m_resultCode = GetPageCount() == 0 ? SSErrorSelection : view.GetSelectionCellFormat(desc);
}

// Defined here because the header only declares CellFormatDesc, and unique_ptr needs the complete
// type to delete it.
CFormatCellsDlg::~CFormatCellsDlg() = default;

// On OK the pages have already written their parts into m_desc, so one call applies them all; any
// other answer drops the description unused.
INT_PTR CFormatCellsDlg::RunOverView() {
    const INT_PTR answer = m_view.DoModalDialog(*this);
    // What the apply answers is the cells' business; the dialog has done its part.
    if (answer == IDOK)
        m_view.ApplyFormatToSelection(*m_desc);
    return answer;
}

int32_t RunFormatCellsDialog(CSSView& view, DWORD mask) {
    // Turns the memory exception into an error code, so callers deal with codes alone for that
    // failure. Other exceptions pass through.
    try {
        CFormatCellsDlg dialog(mask, view);
        if (const int32_t code = dialog.GetResultCode())
            return code;
        dialog.RunOverView();
        return SSErrorNone;
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
}
