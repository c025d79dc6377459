//===- control/object_safety.cpp - IObjectSafety of the module's objects ---===//

#include "control/object_safety.h"

#include "foundation/module_state.h"

namespace {

// Counts objects, not calls: an object that asks twice still counts once.
volatile LONG g_safeModeClaims = 0;

} // namespace

ObjectSafetyPart::~ObjectSafetyPart() {
    // The flag is tested first, so an object that never asked for safe mode leaves the count
    // alone. With two claims, the first destructor brings the count to 1 and keeps the bit; the
    // second reaches 0 and clears it.
    if (m_claimsSafeMode && InterlockedDecrement(&g_safeModeClaims) == 0) {
        ClearModuleSafetyBits(kSafetySafeForScripting);
    }
}

HRESULT ObjectSafetyPart::GetInterfaceSafetyOptions(REFIID /*interfaceId*/, DWORD* supported,
                                                    DWORD* enabled) const noexcept {
    if (supported == nullptr || enabled == nullptr) {
        return E_POINTER;
    }
    *supported = 0;
    *enabled = 0;
    return S_OK;
}

HRESULT ObjectSafetyPart::SetInterfaceSafetyOptions(REFIID /*interfaceId*/, DWORD /*optionSetMask*/,
                                                    DWORD /*enabledOptions*/) noexcept {
    if (!m_claimsSafeMode) {
        m_claimsSafeMode = true;
        InterlockedIncrement(&g_safeModeClaims);
    }
    SetModuleSafetyBits(kSafetySafeForScripting);
    return S_OK;
}

long SafeModeClaimCount() noexcept {
    // Exchanging 0 for 0 never changes the value; it is an interlocked read.
    return InterlockedCompareExchange(&g_safeModeClaims, 0, 0);
}
