//===- model/model_value_services.h - The model's services to values -*- C++ -*-===//
//
// Formula values sit below the workbook model yet read cells, read texts as typed
// entries and write numbers as General number text, all of which the model knows.
// Start-up installs the model's answers here, once the regional settings and the
// format symbols are loaded.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Makes formula values read cells through the sheets' cell readers, read texts with
/// the entry parser in the user's symbols and names, and write numbers as General
/// number text in the user's symbols. Idempotent.
void InstallModelValueServices() noexcept;
