//===- api/view_lifetime_api.h - Making and destroying views --------*- C++ -*-===//
//
// SSNewView, SSDeleteView and SSInitTable are declared for hosts in
// include/zentab.h. Views are built above the API, so the API makes them through a
// factory that the view side installs when the module starts; until one is
// installed no view can be made.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

class ApiView;

/// Makes a new view with no window and no workbook; null (or a thrown system
/// exception) when it cannot.
using ApiViewFactory = ApiView* (*)();

/// Installs the factory SSNewView uses (null: none, SSNewView then answers 3).
/// Used before any installation, it stops the test build.
void SetApiViewFactory(ApiViewFactory factory);
/// The installed factory, or null.
ApiViewFactory GetApiViewFactory();
