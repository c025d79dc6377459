//===- api/link_interface.h - The hosts' live links to ranges -------*- C++ -*-===//
//
// Hosts, and the control's own link object, keep live links to ranges of open
// workbooks. A link names its workbook and a reference text; the idle pass resolves
// the links whose workbooks changed, last of its steps and so after its
// recalculation, and calls each link's owner back. The owner then reads single cells
// or the first range as tab-separated text.
//
// The functions hosts call (SSLinkNewEx, SSLinkNewInternal, SSLinkDelete,
// SSLinkGetData, SSLinkGetTabbedText) and the records they exchange are declared in
// include/zentab.h. Link handles are checked ids, never addresses: a deleted or
// made-up handle is refused without touching memory.
//
// Callbacks may delete links and views, and with the last view a workbook: a link
// deleted during a callback is freed once the callbacks are over, and the workbook
// being resolved stays alive until its link's calls are done.
//
// Everything here runs on the user-interface thread.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "include/zentab.h"

#include <windows.h>

#include <cstddef>

class CSSSheet;

/// Resolves every dirty link again and calls its owner back (the last step of every
/// idle pass). A link whose workbook is not open keeps what it had and gets no call;
/// a link whose resolution ran out of memory stays dirty for the next pass. Throws
/// nothing.
void SSLinkFireDirty() noexcept;

/// Makes books tell the live links what happens to them (marked, renamed, gone).
/// With no link open the hooks find nothing to tell. Start-up installs them.
void InstallLiveLinkHooks() noexcept;

/// The number of live links (deleted ones waiting for the callbacks to end not
/// counted).
size_t LiveLinkCount() noexcept;
