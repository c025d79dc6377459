//===- model/book.cpp - The workbook --------------------------------------===//

#include "model/book.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/book_link_hooks.h"
#include "model/book_records.h"
#include "model/builtin_formats.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/extern_links.h"
#include "model/font_record.h"
#include "model/intl_settings.h"
#include "model/odbc_connection.h"
#include "model/palette.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

bool linksDirty = true;

namespace {

/// Head of the global list of books (live books and, between their construction and
/// their first push, books that will become snapshots).
CSSBook* g_firstBook = nullptr;
/// The recalculation queue, threaded through the books' recalculation links.
CSSBook* g_recalcHead = nullptr;
CSSBook* g_recalcTail = nullptr;

/// The descriptors of the three default formats; they follow the regional settings.
constexpr const char* kDefaultDateTimeDescriptor = "9:yyyy;m;d;/; %sh:mm:ss%s";
constexpr const char* kDefaultDateDescriptor = "5:yyyy;m;d;/";
constexpr const char* kDefaultTimeDescriptor = "6:%sh:mm:ss%s";

void BuildLocaleFormat(NumberFormatRecord& format, const char* descriptor) {
    LocaleFormatCode code(descriptor);
    // A code the grammar refuses leaves the format General rather than half-read.
    if (!code.Code() || !format.Parse(code.Code(), nullptr, FormatTextFile)) {
        NumberFormatRecord general;
        format.CopyFrom(general);
    }
    format.SetLocaleFormat(true);
}

/// Bits of the flag word a copy takes from its source.
constexpr uint16_t kCopiedFlags = kBookRecalcPending | kBookAutoRecalc | kBookRecalcBeforeSave |
                                  kBookIteration | kBookCircular | kBookWidthsInTwips | kBookCompressedFiles |
                                  kBookFullPrecision;

/// Lets table indexes pass unchanged for a scope (BeginSameBookCopy).
class SameBookCopyScope {
public:
    SameBookCopyScope() { BeginSameBookCopy(); }
    SameBookCopyScope(const SameBookCopyScope&) = delete;
    SameBookCopyScope& operator=(const SameBookCopyScope&) = delete;
    ~SameBookCopyScope() { EndSameBookCopy(); }
};

/// The file-name part of a path: after its last backslash or colon.
const char* FileNamePart(const char* text) {
    const char* name = text;
    for (const char* p = text; *p; p = CSSCharNext(p))
        if (*p == '\\' || *p == ':')
            name = p + 1;
    return name;
}

} // namespace

//===-- Lifetime ---------------------------------------------------------------===//

CSSBook::CSSBook() {
    BuildLocaleFormat(m_defaultDateTime, kDefaultDateTimeDescriptor);
    BuildLocaleFormat(m_defaultDate, kDefaultDateDescriptor);
    BuildLocaleFormat(m_defaultTime, kDefaultTimeDescriptor);
    // Last: a construction that throws before this leaves no freed book in the list.
    LinkIntoList();
    linksDirty = true;
}

CSSBook::~CSSBook() {
    // The copy context names books and their sheets without owning them: a copy that
    // ends later must not reach back into this one.
    if (const struct CopyContext& context = GetCopyContext();
        context.sourceBook == this || context.targetBook == this)
        ClearCopyContext();
    while (CSSBook* snapshot = m_snapshot) {
        m_snapshot = snapshot->m_snapshot;
        snapshot->m_snapshot = nullptr;
        snapshot->Release(false);
    }
    // Views that leave now release their references: that must not delete the book
    // a second time.
    m_destroying = true;
    m_references = 2;
    DetachAllViews();
    Clear();
    UnlinkFromList();
    if (g_firstBook == nullptr)
        OdbcUnloadWhenUnused();
    if (m_flags & kBookQueued) {
        CSSBook** link = &g_recalcHead;
        CSSBook* previous = nullptr;
        while (*link && *link != this) {
            previous = *link;
            link = &(*link)->m_recalcLink;
        }
        if (*link) {
            *link = m_recalcLink;
            if (g_recalcTail == this)
                g_recalcTail = previous;
        }
    }
    delete m_palette;
    // The hosts' links that name this book look for a book of that name again;
    // none may read this one once it is gone.
    SSLinkMarkBookByName(this);
    SSLinkForgetBook(this);
    FreePooledString(m_tableName);
    linksDirty = true;
}

