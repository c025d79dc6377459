//===- formula/formula_text.cpp - Compiled formulas written as text -------===//
//
// Text the writer produces must read back as the same formula: strings double
// their quotation marks, sheet and book names that would not read as names are
// put between apostrophes (as are those the parser would take for a cell or a
// logical constant), and the intersection operator is the blank the parser reads. A
// token the writer cannot spell gives a failure text in place of the whole formula;
// a text that would not fit the caller's buffer gives the empty text, never a cut
// one, and the writer says so.
//
//===----------------------------------------------------------------------===//
#include "formula/formula_text.h"

#include "values/error_values.h"
#include "formula/eval_context.h"
#include "formula/formula_text_sources.h"
#include "formula/worksheet_function.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/extern_links.h"
#include "model/intl_settings.h"
#include "model/number_rendering.h"
#include "model/reference_text.h"
#include "model/sheet.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

/// Function numbers from here on belong to no release the tokens can come from.
constexpr uint16_t kFirstUnknownFunction = 347;
/// The first byte of a name that stands for its definition.
constexpr char kDefinitionNameMarker = '\x01';

constexpr UINT kIdsFunctionText = 12016;
constexpr UINT kIdsUnparsableText = 12017;

/// A failure template from the string table, loaded on first use and kept; the
/// built-in text when the table has none or one without its "%x".
const std::string& FailureTemplate(UINT id, const char* builtin) {
    static std::string texts[2];
    static bool loaded[2] = {};
    const int slot = id == kIdsFunctionText ? 0 : 1;
    if (!loaded[slot]) {
        char text[64] = {};
        texts[slot] = LoadResStringFit(text, id, sizeof text) && std::strstr(text, "%x") ? text : builtin;
        loaded[slot] = true;
    }
    return texts[slot];
}

/// The template with its "%x" replaced by `number` in lower-case hexadecimal. The
/// template comes from a resource, so it is never handed to a printf.
std::string FailureText(bool function, uint32_t number) {
    const std::string& pattern = function ? FailureTemplate(kIdsFunctionText, "#FUNC %x!")
                                          : FailureTemplate(kIdsUnparsableText, "#UNPRS %x!");
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(number));
    std::string text = pattern;
    const size_t at = text.find("%x");
    if (at != std::string::npos) {
        text.replace(at, 2, hex);
    }
    return text;
}

/// Appends one character of the string layer (lead byte in the low 8 bits).
void AppendChar(std::string& out, uint16_t c) {
    out += static_cast<char>(c & 0xFF);
    if (c > 0xFF) {
        out += static_cast<char>(c >> 8);
    }
}

bool IsNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c >= 0x80;
}

/// Whether `name` is the English or the local name of TRUE or FALSE, which the
/// parser reads as a logical constant before it looks for a sheet. Looked up as the
/// parser looks it up, in either language, since the text may be read in either.
bool ReadsAsLogical(const std::string& name) {
    for (bool english : {true, false}) {
        const WorksheetFunction* function = BuiltinFunctions().FindByName(name.c_str(), english);
        if (function != nullptr &&
            (function->Number() == kFunctionTrue || function->Number() == kFunctionFalse)) {
            return true;
        }
    }
    return false;
}

/// Whether a sheet name (or a link's display text, with its "[book]") must stand
/// between apostrophes to read back as one: when it is empty, begins with a digit,
/// holds any other character than a name's, reads as a cell reference or as a
/// logical constant.
bool NeedsQuotes(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return true;
    }
    for (unsigned char c : name) {
        if (!IsNameByte(c) && c != '[' && c != ']') {
            return true;
        }
    }
    const char* p = name.c_str();
    int flags = 0, row = 0, column = 0;
    return (ParseCellRef(p, flags, row, column) && *p == '\0') || ReadsAsLogical(name);
}

} // namespace

std::string SheetReferencePrefix(const std::string& first, const std::string* last) {
    const bool quote = NeedsQuotes(first) || (last != nullptr && NeedsQuotes(*last));
    std::string joined = last ? first + ":" + *last : first;
    std::string out;
    if (quote) {
        out += '\'';
        for (char c : joined) {
            out += c;
            if (c == '\'') {
                out += '\'';
            }
        }
        out += '\'';
    } else {
        out = joined;
    }
    return out + "!";
}

namespace {

std::string SheetNameAt(const CSSBook* book, int index, bool& found) {
    CSSSheet* sheet =
        book != nullptr && index >= 0 && index < book->GetSheetCount() ? book->GetSheet(index) : nullptr;
    found = sheet != nullptr;
    return sheet ? sheet->GetName().GetText() : "";
}

} // namespace

