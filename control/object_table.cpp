//===- control/object_table.cpp - The module's COM classes -----------------===//

#include "control/object_table.h"

#include "control/book_control.h"
#include "control/book_view_object.h"
#include "control/dual_objects.h"
#include "control/link_object.h"
#include "control/property_page_site.h"

#include "zentab_h.h"

// Describes the module's COM classes to the control framework as constant tables. A description
// holds what a class is made from: its name, class id, creator, interfaces and, for the control
// and the property pages, a further record. The rows then pair each description with its object
// kind, and the server description hands the rows over with the type library. InstallControlServer
// has to run before the framework is asked for a class object or for registration. The ids below
// differ only in the last digit of their first field, 2A to 2F.
const CLSID CLSID_ZtLink = {0x5F1C6E2A, 0x3B7D, 0x4C21, {0x9A, 0x64, 0x1E, 0x8B, 0x7C, 0x02, 0xD5, 0x31}};
const CLSID CLSID_ZtGeneralPropertyPage = {
    0x5F1C6E2B, 0x3B7D, 0x4C21, {0x9A, 0x64, 0x1E, 0x8B, 0x7C, 0x02, 0xD5, 0x31}};
const CLSID CLSID_ZtSheetPropertyPage = {
    0x5F1C6E2C, 0x3B7D, 0x4C21, {0x9A, 0x64, 0x1E, 0x8B, 0x7C, 0x02, 0xD5, 0x31}};
const CLSID CLSID_ZtEventsPropertyPage = {
    0x5F1C6E2D, 0x3B7D, 0x4C21, {0x9A, 0x64, 0x1E, 0x8B, 0x7C, 0x02, 0xD5, 0x31}};
const CLSID CLSID_ZtCalculationPropertyPage = {
    0x5F1C6E2E, 0x3B7D, 0x4C21, {0x9A, 0x64, 0x1E, 0x8B, 0x7C, 0x02, 0xD5, 0x31}};
const CLSID CLSID_ZtColorPropertyPage = {
    0x5F1C6E2F, 0x3B7D, 0x4C21, {0x9A, 0x64, 0x1E, 0x8B, 0x7C, 0x02, 0xD5, 0x31}};

