//===- dialogs/format_object_dialog.cpp - The Format Object dialog --------------===//

#include "dialogs/format_object_dialog.h"

#include "dialogs/colour_picker.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/pattern_page.h"
#include "dialogs/property_page.h"
#include "foundation/data_exchange.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "view/sheet_view.h"

#include <new>
#include <string>

//===-- Name ----------------------------------------------------------------------===//

CObjectNamePage::CObjectNamePage(CSSView& view, const GraphicObject& object) : m_view(view) {
    if (const char* name = object.GetName())
        CSSStrCopyFit(m_name, name, sizeof m_name);
    // Building the label allocates memory. Running out here costs only the label, which goes
    // blank, and the name can still be edited.
    try {
        const std::string label =
            SubstituteResourceText(IDS_OBJECT_NAME_LABEL, std::to_string(object.GetId()).c_str());
        CSSStrCopyFit(m_label, label.c_str(), sizeof m_label);
    } catch (const std::bad_alloc&) {
        m_label[0] = '\0';
    }
}

void CObjectNamePage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Text(kNameEdit, m_name, static_cast<int>(sizeof m_name));
    // The label is the page's own text: it is written, never read back.
    if (!exchange->IsSaving())
        exchange->Text(kLabel, m_label, static_cast<int>(sizeof m_label));
}

// The name is set for the selection as a whole, although the page was filled from one object. A
// refusal is reported after the fact and does not stop the page from closing through this method.
void CObjectNamePage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (const int32_t code = m_view.SetSelectedObjectsName(m_name))
        m_view.ShowErrorMessage(code, nullptr);
}

//===-- Line Style ----------------------------------------------------------------===//

CLineStylePage::CLineStylePage(CSSView& view) : m_view(view) {
    // Reads the selected objects' line attributes into m_line. If that fails, IsAvailable keeps
    // the page out of the dialog and OnOK writes nothing.
    m_available = view.ForEachSelectedObject(m_line) == SSErrorNone;
}

CLineStylePage::~CLineStylePage() = default;

// All three pickers are created before ShowChosenColor, which uses them together, and they get
// their selections before they are bound to their controls.
BOOL CLineStylePage::OnInitDialog() {
    CSSDialogPage::OnInitDialog();
    const CSSBook* book = m_view.GetBook();
    const CSSPalette* palette = book != nullptr ? book->GetPalette() : nullptr;
    m_stylePicker = std::make_unique<CLinePicker>(this, palette, CLinePicker::Variant::Style);
    m_weightPicker = std::make_unique<CLinePicker>(this, palette, CLinePicker::Variant::Weight);
    m_colorPicker = std::make_unique<CColorSwatchPicker>(this, palette);
    m_colorPicker->SetAutomaticValue(0);
    // No line is not an ordinary style index: it is shown as the picker's extra row, and OnOK
    // translates that row back.
    m_stylePicker->SetSelection(m_line.style == kNoLineStyle ? kPickerExtraRow : m_line.style);
    m_weightPicker->SetSelection(m_line.weight);
    // Entries 0 to 7 are the automatic ones, which SelectColor shows as "Automatic".
    m_colorPicker->SelectColor(m_line.colour);
    ShowChosenColor();
    m_stylePicker->Bind(kStylePicker);
    m_weightPicker->Bind(kWeightPicker);
    m_colorPicker->Bind(kColorPicker);
    return TRUE;
}

// Falls back to the loaded colour when the picker does not exist yet or reports no choice, so an
// untouched picker preserves it.
int32_t CLineStylePage::ChosenColor() const {
    const int32_t choice = m_colorPicker != nullptr ? m_colorPicker->GetColorChoice() : kPickerNothing;
    return choice == kPickerNothing ? m_line.colour : choice;
}

// Redraws the style and weight samples in the chosen colour. Both pickers must exist, which the
// callers ensure.
void CLineStylePage::ShowChosenColor() {
    const auto colour = static_cast<uint16_t>(ChosenColor());
    m_stylePicker->SetColor(colour);
    m_weightPicker->SetColor(colour);
}

