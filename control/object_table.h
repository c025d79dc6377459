//===- control/object_table.h - The module's COM classes -----------*- C++ -*-===//
//
// The module's object table of 18 rows, its class ids beyond the type library's, and
// the server description the framework serves (class factory, registration, type
// information of the automation objects). A row's index is what its objects hand to
// the framework base.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/object_table.h"

/// The rows, in the table's order.
enum ControlObjectRow : int {
    kRowZtBook = 0,
    kRowGeneralPage = 1,
    kRowSheetPage = 2,
    kRowEventsPage = 3,
    kRowCalculationPage = 4,
    kRowColorPage = 5,
    kRowZtEventArg = 6,
    kRowZtRangeRef = 7,
    kRowZtFileSpec = 8,
    kRowZtODBCConnect = 9,
    kRowZtODBCQuery = 10,
    kRowZtReplaceResults = 11,
    kRowZtLink = 12,
    kRowZtBookView = 13,
    kRowZtNumberFormat = 14,
    kRowZtCellFormat = 15,
    kRowZtRect = 16,
    kRowZtObjPos = 17,
    kControlObjectRowCount = 18,
};

/// The library name of the program ids and of the type library.
inline constexpr const char* kControlLibraryName = "HBZT5";
/// The object version in the program ids ("HBZT5.<name>.5").
inline constexpr WORD kControlObjectVersion = 5;

/// The class ids of the rows that the type library has no coclass for.
extern const CLSID CLSID_ZtLink;
extern const CLSID CLSID_ZtGeneralPropertyPage;
extern const CLSID CLSID_ZtSheetPropertyPage;
extern const CLSID CLSID_ZtEventsPropertyPage;
extern const CLSID CLSID_ZtCalculationPropertyPage;
extern const CLSID CLSID_ZtColorPropertyPage;

/// The control's property pages, in the order the frame shows them.
inline constexpr size_t kControlPropertyPageCount = 5;
extern const CLSID kControlPropertyPages[kControlPropertyPageCount];

/// The module's server description.
const ServerDescription& ControlServer();
/// Installs the module's server description for the framework (idempotent); the
/// entry points and the objects' creators call it before the framework needs it.
void InstallControlServer();
