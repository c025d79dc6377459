//===- formula/formula_parser.cpp - Formula text to tokens -----------------===//
//
// The lexer reads one token ahead; the grammar climbs the ten precedence levels of
// the operator table; a call reads its arguments against the function's counts and
// writes IF and CHOOSE with their jumps once the whole call is known. Every routine
// returns false as soon as a diagnosis is recorded, so a refusal unwinds at once.
//
//===----------------------------------------------------------------------===//

#include "formula/formula_parser.h"

#include "values/compiled_formula.h"
#include "values/formula_value.h"
#include "formula/operator_table.h"
#include "formula/worksheet_function.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cell_formula_services.h"
#include "model/extern_links.h"
#include "model/defined_names.h"
#include "model/entry_parsing.h"
#include "model/intl_settings.h"
#include "model/reference_text.h"
#include "model/reference_text_inline.h"
#include "model/sheet.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr size_t kAttrSize = 4;

bool IsBlank(const char* p) {
    return *p != '\0' && CSSCharIsType(CSSCharGet(p), C1_SPACE);
}

/// The position after the blanks at p. A printable ASCII byte, what stands after
/// nearly every token, is a blank in no code page (their blanks are the ASCII space
/// and controls, and bytes above 127): it ends the blanks without a table lookup,
/// and the loop over the string layer stays out of the lexer's own code. The pointer
/// stays a local value (stepping by CSSCharNext, not through a reference), so the
/// loop keeps it in a register.
[[gnu::noinline]] const char* SkipBlanksFrom(const char* p) {
    while (IsBlank(p))
        p = CSSCharNext(p);
    return p;
}

inline const char* SkipBlanks(const char* p) {
    const auto byte = static_cast<unsigned char>(*p);
    return byte > ' ' && byte < 0x80 ? p : SkipBlanksFrom(p);
}

bool StartsName(MbcsChar c) {
    return c == '_' || CSSCharIsType(c, C1_ALPHA);
}

bool ContinuesName(MbcsChar c) {
    return c == '_' || c == '.' || CSSCharIsType(c, C1_ALPHA | C1_DIGIT);
}

/// The end of the name characters from p on. An ASCII byte is a whole character in
/// every code page (no lead byte is below 128, and no pair joins ASCII characters),
/// so a run of them, what nearly every name and reference is, is read byte by byte;
/// the string layer reads whatever else stands there.
const char* SkipNameCharacters(const char* p) {
    for (;;) {
        while (static_cast<unsigned char>(*p) < 0x80 && *p != '\0' &&
               ContinuesName(static_cast<unsigned char>(*p)))
            ++p;
        if (static_cast<unsigned char>(*p) < 0x80 || !ContinuesName(CSSCharGet(p)))
            return p;
        p = CSSCharNext(p);
    }
}

/// Copies [start, end) into `out` (kMaxTextBytes + 1 bytes); false when too long.
bool CopyPiece(const char* start, const char* end, char* out) {
    const size_t length = static_cast<size_t>(end - start);
    if (length > FormulaParser::kMaxTextBytes)
        return false;
    std::memcpy(out, start, length);
    out[length] = '\0';
    return true;
}

/// Appends `bytes` bytes at `from` to a sheet prefix of kMaxTextBytes + 1 bytes of
/// which `length` are used; false, appending nothing, when they would not fit.
bool AppendToPrefix(char* prefix, size_t& length, const char* from, size_t bytes) {
    if (length + bytes > FormulaParser::kMaxTextBytes)
        return false;
    std::memcpy(prefix + length, from, bytes);
    length += bytes;
    return true;
}

} // namespace

FormulaParser::CallFrame FormulaParser::s_frames[FormulaParser::kMaxOpenCalls];
int FormulaParser::s_openCalls = 0;

/// Closes every call frame opened after it was made, so that a refused formula leaves
/// no open call for the next one.
class FormulaParser::FrameGuard {
public:
    FrameGuard() : m_entry(s_openCalls) {}
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    ~FrameGuard() {
        while (s_openCalls > m_entry) {
            s_frames[--s_openCalls].Close();
        }
    }

private:
    int m_entry;
};

FormulaParser::FormulaParser(CSSBook* book, CSSSheet* sheet, ExternLinkTable* links, int ownerRow,
                             int ownerColumn, int baseRow, int baseColumn, bool createNames, bool english)
    : m_book(book), m_sheet(sheet), m_links(links), m_ownerRow(ownerRow), m_ownerColumn(ownerColumn),
      m_baseRow(baseRow), m_baseColumn(baseColumn), m_createNames(createNames), m_english(english),
      m_functions(BuiltinFunctions()) {}

// ---- Entry points ------------------------------------------------------------------