//===-- The piece stack -------------------------------------------------------===//

bool FormulaToText::Splice(size_t at, size_t removed, const char* text, size_t length) {
    if (m_used - removed + length > m_size) {
        return OutOfRoom();
    }
    std::memmove(m_buffer + at + length, m_buffer + at + removed, m_used - at - removed);
    std::memcpy(m_buffer + at, text, length);
    m_used = m_used - removed + length;
    return true;
}

bool FormulaToText::PushPiece(const char* text, size_t length) {
    if (m_count >= kMaxPieces) {
        return false;
    }
    if (m_used + length + 1 > m_size) {
        return OutOfRoom();
    }
    m_pieces[m_count++] = m_used;
    std::memcpy(m_buffer + m_used, text, length);
    m_buffer[m_used + length] = '\0';
    m_used += length + 1;
    return true;
}

bool FormulaToText::PushPiece(const char* text) {
    return PushPiece(text, std::strlen(text));
}

bool FormulaToText::PrependToTop(const char* text) {
    return m_count >= 1 && Splice(TopStart(), 0, text, std::strlen(text));
}

bool FormulaToText::AppendToTop(const char* text) {
    return m_count >= 1 && Splice(m_used - 1, 0, text, std::strlen(text));
}

bool FormulaToText::JoinTopTwo(const char* text) {
    // The lower piece's terminator gives way to the text; a longer text moves the
    // top piece up rather than writing over its first bytes.
    if (m_count < 2 || !Splice(TopStart() - 1, 1, text, std::strlen(text))) {
        return false;
    }
    --m_count;
    return true;
}

bool FormulaToText::FormatFunctionCall(const WorksheetFunction& function, int count) {
    std::string name = m_english ? function.EnglishName() : function.LocalName();
    name += '(';
    if (count == 0) {
        name += ')';
        return PushPiece(name.c_str(), name.size());
    }
    if (count < 0 || count > m_count) {
        return false;
    }
    const char* separator =
        m_english || g_intlSettings.listSeparatorText[0] == '\0' ? "," : g_intlSettings.listSeparatorText;
    const size_t separatorLength = std::strlen(separator);
    // Room for all of it first, so that no step can fail half-way: the name and "("
    // in front, ")" behind, and each separator beyond the terminator it replaces.
    const size_t growth = name.size() + 1 + static_cast<size_t>(count - 1) * (separatorLength - 1);
    if (m_used + growth > m_size) {
        return OutOfRoom();
    }
    AppendToTop(")");
    // From the top down, so the lower pieces' starts stay where they are; a
    // two-byte separator moves the later pieces up instead of overwriting them.
    for (int k = 0; k < count - 1; ++k) {
        Splice(TopStart() - 1, 1, separator, separatorLength);
        --m_count;
    }
    return PrependToTop(name.c_str());
}

//===-- Tokens ----------------------------------------------------------------===//

FormulaToText::Outcome FormulaToText::WriteCall(uint16_t number, int count, bool fixed) {
    const WorksheetFunction* function =
        number < kFirstUnknownFunction ? BuiltinFunctions().Find(number) : nullptr;
    if (function == nullptr) {
        return Outcome::FunctionText;
    }
    if (fixed) {
        count = function->FixedCallArgs();
        if (count < 0 && !function->IsVariableArity() && function->MinArgs() == function->MaxArgs()) {
            count = function->MinArgs();
        }
        if (count < 0) {
            return Outcome::FunctionText;
        }
    } else if (count < function->MinArgs() || count > function->MaxArgs()) {
        return Outcome::FunctionText;
    }
    if (count > m_count) {
        return Outcome::FunctionText;
    }
    // A call that is well formed but does not fit is a text that does not fit.
    return FormatFunctionCall(*function, count) ? Outcome::Written : Outcome::Unparsable;
}

