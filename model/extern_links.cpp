//===- model/extern_links.cpp - External links and external names ---------===//

#include "model/extern_links.h"

#include "values/compiled_formula.h"
#include "values/error_values.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/sheet.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

const char* OrEmpty(const char* text) {
    return text ? text : "";
}

bool SameTextNoCase(const char* a, const char* b) {
    a = OrEmpty(a);
    b = OrEmpty(b);
    // Most links name no book, and neither does the name looked up.
    return (*a == '\0' && *b == '\0') || CSSStrEqualNoCase(a, b);
}

/// "[book]sheet" with both names, otherwise whichever is present.
void MakeDisplayText(CSSString& out, const char* bookName, const char* sheetName) {
    out.Empty();
    if (*bookName && *sheetName) {
        out.Append("[");
        out.Append(bookName);
        out.Append("]");
    } else {
        out.Append(bookName);
    }
    out.Append(sheetName);
}

/// Whether the copy in progress lets indexes of a table of scope `scope` pass as they
/// are (CSSObTable::MapIndex's rule).
bool CopyKeepsIndexes(uint16_t scope) {
    const struct CopyContext& context = GetCopyContext();
    return (scope ? context.sameSheetCount : context.sameBookCount) != 0;
}

bool CopyIntoOtherBook() {
    return GetCopyContext().sameBookCount == 0;
}

} // namespace

//===-- ExternName ------------------------------------------------------------===//

ExternName::ExternName() {
    linksDirty = true;
}

ExternName::~ExternName() {
    FreePooledString(m_text);
    CompiledFormula::Free(m_definition);
    linksDirty = true;
}

CSSObject* ExternName::Create() const {
    return new ExternName();
}

void ExternName::CopyFrom(const CSSObject& sourceObject) {
    const auto& source = static_cast<const ExternName&>(sourceObject);
    if (&source == this)
        return;
    CompiledFormulaPtr definition(source.m_definition ? source.m_definition->Clone() : nullptr);
    char* text = source.m_text ? PoolStrDupThrow(source.m_text) : nullptr;
    FreePooledString(m_text);
    m_text = text;
    SetDefinition(definition.release());
    m_builtIn = source.m_builtIn;
    m_resolved = nullptr;
}

int ExternName::Differs(const CSSObject& otherObject) const {
    const auto& other = static_cast<const ExternName&>(otherObject);
    return m_builtIn != other.m_builtIn || !SameTextNoCase(m_text, other.m_text);
}

void ExternName::Init(const char* text, uint32_t builtIn) {
    char* copy = text && *text ? PoolStrDupThrow(text) : nullptr;
    FreePooledString(m_text);
    m_text = copy;
    m_builtIn = builtIn;
    m_resolved = nullptr;
}

void ExternName::SetDefinition(CompiledFormula* definition) {
    if (definition != m_definition)
        CompiledFormula::Free(m_definition);
    m_definition = definition;
}

//===-- ExternLink ------------------------------------------------------------===//

ExternLink::ExternLink(uint16_t nameScope) : m_names(kExternNameHighestIndex, nameScope) {
    linksDirty = true;
}

ExternLink::~ExternLink() {
    // The names go first: they were the formulas' view of the linked book.
    m_names.RemoveAll();
    linksDirty = true;
}

CSSObject* ExternLink::Create() const {
    return new ExternLink(m_names.ScopeFlag());
}

void ExternLink::CopyFrom(const CSSObject& sourceObject) {
    const auto& source = static_cast<const ExternLink&>(sourceObject);
    if (&source == this)
        return;
    // Everything that can fail first, into copies; then the link takes them at once.
    CSSString bookName(source.m_bookName);
    CSSString sheetName(source.m_sheetName);
    CSSString displayText(source.m_displayText);
    CSSObTable names(m_names.HighestIndex(), m_names.ScopeFlag());
    // A whole-book copy (a transaction snapshot, a book copied as a whole) keeps every
    // formula's bytes, and so the name indexes of its external-name tokens: dropping
    // the names there would leave those tokens pointing at nothing.
    if (CopyIntoOtherBook() || CopyKeepsIndexes(m_names.ScopeFlag()))
        names.CopyFrom(source.m_names);
    m_bookName = std::move(bookName);
    m_sheetName = std::move(sheetName);
    m_displayText = std::move(displayText);
    m_names.SwapContents(names);
    m_kind = source.m_kind;
}

int ExternLink::Differs(const CSSObject& otherObject) const {
    const auto& other = static_cast<const ExternLink&>(otherObject);
    return m_kind != other.m_kind ||
           CSSStrCompare(m_displayText.GetText(), other.m_displayText.GetText()) != 0;
}