int FormulaParser::Run(const char* text, uint16_t& length, int referenceMode) {
    FrameGuard frames;
    m_volatile = false;
    m_secondFlags = 0;
    m_argumentDepth = 0;
    m_nesting = 0;
    m_offsetMode = m_referenceMode = referenceMode != 0;
    m_emptyArgumentList = m_afterOpenParen = false;
    m_token = Token::End;
    m_diagnosis = kParseOk;
    m_errorOffset = 0;
    m_text = m_input = m_tokenStart = text ? text : "";
    m_bangSearched = false;
    m_lastOperand = 0;
    m_out[0] = ptgAttr;
    m_out[1] = kAttrVolatile;
    m_out[2] = m_out[3] = 0;
    m_output = kVolatilePrefixSize;

    bool ok = NextToken(true) && ParseExpression(9);
    if (ok && m_token != Token::End)
        ok = Fail(kParseGeneralError);
    if (!ok) {
        length = 0;
        return SSErrorBadFormula;
    }
    length = static_cast<uint16_t>(m_volatile ? m_output : m_output - kVolatilePrefixSize);
    return SSErrorNone;
}

int FormulaParser::Compile(const char* text, CompiledFormula*& formula, int referenceMode) {
    uint16_t length = 0;
    if (Run(text, length, referenceMode) != SSErrorNone)
        return SSErrorBadFormula;
    if (formula && formula->Length() == length) {
        CopyTokens(*formula);
        return SSErrorNone;
    }
    CompiledFormula* fresh = CompiledFormula::Allocate(length);
    CopyTokens(*fresh);
    CompiledFormula::Free(formula);
    formula = fresh;
    return SSErrorNone;
}

void FormulaParser::CopyTokens(CompiledFormula& formula) const {
    const uint8_t* start = m_volatile ? m_out : m_out + kVolatilePrefixSize;
    formula.Construct(start, static_cast<uint16_t>(m_out + m_output - start), (m_secondFlags & 1) != 0,
                      m_volatile);
}

bool FormulaParser::Fail(int diagnosis) {
    if (m_diagnosis == kParseOk) {
        m_diagnosis = diagnosis;
        m_errorOffset = static_cast<size_t>(m_tokenStart - m_text);
    }
    return false;
}

// ---- Lexer ---------------------------------------------------------------------------

inline bool FormulaParser::IsArgumentSeparatorAt(const char* p, size_t& length) const {
    if (m_argumentDepth == 0 || *p == '\0')
        return false;
    const MbcsChar separator = m_english ? MbcsChar(',') : MbcsChar(g_intlSettings.listSeparator);
    // An ASCII byte is never a lead byte, so an ASCII separator (the usual one) is
    // the byte itself, in every code page: no character need be read.
    if (separator < 0x80) {
        if (static_cast<unsigned char>(*p) != separator)
            return false;
        length = 1;
        return true;
    }
    if (CSSCharGet(p) != separator)
        return false;
    length = static_cast<size_t>(CSSCharNext(p) - p);
    return true;
}

inline bool FormulaParser::BangFollows() {
    // The input only moves forward, so the first "!" from an earlier position is the
    // first from here unless the input has passed it. Asked for every operand, and
    // nearly always answered from the last search, so the answer is read inline.
    if (m_bangSearched && (m_nextBang == nullptr || m_nextBang >= m_input))
        return m_nextBang != nullptr;
    return SearchBang();
}

bool FormulaParser::SearchBang() {
    // The search starts at the first operand that asks, and runs inline: most
    // formulas are a few dozen bytes, for which a call into the C runtime costs more
    // than the scan.
    const char* p = m_input;
    while (*p != '\0' && *p != '!')
        ++p;
    m_nextBang = *p == '!' ? p : nullptr;
    m_bangSearched = true;
    return m_nextBang != nullptr;
}

// Nearly every token of an English formula starts at a printable ASCII byte right
// after the last one: a name or reference, an operator, a parenthesis, a separator, a
// text. Those are told apart here by their first byte alone, with nothing but calls
// that end the routine (the lexers of texts and operands), so the routine saves no
// registers of its caller's; numbers, blanks, the end, the user's language and
// operators of two bytes go to the full lexer, which reads them as before.
bool FormulaParser::NextToken(bool operandPosition) {
    const bool emptyList = m_emptyArgumentList;
    const bool afterOpen = m_afterOpenParen;
    m_emptyArgumentList = m_afterOpenParen = false;
    const char* p = m_input;
    const auto byte = static_cast<unsigned char>(*p);
    if (!m_english || byte <= ' ' || byte >= 0x7F || (operandPosition && CanonicalNumberMayStartWith(*p)))
        return LexToken(operandPosition, emptyList, afterOpen);
    m_tokenStart = p;
    if (byte == ',' && m_argumentDepth != 0) {
        m_input = p + 1;
        m_token = Token::ArgumentSeparator;
        return true;
    }
    switch (byte) {
    case '"':
        return LexText();
    case '(':
        m_input = p + 1;
        m_afterOpenParen = true;
        m_token = Token::OpenParen;
        return true;
    case ')':
        // Only an empty argument list may close where an operand must stand.
        if (operandPosition && !emptyList)
            return Fail(kParseGeneralError);
        m_input = p + 1;
        m_token = Token::CloseParen;
        return true;
    default:
        break;
    }
    const operator_inline::EnglishStart& start =
        (operandPosition ? operator_inline::kOperandPositionStarts
                         : operator_inline::kOperatorPositionStarts)[byte];
    if (start.single != nullptr) {
        m_input = p + 1;
        m_operator = start.single;
        m_token = Token::Operator;
        return true;
    }
    if (start.anyBegins)
        return LexToken(operandPosition, emptyList, afterOpen);
    // No operator begins here and no blank stood before: an operand, or nothing.
    if (operandPosition)
        return LexOperand();
    return Fail(kParseGeneralError);
}

