//===- control/property_page_control.h - What pages ask of the control -*- C++ -*-===//
//
// The dialogs' property pages reach the control object they edit through the control's
// private interface IZtControlView: its view, and the refresh after an apply. Start-up
// installs these answers for the dialogs (dialogs/property_page.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <unknwn.h>

class ZtBook;

/// Installs the control's answers to the property pages.
void InstallPropertyPageControl() noexcept;

/// The control object behind `control` when it answers the control's private
/// interface as a ZtBook, else null (no reference is kept).
ZtBook* PageControlBook(IUnknown* control);
