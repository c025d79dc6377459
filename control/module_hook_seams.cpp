//===- control/module_hook_seams.cpp - A hook whose loader has not arrived ---===//
//
// The stand-in for the loader of the unit texts. It loads nothing and answers TRUE,
// as the real loader does, so that the hooks after it still run. It goes when the
// loader arrives.
//
//===----------------------------------------------------------------------===//

#include "control/module_hooks.h"

BOOL LoadUnitTexts() {
    return TRUE;
}