bool FormulaParser::LexToken(bool operandPosition, bool emptyList, bool afterOpen) {
    const char* beforeBlanks = m_input;
    m_input = SkipBlanks(m_input);
    const bool blanksSkipped = m_input != beforeBlanks;
    m_tokenStart = m_input;

    if (*m_input == '\0') {
        if (afterOpen)
            return Fail(kParseMissingClose);
        m_token = Token::End;
        return true;
    }
    if (operandPosition && (!m_english || CanonicalNumberMayStartWith(*m_input))) {
        const char* p = m_input;
        if (ScanNumberText(p, m_number, m_english ? 1 : 0, false)) {
            m_input = p;
            m_token = Token::Number;
            return true;
        }
    }
    size_t length = 0;
    if (IsArgumentSeparatorAt(m_input, length)) {
        m_input += length;
        m_token = Token::ArgumentSeparator;
        return true;
    }
    switch (*m_input) {
    case '"':
        return LexText();
    case '(':
        ++m_input;
        m_afterOpenParen = true;
        m_token = Token::OpenParen;
        return true;
    case ')':
        // Only an empty argument list may close where an operand must stand.
        if (operandPosition && !emptyList)
            return Fail(kParseGeneralError);
        ++m_input;
        m_token = Token::CloseParen;
        return true;
    default:
        break;
    }
    if (const FormulaOperator* op = FindOperatorAt(m_input, operandPosition, m_english, length)) {
        m_input += length;
        m_operator = op;
        m_token = Token::Operator;
        return true;
    }
    if (operandPosition)
        return LexOperand();
    if (blanksSkipped && LastOperandIsReference()) {
        // Blanks after a reference, before another operand, are the intersection
        // operator, as formula text writes it; the operand after them is read next.
        m_operator = FindOperatorForToken(ptgIsect);
        m_token = Token::Operator;
        return true;
    }
    return Fail(kParseGeneralError);
}

bool FormulaParser::LexText() {
    // A doubled quotation mark stands for one inside the text, as formula text
    // written out for editing quotes it.
    const char* p = m_input + 1;
    size_t length = 0;
    for (;;) {
        if (*p == '\0')
            return Fail(kParseMissingQuote);
        if (*p == '"') {
            if (p[1] != '"')
                break;
            ++p;
        }
        const char* next = CSSCharNext(p);
        const size_t bytes = static_cast<size_t>(next - p);
        if (length + bytes > kMaxTextBytes)
            return Fail(kParseStringTooLong);
        // A character is one or two bytes: stored directly, as a copy of a variable
        // length calls the C runtime for each one.
        m_textBuffer[length] = p[0];
        if (bytes == 2)
            m_textBuffer[length + 1] = p[1];
        length += bytes;
        p = next;
    }
    m_textBuffer[length] = '\0';
    m_textLength = length;
    m_input = p + 1;
    m_token = Token::Text;
    return true;
}

[[gnu::always_inline]] inline bool FormulaParser::LexIdentifier(const char*& end) const {
    const char* p = m_input;
    if (*p == '\0' || !StartsName(CSSCharGet(p)))
        return false;
    end = SkipNameCharacters(CSSCharNext(p));
    return true;
}

bool FormulaParser::LexOperand() {
    const char* nameEnd = nullptr;
    const bool identifier = LexIdentifier(nameEnd);
    if (identifier && LexFunctionOrLogical(nameEnd))
        return true;
    // Without a "!" ahead no sheet prefix can stand here; only an apostrophe, which
    // can start nothing but a quoted prefix, is then refused.
    if (BangFollows() ? LexPrefixedReference() : false)
        return true;
    if (Failed())
        return false;
    if (*m_input == '\'')
        return Fail(kParseGeneralError);
    if (LexCellReference())
        return true;
    if (identifier)
        return LexName(nameEnd);
    FormulaValue error;
    if (const char* after = error.ParseErrorText(m_input)) {
        m_errorByte = error.ErrorToCode();
        m_input = after;
        m_token = Token::Error;
        return true;
    }
    return Fail(kParseGeneralError);
}

bool FormulaParser::LexFunctionOrLogical(const char* nameEnd) {
    const auto length = static_cast<size_t>(nameEnd - m_input);
    if (length > kMaxTextBytes)
        return false;
    const bool call = *SkipBlanks(nameEnd) == '(';
    // Without a "(" only TRUE or FALSE can be read here, so an identifier of neither's
    // length (a cell reference, a sheet, a name) is not looked up at all.
    if (!call && !m_functions.MayBeLogicalName(length, m_english))
        return false;
    const WorksheetFunction* function = m_functions.FindByName(std::string_view(m_input, length), m_english);
    if (!function)
        return false;
    if (call) {
        m_function = function;
        m_functionReferenceClass = m_referenceMode && function->MayReturnReference();
        m_input = nameEnd;
        m_token = Token::Function;
        return true;
    }
    if (function->Number() == kFunctionTrue || function->Number() == kFunctionFalse) {
        m_logical = function->Number() == kFunctionTrue;
        m_input = nameEnd;
        m_token = Token::Logical;
        return true;
    }
    return false;
}

