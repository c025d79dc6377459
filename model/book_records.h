//===- model/book_records.h - Records of the workbook tables -------*- C++ -*-===//
//
// Everything that cells share lives in interned tables owned by the workbook; cells
// and formats hold indexes into them and equal entries are stored once. This header
// defines the small record classes of those tables (pooled texts, format texts, item
// lists, number-format entries, validation rules), the string lists of sheet headings, the fixed edit-text
// buffer, and CompactBookTables, which drops unused entries and renumbers every user
// before a file is written.
//
// Fonts, cell formats, number formats, defined names and external links have classes
// of their own; what the compaction needs of them goes through the small functions
// declared at the end, which those classes provide.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_string.h"
#include "foundation/object_base.h"
#include "values/compiled_formula.h"
#include "model/number_format.h"

#include <cstddef>
#include <cstdint>

class CSSBook;
class CSSSheet;

/// A record of one pooled text (null when empty).
class StringRecord : public PooledRecord {
public:
    StringRecord() = default;
    StringRecord(const StringRecord&) = delete;
    StringRecord& operator=(const StringRecord&) = delete;
    ~StringRecord() override;

    CSSObject* Create() const override;
    /// Copies the text; throws CSSMemoryException (the record is then unchanged).
    void CopyFrom(const CSSObject& source) override;
    /// Copies `text` (null clears); throws CSSMemoryException (unchanged on failure).
    void SetText(const char* text);
    const char* GetText() const { return m_text; }

private:
    char* m_text = nullptr;
};

/// An object array of StringRecord indexed by row or column: a sheet's heading texts.
class StringList : public CSSObArray {
public:
    /// The text of entry i, or null when there is none.
    const char* GetAt(int i) const;
    /// Sets entry i to a copy of `text`, growing the list; a null text deletes the
    /// entry. Returns 0, 2 for an index outside 0..MaxIndex(), or 3 when memory ran out
    /// (spare capacity is given back and the entry keeps its old text).
    int SetAt(int i, const char* text);
    /// Sets entries first..last from entries sourceFirst + ((i - first) mod period) of
    /// `source`, in the order that reads each source entry before it is overwritten
    /// when `source` is this list. Throws CSSMemoryException.
    void FillCyclic(int first, int last, const StringList& source, int sourceFirst, int period);
};

/// An entry of the book's format-text table.
class BookStringItem : public PooledRecord {
public:
    BookStringItem() = default;
    explicit BookStringItem(const char* text) : m_text(text) {}

    CSSObject* Create() const override;
    /// Compares the texts case-sensitively in the user's locale.
    int Differs(const CSSObject& other) const override;
    void CopyFrom(const CSSObject& source) override;

    const CSSString& Text() const { return m_text; }
    CSSString& Text() { return m_text; }

private:
    CSSString m_text;
};

/// A list of items kept in one text, separated by ";": the items of list boxes and
/// drop-downs and each AutoFill list. Indexes are 0-based; codes are error codes.
class ItemList : public PooledRecord {
public:
    ItemList() = default;
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ~ItemList() override;

    /// Frees the text.
    void Clear() override;
    CSSObject* Create() const override;
    /// Takes the other list's text and id. Throws CSSMemoryException; the list is then
    /// unchanged.
    void CopyFrom(const CSSObject& source) override;

    /// Items: each ends at a ";" or at the end; a final ";" starts no item.
    int GetItemCount() const;
    /// Start of item i, or null.
    const char* FindItem(int i) const;
    /// Bytes from p to the next ";" or the end.
    static size_t ItemLength(const char* p);
    /// Item i into `buffer`: 2 when absent, 5 when its length is not below `size`.
    int GetItemText(int i, char* buffer, size_t size) const;
    /// Inserts `text` before item i (at the end for i == count): 2 unless 0 <= i <= count,
    /// 3 when memory ran out (the list is then unchanged).
    int InsertItem(int i, const char* text);
    int AppendItem(const char* text) { return InsertItem(GetItemCount(), text); }
    /// Removes item i with one separator; 2 when absent.
    int DeleteItem(int i);
    /// DeleteItem, then InsertItem at i; the first nonzero code.
    int ReplaceItem(int i, const char* text);
    /// Null or empty clears the list; otherwise the text as it stands. 3 when memory ran out.
    int SetItemsFromText(const char* text);
    /// The whole text; 5 when `buffer` is too small.
    int GetText(char* buffer, size_t size) const;

