//===- formula/functions/call_thunk.h - Calling a DLL function by slots -*- C++ -*-===//
//
// CALL hands a function of another DLL arguments whose types it learns only from a
// type text at run time, so the call cannot be written in C++. The thunk here lays
// the arguments out as the x64 calling convention wants them: one 8-byte slot per
// argument, the first four in both the integer and the floating-point registers (so
// that the callee finds a double or an integer wherever it looks, as for variadic
// functions), the rest on the stack above 32 bytes of shadow space, the stack
// 16-byte aligned at the call.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

/// The arguments of one call, one slot each, and what the callee answered.
struct CallSlots {
    /// Enough for the 50 arguments a worksheet function may have; never fewer than
    /// the four register slots, which the thunk always loads.
    static constexpr size_t kMaxSlots = 64;
    uint64_t slots[kMaxSlots] = {};
    size_t count = 0;
    uint64_t integerResult = 0; ///< RAX
    double floatResult = 0.0;   ///< XMM0
};

/// Calls `entry` with `call.count` slots (at most kMaxSlots) and stores both result
/// registers into `call`. The floating-point control word and status are saved
/// before and put back after the call, so a callee that changes rounding or masks
/// leaves this module's arithmetic as it was.
void CallWithSlots(FARPROC entry, CallSlots& call);
