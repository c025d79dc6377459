// Turns the 3-D references of a formula read from an Excel 95 file into the distances
// compiled formulas keep, as the file reader will, for tests that evaluate or write
// the formulas of the Gnumeric-made fixture.
#pragma once

#include "values/compiled_formula.h"
#include "formula/formula_translator.h"

/// What the file reader does to a cell formula's 3-D references: Excel 95 files
/// keep their relative parts as positions, compiled formulas as distances from the
/// formula's cell.
class ThreeDOffsetTranslator final : public FormulaTranslator {
public:
    ThreeDOffsetTranslator(int row, int col) : m_row(row), m_col(col) {}

protected:
    int TranslateToken() override {
        uint8_t* out = m_out;
        WriteTokenBytes(m_out, m_current, m_tokenSize);
        if (m_mapped == ptgRef3d || m_mapped == ptgArea3d) {
            const bool area = m_mapped == ptgArea3d;
            for (int corner = 0; corner < (area ? 2 : 1); ++corner) {
                uint8_t* rowWord = out + 15 + 2 * corner;
                uint8_t* col = out + (area ? 19 : 17) + corner;
                const uint16_t word = ReadLE16(rowWord);
                const uint16_t row = EncodeRowPart(RowOfRowWord(word), m_row, IsRowRelative(word));
                WriteLE16(rowWord, static_cast<uint16_t>((word & ~kRowWordRowMask) | row));
                *col = EncodeColumnPart(*col, m_col, IsColumnRelative(word));
            }
        }
        m_current += m_tokenSize;
        return 0;
    }

private:
    int m_row;
    int m_col;
};
