//===- control/sheet_page_exchange.h - Reference text of the Sheet page -*- C++ -*-===//
//
// The Sheet page's edits hold a cell reference each and the selection's text. These
// move them between the edits and the page's fields until the dialogs' own
// reference-text exchange takes their place.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/data_exchange.h"

/// The cell at 0-based `row` and `column` as A1 text; saving reads one whole cell
/// reference (blanks around it allowed) and refuses anything else with message 7.
void ExchangeCellRefText(CSSDataExchange& exchange, int id, int& row, int& column);
/// The selection text (`size` bytes); the view checks it when it is applied.
void ExchangeSelectionText(CSSDataExchange& exchange, int id, char* text, int size);
