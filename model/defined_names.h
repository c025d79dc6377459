//===- model/defined_names.h - Defined names -------------------------*- C++ -*-===//
//
// A defined name gives a formula (usually a reference) a name that other formulas
// use. Names are workbook-wide: the book keeps them in its name table, numbered
// from 1, and formulas refer to them by that number. Thirteen built-in names
// (Print_Area, Print_Titles and the others of the Excel name codes) are kept as a
// one-byte code instead of a text; their texts are the same in every language.
//
// The book's own operations on names (find, define, rename, delete) are members of
// CSSBook, written in defined_names.cpp; the walk of the formulas that use a name
// is in name_references.h.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/exceptions.h"
#include "foundation/object_base.h"

#include <cstddef>
#include <cstdint>

class CSSBook;
class CSSRangeList;
class CSSSheet;
class CompiledFormula;

/// The built-in name codes (the Excel codes).
enum : uint8_t {
    kBuiltinConsolidateArea = 0,
    kBuiltinAutoOpen = 1,
    kBuiltinAutoClose = 2,
    kBuiltinExtract = 3,
    kBuiltinDatabase = 4,
    kBuiltinCriteria = 5,
    kBuiltinPrintArea = 6,
    kBuiltinPrintTitles = 7,
    kBuiltinRecorder = 8,
    kBuiltinDataForm = 9,
    kBuiltinAutoActivate = 10,
    kBuiltinAutoDeactivate = 11,
    kBuiltinSheetTitle = 12,
};
/// Codes from this one on have no text of their own.
constexpr uint8_t kBuiltinNameCount = 13;

/// Bits of a name's flags (the option flags of the Excel NAME record).
constexpr uint16_t kNameFlagBuiltin = 0x0020;
/// Set while the name's definition is evaluated; neither compared nor copied.
constexpr uint16_t kNameFlagBusy = 0x0040;
/// Bits 0-5, 7 and 8-13: those that names are compared by and copies take.
constexpr uint16_t kNameComparedFlags = 0x3FBF;

/// The longest name text, in bytes.
constexpr size_t kMaxNameLength = 255;

/// The text of built-in name `code`; "UnsupportedBuiltinName" from code 13 on.
const char* BuiltinNameText(uint8_t code);

/// True when `text` is a valid name: it does not begin with a cell reference
/// (formulas would read it as one), its first character is a letter, "_" or a
/// backslash, and every later one a letter, a digit, "_", ".", a backslash or "?".
/// Null and empty texts are not valid.
bool IsValidName(const char* text);

/// Thrown by CSSName::CopyFrom when a name copied into another book cannot be given
/// a text of its own there within 255 bytes; the copying operation answers 31
/// ("Invalid name.").
class CSSInvalidNameException : public CSSException {};

/// A defined name: flags, keyboard shortcut, text (or built-in code) and the
/// compiled definition.
///
/// Invariants: a built-in name has no text and a length of 1, its code in
/// BuiltinCode(); any other name's length is the byte length of its text (0 without
/// one), at most 255. Every construction, destruction and change of definition sets
/// linksDirty, so that the idle pass resolves names and links again.
class CSSName : public PooledRecord {
public:
    /// No text, no formula, flags, key and length 0.
    CSSName();
    CSSName(const CSSName&) = delete;
    CSSName& operator=(const CSSName&) = delete;
    /// Frees the text and the formula.
    ~CSSName() override;

    /// A new empty name.
    CSSObject* Create() const override;
    /// 0 when the compared flag bits, the key, the length, the presence of a formula,
    /// the texts (ignoring case) or built-in codes and the formulas are all equal.
    int Differs(const CSSObject& other) const override;
    /// Takes the compared flag bits, the key, the text and a copy of the formula of
    /// `source`. When the copy context spans two books, the formula's indexes are
    /// mapped into the target book, and a name that is not built in and whose text the
    /// target book bears already gets "_2", "_3", ... appended, the first that no
    /// name there bears. Throws CSSMemoryException, or CSSInvalidNameException when
    /// that text would pass 255 bytes; the name is then unchanged.
    void CopyFrom(const CSSObject& source) override;

    //===-- Text -----------------------------------------------------------===//

    /// Sets the text: one of the built-in texts (ignoring case) makes a built-in name
    /// of that code, any other text an ordinary name (null counts as empty). 0; 31
    /// for a text longer than 255 bytes, 3 when memory ran out (the name is then
    /// unchanged).
    int SetText(const char* text);
    /// The built-in text of a built-in name, else the text (empty without one).
    const char* GetText() const;
    /// GetText into `buffer` of `size` bytes: 0, or 5 when it does not fit (the
    /// buffer then holds as much as fits, terminated, when size > 0).
    int GetText(char* buffer, size_t size) const;
    /// Whether GetText equals `text` ignoring case.
    bool MatchesText(const char* text) const;
    /// Makes the name built-in name `code` (file readers keep codes of any value).
    void SetBuiltinCode(uint8_t code);
    bool IsBuiltin() const { return (m_flags & kNameFlagBuiltin) != 0; }
    uint8_t BuiltinCode() const { return m_builtinCode; }
    uint8_t TextLength() const { return m_length; }

    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    uint8_t GetKey() const { return m_key; }
    void SetKey(uint8_t key) { m_key = key; }

