//===- model/book.h - The workbook ----------------------------------*- C++ -*-===//
//
// CSSBook is a workbook: the object array of its sheets, its flags and calculation
// settings, and the interned tables that its cells and formats share: fonts, cell
// formats, number formats, validation rules, format texts, defined names and external
// links. Cells and formats refer to table entries by index only.
//
// Every open book is in one process-wide list; lookups by table name walk it. A book
// keeps the chain of the views that show it and a reference count (each view and
// each transaction snapshot holds one). Snapshots are whole copies kept in a stack
// below the live book; they stay out of the list until a rollback makes one live.
// A host callback may delete views and books: a pin count keeps a book alive across
// such a callback and its deletion waits until the last pin goes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/object_base.h"
#include "model/autofill_lists.h"
#include "model/number_format.h"
#include "model/recalc_changes.h"
#include "model/view_settings.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class CSSName;
class CSSPalette;
class CSSSheet;
class ModelView;
class FormulaCell;
class PooledRecord;
struct WidthUnitMetrics;

/// Bits of the workbook flags.
enum : uint16_t {
    kBookQueued = 0x0001,           ///< already queued for recalculation
    kBookChainDirty = 0x0002,       ///< the calculation chain must be rebuilt
    kBookRecalcPending = 0x0004,    ///< a recalculation is pending
    kBookRecalcRunning = 0x0008,    ///< a recalculation is running
    kBookModified = 0x0010,         ///< modified
    kBookAutoRecalc = 0x0020,       ///< automatic recalculation
    kBookRecalcBeforeSave = 0x0040, ///< recalculate before saving
    kBookIteration = 0x0080,        ///< iteration enabled
    kBookCircular = 0x0100,         ///< the last chain found a circular reference
    kBookReady = 0x0200,            ///< the built-in table entries are complete
    kBookWidthsInTwips = 0x0400,    ///< column widths in twips
    kBookCompressedFiles = 0x0800,  ///< native files are written compressed
    kBookFullPrecision = 0x1000,    ///< numbers are kept at full precision
};

/// Highest indexes of the book's tables.
constexpr uint16_t kFontHighestIndex = 255;
constexpr uint16_t kCellFormatHighestIndex = 4094;
constexpr uint16_t kNumberFormatHighestIndex = 255;
constexpr uint16_t kValidationRuleHighestIndex = 4094;
constexpr uint16_t kFormatTextHighestIndex = 4094;
constexpr uint16_t kNameHighestIndex = 16383;
constexpr uint16_t kBookLinkHighestIndex = 16383;

/// Entries every book's tables have built in: fonts 0..5 and cell formats 0..20.
constexpr int kBuiltinFontCount = 6;
constexpr int kBuiltinCellFormatCount = 21;

/// The most sheets a book holds.
constexpr int kMaxSheetCount = 256;
/// The longest sheet name, in bytes.
constexpr size_t kMaxSheetNameLength = 255;

/// Notification the other views of a book get when one of its views leaves it.
constexpr int kNotifyViewLeftBook = 1037;

/// True while the links of all books must be resolved again before they are used:
/// set whenever a sheet or book appears, disappears or is renamed.
extern bool linksDirty;

/// A workbook: the array of its sheets (at most 256).
///
/// Invariants: every non-null slot holds a CSSSheet whose book is this book and whose
/// index is its slot (after RenumberSheets); a live book is in the global list, a
/// snapshot is not; the reference count counts the attached views and the
/// transaction's hold on a snapshot.
class CSSBook : public CSSObArray {
public:
    /// An empty book: no sheets, empty tables, flags 0 (not ready), no palette, no
    /// views, references 0; at the head of the global list; the three default date and
    /// time formats built from the regional settings.
    CSSBook();
    CSSBook(const CSSBook&) = delete;
    CSSBook& operator=(const CSSBook&) = delete;
    /// Pops and releases the snapshots, detaches the views still attached, clears the
    /// book and takes it out of the global list.
    ~CSSBook() override;

