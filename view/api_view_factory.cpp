//===- view/api_view_factory.cpp - Sheet views for the workbook API -------===//

#include "view/api_view_factory.h"

#include "api/view_lifetime_api.h"
#include "model/sheet_objects.h"
#include "view/objects/object_kinds.h"
#include "view/sheet_view.h"
#include "view/view_clock.h"

ApiView* NewSheetView() {
    return new CSSView();
}

void InstallSheetViewFactory() {
    SetApiViewFactory(NewSheetView);
    // The sheets make their drawing objects through the view's kinds.
    InstallGraphicObjectMaker(NewGraphicObject);
    // The trackers' dead time counts in the system's milliseconds.
    SetViewTickSource(nullptr);
}