    //===-- Definition -----------------------------------------------------===//

    /// Compiles `text` as the name's definition relative to (row, column) with the
    /// book's links (English names unless `localised`); an empty or null text removes
    /// the definition. 0, or the parser's code (4 "Invalid formula syntax."), the
    /// definition then unchanged.
    int SetFormula(CSSBook& book, int row, int column, const char* text, bool localised);
    /// Takes `length` compiled token bytes as the definition (0 removes it), as
    /// files and copies deliver them. 0; 4 when they are not whole tokens of known
    /// codes, 26 when longer than a formula holds, 3 when memory ran out; the
    /// definition is unchanged on failure.
    int SetFormulaTokens(const uint8_t* tokens, size_t length);
    /// The definition written as text relative to (row, column), the cell a view
    /// shows as active; empty without one.
    const char* GetFormulaText(CSSBook& book, int row, int column) const;
    /// The same, with `code` 0, or 5 when the text is longer than the writer's shared
    /// buffer (the text is then empty).
    const char* GetFormulaText(CSSBook& book, int row, int column, int& code) const;
    CompiledFormula* Formula() const { return m_formula; }

    /// Fills `list` with the areas on `sheet` that the definition refers to, its
    /// relative parts measured from A1; empty when it does not designate areas of
    /// that sheet. A definition may be several areas joined by unions (print titles
    /// of rows and columns). The definition is evaluated in the sheet's context by the
    /// evaluator the engine installs; without one the areas are read from the tokens
    /// of a definition made of references alone (references of this book's sheets,
    /// plain references, which mean `sheet`, and unions and parentheses of them). Throws
    /// CSSMemoryException (the list is then empty).
    void GetRanges(const CSSSheet& sheet, CSSRangeList& list) const;

private:
    void ReplaceFormula(CompiledFormula* formula);

    uint16_t m_flags = 0;
    uint8_t m_key = 0;
    uint8_t m_length = 0;
    uint8_t m_builtinCode = 0;
    char* m_text = nullptr;
    CompiledFormula* m_formula = nullptr;
};

//===-- Services of the formula engine ---------------------------------------===//

/// Provided by the formula parser: compiles `text` as a name's definition relative to
/// (row, column) with the book's links into `formula` (reused when the length fits,
/// else replaced), creating the names it meets that are not defined. 0 or the
/// parser's code; `formula` is unchanged on failure.
int CompileNameFormula(CSSBook& book, int row, int column, const char* text, bool localised,
                       CompiledFormula*& formula);

/// The engine's compilers of name definitions and validation formulas, which the
/// model cannot call directly: start-up installs them, and until then
/// CompileNameFormula and CompileValidationFormula refuse every text with 4.
using NameFormulaCompiler = int (*)(CSSBook& book, int row, int column, const char* text, bool localised,
                                    CompiledFormula*& formula);
using ValidationFormulaCompiler = int (*)(CSSBook& book, int row, int column, const char* text,
                                          CompiledFormula*& formula);
/// Installs both compilers (null puts the refusal back).
/// Used before any installation, it stops the test build.
void InstallFormulaCompilers(NameFormulaCompiler names, ValidationFormulaCompiler validation) noexcept;
/// Provided by the formula-text writer: `formula` as text relative to (row, column),
/// in the writer's shared text buffer; the empty text until the engine installs it.
const char* NameFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula);
/// The same, with `fits` false when the text is longer than that buffer (the text is
/// then empty).
const char* NameFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula, bool& fits);
/// The formula-text writer as names reach it: the engine sits above the model and
/// installs it at start-up. Null removes it. Used before any installation, it stops the test build.
using NameTextWriter = const char* (*)(CSSBook& book, int row, int column, const CompiledFormula& formula,
                                       bool& fits);
void SetNameTextWriter(NameTextWriter writer) noexcept;
/// The interpreter as CSSName::GetRanges reaches it: evaluates `name` in the context
/// of `sheet` and appends the areas of the result that lie on that sheet to `list`.
/// Null removes it. May throw CSSMemoryException. Used before any installation, it stops the test build.
using NameRangeEvaluator = void (*)(CSSName& name, const CSSSheet& sheet, CSSRangeList& list);
void SetNameRangeEvaluator(NameRangeEvaluator evaluator) noexcept;
/// The evaluator installed, or null.
NameRangeEvaluator InstalledNameRangeEvaluator() noexcept;
