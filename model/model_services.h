//===- model/model_services.h - What the model installs below it -*- C++ -*-===//
//
// The layers below the model reach it through services it installs at start-up:
// dialog fields read and write numbers in the user's symbols (foundation), and
// formula values read cells, read typed entries and write General number text
// (formula values). The module's start-up and the tests' start-up install them
// through this one function, in the same place of the same order.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Installs the data exchange's number text and the formula values' cell reader and
/// text services. Only pointers are stored: the symbols are read at each use, so the
/// order against the loading of the format symbols does not matter. Idempotent.
void InstallModelServices() noexcept;
