//===- control/module_hook_stubs.cpp - A hook whose loader has not arrived ---===//
//
// The stand-in for the loader of the unit texts. It loads nothing and answers TRUE,
// as the real loader does, so that the hooks after it still run. It goes when the
// dialogs' measurement units (the unit converter and its centimetre and inch texts)
// arrive.
//
//===----------------------------------------------------------------------===//

#include "control/module_hooks.h"

BOOL LoadUnitTexts() {
    return TRUE;
}