INT_PTR CLineStylePage::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages can arrive before OnInitDialog has made the pickers, hence the null test; until
    // then WM_USER goes to the base class.
    if (message == WM_USER && m_stylePicker != nullptr) {
        ShowChosenColor();
        return TRUE;
    }
    return CSSDialogPage::DlgProc(message, wParam, lParam);
}

void CLineStylePage::OnOK() {
    CSSDialogPage::OnOK();
    // The pickers are null until OnInitDialog has run, so a page whose window was never created
    // leaves the objects unchanged.
    if (!m_available || m_stylePicker == nullptr)
        return;
    const int32_t style = m_stylePicker->GetSelection();
    const int32_t weight = m_weightPicker->GetSelection();
    // A negative selection means nothing was picked and keeps the loaded value: with m_line.style
    // at 3 and a selection of -1, style 3 is written again. The weight works the same way, without
    // the extra row.
    const int32_t chosenStyle = style == kPickerExtraRow ? kNoLineStyle : style < 0 ? m_line.style : style;
    const int32_t chosenWeight = weight < 0 ? m_line.weight : weight;
    const int32_t code =
        m_view.SetObjectsLineStyle(chosenStyle, static_cast<uint8_t>(ChosenColor()), chosenWeight, 7);
    if (code != SSErrorNone)
        m_view.ShowErrorMessage(code, nullptr);
}

//===-- The dialog ------------------------------------------------------------------===//

CFormatObjectDlg::CFormatObjectDlg(DWORD mask, CSSView& view)
    : CSSTabbedDialog(IDS_FORMAT_OBJECT_CAPTION, &view) {
    // As in Format Cells, bit 31 inverts the mask: 0x80000000 becomes 0x7FFFFFFF, which asks for
    // all pages.
    if ((mask & 0x80000000u) != 0)
        mask = ~mask;
    // The first selected object decides which pages appear. With none, the dialog has no pages and
    // GetResultCode reports the error.
    GraphicObject* object = view.GetSelection().GetObjectAt(0);
    if (object == nullptr)
        return;
    try {
        // A chart is known by its data, not by a name a click could call.
        if ((mask & kObjectNamePageBit) != 0 && object->GetType() != kObjChart) {
            m_name = std::make_unique<CObjectNamePage>(view, *object);
            AddPage(m_name.get());
        }
        if ((mask & kObjectOptionsPageBit) != 0) {
            // The member takes ownership of the new page. An object type may answer null, which
            // means it has no options tab.
            m_options.reset(object->CreateOptionsPage(view));
            if (m_options != nullptr)
                AddPage(m_options.get());
        }
        if ((mask & kObjectPatternsPageBit) != 0 && (m_patterns = NewObjectPatternsPage(view)) != nullptr)
            AddPage(m_patterns.get());
        if ((mask & kObjectLineStylePageBit) != 0) {
            // The page has to be built before it can say whether it is available; an unavailable
            // one stays owned here but gets no tab.
            m_lineStyle = std::make_unique<CLineStylePage>(view);
            if (m_lineStyle->IsAvailable())
                AddPage(m_lineStyle.get());
        }
    } catch (const std::bad_alloc&) {
        // Converts the standard exception into the one RunFormatObjectDialog catches.
        ThrowMemoryException();
    }
}

CFormatObjectDlg::~CFormatObjectDlg() = default;

// Derived from the page count alone, so it covers both a missing object and a mask that matched no
// page.
int32_t CFormatObjectDlg::GetResultCode() const noexcept {
    return GetPageCount() > 0 ? SSErrorNone : SSErrorInvalidObjectType;
}

int32_t RunFormatObjectDialog(CSSView& view, DWORD mask) {
    try {
        CFormatObjectDlg dialog(mask, view);
        // Nothing is shown when no page was added. The dialog's answer is not needed afterwards,
        // because the Name and Line Style pages apply their changes in their own OnOK.
        if (const int32_t code = dialog.GetResultCode())
            return code;
        view.DoModalDialog(dialog);
        return SSErrorNone;
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
}
