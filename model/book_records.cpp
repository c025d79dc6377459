//===- model/book_records.cpp - Records of the workbook tables ------------===//

#include "model/book_records.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/installed_service.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/name_references.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

//===-- StringRecord and StringList ----------------------------------------===//

StringRecord::~StringRecord() {
    FreePooledString(m_text);
}

CSSObject* StringRecord::Create() const {
    return new StringRecord();
}

void StringRecord::CopyFrom(const CSSObject& source) {
    SetText(static_cast<const StringRecord&>(source).m_text);
}

// A failed copy becomes an exception here, so CopyFrom needs no check of its own. SetAt turns the
// exception back into an error code.
void StringRecord::SetText(const char* text) {
    if (!PoolStrAssign(m_text, text))
        ThrowMemoryException();
}

// Null means that the entry holds no record. FillCyclic passes such a null on to SetAt, so gaps in
// the source are copied as gaps.
const char* StringList::GetAt(int i) const {
    const auto* record = static_cast<const StringRecord*>(SSPtrArrayAt(*this, i));
    return record ? record->GetText() : nullptr;
}

// Indexes from 0 to MaxIndex() are accepted, including those past the current size: a text grows
// the list to reach them. Failures come back as codes, not as exceptions.
int StringList::SetAt(int i, const char* text) {
    if (i < 0 || i > MaxIndex())
        return SSErrorBadArgument;
    if (!text) {
        // Clearing an entry past the end stores nothing and does not grow the list, since an
        // absent entry already reads as empty.
        if (i < GetSize())
            CSSObArray::SetAt(i, nullptr);
        FreeExtra();
        return SSErrorNone;
    }
    try {
        auto* existing = i < GetSize() ? static_cast<StringRecord*>(CSSObArray::GetAt(i)) : nullptr;
        if (existing) {
            existing->SetText(text); // keeps the old text when the copy fails
            return SSErrorNone;
        }
        // The entry is complete before the list grows to take it: the growth cannot be
        // given back without a smaller block, which a failed allocation may not get.
        std::unique_ptr<StringRecord> record(new StringRecord());
        record->SetText(text);
        EnsureSize(i + 1);
        // The record is released only once the list has room for it. If EnsureSize throws, the
        // unique_ptr still owns the record and frees it.
        CSSObArray::SetAt(i, record.release());
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
    return SSErrorNone;
}

// Entries first to last repeat the period source entries that start at sourceFirst. With first 5,
// last 9, sourceFirst 2 and period 3, entries 5 to 9 receive 2, 3, 4, 2, 3. A failed store throws
// and leaves the entries already filled as they are.
void StringList::FillCyclic(int first, int last, const StringList& source, int sourceFirst, int period) {
    if (period <= 0 || first > last)
        return;
    auto fill = [&](int i) {
        const char* text = source.GetAt(sourceFirst + (i - first) % period);
        if (SetAt(i, text) != SSErrorNone)
            ThrowMemoryException();
    };
    // Moving entries down the same list reads each source entry before it is overwritten
    // only when the walk runs upwards, and the other way round.
    if (&source == this && first < sourceFirst) {
        // With first 0, sourceFirst 2 and four entries, entry 2 is read for entry 0 before it is
        // overwritten. A downward walk would overwrite entry 3 first and then copy the new text
        // into entry 1.
        for (int i = first; i <= last; ++i)
            fill(i);
    } else {
        // With first 2, sourceFirst 0 and three entries, entry 2 is read for entry 4 before it
        // receives entry 0. Two different lists cannot overlap, so either direction would serve
        // them.
        for (int i = last; i >= first; --i)
            fill(i);
    }
}

//===-- BookStringItem -------------------------------------------------------===//

CSSObject* BookStringItem::Create() const {
    return new BookStringItem();
}

int BookStringItem::Differs(const CSSObject& other) const {
    // The comparison follows the rules of the user's locale and not the plain byte values. Zero
    // means equal, and the sign of any other result gives the order.
    return lstrcmpA(m_text.GetText(), static_cast<const BookStringItem&>(other).m_text.GetText());
}

void BookStringItem::CopyFrom(const CSSObject& source) {
    m_text.Assign(static_cast<const BookStringItem&>(source).m_text.GetText());
}

//===-- ItemList ---------------------------------------------------------------===//

namespace {
constexpr char kItemSeparator = ';';
} // namespace

ItemList::~ItemList() {
    FreePooledString(m_text);
}

void ItemList::Clear() {
    FreePooledString(m_text);
    // The pointer must not outlive the text: the destructor and the next ReplaceText free whatever
    // m_text holds.
    m_text = nullptr;
}

CSSObject* ItemList::Create() const {
    return new ItemList();
}

void ItemList::CopyFrom(const CSSObject& sourceObject) {
    const auto& source = static_cast<const ItemList&>(sourceObject);
    if (&source == this)
        return;
    // The text is copied before the identifier, so a failed copy throws while the list still has
    // both its old text and its old identifier.
    if (SetItemsFromText(source.m_text) != SSErrorNone)
        ThrowMemoryException();
    m_id = source.m_id;
}

// An item is counted only where text remains, so a final separator starts no further item: "a;b"
// and "a;b;" both hold 2 items, ";a" holds 2 with the first one empty, and a null text holds none.
int ItemList::GetItemCount() const {
    int count = 0;
    for (const char* p = m_text; p && *p;) {
        ++count;
        const char* separator = CSSStrChr(p, kItemSeparator);
        if (!separator)
            break;
        p = separator + 1;
    }
    return count;
}

// The result points into m_text, runs on to the end of the whole list and is valid only until the
// text is replaced. ItemLength tells where the item stops.
const char* ItemList::FindItem(int i) const {
    if (i < 0 || !m_text)
        return nullptr;
    const char* p = m_text;
    for (int k = 0; k < i; ++k) {
        const char* separator = CSSStrChr(p, kItemSeparator);
        if (!separator)
            return nullptr;
        p = separator + 1;
    }
    // Reaching the end of the text means that only a final separator was passed: item 2 of "a;b;"
    // does not exist, which agrees with GetItemCount. An empty item in the middle still starts at
    // its separator and is found.
    return *p ? p : nullptr;
}

size_t ItemList::ItemLength(const char* p) {
    const char* separator = CSSStrChr(p, kItemSeparator);
    return separator ? static_cast<size_t>(separator - p) : std::strlen(p);
}

int ItemList::GetItemText(int i, char* buffer, size_t size) const {
    const char* item = FindItem(i);
    if (!item)
        return SSErrorBadArgument;
    const size_t length = ItemLength(item);
    // The terminator needs a byte too, so a two-character item takes a buffer of at least 3. When
    // the buffer is too short, nothing is written to it.
    if (!buffer || length >= size)
        return SSErrorBufTooShort;
    std::memcpy(buffer, item, length);
    buffer[length] = '\0';
    return SSErrorNone;
}

// The new text is a, b and c joined. The pieces may point into m_text itself, because they are
// gathered in a separate string before the old text is freed. The edits below depend on this.
int ItemList::ReplaceText(const char* a, size_t aLength, const char* b, size_t bLength, const char* c,
                          size_t cLength) {
    std::string text;
    text.reserve(aLength + bLength + cLength);
    text.append(a, aLength).append(b, bLength).append(c, cLength);
    // An empty list is held as a null pointer and never as an empty string, so the other methods
    // can take a non-null m_text to have at least one character.
    if (text.empty()) {
        Clear();
        return SSErrorNone;
    }
    // The copy is made before the old text is freed, so running out of pool memory leaves the list
    // unchanged.
    char* copy = PoolStrNDupTry(text.data(), text.size());
    if (!copy)
        return SSErrorNoMemory;
    FreePooledString(m_text);
    m_text = copy;
    return SSErrorNone;
}

// The index may equal the item count, which appends. A null text counts as an empty item, and a
// text that contains separators adds several items.
int ItemList::InsertItem(int i, const char* text) {
    const int count = GetItemCount();
    if (i < 0 || i > count)
        return SSErrorBadArgument;
    const std::string item(text ? text : "");
    // With no items m_text is null, so this case has to be settled before the length is taken
    // below.
    if (count == 0)
        return ReplaceText(item.data(), item.size(), "", 0, "", 0);
    const size_t total = std::strlen(m_text);
    if (i == count) {
        // A final separator already stands between the last item and the new one.
        const bool endsWithSeparator = *CSSCharPrev(m_text + total, m_text) == kItemSeparator;
        const std::string tail = (endsWithSeparator ? "" : ";") + item;
        return ReplaceText(m_text, total, tail.data(), tail.size(), "", 0);
    }
    // An index below the count names an existing item, so the result is not null. Inserting "x" at
    // 1 in "a;b" keeps the first 2 bytes, adds "x;" and then the rest, which gives "a;x;b".
    const char* at = FindItem(i);
    const std::string middle = item + ";";
    const size_t before = static_cast<size_t>(at - m_text);
    return ReplaceText(m_text, before, middle.data(), middle.size(), at, total - before);
}

// One separator goes with the item so that its neighbours stay divided by exactly one. From
// "a;b;c", deleting item 1 cuts bytes 2 and 3 and leaves "a;c", while deleting item 2 cuts bytes 3
// and 4 and leaves "a;b". Deleting the sole item of "a" leaves no text, and ReplaceText then
// clears the list.
int ItemList::DeleteItem(int i) {
    const char* item = FindItem(i);
    if (!item)
        return SSErrorBadArgument;
    const size_t total = std::strlen(m_text);
    const size_t start = static_cast<size_t>(item - m_text);
    size_t end = start + ItemLength(item);
    size_t from = start;
    if (m_text[end] == kItemSeparator)
        ++end; // the separator after the item goes with it
    else if (start > 0)
        --from; // the last of several items takes the separator before it
    return ReplaceText(m_text, from, m_text + end, total - end, "", 0);
}

int ItemList::ReplaceItem(int i, const char* text) {
    const int code = DeleteItem(i);
    return code != SSErrorNone ? code : InsertItem(i, text);
}

int ItemList::SetItemsFromText(const char* text) {
    if (!text || !*text) {
        Clear();
        return SSErrorNone;
    }
    return ReplaceText(text, std::strlen(text), "", 0, "", 0);
}

int ItemList::GetText(char* buffer, size_t size) const {
    const char* text = m_text ? m_text : "";
    const size_t length = std::strlen(text);
    if (!buffer || length >= size)
        return SSErrorBufTooShort;
    // The extra byte is the terminator. An empty list therefore gives an empty string and still
    // needs a buffer of 1 byte.
    std::memcpy(buffer, text, length + 1);
    return SSErrorNone;
}

//===-- EditTextBuffer ---------------------------------------------------------===//

void EditTextBuffer::Assign(const char* source, uint32_t count) {
    // Longer input is cut so that the terminator always fits. A count of 0 skips the copy, so the
    // source may then be null, and memmove allows a source inside this same buffer.
    length = std::min(count, kCapacity - 1);
    if (length)
        std::memmove(text, source, length);
    text[length] = '\0';
}

// The shorter text is compared as if zero bytes followed it, so texts whose lengths differ only by
// trailing zero bytes are equal. The second loop bound keeps the reads inside the buffers.
bool EditTextBuffer::Equals(const EditTextBuffer& other) const {
    const uint32_t longer = std::max(length, other.length);
    for (uint32_t i = 0; i < longer && i < kCapacity; ++i) {
        const char a = i < length ? text[i] : '\0';
        const char b = i < other.length ? other.text[i] : '\0';
        if (a != b)
            return false;
    }
    return true;
}

//===-- NumberFormatEntry ------------------------------------------------------===//

CSSObject* NumberFormatEntry::Create() const {
    // The flag word has to be given here, because CopyFrom takes over only the base record and the
    // category.
    return new NumberFormatEntry(m_flagWord, m_category);
}

int NumberFormatEntry::Differs(const CSSObject& other) const {
    // A plain number format (a file's, or a book's default) carries no flag word: it
    // compares as one whose flag word is 0.
    const auto* entry = dynamic_cast<const NumberFormatEntry*>(&other);
    const uint32_t otherFlagWord = entry ? entry->m_flagWord : 0;
    // The category takes no part in this comparison, so entries that differ in nothing else may
    // count as equal.
    return m_flagWord != otherFlagWord ? 1 : NumberFormatRecord::Differs(other);
}

void NumberFormatEntry::CopyFrom(const CSSObject& source) {
    NumberFormatRecord::CopyFrom(source);
    // A plain number format has no category to give.
    if (const auto* entry = dynamic_cast<const NumberFormatEntry*>(&source))
        m_category = entry->m_category;
}

//===-- ValidationRule ---------------------------------------------------------===//

ValidationRule::~ValidationRule() {
    CompiledFormula::Free(m_formula);
}

CSSObject* ValidationRule::Create() const {
    return new ValidationRule();
}

int ValidationRule::Differs(const CSSObject& other) const {
    const auto& rule = static_cast<const ValidationRule&>(other);
    // The negations reduce each pointer to whether a formula is there. A rule with a formula
    // differs from one without, and past this test both have one or neither has.
    if (!m_formula != !rule.m_formula)
        return 1;
    if (m_formula && !m_formula->Equals(*rule.m_formula))
        return 1;
    return lstrcmpA(m_message.GetText(), rule.m_message.GetText()) != 0 ? 1 : 0;
}

void ValidationRule::CopyFrom(const CSSObject& source) {
    const auto& rule = static_cast<const ValidationRule&>(source);
    CompiledFormula* copy = rule.m_formula ? rule.m_formula->Clone() : nullptr;
    // The clone needs an owner while the message is assigned, since that may throw. The rule's old
    // formula is still in place at that point and stays there if it does.
    CompiledFormulaPtr owner(copy);
    m_message.Assign(rule.m_message.GetText());
    SetFormula(owner.release());
    const struct CopyContext& context = GetCopyContext();
    // The clone still carries indexes into the tables of the source's book. When the copy goes to
    // another book, they must be changed to that book's indexes before the formula is used.
    if (m_formula && context.sameBookCount == 0 && context.targetBook)
        RemapCopiedBookFormulaIndices(*context.targetBook, *m_formula);
}

// The rule takes ownership of the formula and frees the one it held. Passing the formula it
// already holds changes nothing; without the test that formula would be freed and then kept.
void ValidationRule::SetFormula(CompiledFormula* formula) {
    if (formula != m_formula)
        CompiledFormula::Free(m_formula);
    m_formula = formula;
}

// A null text leaves its part of the rule as it is, whereas an empty formula text removes the
// formula. The message is touched only after the formula part has succeeded, so a formula that
// does not compile keeps the old message.
int ValidationRule::Set(CSSBook& book, int row, int column, const char* formulaText,
                        const char* messageText) {
    int code = SSErrorNone;
    if (formulaText) {
        if (!*formulaText)
            SetFormula(nullptr);
        else
            code = CompileValidationFormula(book, row, column, formulaText, m_formula);
        // The parser says only that the text does not parse; the caller learns that
        // it was the rule's text.
        if (code == SSErrorBadFormula)
            code = SSErrorBadValidationRule;
    }
    if (code == SSErrorNone && messageText) {
        try {
            m_message.Assign(messageText);
        } catch (const CSSException&) {
            return SSErrorNoMemory;
        }
    }
    return code;
}

namespace {
constinit InstalledService<ValidationTextWriter>
    g_validationTextWriter("the validation text writer of the formula engine");
}

void SetValidationTextWriter(ValidationTextWriter writer) noexcept {
    g_validationTextWriter.Install(writer);
}

const char* ValidationFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula,
                                  bool& fits) {
    // The flag is set before the writer is looked up, so without a writer the caller gets an empty
    // text that counts as fitting, not as an error.
    fits = true;
    const ValidationTextWriter write = g_validationTextWriter.Get();
    return write ? write(book, row, column, formula, fits) : "";
}

