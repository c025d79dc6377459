//===- formula/formula_parser.h - Formula text to tokens ----------*- C++ -*-===//
//
// Compiles formula text (without its leading equals sign) into Excel 5 formula
// tokens: a hand-written lexer, precedence climbing over the operator table and a
// call parser over the function registry. IF and CHOOSE get the attribute tokens
// that make them lazy, a one-argument SUM becomes attr-sum, and operands are put in
// value or reference class as the caller's reference mode and the functions'
// argument masks ask.
//
// Text is read character by character through the string layer, so that a trail
// byte of a double-byte character is never taken for a quote, a "!" or a "\"; an
// ASCII byte, a whole character in every code page, is read directly.
// Every write into the 2048-byte output checks its room; every refusal keeps the
// first diagnosis with the input position where it was met.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>

class CSSBook;
class CSSSheet;
class CompiledFormula;
class ExternLink;
class ExternLinkTable;
class FunctionTable;
class WorksheetFunction;
struct FormulaOperator;

/// Diagnoses of a refused formula; the first one met is kept.
enum FormulaDiagnosis : int {
    kParseOk = 0,
    kParseGeneralError = 1,      ///< unrecognised input, too deep, no room, no memory
    kParseMissingClose = 2,      ///< missing ")" (also more arguments than allowed)
    kParseMissingOpen = 3,       ///< a function name without "("
    kParseMissingComma = 4,      ///< fewer arguments than the minimum before ")"
    kParseMissingQuote = 5,      ///< a text constant without closing quote
    kParseStringTooLong = 6,     ///< a text constant of more than 255 bytes
    kParseTooFewArguments = 7,   ///< the input ended inside an argument list
    kParseTooManyNestedCalls = 8 ///< more than 30 open function calls
};

/// Compiles formula text for one cell, name or rule of a workbook.
///
/// One parser compiles one formula per Run; the function-call frames are shared by
/// all parsers of the process (only the user-interface thread compiles), and every
/// Run leaves them as it found them, whether the formula was accepted or refused.
class FormulaParser {
public:
    /// Bytes of the output: the volatile prefix and the tokens.
    static constexpr size_t kOutputSize = 2048;
    /// The volatile attribute that stands first in a volatile formula.
    static constexpr size_t kVolatilePrefixSize = 4;
    /// Open function calls at most.
    static constexpr int kMaxOpenCalls = 30;
    /// Parentheses and prefix operators nested at most.
    static constexpr int kMaxNesting = 255;
    /// Longest text constant, name and sheet prefix, in bytes.
    static constexpr size_t kMaxTextBytes = 255;

    /// A parser for formulas of `sheet` (null for names) of `book`, owned by the cell
    /// (ownerRow, ownerColumn), whose relative references are measured from (baseRow,
    /// baseColumn) in offset form. `links` takes the links the formula needs (may be
    /// null: such formulas are then refused). With `createNames` an undefined name is
    /// defined without definition instead of refused; `english` reads English text
    /// (English function names, "," and ".") instead of the user's.
    FormulaParser(CSSBook* book, CSSSheet* sheet, ExternLinkTable* links, int ownerRow, int ownerColumn,
                  int baseRow, int baseColumn, bool createNames, bool english);
    FormulaParser(const FormulaParser&) = delete;
    FormulaParser& operator=(const FormulaParser&) = delete;

    /// Compiles `text`. `referenceMode` 0 is the absolute form in value class (cell
    /// formulas), 1 the offset form in reference class (names, validation rules).
    /// Returns 0 with the token length (the volatile prefix included when there is
    /// one) in `length`, or 4 ("Invalid formula syntax.") when the text is refused;
    /// Diagnosis and ErrorOffset then tell why and where.
    int Run(const char* text, uint16_t& length, int referenceMode);

