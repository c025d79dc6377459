//===- control/link_object.h - The link object ZtLink ------------*- C++ -*-===//
//
// ZtLink keeps a client supplied with the text of a workbook range: it opens a live
// link on the range (api/link_interface.h) and, whenever the link fires and whenever
// the client asks, pushes the range's tab-separated text into the client's
// IDataObject with SetData. The class factory serves it to any program; the chart
// adapter makes it in-module (view/link_object.h), so charts work unregistered.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "view/link_object.h"

#include <unknwn.h>
#include <windows.h>

/// The creation function of the ZtLink row (aggregatable).
HRESULT CreateLinkObject(IUnknown* outer, IUnknown** object);

/// A new, unconnected link object of its own (one reference on its IZtLink): the maker
/// start-up installs for the view.
HRESULT NewInModuleLinkObject(IZtLink** link);

/// The clipboard format "Harbrook Text Format", registered once for the process.
UINT HarbrookTextFormat();
