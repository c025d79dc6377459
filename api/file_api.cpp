//===- api/file_api.cpp - Windows, workbooks and files of views -----------===//
//
// Handles, whether passed as numbers or written as "/HSS:" text, are looked up in the
// handle table: a made-up or stale one is refused before anything is touched. Every
// function pins the views and workbooks it works on across anything that may reach
// the host (notifications, dialogs, window procedures), and a view that changes
// workbooks always holds its new workbook before it lets go of the old one, so no
// exchange of workbooks can free one that is still to be shown.
//
//===----------------------------------------------------------------------===//
#include "api/file_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "fileio/file_types.h"
#include "foundation/common_dialogs.h"
#include "foundation/css_window.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

// The hosts' header declares the window procedure without <windows.h>: it must be
// the system's type, or a host's procedure would be called wrongly.
static_assert(std::is_same_v<SSWindowProc, WNDPROC>);
static_assert(std::is_same_v<ZtLongPtr, LRESULT> && std::is_same_v<ZtUIntPtr, WPARAM>);

namespace {

WorkbookFileEntryPoints g_files;

int32_t ReadBookFile(CSSBook* book, const char* path, int32_t& fileType) {
    return g_files.readFile ? g_files.readFile(book, path, fileType) : SSErrorUnableToOpenFile;
}

int32_t WriteBookFile(CSSBook* book, ModelView* view, CSSSheet* sheet, const char* path, int32_t fileType) {
    return g_files.writeFile ? g_files.writeFile(book, view, sheet, path, fileType) : SSErrorUnableToWriteFile;
}

int32_t ReadBookMemory(CSSBook* book, HGLOBAL block, uint32_t reserved) {
    return g_files.readMemory ? g_files.readMemory(book, block, reserved) : SSErrorInvalidFile;
}

int32_t WriteBookMemory(CSSBook* book, ModelView* view, HGLOBAL& block, uint32_t reserved) {
    return g_files.writeMemory ? g_files.writeMemory(book, view, block, reserved) : SSErrorUnableToWriteFile;
}

int32_t WriteRangeFile(CSSSheet* sheet, const CSSRange& range, const char* path, int32_t fileType,
                   const char* anchor) {
    return g_files.writeRange ? g_files.writeRange(sheet, range, path, fileType, anchor)
                              : SSErrorUnableToOpenFile;
}

/// The open and save dialogs' options: overwrite prompt, no read-only box, a
/// different extension allowed, and only existing files opened.
constexpr DWORD kFileDialogOptions = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT |
                                     OFN_FILEMUSTEXIST;
static_assert(kFileDialogOptions == 0x1406);

/// The prefix of a text that names a view's workbook by the view's handle.
constexpr char kHandlePrefix[] = "/HSS:";

/// A reference on a workbook for a scope: whatever the views do meanwhile, the book
/// lives until the scope ends (and then goes if nobody else holds it).
class BookReference {
public:
    explicit BookReference(CSSBook* book) : m_book(book) {
        if (m_book)
            m_book->AddRef();
    }
    BookReference(const BookReference&) = delete;
    BookReference& operator=(const BookReference&) = delete;
    ~BookReference() {
        if (m_book)
            m_book->Release(false);
    }

private:
    CSSBook* m_book;
};

/// The 0-based index of the sheet the view shows, 0 when it shows none.
int32_t ShownSheetIndex(const ApiView& view) {
    const CSSSheet* sheet = view.GetSheet();
    return sheet ? sheet->GetIndex() : 0;
}

/// Shows sheet `sheetIndex` of `book` in `view` (the first sheet when the book has no
/// such sheet); the book is held while the view lets go of its old one, which may
/// tell other views and their hosts.
void ShowBook(ApiView& view, CSSBook* book, int32_t sheetIndex, BOOL forceReload) {
    BookReference hold(book);
    if (book && (sheetIndex < 0 || sheetIndex >= book->GetSheetCount()))
        sheetIndex = 0;
    ModelView* shown = view.GetModelView();
    shown->AttachToSheet(book, FALSE, TRUE, sheetIndex, forceReload);
    // A view that joins a workbook takes the workbook's window settings, active sheet
    // included; it is to show the sheet asked for.
    if (book && view.GetBook() == book && (view.GetSheet() == nullptr || view.GetSheet()->GetIndex() != sheetIndex))
        shown->AttachToSheet(book, FALSE, TRUE, sheetIndex, FALSE);
}

/// Reads a strict decimal number of 32 bits (digits only, at least one).
bool ParseHandleNumber(const char* digits, HSS& value) {
    if (*digits == '\0')
        return false;
    uint64_t number = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(*p - '0');
        if (number > UINT32_MAX)
            return false;
    }
    value = static_cast<HSS>(number);
    return true;
}

