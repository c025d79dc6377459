//===- control/book_view_object.h - The memory workbook ZtBookView -*- C++ -*-===//
//
// The windowless workbook a host creates by its program id: an automation object over
// a view of its own with a fresh default workbook.
//
// Its members arrive with the shared dispatch of the workbook automation class. Until
// then the object resolves every member's name through the type information of
// IZtBookView, answers CreateNewCellFormat (the members that hand out the small
// objects need nothing of that dispatch), and answers every other call
// DISP_E_MEMBERNOTFOUND.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <unknwn.h>
#include <windows.h>

/// The creation function of the ZtBookView row.
HRESULT CreateBookViewObject(IUnknown* outer, IUnknown** object);
