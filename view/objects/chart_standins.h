//===- view/objects/chart_standins.h - What the chart needs before it lands -*- C++ -*-===//
//
// Stand-in for the hosted object base until its code arrives.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/graphic_object.h"

using HostedObject = GraphicObject;
