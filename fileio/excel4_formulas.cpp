//===- fileio/excel4_formulas.cpp - Formulas between Excel 4 and our tokens ------===//
#include "fileio/excel4_formulas.h"

#include "fileio/record_stream.h"
#include "foundation/css_string.h"
#include "foundation/exceptions.h"
#include "foundation/object_base.h"
#include "model/defined_names.h"
#include "model/model_view.h"
#include "model/reference_text.h"
#include "resources/string_ids.h"

#include <cstring>
#include <string>

namespace {

/// Operand bytes of an Excel 4 name reference; ours has 4 reserved bytes more.
constexpr size_t kExcel4NameOperandBytes = 10;
/// The offset of a sheet token's 1-based link index in its operand.
constexpr size_t kSheetLinkOffset = 6;
/// The two lookup functions: a fixed three arguments in Excel 4, a variable count in ours.
constexpr uint16_t kFunctionHLookup = 101;
constexpr uint16_t kFunctionVLookup = 102;
constexpr uint8_t kLookupArguments = 3;

bool IsLookup(uint16_t function) {
    return function == kFunctionHLookup || function == kFunctionVLookup;
}

/// The reference-class token `mapped` in the operand class of `code`.
uint8_t InClassOf(uint8_t code, uint8_t mapped) {
    // The distance between `code` and its reference-class form is the class offset, and adding it
    // to `mapped` carries the class over. With the usual token codes, a value-class 0x41 lies 0x20
    // above 0x21, so a `mapped` of 0x22 becomes 0x42.
    return static_cast<uint8_t>(mapped + (code - MapTokenClass(code)));
}

/// Message `id` with its "%s" replaced by `argument`: a text from the string table
/// is never a printf format.
std::string MessageWith(UINT id, const char* argument) {
    CSSString message;
    message.LoadFromResource(id);
    // The resource may leave no text: a null would be undefined behaviour in std::string, so it
    // becomes the empty string.
    std::string text = message.GetText() ? message.GetText() : "";
    // Only the first "%s" is replaced, and a message without one is returned as it stands. A null
    // argument leaves nothing in the placeholder's position.
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, argument ? argument : "");
    return text;
}

/// A message box would be ownerless and task-modal without the view's window, and
/// would stop a host that shows no window: the failure is reported by its code only.
void ShowOnView(ModelView* view, const std::string& text) {
    if (view != nullptr && view->HasWindow())
        view->ShowErrorBox(text.c_str());
}

[[noreturn]] void ThrowUnreadable() {
    ThrowFileException(FileCauseEndOfFile, -1, nullptr);
}

} // namespace

Excel4RecordStream::Excel4RecordStream(CSSBook* book) : RecordStream(book, Excel4Tag{}) {}

// Defined where Excel4FormulaTranslator is a complete type, which deleting the owned translator
// requires.
Excel4RecordStream::~Excel4RecordStream() = default;

// One translator is made on first use and kept for the stream. TranslateOnWrite and CopyTranslated
// depend on getting the same one, and each translation replaces the output of the one before.
Excel4FormulaTranslator& Excel4RecordStream::Translator() {
    if (!m_translator)
        m_translator = std::make_unique<Excel4FormulaTranslator>();
    return *m_translator;
}

FormulaTranslator::JumpFixResult Excel4FormulaTranslator::Translate(Direction direction, bool cellContext,
                                                                    CSSObTable& bookLinks,
                                                                    CSSObTable& sheetLinks,
                                                                    const uint8_t* tokens, size_t length) {
    // The token overrides take no arguments for these, so they must be set before FixAttrJumps
    // starts walking the tokens. The unsupported mark is cleared here so that one refused formula
    // does not condemn the next.
    m_direction = direction;
    m_cellContext = cellContext;
    m_unsupported = false;
    m_bookLinks = &bookLinks;
    m_sheetLinks = &sheetLinks;
    return FixAttrJumps(tokens, length);
}

bool Excel4FormulaTranslator::InputOperandLength(size_t& length) {
    // Only a name reference being read has the shorter Excel 4 operand; when writing, the input is
    // already in our layout and the inherited lengths hold.
    if (m_direction != Direction::Reading || m_mapped != ptgName)
        return OperandLength(length);
    if (Remaining() < kExcel4NameOperandBytes)
        return false;
    length = kExcel4NameOperandBytes;
    return true;
}