void CSSBook::LinkIntoList() {
    m_listLink = g_firstBook;
    g_firstBook = this;
}

void CSSBook::UnlinkFromList() {
    for (CSSBook** link = &g_firstBook; *link; link = &(*link)->m_listLink)
        if (*link == this) {
            *link = m_listLink;
            break;
        }
    m_listLink = nullptr;
}

void CSSBook::TakeListPlaceOf(CSSBook* live) {
    UnlinkFromList();
    for (CSSBook** link = &g_firstBook; *link; link = &(*link)->m_listLink)
        if (*link == live) {
            m_listLink = live->m_listLink;
            *link = this;
            live->m_listLink = nullptr;
            return;
        }
    LinkIntoList();
}

void CSSBook::Release(bool notify) {
    assert(m_references > 0 && "a book is released once per reference");
    if (m_references > 0)
        --m_references;
    if (m_references == 0) {
        DeleteNow();
        return;
    }
    if (notify)
        NotifyViews(kNotifyViewLeftBook, 0, 0);
}

void CSSBook::Unpin() {
    assert(m_pins > 0);
    if (m_pins > 0)
        --m_pins;
    if (m_pins == 0 && m_deletePending && !m_destroying) {
        // The destructor pins the book again while it tells the views: that must
        // not delete it a second time.
        m_deletePending = false;
        delete this;
    }
}

void CSSBook::DeleteNow() {
    if (m_destroying)
        return;
    // A book that a host callback is still walking goes when the walk ends.
    if (m_pins > 0) {
        m_deletePending = true;
        return;
    }
    delete this;
}

void CSSBook::SetDefaults() {
    m_lastChange = 0.0;
    m_maxChange = 0.001;
    const uint16_t kept = m_flags & (kBookQueued | kBookModified | 0xE000);
    m_flags = kept | kBookAutoRecalc | kBookRecalcBeforeSave | kBookIteration | kBookCompressedFiles |
              kBookFullPrecision;
    FreePagination();
    m_iterationCount = 0;
    // A new book has no formula cell, so its empty chain is complete and formulas
    // entered into it can join the chain's end; a book that still has sheets may hold
    // formulas the empty chain lacks.
    const bool empty = GetSheetCount() == 0;
    ResetCalcChain();
    if (empty)
        m_chainExtent.Open(0);
    else
        m_chainEnd = nullptr;
    m_snapshot = nullptr;
    m_maxIterations = 100;
    EnsurePalette();
    m_palette->SetDefaults();
    InitWindowInfo();
    CreateSheet(false);
    RenumberSheets();
    ReattachViews();
}

void CSSBook::EnsurePalette() {
    if (!m_palette)
        m_palette = new CSSPalette();
}

void CSSBook::FreePagination() {
    // The printing code owns the layout of the pagination entries; until it exists
    // there are none to free.
    m_pagination = nullptr;
    m_paginationCount = 0;
}

void CSSBook::Clear() {
    // The formula cells go with the sheets: the chain points at nothing any more.
    m_chainExtent.Close();
    ClearViewRegions();
    FreePagination();
    ClearFlags(kBookReady);
    // Sheets before tables: cells refer to table entries.
    RemoveAll();
    m_names.RemoveAll();
    m_numberFormats.RemoveAll();
    m_validationRules.RemoveAll();
    m_formatTexts.RemoveAll();
    m_fonts.RemoveAll();
    m_cellFormats.RemoveAll();
    m_externLinks.RemoveAll();
    if (m_palette)
        m_palette->DeleteObject();
    ClearModified();
}