bool FormulaToText::WriteReference(uint8_t mapped) {
    const bool area = mapped == ptgArea || mapped == ptgAreaN;
    const bool offsets = mapped == ptgRefN || mapped == ptgAreaN;
    const size_t need = area ? 6 : 3;
    if (Remaining() < need) {
        return false;
    }
    const uint8_t* operand = Pos();
    SetPos(Pos() + need);

    std::string text;
    if (m_currentLink != nullptr) {
        if (LinkKind(*m_currentLink) == kLinkOwnSheet && m_book != nullptr) {
            text =
                SheetReferencePrefix(m_book->GetTableNameText() ? m_book->GetTableNameText() : "", nullptr);
        } else {
            text = SheetReferencePrefix(LinkDisplayText(*m_currentLink), nullptr);
        }
    }
    auto corner = [&](uint16_t rowWord, uint8_t column) {
        const bool rowRelative = offsets && IsRowRelative(rowWord);
        const bool columnRelative = offsets && IsColumnRelative(rowWord);
        const uint16_t row = DecodeRowPart(RowOfRowWord(rowWord), m_baseRow, rowRelative);
        const uint8_t col = DecodeColumnPart(column, m_baseColumn, columnRelative);
        text += RefToText(static_cast<uint16_t>((rowWord & ~kRowWordRowMask) | row), col, true);
    };
    if (area) {
        corner(ReadLE16(operand), operand[4]);
        text += ':';
        corner(ReadLE16(operand + 2), operand[5]);
    } else {
        corner(ReadLE16(operand), operand[2]);
    }
    return PushPiece(text.c_str(), text.size());
}

bool FormulaToText::WriteReference3D(uint8_t mapped) {
    const bool area = mapped == ptgArea3d;
    const size_t need = area ? 20 : 17;
    if (Remaining() < need) {
        return false;
    }
    const uint8_t* operand = Pos();
    SetPos(Pos() + need);

    const int16_t link = ReadLE16Signed(operand);
    const uint16_t firstField = ReadLE16(operand + 10);
    const uint16_t lastField = ReadLE16(operand + 12);
    std::string prefix;
    bool found = true;
    if (link < 0) {
        const std::string first = SheetNameAt(m_book, firstField, found);
        bool lastFound = true;
        const std::string last = SheetNameAt(m_book, lastField, lastFound);
        found = found && lastFound;
        prefix = SheetReferencePrefix(first, lastField != firstField ? &last : nullptr);
    } else {
        const ExternLink* firstLink = m_linkTable ? ExternLinkTable(*m_linkTable).LinkAt(link) : nullptr;
        const ExternLink* lastLink =
            firstLink && lastField != static_cast<uint16_t>(link) ? ExternLinkTable(*m_linkTable).LinkAt(lastField) : nullptr;
        found = firstLink != nullptr && (lastField == static_cast<uint16_t>(link) || lastLink != nullptr);
        if (found) {
            const std::string last = lastLink ? LinkSheetName(*lastLink) : "";
            prefix = SheetReferencePrefix(LinkDisplayText(*firstLink), lastLink ? &last : nullptr);
        }
    }
    if (!found) {
        return PushPiece(ErrorText(kErrorRef));
    }
    const uint8_t* where = operand + 14;
    std::string text = prefix;
    auto corner = [&](uint16_t rowWord, uint8_t column) {
        const uint16_t row = DecodeRowPart(RowOfRowWord(rowWord), m_baseRow, IsRowRelative(rowWord));
        const uint8_t col = DecodeColumnPart(column, m_baseColumn, IsColumnRelative(rowWord));
        text += RefToText(static_cast<uint16_t>((rowWord & ~kRowWordRowMask) | row), col, true);
    };
    if (area) {
        corner(ReadLE16(where), where[4]);
        text += ':';
        corner(ReadLE16(where + 2), where[5]);
    } else {
        corner(ReadLE16(where), where[2]);
    }
    return PushPiece(text.c_str(), text.size());
}

bool FormulaToText::WriteDefinition(const CompiledFormula& definition, const char* prefix) {
    if (m_nesting + 1 >= kMaxNesting) {
        return false;
    }
    FormulaToText nested(m_book, m_sheet, m_book ? &m_book->ExternLinks() : nullptr, definition, m_originRow,
                         m_originColumn, m_baseRow, m_baseColumn);
    nested.m_english = m_english;
    nested.m_nesting = m_nesting + 1;
    std::vector<char> text(m_size > m_used ? m_size - m_used : 1);
    if (!nested.Write(text.data(), text.size())) {
        return nested.TextDidNotFit() ? OutOfRoom() : false;
    }
    std::string piece = prefix;
    piece += text.data();
    return PushPiece(piece.c_str(), piece.size());
}

bool FormulaToText::WriteNameThroughLink(const ExternLink& link, uint16_t index) {
    NameTextInfo info;
    if (!ExternNameInfo(link, index, info) || info.text == nullptr) {
        return PushPiece(ErrorText(kErrorName));
    }
    const std::string prefix = SheetReferencePrefix(LinkDisplayText(link), nullptr);
    if (!info.builtIn && info.text[0] == kDefinitionNameMarker && info.definition != nullptr) {
        return WriteDefinition(*info.definition, "");
    }
    const std::string text = prefix + info.text;
    return PushPiece(text.c_str(), text.size());
}

