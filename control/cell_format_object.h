//===- control/cell_format_object.h - The ZtCellFormat object ------*- C++ -*-===//
//
// An editable set of cell-format attributes over one workbook: every put stores its
// attribute and marks it defined, and applying the set later changes only the defined
// attributes. The set's number format and validation rule index that workbook's
// tables, so the object keeps the workbook alive (a pin) and its members refuse a
// view of any other workbook, and only the module's own objects hand out their set.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <oaidl.h>
#include <windows.h>

class CSSBook;
class CellFormatDesc;
struct IZtCellFormat;

/// A new cell format over the workbook, every attribute undefined; its dual
/// interface with one reference. E_OUTOFMEMORY when it cannot be made, E_INVALIDARG
/// without a workbook.
HRESULT NewCellFormatObject(CSSBook* book, IZtCellFormat** object);
/// The attribute set of the module's own cell format behind `object`, when it belongs
/// to `book`; null for another module's object (whatever it answers) and for a cell
/// format of another workbook. For members that apply a cell format to a workbook.
CellFormatDesc* FindOwnCellFormatDesc(IUnknown* object, const CSSBook* book);