    int Differs(const CSSObject&) const override { return 0; }
    /// CSSBook::Clear: views forget their region, tables and sheets are emptied; the
    /// views are left on no sheet.
    void Clear() override;
    /// Compacts every sheet's rows, then the tables, then the sheet array.
    void Compact() override;
    /// Makes this book an equal copy of `source` (a CSSBook); each view shows the copied
    /// sheet of its active index again (the first one when that is gone). Throws
    /// CSSMemoryException; the views are then left on no sheet.
    void CopyFrom(const CSSObject& source) override;
    /// Takes the contents of `loaded`, a book filled apart from this one and shown by
    /// no view, in place of its own: what CopyFrom copies is exchanged, which allocates
    /// nothing, so nothing is half replaced. The table name stays this book's, and the
    /// book is not modified. `loaded` keeps the old contents, to be deleted. Each view
    /// then shows the sheet of its active index again (the first one when that is gone).
    void TakeContentsOf(CSSBook& loaded);

    //===-- Lifetime -------------------------------------------------------===//

    /// The defaults of a new book: flags, iteration limits, palette, window
    /// information and one first sheet, which the book's views (after a clear) show.
    /// Throws CSSMemoryException.
    void SetDefaults();
    /// Completes the built-in table entries (cell formats 0..20, fonts 0..5, number
    /// formats 0..63, the empty validation rule and format text) without changing how
    /// the cells look, gives every sheet its heading formats, and makes the book ready.
    /// Throws CSSMemoryException.
    void EnsureBuiltinTables();
    /// Tidies the book after an operation ran out of memory: deletes what the
    /// deferred-deletion stack holds, renumbers every sheet's size lists, gives back
    /// spare capacity and compacts the tables (cell-format indexes held outside the
    /// book's sheets go stale). Never throws.
    void PrepareForSave();

    uint16_t GetReferences() const { return m_references; }
    void AddRef() { ++m_references; }
    /// Drops one reference; at 0 the book is deleted (once the last pin goes). With
    /// `notify` the remaining views hear that one view left.
    void Release(bool notify);

    /// Keeps the book alive across a host callback: a deletion that a callback asks for
    /// happens when the last pin goes.
    void Pin() { ++m_pins; }
    void Unpin();
    /// True once a deletion waits for the pins to go.
    bool IsDeletePending() const { return m_deletePending; }

    //===-- Sheets ---------------------------------------------------------===//

    int GetSheetCount() const { return GetSize(); }
    /// The sheet at `index`, or null.
    CSSSheet* GetSheet(int index) const;
    /// Appends a new sheet with its defaults (its default name; heading formats when
    /// asked). Throws CSSMemoryException; the book is then unchanged.
    CSSSheet* CreateSheet(bool makeHeadingFormats);
    /// Inserts `count` new sheets at `first`. 0, or 2 when first is outside
    /// 0..count of sheets, count < 1 or the book would pass 256 sheets; a refused
    /// insert changes nothing. Throws CSSMemoryException.
    int InsertSheets(int first, int count);
    /// Deletes sheets first..first + count - 1. 0, or 2 when the range is not inside
    /// the book or would leave it without a sheet; a refused delete changes nothing.
    int DeleteSheets(int first, int count);
    /// Deletes the sheets from n on or appends sheets up to n; the code of that, or 2
    /// for n outside 1..256 (nothing changes).
    int SetSheetCount(int n);
    /// The first sheet whose name equals `name` ignoring case, or null.
    CSSSheet* FindSheetByName(const char* name) const;
    /// Gives every sheet its slot as index.
    void RenumberSheets();

    //===-- Transactions ---------------------------------------------------===//

    /// Pushes a snapshot: a complete copy of the book. 0, or 3 when memory ran out.
    int TransactStart();
    /// Drops the newest snapshot. 0, or 20 without a transaction.
    int TransactCommit();
    /// Returns to the newest snapshot: the views move to it and it becomes the live
    /// book in this book's place (the older snapshots become its stack), so this book
    /// may be deleted. A book without views exchanges its contents with the snapshot's
    /// instead, which cannot fail, and drops the snapshot. 0; 20 without a
    /// transaction; 3 when a view would not move (nothing is lost: the transaction
    /// stays open, or the views that did move keep the snapshot as a live book).
    int TransactRollback();
    /// Attaches every view of this book to `target`, each on the sheet of the same
    /// index. The views' references go with them, so this book may be deleted.
    void MoveViewsTo(CSSBook* target, bool notify);
    /// The newest snapshot, or null.
    CSSBook* GetSnapshot() const { return m_snapshot; }
    /// True for a book that is a transaction snapshot of another.
    bool IsSnapshot() const { return m_isSnapshot; }

    //===-- Global list and names ------------------------------------------===//