void ExternLink::Compact() {
    m_names.FreeExtra();
}

void ExternLink::SetNames(const char* bookName, const char* sheetName, uint32_t kind) {
    CSSString book(OrEmpty(bookName));
    CSSString sheet(OrEmpty(sheetName));
    CSSString display;
    MakeDisplayText(display, book.GetText(), sheet.GetText());
    m_bookName = std::move(book);
    m_sheetName = std::move(sheet);
    m_displayText = std::move(display);
    m_kind = kind;
}

void ExternLink::ParseBookSheet(const char* text, uint32_t kind) {
    text = OrEmpty(text);
    CSSString display(text);
    CSSString book;
    CSSString sheet;
    // Excel writes a link to another file as "folder\[file]sheet": the folder and the
    // file together name the book.
    const char* open = nullptr;
    for (const char* p = text; *p; p = CSSCharNext(p))
        if (*p == '[') {
            open = p;
            break;
        }
    if (!open) {
        sheet.Assign(text);
    } else {
        const char* close = nullptr;
        for (const char* p = open + 1; *p; p = CSSCharNext(p))
            if (*p == ']') {
                close = p;
                break;
            }
        if (close) {
            std::unique_ptr<char[]> piece(new char[std::strlen(text) + 1]);
            const size_t folder = static_cast<size_t>(open - text);
            const size_t file = static_cast<size_t>(close - open - 1);
            std::memcpy(piece.get(), text, folder);
            std::memcpy(piece.get() + folder, open + 1, file);
            piece[folder + file] = '\0';
            book.Assign(piece.get());
            sheet.Assign(close + 1);
        } else {
            // The scan ends at the unmatched bracket: what stood before it is all the
            // text names.
            std::unique_ptr<char[]> piece(new char[static_cast<size_t>(open - text) + 1]);
            std::memcpy(piece.get(), text, static_cast<size_t>(open - text));
            piece[static_cast<size_t>(open - text)] = '\0';
            sheet.Assign(piece.get());
        }
    }
    if (kind != kLinkThisBookSheet && book.IsEmpty() && !sheet.IsEmpty())
        std::swap(book, sheet);
    m_bookName = std::move(book);
    m_sheetName = std::move(sheet);
    m_displayText = std::move(display);
    m_kind = kind;
}

ExternName* ExternLink::FindName(const char* text, int& outIndex) const {
    for (int i = 0; i < m_names.GetSize(); ++i) {
        auto* name = static_cast<ExternName*>(m_names.RecordAt(i));
        if (name && SameTextNoCase(name->Text(), text)) {
            outIndex = i + 1;
            return name;
        }
    }
    outIndex = 0;
    return nullptr;
}

ExternName* ExternLink::NameAt(int index) const {
    if (index < 1 || index > m_names.GetSize())
        return nullptr;
    return static_cast<ExternName*>(m_names.RecordAt(index - 1));
}

int ExternLink::FindOrAddName(const char* text) {
    int index = 0;
    if (FindName(text, index))
        return index;
    if (m_names.GetSize() > m_names.HighestIndex())
        ThrowMemoryException();
    auto* name = new ExternName();
    DeferredDelete guard(name);
    name->Init(text, 0);
    *m_names.Append() = name;
    guard.Release();
    return m_names.GetSize();
}

//===-- ExternLinkTable -------------------------------------------------------===//

ExternLink* ExternLinkTable::LinkAt(int index) const {
    if (index < 1 || index > m_table.GetSize())
        return nullptr;
    return static_cast<ExternLink*>(m_table.RecordAt(index - 1));
}

ExternLink* ExternLinkTable::AddLinkTo(CSSBook& book, int sheetIndex, int& outIndex, uint32_t kind) {
    outIndex = 0;
    const char* bookName = nullptr;
    const char* sheetName = nullptr;
    switch (kind) {
    case kLinkOtherBook:
        bookName = book.GetTableNameText();
        [[fallthrough]];
    case kLinkThisBookSheet: {
        const CSSSheet* sheet = book.GetSheet(sheetIndex);
        if (!sheet)
            return nullptr;
        sheetName = sheet->GetName().GetText();
        break;
    }
    case kLinkThisBook:
    case kLinkOwnSheet:
        break;
    default:
        return nullptr;
    }
    return FindOrAddLink(bookName, sheetName, outIndex, kind);
}

ExternLink* ExternLinkTable::FindOrAddLink(const char* bookName, const char* sheetName, int& outIndex,
                                           uint32_t kind) {
    if (ExternLink* link = FindLink(bookName, sheetName, kind, outIndex))
        return link;
    if (m_table.GetSize() > m_table.HighestIndex())
        ThrowMemoryException();
    auto* link = new ExternLink(m_table.ScopeFlag());
    DeferredDelete guard(link);
    link->SetNames(bookName, sheetName, kind);
    *m_table.Append() = link;
    guard.Release();
    return FindLink(bookName, sheetName, kind, outIndex);
}

