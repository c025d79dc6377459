//===- api/link_seams.h - Link-interface services the idle pass calls -*- C++ -*-===//
//
// The last step of every idle pass hands the exported link interface its turn: the
// links whose workbooks changed are resolved again and their owners called back.
// Until that interface exists the step has nothing to deliver.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Resolves every dirty link of the exported link interface again and calls its
/// callback; links whose workbook is not open are left without a call.
void SSLinkFireDirty();
