//===- control/options_pages_standin.cpp - Pages not yet built --------------===//
//
// The General, Calculation and Color pages are the Options dialog's pages in their
// property form; until they exist their classes are registered (so that hosts find
// them) and answer that they are not available.

#include "control/property_page_site.h"

namespace {

HRESULT NotYetAvailable(IUnknown** object) {
    if (object != nullptr) {
        *object = nullptr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

} // namespace

HRESULT CreateGeneralPropertyPage(IUnknown*, IUnknown** object) {
    return NotYetAvailable(object);
}

HRESULT CreateCalculationPropertyPage(IUnknown*, IUnknown** object) {
    return NotYetAvailable(object);
}

HRESULT CreateColorPropertyPage(IUnknown*, IUnknown** object) {
    return NotYetAvailable(object);
}