bool FormulaParser::ReadPrefixPiece(const char*& p, char* prefix, size_t& length) const {
    if (*p != '\'') {
        // Bare: up to the final "!", or up to a ":" before a quoted last sheet. Any
        // other ":" stays in the piece, as in a book's path ([C:\Books\Plan.zt]).
        const char* start = p;
        while (*p != '\0' && *p != '!' && !(*p == ':' && p[1] == '\'') &&
               static_cast<size_t>(p - start) <= kMaxTextBytes)
            CSSCharInc(p);
        return p != start && AppendToPrefix(prefix, length, start, static_cast<size_t>(p - start));
    }
    // Quoted: a doubled apostrophe stands for one.
    for (++p;;) {
        if (*p == '\0')
            return false;
        if (*p == '\'') {
            if (p[1] != '\'')
                break;
            ++p;
        }
        const char* next = CSSCharNext(p);
        if (!AppendToPrefix(prefix, length, p, static_cast<size_t>(next - p)))
            return false;
        p = next;
    }
    ++p;
    return true;
}

bool FormulaParser::ReadPrefix(char* prefix, const char*& afterBang) const {
    // The formula text quotes the whole prefix ('Sheet1:My Sheet'!A1); one typed with
    // a sheet quoted on its own (Sheet1:'My Sheet'!A1) names the same sheets.
    const char* p = m_input;
    size_t length = 0;
    if (!ReadPrefixPiece(p, prefix, length))
        return false;
    if (*p == ':') {
        if (!AppendToPrefix(prefix, length, p, 1))
            return false;
        ++p;
        // An empty last sheet (Sheet1:!A1) is read, for the workbook to find missing.
        if (*p != '!' && !ReadPrefixPiece(p, prefix, length))
            return false;
    }
    if (*p != '!')
        return false;
    prefix[length] = '\0';
    afterBang = p + 1;
    return true;
}

ExternLink* FormulaParser::AddLink(CSSBook& book, int sheetIndex, int& outIndex, uint32_t kind) {
    outIndex = 0;
    return m_links ? m_links->AddLinkTo(book, sheetIndex, outIndex, kind) : nullptr;
}

bool FormulaParser::LexPrefixedReference() {
    char prefix[kMaxTextBytes + 1];
    const char* afterBang = nullptr;
    // Without a "!" ahead no prefix can be read: every operand would otherwise scan
    // the rest of the formula for one.
    if (!BangFollows() || !ReadPrefix(prefix, afterBang)) {
        if (*m_input == '\'')
            return Fail(kParseGeneralError);
        return false;
    }
    int isExternal = 0;
    CSSSheet* first = nullptr;
    CSSSheet* last = nullptr;
    CSSBook* book = m_book ? m_book->ParseExternalRef(prefix, isExternal, first, last) : nullptr;
    if (!book) {
        if (*m_input == '\'')
            return Fail(kParseGeneralError);
        return false;
    }
    // A range whose last sheet does not exist is refused, as an unknown single
    // sheet is, rather than cut to its first sheet.
    if (first && !last)
        return Fail(kParseGeneralError);
    int firstIndex = first ? first->GetIndex() : -1;
    int lastIndex = last ? last->GetIndex() : firstIndex;
    // A range typed backwards (Sheet4:Sheet1) is stored in order, so that the sheet
    // moves and the shifts, which take the first field as the lower one, see the
    // sheets it covers.
    if (lastIndex < firstIndex)
        std::swap(firstIndex, lastIndex);
    int linkIndex = 0;
    ExternLink* link = nullptr;
    if (isExternal) {
        link = AddLink(*book, firstIndex, linkIndex, kLinkOtherBook);
        int lastLink = linkIndex;
        if (link && lastIndex != firstIndex &&
            !AddLink(*book, lastIndex, lastLink, kLinkOtherBook))
            link = nullptr;
        m_linkIndex = linkIndex;
        m_firstSheet = 0;
        m_lastSheet = lastLink;
    } else {
        const uint32_t kind = first && first == m_sheet && last == first ? kLinkOwnSheet : kLinkThisBookSheet;
        link = AddLink(*book, firstIndex, linkIndex, kind);
        m_linkIndex = -linkIndex;
        m_firstSheet = firstIndex;
        m_lastSheet = lastIndex;
    }
    if (!link)
        return Fail(kParseGeneralError);

    m_input = afterBang;
    m_tokenStart = afterBang;
    if (first && LexCellReference()) {
        m_token = Token::Reference3d;
        return true;
    }
    const char* nameEnd = nullptr;
    if (!LexIdentifier(nameEnd))
        return Fail(kParseGeneralError);
    if (!isExternal)
        return LexName(nameEnd);
    char name[kMaxTextBytes + 1];
    if (!CopyPiece(m_input, nameEnd, name))
        return Fail(kParseGeneralError);
    m_nameIndex = link->FindOrAddName(name);
    if (m_nameIndex == 0)
        return Fail(kParseGeneralError);
    m_input = nameEnd;
    m_token = Token::NameX;
    return true;
}