const char* ValidationRule::GetFormulaText(CSSBook& book, int row, int column) const {
    int code = SSErrorNone;
    return GetFormulaText(book, row, column, code);
}

// A rule without a formula gives an empty text and no error. When the text did not fit, the code
// says so and the writer's text is still returned.
const char* ValidationRule::GetFormulaText(CSSBook& book, int row, int column, int& code) const {
    bool fits = true;
    const char* text = m_formula ? ValidationFormulaText(book, row, column, *m_formula, fits) : "";
    code = fits ? SSErrorNone : SSErrorBufTooShort;
    return text;
}

//===-- CompactBookTables --------------------------------------------------===//

namespace {

// The map slot serves two steps in turn: first it holds this mark, and after RenumberFrom it holds
// the record's new index. An index that names no record is ignored, so callers need not test it
// first.
void MarkUsed(CSSObTable& table, int index) {
    if (PooledRecord* record = table.RecordAt(index))
        record->SetMapSlot(kRecordUsed);
}

void MarkAllUsed(CSSObTable& table) {
    for (int i = 0; i < table.GetSize(); ++i)
        MarkUsed(table, i);
}

/// The index a renumbered table gives the record that stood at `index`; an index that
/// named no record falls back to `fallback`, so that it cannot come to name another
/// record once the table is packed.
uint16_t RenumberedIndex(const CSSObTable& table, int index, uint16_t fallback) {
    const PooledRecord* record = table.RecordAt(index);
    return record ? record->MapSlot() : fallback;
}

template <typename Visit>
void ForEachCell(CSSSheet& sheet, Visit visit) {
    RangeCellIter cells(sheet);
    for (int more = cells.First(); more; more = cells.NextInRow())
        visit(*cells.cell);
}

template <typename Visit>
void ForEachSheet(CSSBook& book, Visit visit) {
    for (int i = 0; i < book.GetSheetCount(); ++i)
        if (CSSSheet* sheet = book.GetSheet(i))
            visit(*sheet);
}

/// Runs `pass` over the formula cells and the drawing objects of `sheet`.
bool WalkSheetFormulas(FormulaIndexPass pass, CSSBook& book, CSSSheet& sheet) {
    bool ok = true;
    ForEachCell(sheet, [&](ValueCell& cell) {
        // The walk stands before "&& ok" so that it runs even after an earlier failure. In the
        // other order, one unreadable formula would leave the later ones unmarked or with their
        // old indexes.
        if (cell.IsFormula())
            ok = WalkFormulaIndices(pass, book, &sheet, static_cast<FormulaCell&>(cell).Formula()) && ok;
    });
    return WalkObjectFormulaIndices(pass, sheet) && ok;
}

/// Runs `pass` over the formulas of the names and the validation rules.
bool WalkBookFormulas(FormulaIndexPass pass, CSSBook& book) {
    // These formulas are walked with a null sheet, and CompactBookTables pairs them with the
    // book's own link table. Formulas in cells and drawing objects are walked with their sheet and
    // paired with that sheet's table.
    bool ok = true;
    for (int i = 0; i < book.Names().GetSize(); ++i)
        if (PooledRecord* name = book.Names().RecordAt(i))
            if (CompiledFormula* formula = NameFormula(*name))
                ok = WalkFormulaIndices(pass, book, nullptr, *formula) && ok;
    for (int i = 0; i < book.ValidationRules().GetSize(); ++i)
        if (auto* rule = static_cast<ValidationRule*>(book.ValidationRules().RecordAt(i)))
            if (CompiledFormula* formula = rule->Formula())
                ok = WalkFormulaIndices(pass, book, nullptr, *formula) && ok;
    return ok;
}

void MarkHeadingFormats(CSSSheet& sheet, CSSObTable& formats) {
    for (uint16_t index :
         {sheet.GetTopLeftFormat(), sheet.GetRowHeadingFormat(), sheet.GetColumnHeadingFormat()})
        if (index != kHeadingFormatNone)
            MarkUsed(formats, index);
}

void RenumberHeadingFormats(CSSSheet& sheet, const CSSObTable& formats) {
    auto renumber = [&](uint16_t index) {
        // The value for no heading format is not an index and must pass through unchanged. Looked
        // up in the table, it could turn into the default format.
        return index == kHeadingFormatNone ? index : RenumberedIndex(formats, index, kDefaultCellFormat);
    };
    sheet.SetHeadingFormats(renumber(sheet.GetTopLeftFormat()), renumber(sheet.GetRowHeadingFormat()),
                            renumber(sheet.GetColumnHeadingFormat()));
}

/// Marks the names that a saved file drops; true when there is one.
bool MarkUnusedNames(CSSObTable& names) {
    bool someUnused = false;
    for (int i = 0; i < names.GetSize(); ++i) {
        PooledRecord* name = names.RecordAt(i);
        if (!name)
            continue;
        const bool unused = NameIsUnused(*name);
        // This mark is provisional: CompactNames lets the formulas mark further names as used
        // before anything is removed.
        name->SetMapSlot(unused ? kRecordUnmapped : kRecordUsed);
        someUnused = someUnused || unused;
    }
    return someUnused;
}

/// The sheet's used links get consecutive indexes, its formulas follow them, and the
/// unused links go. Without walkers that marked every use, every link stays.
void CompactSheetLinks(CSSBook& book, CSSSheet& sheet, bool marksComplete) {
    CSSObTable& links = sheet.ExternLinks();
    if (!marksComplete) {
        MarkAllUsed(links);
        return;
    }
    if (links.RenumberFrom(0)) {
        // References are rewritten between renumbering and purging, while each record can still be
        // found at its old index. If link 1 of links 0 to 2 is unused, link 2 has 1 in its slot,
        // so formulas change 2 to 1 and the purge then closes the gap. Purging first would make
        // the old indexes name the wrong links.
        WalkSheetFormulas(FormulaIndexPass::kRenumberLinks, book, sheet);
        links.PurgeUnused(0);
    }
}

/// The names that formulas use join the used ones; then names get consecutive
/// numbers, every name reference follows, and the unused names go. While a formula
/// cannot be read, it may use any name: then every name stays.
void CompactNames(CSSBook& book) {
    CSSObTable& names = book.Names();
    if (!MarkNamesUsedByBookFormulas(book)) {
        // The names found unused earlier still carry that mark, so all are marked used again
        // before the tables are left alone.
        MarkAllUsed(names);
        return;
    }
    if (!names.RenumberFrom(0))
        return;
    RenumberBookNameIndexes(book);
    names.PurgeUnused(0);
}

void CompactCellFormats(CSSBook& book) {
    CSSObTable& formats = book.CellFormats();
    // Built-in formats keep their places, so numbering starts after them. A false answer ends the
    // work before any reference is touched.
    if (!formats.RenumberFrom(kBuiltinCellFormatCount))
        return;
    for (int i = 0; i < formats.GetSize(); ++i) {
        PooledRecord* format = formats.RecordAt(i);
        if (!format)
            continue;
        const uint16_t parent = CellFormatParentIndex(*format);
        // A parent that names no record becomes no parent, whereas a cell in the same position
        // falls back to the default format below.
        if (parent != kNoCellFormat)
            SetCellFormatParentIndex(*format, RenumberedIndex(formats, parent, kNoCellFormat));
    }
    ForEachSheet(book, [&](CSSSheet& sheet) {
        ForEachCell(sheet, [&](ValueCell& cell) {
            const uint16_t index = cell.GetFormatIndex();
            if (index != kNoCellFormat)
                cell.SetFormatIndex(RenumberedIndex(formats, index, kDefaultCellFormat));
        });
        // Cells are not the sole users of formats. The span lists and headings must follow before
        // the purge, or they would point at other formats.
        RenumberSpanListFormats(sheet, formats);
        RenumberHeadingFormats(sheet, formats);
    });
    formats.PurgeUnused(kBuiltinCellFormatCount);
}

void CompactFonts(CSSBook& book) {
    CSSObTable& fonts = book.Fonts();
    CSSObTable& formats = book.CellFormats();
    fonts.InvalidateFrom(kBuiltinFontCount);
    // This runs after the unused cell formats have been purged, so a font that only a dropped
    // format used gets no mark here and can go as well.
    for (int i = 0; i < formats.GetSize(); ++i)
        if (const PooledRecord* format = formats.RecordAt(i))
            MarkUsed(fonts, CellFormatFontIndex(*format));
    if (!fonts.RenumberFrom(kBuiltinFontCount))
        return;
    for (int i = 0; i < formats.GetSize(); ++i)
        if (PooledRecord* format = formats.RecordAt(i))
            SetCellFormatFontIndex(*format, RenumberedIndex(fonts, CellFormatFontIndex(*format), 0));
    fonts.PurgeUnused(kBuiltinFontCount);
}

// Walking every formula is needed only for links, so this cheap look at the table sizes spares
// books without links that work.
bool AnyLinks(CSSBook& book) {
    if (book.ExternLinks().GetSize() > 0)
        return true;
    bool any = false;
    ForEachSheet(book, [&](CSSSheet& sheet) { any = any || sheet.ExternLinks().GetSize() > 0; });
    return any;
}

} // namespace

