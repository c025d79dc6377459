//===- dialogs/font_page.cpp - The Font page and the installed font families ---===//

#include "dialogs/font_page.h"

#include "foundation/data_exchange.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/font_record.h"
#include "model/intl_settings.h"
#include "model/palette.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Called by GDI once per enumerated face and script; `data` is the vector being filled. Returning
// 1 continues the enumeration, so an unwanted entry is skipped without ending the list.
int CALLBACK CollectFamily(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data) {
    auto& families = *reinterpret_cast<std::vector<FontFamily>*>(data);
    const auto* extended = reinterpret_cast<const ENUMLOGFONTEXA*>(logFont);
    if ((fontType & RASTER_FONTTYPE) != 0 || logFont->lfFaceName[0] == '\0') {
        return 1;
    }
    // A leading "@" marks the vertical variant of a face, which would otherwise appear beside its
    // horizontal twin.
    if (logFont->lfFaceName[0] == '@' && GetSystemMetrics(SM_DBCSENABLED) != 0) {
        return 1;
    }
    // The entries of one family arrive together, one per script it offers.
    if (families.empty() || lstrcmpiA(families.back().face, logFont->lfFaceName) != 0) {
        // The flags come from the first entry of the family alone. Comparing with the last family
        // is enough because of the grouping: a face arriving as Western and then Greek gives one
        // family with two scripts.
        FontFamily family;
        lstrcpynA(family.face, logFont->lfFaceName, sizeof family.face);
        if (metrics->tmWeight >= FW_BOLD) {
            family.flags |= FontFamily::kBold;
        }
        if (metrics->tmItalic != 0) {
            family.flags |= FontFamily::kItalic;
        }
        families.push_back(std::move(family));
    }
    FontScript script;
    script.name = reinterpret_cast<const char*>(extended->elfScript);
    script.logFont = *logFont;
    families.back().scripts.push_back(std::move(script));
    return 1;
}

// A failed device context gives an empty list, and FontFamilyCache keeps that result for the rest
// of the process.
std::vector<FontFamily> EnumerateFamilies() {
    std::vector<FontFamily> families;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        return families;
    }
    LOGFONTA query{};
    // DEFAULT_CHARSET with an empty face name asks for every family in every character set it
    // supports.
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &query, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
    DeleteDC(dc);
    return families;
}

std::once_flag g_familiesOnce;
std::vector<FontFamily>* g_families = nullptr;

/// Colour entry i shows entry kStockEntries[i] of the system's default palette.
constexpr int kStockEntries[16] = {0, 1, 2, 3, 4, 5, 6, 12, 7, 13, 14, 15, 16, 17, 18, 19};
constexpr int kColorEntryCount = 16;

} // namespace

//===-- FontFamilyCache ------------------------------------------------------===//

const std::vector<FontFamily>& FontFamilyCache::Families() {
    // A function-local list would do, but IsBuilt must be answerable without building.
    std::call_once(g_familiesOnce, [] {
        // The list is never changed after this, so pointers to its elements stay valid; the page
        // stores them as item data in the face list. If the enumeration throws, call_once lets a
        // later call try again, and g_families is still null.
        static std::vector<FontFamily> families = EnumerateFamilies();
        g_families = &families;
    });
    return *g_families;
}

bool FontFamilyCache::IsBuilt() noexcept {
    return g_families != nullptr;
}

// The comparison ignores case but needs the whole name: "arial" finds "Arial", while "Ari" finds
// nothing. The first call may trigger the enumeration.
const FontFamily* FontFamilyCache::Find(const char* face) {
    if (face == nullptr) {
        return nullptr;
    }
    for (const FontFamily& family : Families()) {
        if (lstrcmpiA(family.face, face) == 0) {
            return &family;
        }
    }
    return nullptr;
}

//===-- The sample ------------------------------------------------------------===//

