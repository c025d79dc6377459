//===- view/objects/chart_records.cpp - A chart's part of its object record --------===//

#include "view/objects/chart_records.h"

#include "fileio/record_stream.h"
#include "formula/token_verifier.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/sheet.h"
#include "values/compiled_formula.h"
#include "view/objects/chart_object.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

/// Owns a global memory block until released.
class OwnedBlock {
public:
    // Takes over the block. The destructor frees it on every way out of the scope, a thrown
    // exception included; a null handle is allowed and frees nothing.
    explicit OwnedBlock(HGLOBAL block) : m_block(block) {}
    ~OwnedBlock() {
        if (m_block)
            GlobalFree(m_block);
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
    HGLOBAL Get() const { return m_block; }
    HGLOBAL Release() {
        HGLOBAL block = m_block;
        m_block = nullptr;
        return block;
    }

private:
    HGLOBAL m_block;
};

/// The indexes a chart's formula may use: those of its sheet and workbook.
TokenVerifyLimits ChartFormulaLimits(const ChartObject& chart) {
    // Without a sheet the link count is 0, and without a workbook the name and sheet counts keep
    // the defaults of TokenVerifyLimits.
    TokenVerifyLimits limits;
    CSSSheet* sheet = chart.GetSheet();
    CSSBook* book = sheet ? sheet->GetBook() : nullptr;
    limits.linkCount = static_cast<uint16_t>(sheet ? sheet->ExternLinks().GetSize() : 0);
    if (book) {
        limits.nameCount = static_cast<uint16_t>(book->Names().GetSize());
        limits.sheetCount = static_cast<uint16_t>(book->GetSheetCount());
    }
    return limits;
}

/// The bytes of a block that ReadGlobalBlock made (its first four hold their count)
/// without that count, in a new block; null for none.
HGLOBAL WithoutCount(HGLOBAL counted) {
    // The counted block is freed on return and on a throw alike, so the caller gives it up in any
    // case.
    const OwnedBlock owner(counted);
    const SIZE_T size = GlobalSize(counted);
    // A block with no byte beyond the count has no contents. One of 104 bytes gives a new block of
    // 100.
    if (size <= 4)
        return nullptr;
    HGLOBAL bytes = GlobalAlloc(GMEM_MOVEABLE, size - 4);
    if (!bytes)
        ThrowMemoryException();
    const auto* from = static_cast<const uint8_t*>(GlobalLock(counted));
    void* to = GlobalLock(bytes);
    if (from && to)
        std::memcpy(to, from + 4, size - 4);
    if (from)
        GlobalUnlock(counted);
    if (to)
        GlobalUnlock(bytes);
    // Each lock that succeeded is already undone here, so the new block can be freed before the
    // throw.
    if (!from || !to) {
        GlobalFree(bytes);
        ThrowMemoryException();
    }
    return bytes;
}

void WriteBlockContinued(CSSFile& file, RecordStream& stream, HGLOBAL block) {
    const SIZE_T size = GlobalSize(block);
    // The record's count field has 32 bits, so a larger block is refused before anything of it is
    // written.
    if (size > UINT32_MAX)
        ThrowMemoryException();
    const void* bytes = GlobalLock(block);
    if (!bytes)
        ThrowMemoryException();
    stream.WriteU32(static_cast<uint32_t>(size));
    // The block still belongs to the caller, which may free it while the exception passes, so the
    // lock must be undone first.
    try {
        stream.WriteBytesContinued(file, bytes, size);
    } catch (...) {
        GlobalUnlock(block);
        throw;
    }
    GlobalUnlock(block);
}

} // namespace

void ReadChartBody(ChartObject& chart, CSSFile& file, RecordStream& stream) {
    chart.SetAllowUserChanges((stream.ReadU16() & 1) != 0);
    const uint16_t length = stream.ReadU16();
    CompiledFormulaPtr range;
    if (length != 0) {
        std::vector<uint8_t> tokens(length);
        // The token bytes are consumed before they are verified. A refused formula therefore still
        // leaves the stream at the start of the contents.
        stream.ReadBytesContinued(file, tokens.data(), length);
        if (VerifyFormulaTokens(tokens.data(), length, ChartFormulaLimits(chart)).Ok()) {
            range.reset(CompiledFormula::Allocate(length));
            range->Construct(tokens.data(), length, false, false);
        }
    }
    // Called with null too, so a record without a usable formula clears the range the chart had.
    chart.SetDataRange(range.release());
    // No field says whether contents follow: bytes left after the formula mean that they do.
    if (stream.Remaining() != 0)
        chart.ReadBlob(WithoutCount(stream.ReadGlobalBlock(file)));
}

void WriteChartBody(const ChartObject& chart, CSSFile& file, RecordStream& stream) {
    stream.WriteU16(chart.GetAllowUserChanges() ? 1 : 0);
    const CompiledFormula* range = chart.GetDataRange();
    const uint16_t length = range ? range->Length() : 0;
    stream.WriteU16(length);
    if (length != 0)
        stream.WriteBytesContinued(file, range->Tokens(), length);
    if (chart.HasChart()) {
        // WriteBlob hands over a new block, which is freed here after writing. The stored contents
        // below stay the chart object's own and must not be freed.
        const OwnedBlock contents(chart.WriteBlob());
        if (contents.Get())
            WriteBlockContinued(file, stream, contents.Get());
    } else if (HGLOBAL stored = chart.GetStoredContents()) {
        WriteBlockContinued(file, stream, stored);
    }
}
