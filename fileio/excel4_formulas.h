//===- fileio/excel4_formulas.h - Formulas between Excel 4 and our tokens -*- C++ -*-===//
//
// Excel 4 worksheets (and the native 2.x files made of their records) store formulas
// in Excel 4 tokens, which differ from ours in a few places: a name reference is 4
// bytes shorter, the two lookup functions take a fixed argument count, and a sheet
// token's link index counts in the workbook's link table where a cell formula of ours
// counts in its sheet's. Excel4FormulaTranslator converts a token string either way,
// correcting the jumps of IF and CHOOSE when a token changes size. On writing it marks
// what Excel 4 cannot express (external names, 3-D references, lookups with another
// argument count); the writer then refuses the whole file.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/formula_translator.h"

#include <cstddef>
#include <cstdint>

class CSSName;
class CSSObTable;
class ModelView;
class Excel4RecordStream;

/// Translates one token string at a time between Excel 4 tokens and ours.
class Excel4FormulaTranslator final : public FormulaTranslator {
public:
    enum class Direction {
        Reading, ///< Excel 4 tokens to ours
        Writing, ///< our tokens to Excel 4
    };

    /// Translates the `length` bytes at `tokens` into Output(). `bookLinks` and
    /// `sheetLinks` are the tables between which a cell formula's sheet tokens are
    /// mapped (`cellContext`); formulas of names keep the book's numbering.
    JumpFixResult Translate(Direction direction, bool cellContext, CSSObTable& bookLinks,
                            CSSObTable& sheetLinks, const uint8_t* tokens, size_t length);
    /// Whether the last Translate met a token that Excel 4 cannot express.
    bool Unsupported() const { return m_unsupported; }

private:
    bool InputOperandLength(size_t& length) override;
    int TranslateToken() override;

    /// Copies `inBytes` bytes of the input and writes `outBytes` in their place: the
    /// input's first min(inBytes, outBytes) bytes and zeros after them.
    int Rewrite(size_t inBytes, size_t outBytes);
    int TranslateSheetToken();
    int TranslateFixedFunction();
    int TranslateVariableFunction();

    Direction m_direction = Direction::Reading;
    bool m_cellContext = false;
    bool m_unsupported = false;
    CSSObTable* m_bookLinks = nullptr;
    CSSObTable* m_sheetLinks = nullptr;
};

/// Reads `length` Excel 4 token bytes at the stream's read position (the read fails
/// when they run past the body) and translates them; `tokens` and `length` then give
/// our tokens, which stay valid until the next translation on the stream. A formula
/// that cannot be translated, or whose translation would not fit the buffer, fails
/// the read as an invalid file.
void TranslateOnRead(Excel4RecordStream& stream, CSSObTable& bookLinks, CSSObTable& sheetLinks,
                     const uint8_t*& tokens, uint16_t& length, bool cellContext);

/// Translates a formula of ours for writing; `length` gets the translated length.
/// A formula that Excel 4 cannot express fails the write (CSSFileException, generic
/// cause) after its message: "Unsupported formula at cell %s." for a cell formula at
/// `row`, `column`, "Unsupported formula in defined name '%s'." for `name`, else
/// "Unsupported formula."; the message shows on `view` only when it has a window.
void TranslateOnWrite(Excel4RecordStream& stream, CSSObTable& bookLinks, CSSObTable& sheetLinks,
                      ModelView* view, const uint8_t* tokens, uint16_t& length, bool cellContext,
                      uint16_t row, uint16_t column, const CSSName* name);

/// Appends the last translation's tokens to the record being written.
void CopyTranslated(Excel4RecordStream& stream);

/// Shows "Unsupported formula at cell %s." for the cell at `row`, `column` on `view`
/// when it has a window.
void ShowUnsupportedCellFormula(ModelView* view, uint16_t row, uint16_t column);
