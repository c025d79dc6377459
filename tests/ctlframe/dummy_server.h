//===- tests/ctlframe/dummy_server.h - A small server for the framework's tests -===//
//
// A server of three rows over the framework: a creatable automation object with a
// dual interface (DummyCounter), an automation object only the module makes (no class
// id) and a creatable plain object. Its type library is dummy_server.tlb beside the
// test program.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/object_table.h"

#include "dummy_server_h.h"

/// Rows of the dummy server's table.
enum DummyRow { kDummyCounterRow = 0, kDummyHiddenRow = 1, kDummyPlainRow = 2 };

/// Installs the dummy server as the module's server.
void InstallDummyServer();
/// The dummy server's description.
const ServerDescription& DummyServerDescription();
/// A DummyCounter made by the module itself on the row given (as members make the
/// objects of rows without class ids); its non-delegating unknown, one reference.
IUnknown* NewDummyCounter(IUnknown* outer, int row);
