//===- control/module_hook_seams.cpp - Hooks whose loaders have not arrived --===//
//
// Stand-ins for the loaders of the text functions' currency template and of the
// unit texts. Each loads nothing and answers TRUE, as the real
// loaders do, so that the hooks after it still run. Each goes when its loader arrives.
//
//===----------------------------------------------------------------------===//

#include "control/module_hooks.h"

BOOL BuildDollarFormatTemplate() {
    return TRUE;
}

BOOL LoadUnitTexts() {
    return TRUE;
}