void CSSBook::PrepareForSave() {
    DeleteDeferredObjects();
    try {
        for (int i = 0; i < GetSheetCount(); ++i)
            if (CSSSheet* sheet = GetSheet(i)) {
                sheet->RowSizes().Renumber();
                sheet->ColumnSizes().Renumber();
            }
        Compact();
        CompactBookTables(*this);
    } catch (const CSSException&) {
        // Tidying needs no memory of its own; should a pool still refuse, the book
        // stays as the failed operation left it, which is whole.
    }
}

void CSSBook::Compact() {
    for (int i = 0; i < GetSheetCount(); ++i)
        if (CSSSheet* sheet = GetSheet(i))
            sheet->Compact();
    m_names.FreeExtra();
    m_fonts.FreeExtra();
    m_numberFormats.FreeExtra();
    m_validationRules.FreeExtra();
    m_formatTexts.FreeExtra();
    m_cellFormats.FreeExtra();
    FreeExtra();
}

CSSSheet* CSSBook::GetSheet(int index) const {
    return static_cast<CSSSheet*>(SSPtrArrayAt(*this, index));
}

//===-- Built-in entries ------------------------------------------------------===//

namespace {

/// One row of the built-in cell formats.
struct BuiltinCellFormat {
    uint16_t font;
    uint16_t numberFormat;
    bool style;
    uint16_t parent;
    bool definesNumber;
    bool definesFont;
    bool definesPatternAndProtection;
};

BuiltinCellFormat BuiltinCellFormatRow(int index) {
    if (index == 0)
        return {0, 0, true, 4095, false, false, false};
    if (index <= 2)
        return {1, 0, true, 4095, true, false, true};
    if (index <= 4)
        return {2, 0, true, 4095, true, false, true};
    if (index <= 14)
        return {0, 0, true, 4095, true, false, true};
    if (index == 15)
        return {0, 0, false, 0, false, false, false};
    static constexpr uint16_t kStyleNumberFormats[] = {8, 6, 12, 10, 13};
    return {5, kStyleNumberFormats[index - 16], true, 4095, false, true, true};
}

} // namespace

void CSSBook::EnsureBuiltinCellFormats() {
    m_cellFormats.EnsureSize(kBuiltinCellFormatCount);
    for (int i = 0; i < kBuiltinCellFormatCount; ++i) {
        if (m_cellFormats.RecordAt(i))
            continue;
        const BuiltinCellFormat row = BuiltinCellFormatRow(i);
        m_cellFormats.SetAt(i, new CellFormatRecord(row.font, row.numberFormat, true, false, row.style, false,
                                                    row.parent, kAlignGeneral, false, kAlignBottom, 0,
                                                    row.definesNumber, row.definesFont, false, false,
                                                    row.definesPatternAndProtection,
                                                    row.definesPatternAndProtection, 0, 0, 1));
    }
}

void CSSBook::EnsureBuiltinFonts() {
    // Font 4 is the heading font; files number their fonts without it.
    static constexpr bool kBold[kBuiltinFontCount] = {false, true, false, true, true, false};
    static constexpr bool kItalic[kBuiltinFontCount] = {false, false, true, true, false, false};
    ResourceString face(IDS_BUILTIN_FONT_FACE);
    const char* faceText = *face.GetText() ? face.GetText() : "Arial";
    const uint8_t charSet = g_intlSettings.charSet;
    const uint16_t height = charSet == SHIFTJIS_CHARSET ? 220 : 200;
    m_fonts.EnsureSize(kBuiltinFontCount);
    for (int i = 0; i < kBuiltinFontCount; ++i) {
        if (m_fonts.RecordAt(i))
            continue;
        auto* font = new FontRecord();
        DeferredDelete guard(font);
        font->Build(height, kBold[i], kItalic[i], false, false, false, false, 0, faceText, charSet);
        m_fonts.SetAt(i, font);
        guard.Release();
    }
}

