//===- api/cell_content_api.cpp - Reading and writing single cells --------===//
//
// Every function checks its handle and numbers first (row and column before the
// sheet), then pins the view and its workbook for the model call: the model may
// recalculate or validate and so reach the host, which may delete either. The sheet
// is found again by its index once the pins hold, never taken from before a call.
//
//===----------------------------------------------------------------------===//
#include "api/cell_content_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "values/formula_value.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/model_view.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "model/sheet_group.h"

namespace {

//===-- Addressing ---------------------------------------------------------===//

/// A cell that a call names: the view, the 0-based index of its sheet in the view's
/// workbook, and the 0-based cell. Whether the setters change the view's sheet group
/// or the one sheet.
struct CellAddress {
    // Null until an addressing function below fills it in, which each of them does before its
    // first check. SheetOf and the pins dereference it untested, so an address has to be located
    // before it is used.
    ApiView* view = nullptr;
    // Held as an index and not as a CSSSheet pointer, because a recalculation or validation can
    // let the host delete the sheet. SheetOf turns it into a pointer afresh.
    int32_t sheet = 0;
    CellRef cell;
    // Stays false for a sheet, row and column; the active cell and a row and column set it. The
    // getters do not look at it: they read the one sheet at `sheet`, however the cell was named.
    bool wholeGroup = false;
};

/// The index of the shown sheet, or 10 when the view shows none.
int32_t ShownSheetIndex(const ApiView& view, int32_t& index) {
    // On failure `index` keeps its old value. The addressing functions pass the code on, so
    // WithAddressedCell returns before a body could use that index.
    const CSSSheet* sheet = view.GetSheet();
    if (sheet == nullptr)
        return SSErrorNoTable;
    index = sheet->GetIndex();
    return SSErrorNone;
}

// There are no numbers to check here, so what can fail is a view that shows no sheet. A group
// change does not use the index, yet it relies on this lookup to refuse such a view.
int32_t AddressActiveCell(ApiView& view, CellAddress& address) {
    address.view = &view;
    address.cell = address.view->GetActiveCell();
    address.wholeGroup = true;
    return ShownSheetIndex(*address.view, address.sheet);
}

// The numbers are judged before the shown sheet is asked for: a bad row in a view that shows no
// sheet gives the code of SSCheckRowCol, not 10.
int32_t AddressRowCol(ApiView& view, int32_t row, int32_t col, CellAddress& address) {
    address.view = &view;
    if (const int32_t code = SSCheckRowCol(row, col))
        return code;
    // The narrowing to 16 bits has to follow the range check. Done earlier, row 65537 would wrap
    // to 1 and name a real cell.
    address.cell = CellRef(static_cast<int16_t>(row), static_cast<int16_t>(col));
    address.wholeGroup = true;
    return ShownSheetIndex(*address.view, address.sheet);
}

// Three tests in a fixed order: the row and column, the sheet number, then whether the workbook
// really has a sheet there. `wholeGroup` keeps its default of false, which confines a setter to
// the named sheet.
int32_t AddressSheetRowCol(ApiView& view, int32_t sheet, int32_t row, int32_t col, CellAddress& address) {
    address.view = &view;
    if (const int32_t code = SSCheckRowCol(row, col))
        return code;
    if (const int32_t code = SSCheckSheet(*address.view, sheet))
        return code;
    if (address.view->GetBook()->GetSheet(sheet) == nullptr)
        return SSErrorBadArgument;
    address.sheet = sheet;
    address.cell = CellRef(static_cast<int16_t>(row), static_cast<int16_t>(col));
    return SSErrorNone;
}

/// The sheet of `address`, found by its index now.
CSSSheet* SheetOf(const CellAddress& address) {
    // A view without a workbook and an index without a sheet both give null, so callers have one
    // case to handle. The pointer is good until the next call that may reach the host; after that,
    // ask again.
    CSSBook* book = address.view->GetBook();
    return book ? book->GetSheet(address.sheet) : nullptr;
}

/// How a call names its cell: its handle, and how the cell is found in its view.
template <class Locate>
struct NamedCell {
    HSS handle;
    // Called with the view and a fresh CellAddress to fill. It returns SSErrorNone, or the code
    // that the whole API call then returns.
    Locate locate;
};

/// body(cell) in the frame of SSWithView once the named cell is addressed; the
/// reading and writing below pin the view for what reaches the host.
template <class Locate, class Body>
int32_t WithAddressedCell(const NamedCell<Locate>& named, Body&& body) {
    // The cell is located here and not by the caller, since that needs the view behind the handle.
    // `cell` lives in this frame while the body runs, which is why the lambdas below may capture
    // it by reference.
    return SSWithView(named.handle, [&](ApiView& view) -> int32_t {
        CellAddress cell;
        if (const int32_t code = named.locate(view, cell))
            return code;
        return body(cell);
    });
}

//===-- Reading ------------------------------------------------------------===//

/// Runs `read(sheet, cell)` on the addressed cell with the pins held; 10 when the
/// sheet is gone.
template <class Read>
int32_t ReadAt(const CellAddress& address, Read&& read) {
    // The pins are taken before the sheet is looked up and released after `read` returns. Whatever
    // `read` does with data that belongs to the sheet must therefore be finished inside it.
    ViewCallPins pins(*address.view);
    CSSSheet* sheet = SheetOf(address);
    if (sheet == nullptr)
        return SSErrorNoTable;
    return read(*sheet, address.cell);
}

/// How a text getter reads its cell.
enum class TextKind { Value, Formatted, Formula, FormulaLocal, Entry };

/// The text of `kind` at `cell`; `code` 5 when it is a formula's text that is too
/// long for the sheet's text buffer.
const char* ReadText(CSSSheet& sheet, CellRef cell, TextKind kind, int& code) {
    // The value and formatted kinds have no code to report, so this is their result. The formula
    // and entry kinds hand `code` to the sheet, which may overwrite it.
    code = SSErrorNone;
    switch (kind) {
    case TextKind::Value:
        return sheet.GetCellText(cell, true);
    case TextKind::Formatted:
        return sheet.GetFormattedText(cell, true);
    case TextKind::Formula:
        return sheet.GetFormulaText(cell, false, code);
    case TextKind::FormulaLocal:
        return sheet.GetFormulaText(cell, true, code);
    case TextKind::Entry:
        return sheet.GetEntryText(cell.GetRow(), cell.GetCol(), code);
    }
    // Reached only by a value that is none of the enumerators, as each case above returns.
    return nullptr;
}

/// A text getter: the buffer is emptied before anything can fail.
template <class Locate>
int32_t GetText(TextKind kind, char* buffer, int32_t size, const NamedCell<Locate>& address) {
    // A refused handle, a bad row or an overlong formula all return after this point, so the host
    // finds an empty text and not what its buffer held before.
    EmptyTextBuffer(buffer, size);
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        return ReadAt(cell, [&](CSSSheet& sheet, CellRef at) {
            int code = SSErrorNone;
            const char* text = ReadText(sheet, at, kind, code);
            // The copy is made inside the lambda, while the pins hold, because ReadText returns a
            // pointer and not a text of its own. When `code` is set nothing is copied and the
            // buffer stays empty.
            return code != SSErrorNone ? code : CopyTextToBuffer(buffer, text, size);
        });
    });
}

