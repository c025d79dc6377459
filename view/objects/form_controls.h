//===- view/objects/form_controls.h - Buttons, check boxes and drop-down lists -*- C++ -*-===//
//
// The three form controls a user operates on the sheet. Each shows itself as a real
// control window in every screen pane (through FormControlWindow) and draws a face
// that looks like the control everywhere else. A check box or drop-down list may be
// linked to a cell: setting its value writes the cell, and after each recalculation
// the control follows the cell without writing it back, so that a formula in the
// linked cell stays a formula.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/book_records.h"
#include "view/objects/hosted_object.h"
#include "view/objects/object_kinds.h"

#include <cstdint>

class CSSFile;
class CSSPropertyPage;
class CSSView;
class RecordStream;

/// Link types of a drop-down list.
enum : int32_t {
    kLinkNone = 0,
    kLinkIndex = 1, ///< the cell holds the selected item's index counting from 0
    kLinkText = 2,  ///< the cell holds the selected item's text
};

/// The kinds' text: a pooled copy or none, with the copy rules of the control
/// properties.
class ControlText {
public:
    ControlText() = default;
    ControlText(const ControlText&) = delete;
    ControlText& operator=(const ControlText&) = delete;
    ~ControlText();

    /// 0, or 3 when the copy fails (the old text kept). Null or empty leaves none.
    int32_t Set(const char* text);
    /// `length` bytes from a file: 0 or 3.
    int32_t SetBytes(const char* bytes, size_t length);
    /// 0, or 5 when the text is cut to fit `size` bytes.
    int32_t CopyTo(char* buffer, uint32_t size) const;
    const char* Get() const { return m_text ? m_text : ""; }
    size_t Length() const;

private:
    char* m_text = nullptr;
};

/// A push button; it reports a click to the host.
class ButtonObject : public HostedObject {
public:
    explicit ButtonObject(CSSSheet* sheet) : HostedObject(sheet) {}

    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    void CopyAttributes(const GraphicObject& source) override;
    int32_t GetType() const override { return kObjButton; }
    void AfterCreate(ModelView& view) override;
    int32_t SetText(const char* text) override;
    int32_t GetText(char* buffer, uint32_t size) const override;
    /// The page of the button's text.
    CSSPropertyPage* CreateOptionsPage(ModelView& view) override;

    void DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect& clip) override;
    HWND CreateChildWindow(HWND parent, ObjectPlacement& placement) override;
    BOOL OnChildNotify(ObjectPlacement& placement, UINT code) override;
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;

    /// The button's own part of its object record (after the shape option word), its
    /// text over CONTINUE records.
    void WriteBody(CSSFile& file, RecordStream& stream) const;
    void ReadBody(CSSFile& file, RecordStream& stream);

    const char* Text() const { return m_text.Get(); }

private:
    ControlText m_text;
    /// Kept only for the object record.
    uint16_t m_layout1 = 0;
    uint16_t m_layout2 = 0;
    uint32_t m_layout3 = 0;
    uint32_t m_layout4 = 0;
};

/// What the linked kinds share: the linked cell and the value, written to the cell
/// when set and read from it after each recalculation.
class LinkedControl : public HostedObject {
public:
    explicit LinkedControl(CSSSheet* sheet) : HostedObject(sheet) {}

    /// Unselected and Ctrl up: no name is needed for a check box or a list.
    BOOL ActivatesOnClick(ModelView& view) override;
    int32_t GetValue(int32_t& value) const override;
    int32_t SetValue(int32_t value) override;
    void UpdateFromCells() override;
    /// The page of the linked cell and the text or the items.
    CSSPropertyPage* CreateOptionsPage(ModelView& view) override;

    int16_t LinkedRow() const { return m_row; }
    int16_t LinkedColumn() const { return m_column; }
    bool IsLinked() const { return m_linkType != kLinkNone; }
    int32_t LinkType() const { return m_linkType; }
    int32_t Value() const { return m_value; }

protected:
    /// Whether `value` is one this kind takes.
    virtual bool Accepts(int32_t value) const = 0;
    /// The child windows show the new value.
    virtual void ShowValue() = 0;
    /// Writes the value into the linked cell; a sheet code.
    virtual int WriteCell(CSSSheet& sheet) = 0;
    /// The value the linked cell asks for; false to leave the value as it is.
    virtual bool ValueFromCell(CSSSheet& sheet, int32_t& value) = 0;
    /// Stores the value and tells the child windows; `writeCell`: the linked cell
    /// takes it too. Then tells the host. 0, or 2 for a value the kind refuses.
    int32_t ChangeValue(int32_t value, bool writeCell);
    void CopyLink(const LinkedControl& source);
    /// A link to a cell outside the sheet (read from a file) is dropped.
    void SetLinkFromFile(int32_t linkType, uint16_t row, uint16_t column);

