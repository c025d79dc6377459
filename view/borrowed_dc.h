//===- view/borrowed_dc.h - A wrapper for a caller's device context -*- C++ -*-===//
//
// Drawing for a caller and printing paint through a CSSDC wrapper, whose attribute
// context measures while the output context receives the drawing: a preview draws
// into the caller's context while the printer measures. The context may already have
// a wrapper of its own (a paint, a control's drawing); it is borrowed for the time of
// one drawing, its attribute context put back afterwards, and a wrapper bound here is
// let go again without deleting the caller's context.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/device_context.h"

#include <windows.h>

/// The wrapper of `dc` for one drawing, measuring on `attribute` when it is given.
class BorrowedDC {
public:
    BorrowedDC(HDC dc, HDC attribute) : m_wrapper(CSSDC::FromHandlePermanent(dc)) {
        if (!m_wrapper) {
            m_own.Attach(dc);
            m_wrapper = &m_own;
        }
        m_oldAttribute = m_wrapper->GetAttribDC();
        if (attribute)
            m_wrapper->SetAttribDC(attribute);
    }
    BorrowedDC(const BorrowedDC&) = delete;
    BorrowedDC& operator=(const BorrowedDC&) = delete;
    ~BorrowedDC() {
        m_wrapper->SetAttribDC(m_oldAttribute);
        if (m_wrapper == &m_own)
            m_own.Detach();
    }
    CSSDC& Get() { return *m_wrapper; }

private:
    CSSDC m_own;
    CSSDC* m_wrapper;
    HDC m_oldAttribute = nullptr;
};