LRESULT CFontPage::CFontSample::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(GetSafeHwnd(), &paint);
        Paint(dc);
        EndPaint(GetSafeHwnd(), &paint);
        return 0;
    }
    // The caller supplies the device context in wParam here, so BeginPaint and EndPaint must not
    // be used.
    if (message == WM_PRINTCLIENT) {
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    return CSSWindow::WindowProc(message, wParam, lParam);
}

void CFontPage::CFontSample::Paint(HDC dc) {
    RECT client{};
    GetClientRect(GetSafeHwnd(), &client);
    // The whole client area is filled first, because the text is drawn transparently and would
    // otherwise land on top of the previous sample.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    char text[33] = {};
    GetWindowTextA(GetSafeHwnd(), text, sizeof text);
    // Until a sample font exists the context's own font is used. Font, mode and colour are put
    // back afterwards, since with WM_PRINTCLIENT the context belongs to someone else, and a font
    // still selected could not be deleted.
    const HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, textColor);
    DrawTextA(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr) {
        SelectObject(dc, oldFont);
    }
}

//===-- CFontPage -------------------------------------------------------------===//

CFontPage::CFontPage(CellFormatDesc& desc, CSSView* view) : m_desc(desc), m_view(view) {}

CFontPage::~CFontPage() {
    if (m_sampleFont != nullptr) {
        DeleteObject(m_sampleFont);
    }
}

COLORREF CFontPage::EntryColor(int index) {
    if (index < 0 || index >= kColorEntryCount) {
        return 0;
    }
    // The entry is looked up through the table: index 7 reads palette entry 12, index 8 reads
    // entry 7. If the lookup fails the zeroed entry gives black.
    PALETTEENTRY entry{};
    GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)),
                      static_cast<UINT>(kStockEntries[index]), 1, &entry);
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

int CFontPage::EntryOfColor(COLORREF color) {
    for (int i = kColorEntryCount - 1; i >= 0; --i) {
        // The mask drops the high byte of the COLORREF, which holds no part of the RGB value.
        if (EntryColor(i) == (color & 0xFFFFFF)) {
            return i;
        }
    }
    return -1;
}

const CSSPalette* CFontPage::Palette() const {
    return m_desc.book != nullptr ? m_desc.book->GetPalette() : nullptr;
}

BOOL CFontPage::OnInitDialog() {
    // The members are filled before the base call, because that call already loads the controls
    // from them.
    if (m_desc.IsDefined(ZtCellFontName) && m_desc.fontName.GetText() != nullptr) {
        lstrcpynA(m_face, m_desc.fontName.GetText(), sizeof m_face);
    }
    // The description holds twips, 20 to a point, and the division drops fractions: 220 gives 11,
    // 230 gives 11 too. Zero stands for an undefined size.
    m_size = m_desc.IsDefined(ZtCellFontSize) ? m_desc.fontSize / 20 : 0;
    // One list shows bold and italic together, so if either is undefined the whole style is.
    m_styleUndefined = !(m_desc.IsDefined(ZtCellFontBold) && m_desc.IsDefined(ZtCellFontItalic));
    m_bold = m_desc.bold ? 1 : 0;
    m_italic = m_desc.italic ? 1 : 0;
    // The values are those of a three-state check box: 0 off, 1 on, 2 mixed.
    m_underline = m_desc.IsDefined(ZtCellFontUnderline) ? (m_desc.underline ? 1 : 0) : 2;
    m_strikeout = m_desc.IsDefined(ZtCellFontStrikeout) ? (m_desc.strikeout ? 1 : 0) : 2;
    m_colorUndefined = !m_desc.IsDefined(ZtCellFontColor);
    m_color = m_desc.fontColor;
    m_charSetUndefined = !m_desc.IsDefined(ZtCellFontCharSet);
    m_charSet = m_desc.charSet;

    // The base fills the lists from the template's data and loads the controls once;
    // the face list exists only after binding, so the controls are loaded again.
    CSSDialogPage::OnInitDialog();
    CSSDataExchange bind(this, FALSE);
    bind.Control(IDC_FONT_SAMPLE, m_sample);
    SetWindowLongPtrA(m_sample.GetSafeHwnd(), GWL_STYLE,
                      GetWindowLongPtrA(m_sample.GetSafeHwnd(), GWL_STYLE) &
                          ~static_cast<LONG_PTR>(WS_BORDER));
    HWND faces = GetDlgItem(GetSafeHwnd(), IDC_FONT_FACE);
    for (const FontFamily& family : FontFamilyCache::Families()) {
        const LRESULT item = SendMessageA(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(family.face));
        if (item >= 0) {
            // The pointer goes to the index the list returned, which need not be the order of
            // adding if the list sorts. RebuildScripts reads it back to find the family without a
            // search by name.
            SendMessageA(faces, CB_SETITEMDATA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&family));
        }
    }
    UpdateData(FALSE);
    // Posted rather than called, so the sample is built after the initialisation has finished.
    PostMessageA(GetSafeHwnd(), kUpdateSample, 0, 0);
    return TRUE;
}

