//===- ctlframe/com_boundary.h - What may cross into a container -*- C++ -*-===//
//
// A container calls the framework's interfaces from its own frames, which know
// nothing of C++ exceptions: every entry point runs its body through Guarded, so that
// what a hook throws comes back as a code instead.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <new>

/// Runs a container's call: the body's answer, E_OUTOFMEMORY when it ran out of
/// memory, E_UNEXPECTED for any other exception.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