// Each table goes through the same steps: clear the marks, mark what is used, renumber, rewrite
// the references, purge. The order of the tables matters too, because formats use fonts and names
// may use links: the user is compacted before what it uses.
void CompactBookTables(CSSBook& book) {
    CSSObTable& formats = book.CellFormats();

    const bool someNamesUnused = MarkUnusedNames(book.Names());

    formats.InvalidateFrom(kBuiltinCellFormatCount);
    // Parents are marked for every format, even one that no cell uses. A parent named only by such
    // a format therefore survives this run, and a later run can drop it once the child is gone.
    for (int i = 0; i < formats.GetSize(); ++i)
        if (const PooledRecord* format = formats.RecordAt(i))
            if (const uint16_t parent = CellFormatParentIndex(*format); parent != kNoCellFormat)
                MarkUsed(formats, parent);

    const bool lookAtLinks = AnyLinks(book);
    // A formula that cannot be walked may use any name or link: then none is dropped.
    bool marksComplete = true;

    ForEachSheet(book, [&](CSSSheet& sheet) {
        if (lookAtLinks)
            sheet.ExternLinks().InvalidateFrom(0);
        bool sheetMarked = true;
        ForEachCell(sheet, [&](ValueCell& cell) {
            MarkUsed(formats, cell.GetFormatIndex());
            if (lookAtLinks && cell.IsFormula())
                sheetMarked = WalkFormulaIndices(FormulaIndexPass::kMarkUsed, book, &sheet,
                                                 static_cast<FormulaCell&>(cell).Formula()) &&
                              sheetMarked;
        });
        if (lookAtLinks) {
            sheetMarked = WalkObjectFormulaIndices(FormulaIndexPass::kMarkUsed, sheet) && sheetMarked;
            // A sheet's links can be compacted at once, since the formulas walked with this sheet
            // have all been marked by now. A failure here keeps the links of this sheet and,
            // through marksComplete, those of the book, but not those of other sheets.
            CompactSheetLinks(book, sheet, sheetMarked);
            marksComplete = marksComplete && sheetMarked;
        }
        MarkSpanListFormats(sheet, formats);
        MarkHeadingFormats(sheet, formats);
    });

    CompactCellFormats(book);
    CompactFonts(book);
    if (someNamesUnused)
        CompactNames(book);

    if (!lookAtLinks)
        return;
    CSSObTable& links = book.ExternLinks();
    // The book's links are marked only now, after the unused names have gone, so a link that only
    // a dropped name used is not held back by it.
    links.InvalidateFrom(0);
    marksComplete = WalkBookFormulas(FormulaIndexPass::kMarkUsed, book) && marksComplete;
    if (!marksComplete) {
        MarkAllUsed(links);
        return;
    }
    if (links.RenumberFrom(0)) {
        WalkBookFormulas(FormulaIndexPass::kRenumberLinks, book);
        links.PurgeUnused(0);
    }
}