bool FormulaToText::WriteName(bool external) {
    size_t length = 0;
    if (!OperandLength(length) || length < (external ? 12u : 2u)) {
        return false;
    }
    const uint8_t* operand = Pos();
    SetPos(Pos() + length);
    const int16_t linkIndex = external ? ReadLE16Signed(operand) : 0;
    const uint16_t index = external ? ReadLE16(operand + 10) : ReadLE16(operand);
    const ExternLink* link = m_currentLink;
    if (external) {
        link = linkIndex > 0 && m_linkTable ? ExternLinkTable(*m_linkTable).LinkAt(linkIndex) : nullptr;
        if (linkIndex > 0 && link == nullptr) {
            return PushPiece(ErrorText(kErrorRef));
        }
    }
    if (link != nullptr && LinkKind(*link) == kLinkOtherBook) {
        return WriteNameThroughLink(*link, index);
    }
    PooledRecord* name = m_book != nullptr ? DefinedNameAt(*m_book, index) : nullptr;
    NameTextInfo info;
    if (name == nullptr || !DefinedNameInfo(*name, info) || info.text == nullptr) {
        return PushPiece(ErrorText(kErrorName));
    }
    if (link == nullptr) {
        return PushPiece(info.text);
    }
    if (!info.builtIn && info.text[0] == kDefinitionNameMarker && info.definition != nullptr) {
        const std::string prefix = m_sheet ? SheetReferencePrefix(m_sheet->GetName().GetText(), nullptr) : "";
        return WriteDefinition(*info.definition, prefix.c_str());
    }
    const std::string text =
        SheetReferencePrefix(m_book->GetTableNameText() ? m_book->GetTableNameText() : "", nullptr) +
        info.text;
    return PushPiece(text.c_str(), text.size());
}

FormulaToText::Outcome FormulaToText::WriteToken(uint16_t& functionNumber) {
    const uint8_t mapped = MappedCode();
    auto written = [](bool ok) { return ok ? Outcome::Written : Outcome::Unparsable; };
    if (IsMemToken(mapped)) {
        return written(SkipOperand());
    }
    switch (mapped) {
    case ptgStr: {
        if (Remaining() < 1 || Remaining() < 1u + Pos()[0]) {
            return Outcome::Unparsable;
        }
        const uint8_t length = Pos()[0];
        std::string text = "\"";
        for (const uint8_t* p = Pos() + 1; p < Pos() + 1 + length; ++p) {
            text += static_cast<char>(*p);
            if (*p == '"') {
                text += '"'; // read back as one quotation mark
            }
        }
        text += '"';
        SetPos(Pos() + 1 + length);
        return written(PushPiece(text.c_str(), text.size()));
    }
    case ptgInt: {
        if (Remaining() < 2) {
            return Outcome::Unparsable;
        }
        const std::string text = std::to_string(ReadLE16(Pos()));
        SetPos(Pos() + 2);
        return written(PushPiece(text.c_str(), text.size()));
    }
    case ptgNum: {
        if (Remaining() < 8) {
            return Outcome::Unparsable;
        }
        char digits[kMaxGeneralNumberText + 1] = {};
        char* out = digits;
        GeneralNumberText(out, ReadLEDouble(Pos()), 15, true);
        SetPos(Pos() + 8);
        std::string text;
        for (const char* p = digits; p < out; ++p) {
            if (*p == '.' && !m_english) {
                AppendChar(text, g_intlSettings.decimalSeparator);
            } else {
                text += *p;
            }
        }
        return written(PushPiece(text.c_str(), text.size()));
    }
    case ptgBool: {
        if (Remaining() < 1) {
            return Outcome::Unparsable;
        }
        const bool value = Pos()[0] != 0;
        SetPos(Pos() + 1);
        const WorksheetFunction* function = BuiltinFunctions().Find(value ? kFunctionTrue : kFunctionFalse);
        const char* text = function == nullptr ? (value ? "TRUE" : "FALSE")
                           : m_english         ? function->EnglishName()
                                               : function->LocalName();
        return written(PushPiece(text));
    }
    case ptgErr: {
        if (Remaining() < 1) {
            return Outcome::Unparsable;
        }
        const char* text = ErrorText(ErrorCodeFromFileByte(Pos()[0]));
        SetPos(Pos() + 1);
        return written(*text != '\0' && PushPiece(text));
    }
    case ptgMissArg:
        return written(PushPiece("", 0));
    case ptgParen:
        return written(m_count >= 1 && PrependToTop("(") && AppendToTop(")"));
    case ptgFunc: {
        if (Remaining() < 2) {
            return Outcome::Unparsable;
        }
        functionNumber = ReadLE16(Pos());
        SetPos(Pos() + 2);
        return WriteCall(functionNumber, -1, true);
    }
    case ptgFuncVar: {
        if (Remaining() < 3) {
            return Outcome::Unparsable;
        }
        const int count = Pos()[0];
        functionNumber = ReadLE16(Pos() + 1);
        SetPos(Pos() + 3);
        return WriteCall(functionNumber, count, false);
    }
    case ptgAttr: {
        if (Remaining() < 1) {
            return Outcome::Unparsable;
        }
        const bool sum = (Pos()[0] & kAttrSum) != 0;
        if (!SkipOperand()) {
            return Outcome::Unparsable;
        }
        if (!sum) {
            return Outcome::Written;
        }
        const WorksheetFunction* function = BuiltinFunctions().Find(kFunctionSum);
        return written(function != nullptr && m_count >= 1 && FormatFunctionCall(*function, 1));
    }
    case ptgSheet:
        return written(Remaining() >= kSheetOperandBytes && (ReadSheetToken(), true));
    case ptgEndSheet:
        m_currentLink = nullptr;
        return written(SkipOperand());
    case ptgRef:
    case ptgArea:
    case ptgRefN:
    case ptgAreaN:
        return written(WriteReference(mapped));
    case ptgRef3d:
    case ptgArea3d:
        return written(WriteReference3D(mapped));
    case ptgRefErr:
    case ptgAreaErr:
    case ptgRefErr3d:
    case ptgAreaErr3d:
        return written(SkipOperand() && PushPiece(ErrorText(kErrorRef)));
    case ptgName:
        return written(WriteName(false));
    case ptgNameX:
        return written(WriteName(true));
    default:
        break;
    }
    // The operators; any other code (ptgExp, ptgTbl, ptgArray, 0x00, 0x18, the
    // unused ones) has no text.
    const FormulaOperator* op = FindOperatorForToken(mapped);
    return written(op != nullptr && op->FormatApply(*this, m_english));
}