/// The workbook that an attach text names: an open workbook by name (at its first
/// sheet), else the workbook of the view whose handle follows "/HSS:". 6 when the
/// text is neither, the number is no live handle or its view has no open workbook:
/// the text names no workbook, whatever the reason.
int32_t BookOfAttachText(const char* text, CSSBook*& book, bool& byName) {
    if (CSSBook* named = FindBookByName(text)) {
        book = named;
        byName = true;
        return SSErrorNone;
    }
    const size_t prefixLength = sizeof kHandlePrefix - 1;
    HSS handle = 0;
    if (std::strncmp(text, kHandlePrefix, prefixLength) != 0 || !ParseHandleNumber(text + prefixLength, handle))
        return SSErrorNotFound;
    ApiView* source = ViewHandles().Find(handle);
    CSSBook* shown = source ? source->GetBook() : nullptr;
    if (shown == nullptr || !IsBookOpen(shown))
        return SSErrorNotFound;
    book = shown;
    byName = false;
    return SSErrorNone;
}

/// Whether a workbook file type can be written.
bool IsWritableFileType(int32_t type) {
    return IsFileType(type);
}

/// Whether a range can be written as that file type (text or HTML).
bool IsRangeFileType(int32_t type) {
    return IsTabbedTextFileType(type) || type == SSFileHTML || type == SSFileHTMLDataOnly;
}

/// Leaves the source's workbook copied into the destination's; 3 when memory runs out,
/// the destination then letting go of its workbook (which others may still show).
int32_t CopyBook(ApiView& destination, ApiView& source) {
    ViewCallPins sourcePins(source);
    if (destination.GetBook() != nullptr && destination.GetBook() == source.GetBook())
        destination.GetModelView()->AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE);
    CSSBook* from = source.GetBook();
    if (from == nullptr) {
        destination.GetModelView()->AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE);
        return SSErrorNone;
    }
    if (destination.GetBook() == nullptr) {
        if (const int32_t code = destination.AfterLoad(FALSE))
            return code;
    }
    ViewCallPins destinationPins(destination);
    CSSBook* to = destination.GetBook();
    try {
        to->CopyFrom(*from);
    } catch (...) {
        const int32_t code = CurrentExceptionToCode(SSErrorNoMemory);
        // What the copy left half made goes now, while the workbook still exists.
        to->PrepareForSave();
        // Other views may show this workbook: the destination only gives up its own
        // reference, and the views that stay are shown a sheet again.
        destination.GetModelView()->AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE);
        ForEachView(to->GetFirstView(), [to](ModelView* view) {
            view->AttachToSheet(to, FALSE, TRUE, view->GetWindowInfo().activeSheet, FALSE);
        });
        return code;
    }
    return SSErrorNone;
}

/// Reads a workbook for `view` through `read` (which fills the book it is given) into
/// a new workbook, whose contents the view's workbook takes only when the read
/// succeeded (a view without one is given the new workbook); the reading view then
/// shows the file's active sheet. A failed read leaves everything as it was and
/// answers the reader's code.
template <class Reader>
int32_t ReadIntoView(ApiView& view, Reader&& read) {
    ViewCallPins pins(view);
    // The reader fills a workbook of its own, emptied as for any reader: whatever it
    // meets in the file, the view's workbook is not touched until it has succeeded.
    auto loaded = std::make_unique<CSSBook>();
    loaded->SetDefaults();
    if (const int32_t code = read(*loaded))
        return code;
    if (CSSBook* book = view.GetBook()) {
        AbandonEditsOfBook(*book);
        book->TakeContentsOf(*loaded);
    } else {
        view.GetModelView()->AbandonEdit();
        // From the attach on the view holds the new workbook.
        view.GetModelView()->AttachToSheet(loaded.release(), FALSE, TRUE, 0, TRUE);
    }
    view.GetModelView()->LoadSheetSettings(TRUE);
    return SSErrorNone;
}

/// Writes the chosen path of a dialog that was answered with OK; 23 when it was not.
int32_t TakeDialogAnswer(INT_PTR answer, const FileDialog& dialog, char* buffer, int32_t size) {
    if (answer != IDOK)
        return SSErrorCancel;
    return CopyTextToBuffer(buffer, dialog.GetFileName(), size);
}

