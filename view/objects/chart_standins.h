//===- view/objects/chart_standins.h - What the chart needs before it lands -*- C++ -*-===//
//
// Stand-in for the hosted object base and the link object until their code arrives.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/graphic_object.h"

#include <unknwn.h>

class CSSBook;

using HostedObject = GraphicObject;

struct IZtLink : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ConnectByName(IDataObject* client, UINT format, const char* book,
                                                    const char* reference) = 0;
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
    virtual HRESULT STDMETHODCALLTYPE Refresh() = 0;
    virtual HRESULT STDMETHODCALLTYPE ConnectToBook(IDataObject* client, UINT format, CSSBook* book,
                                                    const char* reference) = 0;
};

inline IZtLink* NewChartLink() {
    return nullptr;
}