[[gnu::always_inline]] inline bool FormulaParser::LexCellReference() {
    const char* p = m_input;
    bool isRange = false;
    reference_inline::Corner first, last;
    if (!reference_inline::ReadAreaRef(p, isRange, first, last))
        return false;
    m_isArea = isRange;
    m_firstFlags = first.flags;
    m_lastFlags = last.flags;
    m_firstRow = first.row;
    m_firstColumn = first.column;
    m_lastRow = last.row;
    m_lastColumn = last.column;
    m_input = p;
    m_token = Token::Reference;
    return true;
}

bool FormulaParser::LexName(const char* end) {
    char name[kMaxTextBytes + 1];
    if (!m_book || !CopyPiece(m_input, end, name))
        return Fail(kParseGeneralError);
    int index = 0;
    if (!m_book->FindName(name, index)) {
        // The views learn of a name made here when the caller has finished.
        if (!m_createNames || m_book->AddNameWithoutDefinition(name, index) != SSErrorNone)
            return Fail(kParseGeneralError);
    }
    m_nameIndex = index;
    m_input = end;
    m_token = Token::Name;
    return true;
}

// ---- Grammar -------------------------------------------------------------------------

// An expression of `level` is one of level - 1 followed by operators of `level`, down
// to an operand at level 0; a prefix operator of a level takes an expression of its own
// level. Going down the levels does nothing until an operand or a prefix operator of
// that level stands there, so the levels are not descended one call each: the operand
// (or the prefix operator's expression) is read at once, and then each level from
// there up to `level` takes its operators in turn, as the calls coming back up would.
bool FormulaParser::ParseExpression(int level) {
    int firstLevel = 0;
    if (m_token == Token::Operator && m_operator->IsPrefix() && m_operator->precedence <= level) {
        const FormulaOperator* op = m_operator;
        if (++m_nesting > kMaxNesting)
            return Fail(kParseGeneralError);
        if (!NextToken(true) || !ParseExpression(op->precedence))
            return false;
        --m_nesting;
        m_lastOperand = 0;
        if (!EmitByte(op->token))
            return false;
        // The prefix operator's own level ends with it.
        firstLevel = op->precedence + 1;
    } else if (!ParseOperand()) {
        return false;
    }
    // A level takes only an operator of its own precedence, and the levels below the
    // one of the operator standing here would find none: it goes straight to that one.
    for (int at = firstLevel; at <= level;) {
        if (m_token != Token::Operator || m_operator->IsPrefix())
            break;
        const int precedence = m_operator->precedence;
        if (precedence < at || precedence > level)
            break;
        if (!ParseOperatorsOf(precedence))
            return false;
        at = precedence + 1;
    }
    return true;
}

bool FormulaParser::ParseOperatorsOf(int level) {
    while (m_token == Token::Operator && !m_operator->IsPrefix() && m_operator->precedence == level) {
        const FormulaOperator* op = m_operator;
        ChangeLastOperandClass(op->IsReference());
        if (op->IsPostfix()) {
            m_lastOperand = 0;
            if (!EmitByte(op->token) || !NextToken(false))
                return false;
            continue;
        }
        if (!NextToken(true) || !(level == 0 ? ParseOperand() : ParseExpression(level - 1)))
            return false;
        ChangeLastOperandClass(op->IsReference());
        m_lastOperand = 0;
        if (!EmitByte(op->token))
            return false;
    }
    return true;
}

bool FormulaParser::ParseOperand() {
    switch (m_token) {
    case Token::OpenParen:
        return ParseParenthesis();
    case Token::CloseParen:
    case Token::ArgumentSeparator:
        return true; // an empty argument: nothing to write
    case Token::Function:
        if (!ParseFunctionCall())
            return false;
        break;
    case Token::End:
    case Token::Operator:
        return Fail(kParseGeneralError);
    default:
        if (!EmitOperand())
            return false;
        break;
    }
    return NextToken(false);
}

bool FormulaParser::ParseParenthesis() {
    if (++m_nesting > kMaxNesting)
        return Fail(kParseGeneralError);
    // Inside parentheses the list separator is the union operator again.
    const int savedDepth = m_argumentDepth;
    m_argumentDepth = 0;
    if (!NextToken(true) || !ParseExpression(9))
        return false;
    m_argumentDepth = savedDepth;
    if (m_token != Token::CloseParen)
        return Fail(kParseMissingClose);
    --m_nesting;
    m_lastOperand = 0;
    return EmitByte(ptgParen) && NextToken(false);
}

