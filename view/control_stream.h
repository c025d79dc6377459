//===- view/control_stream.h - The control's persisted state as a stream -*- C++ -*-===//
//
// The host's data object of a view saves and loads the control that aggregates it in
// the control's own stream format. The control lives above the view, so its private
// stream interface is declared here: the view's data object asks its controlling
// unknown (the control, once the control has made itself the outer object) for it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <objidl.h>
#include <windows.h>

/// The private interface through which the workbook data objects save the control.
extern const IID IID_IZtControlStream;
struct IZtControlStream : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Load(IStream* stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save(IStream* stream) = 0;
};