void CFontPage::DoDataExchange(CSSDataExchange* exchange) {
    // Bold counts 1 and italic 2, so regular is 0 and bold italic is 3; saving takes the two bits
    // apart again. For style and colour alike, -1 stands for undefined.
    int style = m_styleUndefined ? -1 : m_bold + 2 * m_italic;
    int color = m_colorUndefined ? -1 : EntryOfColor(m_color);
    if (exchange->IsSaving()) {
        // The list's text is read, not its index, so a typed face that is not installed is kept as
        // well.
        exchange->ComboText(IDC_FONT_FACE, m_face, sizeof m_face);
        exchange->ComboIndex(IDC_FONT_STYLE, style);
        char sizeText[8] = {};
        exchange->ComboText(IDC_FONT_SIZE, sizeText, sizeof sizeText);
        int32_t size = 0;
        if (m_sampling) {
            // The sample follows what is typed without a message for every keystroke:
            // a size that is no number yet, or out of range, keeps the sample's size.
            char* end = nullptr;
            const long typed = std::strtol(sizeText, &end, 10);
            // Digits may be followed by spaces and nothing else: "12 " counts as 12, "12x" does
            // not. For an empty text `end` stays at the start, so it is no number either.
            const bool whole = end != sizeText && end[strspn(end, " ")] == '\0';
            size = whole && typed >= kMinSize && typed <= kMaxSize ? static_cast<int32_t>(typed) : m_size;
        } else if (sizeText[strspn(sizeText, " ")] != '\0') {
            exchange->TextInt(IDC_FONT_SIZE, size);
            // The description keeps the height in twips in 16 bits.
            exchange->RangeInt(size, kMinSize, kMaxSize);
        }
        exchange->Check(IDC_FONT_STRIKEOUT, m_strikeout);
        exchange->Check(IDC_FONT_UNDERLINE, m_underline);
        exchange->ComboIndex(IDC_FONT_COLOR, color);
        m_size = size;
        m_styleUndefined = style < 0;
        if (!m_styleUndefined) {
            m_bold = style & 1;
            m_italic = (style >> 1) & 1;
        }
        m_colorUndefined = color < 0;
        if (!m_colorUndefined) {
            // The colour is taken from the table entry, so after saving it is one of the sixteen
            // list colours.
            m_color = EntryColor(color);
        }
        return;
    }
    exchange->ComboText(IDC_FONT_FACE, m_face, sizeof m_face);
    // Sent, not posted: the script list must match the new face before the loading goes on.
    // DlgProc routes it to RebuildScripts.
    SendMessageA(GetSafeHwnd(), kRebuildScripts, 0, 0);
    exchange->ComboIndex(IDC_FONT_STYLE, style);
    if (m_size == 0) {
        // An empty text would select the first size, as a prefix of every entry.
        SetDlgItemTextA(GetSafeHwnd(), IDC_FONT_SIZE, "");
    } else {
        char sizeText[16] = {};
        std::snprintf(sizeText, sizeof sizeText, "%d", static_cast<int>(m_size));
        exchange->ComboText(IDC_FONT_SIZE, sizeText, 8);
    }
    exchange->Check(IDC_FONT_STRIKEOUT, m_strikeout);
    exchange->Check(IDC_FONT_UNDERLINE, m_underline);
    exchange->ComboIndex(IDC_FONT_COLOR, color);
    // A defined effect cannot be set back to "mixed" by the user.
    for (auto [id, state] :
         {std::pair{IDC_FONT_STRIKEOUT, m_strikeout}, std::pair{IDC_FONT_UNDERLINE, m_underline}}) {
        if (state != 2) {
            // Changing the three-state box to a plain check box leaves the user just on and off to
            // click through.
            SendDlgItemMessageA(GetSafeHwnd(), id, BM_SETSTYLE, BS_AUTOCHECKBOX, FALSE);
        }
    }
}