ExternLink* ExternLinkTable::FindLink(const char* bookName, const char* sheetName, uint32_t kind,
                                      int& outIndex) const {
    for (int i = 0; i < m_table.GetSize(); ++i) {
        auto* link = static_cast<ExternLink*>(m_table.RecordAt(i));
        if (link && link->Kind() == kind && SameTextNoCase(link->BookName().GetText(), bookName) &&
            SameTextNoCase(link->SheetName().GetText(), sheetName)) {
            outIndex = i + 1;
            return link;
        }
    }
    outIndex = 0;
    return nullptr;
}

void ExternLinkTable::Resolve(CSSBook& book, CSSSheet* sheet) {
    for (int i = 0; i < m_table.GetSize(); ++i) {
        auto* link = static_cast<ExternLink*>(m_table.RecordAt(i));
        if (!link)
            continue;
        CSSBook* const oldBook = link->Book();
        CSSSheet* const oldSheet = link->Sheet();
        CSSBook* newBook = nullptr;
        CSSSheet* newSheet = nullptr;
        switch (link->Kind()) {
        case kLinkThisBook:
        case kLinkOwnSheet:
            newBook = &book;
            newSheet = sheet;
            break;
        case kLinkOtherBook:
            // A link to another workbook whose name is this book's own (a file saved
            // under the name it links to) designates no open book: resolving it here
            // would make the book its own precedent.
            if (link->BookName().IsEmpty())
                break;
            book.FindBookAndSheet(link->BookName().GetText(), link->SheetName().GetText(), newBook, newSheet);
            if (newBook == &book) {
                newBook = nullptr;
                newSheet = nullptr;
            }
            break;
        case kLinkThisBookSheet:
            newBook = &book;
            newSheet = book.FindSheetByName(link->SheetName().GetText());
            break;
        default:
            break; // a kind no formula can use: resolves to nothing
        }
        link->SetResolution(newBook, newSheet);
        if ((newBook != oldBook || newSheet != oldSheet) && newBook != &book)
            book.AddFlags(kBookRecalcPending);
        for (int n = 0; n < link->Names().GetSize(); ++n)
            if (auto* name = static_cast<ExternName*>(link->Names().RecordAt(n))) {
                int index = 0;
                name->SetResolved(newBook ? newBook->FindName(name->Text(), index) : nullptr);
            }
    }
}

void ExternLinkTable::RefreshNames(CSSBook& book, CSSSheet* sheet) {
    for (int i = 0; i < m_table.GetSize(); ++i) {
        auto* link = static_cast<ExternLink*>(m_table.RecordAt(i));
        if (!link || link->Book() != &book || (sheet && link->Sheet() != sheet))
            continue;
        // Only a link to another workbook carries a book name; the links within one
        // book name no book, whatever the book is called.
        if (link->Kind() != kLinkOtherBook && link->Kind() != kLinkThisBookSheet)
            continue;
        const char* bookName = link->Kind() == kLinkOtherBook ? book.GetTableNameText() : nullptr;
        const char* sheetName = sheet ? sheet->GetName().GetText() : link->SheetName().GetText();
        try {
            // The stored sheet name may be read while the link's texts are replaced.
            CSSString keptSheet(sheetName);
            link->SetNames(bookName, keptSheet.GetText(), link->Kind());
        } catch (const CSSException&) {
            // The rename itself has happened; this link keeps its old texts and
            // stops resolving at the next rebuild, which its formulas see as #REF!.
        }
    }
}

void ExternLinkTable::QueueLinkedBooks() {
    for (int i = 0; i < m_table.GetSize(); ++i)
        if (auto* link = static_cast<ExternLink*>(m_table.RecordAt(i)))
            // A book closed since the last resolution is never touched.
            if (CSSBook* book = link->Book(); book && IsBookOpen(book))
                book->QueueForRecalc();
}

namespace {

bool TableRefersToBook(const CSSObTable& table, const CSSBook& book) {
    for (int i = 0; i < table.GetSize(); ++i)
        if (auto* link = static_cast<const ExternLink*>(table.RecordAt(i)); link && link->Book() == &book)
            return true;
    return false;
}

} // namespace

bool ExternLinkTable::RefersToBook(const CSSBook& book) const {
    return TableRefersToBook(m_table, book);
}

void ExternLinkTable::InvalidateAll() {
    m_table.InvalidateFrom(0);
    for (int i = 0; i < m_table.GetSize(); ++i)
        if (auto* link = static_cast<ExternLink*>(m_table.RecordAt(i)))
            link->Names().InvalidateFrom(0);
}

