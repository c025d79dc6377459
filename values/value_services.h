//===- values/value_services.h - What formula values take from above -*- C++ -*-===//
//
// Formula values sit below the workbook model: cells keep their content in them, so
// the model is built on them, never the other way round. A few conversions of a
// value need what only the layers built on it know:
//
// - a reference reads the cells of its sheet (the workbook model, as a CellReader);
// - a text reads as an entry typed into a cell, and a number writes as General
//   number text in the user's symbols (the model's entry parser and number formats);
// - a logical shows as the local name of the TRUE or FALSE function, and an area
//   meets the cell being evaluated (the formula engine).
//
// Each layer installs what it provides at start-up. Until it does, the service
// answers as if that layer had nothing yet: no cell can be read (#REF!), no text
// reads as a number, numbers write in a plain canonical form, logicals show their
// English names and no cell is being evaluated.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstddef>
#include <cstdint>

class CSSSheet;
class FormulaValue;

//===-- Cells, from the workbook model -----------------------------------------===//

/// How a reference reaches the cells of its sheet. The workbook model implements it
/// with the sheet's own cell readers.
class CellReader {
public:
    /// Stores a copy of the value of the cell at (row, column) of `sheet` in `value`; a
    /// missing cell gives blank. May throw CSSMemoryException while copying a text.
    virtual void GetCellValue(const CSSSheet& sheet, FormulaValue& value, int16_t row,
                              int16_t column) const = 0;
    /// True with 0 for a missing cell and with the number of a numeric cell; false for
    /// every other cell, a blank one included.
    virtual bool GetNumberIfNumeric(const CSSSheet& sheet, int16_t row, int16_t column,
                                    double& number) const = 0;

protected:
    CellReader() = default;
    CellReader(const CellReader&) = default;
    CellReader& operator=(const CellReader&) = default;
    // Readers are installed, never deleted through this interface.
    ~CellReader() = default;
};

/// Installs the cell reader (null: none, every read answers #REF!). The reader must
/// live until replaced. Used before any installation, it stops the test build.
void SetCellReader(const CellReader* reader) noexcept;
/// The cell reader in use.
const CellReader& GetCellReader() noexcept;

//===-- Number text, from the workbook model -----------------------------------===//

/// Room a caller gives ValueTextServices::numberText; it writes no terminator.
constexpr size_t kMaxValueNumberText = 32;

/// How values write numbers and read texts as the user types them.
struct ValueTextServices {
    /// Writes `number` (finite) with `digits` (1..15) significant digits as General
    /// number text in the user's symbols at `out`, which has kMaxValueNumberText bytes
    /// of room, and moves `out` past it.
    void (*numberText)(char*& out, double number, int digits);
    /// Reads `text` as an entry typed into a cell in the user's symbols and names:
    /// true with the number, logical or error value in `value`; false when it is none
    /// (`value` is then unchanged).
    bool (*readEntry)(FormulaValue& value, const char* text);
};

/// Installs the text services (null: the plain ones). They must live until replaced.
/// Used before any installation, it stops the test build.
void SetValueTextServices(const ValueTextServices* services) noexcept;
/// The text services in use.
const ValueTextServices& GetValueTextServices() noexcept;

//===-- Evaluation and function names, from the formula engine -----------------===//

/// What values take from the formula engine.
struct ValueEngineServices {
    /// The evaluation cell of the innermost evaluation context; (-1, -1) when no
    /// formula is being evaluated.
    CellRef (*contextCell)();
    /// The local name (upper case) of the TRUE (`truth`) or FALSE function; null while
    /// none is known.
    const char* (*logicalName)(bool truth);
};

/// Installs the engine's services (null: none). They must live until replaced.
/// Used before any installation, it stops the test build.
void SetValueEngineServices(const ValueEngineServices* services) noexcept;
/// The engine's services in use.
const ValueEngineServices& GetValueEngineServices() noexcept;