    /// The first live book of the global list, or null.
    static CSSBook* FirstOpenBook();
    /// The next live book after this one in the global list, or null.
    CSSBook* NextOpenBook() const;
    /// Whether `text` names this book: false without a table name; both texts are
    /// split at their last backslash or colon; with a folder on both sides the whole
    /// texts are compared, else the file names; case is ignored.
    bool MatchesTableName(const char* text) const;
    /// Replaces the table name (null for none). 0, or 3 when memory ran out (the old
    /// name stays). With `relink`, links by name follow a book that had a name.
    int SetTableName(const char* name, bool relink);
    /// Copies the table name (or an empty text) into `buffer` of `size` bytes; 0, or 5
    /// when it does not fit (the buffer then holds an empty text).
    int GetTableName(char* buffer, size_t size) const;
    const char* GetTableNameText() const { return m_tableName; }
    /// Reads a reference prefix without its final "!": "[book]sheet", "sheet",
    /// "sheet:sheet" or a book name alone. Returns the book, or null; `isExternal` is
    /// 1 when another book was named.
    CSSBook* ParseExternalRef(const char* text, int& isExternal, CSSSheet*& firstSheet, CSSSheet*& lastSheet);
    /// The book named by `bookText` (this book when empty) and its sheet named by
    /// `sheetText`; null outputs for what is missing.
    void FindBookAndSheet(const char* bookText, const char* sheetText, CSSBook*& book, CSSSheet*& sheet);

    //===-- Defined names (defined_names.cpp) ------------------------------===//

    /// The first name, in numbering order from 1, whose text matches `text` ignoring
    /// case (built-in names by their built-in text), with its number in `index`; null
    /// when there is none.
    CSSName* FindName(const char* text, int& index) const;
    CSSName* FindName(const char* text) const;
    /// Name `number` (1-based), or null.
    CSSName* NameAt(int number) const;
    int GetNameCount() const { return m_names.GetSize(); }
    /// Defines a new name (its text must be valid: else 31) or takes an existing one,
    /// and with `formulaText` gives it that definition, compiled relative to (row,
    /// column). A redefined name makes the chain and a recalculation pending; the
    /// views are told. On failure a name made here is removed again and the code
    /// returned (31, 3, or the parser's code).
    int SetDefinedName(int row, int column, const char* nameText, const char* formulaText, bool localised);
    /// Defines `nameText` without a definition unless it exists, and gives its number
    /// in `index`. Views are not told: the formula parser calls it mid-parse and its
    /// caller tells them once the formula is stored. 31 for an invalid text, 3 when
    /// memory ran out (nothing is added then).
    int AddNameWithoutDefinition(const char* nameText, int& index);
    /// Gives name `oldText` the text `newText`: 33 when there is no such name, 31 when
    /// the new text is not valid or another name bears it. Formulas name it by number
    /// and keep naming it.
    int RenameName(const char* oldText, const char* newText);
    /// DeleteNameAt of the name matching `text`; 33 when there is none.
    int DeleteName(const char* text);
    /// Deletes name `number`: 33 when there is none, 32 when a formula of the book
    /// (cells, drawing objects, other names, validation rules) may use it, in which
    /// case nothing changes. The later names move down by one and their users follow.
    int DeleteNameAt(int number);

    //===-- Views ----------------------------------------------------------===//

    ModelView* GetFirstView() const { return m_firstView; }
    /// Appends `view` at the end of the chain.
    void AddView(ModelView* view);
    /// Unlinks `view` from the chain and clears its link.
    void RemoveView(ModelView* view);
    bool HasView(const ModelView* view) const;
    /// The change mark: for a ready book sets the modified flag and tells every view.
    void InvalidateViews();
    /// InvalidateViews, then every view (reloading its sheet's settings first with
    /// `reload`) gets a full refresh.
    void RepaintViews(bool reload);
    /// Every view refreshes its status.
    void SetViewsStatusFlag();
    /// Clears the modified flag and every view's modified mark.
    void ClearModified();
    /// Sends notification `code` with arguments a and b to every view.
    void NotifyViews(int code, intptr_t a, intptr_t b);
    /// Makes the palette when the book has none. Throws CSSMemoryException.
    void EnsurePalette();
    CSSPalette* GetPalette() const { return m_palette; }
    /// The window state kept with the book (selected sheet tabs and the rest).
    BookWindowInfo& GetWindowInfo() { return m_windowInfo; }
    const BookWindowInfo& GetWindowInfo() const { return m_windowInfo; }