void FormulaToText::WriteFailure(Outcome outcome, uint32_t number) {
    if (m_outOfRoom) {
        // A text that does not fit is no fault of the formula's: its callers say so,
        // and no failure text names a token that is well formed.
        m_buffer[0] = '\0';
        return;
    }
    const std::string text = FailureText(outcome == Outcome::FunctionText, number);
    const size_t length = text.size() < m_size ? text.size() : 0;
    std::memcpy(m_buffer, text.data(), length);
    m_buffer[length] = '\0';
}

bool FormulaToText::Write(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) {
        return false;
    }
    m_buffer = buffer;
    m_size = size;
    m_used = 0;
    m_count = 0;
    m_outOfRoom = false;
    m_currentLink = nullptr;
    buffer[0] = '\0';
    while (!AtEnd()) {
        const uint8_t code = *Pos();
        NextToken();
        uint16_t functionNumber = 0;
        const Outcome outcome = WriteToken(functionNumber);
        if (outcome != Outcome::Written) {
            WriteFailure(outcome, outcome == Outcome::FunctionText ? functionNumber : code);
            return false;
        }
    }
    if (m_count != 1) {
        // An empty formula, or operands no operator joined: not a formula of its own.
        WriteFailure(Outcome::Unparsable, 0);
        return false;
    }
    return true;
}

const char* FormulaTextOf(CSSBook* book, CSSSheet* sheet, const CompiledFormula& formula, uint16_t row,
                          uint16_t column, bool english, bool& fits) {
    static char text[kFormulaTextBufferSize];
    FormulaToText writer(book, sheet, book ? &book->ExternLinks() : nullptr, formula, row, column, row,
                         column);
    writer.SetEnglish(english);
    writer.Write(text, sizeof text);
    fits = !writer.TextDidNotFit();
    return text;
}

const char* FormulaTextOf(CSSBook* book, CSSSheet* sheet, const CompiledFormula& formula, uint16_t row,
                          uint16_t column, bool english) {
    bool fits = true;
    return FormulaTextOf(book, sheet, formula, row, column, english, fits);
}
