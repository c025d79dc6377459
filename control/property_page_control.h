//===- control/property_page_control.h - What pages ask of the control -*- C++ -*-===//
//
// The dialogs' property pages reach the control object they edit through the control's
// private interface IZtControlView: its view, and the refresh after an apply. Start-up
// installs these answers for the dialogs (dialogs/property_page.h).
//
//===----------------------------------------------------------------------===//
#pragma once

/// Installs the control's answers to the property pages.
void InstallPropertyPageControl() noexcept;