// Advances both positions and returns the change in size, which the jump correction needs. A name
// being read goes from 11 bytes to 15: 11 are copied, 4 zeroed, and the result is 4. Written, 15
// become 11, the last 4 are dropped and the result is -4.
int Excel4FormulaTranslator::Rewrite(size_t inBytes, size_t outBytes) {
    // Checked before anything is copied, so a refusal leaves both positions unmoved.
    if (outBytes > OutputRoom())
        return kTokenUnreadable;
    const size_t copied = inBytes < outBytes ? inBytes : outBytes;
    std::memcpy(m_out, m_current, copied);
    std::memset(m_out + copied, 0, outBytes - copied);
    m_out += outBytes;
    m_current += inBytes;
    return static_cast<int>(outBytes) - static_cast<int>(inBytes);
}

int Excel4FormulaTranslator::TranslateToken() {
    switch (m_mapped) {
    case ptgName: {
        constexpr size_t kShorter = kNameOperandBytes - kExcel4NameOperandBytes;
        return m_direction == Direction::Reading ? Rewrite(m_tokenSize, m_tokenSize + kShorter)
                                                 : Rewrite(m_tokenSize, m_tokenSize - kShorter);
    }
    case ptgSheet:
        return TranslateSheetToken();
    case ptgFunc:
        return TranslateFixedFunction();
    case ptgFuncVar:
        return TranslateVariableFunction();
    case ptgNameX:
    case ptgRef3d:
    case ptgArea3d:
    case ptgRefErr3d:
    case ptgAreaErr3d:
        // The token is marked but still copied at full size, so the walk can go on;
        // TranslateOnWrite turns the mark into a failure.
        if (m_direction == Direction::Writing)
            m_unsupported = true;
        return Rewrite(m_tokenSize, m_tokenSize);
    default:
        return Rewrite(m_tokenSize, m_tokenSize);
    }
}

int Excel4FormulaTranslator::TranslateSheetToken() {
    const uint8_t* const link = m_current + 1 + kSheetLinkOffset;
    // Read before Rewrite, which moves m_current past the token.
    const uint16_t index = ReadLE16(link);
    const int delta = Rewrite(m_tokenSize, m_tokenSize);
    // Formulas of names count in the book's table in both token sets; index 0 names
    // no link and is left for the verifier to judge.
    if (!m_cellContext || index == 0 || delta == kTokenUnreadable)
        return delta;
    // A cell formula's links go from the book's table to the sheet's on reading and the opposite
    // way on writing.
    CSSObTable& from = m_direction == Direction::Reading ? *m_bookLinks : *m_sheetLinks;
    CSSObTable& to = m_direction == Direction::Reading ? *m_sheetLinks : *m_bookLinks;
    // A link index from the file that names no link cannot be mapped.
    if (from.RecordAt(index - 1) == nullptr)
        return kTokenUnreadable;
    constexpr bool kAlways = true;
    // Tokens count links from 1 and the tables from 0: index 3 looks up slot 2, and if that maps
    // to slot 0, the token gets 1.
    const int mapped = to.MapIndex(from, index - 1, kAlways) + 1;
    // Rewrite has already moved m_out past the copied token, so the link field is found by
    // stepping back a whole token.
    WriteLE16(m_out - m_tokenSize + 1 + kSheetLinkOffset, static_cast<uint16_t>(mapped));
    return delta;
}

int Excel4FormulaTranslator::TranslateFixedFunction() {
    const uint8_t code = *m_current;
    const uint16_t function = ReadLE16(m_current + 1);
    if (m_direction == Direction::Writing || !IsLookup(function))
        return Rewrite(m_tokenSize, m_tokenSize);
    // Our lookups take three or four arguments: the token says how many.
    if (OutputRoom() < m_tokenSize + 1)
        return kTokenUnreadable;
    // A lookup grows from 3 bytes to 4 because the argument count goes in before the function
    // number. Value-class bytes 41 66 00 (function 102) become 42 03 66 00, and the returned 1
    // reports the growth.
    m_out[0] = InClassOf(code, ptgFuncVar);
    m_out[1] = kLookupArguments;
    WriteLE16(m_out + 2, function);
    m_out += m_tokenSize + 1;
    m_current += m_tokenSize;
    return 1;
}