void CFontPage::RebuildScripts() {
    HWND dialog = GetSafeHwnd();
    HWND faces = GetDlgItem(dialog, IDC_FONT_FACE);
    HWND scripts = GetDlgItem(dialog, IDC_FONT_SCRIPT);
    SendMessageA(scripts, CB_RESETCONTENT, 0, 0);
    const FontFamily* family = nullptr;
    const LRESULT selected = SendMessageA(faces, CB_GETCURSEL, 0, 0);
    // A typed face may leave no list entry selected. The edit text is then looked up by name; an
    // unknown face leaves the script list empty.
    if (selected >= 0) {
        family = reinterpret_cast<const FontFamily*>(SendMessageA(faces, CB_GETITEMDATA, selected, 0));
    }
    if (family == nullptr || reinterpret_cast<LRESULT>(family) == CB_ERR) {
        char face[256] = {};
        GetWindowTextA(faces, face, sizeof face);
        family = FontFamilyCache::Find(face);
    }
    if (family == nullptr) {
        return;
    }
    for (const FontScript& script : family->scripts) {
        const LRESULT item =
            SendMessageA(scripts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(script.name.c_str()));
        if (item >= 0) {
            // The character set is stored with each entry, so the code never has to interpret the
            // script's name.
            SendMessageA(scripts, CB_SETITEMDATA, static_cast<WPARAM>(item), script.logFont.lfCharSet);
        }
    }
    // An undefined character set shows no selected script, which keeps it undefined until the user
    // picks one.
    if (m_charSetUndefined) {
        return;
    }
    IntlSettings settings;
    LoadIntlSettings(settings);
    const int count = static_cast<int>(SendMessageA(scripts, CB_GETCOUNT, 0, 0));
    // The first of the three sets that the family offers wins: the page's own, then the one from
    // the international settings, then ANSI. m_charSet is not changed here, so returning to the
    // earlier face can select the original set again.
    for (uint8_t preferred : {m_charSet, settings.charSet, static_cast<uint8_t>(ANSI_CHARSET)}) {
        for (int i = 0; i < count; ++i) {
            if (static_cast<uint8_t>(SendMessageA(scripts, CB_GETITEMDATA, i, 0)) == preferred) {
                SendMessageA(scripts, CB_SETCURSEL, i, 0);
                return;
            }
        }
    }
}

// Reads the list rather than m_charSet, because RebuildScripts may have selected a substitute for
// a face that lacks the page's set.
uint8_t CFontPage::ChosenCharSet() const {
    HWND scripts = GetDlgItem(GetSafeHwnd(), IDC_FONT_SCRIPT);
    const LRESULT selected = SendMessageA(scripts, CB_GETCURSEL, 0, 0);
    if (!m_charSetUndefined && selected >= 0) {
        return static_cast<uint8_t>(SendMessageA(scripts, CB_GETITEMDATA, selected, 0));
    }
    return m_charSet;
}