    /// Run, then puts the tokens into `formula`: the caller's buffer when its length
    /// equals the new one, else a new GeneralPool buffer (the old one is freed).
    /// Returns 0 or 4; on 4 `formula` is unchanged. Raises CSSMemoryException when no
    /// buffer can be had (then too `formula` is unchanged).
    int Compile(const char* text, CompiledFormula*& formula, int referenceMode);

    /// Copies the tokens of the last successful Run into `formula`, which has room
    /// for them, with the volatile prefix when there is one; flag bit 1 is the
    /// volatile flag, bit 0 the parser's second flag (always clear).
    void CopyTokens(CompiledFormula& formula) const;

    /// The diagnosis of the last Run (0 when it was accepted).
    int Diagnosis() const { return m_diagnosis; }
    /// The byte offset in the text where the diagnosis was met.
    size_t ErrorOffset() const { return m_errorOffset; }
    /// True when the last accepted formula calls a volatile function.
    bool IsVolatile() const { return m_volatile; }

private:
    /// Ends of attribute tokens a call keeps: one for each argument, as many as a
    /// function takes at most.
    static constexpr size_t kJumpSlots = 30;
    /// One open function call: where its tokens started, what it calls, and for IF
    /// and CHOOSE the ends of their attribute tokens, for the jumps written last. The
    /// ends are kept in the frame itself (the frames are the process's, one for each
    /// call that may be open), so that no IF or CHOOSE allocates.
    struct CallFrame {
        size_t start = 0;
        const WorksheetFunction* function = nullptr;
        bool referenceClass = false;
        int count = 0;
        uint8_t attrKind = 0;
        /// Written for each argument before it is read.
        uint16_t jumps[kJumpSlots] = {};

        /// Starts a call of `callee`; the jumps are left as they are.
        void Open(const WorksheetFunction* callee, bool inReferenceClass) {
            start = 0;
            function = callee;
            referenceClass = inReferenceClass;
            count = 0;
            attrKind = 0;
        }
        void Close() { Open(nullptr, false); }
    };

    enum class Token {
        End,
        ArgumentSeparator,
        Text,
        OpenParen,
        CloseParen,
        Operator,
        Function,
        Logical,
        Number,
        Reference,
        Reference3d,
        Name,
        NameX,
        Error,
    };
    class FrameGuard;

    // Diagnoses.
    bool Fail(int diagnosis);
    bool Failed() const { return m_diagnosis != kParseOk; }

    // Lexer.
    bool NextToken(bool operandPosition);
    /// The whole lexer behind NextToken's first-byte cases, with the flags NextToken
    /// took from the last token.
    bool LexToken(bool operandPosition, bool emptyList, bool afterOpen);
    bool LexOperand();
    bool LexText();
    bool LexIdentifier(const char*& end) const;
    bool LexFunctionOrLogical(const char* nameEnd);
    bool LexPrefixedReference();
    /// The link of `kind` to sheet `sheetIndex` of `book`, found or added in the
    /// parser's link table, with its 1-based index; null (index 0) without a table.
    /// Throws CSSMemoryException when the table is full or memory ran out.
    ExternLink* AddLink(CSSBook& book, int sheetIndex, int& outIndex, uint32_t kind);
    /// Whether the operand token written last is a reference or a name, which blanks
    /// after it may intersect with the next.
    bool LastOperandIsReference() const;
    bool LexCellReference();
    bool LexName(const char* end);
    /// The sheet prefix at the input, up to its final "!", as the workbook reads it
    /// (apostrophes removed); false when none stands there.
    bool ReadPrefix(char* prefix, const char*& afterBang) const;
    /// One sheet of a prefix, quoted or bare, appended to `prefix` (kMaxTextBytes + 1
    /// bytes, `length` used); false when it is missing, unterminated or too long.
    bool ReadPrefixPiece(const char*& p, char* prefix, size_t& length) const;
    /// Whether a "!" stands anywhere from the input on.
    bool BangFollows();
    /// The search behind BangFollows, from the input on.
    bool SearchBang();
    bool IsArgumentSeparatorAt(const char* p, size_t& length) const;

