//===- model/defined_names.cpp - Defined names -----------------------------===//
//
// The name record, the name text rules and the book's operations on its names.
// A built-in name keeps its code in a byte of its own rather than as a one-byte
// text: code 0 (Consolidate_Area) would otherwise be an empty text, which every
// text comparison takes for "no text" and merges with other names.
//
//===----------------------------------------------------------------------===//
#include "model/defined_names.h"

#include "foundation/cell_ranges.h"
#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "foundation/range_list.h"
#include "values/compiled_formula.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/name_references.h"
#include "model/reference_text.h"
#include "model/sheet.h"

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kBuiltinTexts[kBuiltinNameCount] = {
    "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",  "Database",
    "Criteria",         "Print_Area",      "Print_Titles", "Recorder", "Data_Form",
    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",
};

/// Owns a pooled text until it is handed on.
struct PooledTextDeleter {
    void operator()(char* text) const { FreePooledString(text); }
};
using PooledText = std::unique_ptr<char, PooledTextDeleter>;

bool IsNameStart(MbcsChar c) {
    return CSSCharIsType(c, C1_ALPHA) || c == '_' || c == '\\';
}

bool IsNameCharacter(MbcsChar c) {
    return CSSCharIsType(c, C1_ALPHA | C1_DIGIT) || c == '_' || c == '.' || c == '\\' || c == '?';
}

/// The suffix numbers tried when a copied name is made unique: a book holds at most
/// kNameHighestIndex + 1 names, so one of 2..kLastSuffix is always free.
constexpr int kLastSuffix = kNameHighestIndex + 2;

/// The number n when `text` is `base`, "_" and the decimal digits of n (as "%d"
/// writes them) ignoring case; 0 otherwise.
int SuffixNumber(const char* base, const char* text) {
    const char* rest = CSSStrPrefixNoCase(base, text);
    if (!rest || *rest != '_' || rest[1] < '1' || rest[1] > '9')
        return 0;
    int n = 0;
    for (const char* p = rest + 1; *p; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        n = n * 10 + (*p - '0');
        if (n > kLastSuffix)
            return 0;
    }
    return n;
}

/// Writes into `out` the text `base` with "_2", "_3", ... appended, the first that no
/// name of `book` bears. False when that text would pass 255 bytes. The numbers the
/// book's names already carry are gathered in one pass, so that a book full of
/// copies costs no more than one search per candidate.
bool MakeUniqueNameText(const CSSBook& book, const char* base, char (&out)[kMaxNameLength + 1]) {
    std::bitset<kLastSuffix + 1> taken;
    for (int i = 1; i <= book.GetNameCount(); ++i)
        if (const CSSName* name = book.NameAt(i))
            taken.set(static_cast<size_t>(SuffixNumber(base, name->GetText())));
    for (int n = 2; n <= kLastSuffix; ++n) {
        if (taken.test(static_cast<size_t>(n)))
            continue;
        const int written = CSSStrPrintf(out, sizeof out, "%s_%d", base, n);
        if (written < 0 || static_cast<size_t>(written) > kMaxNameLength)
            return false;
        if (!book.FindName(out))
            return true;
    }
    return false;
}

//===-- Areas of a definition made of references -----------------------------===//

/// Operand offsets of the 3-D reference tokens.
constexpr size_t k3dFirstSheet = 10;
constexpr size_t k3dLastSheet = 12;
constexpr size_t k3dRows = 14;

/// The area of two row words and two columns, corners in order. Relative parts are
/// measured from A1, so the stored parts are the rows and columns themselves.
CSSRange AreaOf(uint16_t firstRowWord, uint16_t lastRowWord, uint8_t firstColumn, uint8_t lastColumn) {
    const int16_t r1 = static_cast<int16_t>(DecodeRowPart(RowOfRowWord(firstRowWord), 0, false));
    const int16_t r2 = static_cast<int16_t>(DecodeRowPart(RowOfRowWord(lastRowWord), 0, false));
    return CSSRange(std::min(r1, r2), std::min<int16_t>(firstColumn, lastColumn), std::max(r1, r2),
                    std::max<int16_t>(firstColumn, lastColumn));
}

/// True when the 3-D token at `operand` designates `sheetIndex` of this book alone.
bool IsOnSheet(const uint8_t* operand, int sheetIndex) {
    return ReadLE16Signed(operand) < 0 && ReadLE16(operand + k3dFirstSheet) == sheetIndex &&
           ReadLE16(operand + k3dLastSheet) == sheetIndex;
}

