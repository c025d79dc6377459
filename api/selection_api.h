//===- api/selection_api.h - A view's selection, active cell and editing -*- C++ -*-===//
//
// The selection functions are declared for hosts in include/zentab.h: the selected
// ranges and the active cell in 1-based numbers, selecting by reference text, the
// heading selections, bringing the active cell into view, and starting, ending and
// cancelling an in-cell edit. The selection text getters empty the caller's buffer
// first, so that a failure leaves an empty text.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"