namespace {

/// Marks the number formats that cell formats use (kRecordUsed) for a scope, and
/// leaves every map slot unmapped when it ends, however the scope ends.
class UsedNumberFormatMarks {
public:
    UsedNumberFormatMarks(CSSObTable& numberFormats, const CSSObTable& cellFormats)
        : m_numberFormats(numberFormats) {
        Unmark();
        for (int i = 0; i < cellFormats.GetSize(); ++i)
            if (const PooledRecord* format = cellFormats.RecordAt(i))
                if (PooledRecord* entry = numberFormats.RecordAt(CellFormatNumberFormatIndex(*format)))
                    entry->SetMapSlot(kRecordUsed);
    }
    UsedNumberFormatMarks(const UsedNumberFormatMarks&) = delete;
    UsedNumberFormatMarks& operator=(const UsedNumberFormatMarks&) = delete;
    ~UsedNumberFormatMarks() { Unmark(); }

private:
    void Unmark() {
        for (int i = 0; i < m_numberFormats.GetSize(); ++i)
            if (PooledRecord* entry = m_numberFormats.RecordAt(i))
                entry->SetMapSlot(kRecordUnmapped);
    }

    CSSObTable& m_numberFormats;
};

/// The built-in number format `index`, General when its code does not parse. Throws
/// CSSMemoryException.
std::unique_ptr<NumberFormatEntry> MakeBuiltinNumberFormat(int index) {
    auto builtin = std::make_unique<NumberFormatEntry>(BuiltinFormatIsAlias(index) ? 1u : 0u,
                                                       BuiltinFormatFileCode(index));
    const char* code = BuiltinFormatCode(index);
    if (!code || !builtin->Parse(code, nullptr, FormatTextFile)) {
        NumberFormatRecord general;
        builtin->NumberFormatRecord::CopyFrom(general);
    }
    return builtin;
}

} // namespace

void CSSBook::EnsureBuiltinNumberFormats() {
    // Everything that can fail comes first: the built-in formats and the slots that the
    // file's conflicting formats move to. Only then does any format move and any cell
    // format follow, so a failure leaves every cell format naming the format it named.
    const int oldSize = m_numberFormats.GetSize();
    std::array<std::unique_ptr<NumberFormatEntry>, kBuiltinFormatCount> builtins;
    int movedTo[kBuiltinFormatCount];
    std::fill(std::begin(movedTo), std::end(movedTo), -1);
    {
        UsedNumberFormatMarks marks(m_numberFormats, m_cellFormats);
        try {
            m_numberFormats.EnsureSize(kBuiltinFormatCount);
            int target = m_numberFormats.GetSize();
            for (int i = 0; i < kBuiltinFormatCount; ++i) {
                builtins[static_cast<size_t>(i)] = MakeBuiltinNumberFormat(i);
                const PooledRecord* present = m_numberFormats.RecordAt(i);
                // Files carry no flag word: an equal format is the built-in one and
                // takes its flag word and code, so that reading a file moves no equal
                // format away.
                if (present && !builtins[static_cast<size_t>(i)]->NumberFormatRecord::Differs(*present))
                    continue;
                // The file's own format keeps its cells' look: it moves to the end.
                if (present && present->MapSlot() == kRecordUsed) {
                    if (target > m_numberFormats.HighestIndex())
                        ThrowMemoryException();
                    movedTo[i] = target++;
                }
            }
            m_numberFormats.EnsureSize(target);
        } catch (const CSSException&) {
            // The slots added for the built-ins and the moves are still empty.
            m_numberFormats.SetSize(std::max(oldSize, 0), false, false);
            throw;
        }

        for (int i = 0; i < kBuiltinFormatCount; ++i) {
            std::unique_ptr<NumberFormatEntry>& builtin = builtins[static_cast<size_t>(i)];
            PooledRecord* present = m_numberFormats.RecordAt(i);
            if (present && !builtin->NumberFormatRecord::Differs(*present)) {
                if (auto* entry = dynamic_cast<NumberFormatEntry*>(present)) {
                    entry->SetFlagWord(builtin->GetFlagWord());
                    entry->SetCategory(builtin->GetCategory());
                }
                continue;
            }
            if (movedTo[i] >= 0)
                m_numberFormats.SetAt(movedTo[i], m_numberFormats.Detach(i));
            m_numberFormats.SetAt(i, builtin.release());
        }
    }
    for (int i = 0; i < m_cellFormats.GetSize(); ++i) {
        auto* format = static_cast<CellFormatRecord*>(m_cellFormats.RecordAt(i));
        if (!format)
            continue;
        const uint16_t index = format->GetNumberFormatIndex();
        if (index < kBuiltinFormatCount && movedTo[index] >= 0)
            format->SetNumberFormatIndex(static_cast<uint16_t>(movedTo[index]));
    }
}