/// The areas of a formula of references and unions of them on sheet `sheetIndex`,
/// appended to `list` in the order they stand. False when the formula is anything
/// else, or refers to another sheet or book.
bool ReadReferenceAreas(const CompiledFormula& formula, int sheetIndex, CSSRangeList& list) {
    const uint8_t* tokens = formula.Tokens();
    const size_t end = formula.Length();
    int depth = 0; // values the formula's operands and unions leave so far
    for (size_t position = 0; position < end;) {
        const uint8_t mapped = MapTokenClass(tokens[position]);
        const size_t operandAt = position + 1;
        size_t size = 0;
        if (!TokenOperandLengthChecked(mapped, tokens + operandAt, end - operandAt, size))
            return false;
        const uint8_t* operand = tokens + operandAt;
        position = operandAt + size;
        if (IsMemToken(mapped))
            continue; // evaluation passes over them
        switch (mapped) {
        case ptgRef:
        case ptgRefN:
            list.Add(AreaOf(ReadLE16(operand), ReadLE16(operand), operand[2], operand[2]));
            break;
        case ptgArea:
        case ptgAreaN:
            list.Add(AreaOf(ReadLE16(operand), ReadLE16(operand + 2), operand[4], operand[5]));
            break;
        case ptgRef3d:
            if (!IsOnSheet(operand, sheetIndex))
                return false;
            list.Add(AreaOf(ReadLE16(operand + k3dRows), ReadLE16(operand + k3dRows), operand[k3dRows + 2],
                            operand[k3dRows + 2]));
            break;
        case ptgArea3d:
            if (!IsOnSheet(operand, sheetIndex))
                return false;
            list.Add(AreaOf(ReadLE16(operand + k3dRows), ReadLE16(operand + k3dRows + 2),
                            operand[k3dRows + 4], operand[k3dRows + 5]));
            break;
        case ptgUnion:
            if (depth < 2)
                return false;
            --depth;
            continue;
        case ptgParen:
            continue; // evaluation passes over them
        default:
            return false;
        }
        ++depth;
    }
    return depth == 1;
}

/// Takes `name` out of the book's table wherever it stands, the later names moving
/// down with their users.
void RemoveNameByIdentity(CSSBook& book, const CSSName* name) {
    for (int number = 1; number <= book.GetNameCount(); ++number)
        if (book.NameAt(number) == name) {
            RemoveNameAndRenumber(book, number);
            return;
        }
}

} // namespace

const char* BuiltinNameText(uint8_t code) {
    return code < kBuiltinNameCount ? kBuiltinTexts[code] : "UnsupportedBuiltinName";
}

bool IsValidName(const char* text) {
    if (!text || !*text)
        return false;
    const char* reference = text;
    int flags = 0;
    int row = 0;
    int column = 0;
    if (ParseCellRef(reference, flags, row, column))
        return false;
    const char* p = text;
    if (!IsNameStart(CSSCharGetInc(p)))
        return false;
    while (*p)
        if (!IsNameCharacter(CSSCharGetInc(p)))
            return false;
    return true;
}

//===-- CSSName ------------------------------------------------------------===//

CSSName::CSSName() {
    linksDirty = true;
}

CSSName::~CSSName() {
    FreePooledString(m_text);
    CompiledFormula::Free(m_formula);
    linksDirty = true;
}

CSSObject* CSSName::Create() const {
    return new CSSName();
}

int CSSName::Differs(const CSSObject& otherObject) const {
    const auto& other = static_cast<const CSSName&>(otherObject);
    if (((m_flags ^ other.m_flags) & kNameComparedFlags) != 0 || m_key != other.m_key ||
        m_length != other.m_length || (m_formula == nullptr) != (other.m_formula == nullptr))
        return 1;
    if (IsBuiltin()) {
        if (m_builtinCode != other.m_builtinCode)
            return 1;
    } else if (m_length != 0 && CSSStrCompareNoCase(GetText(), other.GetText()) != 0) {
        return 1;
    }
    return m_formula && !m_formula->Equals(*other.m_formula) ? 1 : 0;
}

