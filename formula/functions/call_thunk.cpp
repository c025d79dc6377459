//===- formula/functions/call_thunk.cpp - Calling a DLL function by slots -===//
//
// The thunk is a few instructions of assembly; everything around it (saving the
// floating-point state, bounds) is C++.
//
//===----------------------------------------------------------------------===//

#include "formula/functions/call_thunk.h"

#include <cassert>
#include <float.h>

extern "C" {
/// rcx = entry, rdx = slots (at least four), r8 = slot count, r9 = where XMM0 goes.
/// Returns RAX. Keeps rbx, r12-r14 and rbp as the convention requires.
uint64_t zt_call_with_slots(FARPROC entry, const uint64_t* slots, size_t count, double* floatResult);
}

asm(R"(
    .text
    .globl zt_call_with_slots
    .def zt_call_with_slots; .scl 2; .type 32; .endef
zt_call_with_slots:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    movq %rcx, %r12
    movq %rdx, %r13
    movq %r8, %rbx
    movq %r9, %r14
    # Room for max(count, 4) slots, shadow space included, in 16-byte steps.
    movq %rbx, %rax
    cmpq $4, %rax
    jae 1f
    movq $4, %rax
1:
    shlq $3, %rax
    addq $15, %rax
    andq $-16, %rax
    subq %rax, %rsp
    andq $-16, %rsp
    # Slot i (i >= 4) goes to [rsp + 8*i]: above the 32 bytes of shadow space.
    movq $4, %rcx
2:
    cmpq %rbx, %rcx
    jae 3f
    movq (%r13,%rcx,8), %rax
    movq %rax, (%rsp,%rcx,8)
    incq %rcx
    jmp 2b
3:
    movq (%r13), %rcx
    movq 8(%r13), %rdx
    movq 16(%r13), %r8
    movq 24(%r13), %r9
    movq %rcx, %xmm0
    movq %rdx, %xmm1
    movq %r8, %xmm2
    movq %r9, %xmm3
    callq *%r12
    movsd %xmm0, (%r14)
    # Whatever the callee did to the stack, the frame is found again from rbp.
    leaq -32(%rbp), %rsp
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    retq
)");

void CallWithSlots(FARPROC entry, CallSlots& call) {
    assert(call.count <= CallSlots::kMaxSlots && "the slot array holds every argument");
    // The callee may leave exception flags raised or change rounding or masks; this
    // module's arithmetic must see neither.
    const unsigned int control = _controlfp(0, 0);
    _clearfp();
    call.integerResult = zt_call_with_slots(entry, call.slots, call.count, &call.floatResult);
    _clearfp();
    _controlfp(control, _MCW_DN | _MCW_EM | _MCW_RC);
}
