//===- dialogs/object_options_pages.h - The form controls' Options pages -*- C++ -*-===//
//
// The Format Object dialog shows a form control's own settings on its Options page:
// a button's text; a check box's linked cell and text; a drop-down list's linked cell,
// whether the cell takes the chosen item's text or its index, and the items. A linked
// cell is typed as a reference ("B3", "$B$3"); an empty one removes the link. The
// pages are made by the controls themselves (CreateOptionsPage), through the maker
// this library installs, since the sheet view is below the dialogs.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/property_page.h"
#include "resources/string_ids.h"

#include <cstdint>
#include <vector>

class CSSView;
class GraphicObject;

/// What every Options page of a form control shares: the object and its view, the
/// tab text "Options".
class CObjectOptionsPage : public CSSPropertyPage {
public:
    static constexpr int kCellEdit = 10195;
    static constexpr int kTextEdit = 10198;
    static constexpr int kTextBytes = 256;
    static constexpr int kCellBytes = 32;

    CObjectOptionsPage(UINT templateId, CSSView& view, GraphicObject& object)
        : CSSPropertyPage(&view), m_view(view), m_object(object), m_templateId(templateId) {}

    UINT PageTemplateId() const override { return m_templateId; }
    UINT PageCaptionId() const override { return IDS_OBJECT_CHART_PAGE_TAB; }

protected:
    /// The linked cell as an absolute reference, empty without a link.
    void LoadCell(char (&cell)[kCellBytes]) const;
    /// The object's text, cut to the field when longer, empty when it has none.
    void LoadText(char (&text)[kTextBytes]) const;
    /// Saving refuses a cell text that is not one complete cell reference with 7.
    static void ExchangeCell(CSSDataExchange& exchange, char (&cell)[kCellBytes]);
    /// Links the cell of `text` with `linkType`, or removes the link for an empty text.
    int32_t ApplyCell(const char* text, int32_t linkType);
    /// Shows a nonzero code of a setter as its message.
    void ShowFailure(int32_t code) const;

    CSSView& m_view;
    GraphicObject& m_object;

private:
    UINT m_templateId;
};

/// A button's text.
class CObjectTextPage : public CObjectOptionsPage {
public:
    CObjectTextPage(CSSView& view, GraphicObject& button);

    void ResetDefaults() override;
    BOOL LoadFromBook(WPARAM flag) override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    void OnOK() override;

    const char* Text() const { return m_text; }

private:
    char m_text[kTextBytes] = {};
};

/// A check box's linked cell and text.
class CObjectCellLinkPage : public CObjectOptionsPage {
public:
    CObjectCellLinkPage(CSSView& view, GraphicObject& checkBox);

    void ResetDefaults() override;
    BOOL LoadFromBook(WPARAM flag) override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    /// Links the cell (link type 1) or removes the link, then sets the text.
    void OnOK() override;

private:
    char m_cell[kCellBytes] = {};
    char m_text[kTextBytes] = {};
};

/// A drop-down list's linked cell, "Assign As Text" and items (separated by ";").
class CObjectListPage : public CObjectOptionsPage {
public:
    static constexpr int kAssignAsTextBox = 10212;
    static constexpr int kItemsEdit = 10196;
    /// The least room the items edit offers; longer item texts get their own length.
    static constexpr size_t kItemsBytes = 32768;

    CObjectListPage(CSSView& view, GraphicObject& list);

    void ResetDefaults() override;
    BOOL LoadFromBook(WPARAM flag) override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    /// Links the cell (type 2 with "Assign As Text", else 1) or removes the link, then
    /// sets the items.
    void OnOK() override;

private:
    char m_cell[kCellBytes] = {};
    int m_assignAsText = 0;
    std::vector<char> m_items;
};

/// Lets buttons, check boxes and drop-down lists make their Options page (start-up).
void InstallFormControlOptionsPages() noexcept;
