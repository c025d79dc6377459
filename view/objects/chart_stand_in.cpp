//===- view/objects/chart_stand_in.cpp - Until the chart object comes ----------===//
//
// The chart object brings its kind in a file of its own, which takes the place of
// this one: until then no type makes a chart.

#include "view/objects/object_kinds.h"

GraphicObject* NewChartKind(int32_t, CSSSheet*) {
    return nullptr;
}