void CSSBook::EnsureBuiltinTables() {
    ClearFlags(kBookReady);
    EnsureBuiltinCellFormats();
    EnsureBuiltinFonts();
    EnsureBuiltinNumberFormats();
    if (GetSheetCount() == 0)
        CreateSheet(false);
    for (int i = 0; i < GetSheetCount(); ++i)
        if (CSSSheet* sheet = GetSheet(i))
            sheet->EnsureHeadingFormats();
    if (m_validationRules.GetSize() == 0)
        m_validationRules.FindOrAdd(new ValidationRule());
    if (m_formatTexts.GetSize() == 0)
        m_formatTexts.FindOrAdd(new BookStringItem());
    AddFlags(kBookReady);
}

//===-- Copying ---------------------------------------------------------------===//

void CSSBook::CopyFrom(const CSSObject& sourceObject) {
    const auto& source = static_cast<const CSSBook&>(sourceObject);
    if (&source == this)
        return;
    // A whole-book copy keeps every index as it is, whatever copy context is set.
    SameBookCopyScope sameBook;
    m_flags = static_cast<uint16_t>((m_flags & ~(kCopiedFlags | kBookModified | kBookReady)) |
                                    (source.m_flags & kCopiedFlags) | kBookChainDirty);
    m_maxIterations = source.m_maxIterations;
    m_maxChange = source.m_maxChange;
    m_iterationCount = 0;
    m_lastChange = 0.0;
    m_calcChain = nullptr;
    m_chainEnd = nullptr;
    m_chainExtent.Close();
    FreePagination();
    EnsurePalette();
    if (source.m_palette)
        m_palette->CopyFrom(*source.m_palette);

    m_names.CopyFrom(source.m_names);
    m_numberFormats.CopyFrom(source.m_numberFormats);
    m_validationRules.CopyFrom(source.m_validationRules);
    m_formatTexts.CopyFrom(source.m_formatTexts);
    m_fonts.CopyFrom(source.m_fonts);
    m_cellFormats.CopyFrom(source.m_cellFormats);
    m_externLinks.CopyFrom(source.m_externLinks);
    m_autoFillLists.CopyFrom(source.m_autoFillLists);
    CopyWindowInfo(source);

    RemoveAll();
    SetSize(source.GetSheetCount(), true, true);
    for (int i = 0; i < source.GetSheetCount(); ++i) {
        const CSSSheet* from = source.GetSheet(i);
        if (!from)
            continue;
        // A sheet that fails to copy goes at once, while the book it names still
        // exists: a snapshot that fails is deleted before any idle pass.
        std::unique_ptr<CSSSheet> sheet(new CSSSheet(this, static_cast<uint16_t>(i)));
        sheet->CopyFrom(*from);
        SetAt(i, sheet.release());
    }

    char* name = nullptr;
    if (source.m_tableName)
        name = PoolStrDupThrow(source.m_tableName);
    FreePooledString(m_tableName);
    m_tableName = name;

    m_flags = static_cast<uint16_t>((m_flags & ~kBookReady) | (source.m_flags & kBookReady));
    ReattachViews();
    RepaintViews(true);
}

void CSSBook::TakeContentsOf(CSSBook& loaded) {
    BookPin pin(this);
    ClearViewRegions();
    SwapContents(loaded);
    // The name is how links and hosts find this book, not part of what was read.
    std::swap(m_tableName, loaded.m_tableName);
    ClearModified();
    // The views still point at the sheets that went to `loaded`.
    ReattachViews();
}