    //===-- Column-width units ---------------------------------------------===//

    /// Keeps column widths in twips (or, with twips false, in 1/256 of a character):
    /// when the unit changes, every sheet's default column width, row-heading width
    /// and column widths are converted with ConvertWidthUnits and the views repainted.
    /// Returns 0, or 39 with nothing changed when a conversion is due and the view has
    /// not measured its device yet (metrics not measured).
    int SetColWidthUnits(const WidthUnitMetrics& metrics, bool twips);
    bool KeepsWidthsInTwips() const { return (m_flags & kBookWidthsInTwips) != 0; }

    //===-- Flags ----------------------------------------------------------===//

    uint16_t GetFlags() const { return m_flags; }
    /// Making a recalculation pending this way says nothing of what changed: the next
    /// recalculation calculates everything (MarkCellWritten says more).
    void SetFlags(uint16_t flags) {
        NoteGenericPending(flags);
        m_flags = flags;
    }
    void AddFlags(uint16_t flags) {
        NoteGenericPending(flags);
        m_flags |= flags;
    }
    void ClearFlags(uint16_t flags) { m_flags &= static_cast<uint16_t>(~flags); }
    bool IsReady() const { return (m_flags & kBookReady) != 0; }
    bool IsModified() const { return (m_flags & kBookModified) != 0; }
    bool KeepsFullPrecision() const { return (m_flags & kBookFullPrecision) != 0; }
    /// Sets or clears full precision. When it turns off, every existing cell of every
    /// sheet is rounded to its displayed precision and a recalculation is made
    /// pending; the lost digits do not come back when it turns on again.
    void SetFullPrecision(bool flag);

    /// While a file is read into the book the model asks the user nothing: refusals
    /// are reported by their codes only.
    bool IsReadingFile() const { return m_readingFile; }
    void SetReadingFile(bool reading) { m_readingFile = reading; }

    uint16_t GetMaxIterations() const { return m_maxIterations; }
    void SetMaxIterations(uint16_t n) { m_maxIterations = n; }
    double GetMaxChange() const { return m_maxChange; }
    void SetMaxChange(double change) { m_maxChange = change; }
    /// The passes of the last recalculation plus one (1 before the first pass); it
    /// stays at 65535 when more were made.
    uint16_t GetIterationCount() const { return m_iterationCount; }
    void SetIterationCount(uint16_t count) { m_iterationCount = count; }
    /// The largest change of a numeric result in the last iteration pass.
    double GetLastChange() const { return m_lastChange; }
    void SetLastChange(double change) { m_lastChange = change; }

    //===-- Calculation ----------------------------------------------------===//

    /// Queues the book for recalculation after the open books its links resolve to
    /// (recursively, in table order); nothing when it is queued already. Used while
    /// RebuildAllLinks orders the list of open books, when the links are fresh.
    void QueueForRecalc();
    /// The books queued for recalculation, in order; the queue is emptied.
    static CSSBook* TakeRecalcQueue();
    CSSBook* GetRecalcLink() const { return m_recalcLink; }
    /// Makes `queue` (books chained through their recalculation links, as
    /// TakeRecalcQueue gives them) the order of the list of open books; the books of
    /// the list that the queue does not hold follow in their old order.
    static void OrderOpenBooks(CSSBook* queue);
    /// True when the book's or its sheets' external links resolve to `other`; while
    /// the links wait to be resolved again, true whenever the book has a link.
    bool AnyFormulaUses(const CSSBook& other) const;
    /// The idle work of a ready book: recalculation when automatic and pending, the
    /// cell formats' measurements dropped, rows waiting for automatic height measured.
    void IdleUpdate();
    /// Turns automatic recalculation on or off: the views are marked for update, the
    /// flag changes, then a pending recalculation runs when it is now automatic.
    /// Returns that recalculation's code (0 when none ran).
    int SetAutoRecalc(bool on);

    //===-- Copying --------------------------------------------------------===//

    /// Records the copy context from `sourceSheet` to `destinationSheet` (a sheet of
    /// this book) and resets the map slots the copy uses: those of the source book's
    /// records, where the mapping keeps its memos.
    void SetCopyContext(CSSSheet* destinationSheet, CSSSheet* sourceSheet);
    /// Resets the map slots of the context's source book and clears the copy context.
    void ClearCopyMaps();

