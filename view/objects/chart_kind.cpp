//===- view/objects/chart_kind.cpp - Making charts by type ---------------------===//

#include "view/objects/chart_object.h"
#include "view/objects/object_kinds.h"

// Makes a chart object for kObjChart and returns null for every other type.
GraphicObject* NewChartKind(int32_t type, CSSSheet* sheet) {
    return type == kObjChart ? new ChartObject(sheet) : nullptr;
}
