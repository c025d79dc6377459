//===- dialogs/format_object_dialog.h - The Format Object dialog -------*- C++ -*-===//
//
// Format Object edits the one selected drawing object: its name, the options of its
// kind (the page the object itself makes: a form control's text, linked cell and
// items, a chart's settings), its fill and its line. A page is offered only when the
// object has what it edits; the launcher shows the dialog only when at least one page
// is left.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/dialog_page.h"
#include "dialogs/tabbed_dialog.h"
#include "model/graphic_object.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class CColorSwatchPicker;
class CLinePicker;
class CSSPropertyPage;
class CSSView;

/// The page bits of Format Object.
enum FormatObjectPageBit : DWORD {
    kObjectPatternsPageBit = 16,
    kObjectLineStylePageBit = 128,
    kObjectNamePageBit = 256,
    kObjectOptionsPageBit = 512,
};

/// The object's name; the label names the object by its id.
class CObjectNamePage : public CSSDialogPage {
public:
    static constexpr int kLabel = 10199;
    static constexpr int kNameEdit = 10198;
    static constexpr int kNameBytes = 256;

    /// Loads the name of `object`, the first selected object of `view`.
    CObjectNamePage(CSSView& view, const GraphicObject& object);

    UINT PageTemplateId() const override { return IDD_OBJECT_NAME_PAGE; }
    UINT PageCaptionId() const override { return IDD_OBJECT_NAME_PAGE; }

    void DoDataExchange(CSSDataExchange* exchange) override;
    /// Names every selected object; a failure is shown as its message.
    void OnOK() override;

    const char* Name() const { return m_name; }

private:
    CSSView& m_view;
    char m_label[kNameBytes] = {};
    char m_name[kNameBytes] = {};
};

/// The line of the selected objects: its style, weight and colour from three pickers.
class CLineStylePage : public CSSDialogPage {
public:
    static constexpr int kStylePicker = 10197;
    static constexpr int kWeightPicker = 10198;
    static constexpr int kColorPicker = 10126;
    /// The style of no line, shown as the style picker's "None".
    static constexpr uint8_t kNoLineStyle = 255;
    /// Palette entries below this one are "Automatic".
    static constexpr int32_t kFirstChosenColor = 8;

    /// Reads the line of the first selected object that has one.
    explicit CLineStylePage(CSSView& view);
    ~CLineStylePage() override;

    UINT PageTemplateId() const override { return IDD_LINE_STYLE_PAGE; }
    UINT PageCaptionId() const override { return IDD_LINE_STYLE_PAGE; }

    /// Whether a selected object has a line.
    bool IsAvailable() const { return m_available; }
    const ObjectLine& Line() const { return m_line; }

    BOOL OnInitDialog() override;
    /// A picker's WM_USER: the style and weight are drawn in the chosen colour.
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Sets style, colour and weight of every selected object with a line; a failure
    /// is shown as its message.
    void OnOK() override;

private:
    /// The colour the pickers choose, 0 for "Automatic", or the line's own when
    /// nothing is chosen.
    int32_t ChosenColor() const;
    void ShowChosenColor();

    CSSView& m_view;
    ObjectLine m_line;
    bool m_available = false;
    std::unique_ptr<CLinePicker> m_stylePicker;
    std::unique_ptr<CLinePicker> m_weightPicker;
    std::unique_ptr<CColorSwatchPicker> m_colorPicker;
};

/// The Format Object dialog over a view whose selection holds exactly one object. The
/// caller has checked the mask.
class CFormatObjectDlg : public CSSTabbedDialog {
public:
    /// Builds the pages the mask names (complemented when bit 31 is set) that the
    /// object offers. Throws CSSMemoryException.
    CFormatObjectDlg(DWORD mask, CSSView& view);
    ~CFormatObjectDlg() override;

    /// 0 when a page was added, else 37.
    int32_t GetResultCode() const noexcept;

protected:
    UINT* GetLastPageStore() override { return &s_lastPage; }

private:
    static inline UINT s_lastPage = 0;

    std::unique_ptr<CObjectNamePage> m_name;
    std::unique_ptr<CSSPropertyPage> m_options;
    std::unique_ptr<CSSDialogPage> m_patterns;
    std::unique_ptr<CLineStylePage> m_lineStyle;
};

/// The view's Format Object launcher after its checks: 37 when the object offers none
/// of the pages asked for (nothing shown), else 0 once the dialog has run.
int32_t RunFormatObjectDialog(CSSView& view, DWORD mask);
