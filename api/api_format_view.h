//===- api/api_format_view.h - A view's format commands as the API sees them -*- C++ -*-===//
//
// The cell format functions of the workbook API read the format of the view's active
// cell and change the format of its selection, on every sheet selected in the view.
// Both are the view's own commands: the view knows its selection, its selected
// drawing objects and its book's palette. ApiFormatView is what the API needs of
// them; the sheet view implements it beside ApiView.
//
// Descriptions (CellFormatDesc) cross this interface as the model keeps them:
// 0-based alignments, font heights in twips, colours as RGB values.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/api_view.h"
#include "model/cell_format.h"
#include "model/graphic_object.h"

#include <windows.h>

#include <cstdint>

class CellFormatRecord;
class NumberFormatEntry;
class NumberFormatRecord;

/// The format commands of a sheet view.
class ApiFormatView {
public:
    /// The cell-format record that describes what is selected: the column headings',
    /// the row headings' or the top-left heading's format when that heading is
    /// selected (tested in that order), else the active cell's, else the format its
    /// row and column give the position. Valid until the book's tables change.
    /// Throws CSSMemoryException.
    virtual const CellFormatRecord& GetActiveCellFormat() = 0;
    /// Fills `desc` with the attributes common to the whole selection; the mask says
    /// which agree. 0, 10 without a sheet. Throws CSSMemoryException.
    virtual int32_t GetSelectionCellFormat(CellFormatDesc& desc) = 0;
    /// Applies `desc` to every selected range and heading of every selected sheet.
    /// 0, or the code of the first sheet that failed.
    virtual int32_t ApplyFormatToSelection(const CellFormatDesc& desc) = 0;

    /// Number-format index `index` for the selected ranges; 30 on a protected sheet.
    virtual int32_t ApplyNumberFormatIndex(uint16_t index) = 0;
    /// The quick number formats: each applies one built-in format with
    /// ApplyNumberFormatIndex.
    virtual int32_t FormatGeneral() = 0;
    virtual int32_t FormatFixed() = 0;
    virtual int32_t FormatFixed2() = 0;
    virtual int32_t FormatCurrency0() = 0;
    virtual int32_t FormatCurrency2() = 0;
    virtual int32_t FormatPercent() = 0;
    virtual int32_t FormatScientific() = 0;
    virtual int32_t FormatFraction() = 0;
    virtual int32_t FormatMdyy() = 0;
    /// 20 ("h:mm") under a 24-hour clock, else 18 ("h:mm AM/PM").
    virtual int32_t FormatHmmampm() = 0;
    /// Makes `format` the number format of `text` (canonical or the user's symbols).
    /// 0, or 16 "Invalid number format.".
    virtual int32_t SetNumberFormatText(NumberFormatEntry& format, const char* text, BOOL canonical) = 0;
    /// The text of `format`, built-in format `id` of the book's table. Valid until the
    /// next call.
    virtual const char* GetNumberFormatText(const NumberFormatRecord& format, BOOL canonical, int32_t id) = 0;

    /// Borders of the selection: a style of -1 leaves that side; colours are RGB.
    virtual int32_t SetBorder(int32_t outline, int32_t left, int32_t right, int32_t top, int32_t bottom,
                              BOOL shade, COLORREF outlineColor, COLORREF leftColor, COLORREF rightColor,
                              COLORREF topColor, COLORREF bottomColor) = 0;
    /// The fill pattern of the selected cells and headings, else of the selected
    /// drawing objects; colours are RGB.
    virtual int32_t SetPattern(int32_t pattern, COLORREF foreground, COLORREF background) = 0;
    /// The pattern of the active format, or of the first selected object with a
    /// fill, with its colours as RGB. 35 when objects are selected and none has one.
    virtual int32_t GetPatternColors(int32_t& pattern, COLORREF& foreground, COLORREF& background) = 0;
    /// Line attributes of the selected drawing objects: mask 1 style, 2 colour, 4
    /// weight.
    virtual int32_t SetLineStyle(int32_t style, COLORREF color, int32_t weight, int32_t mask) = 0;
    /// The line of the first selected object that has one; 38 when none has.
    virtual int32_t ForEachSelectedObject(ObjectLine& line) = 0;
    /// The book's default font (font 0) takes the face, character set and height (in
    /// twips); every view of the book is laid out again. 0, or 3.
    virtual int32_t SetDefaultFont(const char* face, uint8_t charSet, uint16_t height) = 0;
    /// The RGB value of palette entry `index` of the view's book.
    virtual COLORREF GetPaletteColor(int32_t index) const = 0;

protected:
    ApiFormatView() = default;
    ApiFormatView(const ApiFormatView&) = delete;
    ApiFormatView& operator=(const ApiFormatView&) = delete;
    ~ApiFormatView() = default;
};

/// The format commands of `view`, or null for a view that has none.
inline ApiFormatView* FormatCommandsOf(ApiView& view) {
    return dynamic_cast<ApiFormatView*>(&view);
}
