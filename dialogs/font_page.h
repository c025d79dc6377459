//===- dialogs/font_page.h - The Font page and the installed font families -*- C++ -*-===//
//
// The Font page of Format Cells edits the font attributes of a cell-format description:
// face, style, size, underline, strikeout, colour and script, with a live sample. Its
// face list comes from a process-wide list of the installed font families. That list
// is enumerated the first time a page asks for it, never while the library attaches:
// enumerating fonts under the loader lock can load other modules and deadlock.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/dialog_page.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CellFormatDesc;
class CSSPalette;
class CSSView;

/// One script a family offers: the enumeration's script text and its LOGFONT.
struct FontScript {
    std::string name;
    LOGFONTA logFont{};
};

/// One installed font family, with its scripts in enumeration order.
struct FontFamily {
    static constexpr uint16_t kBold = 1;   ///< the first face enumerated weighs 700 or more
    static constexpr uint16_t kItalic = 2; ///< the first face enumerated is italic
    char face[256] = {};
    uint16_t flags = 0;
    std::vector<FontScript> scripts;
};

/// The installed font families of every character set, in enumeration order.
///
/// Invariants: built at most once per process, on the first call of Families; faces are
/// not empty, no raster font is listed, and vertical ("@") faces are left out on
/// double-byte systems.
class FontFamilyCache {
public:
    /// The families; the first call enumerates them (thread-safe).
    static const std::vector<FontFamily>& Families();
    /// Whether the families have been enumerated in this process yet.
    static bool IsBuilt() noexcept;
    /// The family whose face equals `face` ignoring case, or null.
    static const FontFamily* Find(const char* face);
};

/// The "Font" page (template 12427).
///
/// Invariants: the sample font is null or a font the page made and deletes; underline
/// and strikeout are 0, 1 or 2 (indeterminate).
class CFontPage : public CSSDialogPage {
public:
    /// Messages the page posts itself.
    static constexpr UINT kUpdateSample = WM_USER + 1;
    static constexpr UINT kRebuildScripts = WM_USER + 2;
    static constexpr int32_t kMinSize = 1;
    static constexpr int32_t kMaxSize = 409;

    /// A page editing `desc` (which outlives it); `view` may be null.
    CFontPage(CellFormatDesc& desc, CSSView* view);
    ~CFontPage() override;

    UINT PageTemplateId() const override { return IDD_FONT_PAGE; }
    UINT PageCaptionId() const override { return IDS_FONT_PAGE_TAB; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Saves the controls and writes the attributes that are defined back.
    void OnOK() override;

    /// The RGB value of colour entry `index` (0-15); 0 outside.
    static COLORREF EntryColor(int index);
    /// The colour entry whose RGB equals `color` exactly, searching from 15 down; -1.
    static int EntryOfColor(COLORREF color);

    const char* Face() const { return m_face; }
    int32_t SizePoints() const { return m_size; }
    HFONT SampleFont() const { return m_sampleFont; }

private:
    /// The sample: a static that paints itself in its own font and colour.
    class CFontSample : public CSSWindow {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        void Paint(HDC dc);
        COLORREF textColor = GetSysColor(COLOR_BTNTEXT);
        HFONT font = nullptr;
    };

    void RebuildScripts();
    void UpdateSample();
    /// The character set the sample and OK use: the script entry's when the set is
    /// defined and one is selected, else the page's.
    uint8_t ChosenCharSet() const;
    /// Selects the first entry beginning with the typed text, keeping the caret.
    void CompleteTypedText(int controlId);
    void DrawColorItem(const DRAWITEMSTRUCT& item) const;
    const CSSPalette* Palette() const;

    CellFormatDesc& m_desc;
    CSSView* m_view;
    char m_face[256] = {};
    int m_bold = 0;
    int m_italic = 0;
    int32_t m_size = 0;
    int m_underline = 2;
    int m_strikeout = 2;
    COLORREF m_color = 0;
    uint8_t m_charSet = 0;
    bool m_styleUndefined = true;
    bool m_colorUndefined = true;
    bool m_charSetUndefined = true;
    bool m_sampling = false; ///< the sample reads the controls: no size messages
    CFontSample m_sample;
    HFONT m_sampleFont = nullptr;
};

/// The Font page for the Format Cells dialog: edits `desc` (which outlives the page)
/// for `view` (may be null). Throws std::bad_alloc.
std::unique_ptr<CSSDialogPage> NewFontPage(CellFormatDesc& desc, CSSView* view);
