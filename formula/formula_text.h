//===- formula/formula_text.h - Compiled formulas written as text -*- C++ -*-===//
//
// Turns a compiled formula back into the text a user would type, without the
// leading "=", relative to the cell the formula belongs to: in English form (English
// function names, "," between arguments, "." in numbers, the same on every machine)
// or in local form (localised names, the user's list and decimal separators). The
// edit bar, the API getters, names, validation rules and file writers use it.
//
// The writer keeps a stack of text pieces laid out one after another in the
// caller's buffer: an operand writes a piece, an operator or a call merges pieces,
// and the one piece left at the start of the buffer is the text. It never writes
// past the buffer: a text that would not fit is the empty text, never a cut one, and
// the writer says that it did not fit.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/formula_token_walker.h"
#include "formula/operator_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class WorksheetFunction;

/// Writes one compiled formula as text.
///
/// Constructed like a FormulaTokenWalker; local form unless SetEnglish. Write fills
/// the caller's buffer with the text, or with "#FUNC n!" (a call that cannot be
/// written, n the function number in hexadecimal), or with "#UNPRS n!" (any other
/// token that cannot be written, n its code byte; also when the pieces would not fit
/// the piece stack), or with the empty text when the text does not fit the buffer.
class FormulaToText : public FormulaTokenWalker, private OperatorTextTarget {
public:
    /// Pending pieces the writer can hold.
    static constexpr int kMaxPieces = 50;
    /// Names written through their definitions nest no deeper than this.
    static constexpr int kMaxNesting = 8;

    FormulaToText(CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable, const CompiledFormula& formula,
                  uint16_t originRow, uint16_t originColumn, uint16_t baseRow, uint16_t baseColumn)
        : FormulaTokenWalker(book, sheet, linkTable, formula, originRow, originColumn, baseRow, baseColumn) {}

    void SetEnglish(bool english) { m_english = english; }
    bool English() const { return m_english; }

    /// Writes the text into `buffer` of `size` bytes, terminator included. True when
    /// the buffer holds the formula's text; false when it holds a failure text (or,
    /// when even that does not fit, the empty text) or the empty text of a text that
    /// does not fit. Nothing is written when size is 0.
    bool Write(char* buffer, size_t size);
    /// True after a Write whose text was longer than its buffer.
    bool TextDidNotFit() const { return m_outOfRoom; }

    /// Makes the `count` topmost pieces one call of `function`: its name, "(", the
    /// pieces joined by the argument separator, ")"; with count 0 a new piece
    /// "NAME()". False, changing nothing, when there are too few pieces or no room.
    bool FormatFunctionCall(const WorksheetFunction& function, int count);

private:
    enum class Outcome { Written, FunctionText, Unparsable };

    // OperatorTextTarget
    bool PrependToTop(const char* text) override;
    bool AppendToTop(const char* text) override;
    bool JoinTopTwo(const char* text) override;

    Outcome WriteToken(uint16_t& functionNumber);
    /// Records that the text ran out of room; false, for the writer that failed.
    bool OutOfRoom() {
        m_outOfRoom = true;
        return false;
    }
    bool PushPiece(const char* text, size_t length);
    bool PushPiece(const char* text);
    bool Splice(size_t at, size_t removed, const char* text, size_t length);
    size_t TopStart() const { return m_pieces[m_count - 1]; }

    Outcome WriteCall(uint16_t number, int count, bool fixed);
    bool WriteReference(uint8_t mapped);
    bool WriteReference3D(uint8_t mapped);
    bool WriteName(bool external);
    bool WriteNameThroughLink(const ExternLink& link, uint16_t index);
    bool WriteDefinition(const CompiledFormula& definition, const char* prefix);
    void WriteFailure(Outcome outcome, uint32_t number);

    char* m_buffer = nullptr;
    size_t m_size = 0;
    size_t m_used = 0; ///< bytes the pieces take, terminators included
    std::array<size_t, kMaxPieces> m_pieces{};
    int m_count = 0;
    bool m_english = false;
    int m_nesting = 0;
    bool m_outOfRoom = false;
};

/// The text of `formula` in the process-wide text buffer of kFormulaTextBufferSize
/// bytes, which the next call overwrites: FormulaToText for a formula of `sheet`
/// (null for a book-level one) at row and column, measured from that cell.
const char* FormulaTextOf(CSSBook* book, CSSSheet* sheet, const CompiledFormula& formula, uint16_t row,
                          uint16_t column, bool english);
/// The same, with `fits` false when the text is longer than the buffer, which then
/// holds the empty text.
const char* FormulaTextOf(CSSBook* book, CSSSheet* sheet, const CompiledFormula& formula, uint16_t row,
                          uint16_t column, bool english, bool& fits);

/// What stands before a reference through the sheet `first` (to `last`, null for one
/// sheet) in formula text, "!" included: the names joined by ":", between
/// apostrophes (each apostrophe doubled) when a name would not read back as one: an
/// empty name, one that starts with a digit, holds a character other than a name's,
/// or reads as a cell reference or a logical constant. Every writer of reference text
/// uses it, so that what one writes the parser reads back.
std::string SheetReferencePrefix(const std::string& first, const std::string* last);

/// Bytes of the shared formula-text buffer.
constexpr size_t kFormulaTextBufferSize = 2048;
