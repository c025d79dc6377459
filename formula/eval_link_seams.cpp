//===- formula/eval_link_seams.cpp - Links not resolvable yet --------------===//
//
// Until external links exist no link table entry can be read: every link index
// names no link, so a reference through one is #REF!, and an external name has
// neither a resolved name nor a stored definition, so it is #REF! too. The external
// links replace this file.
//
//===----------------------------------------------------------------------===//

#include "formula/eval_link_seams.h"

#include "formula/error_values.h"
#include "formula/eval_context.h"

ExternLink* LinkAt(const CSSObTable&, int) {
    return nullptr;
}

CSSBook* LinkedBook(const ExternLink&) {
    return nullptr;
}

CSSSheet* LinkedSheet(const ExternLink&) {
    return nullptr;
}

FormulaValue& EvaluateExternName(CSSObTable&, int, int) {
    return PushError(kErrorRef);
}
