//===- model/book.h - The workbook ----------------------------------*- C++ -*-===//
//
// CSSBook is a workbook: the object array of its sheets, its flags and calculation
// settings, and the interned tables that its cells and formats share: fonts, cell
// formats, number formats, validation rules, format texts, defined names and external
// links. Cells and formats refer to table entries by index only.
//
// So far the class holds what cells, rows and the table compaction need; the view
// chain, the palette, the default formats, transactions and the global list of books
// join it as they are written.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/object_base.h"

#include <cstdint>

class CSSPalette;
class CSSSheet;
class CSSView;
class FormulaCell;
class PooledRecord;

/// Bits of the workbook flags.
enum : uint16_t {
    kBookQueued = 0x0001,           ///< already queued for recalculation
    kBookChainDirty = 0x0002,       ///< the calculation chain must be rebuilt
    kBookRecalcPending = 0x0004,    ///< a recalculation is pending
    kBookRecalcRunning = 0x0008,    ///< a recalculation is running
    kBookModified = 0x0010,         ///< modified
    kBookAutoRecalc = 0x0020,       ///< automatic recalculation
    kBookRecalcBeforeSave = 0x0040, ///< recalculate before saving
    kBookIteration = 0x0080,        ///< iteration enabled
    kBookCircular = 0x0100,         ///< the last chain found a circular reference
    kBookReady = 0x0200,            ///< the built-in table entries are complete
    kBookWidthsInTwips = 0x0400,    ///< column widths in twips
    kBookCompressedFiles = 0x0800,  ///< native files are written compressed
    kBookFullPrecision = 0x1000,    ///< numbers are kept at full precision
};

/// Highest indexes of the book's tables.
constexpr uint16_t kFontHighestIndex = 255;
constexpr uint16_t kCellFormatHighestIndex = 4094;
constexpr uint16_t kNumberFormatHighestIndex = 255;
constexpr uint16_t kValidationRuleHighestIndex = 4094;
constexpr uint16_t kFormatTextHighestIndex = 4094;
constexpr uint16_t kNameHighestIndex = 16383;
constexpr uint16_t kBookLinkHighestIndex = 16383;

/// Entries every book's tables have built in: fonts 0..5 and cell formats 0..20.
constexpr int kBuiltinFontCount = 6;
constexpr int kBuiltinCellFormatCount = 21;

/// A workbook: the array of its sheets (at most 256).
///
/// Invariants: every non-null slot holds a CSSSheet whose book is this book.
class CSSBook : public CSSObArray {
public:
    /// An empty book: no sheets, empty tables, flags 0 (not ready).
    CSSBook() = default;
    CSSBook(const CSSBook&) = delete;
    CSSBook& operator=(const CSSBook&) = delete;
    ~CSSBook() override;

    int Differs(const CSSObject&) const override { return 0; }

    //===-- Sheets ---------------------------------------------------------===//

    int GetSheetCount() const { return GetSize(); }
    /// The sheet at `index`, or null.
    CSSSheet* GetSheet(int index) const;

    //===-- Flags ----------------------------------------------------------===//

    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    void AddFlags(uint16_t flags) { m_flags |= flags; }
    void ClearFlags(uint16_t flags) { m_flags &= static_cast<uint16_t>(~flags); }
    bool KeepsFullPrecision() const { return (m_flags & kBookFullPrecision) != 0; }
    /// Sets or clears full precision. When it turns off, every existing cell of every
    /// sheet is rounded to its displayed precision and a recalculation is made
    /// pending; the lost digits do not come back when it turns on again.
    void SetFullPrecision(bool flag);

    //===-- Tables ---------------------------------------------------------===//

    CSSObTable& Fonts() { return m_fonts; }
    CSSObTable& CellFormats() { return m_cellFormats; }
    CSSObTable& NumberFormats() { return m_numberFormats; }
    CSSObTable& ValidationRules() { return m_validationRules; }
    CSSObTable& FormatTexts() { return m_formatTexts; }
    CSSObTable& Names() { return m_names; }
    CSSObTable& ExternLinks() { return m_externLinks; }
    const CSSObTable& Fonts() const { return m_fonts; }
    const CSSObTable& CellFormats() const { return m_cellFormats; }
    const CSSObTable& NumberFormats() const { return m_numberFormats; }
    const CSSObTable& ValidationRules() const { return m_validationRules; }
    const CSSObTable& FormatTexts() const { return m_formatTexts; }
    const CSSObTable& Names() const { return m_names; }
    const CSSObTable& ExternLinks() const { return m_externLinks; }

    /// Interns `record` (taken over) into the cell formats: the index of the first
    /// equal format, else of the appended one. Throws CSSMemoryException when full.
    int InternCellFormat(PooledRecord* record) { return m_cellFormats.FindOrAdd(record); }

    FormulaCell* GetCalcChain() const { return m_calcChain; }

private:
    CSSBook* m_recalcLink = nullptr;
    uint16_t m_flags = 0;
    uint16_t m_references = 0;
    uint16_t m_paginationCount = 0;
    uint16_t m_maxIterations = 100;
    uint16_t m_iterationCount = 0;
    CSSBook* m_listLink = nullptr;
    CSSBook* m_snapshot = nullptr;
    FormulaCell* m_calcChain = nullptr;
    void* m_pagination = nullptr;
    void* m_chainEnd = nullptr;
    char* m_tableName = nullptr;
    CSSPalette* m_palette = nullptr;
    CSSView* m_firstView = nullptr;
    double m_lastChange = 0.0;
    double m_maxChange = 0.001;
    CSSObTable m_fonts{kFontHighestIndex, 0};
    CSSObTable m_cellFormats{kCellFormatHighestIndex, 0};
    CSSObTable m_numberFormats{kNumberFormatHighestIndex, 0};
    CSSObTable m_validationRules{kValidationRuleHighestIndex, 0};
    CSSObTable m_formatTexts{kFormatTextHighestIndex, 0};
    CSSObTable m_names{kNameHighestIndex, 0};
    CSSObTable m_externLinks{kBookLinkHighestIndex, 0};
};