void CSSBook::SwapContents(CSSBook& other) noexcept {
    // The same flags and settings as CopyFrom takes; a new chain is built on demand.
    constexpr uint16_t kTaken = kCopiedFlags | kBookReady;
    const uint16_t ownFlags = m_flags;
    m_flags = static_cast<uint16_t>((ownFlags & ~(kTaken | kBookModified)) | (other.m_flags & kTaken) |
                                    kBookChainDirty);
    other.m_flags = static_cast<uint16_t>((other.m_flags & ~kTaken) | (ownFlags & kTaken));
    std::swap(m_maxIterations, other.m_maxIterations);
    std::swap(m_maxChange, other.m_maxChange);
    m_iterationCount = other.m_iterationCount = 0;
    m_lastChange = other.m_lastChange = 0.0;
    m_calcChain = other.m_calcChain = nullptr;
    m_chainEnd = other.m_chainEnd = nullptr;
    m_chainExtent.Close();
    other.m_chainExtent.Close();
    std::swap(m_palette, other.m_palette);
    std::swap(m_windowInfo, other.m_windowInfo);
    std::swap(m_tableName, other.m_tableName);

    CSSObArray::SwapContents(other);
    m_fonts.SwapContents(other.m_fonts);
    m_cellFormats.SwapContents(other.m_cellFormats);
    m_numberFormats.SwapContents(other.m_numberFormats);
    m_validationRules.SwapContents(other.m_validationRules);
    m_formatTexts.SwapContents(other.m_formatTexts);
    m_names.SwapContents(other.m_names);
    m_externLinks.SwapContents(other.m_externLinks);
    m_autoFillLists.SwapContents(other.m_autoFillLists);
    for (CSSBook* book : {this, &other})
        for (int i = 0; i < book->GetSheetCount(); ++i)
            if (CSSSheet* sheet = book->GetSheet(i))
                sheet->SetBook(book);
    linksDirty = true;
}

void CSSBook::ResetTableMaps(bool otherBook) {
    auto reset = [](CSSObTable& table) { table.InvalidateFrom(0); };
    // The names of a link keep memos of their own: the external names a copied
    // formula used are mapped into the destination link's list.
    auto resetLinks = [](CSSObTable& table) { ExternLinkTable(table).InvalidateAll(); };
    if (otherBook) {
        reset(m_fonts);
        reset(m_numberFormats);
        reset(m_validationRules);
        reset(m_formatTexts);
        reset(m_cellFormats);
        reset(m_names);
        resetLinks(m_externLinks);
    }
    for (int i = 0; i < GetSheetCount(); ++i)
        if (CSSSheet* sheet = GetSheet(i))
            resetLinks(sheet->ExternLinks());
}

void CSSBook::SetCopyContext(CSSSheet* destinationSheet, CSSSheet* sourceSheet) {
    CSSBook* destinationBook = destinationSheet ? destinationSheet->GetBook() : nullptr;
    CSSBook* sourceBook = sourceSheet ? sourceSheet->GetBook() : nullptr;
    const bool sameSheet = ::SetCopyContext(destinationSheet, destinationBook, sourceSheet, sourceBook);
    // Mapping memoises each target index in the source record: an earlier copy's
    // memos name records of another destination and must go.
    if (!sameSheet && sourceBook)
        sourceBook->ResetTableMaps(destinationBook != sourceBook);
}

void CSSBook::ClearCopyMaps() {
    const struct CopyContext& context = GetCopyContext();
    if (context.sourceBook)
        context.sourceBook->ResetTableMaps(context.sourceBook != context.targetBook);
    ClearCopyContext();
}

//===-- Global list and names -------------------------------------------------===//

CSSBook* CSSBook::FirstOpenBook() {
    CSSBook* book = g_firstBook;
    while (book && !book->IsListed())
        book = book->m_listLink;
    return book;
}

