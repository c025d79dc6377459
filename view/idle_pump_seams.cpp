//===- view/idle_pump_seams.cpp - Stand-ins until the idle pump is written -------===//

#include "view/idle_pump_seams.h"

void AddRefIdlePump() {}

void ReleaseIdlePump() {}