bool FormulaParser::ParseFunctionCall() {
    if (s_openCalls >= kMaxOpenCalls)
        return Fail(kParseTooManyNestedCalls);
    CallFrame& frame = s_frames[s_openCalls++];
    frame.Open(m_function, m_functionReferenceClass);
    if (frame.function->IsVolatile())
        m_volatile = true;
    const bool savedReferenceMode = m_referenceMode;
    ++m_argumentDepth;

    if (!NextToken(true))
        return false;
    if (m_token != Token::OpenParen)
        return Fail(kParseMissingOpen);
    frame.start = m_output;
    const uint16_t number = frame.function->Number();
    frame.attrKind = number == kFunctionIf ? kAttrIf : number == kFunctionChoose ? kAttrChoose : 0;
    m_emptyArgumentList = true;
    int count = 0;
    if (!ParseArguments(frame, count) || !FinishCall(frame, count))
        return false;

    frame.Close();
    --s_openCalls;
    --m_argumentDepth;
    m_referenceMode = savedReferenceMode;
    return true;
}

bool FormulaParser::ParseArguments(CallFrame& frame, int& count) {
    const WorksheetFunction& function = *frame.function;
    const int minArgs = function.MinArgs();
    const int maxArgs = function.MaxArgs();
    for (count = 0;;) {
        m_referenceMode = function.IsReferenceArgument(static_cast<uint32_t>(count));
        if (!NextToken(true))
            return false;
        if (m_token == Token::End)
            return Fail(count < minArgs ? kParseTooFewArguments : kParseMissingClose);
        if (m_token == Token::CloseParen && count == 0)
            return minArgs > 0 ? Fail(kParseTooFewArguments) : true;
        if (count >= maxArgs)
            return Fail(kParseMissingClose);
        if (m_token == Token::ArgumentSeparator && maxArgs - count > 1) {
            m_lastOperand = 0;
            if (!EmitByte(ptgMissArg))
                return false;
        } else if (!ParseExpression(9)) {
            return false;
        }
        ++count;
        if (frame.attrKind) {
            // The first argument is followed by attr-if or attr-choose, every later one
            // by attr-goto; their data is written when the call is complete.
            const uint8_t option = count == 1 ? frame.attrKind : uint8_t{kAttrGoto};
            const uint8_t attr[kAttrSize] = {ptgAttr, option, 0, 0};
            m_lastOperand = 0;
            if (static_cast<size_t>(count) > kJumpSlots || !Emit(attr, sizeof attr))
                return Fail(kParseGeneralError);
            frame.jumps[count - 1] = static_cast<uint16_t>(m_output);
        }
        if (m_token != Token::ArgumentSeparator) {
            if (count < minArgs)
                return Fail(kParseMissingComma);
            if (m_token == Token::CloseParen)
                return true;
            return Fail(kParseMissingClose);
        }
        if (count >= maxArgs)
            return Fail(kParseMissingClose);
    }
}

bool FormulaParser::FinishCall(CallFrame& frame, int count) {
    const WorksheetFunction& function = *frame.function;
    if (function.Number() == kFunctionSum && count == 1) {
        const uint8_t attr[kAttrSize] = {ptgAttr, kAttrSum, 0, 0};
        m_lastOperand = 0;
        return Emit(attr, sizeof attr);
    }
    const size_t callAt = m_output;
    const uint8_t code = function.IsVariableArity() ? ptgFuncVar : ptgFunc;
    if (!EmitByte(frame.referenceClass ? code : static_cast<uint8_t>(code + kTokenClassValue)))
        return false;
    if (function.IsVariableArity() && !EmitByte(static_cast<uint8_t>(count)))
        return false;
    if (!EmitWord(function.Number()))
        return false;
    m_lastOperand = callAt;
    if (frame.attrKind == kAttrChoose)
        return WriteChooseTable(frame, count);
    if (frame.attrKind == kAttrIf) {
        const size_t callEnd = m_output;
        WriteLE16(m_out + frame.jumps[0] - 2, static_cast<uint16_t>(frame.jumps[1] - frame.jumps[0]));
        for (int k = 1; k < count; ++k)
            WriteLE16(m_out + frame.jumps[k] - 2, static_cast<uint16_t>(callEnd - frame.jumps[k] - 1));
    }
    return true;
}

bool FormulaParser::WriteChooseTable(CallFrame& frame, int count) {
    // The offset table goes after attr-choose, moving the choices and the call up.
    const size_t choices = static_cast<size_t>(count - 1);
    const size_t tableSize = (choices + 1) * 2;
    const size_t tableAt = frame.jumps[0];
    if (m_output + tableSize > kOutputSize)
        return Fail(kParseGeneralError);
    std::memmove(m_out + tableAt + tableSize, m_out + tableAt, m_output - tableAt);
    m_output += tableSize;
    m_lastOperand += tableSize;
    const size_t callEnd = m_output;
    WriteLE16(m_out + tableAt - 2, static_cast<uint16_t>(choices));
    WriteLE16(m_out + tableAt, static_cast<uint16_t>(tableSize));
    for (size_t k = 1; k <= choices; ++k) {
        const size_t gotoEnd = frame.jumps[k] + tableSize;
        WriteLE16(m_out + tableAt + 2 * k, static_cast<uint16_t>(gotoEnd - tableAt));
        WriteLE16(m_out + gotoEnd - 2, static_cast<uint16_t>(callEnd - gotoEnd - 1));
    }
    return true;
}

