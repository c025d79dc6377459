//===- control/dual_objects.h - The small dual-interface objects ---*- C++ -*-===//
//
// The small automation objects that carry values between a host and the workbook
// where one number or text is not enough. Each has a dual interface of the type
// library, answers IObjectSafety like every object of the module, and reports its
// errors through the framework as automation error 20000 plus the engine's code.
// ZtFileSpec, ZtODBCConnect and ZtODBCQuery are made by the class factory; the others
// by the members that return them and by the event source. The cell format is in
// control/cell_format_object.h.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <oaidl.h>
#include <windows.h>

struct IZtEventArg;
struct IZtNumberFormatInit;

//===-- Creation functions of the object table's rows ----------------------------===//

HRESULT CreateFileSpecObject(IUnknown* outer, IUnknown** object);
HRESULT CreateODBCConnectObject(IUnknown* outer, IUnknown** object);
HRESULT CreateODBCQueryObject(IUnknown* outer, IUnknown** object);

//===-- Objects the module makes ------------------------------------------------===//
// Each hands out the object's dual interface with one reference, or E_OUTOFMEMORY.

HRESULT NewRangeRefObject(long startRow, long startCol, long endRow, long endCol, IDispatch** object);
HRESULT NewRectObject(long left, long top, long width, long height, IDispatch** object);
HRESULT NewObjPosObject(float startRow, float startCol, float endRow, float endCol, IDispatch** object);
HRESULT NewReplaceResultsObject(long found, long replaced, IDispatch** object);
/// A number format, filled through its IZtNumberFormatInit.
HRESULT NewNumberFormatObject(IZtNumberFormatInit** object);

/// One by-reference argument of a Safe event, of the fixed type every value put must
/// convert to (VT_BSTR, VT_BOOL or VT_I2); its value starts empty.
HRESULT NewEventArgObject(VARTYPE fixedType, IZtEventArg** object);
/// The value an event argument of this module holds, which the event source sets
/// before the event and reads back after it; null for an object of another module.
VARIANT* EventArgValue(IZtEventArg* argument);