    //===-- AutoFill lists -------------------------------------------------===//
    //
    // Lists are numbered from 1 here: 1 to 4 are the built-in day and month lists,
    // then the user's (AutoFillList holds them, 0-based).

    void GetAutoFillItemsCount(int& count) const;
    /// The joined text of list n: 0, 2 when n is outside 1..count, or 5 when the
    /// buffer is too small.
    int GetAutoFillItems(int n, char* buffer, size_t size) const;
    /// Replaces list n, or appends one for n = count + 1; 0, 2 for any other n, or 3.
    int SetAutoFillItems(int n, const char* text);
    /// Removes list n (the later lists move down); 0 or 2.
    int DeleteAutoFillItems(int n);

    //===-- Tables ---------------------------------------------------------===//

    CSSObTable& Fonts() { return m_fonts; }
    CSSObTable& CellFormats() { return m_cellFormats; }
    CSSObTable& NumberFormats() { return m_numberFormats; }
    CSSObTable& ValidationRules() { return m_validationRules; }
    CSSObTable& FormatTexts() { return m_formatTexts; }
    CSSObTable& Names() { return m_names; }
    CSSObTable& ExternLinks() { return m_externLinks; }
    const CSSObTable& Fonts() const { return m_fonts; }
    const CSSObTable& CellFormats() const { return m_cellFormats; }
    const CSSObTable& NumberFormats() const { return m_numberFormats; }
    const CSSObTable& ValidationRules() const { return m_validationRules; }
    const CSSObTable& FormatTexts() const { return m_formatTexts; }
    const CSSObTable& Names() const { return m_names; }
    const CSSObTable& ExternLinks() const { return m_externLinks; }
    AutoFillList& AutoFillLists() { return m_autoFillLists; }
    const AutoFillList& AutoFillLists() const { return m_autoFillLists; }

    /// Interns `record` (taken over) into the cell formats: the index of the first
    /// equal format, else of the appended one. Throws CSSMemoryException when full.
    int InternCellFormat(PooledRecord* record) { return m_cellFormats.FindOrAdd(record); }

    /// The default formats that follow the regional settings.
    const NumberFormatRecord& DefaultDateTimeFormat() const { return m_defaultDateTime; }
    const NumberFormatRecord& DefaultDateFormat() const { return m_defaultDate; }
    const NumberFormatRecord& DefaultTimeFormat() const { return m_defaultTime; }

    //===-- Calculation chain ----------------------------------------------===//

    /// The first formula cell of the calculation chain, null when it is empty.
    FormulaCell* GetCalcChain() const { return m_calcChain; }
    /// A chain set from outside is one the extent knows nothing of: it closes.
    void SetCalcChain(FormulaCell* head) {
        m_calcChain = head;
        m_chainExtent.Close();
    }
    /// Where the chain builder links the next cell: the address of the head, or the
    /// link field of the cell placed last; kept after a build while the extent is
    /// open (entered formulas are linked there), else null.
    FormulaCell** GetCalcChainTail() const { return m_chainEnd; }
    void SetCalcChainTail(FormulaCell** tail) { m_chainEnd = tail; }
    /// Empties the chain and points the tail at the head, for a new build.
    void ResetCalcChain() {
        m_calcChain = nullptr;
        m_chainEnd = &m_calcChain;
        m_chainExtent.Close();
    }
    /// How far the chain reaches, while formulas entered past it can join its end.
    CalcChainExtent& ChainExtent() { return m_chainExtent; }
    const CalcChainExtent& ChainExtent() const { return m_chainExtent; }
    /// Marks the book after `cell` was stored by formula entry at its position of
    /// sheet `sheetIndex` (set in the cell), replacing a formula cell or not: chain
    /// dirty and recalculation pending, of everything, as AddFlags marks them. The
    /// chain's extent stays open only when the installed appender placed the cell at
    /// the end of the chain, where a new build would place it.
    void MarkFormulaEntered(FormulaCell& cell, int sheetIndex, bool replacedFormula) noexcept;
    /// Which state of the chain's on-stack mark the passes over the chain read as
    /// "taken up" (the engine's; false after a build).
    bool GetChainPassParity() const { return m_chainPassParity; }
    void SetChainPassParity(bool parity) { m_chainPassParity = parity; }

    //===-- What the next recalculation must look at -----------------------===//