int Excel4FormulaTranslator::TranslateVariableFunction() {
    const uint8_t code = *m_current;
    const uint8_t arguments = m_current[1];
    const uint16_t function = ReadLE16(m_current + 2);
    if (m_direction == Direction::Reading || !IsLookup(function))
        return Rewrite(m_tokenSize, m_tokenSize);
    if (arguments != kLookupArguments) {
        // Excel 4 knows the lookups with three arguments only.
        m_unsupported = true;
        return Rewrite(m_tokenSize, m_tokenSize);
    }
    // The reverse of the reading case: the count byte is dropped, since the fixed form implies
    // three arguments, and -1 reports the lost byte.
    m_out[0] = InClassOf(code, ptgFunc);
    WriteLE16(m_out + 1, function);
    m_out += m_tokenSize - 1;
    m_current += m_tokenSize;
    return -1;
}

void TranslateOnRead(Excel4RecordStream& stream, CSSObTable& bookLinks, CSSObTable& sheetLinks,
                     const uint8_t*& tokens, uint16_t& length, bool cellContext) {
    const uint8_t* const source = stream.SkipBytes(length);
    Excel4FormulaTranslator& translator = stream.Translator();
    const auto result = translator.Translate(Excel4FormulaTranslator::Direction::Reading, cellContext,
                                             bookLinks, sheetLinks, source, length);
    // Reading can lengthen a formula, so its result may no longer fit the 16-bit length: 5,000
    // name tokens grow from 55,000 bytes to 75,000. Without this test the cast below would cut the
    // length short.
    if (result == FormulaTranslator::JumpFixResult::Unreadable || translator.OutputLength() > UINT16_MAX)
        ThrowUnreadable();
    tokens = translator.Output();
    length = static_cast<uint16_t>(translator.OutputLength());
}

void ShowUnsupportedCellFormula(ModelView* view, uint16_t row, uint16_t column) {
    // Tested before the reference and message are built, as neither is needed when nothing can be
    // shown.
    if (view == nullptr || !view->HasWindow())
        return;
    char reference[kCellRefTextSize] = {};
    constexpr bool kRelative = false;
    RefToText(reference, sizeof reference, row, column, kRelative);
    ShowOnView(view, MessageWith(IDS_UNSUPPORTED_FORMULA_AT_CELL, reference));
}

void TranslateOnWrite(Excel4RecordStream& stream, CSSObTable& bookLinks, CSSObTable& sheetLinks,
                      ModelView* view, const uint8_t* tokens, uint16_t& length, bool cellContext,
                      uint16_t row, uint16_t column, const CSSName* name) {
    // The translated tokens stay in the stream's translator and only their length is handed back.
    // CopyTranslated must therefore run before another formula is translated on this stream.
    Excel4FormulaTranslator& translator = stream.Translator();
    const auto result = translator.Translate(Excel4FormulaTranslator::Direction::Writing, cellContext,
                                             bookLinks, sheetLinks, tokens, length);
    const bool unreadable = result == FormulaTranslator::JumpFixResult::Unreadable;
    if (unreadable || translator.Unsupported()) {
        // The cell position counts only in a cell context, where `name` is ignored.
        if (cellContext) {
            ShowUnsupportedCellFormula(view, row, column);
        } else if (name != nullptr) {
            const char* text = name->GetText();
            ShowOnView(view, MessageWith(IDS_UNSUPPORTED_FORMULA_IN_NAME, text));
        } else {
            ShowOnView(view, MessageWith(IDS_UNSUPPORTED_FORMULA, nullptr));
        }
        // Thrown whether or not a message could be shown, and `length` is left unchanged.
        ThrowFileException(FileCauseGeneric, -1, nullptr);
    }
    // On writing, TranslateToken keeps a token's size or shortens it, by 4 for a name and 1 for a
    // lookup, so the result fits the 16 bits that held the input length.
    length = static_cast<uint16_t>(translator.OutputLength());
}

void CopyTranslated(Excel4RecordStream& stream) {
    Excel4FormulaTranslator& translator = stream.Translator();
    stream.WriteBytes(translator.Output(), translator.OutputLength());
}
