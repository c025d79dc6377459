//===- formula/link_interface_seams.cpp - Link-interface services not written yet ===//
//
// The exported link interface keeps the hosts' live links to ranges of open books;
// until it is written there is no link, so no link is marked.
//
//===----------------------------------------------------------------------===//
#include "formula/recalc_driver.h"

void SSLinkMarkBook(CSSBook*) {}
