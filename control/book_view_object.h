//===- control/book_view_object.h - The memory workbook ZtBookView -*- C++ -*-===//
//
// The windowless workbook a host creates by its program id: an automation object over
// a view of its own with a fresh default workbook.
//
// Names resolve through the type information of IZtBookView; every call goes to the
// shared dispatch of the workbook automation class (BookAutomation), with the window,
// border and enabled state that a workbook without a window lacks answered E_NOTIMPL.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <unknwn.h>
#include <windows.h>

/// The creation function of the ZtBookView row.
HRESULT CreateBookViewObject(IUnknown* outer, IUnknown** object);
