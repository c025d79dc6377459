//===- dialogs/transfer_range_exchange.cpp - The data-transfer range field ------===//

#include "dialogs/transfer_range_exchange.h"

#include "foundation/data_exchange.h"
#include "view/sheet_view.h"

namespace {
// Passes a view's data-transfer range through an edit control as text, leaving both the formatting
// and the parsing to the view.
constexpr int kRangeTextBytes = 256;
} // namespace

void ExchangeDataTransferRange(CSSDataExchange& exchange, int id, CSSView* view, CSSRange3D& range) {
    char text[kRangeTextBytes] = {};
    if (!exchange.IsSaving()) {
        // A range the view cannot give as text shows as an empty field, without a message.
        if (view != nullptr && view->GetDataTransferRange(text, sizeof text) != 0)
            text[0] = '\0';
        exchange.Text(id, text, sizeof text);
        return;
    }
    exchange.Text(id, text, sizeof text);
    if (view == nullptr)
        return;
    if (const int32_t code = view->SetDataTransferRange(text, FALSE, range))
        exchange.FailMessage(static_cast<UINT>(code), nullptr, nullptr);
}