CSSBook* CSSBook::NextOpenBook() const {
    CSSBook* book = m_listLink;
    while (book && !book->IsListed())
        book = book->m_listLink;
    return book;
}

CSSBook* FindBookByName(const char* text) {
    for (CSSBook* book = CSSBook::FirstOpenBook(); book; book = book->NextOpenBook())
        if (book->MatchesTableName(text))
            return book;
    return nullptr;
}

bool IsBookOpen(const CSSBook* book) {
    for (const CSSBook* open = CSSBook::FirstOpenBook(); open; open = open->NextOpenBook())
        if (open == book)
            return true;
    return false;
}

bool CSSBook::MatchesTableName(const char* text) const {
    if (!m_tableName || !*m_tableName || !text)
        return false;
    const char* ownName = FileNamePart(m_tableName);
    const char* otherName = FileNamePart(text);
    if (ownName != m_tableName && otherName != text)
        return CSSStrCompareNoCase(m_tableName, text) == 0;
    return CSSStrCompareNoCase(ownName, otherName) == 0;
}

int CSSBook::SetTableName(const char* name, bool relink) {
    const bool hadName = m_tableName != nullptr;
    relink = relink && hadName;
    if (relink && linksDirty)
        RebuildAllLinks();
    char* copy = nullptr;
    if (name) {
        copy = PoolStrDup(name);
        if (!copy)
            return SSErrorNoMemory;
    }
    FreePooledString(m_tableName);
    m_tableName = copy;
    // Links that name the book by its new name find it from now on.
    SSLinkMarkBook(this);
    if (relink) {
        RelinkAllBooks(*this, nullptr);
        linksDirty = true;
    }
    return SSErrorNone;
}

int CSSBook::GetTableName(char* buffer, size_t size) const {
    const char* name = m_tableName ? m_tableName : "";
    const size_t length = std::strlen(name);
    if (length >= size) {
        // A cut copy would have no terminator for the caller to stop at.
        if (size > 0)
            buffer[0] = '\0';
        return SSErrorBufTooShort;
    }
    std::memcpy(buffer, name, length + 1);
    return SSErrorNone;
}

namespace {

/// The first ":" of `text` on a character boundary, or null, and in `end` the text's
/// terminator, found in one walk: the formula parser resolves every sheet prefix
/// here, and for a text of a few bytes the C runtime's strchr and strlen cost more
/// in calls than the walk.
const char* FindSheetRangeColon(const char* text, const char*& end) {
    const char* colon = nullptr;
    const char* p = text;
    for (; *p != '\0'; p = CSSCharNext(p))
        if (*p == ':' && colon == nullptr)
            colon = p;
    end = p;
    return colon;
}

} // namespace

CSSBook* CSSBook::ParseExternalRef(const char* text, int& isExternal, CSSSheet*& firstSheet,
                                   CSSSheet*& lastSheet) {
    isExternal = 0;
    firstSheet = nullptr;
    lastSheet = nullptr;
    if (!text)
        return nullptr;
    char piece[kMaxSheetNameLength + 1];
    auto copyPiece = [&piece](const char* start, const char* end) {
        const size_t length = static_cast<size_t>(end - start);
        if (length > kMaxSheetNameLength)
            return false;
        std::memcpy(piece, start, length);
        piece[length] = '\0';
        return true;
    };
    CSSBook* book = this;
    const char* rest = text;
    if (*rest == '[') {
        const char* close = CSSStrChr(rest + 1, ']');
        if (!close || !copyPiece(rest + 1, close))
            return nullptr;
        book = FindBookByName(piece);
        if (!book)
            return nullptr;
        rest = close + 1;
        isExternal = 1;
    }
    const char* end = nullptr;
    const char* colon = FindSheetRangeColon(rest, end);
    // A piece that runs to the end of the text is looked up where it stands; only the
    // first sheet of a range needs a terminated copy.
    const auto fits = [](const char* start, const char* stop) {
        return static_cast<size_t>(stop - start) <= kMaxSheetNameLength;
    };
    if (colon ? copyPiece(rest, colon) : fits(rest, end))
        firstSheet = book->FindSheetByName(colon ? piece : rest);
    if (firstSheet) {
        if (colon)
            lastSheet = fits(colon + 1, end) ? book->FindSheetByName(colon + 1) : nullptr;
        else
            lastSheet = firstSheet;
        return book;
    }
    if (!fits(rest, end))
        return nullptr;
    CSSBook* named = FindBookByName(rest);
    if (!named || named->GetSheetCount() == 0)
        return nullptr;
    firstSheet = lastSheet = named->GetSheet(0);
    isExternal = 1;
    return named;
}