// Nothing is cleared beforehand, unlike in GetText: the number is stored once the sheet has been
// found, so after a failure the host's variable still has its old value.
template <class Locate>
int32_t GetNumber(double* number, const NamedCell<Locate>& address) {
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        // Tested after the cell has been addressed, so a bad row together with a null pointer
        // reports the row.
        if (number == nullptr)
            return SSErrorBadArgument;
        return ReadAt(cell, [&](CSSSheet& sheet, CellRef at) {
            *number = sheet.ReadCellNumber(at, true);
            return SSErrorNone;
        });
    });
}

template <class Locate>
int32_t GetLogical(int32_t* logical, const NamedCell<Locate>& address) {
    // Follows GetNumber in its order of checks and in leaving the host's variable alone on
    // failure. The result is exactly 1 or 0.
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        if (logical == nullptr)
            return SSErrorBadArgument;
        return ReadAt(cell, [&](CSSSheet& sheet, CellRef at) {
            *logical = sheet.GetCellLogical(at, true) ? 1 : 0;
            return SSErrorNone;
        });
    });
}

/// The type code of a value: 1 number, 2 text, 3 logical, 4 error, else 0.
int32_t TypeOfValue(const FormulaValue& value) {
    if (value.IsNumber())
        return 1;
    if (value.IsText())
        return 2;
    if (value.IsLogical())
        return 3;
    if (value.IsError())
        return 4;
    // A value of none of the four kinds shares its code with a cell that does not exist, so a host
    // cannot tell the two apart.
    return 0;
}