int ExternLinkTable::LinkedSheetSpan(int firstLink, int lastLink, CSSBook*& book, uint8_t& firstSheet,
                                     uint8_t& lastSheet) const {
    book = nullptr;
    firstSheet = lastSheet = 0;
    RebuildAllLinks();
    const ExternLink* first = LinkAt(firstLink);
    const ExternLink* last = lastLink == firstLink ? first : LinkAt(lastLink);
    if (!first || !last || !first->Book() || !first->Sheet() || !last->Sheet() ||
        last->Book() != first->Book())
        return kErrorRef;
    const int firstIndex = SheetIndexInBook(*first->Book(), first->Sheet());
    const int lastIndex = SheetIndexInBook(*first->Book(), last->Sheet());
    if (firstIndex < 0 || lastIndex < 0 || firstIndex >= kMaxSheetCount || lastIndex >= kMaxSheetCount)
        return kErrorRef;
    book = first->Book();
    firstSheet = static_cast<uint8_t>(firstIndex);
    lastSheet = static_cast<uint8_t>(lastIndex);
    return 0;
}

int SheetIndexInBook(const CSSBook& book, const CSSSheet* sheet) {
    if (!sheet)
        return -1;
    for (int i = 0; i < book.GetSheetCount(); ++i)
        if (book.GetSheet(i) == sheet)
            return i;
    return -1;
}

//===-- Resolution of all books -------------------------------------------------===//

namespace {

/// Resolves the book's own table, then each sheet's.
void ResolveBookLinks(CSSBook& book) {
    ExternLinkTable(book.ExternLinks()).Resolve(book, nullptr);
    for (int i = 0; i < book.GetSheetCount(); ++i)
        if (CSSSheet* sheet = book.GetSheet(i))
            ExternLinkTable(sheet->ExternLinks()).Resolve(book, sheet);
}

} // namespace

void RebuildAllLinks() {
    if (!linksDirty)
        return;
    // Whatever an earlier walk left queued is not an order any more.
    CSSBook::TakeRecalcQueue();
    for (CSSBook* book = CSSBook::FirstOpenBook(); book; book = book->NextOpenBook()) {
        book->ClearFlags(kBookQueued);
        ResolveBookLinks(*book);
    }
    // Every pointer is fresh now: queue each book after the books it links to.
    for (CSSBook* book = CSSBook::FirstOpenBook(); book; book = book->NextOpenBook())
        book->QueueForRecalc();
    CSSBook::OrderOpenBooks(CSSBook::TakeRecalcQueue());
    linksDirty = false;
}

void RelinkAllBooks(CSSBook& book, CSSSheet* sheet) {
    for (CSSBook* open = CSSBook::FirstOpenBook(); open; open = open->NextOpenBook()) {
        ExternLinkTable(open->ExternLinks()).RefreshNames(book, sheet);
        for (int i = 0; i < open->GetSheetCount(); ++i)
            if (CSSSheet* own = open->GetSheet(i))
                ExternLinkTable(own->ExternLinks()).RefreshNames(book, sheet);
    }
    for (CSSBook* open = CSSBook::FirstOpenBook(); open; open = open->NextOpenBook())
        open->SetViewsStatusFlag();
}

void CSSBook::QueueForRecalc() {
    if (m_flags & kBookQueued)
        return;
    AddFlags(kBookQueued);
    ExternLinkTable(m_externLinks).QueueLinkedBooks();
    for (int i = 0; i < GetSheetCount(); ++i)
        if (CSSSheet* sheet = GetSheet(i))
            ExternLinkTable(sheet->ExternLinks()).QueueLinkedBooks();
    AppendToRecalcQueue();
}

bool CSSBook::AnyFormulaUses(const CSSBook& other) const {
    // Links not resolved since books or sheets came and went may hold pointers to
    // what is gone: then any link may use `other`, and a needless recalculation is
    // cheaper than a stale result. Resolving here would reorder the list of open
    // books that the caller walks.
    if (linksDirty) {
        if (m_externLinks.FirstUsedIndex() >= 0)
            return true;
        for (int i = 0; i < GetSheetCount(); ++i)
            if (const CSSSheet* sheet = GetSheet(i); sheet && sheet->ExternLinks().FirstUsedIndex() >= 0)
                return true;
        return false;
    }
    if (TableRefersToBook(m_externLinks, other))
        return true;
    for (int i = 0; i < GetSheetCount(); ++i)
        if (const CSSSheet* sheet = GetSheet(i); sheet && TableRefersToBook(sheet->ExternLinks(), other))
            return true;
    return false;
}