namespace {

// The same name as kDefaultHelpFileName in module_entry.h, written a second time: a renamed help
// file has to be changed in both.
constexpr const char* kHelpFile = "HbZt5.hlp";
/// The control's misc status: OLEMISC_RECOMPOSEONRESIZE, CANTLINKINSIDE,
/// INSIDEOUT, ACTIVATEWHENVISIBLE and SETCLIENTSITEFIRST.
constexpr DWORD kControlMiscStatus = 0x20191;
/// The bitmap a container shows in its toolbox.
constexpr WORD kToolboxBitmapId = 1;

// Only the control's own row, the first of kDescriptions, points to this; the other rows leave
// that place null.
const ControlDescription kControl{"HBZTWndClass", kControlMiscStatus, kToolboxBitmapId};

// The property pages name their help file here, while their rows in kDescriptions leave the help
// file null.
const PropertyPageDescription kGeneralPage{12444, 23401, kHelpFile, 11501};
const PropertyPageDescription kSheetPage{23430, 23418, kHelpFile, 11533};
const PropertyPageDescription kEventsPage{23420, 23422, kHelpFile, 11534};
const PropertyPageDescription kCalculationPage{12450, 23423, kHelpFile, 11535};
const PropertyPageDescription kColorPage{12455, 23425, kHelpFile, 11537};

// Shared by all rows of kDescriptions, so the objects change version together.
constexpr WORD kVersion = kControlObjectVersion;

// The order is fixed by the kRow constants with which kRows picks its descriptions: ZtLink stands
// at index 12, so kRowZtLink has to be 12. A row left out still compiles, because the array has a
// set size and its last element would be filled with nulls. Rows with neither class id nor
// creator, such as ZtRect, describe objects that a host cannot create by class id. The control
// alone has an event interface.
const ObjectDescription kDescriptions[kControlObjectRowCount] = {
    {"HBZT", &CLSID_ZtBook, CreateBookControl, &DIID_IZtBook, &DIID_DZtEvents, kVersion, kHelpFile, &kControl,
     nullptr},
    {"HBZT General Property Page", &CLSID_ZtGeneralPropertyPage, CreateGeneralPropertyPage, nullptr, nullptr,
     kVersion, nullptr, nullptr, &kGeneralPage},
    {"HBZT Sheet Property Page", &CLSID_ZtSheetPropertyPage, CreateSheetPropertyPage, nullptr, nullptr,
     kVersion, nullptr, nullptr, &kSheetPage},
    {"HBZT Events Property Page", &CLSID_ZtEventsPropertyPage, CreateEventsPropertyPage, nullptr, nullptr,
     kVersion, nullptr, nullptr, &kEventsPage},
    {"HBZT Calculation Property Page", &CLSID_ZtCalculationPropertyPage, CreateCalculationPropertyPage,
     nullptr, nullptr, kVersion, nullptr, nullptr, &kCalculationPage},
    {"HBZT Color Property Page", &CLSID_ZtColorPropertyPage, CreateColorPropertyPage, nullptr, nullptr,
     kVersion, nullptr, nullptr, &kColorPage},
    {"ZtEventArg", nullptr, nullptr, &IID_IZtEventArg, nullptr, kVersion, kHelpFile, nullptr, nullptr},
    {"ZtRangeRef", nullptr, nullptr, &IID_IZtRangeRef, nullptr, kVersion, kHelpFile, nullptr, nullptr},
    {"ZtFileSpec", &CLSID_ZtFileSpec, CreateFileSpecObject, &IID_IZtFileSpec, nullptr, kVersion, kHelpFile,
     nullptr, nullptr},
    {"ZtODBCConnect", &CLSID_ZtODBCConnect, CreateODBCConnectObject, &IID_IZtODBCConnect, nullptr, kVersion,
     kHelpFile, nullptr, nullptr},
    {"ZtODBCQuery", &CLSID_ZtODBCQuery, CreateODBCQueryObject, &IID_IZtODBCQuery, nullptr, kVersion,
     kHelpFile, nullptr, nullptr},
    {"ZtReplaceResults", nullptr, nullptr, &IID_IZtReplaceResults, nullptr, kVersion, kHelpFile, nullptr,
     nullptr},
    {"ZtLink", &CLSID_ZtLink, CreateLinkObject, nullptr, nullptr, kVersion, nullptr, nullptr, nullptr},
    {"ZtBookView", &CLSID_ZtBookView, CreateBookViewObject, &DIID_IZtBookView, nullptr, kVersion, kHelpFile,
     nullptr, nullptr},
    {"ZtNumberFormat", nullptr, nullptr, &IID_IZtNumberFormat, nullptr, kVersion, kHelpFile, nullptr,
     nullptr},
    {"ZtCellFormat", nullptr, nullptr, &IID_IZtCellFormat, nullptr, kVersion, kHelpFile, nullptr, nullptr},
    {"ZtRect", nullptr, nullptr, &IID_IZtRect, nullptr, kVersion, kHelpFile, nullptr, nullptr},
    {"ZtObjPos", nullptr, nullptr, &IID_IZtObjPos, nullptr, kVersion, kHelpFile, nullptr, nullptr},
};

// One element longer than kDescriptions for the End row. The server description receives this
// array without a length, so that row is what marks its end; new rows go before it. The kind has
// to suit the description: a PropertyPage row needs one with a page record, and ZtLink, which
// names no interface, is Plain.
const ObjectTableRow kRows[kControlObjectRowCount + 1] = {
    {ObjectKind::Control, &kDescriptions[kRowZtBook], 0},
    {ObjectKind::PropertyPage, &kDescriptions[kRowGeneralPage], 0},
    {ObjectKind::PropertyPage, &kDescriptions[kRowSheetPage], 0},
    {ObjectKind::PropertyPage, &kDescriptions[kRowEventsPage], 0},
    {ObjectKind::PropertyPage, &kDescriptions[kRowCalculationPage], 0},
    {ObjectKind::PropertyPage, &kDescriptions[kRowColorPage], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtEventArg], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtRangeRef], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtFileSpec], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtODBCConnect], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtODBCQuery], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtReplaceResults], 0},
    {ObjectKind::Plain, &kDescriptions[kRowZtLink], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtBookView], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtNumberFormat], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtCellFormat], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtRect], 0},
    {ObjectKind::Automation, &kDescriptions[kRowZtObjPos], 0},
    {ObjectKind::End, nullptr, 0},
};

} // namespace

// Holds copies of the class ids, in the order the pages have in kDescriptions. A new page has to
// be added here as well as to both tables above, and kControlPropertyPageCount raised with it.
const CLSID kControlPropertyPages[kControlPropertyPageCount] = {
    CLSID_ZtGeneralPropertyPage, CLSID_ZtSheetPropertyPage, CLSID_ZtEventsPropertyPage,
    CLSID_ZtCalculationPropertyPage, CLSID_ZtColorPropertyPage};

// The static local is built at the first call, and each later call gives the same object, so the
// reference stays valid after the call returns.
const ServerDescription& ControlServer() {
    static const ServerDescription server{kControlLibraryName, &LIBID_HBZT5, 5, 0, nullptr, kRows};
    return server;
}

// DllGetClassObject, DllRegisterServer and DllUnregisterServer each call this before they turn to
// the framework, as a host may enter through any of them first. It therefore runs many times in
// one process, with the same description each time. It needs no started module, which lets
// registration work without start-up.
void InstallControlServer() {
    InstallServer(ControlServer());
}