/// The type code of the addressed cell; a formula cell is brought up to date first.
int32_t TypeAt(const CellAddress& address) {
    ViewCallPins pins(*address.view);
    const CSSSheet* sheet = SheetOf(address);
    const ValueCell* cell = sheet ? sheet->GetCellAt(address.cell) : nullptr;
    // A constant cannot be out of date, so it is answered without a recalculation and thus without
    // reaching the host. A missing sheet or cell gives 0 here too.
    if (cell == nullptr || !cell->IsFormula())
        return cell ? TypeOfValue(cell->Value().Wide()) : 0;
    // From here on the `sheet` and `cell` found above may dangle. `address.view` stays usable
    // because the pins hold it.
    RecalcIfAutomatic(*address.view->GetBook(), true);
    // The recalculation told the host, which may have changed the sheet.
    sheet = SheetOf(address);
    // The host may have removed the cell or replaced its formula by a constant, so both its
    // existence and, further down, IsFormula are asked again rather than remembered.
    cell = sheet ? sheet->GetCellAt(address.cell) : nullptr;
    if (cell == nullptr)
        return 0;
    const int32_t type = TypeOfValue(cell->Value().Wide());
    // The sign marks a formula: one that yields a number gives -1 and one that yields text gives
    // -2, while plain text gives 2. A formula whose value is of no listed kind gives 0, where the
    // sign cannot show.
    return cell->IsFormula() ? -type : type;
}

template <class Locate>
int32_t GetType(int32_t* type, const NamedCell<Locate>& address) {
    // This pointer is tested even before the handle, because the 0 has to be stored before
    // anything can fail. After a refused handle or cell the host therefore reads type 0.
    if (type == nullptr)
        return SSErrorBadArgument;
    *type = 0;
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        *type = TypeAt(cell);
        // A sheet or cell that is not there is no error for this getter: the call succeeds with
        // type 0, where the getters built on ReadAt give 10 for a missing sheet.
        return SSErrorNone;
    });
}

//===-- Writing ------------------------------------------------------------===//

/// Runs a change on the view's selected sheets, or on the one addressed sheet.
template <class GroupChange, class SheetChange>
int32_t ChangeAt(const CellAddress& address, GroupChange&& group, SheetChange&& one) {
    // Exactly one of the two callables runs. The group change gets an iterator made from the
    // view's model view plus the cell, and `address.sheet` plays no part in it.
    if (address.wholeGroup) {
        SheetGroupIter iter(address.view->GetModelView());
        return group(iter, address.cell);
    }
    // The single-sheet path has the order of ReadAt: pin, look the sheet up again, then act. A
    // sheet that is gone gives SSErrorBadArgument here, not the 10 of a reader.
    ViewCallPins pins(*address.view);
    CSSSheet* sheet = SheetOf(address);
    if (sheet == nullptr)
        return SSErrorBadArgument;
    return one(*sheet, address.cell);
}

template <class Locate>
int32_t SetText(const char* text, const NamedCell<Locate>& address) {
    // The setters share this shape: address the cell, then let ChangeAt choose between the
    // SheetGroup function and the method of the one sheet. The code of whichever ran becomes the
    // result of the API call.
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        return ChangeAt(
            cell, [&](SheetGroupIter& iter, CellRef at) { return SheetGroup::SetText(iter, at, text); },
            [&](CSSSheet& sheet, CellRef at) { return sheet.SetCellText(at, text); });
    });
}

template <class Locate>
int32_t SetNumber(double number, const NamedCell<Locate>& address) {
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        return ChangeAt(
            cell, [&](SheetGroupIter& iter, CellRef at) { return SheetGroup::SetNumber(iter, at, number); },
            [&](CSSSheet& sheet, CellRef at) { return sheet.SetCellNumber(at, number); });
    });
}

