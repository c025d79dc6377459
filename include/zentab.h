/*===- include/zentab.h - The workbook API of zentab.dll, for C hosts -----===*
 *
 * Every function here is exported from zentab.dll by its name. Each takes a view
 * handle first (HSS, made by SSNewView and released by SSDeleteView) and answers 0
 * or an error code; the code is also the id of its message (SSErrorNumberToText).
 * Sheets, rows and columns are numbered from 1. Text is NUL-terminated in the ANSI
 * code page; text going out is copied into the caller's buffer of a given size, cut
 * at a character boundary and terminated when it does not fit (the code is then
 * ZT_ERROR_BUF_TOO_SHORT).
 *
 * The header is plain C89 and needs no other header: a window is passed as the
 * same HWND that <windows.h> declares.
 *
 *===----------------------------------------------------------------------===*/
#ifndef ZENTAB_H
#define ZENTAB_H

#ifdef __cplusplus
extern "C" {
#endif

/* The calling convention of the exports: the system's own (one convention on x64). */
#if defined(_WIN64)
#define ZTAPI
#else
#define ZTAPI __stdcall
#endif

/* A view handle: a 32-bit unsigned number; 0 is never a view. */
typedef unsigned int HSS;

/* The window type of <windows.h> (STRICT), declared here without it. */
struct HWND__;

/* The error codes: what the functions answer. Automation reports 20000 plus the code. */
#define ZT_ERROR_NONE 0
#define ZT_ERROR_GENERAL 1
#define ZT_ERROR_BAD_ARGUMENT 2
#define ZT_ERROR_NO_MEMORY 3
#define ZT_ERROR_BAD_FORMULA 4
#define ZT_ERROR_BUF_TOO_SHORT 5
#define ZT_ERROR_NOT_FOUND 6
#define ZT_ERROR_BAD_RC 7
#define ZT_ERROR_BAD_HSS 8
#define ZT_ERROR_TOO_MANY_HSS 9
#define ZT_ERROR_NO_TABLE 10
#define ZT_ERROR_UNABLE_TO_OPEN_FILE 11
#define ZT_ERROR_INVALID_FILE 12
#define ZT_ERROR_INSERT_SHIFT_OFF_TABLE 13
#define ZT_ERROR_ONLY_ONE_RANGE 14
#define ZT_ERROR_NOTHING_TO_PASTE 15
#define ZT_ERROR_BAD_NUMBER_FORMAT 16
#define ZT_ERROR_TOO_MANY_FONTS 17
#define ZT_ERROR_TOO_MANY_SELECTED_RANGES 18
#define ZT_ERROR_UNABLE_TO_WRITE_FILE 19
#define ZT_ERROR_NO_TRANSACTION 20
#define ZT_ERROR_NOTHING_TO_PRINT 21
#define ZT_ERROR_PRINT_MARGINS_DONT_FIT 22
#define ZT_ERROR_CANCEL 23
#define ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER 24
#define ZT_ERROR_STRING_TOO_LONG 25
#define ZT_ERROR_FORMULA_TOO_LONG 26
#define ZT_ERROR_UNABLE_TO_OPEN_CLIPBOARD 27
#define ZT_ERROR_PASTE_WOULD_OVERFLOW_SHEET 28
#define ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED 29
#define ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED 30
#define ZT_ERROR_INVALID_NAME 31
#define ZT_ERROR_CANNOT_DELETE_NAME_IN_USE 32
#define ZT_ERROR_UNABLE_TO_FIND_NAME 33
#define ZT_ERROR_NO_WINDOW 34
#define ZT_ERROR_SELECTION 35
#define ZT_ERROR_TOO_MANY_OBJECTS 36
#define ZT_ERROR_INVALID_OBJECT_TYPE 37
#define ZT_ERROR_OBJECT_NOT_FOUND 38
#define ZT_ERROR_INVALID_REQUEST 39
#define ZT_ERROR_BAD_VALIDATION_RULE 40
#define ZT_ERROR_BAD_INPUT_MASK 41
#define ZT_ERROR_VALIDATION_FAILED 42
#define ZT_ERROR_NO_ODBC_CONNECTION 43
#define ZT_ERROR_UNABLE_TO_LOAD_ODBC 44
#define ZT_ERROR_UNSUPPORTED_FEATURE 45
#define ZT_ERROR_BAD_ARRAY 46
#define ZT_ERROR_INVALID_ODBC_PARAMETER_BINDING 47
#define ZT_ERROR_INVALID_STATEMENT_HANDLE 48
#define ZT_ERROR_BAD_PREPARE_STATEMENT 49
#define ZT_ERROR_NOT_AVAILABLE_IN_SAFE_MODE 50

/* Cell types (SSGetType): a formula cell gives the negated type of its value. */
#define ZT_CELL_EMPTY 0
#define ZT_CELL_NUMBER 1
#define ZT_CELL_TEXT 2
#define ZT_CELL_LOGICAL 3
#define ZT_CELL_ERROR 4

/* ---- Version, limits and messages ---- */

/* 0x0500. */
unsigned short ZTAPI SSVersion(void);
/* Rows (16384) and columns (256) of a sheet. */
int ZTAPI SSMaxRows(void);
int ZTAPI SSMaxCols(void);
/* The message of a code ("No error." for 0, empty for 1); 2 outside 0..50. */
int ZTAPI SSErrorNumberToText(int code, char* buffer, int size);
/* Shows the message of a code in a box owned by `owner`; nothing for 0 and 23. */
int ZTAPI SSErrorMessageBox(HSS hss, int code, struct HWND__* owner);

/* ---- Views ---- */

/* A new view on `window` (may be 0); it gets a default workbook at its first call. */
int ZTAPI SSNewView(struct HWND__* window, HSS* hss);
/* Destroys the view; 0 does nothing. With `notify` the workbook's other views hear it. */
int ZTAPI SSDeleteView(HSS hss, int notify);
/* Resets the view's workbook to a new default one (shared views see the reset). */
int ZTAPI SSInitTable(HSS hss);

/* ---- Cell content: the active cell ---- */

int ZTAPI SSGetText(HSS hss, char* buffer, int size);
int ZTAPI SSGetFormattedText(HSS hss, char* buffer, int size);
int ZTAPI SSGetNumber(HSS hss, double* number);
int ZTAPI SSGetLogical(HSS hss, int* logical);
int ZTAPI SSGetFormula(HSS hss, char* buffer, int size);
int ZTAPI SSGetFormulaLocal(HSS hss, char* buffer, int size);
int ZTAPI SSGetEntry(HSS hss, char* buffer, int size);
int ZTAPI SSGetType(HSS hss, int* type);
int ZTAPI SSSetText(HSS hss, const char* text);
int ZTAPI SSSetNumber(HSS hss, double number);
int ZTAPI SSSetLogical(HSS hss, int logical);
int ZTAPI SSSetFormula(HSS hss, const char* text);
int ZTAPI SSSetFormulaLocal(HSS hss, const char* text);
int ZTAPI SSSetEntry(HSS hss, const char* text);

/* ---- Cell content: a row and column of the shown sheet ---- */

int ZTAPI SSGetTextRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetFormattedTextRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetNumberRC(HSS hss, int row, int col, double* number);
int ZTAPI SSGetLogicalRC(HSS hss, int row, int col, int* logical);
int ZTAPI SSGetFormulaRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetFormulaLocalRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetEntryRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetTypeRC(HSS hss, int row, int col, int* type);
int ZTAPI SSSetTextRC(HSS hss, int row, int col, const char* text);
int ZTAPI SSSetNumberRC(HSS hss, int row, int col, double number);
int ZTAPI SSSetLogicalRC(HSS hss, int row, int col, int logical);
int ZTAPI SSSetFormulaRC(HSS hss, int row, int col, const char* text);
int ZTAPI SSSetFormulaLocalRC(HSS hss, int row, int col, const char* text);
int ZTAPI SSSetEntryRC(HSS hss, int row, int col, const char* text);

/* ---- Cell content: a sheet, row and column ---- */

int ZTAPI SSGetTextSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetFormattedTextSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetNumberSRC(HSS hss, int sheet, int row, int col, double* number);
int ZTAPI SSGetLogicalSRC(HSS hss, int sheet, int row, int col, int* logical);
int ZTAPI SSGetFormulaSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetFormulaLocalSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetEntrySRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetTypeSRC(HSS hss, int sheet, int row, int col, int* type);
int ZTAPI SSSetTextSRC(HSS hss, int sheet, int row, int col, const char* text);
int ZTAPI SSSetNumberSRC(HSS hss, int sheet, int row, int col, double number);
int ZTAPI SSSetLogicalSRC(HSS hss, int sheet, int row, int col, int logical);
int ZTAPI SSSetFormulaSRC(HSS hss, int sheet, int row, int col, const char* text);
int ZTAPI SSSetFormulaLocalSRC(HSS hss, int sheet, int row, int col, const char* text);
int ZTAPI SSSetEntrySRC(HSS hss, int sheet, int row, int col, const char* text);

/* ---- Recalculation, references, extent and twips ---- */

/* Recalculates the workbook when a recalculation is pending, automatic or not. */
int ZTAPI SSCheckRecalc(HSS hss);
/* The A1 reference of a cell; with `absolute` nonzero as $A$1. */
int ZTAPI SSFormatRCNr(HSS hss, int row, int col, int absolute, char* buffer, int size);
/* The last row with a row slot, the last column with a cell slot; 0 when none. */
int ZTAPI SSGetLastRow(HSS hss, int* row);
int ZTAPI SSGetLastCol(HSS hss, int* col);
int ZTAPI SSGetLastColForRow(HSS hss, int row, int* col);
/* The cell under a point in twips; row (column) 0 over the column (row) headings. */
int ZTAPI SSTwipsToRC(HSS hss, int x, int y, int* row, int* col);
/* A range's position and size in twips and whether it is shown; -1 means all. */
int ZTAPI SSRangeToTwips(HSS hss, int row1, int col1, int row2, int col2, int* x, int* y, int* width,
                         int* height, int* shown);

/* ---- The workbook's name ---- */

/* Names the view's workbook (null: no name), the name that links find it by; the
   external references that named it by its old name follow. 3 when it cannot be kept. */
int ZTAPI SSSetTableName(HSS hss, const char* name);
/* The workbook's name, empty when it has none. */
int ZTAPI SSGetTableName(HSS hss, char* buffer, int size);

/* ---- Live links to ranges ----
 *
 * A link names an open workbook (by its name, or by the workbook itself for callers
 * inside the module) and a reference text, resolved in the workbook as a formula at
 * A1 on its first sheet: "A1:B4", "Sheet2!C3", a defined name. The idle pass
 * (SSUpdate) resolves a new link, and again each one whose workbook was recalculated
 * or renamed, then calls the link's callback: with ZT_LINK_RANGES_CHANGED when the
 * resolved ranges differ from the ones reported before, then with
 * ZT_LINK_DATA_CHANGED. A link whose workbook is not open gets no call. The callback
 * may delete any link, its own included; a deleted link is not called again. */

/* A link handle: a 32-bit number; 0 is never a link. */
typedef unsigned int HSSLINK;

/* One resolved range: 1-based first row and column, number of rows and columns. */
typedef struct SSLinkRange {
    int firstRow;
    int firstCol;
    int rows;
    int cols;
} SSLinkRange;

/* The resolved ranges of a link. */
typedef struct SSLinkRangeList {
    int count;
    const SSLinkRange* ranges;
} SSLinkRangeList;

/* What a callback receives: the link and its ranges, valid during the call. */
typedef struct SSLinkInfo {
    HSSLINK link;
    const SSLinkRangeList* rangeList;
} SSLinkInfo;

/* Kinds of SSLinkData. */
#define ZT_LINK_EMPTY 0
#define ZT_LINK_NUMBER 1
#define ZT_LINK_TEXT 2
#define ZT_LINK_ERROR 3
#define ZT_LINK_LOGICAL 4

/* Longest text of a cell, in bytes, without its NUL. */
#define ZT_LINK_MAX_TEXT 255

/* One cell read through a link: the kind, then for a number the double, for a text
   the NUL-terminated text, for a logical 0 or 1; nothing for empty and error cells. */
typedef struct SSLinkData {
    int kind;
    int reserved;
    union {
        double number;
        char text[ZT_LINK_MAX_TEXT + 1];
        int logical;
    } value;
} SSLinkData;

/* Reasons of a callback. */
#define ZT_LINK_RANGES_CHANGED 0
#define ZT_LINK_DATA_CHANGED 1

/* The callback of a link; its result is not used. */
typedef int(ZTAPI* SSLinkCallback)(void* userData, int reason, const SSLinkInfo* info);

/* A new link to `reference` in the open workbook named `bookName` (SSSetTableName);
   the workbook need not be open yet. 0 with the handle in *link; 2 when an argument
   is null; 3 when memory ran out (*link is then 0). */
int ZTAPI SSLinkNewEx(const char* bookName, const char* reference, SSLinkCallback callback, void* userData,
                      HSSLINK* link);
/* The same for a workbook of the module given by its address, which must be open (2
   otherwise); delete the link before the workbook goes. */
int ZTAPI SSLinkNewInternal(void* book, const char* reference, SSLinkCallback callback, void* userData,
                            HSSLINK* link);
/* Deletes the link; 0 and unknown handles are ignored. Always 0. */
int ZTAPI SSLinkDelete(HSSLINK link);
/* Reads one cell: indexes[0] is the 1-based range, indexes[1] and indexes[2] the
   1-based row and column from the range's first cell (they may lie beyond its
   size). 0 (kind ZT_LINK_EMPTY for a cell that is not there or a link without
   ranges); 2 for an unknown link or a null pointer, with kind ZT_LINK_EMPTY when
   `data` is given. */
int ZTAPI SSLinkGetData(HSSLINK link, const int* indexes, SSLinkData* data);
/* The link's first range as tab-separated plain values (with `raw`: numbers, logicals
   as 1 or 0 and other values in double quotes) in a new global memory block (an
   HGLOBAL) that the caller frees. 0; 1 when the link has no range or no block could
   be made; 2 for an unknown link or a null pointer. *memory is 0 unless 0 is
   returned. */
int ZTAPI SSLinkGetTabbedText(HSSLINK link, int raw, void** memory);

/* ---- The idle pass ---- */

/* Recalculates, repaints and notifies what changes have marked, for every open
   workbook; returns at once when called from inside a running pass or while held off. */
void ZTAPI SSUpdate(void);
/* Holds the idle pass off until SSIdleUnlock; the hold count before the call. */
int ZTAPI SSIdleLock(void);
/* Drops one hold of SSIdleLock; never below none. */
void ZTAPI SSIdleUnlock(void);

/* ---- Views, windows, workbooks and files ----
 *
 * A view's workbook may be shared: SSAttach and SSAttachToSS show another view's
 * workbook, SSSwapTables exchanges two views' workbooks and SSCopyAll copies one into
 * another. A workbook lives while a view holds it. Reading a file or a memory block
 * replaces the workbook's contents only once the whole file was read: a file that
 * cannot be opened or read leaves the workbook as it was. */

/* Window-procedure types of <windows.h> (LRESULT, WPARAM, LPARAM), declared here
   without it. */
#if defined(_WIN64)
#if defined(__GNUC__)
__extension__ typedef long long ZtLongPtr;
__extension__ typedef unsigned long long ZtUIntPtr;
#else
typedef __int64 ZtLongPtr;
typedef unsigned __int64 ZtUIntPtr;
#endif
#else
typedef long ZtLongPtr;
typedef unsigned int ZtUIntPtr;
#endif
/* A window procedure (WNDPROC). */
typedef ZtLongPtr(ZTAPI* SSWindowProc)(struct HWND__* window, unsigned int message, ZtUIntPtr wParam,
                                       ZtLongPtr lParam);
/* Called with its data after each refresh of the view by the idle pass. */
typedef void(ZTAPI* SSUpdateCallback)(void* data);

/* File types. */
#define ZT_FILE_ZENTAB 1
#define ZT_FILE_EXCEL4 2
#define ZT_FILE_TABBED_TEXT 3
#define ZT_FILE_EXCEL5 4
#define ZT_FILE_ZENTAB3 5
#define ZT_FILE_TABBED_TEXT_VALUES_ONLY 6
#define ZT_FILE_HTML 9
#define ZT_FILE_HTML_DATA_ONLY 10

/* Binds the view to `window` (0 detaches it); the host keeps owning the window. */
int ZTAPI SSSetWindow(HSS hss, struct HWND__* window);
/* The view leaves its workbook (released with its last view) and stays alive. */
int ZTAPI SSDetachView(HSS hss);
/* Stores the view's placement, scroll position and selection into the workbook. */
int ZTAPI SSSaveWindowInfo(HSS hss);
/* The host's procedure, which SSDefWindowProc calls for the messages it leaves. */
int ZTAPI SSSetWindowProcHook(HSS hss, SSWindowProc procedure);
/* The view's default window procedure; 0 for a view without a window. */
ZtLongPtr ZTAPI SSDefWindowProc(HSS hss, unsigned int message, ZtUIntPtr wParam, ZtLongPtr lParam);
/* Shows the open workbook named `text` at its first sheet, or, for "/HSS:" and the
   decimal handle of another view, that view's workbook at the sheet index this view
   shows (the first sheet beyond its sheets). 6 when the text names neither, 8 for a
   handle that names no view. */
int ZTAPI SSAttach(HSS hss, const char* text);
/* Shows the source view's workbook at the source's sheet; 10 when it has none. */
int ZTAPI SSAttachToSS(HSS hss, HSS source);
/* The two views exchange workbooks, each showing the sheet index the other showed. */
int ZTAPI SSSwapTables(HSS hss, HSS other);
/* Copies the source view's workbook into the destination's (a new one when it has
   none; a shared one is left first). 3 when memory runs out: the destination is then
   left without a workbook, which its other views keep. */
int ZTAPI SSCopyAll(HSS destination, HSS source);
/* The host's notification sink (a BookNotify of the control; 0: none). */
int ZTAPI SSSetNotifySink(HSS hss, void* sink);
/* Whether the view sends notification `code` (1024 to 1056, else 2). */
int ZTAPI SSSetNotifyEnabled(HSS hss, int code, int enabled);
int ZTAPI SSGetNotifyEnabled(HSS hss, int code, int* enabled);
/* The function the view calls after each refresh (0: none). */
int ZTAPI SSSetUpdateCallback(HSS hss, SSUpdateCallback callback, void* data);
/* Reads a workbook file (its reader chosen by its contents) and writes its type. 11
   when it cannot be opened, 12 when it is not a valid file. */
int ZTAPI SSRead(HSS hss, const char* path, int* fileType);
/* Reads a workbook from a global memory block (an HGLOBAL) after `reserved` leading
   bytes: 12 when they pass the block's end, 2 when the count is beyond 2^31 - 1. */
int ZTAPI SSReadFromBlob(HSS hss, void* block, unsigned int reserved);
/* Writes the workbook as type 5 into a new global memory block that begins with
   `reserved` zero bytes (2 beyond 2^31 - 1); the caller frees the block. */
int ZTAPI SSWriteToBlob(HSS hss, void** block, unsigned int reserved);
/* Writes the workbook (for text and HTML the shown sheet) as type 1 to 6, 9 or 10. */
int ZTAPI SSWrite(HSS hss, const char* path, int fileType);
/* Writes a range of a sheet as type 3, 6, 9 or 10, or merges the HTML table into the
   page at `anchor` (may be 0). */
int ZTAPI SSWriteRange(HSS hss, int sheet, int row1, int col1, int row2, int col2, const char* path,
                       int fileType, const char* anchor);
/* Whether native files are written as flat files with compact record headers. */
int ZTAPI SSGetCompressed(HSS hss, int* compressed);
int ZTAPI SSSetCompressed(HSS hss, int compressed);
/* The open-file dialog (owned by `owner`); the chosen path, or 23 when cancelled. */
int ZTAPI SSOpenFileDlg(const char* title, struct HWND__* owner, char* buffer, int size);
/* The save dialog proposing the workbook's name; the chosen path and type. */
int ZTAPI SSSaveFileDlg(HSS hss, const char* title, char* buffer, int size, int* fileType);
/* The same proposing the buffer's name (the workbook's when the buffer is empty). */
int ZTAPI SSSaveFileDlgEx(HSS hss, const char* title, char* buffer, int size, int* fileType);

#ifdef __cplusplus
}
#endif

#endif /* ZENTAB_H */
