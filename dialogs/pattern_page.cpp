//===- dialogs/pattern_page.cpp - The Patterns page of the format dialogs ------===//

#include "dialogs/pattern_page.h"

#include "foundation/data_exchange.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/palette.h"
#include "view/pattern_brush_cache.h"
#include "view/sheet_view.h"

namespace {

// Edits one fill, either in a cell-format description or on the view's selected objects, through
// three pickers and a drawn sample. OnInitDialog turns the stored fill into a picker position and
// two palette indexes. These are kept as two pairs: foreground and background as stored, and
// pattern and fill choices as shown, swapped for the solid pattern. Each picker change rereads all
// the pickers, settles automatic colours, and rebuilds the stored pair. OnOK converts that pair
// back for whichever target the constructor chose, so it relies on OnInitDialog having run first.
constexpr int32_t kSolidPattern = 1;
constexpr int32_t kLastAutomaticIndex = 7;

// The lower bound matters: kMixed is -2 and must not count as automatic.
bool IsAutomatic(int32_t choice) {
    return choice >= 0 && choice <= kLastAutomaticIndex;
}

// Rough brightness from 0 (black) to 765 (white), with the three channels weighted equally.
int ColorSum(COLORREF color) {
    return GetRValue(color) + GetGValue(color) + GetBValue(color);
}

} // namespace

//===-- The sample ------------------------------------------------------------===//

void CPatternPage::CPatternSample::DrawItem(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    // The background is cleared before any early return, so a mixed fill or a missing brush leaves
    // a blank sample rather than old pixels.
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    const CSSPalette* palette = m_page.Palette();
    if (palette == nullptr || m_page.m_pattern == kMixed || m_page.m_foreground == kMixed ||
        m_page.m_background == kMixed) {
        return;
    }
    // Brushes are looked up by the file's pattern number, while the page holds a picker position,
    // hence the conversion.
    CSSBrush* brush = ScreenPatternBrushes().GetBrush(PatternToFileIndex(m_page.m_pattern));
    if (brush == nullptr || brush->GetHandle() == nullptr) {
        return;
    }
    HPALETTE oldPalette = nullptr;
    if (palette->GetHandle() != nullptr) {
        // The palette must be selected and realized before colours are set, so that on a palette
        // display they map to the workbook's own entries.
        oldPalette = SelectPalette(dc, palette->GetHandle(), TRUE);
        RealizePalette(dc);
    }
    // The brushes draw their pattern in the text colour over the background colour;
    // for the solid pattern the stored foreground is already the fill colour.
    const COLORREF oldText = SetTextColor(dc, palette->GetColorRef(m_page.m_foreground));
    const COLORREF oldBack = SetBkColor(dc, palette->GetColorRef(m_page.m_background));
    HGDIOBJ oldBrush = SelectObject(dc, brush->GetHandle());
    PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
    // The DC belongs to the control's paint and the brush to the cache, so everything selected
    // here is put back before returning.
    SelectObject(dc, oldBrush);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    if (oldPalette != nullptr) {
        SelectPalette(dc, oldPalette, TRUE);
    }
}

//===-- CPatternPage ----------------------------------------------------------===//

CPatternPage::CPatternPage(CellFormatDesc& desc, CSSView* view) : m_desc(&desc), m_view(view) {}

// Object mode is marked by a null m_desc. Until OnInitDialog converts it, m_pattern holds the
// file's number, not a picker position. If the view reports an error, all three values stay kMixed
// and the page is unavailable.
CPatternPage::CPatternPage(CSSView& view) : m_desc(nullptr), m_view(&view) {
    int32_t pattern = 0, foreground = 0, background = 0;
    m_available = view.GetPattern(pattern, foreground, background) == 0;
    if (m_available) {
        m_pattern = pattern;
        m_foreground = foreground;
        m_background = background;
    }
}

// The description's book wins over the view's, because the view may be null in cell mode. The
// result is null when neither gives a book, and callers must allow for that.
const CSSPalette* CPatternPage::Palette() const {
    CSSBook* book = m_desc != nullptr ? m_desc->book : nullptr;
    if (book == nullptr && m_view != nullptr) {
        book = m_view->GetBook();
    }
    return book != nullptr ? book->GetPalette() : nullptr;
}

