//===- model/data_exchange_numbers.h - Numbers of the dialog exchange -*- C++ -*-===//
//
// The dialogs' data exchange lives in the foundation, below the workbook model, yet
// writes and reads numbers as the workbook does: the General number text and the
// entry parser's number scanner in the regional symbols. Start-up installs them here.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Makes the dialog data exchange write numbers with the General number text (15
/// significant digits, localised symbols) and read them with the entry parser's number
/// scanner in the localised symbols. Idempotent; call once the regional settings and
/// the format symbols are loaded.
void InstallDataExchangeNumberText() noexcept;
