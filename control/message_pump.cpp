//===- control/message_pump.cpp - One step of a modal message loop ----------===//

#include "control/message_pump.h"

#include "foundation/module_state.h"

BOOL PumpMessage() {
    MSG message;
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
        // A modal loop must not swallow the request to end the thread's loop.
        PostQuitMessage(static_cast<int>(message.wParam));
        return FALSE;
    }
    if (got == -1) {
        return FALSE;
    }
    if (!FilterMessage(&message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return TRUE;
}