BOOL CPatternPage::OnInitDialog() {
    const CSSPalette* palette = Palette();
    if (m_desc != nullptr) {
        // The description holds RGB colours but the pickers select by index, so each colour
        // becomes its nearest palette entry, or 0 without a palette.
        auto nearest = [palette](COLORREF color) {
            return palette != nullptr ? palette->NearestIndex(color, kPaletteSize, -1) : 0;
        };
        m_foreground = m_desc->IsDefined(ZtCellPatternFG) ? nearest(m_desc->patternForeground) : kMixed;
        m_background = m_desc->IsDefined(ZtCellPatternBG) ? nearest(m_desc->patternBackground) : kMixed;
        m_pattern = m_desc->IsDefined(ZtCellPatternStyle) ? m_desc->pattern : kMixed;
    }
    CSSDialogPage::OnInitDialog();
    // The description and the objects both give the file's pattern number: it becomes
    // a picker position here, once (converting twice swaps positions and numbers back
    // for some patterns and shows others as different ones).
    if (m_pattern != kMixed) {
        m_pattern = PatternFromFileIndex(m_pattern);
    }
    // A solid fill shows only its stored foreground, which the user thinks of as the fill colour.
    // The two colours therefore trade places for the pickers, and OnPickerChanged trades them
    // back.
    const bool solid = m_pattern == kSolidPattern;
    m_fillChoice = solid ? m_foreground : m_background;
    m_patternColorChoice = solid ? m_background : m_foreground;

    m_patternColorPicker = std::make_unique<CColorSwatchPicker>(this, palette);
    m_fillColorPicker = std::make_unique<CColorSwatchPicker>(this, palette);
    m_patternPicker = std::make_unique<CPatternPicker>(this, palette);
    m_patternColorPicker->SetAutomaticValue(0);
    m_fillColorPicker->SetAutomaticValue(1);
    // Runs once the colour pickers exist, so that it can also update their automatic values, and
    // before the selections are made from its result.
    ApplyAutomaticContrast();
    SelectColorChoice(*m_patternColorPicker, m_patternColorChoice);
    SelectColorChoice(*m_fillColorPicker, m_fillChoice);
    // The grid counts from 0 and keeps "none" in its extra row: position 1 selects cell 0,
    // position 18 selects cell 17, and 0 selects the extra row.
    m_patternPicker->SetSelection(m_pattern == kMixed ? kPickerNothing
                                  : m_pattern == 0    ? kPickerExtraRow
                                                      : m_pattern - 1);
    m_patternPicker->SetColors(m_patternColorChoice, m_fillChoice);
    m_patternColorPicker->Bind(IDC_PATTERN_COLOR);
    m_fillColorPicker->Bind(IDC_PATTERN_FILL_COLOR);
    m_patternPicker->Bind(IDC_PATTERN_GRID);
    CSSDataExchange bind(this, FALSE);
    bind.Control(IDC_PATTERN_SAMPLE, m_sample);
    return TRUE;
}

void CPatternPage::SelectColorChoice(CColorSwatchPicker& picker, int32_t choice) {
    if (choice == kMixed) {
        picker.SetSelection(kPickerNothing);
    } else {
        picker.SelectColor(choice); // 0 to 7 select "Automatic"
    }
}

void CPatternPage::ApplyAutomaticContrast() {
    const bool fillAutomatic = IsAutomatic(m_fillChoice);
    const bool patternAutomatic = IsAutomatic(m_patternColorChoice);
    const CSSPalette* palette = Palette();
    // Gives index 1 against a dark colour and 0 against a light one. Pure red sums to 255, below
    // 385, and gives 1; yellow sums to 510 and gives 0.
    auto standOutFrom = [palette](int32_t other) -> int32_t {
        return palette != nullptr && ColorSum(palette->GetRGB(other)) < 385 ? 1 : 0;
    };
    // Both automatic must be tested first: otherwise each would be contrasted with the other's
    // placeholder index instead of taking the fixed pair 0 on 1.
    if (fillAutomatic && patternAutomatic) {
        m_patternColorChoice = 0;
        m_fillChoice = 1;
    } else if (fillAutomatic && m_patternColorChoice != kMixed) {
        m_fillChoice = standOutFrom(m_patternColorChoice);
    } else if (patternAutomatic && m_fillChoice != kMixed) {
        m_patternColorChoice = standOutFrom(m_fillChoice);
    } else {
        // Two real colours, or an automatic one beside a mixed one, leave nothing to settle.
        return;
    }
    if (m_fillColorPicker != nullptr && IsAutomatic(m_fillChoice)) {
        m_fillColorPicker->SetAutomaticValue(m_fillChoice);
    }
    if (m_patternColorPicker != nullptr && IsAutomatic(m_patternColorChoice)) {
        m_patternColorPicker->SetAutomaticValue(m_patternColorChoice);
    }
}

