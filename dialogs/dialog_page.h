//===- dialogs/dialog_page.h - Pages of the tabbed dialogs -------*- C++ -*-===//
//
// A page of a tabbed dialog or property sheet is a template-less dialog that names
// its own template and caption; the tabbed dialog creates it modeless from that
// template inside the host and saves its controls when the user leaves it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_dialog.h"

#include <windows.h>

/// The base of every dialog page.
///
/// Invariants: m_pageValue is 1 from construction (the page constructor of the
/// dialog base); the page's template is the one PageTemplateId names.
class CSSDialogPage : public CSSDialog {
public:
    CSSDialogPage() = default;

    /// The id of the page's dialog template.
    virtual UINT PageTemplateId() const = 0;
    /// The string id of the page's caption (its tab's text).
    virtual UINT PageCaptionId() const = 0;

    /// Creates the page modeless from its template inside host; TRUE when created.
    /// FALSE, with nothing created, when the library did not start.
    BOOL CreatePage(CSSWindow* host);
    /// Saves the page's controls into its fields as the page is left; FALSE (the page
    /// stays) when a field was refused.
    BOOL LeavePage();

    /// A page has nothing to undo when its dialog is cancelled.
    void OnCancel() override {}
    /// Saves the controls into the fields (the host has validated the page already);
    /// pages that write their values to a target do so after this.
    void OnOK() override { UpdateData(TRUE); }
};
