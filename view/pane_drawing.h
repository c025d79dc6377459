//===- view/pane_drawing.h - The end of a pane drawing bound to a scope -*- C++ -*-===//
//
// A drawing for a host or a printed page binds the view's pane to a context with
// BeginPaneDraw; whatever the drawing throws, the pane must be given back to the
// screen, so the end belongs to a scope.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "view/sheet_view.h"

/// Ends the pane drawing a BeginPaneDraw started when the scope ends.
class PaneDrawing {
public:
    explicit PaneDrawing(CSSView& view) : m_view(view) {}
    PaneDrawing(const PaneDrawing&) = delete;
    PaneDrawing& operator=(const PaneDrawing&) = delete;
    ~PaneDrawing() { m_view.EndPaneDraw(); }

private:
    CSSView& m_view;
};
