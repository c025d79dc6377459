//===- formula/eval_context_seams.cpp - Evaluation contexts not written yet ===//
//
// Stand-in until evaluation contexts exist: there is no evaluation cell, so the answer
// is a position outside every sheet and no area meets it. The real contexts replace
// this file.
//
//===----------------------------------------------------------------------===//

#include "formula/eval_context.h"

CellRef GetContextCell() {
    return CellRef(-1, -1);
}
