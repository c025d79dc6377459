//===- dialogs/transfer_range_exchange.h - The data-transfer range field -*- C++ -*-===//
//
// Exchanges an edit control with a view's data-transfer range: loading shows the
// view's range text, saving reads the text into a range of the view's workbook and
// refuses one that is no range with the parser's message.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

class CSSDataExchange;
class CSSView;

/// Load: the view's data-transfer range text (empty without a view). Save: the text
/// as a range (`range`); a text that is no range of the workbook fails the exchange
/// with its code's message.
void ExchangeDataTransferRange(CSSDataExchange& exchange, int id, CSSView* view, CSSRange3D& range);