    /// Makes a recalculation pending for the write of one cell's value (no formula
    /// made or replaced): the next one may calculate only what depends on the cell.
    void MarkCellWritten(int sheetIndex, int row, int column) noexcept {
        m_recalcChanges.AddCell(sheetIndex, row, column);
        m_flags |= kBookRecalcPending;
    }
    /// The cells written since the last call, or everything; the record starts again.
    RecalcChanges TakeRecalcChanges() noexcept { return m_recalcChanges.Take(); }
    /// What the engine derived from the chain, or null; the book owns it.
    BookCalcIndex* GetCalcIndex() const { return m_calcIndex.get(); }
    void SetCalcIndex(std::unique_ptr<BookCalcIndex> index) noexcept { m_calcIndex = std::move(index); }

private:
    void LinkIntoList();
    void UnlinkFromList();
    /// Puts this book in `live`'s place in the global list (a rollback).
    void TakeListPlaceOf(CSSBook* live);
    void ResetTableMaps(bool otherBook);
    /// Appends the book at the tail of the recalculation queue.
    void AppendToRecalcQueue();
    /// Exchanges what CopyFrom copies (sheets, tables, AutoFill lists, palette, window
    /// information, table name, settings) with `other`; the sheets follow their new
    /// book. Allocates nothing, so it cannot fail.
    void SwapContents(CSSBook& other) noexcept;
    void EnsureBuiltinCellFormats();
    void EnsureBuiltinFonts();
    void EnsureBuiltinNumberFormats();
    void MeasurePendingRows(CSSSheet& sheet, bool& changed);
    void FreePagination();
    void DeleteNow();
    // The parts that talk to the views (book_views.cpp).
    void InitWindowInfo();
    void CopyWindowInfo(const CSSBook& source);
    void DetachAllViews();
    void ClearViewRegions();
    /// Every view adjusts its sheet indexes after sheets were inserted or deleted.
    void RenumberViewSheets();
    /// Every view shows the sheet of its active sheet index again (sheet 0 when that
    /// is gone, none in a book without sheets), with the sheet's settings: after the
    /// sheets were replaced no view may keep pointing at one that went.
    void ReattachViews();
    bool IsListed() const { return !m_isSnapshot && !m_retired; }
    void NoteGenericPending(uint16_t flags) noexcept {
        if ((flags & kBookRecalcPending) != 0)
            m_recalcChanges.AddEverything();
        if ((flags & kBookChainDirty) != 0)
            m_chainExtent.Close();
    }

    CSSBook* m_recalcLink = nullptr;
    uint16_t m_flags = 0;
    uint16_t m_references = 0;
    uint16_t m_paginationCount = 0;
    uint16_t m_maxIterations = 100;
    uint16_t m_iterationCount = 0;
    CSSBook* m_listLink = nullptr;
    CSSBook* m_snapshot = nullptr;
    FormulaCell* m_calcChain = nullptr;
    void* m_pagination = nullptr;
    FormulaCell** m_chainEnd = nullptr;
    char* m_tableName = nullptr;
    CSSPalette* m_palette = nullptr;
    ModelView* m_firstView = nullptr;
    double m_lastChange = 0.0;
    double m_maxChange = 0.001;
    NumberFormatRecord m_defaultDateTime;
    NumberFormatRecord m_defaultDate;
    NumberFormatRecord m_defaultTime;
    BookWindowInfo m_windowInfo;
    CSSObTable m_fonts{kFontHighestIndex, 0};
    CSSObTable m_cellFormats{kCellFormatHighestIndex, 0};
    CSSObTable m_numberFormats{kNumberFormatHighestIndex, 0};
    CSSObTable m_validationRules{kValidationRuleHighestIndex, 0};
    CSSObTable m_formatTexts{kFormatTextHighestIndex, 0};
    CSSObTable m_names{kNameHighestIndex, 0};
    CSSObTable m_externLinks{kBookLinkHighestIndex, 0};
    AutoFillList m_autoFillLists;
    RecalcChanges m_recalcChanges;
    CalcChainExtent m_chainExtent;
    bool m_chainPassParity = false;
    std::unique_ptr<BookCalcIndex> m_calcIndex;
    uint16_t m_pins = 0;
    bool m_deletePending = false;
    bool m_destroying = false;
    bool m_isSnapshot = false;
    bool m_retired = false; ///< rolled back: its snapshot took its place
    bool m_readingFile = false;
};