    // Grammar.
    bool ParseExpression(int level);
    /// The operators of `level` after an operand of the level below, with their
    /// right operands.
    bool ParseOperatorsOf(int level);
    bool ParseOperand();
    bool ParseParenthesis();
    bool ParseFunctionCall();
    bool ParseArguments(CallFrame& frame, int& count);
    bool FinishCall(CallFrame& frame, int count);
    bool WriteChooseTable(CallFrame& frame, int count);

    // Output.
    /// Whether `count` more bytes fit in the output; refuses the formula when not.
    bool HasRoom(size_t count);
    bool Emit(const uint8_t* bytes, size_t count);
    bool EmitByte(uint8_t byte);
    bool EmitWord(uint16_t word);
    bool EmitZeros(size_t count);
    bool EmitOperandToken(uint8_t referenceCode, bool classed);
    bool EmitOperand();
    bool EmitReference();
    bool EmitReference3d();
    void ChangeLastOperandClass(bool referenceClass);
    uint8_t ClassFor(uint8_t referenceCode) const;

    // Setting.
    CSSBook* m_book;
    CSSSheet* m_sheet;
    ExternLinkTable* m_links;
    int m_ownerRow, m_ownerColumn;
    int m_baseRow, m_baseColumn;
    bool m_createNames;
    bool m_english;
    /// The registry every function name is looked up in, fetched once per parser.
    const FunctionTable& m_functions;

    // State of one Run.
    bool m_volatile = false;
    uint8_t m_secondFlags = 0;
    int m_argumentDepth = 0;
    int m_nesting = 0;
    bool m_offsetMode = false;
    bool m_referenceMode = false;
    bool m_emptyArgumentList = false;
    bool m_afterOpenParen = false;
    Token m_token = Token::End;
    const FormulaOperator* m_operator = nullptr;
    const WorksheetFunction* m_function = nullptr;
    bool m_functionReferenceClass = false;
    uint8_t m_errorByte = 0;
    const char* m_text = nullptr;
    const char* m_input = nullptr;
    const char* m_tokenStart = nullptr;
    size_t m_output = kVolatilePrefixSize;
    size_t m_lastOperand = 0; ///< 0: no operand token since the last operator token
    double m_number = 0;
    bool m_logical = false;
    // The last reference: corners, "$" flags, 3-D sheets and link.
    bool m_isArea = false;
    int m_firstFlags = 0, m_lastFlags = 0;
    int m_firstRow = 0, m_firstColumn = 0, m_lastRow = 0, m_lastColumn = 0;
    int m_firstSheet = 0, m_lastSheet = 0, m_linkIndex = 0;
    int m_diagnosis = kParseOk;
    size_t m_errorOffset = 0;
    const char* m_textStart = nullptr;
    size_t m_textLength = 0;
    /// The first "!" at or after where the last search for one started, or null when
    /// none follows: a sheet prefix ends in one, so without it no operand has one.
    /// Valid once m_bangSearched is set.
    const char* m_nextBang = nullptr;
    bool m_bangSearched = false;
    // The buffers are written before they are read (a text constant is terminated, the
    // output read only up to m_output), so a parser made for every cell formula does
    // not clear their 2 KB first.
    char m_textBuffer[kMaxTextBytes + 1];
    int m_nameIndex = 0;
    uint8_t m_out[kOutputSize];

    // The open function calls of the process, innermost last.
    static CallFrame s_frames[kMaxOpenCalls];
    static int s_openCalls;
};

/// Installs the parser as the model's compiler of name definitions (reference mode
/// 1, creating the names they meet) and of validation formulas (reference mode 1),
/// both relative to the cell the caller gives, and of cell formulas (reference mode
/// 0, with the sheet's links). Idempotent.
void InstallFormulaParser() noexcept;
