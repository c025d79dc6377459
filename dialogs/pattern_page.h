//===- dialogs/pattern_page.h - The Patterns page of the format dialogs -*- C++ -*-===//
//
// The Patterns page sets a fill: its pattern, the colour the pattern is drawn in and
// the colour behind it. In Format Cells it edits a cell-format description; in
// Format Object it reads and sets the fill of the selected drawing objects. Internally
// the page works in picker positions (the patterns by density) and palette indexes;
// the description holds the file's pattern numbers and RGB colours.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/colour_picker.h"
#include "dialogs/dialog_page.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class CellFormatDesc;
class CSSView;

/// The "Patterns" page (template 12429).
///
/// Invariants: the pattern is a picker position 1 to 18, 0 for none or kMixed; the two
/// colours are palette indexes or kMixed.
class CPatternPage : public CSSDialogPage {
public:
    static constexpr int32_t kMixed = -2;

    /// Cell mode: edits `desc` (which outlives the page) for `view` (may be null).
    CPatternPage(CellFormatDesc& desc, CSSView* view);
    /// Object mode: the fill of the view's selected objects; available only when the
    /// view can tell it.
    explicit CPatternPage(CSSView& view);

    UINT PageTemplateId() const override { return IDD_PATTERN_PAGE; }
    UINT PageCaptionId() const override { return IDS_PATTERN_PAGE_TAB; }

    BOOL OnInitDialog() override;
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Writes the fill back: into the description, or to the selected objects (a
    /// failure is shown as its message).
    void OnOK() override;

    bool IsAvailable() const { return m_available; }
    int32_t Pattern() const { return m_pattern; }
    int32_t Foreground() const { return m_foreground; }
    int32_t Background() const { return m_background; }

private:
    /// The sample: the fill drawn with the workbook palette, blank while anything is mixed.
    class CPatternSample : public CSSChildControl {
    public:
        explicit CPatternSample(const CPatternPage& page) : m_page(page) {}
        void DrawItem(DRAWITEMSTRUCT* item) override;

    private:
        const CPatternPage& m_page;
    };

    /// A choice 0 to 7 is automatic: beside a real colour it becomes white or black,
    /// whichever stands out; two automatic ones are black on white.
    void ApplyAutomaticContrast();
    void SelectColorChoice(CColorSwatchPicker& picker, int32_t choice);
    /// Reads the pickers after a change and stores the fill.
    void OnPickerChanged();
    const CSSPalette* Palette() const;

    CellFormatDesc* m_desc;
    CSSView* m_view;
    bool m_available = true;
    int32_t m_pattern = kMixed;
    int32_t m_foreground = kMixed;
    int32_t m_background = kMixed;
    int32_t m_fillChoice = kMixed;
    int32_t m_patternColorChoice = kMixed;
    std::unique_ptr<CColorSwatchPicker> m_patternColorPicker;
    std::unique_ptr<CColorSwatchPicker> m_fillColorPicker;
    std::unique_ptr<CPatternPicker> m_patternPicker;
    CPatternSample m_sample{*this};
};

/// The Patterns page for the Format Cells dialog. Throws std::bad_alloc.
std::unique_ptr<CSSDialogPage> NewPatternsPage(CellFormatDesc& desc, CSSView* view);
/// The Patterns page for the Format Object dialog, or null when the view's selection
/// has no fill to show. Throws std::bad_alloc.
std::unique_ptr<CSSDialogPage> NewObjectPatternsPage(CSSView& view);
