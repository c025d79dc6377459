//===- formula/parser_link_seams.cpp - Links until the link table exists -----===//
//
// Stand-ins for the external-link table: no link and no external name can be had
// yet, so a formula that needs one is refused as invalid. Each is replaced by the
// table's own operation when the table is written.
//
//===----------------------------------------------------------------------===//

#include "formula/parser_link_seams.h"

ExternLink* ParserAddLinkTo(ExternLinkTable*, CSSBook&, int, int& outIndex, int) {
    outIndex = 0;
    return nullptr;
}

int ParserFindOrAddExternName(ExternLink*, const char*) {
    return 0;
}