/// The initial name of a save dialog: the buffer's text, else the workbook's name.
std::string InitialSaveName(const ApiView& view, const char* buffer, int32_t size) {
    if (buffer != nullptr && size > 0) {
        // The host's buffer need not hold a terminator within its size.
        const std::string text(buffer, strnlen(buffer, static_cast<size_t>(size)));
        if (!text.empty())
            return text;
    }
    const char* name = view.GetBook() ? view.GetBook()->GetTableNameText() : nullptr;
    return name ? name : "";
}

int32_t SaveFileDialog(HSS handle, const char* title, char* buffer, int32_t size, int* fileType) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        if (fileType == nullptr || (buffer == nullptr && size > 0))
            return SSErrorBadArgument;
        ViewCallPins pins(view);
        FileDialog dialog(FALSE, InitialSaveName(view, buffer, size).c_str(), kFileDialogOptions,
                          &view.GetWindowObject());
        dialog.GetRecord().lpstrTitle = title;
        dialog.SetFileType(*fileType);
        const INT_PTR answer = view.DoModalDialog(dialog);
        if (const int32_t code = TakeDialogAnswer(answer, dialog, buffer, size))
            return code;
        *fileType = dialog.GetFileType();
        return SSErrorNone;
    });
}

} // namespace

//===-- Shared pieces ------------------------------------------------------===//

void SetWorkbookFileEntryPoints(const WorkbookFileEntryPoints& entries) {
    g_files = entries;
}

void AbandonEditsOfBook(CSSBook& book) {
    BookPin pin(&book);
    ForEachView(book.GetFirstView(), [](ModelView* view) { view->AbandonEdit(); });
}

bool ZeroReservedBytes(HGLOBAL block, uint32_t reserved) {
    if (block == nullptr || ::GlobalSize(block) < reserved)
        return false;
    if (reserved == 0)
        return true;
    void* data = ::GlobalLock(block);
    if (data == nullptr)
        return false;
    std::memset(data, 0, reserved);
    ::GlobalUnlock(block);
    return true;
}

//===-- Window and host ----------------------------------------------------===//

int32_t ZTAPI SSSetWindow(HSS handle, HWND window) {
    return SSWithPinnedViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        view.SetWindow(window);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSDetachView(HSS handle) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        ShowBook(view, nullptr, 0, FALSE);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSaveWindowInfo(HSS handle) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // What is saved is what the view shows after the pending refresh.
        SSUpdate();
        if (view.GetModelView()->IsDeletePending())
            return SSErrorBadHSS;
        view.SaveWindowInfo();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetWindowProcHook(HSS handle, SSWindowProc procedure) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        view.SetHostCallback(procedure);
        return SSErrorNone;
    });
}

namespace {

/// One message the host's procedure is handling for a window on behalf of
/// SSDefWindowProc; the records of nested hand-offs are chained on the stack.
class HostHandOff {
public:
    HostHandOff(HWND window, UINT message) noexcept
        : m_window(window), m_message(message), m_outer(s_innermost) {
        s_innermost = this;
    }
    HostHandOff(const HostHandOff&) = delete;
    HostHandOff& operator=(const HostHandOff&) = delete;
    ~HostHandOff() { s_innermost = m_outer; }

    /// Whether the host is handling this message for this window already.
    static bool IsRunning(HWND window, UINT message) noexcept {
        for (const HostHandOff* handOff = s_innermost; handOff != nullptr; handOff = handOff->m_outer)
            if (handOff->m_window == window && handOff->m_message == message)
                return true;
        return false;
    }

private:
    // Window procedures run on the user-interface thread only.
    static inline HostHandOff* s_innermost = nullptr;
    HWND m_window;
    UINT m_message;
    HostHandOff* m_outer;
};

} // namespace

LRESULT LeaveToHost(WNDPROC host, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (host == nullptr || HostHandOff::IsRunning(window, message))
        return ::DefWindowProcA(window, message, wParam, lParam);
    const HostHandOff handOff(window, message);
    return ::CallWindowProcA(host, window, message, wParam, lParam);
}