// ---- Output --------------------------------------------------------------------------

inline bool FormulaParser::HasRoom(size_t count) {
    return count <= kOutputSize - m_output || Fail(kParseGeneralError);
}

bool FormulaParser::Emit(const uint8_t* bytes, size_t count) {
    if (count > kOutputSize - m_output)
        return Fail(kParseGeneralError);
    std::memcpy(m_out + m_output, bytes, count);
    m_output += count;
    return true;
}

// Bytes and words are stored directly: a copy of a variable length calls the C
// runtime, once for every token.
bool FormulaParser::EmitByte(uint8_t byte) {
    if (m_output >= kOutputSize)
        return Fail(kParseGeneralError);
    m_out[m_output++] = byte;
    return true;
}

bool FormulaParser::EmitWord(uint16_t word) {
    if (2 > kOutputSize - m_output)
        return Fail(kParseGeneralError);
    WriteLE16(m_out + m_output, word);
    m_output += 2;
    return true;
}

bool FormulaParser::EmitZeros(size_t count) {
    if (count > kOutputSize - m_output)
        return Fail(kParseGeneralError);
    std::memset(m_out + m_output, 0, count);
    m_output += count;
    return true;
}

bool FormulaParser::LastOperandIsReference() const {
    if (m_lastOperand == 0)
        return false;
    // The token's code in reference class, whatever class it was given.
    switch (static_cast<uint8_t>(0x20 | (m_out[m_lastOperand] & 0x1F))) {
    case ptgName:
    case ptgRef:
    case ptgArea:
    case ptgRefN:
    case ptgAreaN:
    case ptgNameX:
    case ptgRef3d:
    case ptgArea3d:
        return true;
    default:
        return false;
    }
}

uint8_t FormulaParser::ClassFor(uint8_t referenceCode) const {
    return m_referenceMode ? referenceCode : static_cast<uint8_t>(referenceCode + kTokenClassValue);
}

bool FormulaParser::EmitOperandToken(uint8_t referenceCode, bool classed) {
    const size_t at = m_output;
    if (!EmitByte(classed ? ClassFor(referenceCode) : referenceCode))
        return false;
    m_lastOperand = classed ? at : 0;
    return true;
}

void FormulaParser::ChangeLastOperandClass(bool referenceClass) {
    if (m_lastOperand == 0)
        return;
    uint8_t& code = m_out[m_lastOperand];
    if (code >= 0x20 && code < 0x80)
        code = static_cast<uint8_t>((code & 0x1F) | (referenceClass ? 0x20 : 0x40));
}

bool FormulaParser::EmitOperand() {
    switch (m_token) {
    case Token::Text:
        return EmitOperandToken(ptgStr, false) && EmitByte(static_cast<uint8_t>(m_textLength)) &&
               Emit(reinterpret_cast<const uint8_t*>(m_textBuffer), m_textLength);
    case Token::Number: {
        // Only a whole number of 0..65535 has an integer token; the test comes
        // before any conversion.
        const bool integer =
            std::isfinite(m_number) && m_number >= 0 && m_number <= 65535 && std::floor(m_number) == m_number;
        if (integer)
            return EmitOperandToken(ptgInt, false) && EmitWord(static_cast<uint16_t>(m_number));
        uint8_t bytes[8];
        WriteLEDouble(bytes, m_number);
        return EmitOperandToken(ptgNum, false) && Emit(bytes, sizeof bytes);
    }
    case Token::Logical:
        return EmitOperandToken(ptgBool, false) && EmitByte(m_logical ? 1 : 0);
    case Token::Error:
        return EmitOperandToken(ptgErr, false) && EmitByte(m_errorByte);
    case Token::Name:
        return EmitOperandToken(ptgName, true) && EmitWord(static_cast<uint16_t>(m_nameIndex)) &&
               EmitZeros(12);
    case Token::NameX:
        return EmitOperandToken(ptgNameX, true) && EmitWord(static_cast<uint16_t>(m_linkIndex)) &&
               EmitZeros(8) && EmitWord(static_cast<uint16_t>(m_nameIndex)) && EmitZeros(12);
    case Token::Reference:
        return EmitReference();
    case Token::Reference3d:
        return EmitReference3d();
    default:
        return Fail(kParseGeneralError);
    }
}

