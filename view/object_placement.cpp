//===- view/object_placement.cpp - Making the placements of drawing objects ------===//

#include "view/object_placement.h"

namespace {

ObjectPlacement* NewBasePlacement(GraphicObject& object, SheetPane&, const CSSRect& rect) {
    auto* placement = new ObjectPlacement(&object);
    placement->SetRect(rect);
    return placement;
}

ObjectPlacementFactory g_factory = NewBasePlacement;

} // namespace

ObjectPlacementFactory SetObjectPlacementFactory(ObjectPlacementFactory factory) {
    const ObjectPlacementFactory previous = g_factory;
    g_factory = factory ? factory : NewBasePlacement;
    return previous;
}

ObjectPlacement* CreateObjectPlacement(GraphicObject& object, SheetPane& pane, const CSSRect& rect) {
    return g_factory(object, pane, rect);
}
