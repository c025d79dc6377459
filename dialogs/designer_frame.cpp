//===- dialogs/designer_frame.cpp - The workbook designer's window class -----===//

#include "dialogs/designer_frame.h"

BOOL RegisterDesignerClass(HMODULE /*ownModule*/) {
    return FALSE;
}

void UnregisterDesignerClass(HMODULE ownModule) {
    UnregisterClassA(kDesignerClassName, ownModule);
}
