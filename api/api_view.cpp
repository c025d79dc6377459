//===- api/api_view.cpp - What a view that cannot do a setting answers ----===//
//
// The settings functions reach the view through ApiView. A view that has no window
// panes or print layout of its own (the test doubles, for one) answers these with
// 39 "Invalid request." and changes nothing; the sheet view overrides them all.
//
//===----------------------------------------------------------------------===//
#include "api/api_view.h"

#include "foundation/error_codes.h"
#include "model/print_settings.h"
#include "model/reference_text.h"

int32_t ApiView::SetMode(int32_t) {
    return SSErrorInvalidRequest;
}
void ApiView::SetPolyEditMode(BOOL) {}
int32_t ApiView::BringToFront() {
    return SSErrorInvalidRequest;
}
int32_t ApiView::SendToBack() {
    return SSErrorInvalidRequest;
}
int32_t ApiView::ObjPosToTwips(float, float, float, float, int32_t&, int32_t&, int32_t&, int32_t&, BOOL& shown) {
    shown = FALSE;
    return SSErrorInvalidRequest;
}

int32_t ApiView::ColWidthToTwips(int32_t&) {
    return SSErrorInvalidRequest;
}
int32_t ApiView::TwipsToColWidth(int32_t&) {
    return SSErrorInvalidRequest;
}
WidthUnitMetrics ApiView::GetWidthUnitMetrics() const {
    return {};
}
int32_t ApiView::AutoFitColWidths(const CSSRange&, BOOL) {
    return SSErrorInvalidRequest;
}
int32_t ApiView::AutoFitRowHeights(const CSSRange&, BOOL) {
    return SSErrorInvalidRequest;
}
int32_t ApiView::AddPageBreak() {
    return SSErrorInvalidRequest;
}
void ApiView::RemovePageBreak() {}
int32_t ApiView::AddRowPageBreak(int16_t) {
    return SSErrorInvalidRequest;
}
int32_t ApiView::AddColPageBreak(int16_t) {
    return SSErrorInvalidRequest;
}
void ApiView::RemoveRowPageBreak(int16_t) {}
void ApiView::RemoveColPageBreak(int16_t) {}

int32_t ApiView::NextRowPageBreak(int32_t, uint16_t& position) const {
    position = kNoPageBreak;
    return 0;
}

int32_t ApiView::NextColPageBreak(int32_t, uint16_t& position) const {
    position = kNoPageBreak;
    return 0;
}

int32_t ApiView::Find(const char*, int32_t, const CSSRange&, uint32_t, int32_t&) {
    return SSErrorInvalidRequest;
}

int32_t ApiView::Replace(const char*, const char*, int32_t, const CSSRange&, uint32_t, int32_t&, int32_t&) {
    return SSErrorInvalidRequest;
}

int32_t ApiView::SetValidationRule(const char*, const char*) {
    return SSErrorInvalidRequest;
}
int32_t ApiView::GetDataTransferRange(char*, uint32_t) const {
    return SSErrorInvalidRequest;
}
int32_t ApiView::SetDataTransferRangeText(const char*) {
    return SSErrorInvalidRequest;
}
void ApiView::SetTitle(const char*) {}
const char* ApiView::GetTitle() const {
    return "";
}