template <class Locate>
int32_t SetLogical(int32_t logical, const NamedCell<Locate>& address) {
    // Anything but 0 counts as true, so a host that passes -1 stores the same value as one that
    // passes 1.
    const bool truth = logical != 0;
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        return ChangeAt(
            cell, [&](SheetGroupIter& iter, CellRef at) { return SheetGroup::SetLogical(iter, at, truth); },
            [&](CSSSheet& sheet, CellRef at) { return sheet.SetCellLogical(at, truth); });
    });
}

template <class Locate>
int32_t SetFormula(const char* text, bool localised, const NamedCell<Locate>& address) {
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        return ChangeAt(
            cell,
            [&](SheetGroupIter& iter, CellRef at) {
                // `localised` reaches both paths unchanged, so a formula is read in the same
                // language whether it goes to the group or to one sheet.
                return SheetGroup::SetFormula(iter, at, text, localised);
            },
            [&](CSSSheet& sheet, CellRef at) { return sheet.SetCellFormula(at, text, localised); });
    });
}

template <class Locate>
int32_t SetEntry(const char* text, const NamedCell<Locate>& address) {
    return WithAddressedCell(address, [&](CellAddress& cell) -> int32_t {
        // EnterEntry on a single sheet takes the view as an argument, whereas the group's iterator
        // was already made from it. It is fetched here so that the second lambda can capture it.
        ModelView* view = cell.view->GetModelView();
        return ChangeAt(
            cell, [&](SheetGroupIter& iter, CellRef at) { return SheetGroup::EnterEntry(iter, at, text); },
            [&](CSSSheet& sheet, CellRef at) { return sheet.EnterEntry(view, at, text); });
    });
}

//===-- The three addressings as callables --------------------------------===//

auto Active(HSS handle) {
    // The type of Locate is deduced from the lambda. NamedCell is an aggregate without a deduction
    // guide, so this form needs C++20.
    return NamedCell{handle, [](ApiView& view, CellAddress& cell) { return AddressActiveCell(view, cell); }};
}

auto AtRowCol(HSS handle, int32_t row, int32_t col) {
    // The numbers are captured by value: the callable is run after this function has returned,
    // when references to its parameters would dangle.
    return NamedCell{handle,
                     [=](ApiView& view, CellAddress& cell) { return AddressRowCol(view, row, col, cell); }};
}

auto AtSheetRowCol(HSS handle, int32_t sheet, int32_t row, int32_t col) {
    return NamedCell{handle, [=](ApiView& view, CellAddress& cell) {
                         return AddressSheetRowCol(view, sheet, row, col, cell);
                     }};
}

} // namespace

//===-- The active cell -------------------------------------------------------===//

int32_t ZTAPI SSGetText(HSS hss, char* buffer, int32_t size) {
    // Active(hss) checks nothing by itself. The handle is tested when GetText runs the callable
    // through WithAddressedCell, after the buffer has been emptied.
    return GetText(TextKind::Value, buffer, size, Active(hss));
}
int32_t ZTAPI SSGetFormattedText(HSS hss, char* buffer, int32_t size) {
    return GetText(TextKind::Formatted, buffer, size, Active(hss));
}
int32_t ZTAPI SSGetNumber(HSS hss, double* number) {
    return GetNumber(number, Active(hss));
}
int32_t ZTAPI SSGetLogical(HSS hss, int32_t* logical) {
    return GetLogical(logical, Active(hss));
}
int32_t ZTAPI SSGetFormula(HSS hss, char* buffer, int32_t size) {
    return GetText(TextKind::Formula, buffer, size, Active(hss));
}
int32_t ZTAPI SSGetFormulaLocal(HSS hss, char* buffer, int32_t size) {
    return GetText(TextKind::FormulaLocal, buffer, size, Active(hss));
}
int32_t ZTAPI SSGetEntry(HSS hss, char* buffer, int32_t size) {
    return GetText(TextKind::Entry, buffer, size, Active(hss));
}
int32_t ZTAPI SSGetType(HSS hss, int32_t* type) {
    return GetType(type, Active(hss));
}
int32_t ZTAPI SSSetText(HSS hss, const char* text) {
    return SetText(text, Active(hss));
}
int32_t ZTAPI SSSetNumber(HSS hss, double number) {
    return SetNumber(number, Active(hss));
}
int32_t ZTAPI SSSetLogical(HSS hss, int32_t logical) {
    return SetLogical(logical, Active(hss));
}
int32_t ZTAPI SSSetFormula(HSS hss, const char* text) {
    return SetFormula(text, false, Active(hss));
}
int32_t ZTAPI SSSetFormulaLocal(HSS hss, const char* text) {
    return SetFormula(text, true, Active(hss));
}
int32_t ZTAPI SSSetEntry(HSS hss, const char* text) {
    return SetEntry(text, Active(hss));
}