void CFontPage::UpdateSample() {
    const uint8_t charSet = ChosenCharSet();
    // The flag makes DoDataExchange accept a half-typed size quietly. It must be cleared straight
    // after the call, or OK would skip its range check.
    m_sampling = true;
    const BOOL saved = UpdateData(TRUE);
    m_sampling = false;
    if (!saved) {
        return;
    }
    const CSSPalette* palette = Palette();
    // The index is needed just to build the record; the sample itself is painted with m_color, so
    // a description without a book still shows the right colour.
    const int colorIndex = palette != nullptr ? palette->NearestIndex(m_color, kPaletteSize, -1) : 0;
    LOGFONTA logFont{};
    try {
        FontRecord record;
        // The record takes twips: 11 points become 220, and the largest size, 409, gives 8180,
        // well within 16 bits.
        record.Build(static_cast<uint16_t>(m_size * 20), m_bold != 0, m_italic != 0, m_underline == 1,
                     m_strikeout == 1, false, false, static_cast<uint16_t>(colorIndex), m_face, charSet);
        logFont = record.ToScreenLogFont();
    } catch (...) {
        return; // no memory for the record: the previous sample stays
    }
    HFONT font = CreateFontIndirectA(&logFont);
    if (font == nullptr) {
        return;
    }
    // The sample is switched to the new font before the old one is deleted, so it never refers to
    // a deleted handle. If creating the font failed, the method has already returned and the old
    // sample stays.
    m_sample.font = font;
    m_sample.textColor = m_color & 0xFFFFFF;
    if (m_sampleFont != nullptr) {
        DeleteObject(m_sampleFont);
    }
    m_sampleFont = font;
    InvalidateRect(m_sample.GetSafeHwnd(), nullptr, TRUE);
}

// Typing "Ari" with "Arial" in the list puts "Arial" in the edit field with the caret still after
// the third letter. An empty text is left alone, since as a prefix it would match the first entry.
void CFontPage::CompleteTypedText(int controlId) {
    HWND combo = GetDlgItem(GetSafeHwnd(), controlId);
    char typed[256] = {};
    GetWindowTextA(combo, typed, sizeof typed);
    if (typed[0] == '\0') {
        return;
    }
    const LRESULT found =
        SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed));
    if (found < 0) {
        return;
    }
    // Selecting the entry replaces the edit text; the caret goes back after the typed part.
    const DWORD selection = static_cast<DWORD>(SendMessageA(combo, CB_GETEDITSEL, 0, 0));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(LOWORD(selection), HIWORD(selection)));
}

BOOL CFontPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    bool sample = false;
    if (code == CBN_SELCHANGE || code == BN_CLICKED) {
        if (id == IDC_FONT_FACE) {
            // When the selection notice arrives the edit field still holds the old text, so the
            // work is posted. The script rebuild is posted ahead of the sample update, which then
            // reads the new script list.
            PostMessageA(GetSafeHwnd(), kRebuildScripts, 0, 0);
        } else if (id == IDC_FONT_SCRIPT) {
            const LRESULT selected = SendDlgItemMessageA(GetSafeHwnd(), IDC_FONT_SCRIPT, CB_GETCURSEL, 0, 0);
            if (selected >= 0) {
                m_charSet = static_cast<uint8_t>(
                    SendDlgItemMessageA(GetSafeHwnd(), IDC_FONT_SCRIPT, CB_GETITEMDATA, selected, 0));
                // Picking a script is what makes an undefined character set defined.
                m_charSetUndefined = false;
            }
        }
        sample = true;
    } else if (code == CBN_EDITCHANGE &&
               (id == IDC_FONT_FACE || id == IDC_FONT_STYLE || id == IDC_FONT_SIZE)) {
        CompleteTypedText(id);
        if (id == IDC_FONT_FACE) {
            PostMessageA(GetSafeHwnd(), kRebuildScripts, 0, 0);
        }
        sample = true;
    }
    if (sample) {
        PostMessageA(GetSafeHwnd(), kUpdateSample, 0, 0);
        return TRUE;
    }
    return CSSDialogPage::OnCommand(wParam, lParam);
}

