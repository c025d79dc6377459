//===- view/api_view_factory.h - Sheet views for the workbook API ---*- C++ -*-===//
//
// The workbook API makes its views through a factory it is given; these make them
// sheet views. The module's start-up installs one, and so do programs that use the
// API without the module.
//
//===----------------------------------------------------------------------===//
#pragma once

class ApiView;

/// A new sheet view with no window and no workbook.
ApiView* NewSheetView();
/// Makes NewSheetView the API's view factory and the view's object kinds the
/// sheets' object maker.
void InstallSheetViewFactory();