void CSSName::CopyFrom(const CSSObject& sourceObject) {
    const auto& source = static_cast<const CSSName&>(sourceObject);
    const struct CopyContext& context = GetCopyContext();
    // Only a copy into another book may meet a name of the same text there; copies
    // inside one book (whole-book snapshots among them) keep every text.
    CSSBook* target = context.sameBookCount == 0 ? context.targetBook : nullptr;

    CompiledFormulaPtr formula(source.m_formula ? source.m_formula->Clone() : nullptr);
    PooledText text;
    size_t length = source.m_length;
    if (!source.IsBuiltin() && source.m_text) {
        char unique[kMaxNameLength + 1];
        const char* chosen = source.m_text;
        if (target && target->FindName(source.m_text)) {
            if (!MakeUniqueNameText(*target, source.m_text, unique))
                throw CSSInvalidNameException();
            chosen = unique;
        }
        text.reset(PoolStrDupThrow(chosen));
        length = std::strlen(chosen);
    }
    if (target && formula)
        RemapCopiedBookFormulaIndices(*target, *formula);

    m_flags = static_cast<uint16_t>((m_flags & ~kNameComparedFlags) | (source.m_flags & kNameComparedFlags));
    m_key = source.m_key;
    m_length = static_cast<uint8_t>(length);
    m_builtinCode = source.m_builtinCode;
    FreePooledString(m_text);
    m_text = text.release();
    ReplaceFormula(formula.release());
}

int CSSName::SetText(const char* text) {
    if (!text)
        text = "";
    for (uint8_t code = 0; code < kBuiltinNameCount; ++code)
        if (CSSStrCompareNoCase(text, kBuiltinTexts[code]) == 0) {
            SetBuiltinCode(code);
            return SSErrorNone;
        }
    const size_t length = std::strlen(text);
    if (length > kMaxNameLength)
        return SSErrorInvalidName;
    PooledText copy;
    if (length != 0) {
        copy.reset(PoolStrDup(text));
        if (!copy)
            return SSErrorNoMemory;
    }
    FreePooledString(m_text);
    m_text = copy.release();
    m_length = static_cast<uint8_t>(length);
    m_builtinCode = 0;
    m_flags &= static_cast<uint16_t>(~kNameFlagBuiltin);
    return SSErrorNone;
}

const char* CSSName::GetText() const {
    if (IsBuiltin())
        return BuiltinNameText(m_builtinCode);
    return m_text ? m_text : "";
}

int CSSName::GetText(char* buffer, size_t size) const {
    return CSSStrCopyFit(buffer, GetText(), size) ? SSErrorNone : SSErrorBufTooShort;
}

bool CSSName::MatchesText(const char* text) const {
    return text && CSSStrEqualNoCase(GetText(), text);
}

void CSSName::SetBuiltinCode(uint8_t code) {
    FreePooledString(m_text);
    m_text = nullptr;
    m_flags |= kNameFlagBuiltin;
    m_builtinCode = code;
    m_length = 1;
}

void CSSName::ReplaceFormula(CompiledFormula* formula) {
    if (formula != m_formula)
        CompiledFormula::Free(m_formula);
    m_formula = formula;
    linksDirty = true;
}

int CSSName::SetFormula(CSSBook& book, int row, int column, const char* text, bool localised) {
    linksDirty = true;
    if (!text || !*text) {
        ReplaceFormula(nullptr);
        return SSErrorNone;
    }
    return CompileNameFormula(book, row, column, text, localised, m_formula);
}