LRESULT ZTAPI SSDefWindowProc(HSS handle, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        HWND window = view.GetWindowObject().GetSafeHwnd();
        if (window == nullptr)
            return SSErrorNone;
        ViewPin pin(view.GetModelView());
        switch (message) {
        case WM_RENDERFORMAT:
            view.RenderClipboardText(static_cast<UINT>(wParam));
            break;
        case WM_RENDERALLFORMATS:
            if (::OpenClipboard(window)) {
                view.RenderClipboardText(CF_TEXT);
                ::CloseClipboard();
            }
            break;
        case WM_DESTROYCLIPBOARD:
            FlushOleClipboard();
            break;
        case WM_QUERYNEWPALETTE:
            view.OnQueryNewPalette(FALSE);
            break;
        case WM_PALETTECHANGED:
            view.OnPaletteChanged(reinterpret_cast<HWND>(wParam));
            break;
        case WM_DESTROY:
            view.CancelTracking();
            [[fallthrough]];
        case WM_CREATE:
        case WM_CLOSE:
        case WM_MOUSEACTIVATE:
        case WM_NCCREATE:
            result = LeaveToHost(view.GetHostCallback(), window, message, wParam, lParam);
            break;
        case WM_NCDESTROY:
            result = LeaveToHost(view.GetHostCallback(), window, message, wParam, lParam);
            // The handle dies with this message and may soon name another window.
            if (view.GetWindowObject().GetSafeHwnd() == window)
                view.SetWindow(nullptr);
            break;
        default:
            // A host procedure that is its own hook hands back what the view left to
            // it: the view has handled the message once already.
            if (HostHandOff::IsRunning(window, message))
                result = ::DefWindowProcA(window, message, wParam, lParam);
            else
                result = view.GetWindowObject().SendDirect(message, wParam, lParam);
            break;
        }
        return SSErrorNone;
    });
    return result;
}

//===-- Workbooks of views -------------------------------------------------===//

int32_t ZTAPI SSAttach(HSS handle, const char* text) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        if (text == nullptr)
            return SSErrorBadArgument;
        CSSBook* book = nullptr;
        bool byName = false;
        if (const int32_t code = BookOfAttachText(text, book, byName))
            return code;
        ViewCallPins pins(view);
        ShowBook(view, book, byName ? 0 : ShownSheetIndex(view), FALSE);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSAttachToSS(HSS handle, HSS sourceHandle) {
    return SSWithTwoViews(handle, sourceHandle, [&](ApiView& view, ApiView& source) -> int32_t {
        CSSBook* book = source.GetBook();
        if (book == nullptr)
            return SSErrorNoTable;
        ViewCallPins pins(view);
        ViewCallPins sourcePins(source);
        source.SaveWindowInfo();
        ShowBook(view, book, ShownSheetIndex(source), TRUE);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSwapTables(HSS handle, HSS otherHandle) {
    return SSWithTwoViews(handle, otherHandle, [&](ApiView& first, ApiView& second) -> int32_t {
        if (&first == &second)
            return SSErrorNone;
        ViewCallPins firstPins(first);
        ViewCallPins secondPins(second);
        CSSBook* firstBook = first.GetBook();
        CSSBook* secondBook = second.GetBook();
        const int32_t firstIndex = ShownSheetIndex(first);
        const int32_t secondIndex = ShownSheetIndex(second);
        // The first workbook has no view at all between the two attaches.
        BookReference holdFirst(firstBook);
        ShowBook(first, secondBook, secondIndex, TRUE);
        ShowBook(second, firstBook, firstIndex, TRUE);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSCopyAll(HSS destinationHandle, HSS sourceHandle) {
    return SSWithTwoViews(destinationHandle, sourceHandle,
                          [&](ApiView& destination, ApiView& source) -> int32_t {
                              if (&destination == &source)
                                  return SSErrorNone;
                              ViewCallPins destinationPins(destination);
                              return CopyBook(destination, source);
                          });
}

//===-- Notifications and callbacks ----------------------------------------===//

int32_t ZTAPI SSSetNotifySink(HSS handle, void* sink) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        view.SetNotifySink(static_cast<BookNotify*>(sink));
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetNotifyEnabled(HSS handle, int32_t code, BOOL enabled) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        if (code < 0)
            return SSErrorBadArgument;
        return view.SetNotifyEnable(static_cast<UINT>(code), enabled);
    });
}

int32_t ZTAPI SSGetNotifyEnabled(HSS handle, int32_t code, BOOL* enabled) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        if (code < 0 || enabled == nullptr)
            return SSErrorBadArgument;
        BOOL flag = FALSE;
        if (const int32_t result = view.GetNotifyEnable(static_cast<UINT>(code), flag))
            return result;
        *enabled = flag;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetUpdateCallback(HSS handle, SSUpdateCallback callback, void* data) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        view.SetUpdateCallback(callback, data);
        return SSErrorNone;
    });
}

//===-- Files and memory blocks --------------------------------------------===//

int32_t ZTAPI SSRead(HSS handle, const char* path, int* fileType) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        if (path == nullptr || fileType == nullptr)
            return SSErrorBadArgument;
        // An edit that runs now belongs to the contents about to be read over.
        view.GetModelView()->AbandonEdit();
        int32_t typeRead = 0;
        const int32_t code =
            ReadIntoView(view, [&](CSSBook& book) { return ReadBookFile(&book, path, typeRead); });
        if (code == SSErrorNone)
            *fileType = typeRead;
        return code;
    });
}