void CFontPage::DrawColorItem(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    COLORREF oldText = 0;
    COLORREF oldBack = 0;
    if (selected) {
        oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    }
    // An empty string with ETO_OPAQUE fills the rectangle with the current background colour,
    // which is the highlight colour for a selected item.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    // An item number of -1 means there is no entry to draw, as when nothing is selected; just the
    // background and the focus frame are painted then.
    if (item.itemID != static_cast<UINT>(-1)) {
        char name[32] = {};
        SendMessageA(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(name));
        RECT textRect{rect.left + 26, rect.top, rect.right, rect.bottom};
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, name, -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
        // The swatch is 20 pixels wide, from 3 to 23, and the text starts at 26, which leaves a
        // gap of 3 on either side of it.
        RECT swatch{rect.left + 3, rect.top + 3, rect.left + 23, rect.bottom - 3};
        HBRUSH brush = CreateSolidBrush(EntryColor(static_cast<int>(item.itemID)));
        if (brush != nullptr) {
            FillRect(dc, &swatch, brush);
            DeleteObject(brush);
        }
        FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (selected) {
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
    if ((item.itemState & ODS_FOCUS) != 0) {
        // Drawn last and after the colours are restored, because the focus frame is an XOR pattern
        // that depends on what lies beneath it.
        DrawFocusRect(dc, &rect);
    }
}

INT_PTR CFontPage::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The update arrives posted, whereas kRebuildScripts comes both posted and sent, so
    // RebuildScripts can also run in the middle of a data exchange.
    case kUpdateSample:
        UpdateSample();
        return TRUE;
    case kRebuildScripts:
        RebuildScripts();
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item != nullptr && item->CtlID == IDC_FONT_COLOR) {
            DrawColorItem(*item);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return CSSDialogPage::DlgProc(message, wParam, lParam);
}

void CFontPage::OnOK() {
    // The base call comes first because it brings the controls into the members that the rest of
    // the method copies.
    CSSDialogPage::OnOK();
    m_desc.SetDefined(ZtCellFontName, m_face[0] != '\0');
    if (m_face[0] != '\0') {
        m_desc.fontName.Assign(m_face);
    }
    // For this and the attributes below, an undefined one has its mark cleared while its old value
    // stays in the description, so readers must check the mark first.
    m_desc.SetDefined(ZtCellFontSize, m_size != 0);
    if (m_size != 0) {
        m_desc.fontSize = static_cast<uint16_t>(m_size * 20);
    }
    m_desc.SetDefined(ZtCellFontBold, !m_styleUndefined);
    m_desc.SetDefined(ZtCellFontItalic, !m_styleUndefined);
    if (!m_styleUndefined) {
        m_desc.bold = m_bold != 0;
        m_desc.italic = m_italic != 0;
    }
    m_desc.SetDefined(ZtCellFontUnderline, m_underline != 2);
    if (m_underline != 2) {
        m_desc.underline = m_underline == 1;
    }
    m_desc.SetDefined(ZtCellFontStrikeout, m_strikeout != 2);
    if (m_strikeout != 2) {
        m_desc.strikeout = m_strikeout == 1;
    }
    m_desc.SetDefined(ZtCellFontColor, !m_colorUndefined);
    if (!m_colorUndefined) {
        m_desc.fontColor = m_color;
    }
    m_desc.SetDefined(ZtCellFontCharSet, !m_charSetUndefined);
    if (!m_charSetUndefined) {
        // Takes the script shown in the list, so what is stored agrees with the sample even when a
        // substitute script was selected for the face.
        m_desc.charSet = ChosenCharSet();
    }
}

std::unique_ptr<CSSDialogPage> NewFontPage(CellFormatDesc& desc, CSSView* view) {
    return std::make_unique<CFontPage>(desc, view);
}