void CSSBook::FindBookAndSheet(const char* bookText, const char* sheetText, CSSBook*& book,
                               CSSSheet*& sheet) {
    book = this;
    sheet = nullptr;
    if (bookText && *bookText) {
        book = FindBookByName(bookText);
        if (!book)
            return;
    }
    sheet = book->FindSheetByName(sheetText);
}

//===-- Calculation -----------------------------------------------------------===//

void CSSBook::SetFullPrecision(bool flag) {
    if (flag == KeepsFullPrecision())
        return;
    if (flag) {
        AddFlags(kBookFullPrecision);
        return;
    }
    ClearFlags(kBookFullPrecision);
    for (int i = 0; i < GetSheetCount(); ++i) {
        const CSSSheet* sheet = GetSheet(i);
        if (!sheet)
            continue;
        RangeCellIter cells(*sheet);
        for (int more = cells.First(); more; more = cells.NextInRow())
            cells.cell->RoundToDisplayed(*this);
    }
    AddFlags(kBookRecalcPending);
}

void CSSBook::AppendToRecalcQueue() {
    m_recalcLink = nullptr;
    if (g_recalcTail)
        g_recalcTail->m_recalcLink = this;
    else
        g_recalcHead = this;
    g_recalcTail = this;
}

CSSBook* CSSBook::TakeRecalcQueue() {
    CSSBook* head = g_recalcHead;
    g_recalcHead = g_recalcTail = nullptr;
    for (CSSBook* book = head; book; book = book->m_recalcLink)
        book->ClearFlags(kBookQueued);
    return head;
}

void CSSBook::OrderOpenBooks(CSSBook* queue) {
    auto queued = [queue](const CSSBook* book) {
        for (const CSSBook* q = queue; q; q = q->m_recalcLink)
            if (q == book)
                return true;
        return false;
    };
    // Books of the list that are not queued (one being made, a snapshot before its
    // push, a retired book) keep their relative order behind the queued ones.
    CSSBook* rest = nullptr;
    CSSBook** restTail = &rest;
    for (CSSBook* book = g_firstBook; book;) {
        CSSBook* next = book->m_listLink;
        if (!queued(book)) {
            *restTail = book;
            restTail = &book->m_listLink;
        }
        book = next;
    }
    *restTail = nullptr;
    CSSBook** tail = &g_firstBook;
    for (CSSBook* book = queue; book; book = book->m_recalcLink) {
        *tail = book;
        tail = &book->m_listLink;
    }
    *tail = rest;
}

//===-- AutoFill lists --------------------------------------------------------===//

void CSSBook::GetAutoFillItemsCount(int& count) const {
    count = m_autoFillLists.GetSize();
}

// n < 1 is refused before n - 1 is formed, which could overflow.
int CSSBook::GetAutoFillItems(int n, char* buffer, size_t size) const {
    return n < 1 ? SSErrorBadArgument : m_autoFillLists.GetListText(buffer, size, n - 1);
}

int CSSBook::SetAutoFillItems(int n, const char* text) {
    return n < 1 ? SSErrorBadArgument : m_autoFillLists.SetList(n - 1, text);
}

int CSSBook::DeleteAutoFillItems(int n) {
    return n < 1 ? SSErrorBadArgument : m_autoFillLists.DeleteList(n - 1);
}