int32_t ZTAPI SSReadFromBlob(HSS handle, void* block, uint32_t reserved) {
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        if (block == nullptr || reserved > kMaxBlobReserved)
            return SSErrorBadArgument;
        HGLOBAL memory = static_cast<HGLOBAL>(block);
        // A block that ends within the reserved bytes holds no workbook at all.
        if (::GlobalSize(memory) < reserved)
            return SSErrorInvalidFile;
        return ReadIntoView(view, [&](CSSBook& book) { return ReadBookMemory(&book, memory, reserved); });
    });
}

int32_t ZTAPI SSWriteToBlob(HSS handle, void** block, uint32_t reserved) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        if (block == nullptr || reserved > kMaxBlobReserved)
            return SSErrorBadArgument;
        ViewCallPins pins(view);
        HGLOBAL written = nullptr;
        if (const int32_t code = WriteBookMemory(view.GetBook(), view.GetModelView(), written, reserved)) {
            if (written)
                ::GlobalFree(written);
            return code;
        }
        // The host gets its header room clean, whatever the writer left there.
        if (!ZeroReservedBytes(written, reserved)) {
            if (written)
                ::GlobalFree(written);
            return SSErrorUnableToWriteFile;
        }
        *block = written;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSWrite(HSS handle, const char* path, int32_t fileType) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        if (!IsWritableFileType(fileType) || path == nullptr)
            return SSErrorBadArgument;
        ViewCallPins pins(view);
        return WriteBookFile(view.GetBook(), view.GetModelView(), view.GetSheet(), path, fileType);
    });
}

int32_t ZTAPI SSWriteRange(HSS handle, int32_t sheet, int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                           const char* path, int32_t fileType, const char* anchor) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        if (const int32_t code = SSCheckRange(row1, col1, row2, col2))
            return code;
        if (const int32_t code = SSCheckSheet(view, sheet))
            return code;
        if (!IsRangeFileType(fileType) || path == nullptr)
            return SSErrorBadArgument;
        ViewCallPins pins(view);
        CSSSheet* target = view.GetBook()->GetSheet(sheet);
        if (target == nullptr)
            return SSErrorBadArgument;
        const CSSRange range(static_cast<int16_t>(row1), static_cast<int16_t>(col1), static_cast<int16_t>(row2),
                             static_cast<int16_t>(col2));
        return WriteRangeFile(target, range, path, fileType, anchor);
    });
}

int32_t ZTAPI SSGetCompressed(HSS handle, BOOL* compressed) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        if (compressed == nullptr)
            return SSErrorBadArgument;
        *compressed = (view.GetBook()->GetFlags() & kBookCompressedFiles) ? TRUE : FALSE;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetCompressed(HSS handle, BOOL compressed) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        CSSBook* book = view.GetBook();
        const bool wasCompressed = (book->GetFlags() & kBookCompressedFiles) != 0;
        if (wasCompressed == (compressed != FALSE))
            return SSErrorNone;
        ViewCallPins pins(view);
        if (compressed)
            book->AddFlags(kBookCompressedFiles);
        else
            book->ClearFlags(kBookCompressedFiles);
        book->InvalidateViews();
        return SSErrorNone;
    });
}

//===-- File dialogs -------------------------------------------------------===//

int32_t ZTAPI SSOpenFileDlg(const char* title, HWND owner, char* buffer, int32_t size) {
    return SSGuard([&]() -> int32_t {
        EmptyTextBuffer(buffer, size);
        if (buffer == nullptr && size > 0)
            return SSErrorBadArgument;
        FileDialog dialog(TRUE, nullptr, kFileDialogOptions, nullptr);
        dialog.GetRecord().hwndOwner = owner;
        dialog.GetRecord().lpstrTitle = title;
        dialog.SetFileType(SSFileZentab3);
        return TakeDialogAnswer(dialog.DoModal(), dialog, buffer, size);
    });
}

int32_t ZTAPI SSSaveFileDlg(HSS handle, const char* title, char* buffer, int32_t size, int* fileType) {
    // Emptied first, so the dialog always proposes the workbook's name.
    EmptyTextBuffer(buffer, size);
    return SaveFileDialog(handle, title, buffer, size, fileType);
}

int32_t ZTAPI SSSaveFileDlgEx(HSS handle, const char* title, char* buffer, int32_t size, int* fileType) {
    return SaveFileDialog(handle, title, buffer, size, fileType);
}