    const char* Text() const { return m_text; }
    uint16_t GetId() const { return m_id; }
    void SetId(uint16_t id) { m_id = id; }

private:
    /// Replaces the text by `length` bytes of `a` followed by `b` (not null-terminated
    /// pieces); 3 when memory ran out.
    int ReplaceText(const char* a, size_t aLength, const char* b, size_t bLength, const char* c,
                    size_t cLength);

    char* m_text = nullptr;
    uint16_t m_id = 0;
};

/// A fixed 2048-byte text with its length, as the in-cell editor and the edit bar
/// keep it.
struct EditTextBuffer {
    static constexpr uint32_t kCapacity = 2048;

    /// Copies `length` bytes (cut to the capacity).
    void Assign(const char* text, uint32_t length);
    /// Byte by byte up to the longer length, bytes beyond a text's length counting as 0.
    bool Equals(const EditTextBuffer& other) const;

    char text[kCapacity] = {};
    uint32_t length = 0;
};

/// An entry of the book's number-format table: a number format with the flag word
/// and category code that the built-in formats are made with.
class NumberFormatEntry : public NumberFormatRecord {
public:
    NumberFormatEntry() = default;
    NumberFormatEntry(uint32_t flagWord, uint16_t category) : m_flagWord(flagWord), m_category(category) {}

    /// An empty entry with this entry's flag word and category code.
    CSSObject* Create() const override;
    /// Entries differ when their flag words do, else as their formats do; `other` may
    /// be a plain NumberFormatRecord, whose flag word counts as 0.
    int Differs(const CSSObject& other) const override;
    /// Copies the format and the category code (a plain NumberFormatRecord gives the
    /// format alone); the flag word stays. Throws CSSMemoryException.
    void CopyFrom(const CSSObject& source) override;

    uint32_t GetFlagWord() const { return m_flagWord; }
    void SetFlagWord(uint32_t flagWord) { m_flagWord = flagWord; }
    uint16_t GetCategory() const { return m_category; }
    void SetCategory(uint16_t category) { m_category = category; }

private:
    uint32_t m_flagWord = 0;
    uint16_t m_category = 0;
};

/// A validation rule: a message and a compiled rule formula (null when empty).
class ValidationRule : public PooledRecord {
public:
    ValidationRule() = default;
    ValidationRule(const ValidationRule&) = delete;
    ValidationRule& operator=(const ValidationRule&) = delete;
    /// Frees the formula and the message.
    ~ValidationRule() override;

    CSSObject* Create() const override;
    /// Rules differ when one has a formula and the other not, when the formulas are
    /// not equal, or when the messages differ with case.
    int Differs(const CSSObject& other) const override;
    /// Copies the message and the formula; across two books the copy's name and link
    /// indexes are remapped. Throws CSSMemoryException.
    void CopyFrom(const CSSObject& source) override;

    /// Compiles a non-empty formula text relative to (row, column) into the rule; an
    /// empty text frees the formula, null leaves it. On success a message text
    /// replaces the message (3 when that runs out of memory). Returns 0, 40 for a text
    /// that does not parse, or the parser's other codes.
    int Set(CSSBook& book, int row, int column, const char* formulaText, const char* messageText);
    /// The rule's formula as text relative to (row, column); empty without a formula.
    const char* GetFormulaText(CSSBook& book, int row, int column) const;
    /// The same, with `code` 0, or 5 when the text is longer than the writer's shared
    /// buffer (the text is then empty).
    const char* GetFormulaText(CSSBook& book, int row, int column, int& code) const;

    CompiledFormula* Formula() const { return m_formula; }
    /// Takes over `formula` (a GeneralPool buffer), freeing the old one.
    void SetFormula(CompiledFormula* formula);
    const CSSString& Message() const { return m_message; }
    CSSString& Message() { return m_message; }

private:
    CSSString m_message;
    CompiledFormula* m_formula = nullptr;
};

/// Before a file is written: drops the unused names, cell formats, fonts and external
/// links and rewrites every index that cells, formats, heading formats, size lists and
/// formulas hold so that they name the same records in the packed tables. Built-in
/// entries (cell formats 0..20, fonts 0..5) always stay in place. Number formats,
/// validation rules and format texts are not compacted.
void CompactBookTables(CSSBook& book);