void CPatternPage::OnPickerChanged() {
    // A change notice can be handled only when all three pickers exist, since all are read
    // together.
    if (m_patternPicker == nullptr || m_fillColorPicker == nullptr || m_patternColorPicker == nullptr) {
        return;
    }
    m_fillChoice = m_fillColorPicker->GetColorChoice();
    m_patternColorChoice = m_patternColorPicker->GetColorChoice();
    const int32_t selection = m_patternPicker->GetSelection();
    // Reverses the mapping in OnInitDialog: cell 0 becomes position 1, and the extra row becomes
    // 0.
    m_pattern = selection == kPickerNothing ? kMixed : selection == kPickerExtraRow ? 0 : selection + 1;
    ApplyAutomaticContrast();
    m_patternPicker->SetColors(m_patternColorChoice, m_fillChoice);
    if (m_sample.GetSafeHwnd() != nullptr) {
        InvalidateRect(m_sample.GetSafeHwnd(), nullptr, FALSE);
    }
    // Done after the contrast step, so the stored pair receives the settled automatic colours.
    const bool solid = m_pattern == kSolidPattern;
    m_foreground = solid ? m_fillChoice : m_patternColorChoice;
    m_background = solid ? m_patternColorChoice : m_fillChoice;
}

INT_PTR CPatternPage::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message's parameters are ignored: whichever picker changed, all three are read again.
    if (message == WM_USER) {
        OnPickerChanged();
        return TRUE;
    }
    return CSSDialogPage::DlgProc(message, wParam, lParam);
}

void CPatternPage::OnOK() {
    CSSDialogPage::OnOK();
    if (m_desc == nullptr) {
        // Object mode writes only if the constructor managed to read a fill.
        if (m_view == nullptr || !m_available) {
            return;
        }
        const int32_t code =
            m_view->SetObjectsPattern(PatternToFileIndex(m_pattern), static_cast<uint8_t>(m_foreground),
                                      static_cast<uint8_t>(m_background));
        if (code != 0) {
            m_view->ShowErrorMessage(code, nullptr);
        }
        return;
    }
    const CSSPalette* palette = Palette();
    auto rgbOf = [palette](int32_t index) { return palette != nullptr ? palette->GetRGB(index) : 0; };
    // A mixed value clears its defined flag and leaves the stored value alone, so an undecided
    // attribute is not written as a real one.
    m_desc->SetDefined(ZtCellPatternStyle, m_pattern != kMixed);
    if (m_pattern != kMixed) {
        m_desc->pattern = static_cast<uint16_t>(PatternToFileIndex(m_pattern));
    }
    m_desc->SetDefined(ZtCellPatternFG, m_foreground != kMixed);
    if (m_foreground != kMixed) {
        m_desc->patternForeground = rgbOf(m_foreground);
    }
    m_desc->SetDefined(ZtCellPatternBG, m_background != kMixed);
    if (m_background != kMixed) {
        m_desc->patternBackground = rgbOf(m_background);
    }
}

std::unique_ptr<CSSDialogPage> NewPatternsPage(CellFormatDesc& desc, CSSView* view) {
    return std::make_unique<CPatternPage>(desc, view);
}

std::unique_ptr<CSSDialogPage> NewObjectPatternsPage(CSSView& view) {
    // The page itself asks the view for the fill while being built; if that failed, it is
    // discarded here.
    auto page = std::make_unique<CPatternPage>(view);
    if (!page->IsAvailable()) {
        return nullptr;
    }
    return page;
}