//===-- A row and column of the shown sheet -----------------------------------===//

int32_t ZTAPI SSGetTextRC(HSS hss, int32_t row, int32_t col, char* buffer, int32_t size) {
    // Differs from SSGetText in the way of locating alone, so a change to GetText reaches all
    // three addressings at once.
    return GetText(TextKind::Value, buffer, size, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSGetFormattedTextRC(HSS hss, int32_t row, int32_t col, char* buffer, int32_t size) {
    return GetText(TextKind::Formatted, buffer, size, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSGetNumberRC(HSS hss, int32_t row, int32_t col, double* number) {
    return GetNumber(number, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSGetLogicalRC(HSS hss, int32_t row, int32_t col, int32_t* logical) {
    return GetLogical(logical, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSGetFormulaRC(HSS hss, int32_t row, int32_t col, char* buffer, int32_t size) {
    return GetText(TextKind::Formula, buffer, size, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSGetFormulaLocalRC(HSS hss, int32_t row, int32_t col, char* buffer, int32_t size) {
    return GetText(TextKind::FormulaLocal, buffer, size, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSGetEntryRC(HSS hss, int32_t row, int32_t col, char* buffer, int32_t size) {
    return GetText(TextKind::Entry, buffer, size, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSGetTypeRC(HSS hss, int32_t row, int32_t col, int32_t* type) {
    return GetType(type, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSSetTextRC(HSS hss, int32_t row, int32_t col, const char* text) {
    return SetText(text, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSSetNumberRC(HSS hss, int32_t row, int32_t col, double number) {
    return SetNumber(number, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSSetLogicalRC(HSS hss, int32_t row, int32_t col, int32_t logical) {
    return SetLogical(logical, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSSetFormulaRC(HSS hss, int32_t row, int32_t col, const char* text) {
    return SetFormula(text, false, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSSetFormulaLocalRC(HSS hss, int32_t row, int32_t col, const char* text) {
    return SetFormula(text, true, AtRowCol(hss, row, col));
}
int32_t ZTAPI SSSetEntryRC(HSS hss, int32_t row, int32_t col, const char* text) {
    return SetEntry(text, AtRowCol(hss, row, col));
}

//===-- A sheet, row and column -----------------------------------------------===//

int32_t ZTAPI SSGetTextSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, char* buffer, int32_t size) {
    // The named sheet need not be the shown one: this addressing does not ask the view for its
    // shown sheet.
    return GetText(TextKind::Value, buffer, size, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSGetFormattedTextSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, char* buffer,
                                    int32_t size) {
    return GetText(TextKind::Formatted, buffer, size, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSGetNumberSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, double* number) {
    return GetNumber(number, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSGetLogicalSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, int32_t* logical) {
    return GetLogical(logical, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSGetFormulaSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, char* buffer, int32_t size) {
    return GetText(TextKind::Formula, buffer, size, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSGetFormulaLocalSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, char* buffer,
                                   int32_t size) {
    return GetText(TextKind::FormulaLocal, buffer, size, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSGetEntrySRC(HSS hss, int32_t sheet, int32_t row, int32_t col, char* buffer, int32_t size) {
    return GetText(TextKind::Entry, buffer, size, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSGetTypeSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, int32_t* type) {
    return GetType(type, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSSetTextSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, const char* text) {
    return SetText(text, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSSetNumberSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, double number) {
    return SetNumber(number, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSSetLogicalSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, int32_t logical) {
    return SetLogical(logical, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSSetFormulaSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, const char* text) {
    return SetFormula(text, false, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSSetFormulaLocalSRC(HSS hss, int32_t sheet, int32_t row, int32_t col, const char* text) {
    return SetFormula(text, true, AtSheetRowCol(hss, sheet, row, col));
}
int32_t ZTAPI SSSetEntrySRC(HSS hss, int32_t sheet, int32_t row, int32_t col, const char* text) {
    return SetEntry(text, AtSheetRowCol(hss, sheet, row, col));
}

//===-- Recalculation, references, extent and twips ---------------------------===//

int32_t ZTAPI SSCheckRecalc(HSS hss) {
    // The code of the recalculation is the result of the call, whereas TypeAt drops it and reads
    // the cell as it then stands.
    return SSWithPinnedView(
        hss, [&](ApiView& view) -> int32_t { return RecalcIfAutomatic(*view.GetBook(), false); });
}

int32_t ZTAPI SSFormatRCNr(HSS hss, int32_t row, int32_t col, BOOL absolute, char* buffer, int32_t size) {
    EmptyTextBuffer(buffer, size);
    // The view serves only to check the handle. The text is made from the numbers, so the call
    // also works for a view that shows no sheet.
    return SSWithView(hss, [&](ApiView&) -> int32_t {
        if (const int32_t code = SSCheckRowCol(row, col))
            return code;
        // A row below 16384 has its relative bits clear: with dollars it reads absolute.
        const char* text = RefToText(static_cast<uint16_t>(row), col, absolute != FALSE);
        return CopyTextToBuffer(buffer, text, size);
    });
}

int32_t ZTAPI SSGetLastRow(HSS hss, int32_t* row) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        // The pointer is tested after the handle and the shown sheet, so their codes take
        // precedence over the one for a null pointer.
        if (row == nullptr)
            return SSErrorBadArgument;
        *row = sheet.GetSize();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetLastCol(HSS hss, int32_t* col) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        if (col == nullptr)
            return SSErrorBadArgument;
        // (-1, -1, -1, -1) for a sheet without cells gives 0.
        *col = sheet.GetUsedRange().lastCol + 1;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetLastColForRow(HSS hss, int32_t row, int32_t* col) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        // The row is judged before the pointer. Both ends are valid: 1 and kSSMaxRows pass, 0 is
        // refused.
        if (row < 1 || row > kSSMaxRows)
            return SSErrorBadRC;
        if (col == nullptr)
            return SSErrorBadArgument;
        // RowAt counts from 0, so row 1 of the interface is record 0. A row without a record has
        // no cells and gives 0, not an error.
        const CSSRow* record = sheet.RowAt(row - 1);
        *col = record ? record->GetSize() : 0;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSTwipsToRC(HSS hss, int32_t x, int32_t y, int32_t* row, int32_t* col) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (row == nullptr || col == nullptr)
            return SSErrorBadArgument;
        // Locals take the result, so a failing TwipsToCell leaves the host's variables as they
        // were. They are unsigned, which is why the casts below are needed to recover -1.
        uint16_t cellRow = 0;
        uint16_t cellCol = 0;
        if (const int32_t code = view.TwipsToCell(x, y, cellRow, cellCol))
            return code;
        // 65535 over a heading reads as -1 and so becomes 0.
        *row = static_cast<int16_t>(cellRow) + 1;
        *col = static_cast<int16_t>(cellCol) + 1;
        // Cell (4, 2) of the view is reported as row 5, column 3.
        return SSErrorNone;
    });
}

int32_t ZTAPI SSRangeToTwips(HSS hss, int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t* x,
                             int32_t* y, int32_t* width, int32_t* height, BOOL* shown) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        // The range is checked before the five pointers, and before the casts to 16 bits that
        // would otherwise let a large number wrap into a valid one.
        if (const int32_t code = SSCheckRange(row1, col1, row2, col2))
            return code;
        if (x == nullptr || y == nullptr || width == nullptr || height == nullptr || shown == nullptr)
            return SSErrorBadArgument;
        const CSSRange range(static_cast<int16_t>(row1), static_cast<int16_t>(col1),
                             static_cast<int16_t>(row2), static_cast<int16_t>(col2));
        // The host's variables are passed by reference straight to the view, without locals in
        // between, so each pointer must have passed the null test above.
        return view.RangeToTwips(range, *x, *y, *width, *height, *shown);
    });
}