/// Holds a pin on a book for a scope (see CSSBook::Pin).
class BookPin {
public:
    explicit BookPin(CSSBook* book) : m_book(book) {
        if (m_book)
            m_book->Pin();
    }
    BookPin(const BookPin&) = delete;
    BookPin& operator=(const BookPin&) = delete;
    ~BookPin() {
        if (m_book)
            m_book->Unpin();
    }

private:
    CSSBook* m_book;
};

/// Walks the sheets whose tabs are selected in a view: set the index to -1, then
/// NextSelectedSheet until it returns false.
struct SheetGroupIter {
    /// Binds the view and its book; no current sheet.
    explicit SheetGroupIter(ModelView* view);
    /// Makes the next selected sheet current; false after the last one.
    bool NextSelectedSheet();
    /// Whether sheet `index` is selected in the view.
    bool IsSelected(int index) const;
    /// Whether every sheet first..last is selected.
    bool AllSelected(int first, int last) const;

    ModelView* view;
    CSSBook* book;
    CSSSheet* sheet = nullptr;
    int index = -1;
};

/// The first live book whose table name matches `text` (CSSBook::MatchesTableName),
/// or null. Snapshots are never found.
CSSBook* FindBookByName(const char* text);
/// True when `book` is a live book of the global list.
bool IsBookOpen(const CSSBook* book);

//===-- Services of the formula engine ---------------------------------------===//

/// When linksDirty is set: resolves the external links of every open book (its own
/// table, then each sheet's) against the open books, orders the global list so that
/// every book follows the books it links to, and clears linksDirty. Otherwise
/// nothing. (model/extern_links.cpp)
void RebuildAllLinks();
/// After `book` (sheet null) or its `sheet` was renamed: every link of every open book
/// that resolves to it takes the current names and makes its display text again; then
/// every book's views refresh their status. (model/extern_links.cpp)
void RelinkAllBooks(CSSBook& book, CSSSheet* sheet);
/// Rewrites the sheet references of every formula of `book` after sheets
/// firstSheet..lastSheet were inserted (offset = their count) or deleted (offset =
/// minus their count); the sheets are renumbered already.
void AdjustForSheetMove(CSSBook& book, int firstSheet, int lastSheet, int offset);
/// The formula engine's side of AdjustForSheetMove, installed at start-up; until then
/// no formula is rewritten when sheets move. Null removes it.
/// Used before any installation, it stops the test build.
using SheetMoveAdjuster = void (*)(CSSBook& book, int firstSheet, int lastSheet, int offset);
void InstallSheetMoveAdjuster(SheetMoveAdjuster adjuster) noexcept;
/// The adjuster installed now, or null.
SheetMoveAdjuster InstalledSheetMoveAdjuster() noexcept;
/// Recalculates the whole book: sheetIndex -1 is what every caller passes; any other
/// index also rebuilds the calculation chain and is handed to the views. Nothing
/// happens while the book's recalculation is already running. 0, or 3 when memory ran
/// out on the way (the recalculation then stays pending). The work is the installed
/// recalculator's (below); until one is installed nothing is recalculated.
int RecalcBook(CSSBook& book, int sheetIndex);
/// RecalcBook(book, -1) when a recalculation is pending; with `onlyIfAutomatic` only
/// when automatic recalculation is on as well. 0, or the code of that recalculation.
int RecalcIfAutomatic(CSSBook& book, bool onlyIfAutomatic);

/// The formula engine's recalculation driver, as RecalcBook reaches it.
using BookRecalculator = int (*)(CSSBook& book, int sheetIndex);
/// Installs the driver (null takes it away again, and RecalcBook does nothing).
/// Used before any installation, it stops the test build.
void InstallBookRecalculator(BookRecalculator recalculator) noexcept;
BookRecalculator InstalledBookRecalculator() noexcept;

/// The engine's appender of an entered formula cell to the end of a book's chain
/// (CSSBook::MarkFormulaEntered): true when it placed the cell where a new build of
/// the chain would, false when the chain must be built again. Allocates nothing.
using CalcChainAppender = bool (*)(CSSBook& book, FormulaCell& cell, int sheetIndex) noexcept;
/// Installs the appender. Without one, every entered formula has the chain built
/// again, which is always right: unlike the other services, nothing differs but the
/// time, so a use before installation is no fault.
void InstallCalcChainAppender(CalcChainAppender appender) noexcept;