    int16_t m_row = 0;
    int16_t m_column = 0;
    int32_t m_linkType = kLinkNone;
    int32_t m_value = 0;
};

/// A check box, checked (1) or not (0).
class CheckBoxObject : public LinkedControl {
public:
    explicit CheckBoxObject(CSSSheet* sheet) : LinkedControl(sheet) {}

    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    void CopyAttributes(const GraphicObject& source) override;
    int32_t GetType() const override { return kObjCheckBox; }
    void AfterCreate(ModelView& view) override;
    /// Checked for any nonzero value.
    int32_t SetValue(int32_t value) override { return LinkedControl::SetValue(value != 0 ? 1 : 0); }
    int32_t SetCellLink(int32_t linkType, uint32_t cell) override;
    int32_t GetCellLink(int32_t& linkType, uint32_t& cell) const override;
    int32_t SetText(const char* text) override;
    int32_t GetText(char* buffer, uint32_t size) const override;

    void DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect& clip) override;
    HWND CreateChildWindow(HWND parent, ObjectPlacement& placement) override;
    BOOL OnChildNotify(ObjectPlacement& placement, UINT code) override;
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;

    void WriteBody(CSSFile& file, RecordStream& stream) const;
    void ReadBody(CSSFile& file, RecordStream& stream);

    const char* Text() const { return m_text.Get(); }

protected:
    bool Accepts(int32_t value) const override { return value == 0 || value == 1; }
    void ShowValue() override;
    int WriteCell(CSSSheet& sheet) override;
    bool ValueFromCell(CSSSheet& sheet, int32_t& value) override;

private:
    ControlText m_text;
};

/// A drop-down list of items separated by ";", with one item selected or none (-1).
class DropDownObject : public LinkedControl {
public:
    explicit DropDownObject(CSSSheet* sheet);

    GraphicObject* CloneEmpty(CSSSheet* sheet) const override;
    void CopyAttributes(const GraphicObject& source) override;
    int32_t GetType() const override { return kObjDropDown; }
    BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override;
    int32_t SetCellLink(int32_t linkType, uint32_t cell) override;
    int32_t GetCellLink(int32_t& linkType, uint32_t& cell) const override;
    int32_t GetItemCount(int32_t& count) const override;
    int32_t SetItem(int32_t index, const char* text) override;
    int32_t GetItem(int32_t index, char* buffer, uint32_t size) const override;
    int32_t AddItem(const char* text) override;
    int32_t InsertItem(int32_t index, const char* text) override;
    int32_t DeleteItem(int32_t index) override;
    int32_t SetItems(const char* text) override;
    int32_t GetItems(char* buffer, uint32_t size) const override;

    void DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect& clip) override;
    HWND CreateChildWindow(HWND parent, ObjectPlacement& placement) override;
    BOOL OnChildNotify(ObjectPlacement& placement, UINT code) override;
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;

    /// `nativeTwo`: a native 2.x file, whose selection word keeps only whether there
    /// is a link.
    void WriteBody(CSSFile& file, RecordStream& stream, bool nativeTwo) const;
    void ReadBody(CSSFile& file, RecordStream& stream, bool nativeTwo);

    const ItemList& Items() const { return m_items; }

protected:
    bool Accepts(int32_t value) const override { return value >= -1 && value < m_items.GetItemCount(); }
    void ShowValue() override;
    int WriteCell(CSSSheet& sheet) override;
    bool ValueFromCell(CSSSheet& sheet, int32_t& value) override;

private:
    /// Every child window shows the items again; a selection past them becomes -1.
    void Refill();
    /// Fills one combo box with the items and selects the selection.
    void FillBox(HWND box) const;
    /// An item operation's code; on success the windows are refilled.
    int32_t AfterItemChange(int32_t code);

    ItemList m_items;
};

/// Makes the Options page of a button, check box or drop-down list of `view`'s sheet
/// (the dialogs are above the sheet view, and install it at start-up); null when the
/// kind has none.
using FormControlOptionsPageMaker = CSSPropertyPage* (*)(CSSView& view, GraphicObject& control);
void SetFormControlOptionsPageMaker(FormControlOptionsPageMaker maker) noexcept;