//===-- Services of the records and walkers built elsewhere ---------------===//

/// The fields of a cell format that the book tables need. Provided by the cell-format
/// records.
uint16_t CellFormatParentIndex(const PooledRecord& format);
void SetCellFormatParentIndex(PooledRecord& format, uint16_t index);
uint16_t CellFormatFontIndex(const PooledRecord& format);
void SetCellFormatFontIndex(PooledRecord& format, uint16_t index);
uint16_t CellFormatNumberFormatIndex(const PooledRecord& format);
uint16_t CellFormatValidationRuleIndex(const PooledRecord& format);

/// Provided by the defined names: true for a name that is not built in and has no
/// formula, which a saved file drops; its definition, or null.
bool NameIsUnused(const PooledRecord& name);
CompiledFormula* NameFormula(PooledRecord& name);

/// Provided by the span lists: mark the cell formats that the row and column segments
/// of `sheet` use in `formats` (map slot kRecordUsed), and rewrite them to the records'
/// new indexes (their map slots) after renumbering.
void MarkSpanListFormats(CSSSheet& sheet, CSSObTable& formats);
void RenumberSpanListFormats(CSSSheet& sheet, const CSSObTable& formats);

/// The three index passes of the reference adjusters over one formula.
enum class FormulaIndexPass {
    kMarkUsed,      ///< mark every link and name the formula uses
    kRenumberLinks, ///< rewrite link indexes to the compacted link tables
    kRenumberNames, ///< rewrite name indexes to the compacted names
};
/// Provided by the reference adjusters: runs `pass` over `formula` of `sheet` (null for
/// a name or a validation rule, which use the book's links). False when the formula
/// could not be walked.
bool WalkFormulaIndices(FormulaIndexPass pass, CSSBook& book, CSSSheet* sheet, CompiledFormula& formula);
/// The same over the formulas of the drawing objects of `sheet`.
bool WalkObjectFormulaIndices(FormulaIndexPass pass, CSSSheet& sheet);

/// Provided by the reference adjusters: maps the name and link indexes of a book-level
/// formula just copied from another book into the tables of `targetBook`.
bool RemapCopiedBookFormulaIndices(CSSBook& targetBook, CompiledFormula& formula);

class FormulaCell;
/// The engine's side of WalkFormulaIndices, WalkObjectFormulaIndices,
/// RemapCopiedFormulaIndices (model/cells.h) and RemapCopiedBookFormulaIndices: the
/// formula engine sits above the model and installs its walks at start-up. Until
/// then no formula can be walked (the walks answer false, so compaction keeps every
/// link and name) and copied formulas keep their indexes.
struct FormulaIndexServices {
    bool (*walk)(FormulaIndexPass pass, CSSBook& book, CSSSheet* sheet, CompiledFormula& formula) = nullptr;
    bool (*walkObjects)(FormulaIndexPass pass, CSSSheet& sheet) = nullptr;
    bool (*remapCell)(FormulaCell& cell, const FormulaCell& source) = nullptr;
    bool (*remapBook)(CSSBook& targetBook, CompiledFormula& formula) = nullptr;
};
/// Installs the engine's walks (a default-constructed record removes them).
/// Used before any installation, it stops the test build.
void InstallFormulaIndexServices(const FormulaIndexServices& services) noexcept;

/// Provided by the formula parser: compiles `text` as a validation formula relative to
/// (row, column) with the book's links into `formula` (reused when the length fits,
/// else replaced). Returns 0 or the parser's code.
int CompileValidationFormula(CSSBook& book, int row, int column, const char* text, CompiledFormula*& formula);
/// `formula` as text relative to (row, column), in the formula-text writer's shared
/// buffer; the empty text until the engine installs the writer. `fits` is false when
/// the text is longer than that buffer (the text is then empty).
const char* ValidationFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula,
                                  bool& fits);
/// The formula-text writer as the model reaches it: the engine sits above the model
/// and installs its writer at start-up. Null removes it.
/// Used before any installation, it stops the test build.
using ValidationTextWriter = const char* (*)(CSSBook& book, int row, int column,
                                             const CompiledFormula& formula, bool& fits);
void SetValidationTextWriter(ValidationTextWriter writer) noexcept;
