//===- model/number_rendering_seams.cpp - Number writer not written yet ---===//
//
// Stand-in for the General number writer: until it exists it writes nothing, so a
// number shows as the empty text. The real writer replaces this file.
//
//===----------------------------------------------------------------------===//

#include "model/number_rendering.h"

void GeneralNumberText(char*&, double, int, bool) {}