int CSSName::SetFormulaTokens(const uint8_t* tokens, size_t length) {
    if (length == 0) {
        ReplaceFormula(nullptr);
        return SSErrorNone;
    }
    if (length > UINT16_MAX)
        return SSErrorFormulaTooLong;
    if (!tokens || !NameIndexesReadable(tokens, length))
        return SSErrorBadFormula;
    CompiledFormula* formula = nullptr;
    try {
        formula = CompiledFormula::Allocate(static_cast<uint16_t>(length));
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    // A volatile formula announces itself by its first token.
    const bool isVolatile = length >= 4 && MapTokenClass(tokens[0]) == ptgAttr && tokens[1] == kAttrVolatile;
    formula->Construct(tokens, static_cast<uint16_t>(length), false, isVolatile);
    ReplaceFormula(formula);
    return SSErrorNone;
}

const char* CSSName::GetFormulaText(CSSBook& book, int row, int column) const {
    int code = SSErrorNone;
    return GetFormulaText(book, row, column, code);
}

const char* CSSName::GetFormulaText(CSSBook& book, int row, int column, int& code) const {
    bool fits = true;
    const char* text = m_formula ? NameFormulaText(book, row, column, *m_formula, fits) : "";
    code = fits ? SSErrorNone : SSErrorBufTooShort;
    return text;
}

void CSSName::GetRanges(const CSSSheet& sheet, CSSRangeList& list) const {
    list.RemoveAll();
    if (!m_formula)
        return;
    try {
        if (NameRangeEvaluator evaluate = InstalledNameRangeEvaluator())
            evaluate(const_cast<CSSName&>(*this), sheet, list);
        else if (!ReadReferenceAreas(*m_formula, sheet.GetIndex(), list))
            list.RemoveAll();
    } catch (...) {
        list.RemoveAll();
        throw;
    }
}

//===-- What the book tables ask of names -----------------------------------===//

bool NameIsUnused(const PooledRecord& record) {
    const auto& name = static_cast<const CSSName&>(record);
    return !name.IsBuiltin() && !name.Formula();
}

CompiledFormula* NameFormula(PooledRecord& record) {
    return static_cast<CSSName&>(record).Formula();
}

//===-- The book's names ------------------------------------------------------===//

CSSName* CSSBook::FindName(const char* text, int& index) const {
    for (int i = 0; i < m_names.GetSize(); ++i) {
        auto* name = static_cast<CSSName*>(m_names.RecordAt(i));
        if (name && name->MatchesText(text)) {
            index = i + 1;
            return name;
        }
    }
    return nullptr;
}

CSSName* CSSBook::FindName(const char* text) const {
    int index = 0;
    return FindName(text, index);
}

CSSName* CSSBook::NameAt(int number) const {
    return static_cast<CSSName*>(m_names.RecordAt(number - 1));
}

int CSSBook::SetDefinedName(int row, int column, const char* nameText, const char* formulaText,
                            bool localised) {
    CSSName* name = FindName(nameText);
    CSSName* created = nullptr;
    int code = SSErrorNone;
    try {
        if (!name) {
            if (!IsValidName(nameText))
                return SSErrorInvalidName;
            std::unique_ptr<CSSName> fresh(new CSSName());
            if ((code = fresh->SetText(nameText)) != SSErrorNone)
                return code;
            if (m_names.GetSize() > m_names.HighestIndex())
                return SSErrorNoMemory;
            CSSObject** slot = m_names.TryAppend();
            if (!slot)
                return SSErrorNoMemory;
            *slot = created = name = fresh.release();
        }
        if (formulaText)
            code = name->SetFormula(*this, row, column, formulaText, localised);
    } catch (const CSSMemoryException&) {
        code = SSErrorNoMemory;
    }
    if (code != SSErrorNone) {
        // Compiling may have defined the names the formula met after this one.
        if (created)
            RemoveNameByIdentity(*this, created);
        return code;
    }
    if (!created && formulaText)
        AddFlags(kBookChainDirty | kBookRecalcPending);
    InvalidateViews();
    return SSErrorNone;
}

int CSSBook::AddNameWithoutDefinition(const char* nameText, int& index) {
    index = 0;
    if (FindName(nameText, index))
        return SSErrorNone;
    if (!IsValidName(nameText))
        return SSErrorInvalidName;
    try {
        std::unique_ptr<CSSName> fresh(new CSSName());
        if (const int code = fresh->SetText(nameText); code != SSErrorNone)
            return code;
        if (m_names.GetSize() > m_names.HighestIndex())
            return SSErrorNoMemory;
        CSSObject** slot = m_names.TryAppend();
        if (!slot)
            return SSErrorNoMemory;
        *slot = fresh.release();
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    FindName(nameText, index);
    return SSErrorNone;
}

int CSSBook::RenameName(const char* oldText, const char* newText) {
    CSSName* name = FindName(oldText);
    if (!name)
        return SSErrorUnableToFindName;
    const CSSName* holder = FindName(newText);
    if ((holder && holder != name) || !IsValidName(newText))
        return SSErrorInvalidName;
    if (const int code = name->SetText(newText); code != SSErrorNone)
        return code;
    // Other books' formulas find this book's names by text.
    linksDirty = true;
    InvalidateViews();
    return SSErrorNone;
}

int CSSBook::DeleteName(const char* text) {
    int index = 0;
    if (!FindName(text, index))
        return SSErrorUnableToFindName;
    return DeleteNameAt(index);
}

int CSSBook::DeleteNameAt(int number) {
    if (!NameAt(number))
        return SSErrorUnableToFindName;
    if (BookMayUseName(*this, number))
        return SSErrorCannotDeleteNameInUse;
    RemoveNameAndRenumber(*this, number);
    InvalidateViews();
    return SSErrorNone;
}
