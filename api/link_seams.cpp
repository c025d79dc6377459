//===- api/link_seams.cpp - Stand-ins for the exported link interface -----===//
//
// No link can be made before the link interface is written, so no link is ever
// dirty: delivering the pending notifications has nothing to do until then.
//
//===----------------------------------------------------------------------===//

#include "api/link_seams.h"

void SSLinkFireDirty() {}