bool FormulaParser::EmitReference() {
    // A reference is written whole after one check of the room left: it is the most
    // frequent operand, and a check and a call for each of its parts cost more than
    // writing them.
    constexpr size_t kRefBytes = 4;  // code, row word, column
    constexpr size_t kAreaBytes = 7; // code, two row words, two columns
    if (!HasRoom(m_isArea ? kAreaBytes : kRefBytes))
        return false;
    const bool offsets = m_offsetMode;
    const uint8_t code = m_isArea ? (offsets ? ptgAreaN : ptgArea) : (offsets ? ptgRefN : ptgRef);
    const bool firstRowRel = (m_firstFlags & kRefRowAbsolute) == 0;
    const bool firstColRel = (m_firstFlags & kRefColumnAbsolute) == 0;
    const bool lastRowRel = (m_lastFlags & kRefRowAbsolute) == 0;
    const bool lastColRel = (m_lastFlags & kRefColumnAbsolute) == 0;
    const int baseRow = offsets ? m_baseRow : 0;
    const int baseColumn = offsets ? m_baseColumn : 0;
    const auto row = [&](int value, bool relative) {
        return offsets ? EncodeRowPart(value, baseRow, relative) : value;
    };
    const auto column = [&](int value, bool relative) {
        return offsets ? EncodeColumnPart(value, baseColumn, relative) : static_cast<uint8_t>(value);
    };
    uint8_t* out = m_out + m_output;
    m_lastOperand = m_output;
    out[0] = ClassFor(code);
    WriteLE16(out + 1,
              MakeRowWord(static_cast<uint32_t>(row(m_firstRow, firstRowRel)), firstRowRel, firstColRel));
    if (!m_isArea) {
        out[3] = column(m_firstColumn, firstColRel);
        m_output += kRefBytes;
        return true;
    }
    WriteLE16(out + 3,
              MakeRowWord(static_cast<uint32_t>(row(m_lastRow, lastRowRel)), lastRowRel, lastColRel));
    out[5] = column(m_firstColumn, firstColRel);
    out[6] = column(m_lastColumn, lastColRel);
    m_output += kAreaBytes;
    return true;
}

bool FormulaParser::EmitReference3d() {
    // 3-D references are always written in offset form.
    const bool firstRowRel = (m_firstFlags & kRefRowAbsolute) == 0;
    const bool firstColRel = (m_firstFlags & kRefColumnAbsolute) == 0;
    const bool lastRowRel = (m_lastFlags & kRefRowAbsolute) == 0;
    const bool lastColRel = (m_lastFlags & kRefColumnAbsolute) == 0;
    if (!EmitOperandToken(m_isArea ? ptgArea3d : ptgRef3d, true) ||
        !EmitWord(static_cast<uint16_t>(m_linkIndex)) || !EmitZeros(8) ||
        !EmitWord(static_cast<uint16_t>(m_firstSheet)) || !EmitWord(static_cast<uint16_t>(m_lastSheet)) ||
        !EmitWord(MakeRowWord(EncodeRowPart(m_firstRow, m_baseRow, firstRowRel), firstRowRel, firstColRel)))
        return false;
    const uint8_t firstColumn = EncodeColumnPart(m_firstColumn, m_baseColumn, firstColRel);
    if (!m_isArea)
        return EmitByte(firstColumn);
    return EmitWord(MakeRowWord(EncodeRowPart(m_lastRow, m_baseRow, lastRowRel), lastRowRel, lastColRel)) &&
           EmitByte(firstColumn) && EmitByte(EncodeColumnPart(m_lastColumn, m_baseColumn, lastColRel));
}

// ---- The model's compilers -------------------------------------------------------------

namespace {

// Names and validation rules record their links in the book's link table. A rule's
// text carries no language of its own, so it is read as English, like a file's.
int CompileNameDefinition(CSSBook& book, int row, int column, const char* text, bool localised,
                          CompiledFormula*& formula) {
    try {
        ExternLinkTable links(book.ExternLinks());
        FormulaParser parser(&book, nullptr, &links, row, column, row, column, true, !localised);
        return parser.Compile(text, formula, 1);
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
}

int CompileValidationRule(CSSBook& book, int row, int column, const char* text, CompiledFormula*& formula) {
    try {
        ExternLinkTable links(book.ExternLinks());
        FormulaParser parser(&book, nullptr, &links, row, column, row, column, false, true);
        return parser.Compile(text, formula, 1);
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
}

// Cell formulas hold absolute references (and 3-D ones measured from the origin) and
// the sheet's own links; a name they use must exist.
int CompileCellFormula(CSSSheet& sheet, int row, int column, const char* text, bool localised,
                       FormulaCell*& cell) {
    CSSBook* book = sheet.GetBook();
    if (book == nullptr) {
        return SSErrorBadFormula;
    }
    try {
        ExternLinkTable links(sheet.ExternLinks());
        FormulaParser parser(book, &sheet, &links, row, column, 0, 0, false, !localised);
        uint16_t length = 0;
        if (parser.Run(text, length, 0) != SSErrorNone) {
            return SSErrorBadFormula;
        }
        // Straight from the parser's buffer into the cell: no compiled copy between.
        FormulaCell* made = FormulaCell::New(length);
        parser.CopyTokens(made->Formula());
        cell = made;
        return SSErrorNone;
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
}

} // namespace

void InstallFormulaParser() noexcept {
    InstallFormulaCompilers(CompileNameDefinition, CompileValidationRule);
    SetCellFormulaCompiler(CompileCellFormula);
}
