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

/***********************************************************************
 *           SSVersion
 *
 * Gives the version of the API.
 *
 * PARAMS
 *  None.
 *
 * RETURNS
 *  Success: The version number, 0x0500.
 */
unsigned short ZTAPI SSVersion(void);

/***********************************************************************
 *           SSMaxRows
 *
 * Gives the number of rows of a sheet.
 *
 * PARAMS
 *  None.
 *
 * RETURNS
 *  Success: 16384.
 */
int ZTAPI SSMaxRows(void);

/***********************************************************************
 *           SSMaxCols
 *
 * Gives the number of columns of a sheet.
 *
 * PARAMS
 *  None.
 *
 * RETURNS
 *  Success: 256.
 */
int ZTAPI SSMaxCols(void);

/***********************************************************************
 *           SSErrorNumberToText
 *
 * Copies the message of an error code into a buffer: "No error." for
 * ZT_ERROR_NONE, the empty text for ZT_ERROR_GENERAL, which has no message. The
 * message comes from the resources of the user's language where there are some,
 * else from the library's own.
 *
 * PARAMS
 *  code   [I] The error code, 0 to 50.
 *  buffer [O] Receives the message; emptied first.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for a code outside 0 to 50, or a null buffer
 *             with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the message does not fit (it is cut
 *             and terminated; a size of 0 or below writes nothing).
 */
int ZTAPI SSErrorNumberToText(int code, char* buffer, int size);

/***********************************************************************
 *           SSErrorMessageBox
 *
 * Shows the message of an error code in a message box. Nothing is shown for
 * ZT_ERROR_NONE and ZT_ERROR_CANCEL. The view need not have a workbook; none is
 * made for it.
 *
 * PARAMS
 *  hss   [I] The view that shows the box.
 *  code  [I] The error code, 0 to 50.
 *  owner [I] The window that owns the box.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for a code outside 0 to 50 (tested before
 *             the handle).
 *           ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSErrorMessageBox(HSS hss, int code, struct HWND__* owner);

/* ---- Views ---- */

/***********************************************************************
 *           SSNewView
 *
 * Makes a new view on a window. The view has no workbook until its first call
 * that needs one, which gives it a default workbook of one empty sheet.
 *
 * PARAMS
 *  window [I] The window the view draws in; may be null.
 *  hss    [O] Receives the handle of the new view; 0 on failure.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for a null hss (nothing is written).
 *           ZT_ERROR_TOO_MANY_HSS when the table of view handles is full.
 *           ZT_ERROR_NO_MEMORY when the view could not be made; a half-made
 *             view is destroyed again.
 */
int ZTAPI SSNewView(struct HWND__* window, HSS* hss);

/***********************************************************************
 *           SSDeleteView
 *
 * Destroys a view. Its handle is released first, so it never designates a view
 * again. The workbook loses the view and goes with its last one.
 *
 * PARAMS
 *  hss    [I] The view; 0 does nothing.
 *  notify [I] Nonzero to tell the workbook's other views that this one is
 *             gone.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, also for a handle of 0.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSDeleteView(HSS hss, int notify);

/***********************************************************************
 *           SSInitTable
 *
 * Resets the view's workbook to a new default one. A workbook the view shares
 * is cleared in place, so every view sharing it sees the reset and loses the
 * edit it had in progress; a view without a workbook gets a new one. The view
 * and the workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when the new workbook could not be made.
 */
int ZTAPI SSInitTable(HSS hss);

/* ---- Cell content: the active cell ---- */

/***********************************************************************
 *           SSGetText
 *
 * Copies the value of the active cell of the shown sheet into a buffer as plain
 * text (empty for an empty cell). A formula cell is brought up to date first
 * when automatic recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing).
 */
int ZTAPI SSGetText(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetFormattedText
 *
 * Copies the value of the active cell of the shown sheet into a buffer as its
 * number format shows it. A formula cell is brought up to date first when
 * automatic recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing).
 */
int ZTAPI SSGetFormattedText(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetNumber
 *
 * Reads the value of the active cell of the shown sheet as a number: a text or
 * logical value converted, 0 for an empty cell or a text that is no number. A
 * formula cell is brought up to date fi st when automatic recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  number [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null number (tested after the cell).
 */
int ZTAPI SSGetNumber(HSS hss, double* number);

/***********************************************************************
 *           SSGetLogical
 *
 * Reads the truth of the value of the active cell of the shown sheet: 1 or 0 (0
 * for an empty cell). A formula cell is brought up to date first when automatic
 * recalculation is on.
 *
 * PARAMS
 *  hss     [I] The view.
 *  logical [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null logical (tested after the cell).
 */
int ZTAPI SSGetLogical(HSS hss, int* logical);

/***********************************************************************
 *           SSGetFormula
 *
 * Copies the formula of the active cell of the shown sheet into a buffer, in
 * English and without "="; empty for a cell without a formula. Nothing is
 * recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetFormula(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetFormulaLocal
 *
 * Copies the formula of the active cell of the shown sheet into a buffer, in
 * the user's language and without "="; empty for a cell without a formula.
 * Nothing is recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetFormulaLocal(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetEntry
 *
 * Copies the entry text of the active cell of the shown sheet into a buffer:
 * what the in-cell editor shows and accepts ("=" and the formula for a formula
 * cell; empty for a hidden formula on a protected sheet). Nothing is
 * recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetEntry(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetType
 *
 * Reads the type of the active cell of the shown sheet: ZT_CELL_EMPTY,
 * ZT_CELL_NUMBER, ZT_CELL_TEXT, ZT_CELL_LOGICAL or ZT_CELL_ERROR; for a formula
 * cell the type of its value negated (a blank value is ZT_CELL_EMPTY). A
 * formula cell is brought up to date first when automatic recalculation is on.
 *
 * PARAMS
 *  hss  [I] The view.
 *  type [O] Receives the type; set to 0 before anything else.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for a null type (tested first).
 *           ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSGetType(HSS hss, int* type);

/***********************************************************************
 *           SSSetText
 *
 * Stores a text in the active cell of the shown sheet as a constant: it is not
 * parsed. The change is made on every sheet selected in the view, in the order
 * of the sheets; the first sheet that fails stops it, and the sheets before it
 * keep the change. Locked cells of a protected sheet are changed like any
 * other.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The text, up to 255 bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_STRING_TOO_LONG for a text longer than 255 bytes.
 */
int ZTAPI SSSetText(HSS hss, const char* text);

/***********************************************************************
 *           SSSetNumber
 *
 * Stores a number in the active cell of the shown sheet. The change is made on
 * every sheet selected in the view, in the order of the sheets; the first sheet
 * that fails stops it, and the sheets before it keep the change. Locked cells
 * of a protected sheet are changed like any other.
 *
 * PARAMS
 *  hss    [I] The view.
 *  number [I] The number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetNumber(HSS hss, double number);

/***********************************************************************
 *           SSSetLogical
 *
 * Stores a logical value in the active cell of the shown sheet. The change is
 * made on every sheet selected in the view, in the order of the sheets; the
 * first sheet that fails stops it, and the sheets before it keep the change.
 * Locked cells of a protected sheet are changed like any other.
 *
 * PARAMS
 *  hss     [I] The view.
 *  logical [I] Nonzero for true.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetLogical(HSS hss, int logical);

/***********************************************************************
 *           SSSetFormula
 *
 * Compiles a formula given in English and stores it in the active cell of the
 * shown sheet. The change is made on every sheet selected in the view, in the
 * order of the sheets; the first sheet that fails stops it, and the sheets
 * before it keep the change. Locked cells of a protected sheet are changed like
 * any other.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The formula.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_FORMULA_TOO_LONG for a text longer than 1023 bytes.
 *           ZT_ERROR_BAD_FORMULA, or another code of the parser, for a text
 *             that does not parse.
 */
int ZTAPI SSSetFormula(HSS hss, const char* text);

/***********************************************************************
 *           SSSetFormulaLocal
 *
 * Compiles a formula given in the user's language and stores it in the active
 * cell of the shown sheet. The change is made on every sheet selected in the
 * view, in the order of the sheets; the first sheet that fails stops it, and
 * the sheets before it keep the change. Locked cells of a protected sheet are
 * changed like any other.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The formula.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_FORMULA_TOO_LONG for a text longer than 1023 bytes.
 *           ZT_ERROR_BAD_FORMULA, or another code of the parser, for a text
 *             that does not parse.
 */
int ZTAPI SSSetFormulaLocal(HSS hss, const char* text);

/***********************************************************************
 *           SSSetEntry
 *
 * Enters a text in the active cell of the shown sheet as the user would type
 * it: a leading "=" makes a formula, else the text is read as a number, date,
 * time, logical, error or text (and may give the cell the number format it
 * implies). The change is made on every sheet selected in the view, in the
 * order of the sheets; the first sheet that fails stops it, and the sheets
 * before it keep the change. Locked cells of a protected sheet are changed like
 * any other.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The entry.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_STRING_TOO_LONG, ZT_ERROR_FORMULA_TOO_LONG or
 *             ZT_ERROR_BAD_FORMULA as for the text and formula setters.
 *           ZT_ERROR_VALIDATION_FAILED when a validation rule refuses the
 *             entry.
 */
int ZTAPI SSSetEntry(HSS hss, const char* text);

/* ---- Cell content: a row and column of the shown sheet ---- */

/***********************************************************************
 *           SSGetTextRC
 *
 * Copies the value of a cell of the shown sheet into a buffer as plain text
 * (empty for an empty cell). A formula cell is brought up to date first when
 * automatic recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing).
 */
int ZTAPI SSGetTextRC(HSS hss, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetFormattedTextRC
 *
 * Copies the value of a cell of the shown sheet into a buffer as its number
 * format shows it. A formula cell is brought up to date first when automatic
 * recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing).
 */
int ZTAPI SSGetFormattedTextRC(HSS hss, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetNumberRC
 *
 * Reads the value of a cell of the shown sheet as a number: a text or logical
 * value converted, 0 for an empty cell or a text that is no number. A formula
 * cell is brought up to date fi st when automatic recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  number [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null number (tested after the cell).
 */
int ZTAPI SSGetNumberRC(HSS hss, int row, int col, double* number);

/***********************************************************************
 *           SSGetLogicalRC
 *
 * Reads the truth of the value of a cell of the shown sheet: 1 or 0 (0 for an
 * empty cell). A formula cell is brought up to date first when automatic
 * recalculation is on.
 *
 * PARAMS
 *  hss     [I] The view.
 *  row     [I] The row, 1 to 16384.
 *  col     [I] The column, 1 to 256.
 *  logical [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null logical (tested after the cell).
 */
int ZTAPI SSGetLogicalRC(HSS hss, int row, int col, int* logical);

/***********************************************************************
 *           SSGetFormulaRC
 *
 * Copies the formula of a cell of the shown sheet into a buffer, in English and
 * without "="; empty for a cell without a formula. Nothing is recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetFormulaRC(HSS hss, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetFormulaLocalRC
 *
 * Copies the formula of a cell of the shown sheet into a buffer, in the user's
 * language and without "="; empty for a cell without a formula. Nothing is
 * recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetFormulaLocalRC(HSS hss, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetEntryRC
 *
 * Copies the entry text of a cell of the shown sheet into a buffer: what the
 * in-cell editor shows and accepts ("=" and the formula for a formula cell;
 * empty for a hidden formula on a protected sheet). Nothing is recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetEntryRC(HSS hss, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetTypeRC
 *
 * Reads the type of a cell of the shown sheet: ZT_CELL_EMPTY, ZT_CELL_NUMBER,
 * ZT_CELL_TEXT, ZT_CELL_LOGICAL or ZT_CELL_ERROR; for a formula cell the type
 * of its value negated (a blank value is ZT_CELL_EMPTY). A formula cell is
 * brought up to date first when automatic recalculation is on.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row  [I] The row, 1 to 16384.
 *  col  [I] The column, 1 to 256.
 *  type [O] Receives the type; set to 0 before anything else.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for a null type (tested first).
 *           ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSGetTypeRC(HSS hss, int row, int col, int* type);

/***********************************************************************
 *           SSSetTextRC
 *
 * Stores a text in a cell of the shown sheet as a constant: it is not parsed.
 * The change is made on every sheet selected in the view, in the order of the
 * sheets; the first sheet that fails stops it, and the sheets before it keep
 * the change. Locked cells of a protected sheet are changed like any other.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row  [I] The row, 1 to 16384.
 *  col  [I] The column, 1 to 256.
 *  text [I] The text, up to 255 bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_STRING_TOO_LONG for a text longer than 255 bytes.
 */
int ZTAPI SSSetTextRC(HSS hss, int row, int col, const char* text);

/***********************************************************************
 *           SSSetNumberRC
 *
 * Stores a number in a cell of the shown sheet. The change is made on every
 * sheet selected in the view, in the order of the sheets; the first sheet that
 * fails stops it, and the sheets before it keep the change. Locked cells of a
 * protected sheet are changed like any other.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  number [I] The number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetNumberRC(HSS hss, int row, int col, double number);

/***********************************************************************
 *           SSSetLogicalRC
 *
 * Stores a logical value in a cell of the shown sheet. The change is made on
 * every sheet selected in the view, in the order of the sheets; the first sheet
 * that fails stops it, and the sheets before it keep the change. Locked cells
 * of a protected sheet are changed like any other.
 *
 * PARAMS
 *  hss     [I] The view.
 *  row     [I] The row, 1 to 16384.
 *  col     [I] The column, 1 to 256.
 *  logical [I] Nonzero for true.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetLogicalRC(HSS hss, int row, int col, int logical);

/***********************************************************************
 *           SSSetFormulaRC
 *
 * Compiles a formula given in English and stores it in a cell of the shown
 * sheet. The change is made on every sheet selected in the view, in the order
 * of the sheets; the first sheet that fails stops it, and the sheets before it
 * keep the change. Locked cells of a protected sheet are changed like any
 * other.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row  [I] The row, 1 to 16384.
 *  col  [I] The column, 1 to 256.
 *  text [I] The formula.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_FORMULA_TOO_LONG for a text longer than 1023 bytes.
 *           ZT_ERROR_BAD_FORMULA, or another code of the parser, for a text
 *             that does not parse.
 */
int ZTAPI SSSetFormulaRC(HSS hss, int row, int col, const char* text);

/***********************************************************************
 *           SSSetFormulaLocalRC
 *
 * Compiles a formula given in the user's language and stores it in a cell of
 * the shown sheet. The change is made on every sheet selected in the view, in
 * the order of the sheets; the first sheet that fails stops it, and the sheets
 * before it keep the change. Locked cells of a protected sheet are changed like
 * any other.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row  [I] The row, 1 to 16384.
 *  col  [I] The column, 1 to 256.
 *  text [I] The formula.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_FORMULA_TOO_LONG for a text longer than 1023 bytes.
 *           ZT_ERROR_BAD_FORMULA, or another code of the parser, for a text
 *             that does not parse.
 */
int ZTAPI SSSetFormulaLocalRC(HSS hss, int row, int col, const char* text);

/***********************************************************************
 *           SSSetEntryRC
 *
 * Enters a text in a cell of the shown sheet as the user would type it: a
 * leading "=" makes a formula, else the text is read as a number, date, time,
 * logical, error or text (and may give the cell the number format it implies).
 * The change is made on every sheet selected in the view, in the order of the
 * sheets; the first sheet that fails stops it, and the sheets before it keep
 * the change. Locked cells of a protected sheet are changed like any other.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row  [I] The row, 1 to 16384.
 *  col  [I] The column, 1 to 256.
 *  text [I] The entry.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_STRING_TOO_LONG, ZT_ERROR_FORMULA_TOO_LONG or
 *             ZT_ERROR_BAD_FORMULA as for the text and formula setters.
 *           ZT_ERROR_VALIDATION_FAILED when a validation rule refuses the
 *             entry.
 */
int ZTAPI SSSetEntryRC(HSS hss, int row, int col, const char* text);

/* ---- Cell content: a sheet, row and column ---- */

/***********************************************************************
 *           SSGetTextSRC
 *
 * Copies the value of a cell of a sheet of the view's workbook into a buffer as
 * plain text (empty for an empty cell). A formula cell is brought up to date
 * first when automatic recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  sheet  [I] The sheet, from 1.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing).
 */
int ZTAPI SSGetTextSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetFormattedTextSRC
 *
 * Copies the value of a cell of a sheet of the view's workbook into a buffer as
 * its number format shows it. A formula cell is brought up to date first when
 * automatic recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  sheet  [I] The sheet, from 1.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing).
 */
int ZTAPI SSGetFormattedTextSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetNumberSRC
 *
 * Reads the value of a cell of a sheet of the view's workbook as a number: a
 * text or logical value converted, 0 for an empty cell or a text that is no
 * number. A formula cell is brought up to date fi st when automatic
 * recalculation is on.
 *
 * PARAMS
 *  hss    [I] The view.
 *  sheet  [I] The sheet, from 1.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  number [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_BAD_ARGUMENT for a null number (tested after the cell).
 */
int ZTAPI SSGetNumberSRC(HSS hss, int sheet, int row, int col, double* number);

/***********************************************************************
 *           SSGetLogicalSRC
 *
 * Reads the truth of the value of a cell of a sheet of the view's workbook: 1
 * or 0 (0 for an empty cell). A formula cell is brought up to date first when
 * automatic recalculation is on.
 *
 * PARAMS
 *  hss     [I] The view.
 *  sheet   [I] The sheet, from 1.
 *  row     [I] The row, 1 to 16384.
 *  col     [I] The column, 1 to 256.
 *  logical [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_BAD_ARGUMENT for a null logical (tested after the cell).
 */
int ZTAPI SSGetLogicalSRC(HSS hss, int sheet, int row, int col, int* logical);

/***********************************************************************
 *           SSGetFormulaSRC
 *
 * Copies the formula of a cell of a sheet of the view's workbook into a buffer,
 * in English and without "="; empty for a cell without a formula. Nothing is
 * recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  sheet  [I] The sheet, from 1.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetFormulaSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetFormulaLocalSRC
 *
 * Copies the formula of a cell of a sheet of the view's workbook into a buffer,
 * in the user's language and without "="; empty for a cell without a formula.
 * Nothing is recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  sheet  [I] The sheet, from 1.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetFormulaLocalSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetEntrySRC
 *
 * Copies the entry text of a cell of a sheet of the view's workbook into a
 * buffer: what the in-cell editor shows and accepts ("=" and the formula for a
 * formula cell; empty for a hidden formula on a protected sheet). Nothing is
 * recalculated.
 *
 * PARAMS
 *  hss    [I] The view.
 *  sheet  [I] The sheet, from 1.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit (it is cut at a
 *             character and terminated; a size of 0 or below writes nothing),
 *             also when the formula is too long to be written out.
 */
int ZTAPI SSGetEntrySRC(HSS hss, int sheet, int row, int col, char* buffer, int size);

/***********************************************************************
 *           SSGetTypeSRC
 *
 * Reads the type of a cell of a sheet of the view's workbook: ZT_CELL_EMPTY,
 * ZT_CELL_NUMBER, ZT_CELL_TEXT, ZT_CELL_LOGICAL or ZT_CELL_ERROR; for a formula
 * cell the type of its value negated (a blank value is ZT_CELL_EMPTY). A
 * formula cell is brought up to date first when automatic recalculation is on.
 *
 * PARAMS
 *  hss   [I] The view.
 *  sheet [I] The sheet, from 1.
 *  row   [I] The row, 1 to 16384.
 *  col   [I] The column, 1 to 256.
 *  type  [O] Receives the type; set to 0 before anything else.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for a null type (tested first).
 *           ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 */
int ZTAPI SSGetTypeSRC(HSS hss, int sheet, int row, int col, int* type);

/***********************************************************************
 *           SSSetTextSRC
 *
 * Stores a text in a cell of a sheet of the view's workbook as a constant: it
 * is not parsed. The change is made on that sheet only. Locked cells of a
 * protected sheet are changed like any other.
 *
 * PARAMS
 *  hss   [I] The view.
 *  sheet [I] The sheet, from 1.
 *  row   [I] The row, 1 to 16384.
 *  col   [I] The column, 1 to 256.
 *  text  [I] The text, up to 255 bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_STRING_TOO_LONG for a text longer than 255 bytes.
 */
int ZTAPI SSSetTextSRC(HSS hss, int sheet, int row, int col, const char* text);

/***********************************************************************
 *           SSSetNumberSRC
 *
 * Stores a number in a cell of a sheet of the view's workbook. The change is
 * made on that sheet only. Locked cells of a protected sheet are changed like
 * any other.
 *
 * PARAMS
 *  hss    [I] The view.
 *  sheet  [I] The sheet, from 1.
 *  row    [I] The row, 1 to 16384.
 *  col    [I] The column, 1 to 256.
 *  number [I] The number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 */
int ZTAPI SSSetNumberSRC(HSS hss, int sheet, int row, int col, double number);

/***********************************************************************
 *           SSSetLogicalSRC
 *
 * Stores a logical value in a cell of a sheet of the view's workbook. The
 * change is made on that sheet only. Locked cells of a protected sheet are
 * changed like any other.
 *
 * PARAMS
 *  hss     [I] The view.
 *  sheet   [I] The sheet, from 1.
 *  row     [I] The row, 1 to 16384.
 *  col     [I] The column, 1 to 256.
 *  logical [I] Nonzero for true.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 */
int ZTAPI SSSetLogicalSRC(HSS hss, int sheet, int row, int col, int logical);

/***********************************************************************
 *           SSSetFormulaSRC
 *
 * Compiles a formula given in English and stores it in a cell of a sheet of the
 * view's workbook. The change is made on that sheet only. Locked cells of a
 * protected sheet are changed like any other.
 *
 * PARAMS
 *  hss   [I] The view.
 *  sheet [I] The sheet, from 1.
 *  row   [I] The row, 1 to 16384.
 *  col   [I] The column, 1 to 256.
 *  text  [I] The formula.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_FORMULA_TOO_LONG for a text longer than 1023 bytes.
 *           ZT_ERROR_BAD_FORMULA, or another code of the parser, for a text
 *             that does not parse.
 */
int ZTAPI SSSetFormulaSRC(HSS hss, int sheet, int row, int col, const char* text);

/***********************************************************************
 *           SSSetFormulaLocalSRC
 *
 * Compiles a formula given in the user's language and stores it in a cell of a
 * sheet of the view's workbook. The change is made on that sheet only. Locked
 * cells of a protected sheet are changed like any other.
 *
 * PARAMS
 *  hss   [I] The view.
 *  sheet [I] The sheet, from 1.
 *  row   [I] The row, 1 to 16384.
 *  col   [I] The column, 1 to 256.
 *  text  [I] The formula.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_FORMULA_TOO_LONG for a text longer than 1023 bytes.
 *           ZT_ERROR_BAD_FORMULA, or another code of the parser, for a text
 *             that does not parse.
 */
int ZTAPI SSSetFormulaLocalSRC(HSS hss, int sheet, int row, int col, const char* text);

/***********************************************************************
 *           SSSetEntrySRC
 *
 * Enters a text in a cell of a sheet of the view's workbook as the user would
 * type it: a leading "=" makes a formula, else the text is read as a number,
 * date, time, logical, error or text (and may give the cell the number format
 * it implies). The change is made on that sheet only. Locked cells of a
 * protected sheet are changed like any other.
 *
 * PARAMS
 *  hss   [I] The view.
 *  sheet [I] The sheet, from 1.
 *  row   [I] The row, 1 to 16384.
 *  col   [I] The column, 1 to 256.
 *  text  [I] The entry.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet (tested before
 *             the sheet).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_STRING_TOO_LONG, ZT_ERROR_FORMULA_TOO_LONG or
 *             ZT_ERROR_BAD_FORMULA as for the text and formula setters.
 *           ZT_ERROR_VALIDATION_FAILED when a validation rule refuses the
 *             entry.
 */
int ZTAPI SSSetEntrySRC(HSS hss, int sheet, int row, int col, const char* text);

/* ---- Recalculation, references, extent and twips ---- */

/***********************************************************************
 *           SSCheckRecalc
 *
 * Recalculates the view's workbook when a recalculation is pending, whether
 * recalculation is automatic or not. The view and the workbook are held alive
 * for the call, which may tell the host.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, also when nothing was pending.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_GENERAL or another code of the recalculation when it
 *             fails.
 */
int ZTAPI SSCheckRecalc(HSS hss);

/***********************************************************************
 *           SSFormatRCNr
 *
 * Writes the A1 reference of a cell ("B3"), with "$" before the column and the
 * row ("$B$3") when asked.
 *
 * PARAMS
 *  hss      [I] The view.
 *  row      [I] The row, 1 to 16384.
 *  col      [I] The column, 1 to 256.
 *  absolute [I] Nonzero for the absolute form.
 *  buffer   [O] Receives the reference; emptied before anything is checked.
 *  size     [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the reference does not fit.
 */
int ZTAPI SSFormatRCNr(HSS hss, int row, int col, int absolute, char* buffer, int size);

/***********************************************************************
 *           SSGetLastRow
 *
 * Gives the number of the last row of the shown sheet that has a row record; 0
 * for a sheet without rows.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [O] Receives the row number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null row.
 */
int ZTAPI SSGetLastRow(HSS hss, int* row);

/***********************************************************************
 *           SSGetLastCol
 *
 * Gives the number of the last column of the shown sheet that has a cell in any
 * row; 0 for a sheet without cells.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [O] Receives the column number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null col.
 */
int ZTAPI SSGetLastCol(HSS hss, int* col);

/***********************************************************************
 *           SSGetLastColForRow
 *
 * Gives the number of the last column that has a cell in one row of the shown
 * sheet; 0 when the row has no record.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [I] The row, 1 to 16384.
 *  col [O] Receives the column number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null col.
 */
int ZTAPI SSGetLastColForRow(HSS hss, int row, int* col);

/***********************************************************************
 *           SSTwipsToRC
 *
 * Gives the cell under a point of the view. A point over the column headings
 * gives row 0, one over the row headings column 0.
 *
 * PARAMS
 *  hss [I] The view.
 *  x   [I] Distance from the left of the view, in twips.
 *  y   [I] Distance from the top of the view, in twips.
 *  row [O] Receives the row.
 *  col [O] Receives the column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null row or col.
 *           ZT_ERROR_INVALID_REQUEST when the view cannot measure its layout.
 */
int ZTAPI SSTwipsToRC(HSS hss, int x, int y, int* row, int* col);

/***********************************************************************
 *           SSRangeToTwips
 *
 * Gives the position and size of a range in the view, in twips, and whether it
 * is shown.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row1   [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1   [I] The first column, 1 to 256, or -1 for all columns.
 *  row2   [I] The last row.
 *  col2   [I] The last column.
 *  x      [O] Receives the left edge.
 *  y      [O] Receives the top edge.
 *  width  [O] Receives the width.
 *  height [O] Receives the height.
 *  shown  [O] Receives nonzero when the range is shown.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT for a null output (tested after the range).
 *           ZT_ERROR_INVALID_REQUEST when the view cannot measure its layout.
 */
int ZTAPI SSRangeToTwips(HSS hss, int row1, int col1, int row2, int col2, int* x, int* y, int* width,
                         int* height, int* shown);

/* ---- The workbook's name ---- */

/***********************************************************************
 *           SSSetTableName
 *
 * Names the view's workbook: the name that links and external references find
 * it by. The external references that named it by its old name follow it.
 *
 * PARAMS
 *  hss  [I] The view.
 *  name [I] The new name; null for none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_MEMORY also when the name cannot be kept.
 */
int ZTAPI SSSetTableName(HSS hss, const char* name);

/***********************************************************************
 *           SSGetTableName
 *
 * Copies the name of the view's workbook into a buffer; empty when it has none.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the name; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the name does not fit.
 */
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

/***********************************************************************
 *           SSLinkNewEx
 *
 * Makes a link to a reference in the open workbook of a name (SSSetTableName);
 * the workbook need not be open yet. The next idle pass resolves the link and
 * calls its callback.
 *
 * PARAMS
 *  bookName  [I] The name of the workbook.
 *  reference [I] The reference text, such as "Sheet2!C3" or a defined name.
 *  callback  [I] Called when the ranges or the data of the link change.
 *  userData  [I] Handed to the callback.
 *  link      [O] Receives the handle of the link; 0 on failure.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT when an argument is null (a null link is not
 *             written).
 *           ZT_ERROR_NO_MEMORY when memory runs out.
 */
int ZTAPI SSLinkNewEx(const char* bookName, const char* reference, SSLinkCallback callback, void* userData,
                      HSSLINK* link);

/***********************************************************************
 *           SSLinkNewInternal
 *
 * Makes a link to a reference in a workbook of the module, given by its
 * address. The link must be deleted before the workbook goes.
 *
 * PARAMS
 *  book      [I] The workbook; it must be open.
 *  reference [I] The reference text.
 *  callback  [I] Called when the ranges or the data of the link change.
 *  userData  [I] Handed to the callback.
 *  link      [O] Receives the handle of the link; 0 on failure.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT when an argument is null or the book is not
 *             an open workbook.
 *           ZT_ERROR_NO_MEMORY when memory runs out.
 */
int ZTAPI SSLinkNewInternal(void* book, const char* reference, SSLinkCallback callback, void* userData,
                            HSSLINK* link);

/***********************************************************************
 *           SSLinkDelete
 *
 * Deletes a link; a link deleted from inside a callback is not called again.
 *
 * PARAMS
 *  link [I] The link; 0 and unknown handles are ignored.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, always.
 */
int ZTAPI SSLinkDelete(HSSLINK link);

/***********************************************************************
 *           SSLinkGetData
 *
 * Reads one cell through a link. The row and column count from the first cell
 * of the range and may lie beyond its size. A cell that is not there, or a link
 * without ranges, reads as ZT_LINK_EMPTY.
 *
 * PARAMS
 *  link    [I] The link.
 *  indexes [I] Three numbers: the range (1-based), then the row and the column
 *              within it (1-based).
 *  data    [O] Receives the cell; its kind is ZT_LINK_EMPTY before anything
 *              else.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for an unknown link or a null pointer.
 */
int ZTAPI SSLinkGetData(HSSLINK link, const int* indexes, SSLinkData* data);

/***********************************************************************
 *           SSLinkGetTabbedText
 *
 * Writes the link's first range as tab-separated values into a new global
 * memory block (an HGLOBAL) that the caller frees.
 *
 * PARAMS
 *  link   [I] The link.
 *  raw    [I] Nonzero for raw values: numbers, logicals as 1 or 0, and other
 *             values in double quotes; 0 for the values as shown.
 *  memory [O] Receives the block; null unless ZT_ERROR_NONE is returned.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for an unknown link or a null memory.
 *           ZT_ERROR_GENERAL when the link has no range or no block could be
 *             made.
 */
int ZTAPI SSLinkGetTabbedText(HSSLINK link, int raw, void** memory);

/* ---- The idle pass ---- */

/***********************************************************************
 *           SSUpdate
 *
 * Runs the idle pass: for every open workbook, recalculates what is pending
 * (when recalculation is automatic), brings every view up to date and repaints
 * it, tells the hosts of their top-left changes and update callbacks; then
 * calls the callbacks of the links whose ranges changed. Objects whose deletion
 * was deferred go first. A call from inside a running pass, or while SSIdleLock
 * holds the pass off, returns at once; a step that fails leaves its work marked
 * for the next pass.
 *
 * PARAMS
 *  None.
 *
 * RETURNS
 *  Success: Nothing.
 */
void ZTAPI SSUpdate(void);

/***********************************************************************
 *           SSIdleLock
 *
 * Holds the idle pass off until the matching SSIdleUnlock; printing holds it so
 * that no pass runs while pages are drawn.
 *
 * PARAMS
 *  None.
 *
 * RETURNS
 *  Success: The hold count before the call (0 when nothing held the pass off).
 */
int ZTAPI SSIdleLock(void);

/***********************************************************************
 *           SSIdleUnlock
 *
 * Drops one hold of SSIdleLock; the count never falls below none.
 *
 * PARAMS
 *  None.
 *
 * RETURNS
 *  Success: Nothing.
 */
void ZTAPI SSIdleUnlock(void);

/* ---- View options ----
 *
 * Options are shared by the views of one sheet that share their settings
 * (SSSetDesignerMode): a setter stores the value in each of them where it differs,
 * and each view it changes marks the workbook modified (the host hears Modified once
 * per view). The edit bar and the type markers are the view's own. Flags go out as 0
 * or 1; any nonzero flag means on. Rows and columns are 1-based. A value outside its
 * range is refused (ZT_ERROR_BAD_RC for rows and columns, ZT_ERROR_BAD_ARGUMENT for
 * the rest) and nothing changes. */

/***********************************************************************
 *           SSGetFixedCol
 *
 * Gives the first frozen column and how many are frozen.
 *
 * PARAMS
 *  hss   [I] The view.
 *  col   [O] Receives the first frozen column.
 *  count [O] Receives the count; 0 when none is frozen.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetFixedCol(HSS hss, int* col, int* count);

/***********************************************************************
 *           SSSetFixedCol
 *
 * Freezes columns. The last frozen column must lie before the last usable one
 * (SSSetMaxCol). The option is stored in every view of the sheet that shares
 * its settings (SSSetDesignerMode) where it differs; each view it changes marks
 * the workbook modified, which tells the host. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  col   [I] The first frozen column, 1 to 256.
 *  count [I] How many; 0 unfreezes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a column off the sheet, a negative count, or
 *             frozen columns reaching the last usable one.
 */
int ZTAPI SSSetFixedCol(HSS hss, int col, int count);

/***********************************************************************
 *           SSGetFixedRow
 *
 * Gives the first frozen row and how many are frozen.
 *
 * PARAMS
 *  hss   [I] The view.
 *  row   [O] Receives the first frozen row.
 *  count [O] Receives the count; 0 when none is frozen.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetFixedRow(HSS hss, int* row, int* count);

/***********************************************************************
 *           SSSetFixedRow
 *
 * Freezes rows. The last frozen row must lie before the last usable one
 * (SSSetMaxRow). The option is stored in every view of the sheet that shares
 * its settings (SSSetDesignerMode) where it differs; each view it changes marks
 * the workbook modified, which tells the host. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  row   [I] The first frozen row, 1 to 16384.
 *  count [I] How many; 0 unfreezes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row off the sheet, a negative count, or
 *             frozen rows reaching the last usable one.
 */
int ZTAPI SSSetFixedRow(HSS hss, int row, int count);

/***********************************************************************
 *           SSGetLeftCol
 *
 * Gives the first scrollable column shown at the left of the view, after the
 * view's layout is brought up to date.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [O] Receives the column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_BAD_ARGUMENT for a null col.
 */
int ZTAPI SSGetLeftCol(HSS hss, int* col);

/***********************************************************************
 *           SSSetLeftCol
 *
 * Scrolls the view so that a column is the first scrollable one at its left.
 * The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [I] The column, 1 to 256.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 */
int ZTAPI SSSetLeftCol(HSS hss, int col);

/***********************************************************************
 *           SSGetTopRow
 *
 * Gives the first scrollable row shown at the top of the view, after the view's
 * layout is brought up to date.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [O] Receives the row.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_BAD_ARGUMENT for a null row.
 */
int ZTAPI SSGetTopRow(HSS hss, int* row);

/***********************************************************************
 *           SSSetTopRow
 *
 * Scrolls the view so that a row is the first scrollable one at its top. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [I] The row, 1 to 16384.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 */
int ZTAPI SSSetTopRow(HSS hss, int row);

/***********************************************************************
 *           SSGetMinCol
 *
 * Gives the first usable column of the view.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [O] Receives the column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null col.
 */
int ZTAPI SSGetMinCol(HSS hss, int* col);

/***********************************************************************
 *           SSSetMinCol
 *
 * Sets the first usable column of the view. The option is stored in every view
 * of the sheet that shares its settings (SSSetDesignerMode) where it differs;
 * each view it changes marks the workbook modified, which tells the host. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [I] The column, 1 to 256.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a first one after the last usable one.
 */
int ZTAPI SSSetMinCol(HSS hss, int col);

/***********************************************************************
 *           SSGetMinRow
 *
 * Gives the first usable row of the view.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [O] Receives the row.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null row.
 */
int ZTAPI SSGetMinRow(HSS hss, int* row);

/***********************************************************************
 *           SSSetMinRow
 *
 * Sets the first usable row of the view. The option is stored in every view of
 * the sheet that shares its settings (SSSetDesignerMode) where it differs; each
 * view it changes marks the workbook modified, which tells the host. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [I] The row, 1 to 16384.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a first one after the last usable one.
 */
int ZTAPI SSSetMinRow(HSS hss, int row);

/***********************************************************************
 *           SSGetMaxCol
 *
 * Gives the last usable column of the view.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [O] Receives the column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null col.
 */
int ZTAPI SSGetMaxCol(HSS hss, int* col);

/***********************************************************************
 *           SSSetMaxCol
 *
 * Sets the last usable column of the view. A last one within the frozen columns
 * unfreezes them. The option is stored in every view of the sheet that shares
 * its settings (SSSetDesignerMode) where it differs; each view it changes marks
 * the workbook modified, which tells the host. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [I] The column, 1 to 256.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a last one before the first usable one.
 */
int ZTAPI SSSetMaxCol(HSS hss, int col);

/***********************************************************************
 *           SSGetMaxRow
 *
 * Gives the last usable row of the view.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [O] Receives the row.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null row.
 */
int ZTAPI SSGetMaxRow(HSS hss, int* row);

/***********************************************************************
 *           SSSetMaxRow
 *
 * Sets the last usable row of the view. A last one within the frozen rows
 * unfreezes them. The option is stored in every view of the sheet that shares
 * its settings (SSSetDesignerMode) where it differs; each view it changes marks
 * the workbook modified, which tells the host. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [I] The row, 1 to 16384.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a last one before the first usable one.
 */
int ZTAPI SSSetMaxRow(HSS hss, int row);

/***********************************************************************
 *           SSGetRowMode
 *
 * Gives whether the user selects whole rows.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetRowMode(HSS hss, int* on);

/***********************************************************************
 *           SSSetRowMode
 *
 * Sets whether the user selects whole rows. Turning it on widens the selection
 * to whole rows. The option is stored in every view of the sheet that shares
 * its settings (SSSetDesignerMode) where it differs; each view it changes marks
 * the workbook modified, which tells the host. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetRowMode(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowDelete
 *
 * Gives whether the user may clear cells with the Delete key.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowDelete(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowDelete
 *
 * Sets whether the user may clear cells with the Delete key. The option is
 * stored in every view of the sheet that shares its settings
 * (SSSetDesignerMode) where it differs; each view it changes marks the workbook
 * modified, which tells the host. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowDelete(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowEditHeaders
 *
 * Gives whether the user may edit the heading texts.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowEditHeaders(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowEditHeaders
 *
 * Sets whether the user may edit the heading texts. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowEditHeaders(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowArrows
 *
 * Gives whether the arrow keys move the active cell.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowArrows(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowArrows
 *
 * Sets whether the arrow keys move the active cell. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowArrows(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowTabs
 *
 * Gives whether the Tab key moves the active cell.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowTabs(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowTabs
 *
 * Sets whether the Tab key moves the active cell. The option is stored in every
 * view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowTabs(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowResize
 *
 * Gives whether the user may resize rows and columns.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowResize(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowResize
 *
 * Sets whether the user may resize rows and columns. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowResize(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowFillRange
 *
 * Gives whether the user may fill a range by dragging.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowFillRange(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowFillRange
 *
 * Sets whether the user may fill a range by dragging. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowFillRange(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowMoveRange
 *
 * Gives whether the user may move a range by dragging.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowMoveRange(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowMoveRange
 *
 * Sets whether the user may move a range by dragging. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowMoveRange(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowSelections
 *
 * Gives whether the user may select cells.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowSelections(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowSelections
 *
 * Sets whether the user may select cells. The option is stored in every view of
 * the sheet that shares its settings (SSSetDesignerMode) where it differs; each
 * view it changes marks the workbook modified, which tells the host. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowSelections(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowObjSelections
 *
 * Gives whether the user may select drawing objects.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowObjSelections(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowObjSelections
 *
 * Sets whether the user may select drawing objects. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowObjSelections(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowAutoFill
 *
 * Gives whether the user may fill a series by dragging.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowAutoFill(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowAutoFill
 *
 * Sets whether the user may fill a series by dragging. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowAutoFill(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowFormulas
 *
 * Gives whether the user may enter formulas.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowFormulas(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowFormulas
 *
 * Sets whether the user may enter formulas. The option is stored in every view
 * of the sheet that shares its settings (SSSetDesignerMode) where it differs;
 * each view it changes marks the workbook modified, which tells the host. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowFormulas(HSS hss, int on);

/***********************************************************************
 *           SSGetAllowInCellEditing
 *
 * Gives whether the user may edit in the cell.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetAllowInCellEditing(HSS hss, int* on);

/***********************************************************************
 *           SSSetAllowInCellEditing
 *
 * Sets whether the user may edit in the cell. The option is stored in every
 * view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAllowInCellEditing(HSS hss, int on);

/***********************************************************************
 *           SSGetEnterMovesDown
 *
 * Gives whether the Enter key moves the active cell down.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetEnterMovesDown(HSS hss, int* on);

/***********************************************************************
 *           SSSetEnterMovesDown
 *
 * Sets whether the Enter key moves the active cell down. The option is stored
 * in every view of the sheet that shares its settings (SSSetDesignerMode) where
 * it differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetEnterMovesDown(HSS hss, int on);

/***********************************************************************
 *           SSGetShowGridLines
 *
 * Gives whether the grid lines are shown.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetShowGridLines(HSS hss, int* on);

/***********************************************************************
 *           SSSetShowGridLines
 *
 * Sets whether the grid lines are shown. The option is stored in every view of
 * the sheet that shares its settings (SSSetDesignerMode) where it differs; each
 * view it changes marks the workbook modified, which tells the host. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetShowGridLines(HSS hss, int on);

/***********************************************************************
 *           SSGetShowRowHeading
 *
 * Gives whether the row headings are shown.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetShowRowHeading(HSS hss, int* on);

/***********************************************************************
 *           SSSetShowRowHeading
 *
 * Sets whether the row headings are shown. The option is stored in every view
 * of the sheet that shares its settings (SSSetDesignerMode) where it differs;
 * each view it changes marks the workbook modified, which tells the host. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetShowRowHeading(HSS hss, int on);

/***********************************************************************
 *           SSGetShowColHeading
 *
 * Gives whether the column headings are shown.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetShowColHeading(HSS hss, int* on);

/***********************************************************************
 *           SSSetShowColHeading
 *
 * Sets whether the column headings are shown. The option is stored in every
 * view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetShowColHeading(HSS hss, int on);

/***********************************************************************
 *           SSGetShowZeroValues
 *
 * Gives whether zero values are shown.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetShowZeroValues(HSS hss, int* on);

/***********************************************************************
 *           SSSetShowZeroValues
 *
 * Sets whether zero values are shown. The option is stored in every view of the
 * sheet that shares its settings (SSSetDesignerMode) where it differs; each
 * view it changes marks the workbook modified, which tells the host. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetShowZeroValues(HSS hss, int on);

/***********************************************************************
 *           SSGetShowFormulas
 *
 * Gives whether formulas are shown in place of their values.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetShowFormulas(HSS hss, int* on);

/***********************************************************************
 *           SSSetShowFormulas
 *
 * Sets whether formulas are shown in place of their values. The option is
 * stored in every view of the sheet that shares its settings
 * (SSSetDesignerMode) where it differs; each view it changes marks the workbook
 * modified, which tells the host. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetShowFormulas(HSS hss, int on);
/* 0 off, 1 on, 2 automatic (ZT_SHOW_...); other values give ZT_ERROR_BAD_ARGUMENT. */
#define ZT_SHOW_OFF 0
#define ZT_SHOW_ON 1
#define ZT_SHOW_AUTO 2

/***********************************************************************
 *           SSGetShowSelections
 *
 * Gives whether the selection is shown.
 *
 * PARAMS
 *  hss   [I] The view.
 *  value [O] Receives ZT_SHOW_OFF, ZT_SHOW_ON or ZT_SHOW_AUTO (when the view
 *            has the focus).
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null value.
 */
int ZTAPI SSGetShowSelections(HSS hss, int* value);

/***********************************************************************
 *           SSSetShowSelections
 *
 * Sets whether the selection is shown. The option is stored in every view of
 * the sheet that shares its settings (SSSetDesignerMode) where it differs; each
 * view it changes marks the workbook modified, which tells the host. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  value [I] ZT_SHOW_OFF, ZT_SHOW_ON or ZT_SHOW_AUTO (when the view has the
 *            focus).
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another value.
 */
int ZTAPI SSSetShowSelections(HSS hss, int value);

/***********************************************************************
 *           SSGetShowHScrollBar
 *
 * Gives whether the horizontal scroll bar is shown.
 *
 * PARAMS
 *  hss   [I] The view.
 *  value [O] Receives ZT_SHOW_OFF, ZT_SHOW_ON or ZT_SHOW_AUTO (when needed).
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null value.
 */
int ZTAPI SSGetShowHScrollBar(HSS hss, int* value);

/***********************************************************************
 *           SSSetShowHScrollBar
 *
 * Sets whether the horizontal scroll bar is shown. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  value [I] ZT_SHOW_OFF, ZT_SHOW_ON or ZT_SHOW_AUTO (when needed).
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another value.
 */
int ZTAPI SSSetShowHScrollBar(HSS hss, int value);

/***********************************************************************
 *           SSGetShowVScrollBar
 *
 * Gives whether the vertical scroll bar is shown.
 *
 * PARAMS
 *  hss   [I] The view.
 *  value [O] Receives ZT_SHOW_OFF, ZT_SHOW_ON or ZT_SHOW_AUTO (when needed).
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null value.
 */
int ZTAPI SSGetShowVScrollBar(HSS hss, int* value);

/***********************************************************************
 *           SSSetShowVScrollBar
 *
 * Sets whether the vertical scroll bar is shown. The option is stored in every
 * view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  value [I] ZT_SHOW_OFF, ZT_SHOW_ON or ZT_SHOW_AUTO (when needed).
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another value.
 */
int ZTAPI SSSetShowVScrollBar(HSS hss, int value);
/* 0 no tabs, 1 at the bottom, 2 at the top. */
#define ZT_TABS_OFF 0
#define ZT_TABS_BOTTOM 1
#define ZT_TABS_TOP 2

/***********************************************************************
 *           SSGetShowTabs
 *
 * Gives whether and where the sheet tabs are shown.
 *
 * PARAMS
 *  hss   [I] The view.
 *  value [O] Receives ZT_TABS_OFF, ZT_TABS_BOTTOM or ZT_TABS_TOP.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null value.
 */
int ZTAPI SSGetShowTabs(HSS hss, int* value);

/***********************************************************************
 *           SSSetShowTabs
 *
 * Sets whether and where the sheet tabs are shown. The option is stored in
 * every view of the sheet that shares its settings (SSSetDesignerMode) where it
 * differs; each view it changes marks the workbook modified, which tells the
 * host. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  value [I] ZT_TABS_OFF, ZT_TABS_BOTTOM or ZT_TABS_TOP.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another value.
 */
int ZTAPI SSSetShowTabs(HSS hss, int value);

/***********************************************************************
 *           SSGetShowEditBar
 *
 * Gives whether this view shows its edit bar and the bar's cell-reference box.
 *
 * PARAMS
 *  hss           [I] The view.
 *  shown         [O] Receives 1 or 0.
 *  cellReference [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetShowEditBar(HSS hss, int* shown, int* cellReference);

/***********************************************************************
 *           SSSetShowEditBar
 *
 * Sets whether this view shows its edit bar and the bar's cell-reference box.
 * The option is this view's own. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss           [I] The view.
 *  shown         [I] Nonzero to show the bar.
 *  cellReference [I] Nonzero to show the box.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetShowEditBar(HSS hss, int shown, int cellReference);

/***********************************************************************
 *           SSGetShowTypeMarkers
 *
 * Gives whether this view frames each cell to mark its type.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetShowTypeMarkers(HSS hss, int* on);

/***********************************************************************
 *           SSSetShowTypeMarkers
 *
 * Sets whether this view frames each cell to mark its type. The option is this
 * view's own. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetShowTypeMarkers(HSS hss, int on);

/***********************************************************************
 *           SSGetScrollToLastRC
 *
 * Gives whether this view's scroll bars reach only the last used row and
 * column.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetScrollToLastRC(HSS hss, int* on);

/***********************************************************************
 *           SSSetScrollToLastRC
 *
 * Sets whether this view's scroll bars reach only the last used row and column.
 * It does not mark the workbook modified. The option is this view's own. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetScrollToLastRC(HSS hss, int on);

/***********************************************************************
 *           SSGetViewScale
 *
 * Gives the zoom of the view.
 *
 * PARAMS
 *  hss     [I] The view.
 *  percent [O] Receives the zoom in per cent.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null percent.
 */
int ZTAPI SSGetViewScale(HSS hss, int* percent);

/***********************************************************************
 *           SSSetViewScale
 *
 * Sets the zoom of the view. The option is stored in every view of the sheet
 * that shares its settings (SSSetDesignerMode) where it differs; each view it
 * changes marks the workbook modified, which tells the host. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  percent [I] The zoom, 10 to 400 per cent.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a zoom out of range.
 */
int ZTAPI SSSetViewScale(HSS hss, int percent);
/* Colours: an RGB value 0 to 0xFFFFFF, or ZT_SYSTEM_COLOR to follow the system's
   window colour (background) or its colour beyond the sheet (extra colour). */
#define ZT_SYSTEM_COLOR (-1)

/***********************************************************************
 *           SSGetBackColor
 *
 * Gives the background colour of the cells (ZT_SYSTEM_COLOR: the system's
 * window colour).
 *
 * PARAMS
 *  hss   [I] The view.
 *  color [O] Receives an RGB value or ZT_SYSTEM_COLOR.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null color.
 */
int ZTAPI SSGetBackColor(HSS hss, int* color);

/***********************************************************************
 *           SSSetBackColor
 *
 * Sets the background colour of the cells (ZT_SYSTEM_COLOR: the system's window
 * colour). The option is stored in every view of the sheet that shares its
 * settings (SSSetDesignerMode) where it differs; each view it changes marks the
 * workbook modified, which tells the host. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  color [I] An RGB value, 0 to 0xFFFFFF, or ZT_SYSTEM_COLOR.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another value.
 */
int ZTAPI SSSetBackColor(HSS hss, int color);

/***********************************************************************
 *           SSGetExtraColor
 *
 * Gives the colour beyond the sheet's last row and column (ZT_SYSTEM_COLOR: the
 * system's).
 *
 * PARAMS
 *  hss   [I] The view.
 *  color [O] Receives an RGB value or ZT_SYSTEM_COLOR.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null color.
 */
int ZTAPI SSGetExtraColor(HSS hss, int* color);

/***********************************************************************
 *           SSSetExtraColor
 *
 * Sets the colour beyond the sheet's last row and column (ZT_SYSTEM_COLOR: the
 * system's). The option is stored in every view of the sheet that shares its
 * settings (SSSetDesignerMode) where it differs; each view it changes marks the
 * workbook modified, which tells the host. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  color [I] An RGB value, 0 to 0xFFFFFF, or ZT_SYSTEM_COLOR.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another value.
 */
int ZTAPI SSSetExtraColor(HSS hss, int color);

/***********************************************************************
 *           SSGetFormatPaintMode
 *
 * Gives whether the format painter is on.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetFormatPaintMode(HSS hss, int* on);

/***********************************************************************
 *           SSSetFormatPaintMode
 *
 * Turns the format painter on, taking the format of the one selected range, or
 * off. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for on.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, also when it already was as asked.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_ONLY_ONE_RANGE when it is turned on without exactly one
 *             selected range.
 */
int ZTAPI SSSetFormatPaintMode(HSS hss, int on);

/***********************************************************************
 *           SSGetRepaint
 *
 * Gives whether this view paints.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null on.
 */
int ZTAPI SSGetRepaint(HSS hss, int* on);

/***********************************************************************
 *           SSSetRepaint
 *
 * Sets whether this view paints; turning it on repaints the whole view. No
 * workbook is made for the view. The view and its workbook, if any, are held
 * alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero to paint.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSSetRepaint(HSS hss, int on);

/***********************************************************************
 *           SSGetModified
 *
 * Gives whether the host has heard Modified from this view: whether it is
 * marked modified.
 *
 * PARAMS
 *  hss      [I] The view.
 *  modified [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null modified.
 */
int ZTAPI SSGetModified(HSS hss, int* modified);

/***********************************************************************
 *           SSSetModified
 *
 * Marks the workbook modified (the host hears Modified), or with 0 unmarks the
 * workbook and all its views. The view and its workbook are held alive for the
 * call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  modified [I] Nonzero to mark, 0 to unmark.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetModified(HSS hss, int modified);

/***********************************************************************
 *           SSClearModified
 *
 * Unmarks this view alone, so that the host hears its next change again. The
 * mark is cleared even when the view's first workbook could not be made.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: Nothing; a bad handle is ignored.
 */
void ZTAPI SSClearModified(HSS hss);

/***********************************************************************
 *           SSSetDefaultMousePointer
 *
 * Sets whether the sheet chooses its own cursors, as the default mouse pointer
 * does. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero for the sheet's own cursors.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetDefaultMousePointer(HSS hss, int on);

/***********************************************************************
 *           SSSetDesignerMode
 *
 * Sets whether the view shares the options set in the other views of its sheet.
 * No workbook is made for the view.
 *
 * PARAMS
 *  hss [I] The view.
 *  on  [I] Nonzero to share.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSSetDesignerMode(HSS hss, int on);

/* ---- Selection and active cell ----
 *
 * Rows and columns are 1-based; in a range a first row (column) of -1 means every
 * row (column). Text going out is emptied first and cut as above. */

/***********************************************************************
 *           SSGetSelectionCount
 *
 * Gives the number of ranges selected in the view.
 *
 * PARAMS
 *  hss   [I] The view.
 *  count [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null count.
 */
int ZTAPI SSGetSelectionCount(HSS hss, int* count);

/***********************************************************************
 *           SSGetSelection
 *
 * Gives the corners of one selected range.
 *
 * PARAMS
 *  hss   [I] The view.
 *  index [I] The range, 0-based, in the order of selection.
 *  row1  [O] Receives the first row.
 *  col1  [O] Receives the first column.
 *  row2  [O] Receives the last row.
 *  col2  [O] Receives the last column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output, or for an index beyond
 *             the last range (the four outputs are then 0).
 */
int ZTAPI SSGetSelection(HSS hss, int index, int* row1, int* col1, int* row2, int* col2);

/***********************************************************************
 *           SSSetSelection
 *
 * Selects one range, its top-left cell active, without scrolling. The view and
 * its workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row1 [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1 [I] The first column, 1 to 256, or -1 for all columns.
 *  row2 [I] The last row.
 *  col2 [I] The last column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 */
int ZTAPI SSSetSelection(HSS hss, int row1, int col1, int row2, int col2);

/***********************************************************************
 *           SSAddSelection
 *
 * Adds a range to the selection and makes it the active range. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row1 [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1 [I] The first column, 1 to 256, or -1 for all columns.
 *  row2 [I] The last row.
 *  col2 [I] The last column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           The code of the view, such as ZT_ERROR_TOO_MANY_SELECTED_RANGES
 *             when the selection can take no more.
 */
int ZTAPI SSAddSelection(HSS hss, int row1, int col1, int row2, int col2);

/***********************************************************************
 *           SSGetActiveCell
 *
 * Gives the active cell of the view.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [O] Receives the row.
 *  col [O] Receives the column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null row or col.
 */
int ZTAPI SSGetActiveCell(HSS hss, int* row, int* col);

/***********************************************************************
 *           SSSetActiveCell
 *
 * Moves the active cell to a cell within the current selection. A row of -1
 * selects the whole column instead, a column of -1 the whole row, both -1 the
 * whole sheet, with the top-left cell active and without scrolling. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [I] The row, 1 to 16384, or -1.
 *  col [I] The column, 1 to 256, or -1.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row or column off the sheet.
 */
int ZTAPI SSSetActiveCell(HSS hss, int row, int col);

/***********************************************************************
 *           SSShowActiveCell
 *
 * Scrolls the view so that its active cell is shown. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSShowActiveCell(HSS hss);

/***********************************************************************
 *           SSSetSelectionText
 *
 * Selects the ranges, or the defined name, that a reference text in English
 * names; a sheet the text names is activated first. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The reference text, such as "Sheet1!A1:B2,C3".
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null text.
 *           The code of the view for a text that names no range.
 */
int ZTAPI SSSetSelectionText(HSS hss, const char* text);

/***********************************************************************
 *           SSSetSelectionLocal
 *
 * Selects the ranges, or the defined name, that a reference text in the user's
 * language names; a sheet the text names is activated first. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The reference text, such as "Sheet1!A1:B2,C3".
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null text.
 *           The code of the view for a text that names no range.
 */
int ZTAPI SSSetSelectionLocal(HSS hss, const char* text);

/***********************************************************************
 *           SSGetSelectionText
 *
 * Copies the selection into a buffer as reference text in English: each range
 * after the sheet name and "!", joined by "," ("Sheet1!A1:B2,Sheet1!C3"). A
 * sheet name that would not read back as one stands between apostrophes.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BUF_TOO_SHORT for a size of 0 or below, or when the text
 *             does not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           The code of the view when the text cannot be made.
 */
int ZTAPI SSGetSelectionText(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetSelectionLocal
 *
 * Copies the selection into a buffer as reference text in the user's language:
 * each range after the sheet name and "!", joined by the user's list separator
 * ("Sheet1!A1:B2;Sheet1!C3" where it is ";").
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BUF_TOO_SHORT for a size of 0 or below, or when the text
 *             does not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           The code of the view when the text cannot be made.
 */
int ZTAPI SSGetSelectionLocal(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSSetHdrSelection
 *
 * Selects headings: the top-left corner, the row headings and the column
 * headings, as flagged. No range stays selected; the host hears SelChange. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  topLeft [I] Nonzero to select the top-left corner.
 *  rows    [I] Nonzero to select the row headings.
 *  cols    [I] Nonzero to select the column headings.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetHdrSelection(HSS hss, int topLeft, int rows, int cols);

/***********************************************************************
 *           SSGetHdrSelection
 *
 * Gives which headings are selected.
 *
 * PARAMS
 *  hss     [I] The view.
 *  topLeft [O] Receives 1 when the top-left corner is selected, else 0.
 *  rows    [O] Receives 1 when the row headings are.
 *  cols    [O] Receives 1 when the column headings are.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetHdrSelection(HSS hss, int* topLeft, int* rows, int* cols);

/***********************************************************************
 *           SSStartEdit
 *
 * Starts editing the active cell in place; the host hears StartEdit, and
 * whether the edit began is for it to see. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss           [I] The view.
 *  clear         [I] Nonzero to start with an empty entry.
 *  inCellFocus   [I] Nonzero to focus the in-cell editor.
 *  arrowsEndEdit [I] Nonzero for the arrow keys to end the edit.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, whether or not the edit began.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSStartEdit(HSS hss, int clear, int inCellFocus, int arrowsEndEdit);

/***********************************************************************
 *           SSEndEdit
 *
 * Ends the edit in progress and stores its entry. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, also when no edit was in progress.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_GENERAL when the entry was refused and the edit goes on.
 */
int ZTAPI SSEndEdit(HSS hss);

/***********************************************************************
 *           SSCancelEdit
 *
 * Ends the edit in progress without storing it. An edit that is still starting
 * (the host cancels from its StartEdit handler) gives up. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSCancelEdit(HSS hss);

/* ---- Cell formats ----
 *
 * Getters read the format of the view's active cell (or of the selected headings);
 * setters change the selection on every sheet selected in the view, and leave what
 * they do not set as it is in each cell. Alignments: horizontal 1 general, 2 left,
 * 3 centre, 4 right, 5 fill, 6 justify, 7 centre across cells; vertical 1 top,
 * 2 centre, 3 bottom. A font size is in points (1 to 3276), or negative for twips,
 * of which whole points count; sizes read back are twips. Colours are RGB values
 * (0x00bbggrr) matched to the workbook's palette. Border styles: 0 none, 1 thin,
 * 2 medium, 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair; -1 leaves a side as it
 * is. A value that does not fit its field gives ZT_ERROR_BAD_ARGUMENT with nothing
 * changed. Text getters leave the buffer as it was when they fail before copying.
 * Every function of this section answers ZT_ERROR_GENERAL for a view without format
 * commands, after the handle and before its values are tested. */

/* Bits of SSSetFontProperty's mask. */
#define ZT_FONT_NAME 0x0001
#define ZT_FONT_SIZE 0x0002
#define ZT_FONT_BOLD 0x0004
#define ZT_FONT_ITALIC 0x0008
#define ZT_FONT_UNDERLINE 0x0010
#define ZT_FONT_STRIKEOUT 0x0020
#define ZT_FONT_COLOR 0x0040
#define ZT_FONT_CHARSET 0x0200

/* Bits of SSSetAlignmentProperty's mask. */
#define ZT_ALIGN_HORIZONTAL 0x0001
#define ZT_ALIGN_WORD_WRAP 0x0002
#define ZT_ALIGN_VERTICAL 0x0004

/***********************************************************************
 *           SSSetFont
 *
 * Sets the font face, size, the four styles and the colour of the selected
 * cells (not the character set). The change goes to the selection of every
 * sheet selected in the view; what it does not set stays as it is in each cell.
 * The view and its workbook are held alive for the call, which marks the
 * workbook modified.
 *
 * PARAMS
 *  hss       [I] The view.
 *  face      [I] The face name.
 *  size      [I] Points, 1 to 3276, or negative for twips, of which whole
 *                points count.
 *  bold      [I] Nonzero for bold.
 *  italic    [I] Nonzero for italic.
 *  underline [I] Nonzero for underlined.
 *  strikeout [I] Nonzero for struck out.
 *  color     [I] An RGB value (0x00bbggrr), matched to the palette.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null face or a size that gives no
 *             point size.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 *           ZT_ERROR_TOO_MANY_FONTS when the font table is full.
 */
int ZTAPI SSSetFont(HSS hss, const char* face, int size, int bold, int italic, int underline, int strikeout,
                    unsigned long color);

/***********************************************************************
 *           SSSetFontProperty
 *
 * Sets what a mask selects of the font of the selected cells; the values it
 * does not select are not used. The change goes to the selection of every sheet
 * selected in the view; what it does not set stays as it is in each cell. The
 * view and its workbook are held alive for the call, which marks the workbook
 * modified.
 *
 * PARAMS
 *  hss       [I] The view.
 *  mask      [I] ZT_FONT_... bits; 0 changes nothing.
 *  face      [I] The face name.
 *  charSet   [I] The character set, 0 to 255.
 *  size      [I] Points, 1 to 3276, or negative for twips, of which whole
 *                points count.
 *  bold      [I] Nonzero for bold.
 *  italic    [I] Nonzero for italic.
 *  underline [I] Nonzero for underlined.
 *  strikeout [I] Nonzero for struck out.
 *  color     [I] An RGB value (0x00bbggrr), matched to the palette.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, also for a mask of 0.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for the outline and shadow bits 0x80 and
 *             0x100, or a selected value that does not fit (a null face, a
 *             size that gives no point size, a character set beyond 255).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 *           ZT_ERROR_TOO_MANY_FONTS when the font table is full.
 */
int ZTAPI SSSetFontProperty(HSS hss, int mask, const char* face, int charSet, int size, int bold, int italic,
                            int underline, int strikeout, unsigned long color);

/***********************************************************************
 *           SSGetFont
 *
 * Gives the font of the active cell (or of the selected headings). The values
 * are written even when the name does not fit.
 *
 * PARAMS
 *  hss       [I] The view.
 *  name      [O] Receives the face name.
 *  nameSize  [I] Size of name in bytes.
 *  charSet   [O] Receives the character set.
 *  size      [O] Receives the size in twips.
 *  bold      [O] Receives 1 or 0.
 *  italic    [O] Receives 1 or 0.
 *  underline [O] Receives 1 or 0.
 *  strikeout [O] Receives 1 or 0.
 *  color     [O] Receives the RGB colour.
 *  outline   [O] Receives 1 or 0.
 *  shadow    [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output, or a null name with a
 *             nameSize above 0; the name is then left as it was.
 *           ZT_ERROR_BUF_TOO_SHORT when the name does not fit (it is cut and
 *             terminated).
 */
int ZTAPI SSGetFont(HSS hss, char* name, int nameSize, int* charSet, int* size, int* bold, int* italic,
                    int* underline, int* strikeout, unsigned long* color, int* outline, int* shadow);

/***********************************************************************
 *           SSGetDefaultFont
 *
 * Gives the workbook's default font.
 *
 * PARAMS
 *  hss      [I] The view.
 *  name     [O] Receives the face name.
 *  nameSize [I] Size of name in bytes.
 *  charSet  [O] Receives the character set.
 *  size     [O] Receives the size in twips.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null charSet or size, or a null name
 *             with a nameSize above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the name does not fit.
 */
int ZTAPI SSGetDefaultFont(HSS hss, char* name, int nameSize, int* charSet, int* size);

/***********************************************************************
 *           SSSetDefaultFont
 *
 * Sets the workbook's default font. The view and its workbook are held alive
 * for the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  face    [I] The face name.
 *  charSet [I] The character set, 0 to 255.
 *  size    [I] Points, or negative for twips taken as they are, up to 3276
 *              points.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null face, a character set beyond 255
 *             or a size out of range.
 *           The code of the view when the font cannot be set.
 */
int ZTAPI SSSetDefaultFont(HSS hss, const char* face, int charSet, int size);

/***********************************************************************
 *           SSSetAlignment
 *
 * Sets the horizontal and vertical alignment and the word wrap of the selected
 * cells. The change goes to the selection of every sheet selected in the view;
 * what it does not set stays as it is in each cell. The view and its workbook
 * are held alive for the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss         [I] The view.
 *  horizontal  [I] 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, 7
 *                  centre across cells.
 *  wordWrap    [I] Nonzero to wrap words.
 *  vertical    [I] 1 top, 2 centre, 3 bottom.
 *  orientation [I] Must be 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for an alignment out of range or an
 *             orientation other than 0.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 */
int ZTAPI SSSetAlignment(HSS hss, int horizontal, int wordWrap, int vertical, int orientation);

/***********************************************************************
 *           SSSetAlignmentProperty
 *
 * Sets what a mask selects of the alignment of the selected cells; the values
 * it does not select are not looked at. The change goes to the selection of
 * every sheet selected in the view; what it does not set stays as it is in each
 * cell. The view and its workbook are held alive for the call, which marks the
 * workbook modified.
 *
 * PARAMS
 *  hss        [I] The view.
 *  mask       [I] ZT_ALIGN_... bits; 0 changes nothing.
 *  horizontal [I] 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, 7
 *                 centre across cells.
 *  wordWrap   [I] Nonzero to wrap words.
 *  vertical   [I] 1 top, 2 centre, 3 bottom.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, also for a mask of 0.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for bit 0x08 or a selected alignment out of
 *             range.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 */
int ZTAPI SSSetAlignmentProperty(HSS hss, int mask, int horizontal, int wordWrap, int vertical);

/***********************************************************************
 *           SSGetAlignment
 *
 * Gives the alignment of the active cell (or of the selected headings).
 *
 * PARAMS
 *  hss         [I] The view.
 *  horizontal  [O] Receives 1 general, 2 left, 3 centre, 4 right, 5 fill, 6
 *                  justify, 7 centre across cells.
 *  wordWrap    [O] Receives 1 or 0.
 *  vertical    [O] Receives 1 top, 2 centre, 3 bottom.
 *  orientation [O] Receives 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetAlignment(HSS hss, int* horizontal, int* wordWrap, int* vertical, int* orientation);

/***********************************************************************
 *           SSSetNumberFormat
 *
 * Sets the number format of the selected cells, given as text in English
 * (canonical). The change goes to the selection of every sheet selected in the
 * view; what it does not set stays as it is in each cell. The view and its
 * workbook are held alive for the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss    [I] The view.
 *  format [I] The number format, such as "#,##0.00".
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null format.
 *           ZT_ERROR_BAD_NUMBER_FORMAT when the text does not parse.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 */
int ZTAPI SSSetNumberFormat(HSS hss, const char* format);

/***********************************************************************
 *           SSSetNumberFormatLocal
 *
 * Sets the number format of the selected cells, given as text in the user's
 * language. The change goes to the selection of every sheet selected in the
 * view; what it does not set stays as it is in each cell. The view and its
 * workbook are held alive for the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss    [I] The view.
 *  format [I] The number format, such as "#,##0.00".
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null format.
 *           ZT_ERROR_BAD_NUMBER_FORMAT when the text does not parse.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 */
int ZTAPI SSSetNumberFormatLocal(HSS hss, const char* format);

/***********************************************************************
 *           SSGetNumberFormat
 *
 * Copies the number format of the active cell (or of the selected headings)
 * into a buffer, as text in English (canonical).
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; left as it was on an early failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit.
 */
int ZTAPI SSGetNumberFormat(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetNumberFormatLocal
 *
 * Copies the number format of the active cell (or of the selected headings)
 * into a buffer, as text in the user's language.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; left as it was on an early failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit.
 */
int ZTAPI SSGetNumberFormatLocal(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSFormatGeneral
 *
 * Gives the selected cells the built-in number format 0, "General". The change
 * goes to the selection of every sheet selected in the view; what it does not
 * set stays as it is in each cell. The view and its workbook are held alive for
 * the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatGeneral(HSS hss);

/***********************************************************************
 *           SSFormatFixed
 *
 * Gives the selected cells the built-in number format 3, "#,##0". The change
 * goes to the selection of every sheet selected in the view; what it does not
 * set stays as it is in each cell. The view and its workbook are held alive for
 * the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatFixed(HSS hss);

/***********************************************************************
 *           SSFormatFixed2
 *
 * Gives the selected cells the built-in number format 4, "#,##0.00". The change
 * goes to the selection of every sheet selected in the view; what it does not
 * set stays as it is in each cell. The view and its workbook are held alive for
 * the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatFixed2(HSS hss);

/***********************************************************************
 *           SSFormatCurrency0
 *
 * Gives the selected cells the built-in number format 5, the user's currency
 * without decimals. The change goes to the selection of every sheet selected in
 * the view; what it does not set stays as it is in each cell. The view and its
 * workbook are held alive for the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatCurrency0(HSS hss);

/***********************************************************************
 *           SSFormatCurrency2
 *
 * Gives the selected cells the built-in number format 7, the user's currency
 * with two decimals. The change goes to the selection of every sheet selected
 * in the view; what it does not set stays as it is in each cell. The view and
 * its workbook are held alive for the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatCurrency2(HSS hss);

/***********************************************************************
 *           SSFormatPercent
 *
 * Gives the selected cells the built-in number format 9, "0%". The change goes
 * to the selection of every sheet selected in the view; what it does not set
 * stays as it is in each cell. The view and its workbook are held alive for the
 * call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatPercent(HSS hss);

/***********************************************************************
 *           SSFormatScientific
 *
 * Gives the selected cells the built-in number format 11, "0.00E+00". The
 * change goes to the selection of every sheet selected in the view; what it
 * does not set stays as it is in each cell. The view and its workbook are held
 * alive for the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatScientific(HSS hss);

/***********************************************************************
 *           SSFormatFraction
 *
 * Gives the selected cells the built-in number format 13, fractions of up to
 * two digits. The change goes to the selection of every sheet selected in the
 * view; what it does not set stays as it is in each cell. The view and its
 * workbook are held alive for the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatFraction(HSS hss);

/***********************************************************************
 *           SSFormatMdyy
 *
 * Gives the selected cells the built-in number format 14, the user's short
 * date. The change goes to the selection of every sheet selected in the view;
 * what it does not set stays as it is in each cell. The view and its workbook
 * are held alive for the call, which marks the workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatMdyy(HSS hss);

/***********************************************************************
 *           SSFormatHmmampm
 *
 * Gives the selected cells the built-in number format 18, the time with AM and
 * PM, or 20, "h:mm", under a 24-hour clock. The change goes to the selection of
 * every sheet selected in the view; what it does not set stays as it is in each
 * cell. The view and its workbook are held alive for the call, which marks the
 * workbook modified.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSFormatHmmampm(HSS hss);

/***********************************************************************
 *           SSSetProtection
 *
 * Sets whether the selected cells are locked and their formulas hidden; it
 * takes effect when the sheet is protected. The change goes to the selection of
 * every sheet selected in the view; what it does not set stays as it is in each
 * cell. The view and its workbook are held alive for the call, which marks the
 * workbook modified.
 *
 * PARAMS
 *  hss    [I] The view.
 *  locked [I] Nonzero to lock.
 *  hidden [I] Nonzero to hide formulas.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected.
 */
int ZTAPI SSSetProtection(HSS hss, int locked, int hidden);

/***********************************************************************
 *           SSGetProtection
 *
 * Gives whether the active cell (or the selected headings) is locked and its
 * formula hidden.
 *
 * PARAMS
 *  hss    [I] The view.
 *  locked [O] Receives 1 or 0.
 *  hidden [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetProtection(HSS hss, int* locked, int* hidden);

/***********************************************************************
 *           SSSetPattern
 *
 * Sets the fill pattern and its colours of the selected cells, or else of the
 * selected drawing objects. The change goes to the selection of every sheet
 * selected in the view; what it does not set stays as it is in each cell. The
 * view and its workbook are held alive for the call, which marks the workbook
 * modified.
 *
 * PARAMS
 *  hss        [I] The view.
 *  pattern    [I] The pattern, 0 (none) to 18.
 *  foreground [I] An RGB value (0x00bbggrr), matched to the palette.
 *  background [I] An RGB value (0x00bbggrr), matched to the palette.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a pattern out of range.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 */
int ZTAPI SSSetPattern(HSS hss, int pattern, unsigned long foreground, unsigned long background);

/***********************************************************************
 *           SSGetPattern
 *
 * Gives the fill pattern and its colours of the active cell, or of the selected
 * drawing objects.
 *
 * PARAMS
 *  hss        [I] The view.
 *  pattern    [O] Receives the pattern.
 *  foreground [O] Receives the RGB colour.
 *  background [O] Receives the RGB colour.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 *           ZT_ERROR_SELECTION when drawing objects are selected and none has
 *             a fill.
 */
int ZTAPI SSGetPattern(HSS hss, int* pattern, unsigned long* foreground, unsigned long* background);

/***********************************************************************
 *           SSSetBorder
 *
 * Sets the borders of the selected cells: an outline round each selected range
 * and the sides of every cell. The change goes to the selection of every sheet
 * selected in the view; what it does not set stays as it is in each cell. The
 * view and its workbook are held alive for the call, which marks the workbook
 * modified.
 *
 * PARAMS
 *  hss          [I] The view.
 *  outline      [I] The outline's style: 0 none, 1 thin, 2 medium, 3 dashed, 4
 *                   dotted, 5 thick, 6 double, 7 hair; -1 leaves it.
 *  left         [I] The left side's style.
 *  right        [I] The right side's style.
 *  top          [I] The top side's style.
 *  bottom       [I] The bottom side's style.
 *  shade        [I] Carried, not drawn.
 *  outlineColor [I] An RGB value (0x00bbggrr), matched to the palette.
 *  leftColor    [I] The left side's colour.
 *  rightColor   [I] The right side's colour.
 *  topColor     [I] The top side's colour.
 *  bottomColor  [I] The bottom side's colour.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a style out of range.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 */
int ZTAPI SSSetBorder(HSS hss, int outline, int left, int right, int top, int bottom, int shade,
                      unsigned long outlineColor, unsigned long leftColor, unsigned long rightColor,
                      unsigned long topColor, unsigned long bottomColor);

/***********************************************************************
 *           SSGetBorder
 *
 * Gives the active cell's own borders.
 *
 * PARAMS
 *  hss         [I] The view.
 *  left        [O] Receives the left side's style.
 *  right       [O] Receives the right side's style.
 *  top         [O] Receives the top side's style.
 *  bottom      [O] Receives the bottom side's style.
 *  shade       [O] Receives 0.
 *  leftColor   [O] Receives the RGB colour.
 *  rightColor  [O] Receives the RGB colour.
 *  topColor    [O] Receives the RGB colour.
 *  bottomColor [O] Receives the RGB colour.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetBorder(HSS hss, int* left, int* right, int* top, int* bottom, int* shade,
                      unsigned long* leftColor, unsigned long* rightColor, unsigned long* topColor,
                      unsigned long* bottomColor);

/***********************************************************************
 *           SSSetLineStyle
 *
 * Sets the line of the selected drawing objects. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  style  [I] The line style, 0 to 255.
 *  color  [I] An RGB value (0x00bbggrr), matched to the palette.
 *  weight [I] The weight, 0 to 255.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a style or weight beyond 0 to 255.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED when the shown sheet is
 *             protected (tested after the values).
 *           The code of the view, such as ZT_ERROR_OBJECT_NOT_FOUND when no
 *             selected object has a line.
 */
int ZTAPI SSSetLineStyle(HSS hss, int style, unsigned long color, int weight);

/* Bits of SSSetLineStyleProperty's mask. */
#define ZT_LINE_STYLE 0x0001
#define ZT_LINE_COLOR 0x0002
#define ZT_LINE_WEIGHT 0x0004

/***********************************************************************
 *           SSSetLineStyleProperty
 *
 * Sets the attributes of the line of the selected drawing objects that the mask
 * names, leaving each object's others as they are. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  mask   [I] ZT_LINE_STYLE, ZT_LINE_COLOR and ZT_LINE_WEIGHT, combined.
 *  style  [I] The line style, 0 to 255; looked at only with ZT_LINE_STYLE.
 *  color  [I] An RGB value (0x00bbggrr), matched to the palette; looked at only
 *             with ZT_LINE_COLOR.
 *  weight [I] The weight, 0 to 255; looked at only with ZT_LINE_WEIGHT.
 *
 * RETURNS
 *  As SSSetLineStyle; ZT_ERROR_BAD_ARGUMENT also for a mask with other bits. A
 *  mask of 0 changes nothing.
 */
int ZTAPI SSSetLineStyleProperty(HSS hss, int mask, int style, unsigned long color, int weight);

/***********************************************************************
 *           SSGetLineStyle
 *
 * Gives the line of the selected drawing objects.
 *
 * PARAMS
 *  hss    [I] The view.
 *  style  [O] Receives the style.
 *  color  [O] Receives the RGB colour.
 *  weight [O] Receives the weight.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 *           ZT_ERROR_OBJECT_NOT_FOUND when no selected object has a line.
 */
int ZTAPI SSGetLineStyle(HSS hss, int* style, unsigned long* color, int* weight);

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

/***********************************************************************
 *           SSSetWindow
 *
 * Binds the view to a window, which the host keeps owning: its client size,
 * layout and repaint follow. The view need not have a workbook. The view and
 * its workbook are held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  window [I] The window; null detaches the view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSSetWindow(HSS hss, struct HWND__* window);

/***********************************************************************
 *           SSDetachView
 *
 * Detaches the view from its workbook and sheet without destroying it. The
 * workbook goes with its last view.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSDetachView(HSS hss);

/***********************************************************************
 *           SSSaveWindowInfo
 *
 * Stores the view's window placement in twips, scroll position, selection and
 * selected objects into the sheet's and workbook's settings, after an idle pass
 * so that what is stored is what the view shows. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_HSS also when the host deleted the view during the
 *             idle pass.
 */
int ZTAPI SSSaveWindowInfo(HSS hss);

/***********************************************************************
 *           SSSetWindowProcHook
 *
 * Stores the host's window procedure, which SSDefWindowProc calls for the
 * messages it leaves to the host.
 *
 * PARAMS
 *  hss       [I] The view.
 *  procedure [I] The procedure; null for none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSSetWindowProcHook(HSS hss, SSWindowProc procedure);

/***********************************************************************
 *           SSDefWindowProc
 *
 * The view's default window procedure: renders the clipboard formats, follows
 * the palette, hands creation, closing and destruction to the host's procedure
 * (SSSetWindowProcHook) and sends every other message to the view's window. The
 * view is held alive for the call. A message that the host's procedure hands back
 * while it is handling that message for the window gets the system's default
 * processing. After WM_NCDESTROY the view no longer has a window.
 *
 * PARAMS
 *  hss     [I] The view.
 *  message [I] The message.
 *  wParam  [I] Its first parameter.
 *  lParam  [I] Its second parameter.
 *
 * RETURNS
 *  Success: The message's result; 0 for a bad handle or a view without a window.
 */
ZtLongPtr ZTAPI SSDefWindowProc(HSS hss, unsigned int message, ZtUIntPtr wParam, ZtLongPtr lParam);

/***********************************************************************
 *           SSAttach
 *
 * Shows an open workbook in the view: the one of that name at its first sheet,
 * or, for "/HSS:" and the decimal handle of another view, that view's workbook
 * at the sheet index this view shows (the first sheet beyond its sheets). The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The workbook's name, or "/HSS:" and a view handle.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_BAD_ARGUMENT for a null text.
 *           ZT_ERROR_NOT_FOUND when the text names neither an open workbook
 *             nor a view showing one.
 */
int ZTAPI SSAttach(HSS hss, const char* text);

/***********************************************************************
 *           SSAttachToSS
 *
 * Shows the source view's workbook in the view, at the source's sheet, after
 * saving the source's window information. Both views are held alive for the
 * call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  source [I] The view whose workbook is shown.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS when either handle designates no view.
 *           ZT_ERROR_NO_TABLE when the source has no workbook.
 */
int ZTAPI SSAttachToSS(HSS hss, HSS source);

/***********************************************************************
 *           SSSwapTables
 *
 * The two views exchange workbooks, each showing the sheet index the other
 * showed. Both views are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  other [I] The second view; the view itself does nothing.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS when either handle designates no view.
 */
int ZTAPI SSSwapTables(HSS hss, HSS other);

/***********************************************************************
 *           SSCopyAll
 *
 * Copies the source view's workbook into the destination's: a new one when it
 * has none, and a shared one is left first. The destination is held alive for
 * the call.
 *
 * PARAMS
 *  destination [I] The view that receives the copy; the source itself does
 *                  nothing.
 *  source      [I] The view copied from.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS when either handle designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out: the destination is then
 *             left without a workbook, which its other views keep.
 */
int ZTAPI SSCopyAll(HSS destination, HSS source);

/***********************************************************************
 *           SSSetNotifySink
 *
 * Gives the view the host's notification sink.
 *
 * PARAMS
 *  hss  [I] The view.
 *  sink [I] A BookNotify of the control; null for none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSSetNotifySink(HSS hss, void* sink);

/***********************************************************************
 *           SSSetNotifyEnabled
 *
 * Sets whether the view sends a notification.
 *
 * PARAMS
 *  hss     [I] The view.
 *  code    [I] The notification, 1024 to 1056.
 *  enabled [I] Nonzero to send it.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_BAD_ARGUMENT for a code outside 1024 to 1056.
 */
int ZTAPI SSSetNotifyEnabled(HSS hss, int code, int enabled);

/***********************************************************************
 *           SSGetNotifyEnabled
 *
 * Gives whether the view sends a notification.
 *
 * PARAMS
 *  hss     [I] The view.
 *  code    [I] The notification, 1024 to 1056.
 *  enabled [O] Receives nonzero when it is sent.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_BAD_ARGUMENT for a code outside 1024 to 1056 or a null
 *             enabled.
 */
int ZTAPI SSGetNotifyEnabled(HSS hss, int code, int* enabled);

/***********************************************************************
 *           SSSetUpdateCallback
 *
 * Gives the view the function it calls with its data after each refresh by the
 * idle pass.
 *
 * PARAMS
 *  hss      [I] The view.
 *  callback [I] The function; null for none.
 *  data     [I] Handed to the function.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetUpdateCallback(HSS hss, SSUpdateCallback callback, void* data);

/***********************************************************************
 *           SSRead
 *
 * Reads a workbook file into the view's workbook, the reader chosen by the
 * file's contents. The contents are replaced only once the whole file was read,
 * so a file that cannot be read leaves the workbook as it was; a view without a
 * workbook gets a new one. An edit in progress is abandoned. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  path     [I] The file.
 *  fileType [O] Receives the type of the file read (ZT_FILE_...).
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_BAD_ARGUMENT for a null path or fileType.
 *           ZT_ERROR_UNABLE_TO_OPEN_FILE when the file cannot be opened.
 *           ZT_ERROR_INVALID_FILE when it is not a valid workbook file.
 *           ZT_ERROR_NO_MEMORY when memory runs out.
 */
int ZTAPI SSRead(HSS hss, const char* path, int* fileType);

/***********************************************************************
 *           SSReadFromBlob
 *
 * Reads a workbook from a global memory block into the view's workbook, as
 * SSRead reads a file.
 *
 * PARAMS
 *  hss      [I] The view.
 *  block    [I] The block (an HGLOBAL).
 *  reserved [I] Leading bytes of the block that are not the workbook.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_BAD_ARGUMENT for a null block or a reserved count beyond
 *             2^31 - 1.
 *           ZT_ERROR_INVALID_FILE when the reserved bytes pass the block's end
 *             or the rest is no workbook.
 *           ZT_ERROR_NO_MEMORY when memory runs out.
 */
int ZTAPI SSReadFromBlob(HSS hss, void* block, unsigned int reserved);

/***********************************************************************
 *           SSWriteToBlob
 *
 * Writes the view's workbook as ZT_FILE_ZENTAB3 into a new global memory block
 * that begins with reserved zero bytes; the caller frees the block. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  block    [O] Receives the block (an HGLOBAL).
 *  reserved [I] Zero bytes before the workbook.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null block or a reserved count beyond
 *             2^31 - 1.
 *           ZT_ERROR_UNABLE_TO_WRITE_FILE when the block cannot be written.
 */
int ZTAPI SSWriteToBlob(HSS hss, void** block, unsigned int reserved);

/***********************************************************************
 *           SSWrite
 *
 * Writes the view's workbook to a file; tabbed text and HTML write the shown
 * sheet. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  path     [I] The file.
 *  fileType [I] ZT_FILE_ZENTAB to ZT_FILE_TABBED_TEXT_VALUES_ONLY,
 *               ZT_FILE_HTML or ZT_FILE_HTML_DATA_ONLY.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another type or a null path.
 *           ZT_ERROR_UNABLE_TO_OPEN_FILE or ZT_ERROR_UNABLE_TO_WRITE_FILE when
 *             the file cannot be made or written.
 */
int ZTAPI SSWrite(HSS hss, const char* path, int fileType);

/***********************************************************************
 *           SSWriteRange
 *
 * Writes a range of a sheet to a file as tabbed text or HTML, or merges the
 * HTML table into an existing page at an anchor. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  sheet    [I] The sheet, from 1.
 *  row1     [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1     [I] The first column, 1 to 256, or -1 for all columns.
 *  row2     [I] The last row.
 *  col2     [I] The last column.
 *  path     [I] The file.
 *  fileType [I] ZT_FILE_TABBED_TEXT, ZT_FILE_TABBED_TEXT_VALUES_ONLY,
 *               ZT_FILE_HTML or ZT_FILE_HTML_DATA_ONLY.
 *  anchor   [I] For HTML, where the table goes in the page; null for a new
 *               page.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have,
 *             another type or a null path.
 *           ZT_ERROR_UNABLE_TO_OPEN_FILE or ZT_ERROR_UNABLE_TO_WRITE_FILE when
 *             the file cannot be made or written.
 */
int ZTAPI SSWriteRange(HSS hss, int sheet, int row1, int col1, int row2, int col2, const char* path,
                       int fileType, const char* anchor);

/***********************************************************************
 *           SSGetCompressed
 *
 * Gives whether the workbook's native files are written as flat files with
 * compact record headers.
 *
 * PARAMS
 *  hss        [I] The view.
 *  compressed [O] Receives nonzero when they are.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null compressed.
 */
int ZTAPI SSGetCompressed(HSS hss, int* compressed);

/***********************************************************************
 *           SSSetCompressed
 *
 * Sets whether the workbook's native files are written as flat files with
 * compact record headers. A change marks the workbook modified, with the view
 * and the workbook held alive.
 *
 * PARAMS
 *  hss        [I] The view.
 *  compressed [I] Nonzero for compressed files.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetCompressed(HSS hss, int compressed);

/***********************************************************************
 *           SSOpenFileDlg
 *
 * Shows the system's open-file dialog and copies the chosen path into a buffer.
 *
 * PARAMS
 *  title  [I] The dialog's title; null for the default.
 *  owner  [I] The window that owns the dialog.
 *  buffer [O] Receives the path; emptied first.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_CANCEL when the user cancels.
 *           ZT_ERROR_BUF_TOO_SHORT when the path does not fit.
 */
int ZTAPI SSOpenFileDlg(const char* title, struct HWND__* owner, char* buffer, int size);

/***********************************************************************
 *           SSSaveFileDlg
 *
 * Shows the system's save dialog over the view, proposing the workbook's name,
 * and copies the chosen path and type. The view and its workbook are held alive
 * for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  title    [I] The dialog's title; null for the default.
 *  buffer   [O] Receives the path; emptied first.
 *  size     [I] Size of buffer in bytes.
 *  fileType [IO] The type proposed; receives the type chosen.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null fileType, or a null buffer with a
 *             size above 0.
 *           ZT_ERROR_CANCEL when the user cancels.
 *           ZT_ERROR_BUF_TOO_SHORT when the path does not fit.
 */
int ZTAPI SSSaveFileDlg(HSS hss, const char* title, char* buffer, int size, int* fileType);

/***********************************************************************
 *           SSSaveFileDlgEx
 *
 * Shows the system's save dialog over the view, proposing the name in the
 * buffer (the workbook's when it is empty), and copies the chosen path and
 * type. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  title    [I] The dialog's title; null for the default.
 *  buffer   [IO] Receives the path.
 *  size     [I] Size of buffer in bytes.
 *  fileType [IO] The type proposed; receives the type chosen.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null fileType, or a null buffer with a
 *             size above 0.
 *           ZT_ERROR_CANCEL when the user cancels.
 *           ZT_ERROR_BUF_TOO_SHORT when the path does not fit.
 */
int ZTAPI SSSaveFileDlgEx(HSS hss, const char* title, char* buffer, int size, int* fileType);

/* ---- Print options and printing ---- */

/* Device contexts as <windows.h> (STRICT) declares them. */
struct HDC__;

/***********************************************************************
 *           SSGetPrintGridLines
 *
 * Gives whether the grid lines are printed, a print option of the shown sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null flag.
 */
int ZTAPI SSGetPrintGridLines(HSS hss, int* flag);

/***********************************************************************
 *           SSSetPrintGridLines
 *
 * Sets whether the grid lines are printed, a print option of the shown sheet.
 * Nothing else changes: the workbook is not marked modified.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetPrintGridLines(HSS hss, int flag);

/***********************************************************************
 *           SSGetPrintRowHeading
 *
 * Gives whether the row headings are printed, a print option of the shown
 * sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null flag.
 */
int ZTAPI SSGetPrintRowHeading(HSS hss, int* flag);

/***********************************************************************
 *           SSSetPrintRowHeading
 *
 * Sets whether the row headings are printed, a print option of the shown sheet.
 * Nothing else changes: the workbook is not marked modified.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetPrintRowHeading(HSS hss, int flag);

/***********************************************************************
 *           SSGetPrintColHeading
 *
 * Gives whether the column headings are printed, a print option of the shown
 * sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null flag.
 */
int ZTAPI SSGetPrintColHeading(HSS hss, int* flag);

/***********************************************************************
 *           SSSetPrintColHeading
 *
 * Sets whether the column headings are printed, a print option of the shown
 * sheet. Nothing else changes: the workbook is not marked modified.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetPrintColHeading(HSS hss, int flag);

/***********************************************************************
 *           SSGetPrintHCenter
 *
 * Gives whether the page is centred horizontally, a print option of the shown
 * sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null flag.
 */
int ZTAPI SSGetPrintHCenter(HSS hss, int* flag);

/***********************************************************************
 *           SSSetPrintHCenter
 *
 * Sets whether the page is centred horizontally, a print option of the shown
 * sheet. Nothing else changes: the workbook is not marked modified.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetPrintHCenter(HSS hss, int flag);

/***********************************************************************
 *           SSGetPrintVCenter
 *
 * Gives whether the page is centred vertically, a print option of the shown
 * sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null flag.
 */
int ZTAPI SSGetPrintVCenter(HSS hss, int* flag);

/***********************************************************************
 *           SSSetPrintVCenter
 *
 * Sets whether the page is centred vertically, a print option of the shown
 * sheet. Nothing else changes: the workbook is not marked modified.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetPrintVCenter(HSS hss, int flag);

/***********************************************************************
 *           SSGetPrintLeftToRight
 *
 * Gives whether pages are numbered across, then down, a print option of the
 * shown sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null flag.
 */
int ZTAPI SSGetPrintLeftToRight(HSS hss, int* flag);

/***********************************************************************
 *           SSSetPrintLeftToRight
 *
 * Sets whether pages are numbered across, then down, a print option of the
 * shown sheet. The printer's default orientation is given up and the workbook
 * is marked modified, which may tell the host; the workbook is held alive for
 * that.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetPrintLeftToRight(HSS hss, int flag);

/***********************************************************************
 *           SSGetPrintNoColor
 *
 * Gives whether the sheet is printed in black and white, a print option of the
 * shown sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null flag.
 */
int ZTAPI SSGetPrintNoColor(HSS hss, int* flag);

/***********************************************************************
 *           SSSetPrintNoColor
 *
 * Sets whether the sheet is printed in black and white, a print option of the
 * shown sheet. The printer's default orientation is given up and the workbook
 * is marked modified, which may tell the host; the workbook is held alive for
 * that.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetPrintNoColor(HSS hss, int flag);

/***********************************************************************
 *           SSGetPrintLandscape
 *
 * Gives whether pages are printed in landscape, a print option of the shown
 * sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null flag.
 */
int ZTAPI SSGetPrintLandscape(HSS hss, int* flag);

/***********************************************************************
 *           SSSetPrintLandscape
 *
 * Sets whether pages are printed in landscape, a print option of the shown
 * sheet. The workbook is marked modified when the orientation changes, with the
 * view and the workbook held alive.
 *
 * PARAMS
 *  hss  [I] The view.
 *  flag [I] Nonzero for yes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 */
int ZTAPI SSSetPrintLandscape(HSS hss, int flag);

/***********************************************************************
 *           SSGetPrintLeftMargin
 *
 * Gives the left margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [O] Receives the margin in inches.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null inches.
 */
int ZTAPI SSGetPrintLeftMargin(HSS hss, double* inches);

/***********************************************************************
 *           SSSetPrintLeftMargin
 *
 * Sets the left margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [I] The margin in inches, 0.0 to 48.0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a margin outside 0.0 to 48.0, NaN
 *             included.
 */
int ZTAPI SSSetPrintLeftMargin(HSS hss, double inches);

/***********************************************************************
 *           SSGetPrintTopMargin
 *
 * Gives the top margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [O] Receives the margin in inches.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null inches.
 */
int ZTAPI SSGetPrintTopMargin(HSS hss, double* inches);

/***********************************************************************
 *           SSSetPrintTopMargin
 *
 * Sets the top margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [I] The margin in inches, 0.0 to 48.0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a margin outside 0.0 to 48.0, NaN
 *             included.
 */
int ZTAPI SSSetPrintTopMargin(HSS hss, double inches);

/***********************************************************************
 *           SSGetPrintRightMargin
 *
 * Gives the right margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [O] Receives the margin in inches.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null inches.
 */
int ZTAPI SSGetPrintRightMargin(HSS hss, double* inches);

/***********************************************************************
 *           SSSetPrintRightMargin
 *
 * Sets the right margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [I] The margin in inches, 0.0 to 48.0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a margin outside 0.0 to 48.0, NaN
 *             included.
 */
int ZTAPI SSSetPrintRightMargin(HSS hss, double inches);

/***********************************************************************
 *           SSGetPrintBottomMargin
 *
 * Gives the bottom margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [O] Receives the margin in inches.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null inches.
 */
int ZTAPI SSGetPrintBottomMargin(HSS hss, double* inches);

/***********************************************************************
 *           SSSetPrintBottomMargin
 *
 * Sets the bottom margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [I] The margin in inches, 0.0 to 48.0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a margin outside 0.0 to 48.0, NaN
 *             included.
 */
int ZTAPI SSSetPrintBottomMargin(HSS hss, double inches);

/***********************************************************************
 *           SSGetPrintHeaderMargin
 *
 * Gives the header margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [O] Receives the margin in inches.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null inches.
 */
int ZTAPI SSGetPrintHeaderMargin(HSS hss, double* inches);

/***********************************************************************
 *           SSSetPrintHeaderMargin
 *
 * Sets the header margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [I] The margin in inches, 0.0 to 48.0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a margin outside 0.0 to 48.0, NaN
 *             included.
 */
int ZTAPI SSSetPrintHeaderMargin(HSS hss, double inches);

/***********************************************************************
 *           SSGetPrintFooterMargin
 *
 * Gives the footer margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [O] Receives the margin in inches.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null inches.
 */
int ZTAPI SSGetPrintFooterMargin(HSS hss, double* inches);

/***********************************************************************
 *           SSSetPrintFooterMargin
 *
 * Sets the footer margin of the printed pages of the shown sheet.
 *
 * PARAMS
 *  hss    [I] The view.
 *  inches [I] The margin in inches, 0.0 to 48.0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a margin outside 0.0 to 48.0, NaN
 *             included.
 */
int ZTAPI SSSetPrintFooterMargin(HSS hss, double inches);

/***********************************************************************
 *           SSSetPrintHeader
 *
 * Sets the header text of the printed pages of the shown sheet; codes such as
 * "&A" and "Page &P" in it are replaced when printing. The workbook is marked
 * modified, with the workbook held alive.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The text, at most 255 bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null text or one longer than 255
 *             bytes.
 */
int ZTAPI SSSetPrintHeader(HSS hss, const char* text);

/***********************************************************************
 *           SSSetPrintFooter
 *
 * Sets the footer text of the printed pages of the shown sheet; codes such as
 * "&A" and "Page &P" in it are replaced when printing. The workbook is marked
 * modified, with the workbook held alive.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The text, at most 255 bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null text or one longer than 255
 *             bytes.
 */
int ZTAPI SSSetPrintFooter(HSS hss, const char* text);

/***********************************************************************
 *           SSGetPrintHeader
 *
 * Copies the header text of the printed pages of the shown sheet into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit.
 */
int ZTAPI SSGetPrintHeader(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetPrintFooter
 *
 * Copies the footer text of the printed pages of the shown sheet into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit.
 */
int ZTAPI SSGetPrintFooter(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSGetPrintScale
 *
 * Gives the print scale of the shown sheet and whether, and to how many pages,
 * it is fitted.
 *
 * PARAMS
 *  hss         [I] The view.
 *  scale       [O] Receives the scale in percent.
 *  fit         [O] Receives 1 when the sheet is fitted to pages, else 0.
 *  pagesDown   [O] Receives the pages down it is fitted to.
 *  pagesAcross [O] Receives the pages across.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetPrintScale(HSS hss, int* scale, int* fit, int* pagesDown, int* pagesAcross);

/***********************************************************************
 *           SSSetPrintScale
 *
 * Sets the print scale of the shown sheet, and whether it is fitted to pages.
 * The printer's default orientation is given up and the workbook is marked
 * modified, with the workbook held alive.
 *
 * PARAMS
 *  hss         [I] The view.
 *  scale       [I] The scale in percent, 10 to 400.
 *  fit         [I] Nonzero to fit the sheet to the page counts.
 *  pagesDown   [I] Pages down: 1 to 65535 with fit, else 0 to 65535 (kept).
 *  pagesAcross [I] Pages across, as pagesDown.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a scale or page count out of range.
 */
int ZTAPI SSSetPrintScale(HSS hss, int scale, int fit, int pagesDown, int pagesAcross);

/***********************************************************************
 *           SSGetPrintDevMode
 *
 * Gives the printer's device mode that the shown sheet keeps.
 *
 * PARAMS
 *  hss     [I] The view.
 *  devMode [O] Receives the global memory block (an HGLOBAL holding a
 *              DEVMODEA), or null; the block stays the sheet's.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null devMode.
 */
int ZTAPI SSGetPrintDevMode(HSS hss, void** devMode);

/***********************************************************************
 *           SSSetPrintDevMode
 *
 * Gives the shown sheet a printer's device mode. The sheet takes over its
 * orientation, paper size, copies, quality and vertical resolution and keeps
 * the block, freeing the one it kept before. The workbook is marked modified
 * when the orientation changed.
 *
 * PARAMS
 *  hss     [I] The view.
 *  devMode [I] A global memory block (an HGLOBAL holding a DEVMODEA); null
 *              frees the kept block.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a block shorter than the sizes it
 *             declares or than the fields read; it stays the caller's.
 */
int ZTAPI SSSetPrintDevMode(HSS hss, void* devMode);

/***********************************************************************
 *           SSSetPrintArea
 *
 * Defines the workbook's name "Print_Area" as a reference, given in English as
 * if typed in A1. The view and the workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  reference [I] The reference, such as "Sheet1!$A$1:$D$20".
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null reference.
 *           The code of the name's definition, such as ZT_ERROR_BAD_FORMULA.
 */
int ZTAPI SSSetPrintArea(HSS hss, const char* reference);

/***********************************************************************
 *           SSGetPrintArea
 *
 * Copies the reference of the workbook's name "Print_Area" into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the reference; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_NOT_FOUND when the name is not defined.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the reference does not fit.
 */
int ZTAPI SSGetPrintArea(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSSetPrintTitles
 *
 * Defines the workbook's name "Print_Titles" as a reference, given in English
 * as if typed in A1. The view and the workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  reference [I] The reference, such as "Sheet1!$A$1:$D$20".
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null reference.
 *           The code of the name's definition, such as ZT_ERROR_BAD_FORMULA.
 */
int ZTAPI SSSetPrintTitles(HSS hss, const char* reference);

/***********************************************************************
 *           SSGetPrintTitles
 *
 * Copies the reference of the workbook's name "Print_Titles" into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the reference; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_NOT_FOUND when the name is not defined.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the reference does not fit.
 */
int ZTAPI SSGetPrintTitles(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSSetPrintAreaFromSelection
 *
 * Makes the selection the print area of the shown sheet. The view and the
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           The code of the view, such as ZT_ERROR_INVALID_REQUEST where it
 *             cannot.
 */
int ZTAPI SSSetPrintAreaFromSelection(HSS hss);

/***********************************************************************
 *           SSSetPrintTitlesFromSelection
 *
 * Makes the selection the print titles of the shown sheet. The view and the
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           The code of the view, such as ZT_ERROR_INVALID_REQUEST where it
 *             cannot.
 */
int ZTAPI SSSetPrintTitlesFromSelection(HSS hss);

/***********************************************************************
 *           SSFilePrint
 *
 * Prints the shown sheet, as SSFilePrintEx does without the whole workbook.
 *
 * PARAMS
 *  hss        [I] The view.
 *  showDialog [I] Nonzero to show the Print dialog first.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view: ZT_ERROR_NOTHING_TO_PRINT,
 *             ZT_ERROR_PRINT_MARGINS_DONT_FIT, ZT_ERROR_CANCEL,
 *             ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER, or
 *             ZT_ERROR_INVALID_REQUEST where it cannot render.
 */
int ZTAPI SSFilePrint(HSS hss, int showDialog);

/***********************************************************************
 *           SSFilePrintEx
 *
 * Prints the shown sheet or the whole workbook with the print options. The idle
 * pass runs first and is held off while the view renders, with the view and the
 * workbook held alive; the handle is checked again after the pass, which may
 * let the host delete the view.
 *
 * PARAMS
 *  hss        [I] The view.
 *  showDialog [I] Nonzero to show the Print dialog first.
 *  wholeBook  [I] Nonzero to print every sheet.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view: ZT_ERROR_NOTHING_TO_PRINT,
 *             ZT_ERROR_PRINT_MARGINS_DONT_FIT, ZT_ERROR_CANCEL,
 *             ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER, or
 *             ZT_ERROR_INVALID_REQUEST where it cannot render.
 */
int ZTAPI SSFilePrintEx(HSS hss, int showDialog, int wholeBook);

/***********************************************************************
 *           SSFilePrintPreview
 *
 * Opens the print preview of the shown sheet. The idle pass runs first and is
 * held off while the view renders, with the view and the workbook held alive;
 * the handle is checked again after the pass, which may let the host delete the
 * view.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view: ZT_ERROR_NOTHING_TO_PRINT,
 *             ZT_ERROR_PRINT_MARGINS_DONT_FIT, ZT_ERROR_CANCEL,
 *             ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER, or
 *             ZT_ERROR_INVALID_REQUEST where it cannot render.
 */
int ZTAPI SSFilePrintPreview(HSS hss);

/***********************************************************************
 *           SSPrintPreviewEx
 *
 * Draws one page of the print preview into a rectangle of a window. The idle
 * pass runs first and is held off while the view renders, with the view and the
 * workbook held alive; the handle is checked again after the pass, which may
 * let the host delete the view.
 *
 * PARAMS
 *  hss       [I] The view.
 *  window    [I] The window drawn in.
 *  x         [I] Left of the rectangle.
 *  y         [I] Top of the rectangle.
 *  width     [I] Width of the rectangle.
 *  height    [I] Height of the rectangle.
 *  page      [I] The page, from 1.
 *  pageCount [O] Receives the number of pages.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null pageCount.
 *           The code of the view: ZT_ERROR_NOTHING_TO_PRINT,
 *             ZT_ERROR_PRINT_MARGINS_DONT_FIT, ZT_ERROR_CANCEL,
 *             ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER, or
 *             ZT_ERROR_INVALID_REQUEST where it cannot render.
 */
int ZTAPI SSPrintPreviewEx(HSS hss, struct HWND__* window, int x, int y, int width, int height, int page,
                           int* pageCount);

/***********************************************************************
 *           SSPrintPreviewDCEx
 *
 * Draws one page of the print preview into a device context. The idle pass runs
 * first and is held off while the view renders, with the view and the workbook
 * held alive; the handle is checked again after the pass, which may let the
 * host delete the view.
 *
 * PARAMS
 *  hss       [I] The view.
 *  dc        [I] The device context.
 *  page      [I] The page, from 1.
 *  pageCount [O] Receives the number of pages.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null dc or pageCount.
 *           The code of the view: ZT_ERROR_NOTHING_TO_PRINT,
 *             ZT_ERROR_PRINT_MARGINS_DONT_FIT, ZT_ERROR_CANCEL,
 *             ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER, or
 *             ZT_ERROR_INVALID_REQUEST where it cannot render.
 */
int ZTAPI SSPrintPreviewDCEx(HSS hss, struct HDC__* dc, int page, int* pageCount);

/***********************************************************************
 *           SSDraw
 *
 * Paints cells of the shown sheet into a device context with the print options,
 * from a first row and column on, with fixed rows and columns kept in view. The
 * view and the workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  dc        [I] The device context.
 *  x         [I] Left of the area.
 *  y         [I] Top of the area.
 *  width     [I] Width of the area.
 *  height    [I] Height of the area.
 *  row       [I] The first row, 1 to 16384.
 *  col       [I] The first column, 1 to 256.
 *  rows      [IO] The rows to draw (null: 0); receives the rows drawn.
 *  cols      [IO] The columns to draw (null: 0); receives the columns drawn.
 *  fixedRow  [I] The first fixed row.
 *  fixedCol  [I] The first fixed column.
 *  fixedRows [I] The number of fixed rows.
 *  fixedCols [I] The number of fixed columns.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a first cell, fixed cell or count that leaves
 *             the sheet.
 *           The code of the view, such as ZT_ERROR_INVALID_REQUEST where it
 *             cannot draw.
 */
int ZTAPI SSDraw(HSS hss, struct HDC__* dc, int x, int y, int width, int height, int row, int col, int* rows,
                 int* cols, int fixedRow, int fixedCol, int fixedRows, int fixedCols);

/***********************************************************************
 *           SSFilePrintSetupDlg
 *
 * Opens the system's Print Setup dialog. The dialog runs modally over the
 * view's window, with the view and its workbook held alive; what it refuses is
 * shown to the user.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSFilePrintSetupDlg(HSS hss);

/***********************************************************************
 *           SSFilePageSetupDlg
 *
 * Opens the Page Setup dialog of the shown sheet. The dialog runs modally over
 * the view's window, with the view and its workbook held alive; what it refuses
 * is shown to the user.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSFilePageSetupDlg(HSS hss);

/* ---- Dialog launchers ---- */

/* Page masks of the tabbed dialogs. ZT_ALL_EXCEPT with other bits leaves those pages
   out; alone (or with every page of the dialog) it names none. */
#define ZT_NUMBER_PAGE 1
#define ZT_ALIGNMENT_PAGE 2
#define ZT_FONT_PAGE 4
#define ZT_BORDER_PAGE 8
#define ZT_PATTERNS_PAGE 16
#define ZT_PROTECTION_PAGE 32
#define ZT_VALIDATION_PAGE 64
#define ZT_LINE_STYLE_PAGE 128
#define ZT_NAME_PAGE 256
#define ZT_OPTIONS_PAGE 512
#define ZT_AUTO_FILL_PAGE 1024
#define ZT_CALCULATION_PAGE 2048
#define ZT_COLOR_PAGE 4096
#define ZT_EDIT_PAGE 8192
#define ZT_GENERAL_PAGE 16384
#define ZT_VIEW_PAGE 32768
#define ZT_SELECTION_PAGE 65536
#define ZT_ALL_PAGES 2147483647
#define ZT_ALL_EXCEPT (-2147483647 - 1)

/***********************************************************************
 *           SSFormatCellsDlg
 *
 * Opens the Format Cells dialog for the selection, showing the pages a mask
 * names. The dialog runs modally over the view's window, with the view and its
 * workbook held alive; what the user chose is applied on OK. A refusal that
 * concerns the user is shown in a message box and gives ZT_ERROR_NONE, as does
 * cancelling.
 *
 * PARAMS
 *  hss   [I] The view.
 *  pages [I] The pages: ZT_NUMBER_PAGE to ZT_VALIDATION_PAGE, ZT_ALL_PAGES, or
 *            ZT_ALL_EXCEPT with the pages to leave out.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a mask naming no page of the dialog
 *             (ZT_ALL_EXCEPT alone included).
 *           ZT_ERROR_SELECTION when no page fits the selection.
 *           ZT_ERROR_GENERAL when no dialogs are installed.
 */
int ZTAPI SSFormatCellsDlg(HSS hss, int pages);

/***********************************************************************
 *           SSFormatObjectDlg
 *
 * Opens the Format Object dialog for the one selected drawing object. The
 * dialog runs modally over the view's window, with the view and its workbook
 * held alive; what the user chose is applied on OK. A refusal that concerns the
 * user is shown in a message box and gives ZT_ERROR_NONE, as does cancelling.
 *
 * PARAMS
 *  hss   [I] The view.
 *  pages [I] The pages: ZT_PATTERNS_PAGE, ZT_LINE_STYLE_PAGE, ZT_NAME_PAGE,
 *            ZT_OPTIONS_PAGE, ZT_ALL_PAGES, or ZT_ALL_EXCEPT with pages to
 *            leave out.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a mask naming no page of the dialog
 *             (ZT_ALL_EXCEPT alone included).
 *           ZT_ERROR_SELECTION unless exactly one drawing object is selected.
 *           ZT_ERROR_GENERAL when no dialogs are installed.
 */
int ZTAPI SSFormatObjectDlg(HSS hss, int pages);

/***********************************************************************
 *           SSFormatSheetDlg
 *
 * Opens the Format Sheet dialog. The dialog runs modally over the view's
 * window, with the view and its workbook held alive; what the user chose is
 * applied on OK. A refusal that concerns the user is shown in a message box and
 * gives ZT_ERROR_NONE, as does cancelling.
 *
 * PARAMS
 *  hss      [I] The view.
 *  pages    [I] The pages: ZT_EDIT_PAGE to ZT_SELECTION_PAGE, ZT_ALL_PAGES, or
 *               ZT_ALL_EXCEPT with the pages to leave out.
 *  designer [I] Nonzero when the workbook designer opens it.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a mask naming no page of the dialog
 *             (ZT_ALL_EXCEPT alone included).
 *           ZT_ERROR_GENERAL when no dialogs are installed.
 */
int ZTAPI SSFormatSheetDlg(HSS hss, int pages, int designer);

/***********************************************************************
 *           SSOptionsDlg
 *
 * Opens the Options dialog of the workbook. The dialog runs modally over the
 * view's window, with the view and its workbook held alive; what the user chose
 * is applied on OK. A refusal that concerns the user is shown in a message box
 * and gives ZT_ERROR_NONE, as does cancelling.
 *
 * PARAMS
 *  hss   [I] The view.
 *  pages [I] The pages: ZT_AUTO_FILL_PAGE, ZT_CALCULATION_PAGE, ZT_COLOR_PAGE,
 *            ZT_GENERAL_PAGE, ZT_ALL_PAGES, or ZT_ALL_EXCEPT with pages to
 *            leave out.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a mask naming no page of the dialog
 *             (ZT_ALL_EXCEPT alone included).
 *           ZT_ERROR_GENERAL when no dialogs are installed.
 */
int ZTAPI SSOptionsDlg(HSS hss, int pages);

/***********************************************************************
 *           SSFormatFontDlg
 *
 * Opens the Format Cells dialog on its font page alone. The dialog runs modally
 * over the view's window, with the view and its workbook held alive; what the
 * user chose is applied on OK. A refusal that concerns the user is shown in a
 * message box and gives ZT_ERROR_NONE, as does cancelling.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_SELECTION when the page does not fit the selection.
 *           ZT_ERROR_GENERAL when no dialogs are installed.
 */
int ZTAPI SSFormatFontDlg(HSS hss);

/***********************************************************************
 *           SSFormatPatternDlg
 *
 * Opens the patterns page of the Format Cells dialog, or of the Format Object
 * dialog when one drawing object is selected. The dialog runs modally over the
 * view's window, with the view and its workbook held alive; what the user chose
 * is applied on OK. A refusal that concerns the user is shown in a message box
 * and gives ZT_ERROR_NONE, as does cancelling.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_SELECTION when more than one drawing object is selected
 *             (nothing is opened).
 *           ZT_ERROR_GENERAL when no dialogs are installed.
 */
int ZTAPI SSFormatPatternDlg(HSS hss);

/***********************************************************************
 *           SSColWidthDlg
 *
 * Opens the Column Width dialog for the active column; OK sets the width of the
 * selected ranges on every selected sheet. The dialog runs modally over the
 * view's window, with the view and its workbook held alive. What it refuses is
 * shown to the user in a message box; the call does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_SELECTION when no range is selected (nothing is shown).
 */
int ZTAPI SSColWidthDlg(HSS hss);

/***********************************************************************
 *           SSDefColWidthDlg
 *
 * Opens the Standard Width dialog for the sheet's default column width. The
 * dialog runs modally over the view's window, with the view and its workbook
 * held alive. What it refuses is shown to the user in a message box; the call
 * does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_SELECTION when no range is selected (nothing is shown).
 */
int ZTAPI SSDefColWidthDlg(HSS hss);

/***********************************************************************
 *           SSRowHeightDlg
 *
 * Opens the Row Height dialog for the active row; OK sets the height of the
 * selected ranges on every selected sheet. The dialog runs modally over the
 * view's window, with the view and its workbook held alive. What it refuses is
 * shown to the user in a message box; the call does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_SELECTION when no range is selected (nothing is shown).
 */
int ZTAPI SSRowHeightDlg(HSS hss);

/***********************************************************************
 *           SSDefRowHeightDlg
 *
 * Opens the Standard Height dialog for the sheet's default row height. The
 * dialog runs modally over the view's window, with the view and its workbook
 * held alive. What it refuses is shown to the user in a message box; the call
 * does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_SELECTION when no range is selected (nothing is shown).
 */
int ZTAPI SSDefRowHeightDlg(HSS hss);

/***********************************************************************
 *           SSSortDlg
 *
 * Opens the Sort dialog for the one selected range. The dialog runs modally
 * over the view's window, with the view and its workbook held alive. What it
 * refuses is shown to the user in a message box; the call does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSortDlg(HSS hss);

/***********************************************************************
 *           SSDefinedNameDlg
 *
 * Opens the Define Name dialog, which defines and deletes names. The dialog
 * runs modally over the view's window, with the view and its workbook held
 * alive. What it refuses is shown to the user in a message box; the call does
 * not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSDefinedNameDlg(HSS hss);

/***********************************************************************
 *           SSFindDlg
 *
 * Opens the Find dialog for the one selected range. The dialog runs modally
 * over the view's window, with the view and its workbook held alive. What it
 * refuses is shown to the user in a message box; the call does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSFindDlg(HSS hss);

/***********************************************************************
 *           SSReplaceDlg
 *
 * Opens the Replace dialog for the one selected range. The dialog runs modally
 * over the view's window, with the view and its workbook held alive. What it
 * refuses is shown to the user in a message box; the call does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSReplaceDlg(HSS hss);

/***********************************************************************
 *           SSInsertDlg
 *
 * Opens the Insert dialog for the one selected range; OK inserts cells with the
 * chosen shift. The dialog runs modally over the view's window, with the view
 * and its workbook held alive. What it refuses is shown to the user in a
 * message box; the call does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSInsertDlg(HSS hss);

/***********************************************************************
 *           SSDeleteDlg
 *
 * Opens the Delete dialog for the one selected range; OK deletes cells with the
 * chosen shift. The dialog runs modally over the view's window, with the view
 * and its workbook held alive. What it refuses is shown to the user in a
 * message box; the call does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSDeleteDlg(HSS hss);

/***********************************************************************
 *           SSGotoDlg
 *
 * Opens the Go To dialog, which selects the reference the user gives. The
 * dialog runs modally over the view's window, with the view and its workbook
 * held alive. What it refuses is shown to the user in a message box; the call
 * does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSGotoDlg(HSS hss);

/***********************************************************************
 *           SSFormatDefaultFontDlg
 *
 * Opens the Default Font dialog; OK sets the workbook's default font. The
 * dialog runs modally over the view's window, with the view and its workbook
 * held alive. What it refuses is shown to the user in a message box; the call
 * does not report it.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSFormatDefaultFontDlg(HSS hss);

/* ---- Sheet and workbook settings ---- */

/* Column-width units (SSGetColWidthUnits): 1/256 of a character, or twips. */
#define ZT_COL_WIDTH_UNITS_CHARACTERS 0
#define ZT_COL_WIDTH_UNITS_TWIPS 1
/* The row height that asks for automatic height. */
#define ZT_ROW_HEIGHT_AUTO (-1)
/* Find and replace options, added together. */
#define ZT_FIND_MATCH_CASE 1
#define ZT_FIND_ENTIRE_CELLS 2
#define ZT_FIND_MATCH_BYTES 4
#define ZT_FIND_BY_ROWS 0
#define ZT_FIND_BY_COLUMNS 8
#define ZT_FIND_IN_FORMULAS 0
#define ZT_FIND_IN_VALUES 16
#define ZT_FIND_REPLACE_ALL 32

/***********************************************************************
 *           SSGetColWidth
 *
 * Gives the width of a column of the shown sheet, in the workbook's unit
 * (SSGetColWidthUnits).
 *
 * PARAMS
 *  hss   [I] The view.
 *  col   [I] The column, 1 to 256.
 *  width [O] Receives the width.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null width.
 */
int ZTAPI SSGetColWidth(HSS hss, int col, int* width);

/***********************************************************************
 *           SSGetColWidthTwips
 *
 * Gives the width of a column of the shown sheet, in twips.
 *
 * PARAMS
 *  hss   [I] The view.
 *  col   [I] The column, 1 to 256.
 *  width [O] Receives the width.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null width.
 *           The code of the view when the width cannot be converted.
 */
int ZTAPI SSGetColWidthTwips(HSS hss, int col, int* width);

/***********************************************************************
 *           SSSetColWidth
 *
 * Sets the width of a span of columns, in the workbook's unit
 * (SSGetColWidthUnits). With the default flag, or for a span of every column,
 * the width also becomes the sheet's default. The change goes to every sheet
 * selected in the view, in the order of the sheets; the first that fails stops
 * it. The view and its workbook are held alive for the change.
 *
 * PARAMS
 *  hss        [I] The view.
 *  firstCol   [I] The first column, 1 to 256, or -1 for every column.
 *  lastCol    [I] The last column.
 *  width      [I] The width, 0 to 65280 in the workbook's unit.
 *  setDefault [I] Nonzero to make it the default too.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a span off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT for a width out of range.
 */
int ZTAPI SSSetColWidth(HSS hss, int firstCol, int lastCol, int width, int setDefault);

/***********************************************************************
 *           SSSetColWidthTwips
 *
 * Sets the width of a span of columns, in twips. With the default flag, or for
 * a span of every column, the width also becomes the sheet's default. The
 * change goes to every sheet selected in the view, in the order of the sheets;
 * the first that fails stops it. The view and its workbook are held alive for
 * the change.
 *
 * PARAMS
 *  hss        [I] The view.
 *  firstCol   [I] The first column, 1 to 256, or -1 for every column.
 *  lastCol    [I] The last column.
 *  width      [I] The width in twips, 0 to 65280.
 *  setDefault [I] Nonzero to make it the default too.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a span off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT for a width out of range.
 *           The code of the view when the width cannot be converted.
 */
int ZTAPI SSSetColWidthTwips(HSS hss, int firstCol, int lastCol, int width, int setDefault);

/***********************************************************************
 *           SSSetColWidthAuto
 *
 * Sizes the columns of a range to fit their widest cell in its rows. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss         [I] The view.
 *  firstRow    [I] The first row, 1 to 16384, or -1 for all rows.
 *  firstCol    [I] The first column, 1 to 256, or -1 for all columns.
 *  lastRow     [I] The last row.
 *  lastCol     [I] The last column.
 *  setDefaults [I] Nonzero to make the sizes the defaults too.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           The code of the view when it cannot measure.
 */
int ZTAPI SSSetColWidthAuto(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int setDefaults);

/***********************************************************************
 *           SSGetRowHeight
 *
 * Gives the height of a row of the shown sheet, in twips.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  height [O] Receives the height.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null height.
 */
int ZTAPI SSGetRowHeight(HSS hss, int row, int* height);

/***********************************************************************
 *           SSSetRowHeight
 *
 * Sets the height of a span of rows. With the default flag, or for a span of
 * every row, the height also becomes the sheet's default. The change goes to
 * every sheet selected in the view, in the order of the sheets; the first that
 * fails stops it. The view and its workbook are held alive for the change.
 *
 * PARAMS
 *  hss        [I] The view.
 *  firstRow   [I] The first row, 1 to 16384, or -1 for every row.
 *  lastRow    [I] The last row.
 *  height     [I] Twips, 0 to 32767, or ZT_ROW_HEIGHT_AUTO for automatic
 *                 height.
 *  setDefault [I] Nonzero to make it the default too.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a span off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT for a height out of range.
 */
int ZTAPI SSSetRowHeight(HSS hss, int firstRow, int lastRow, int height, int setDefault);

/***********************************************************************
 *           SSSetRowHeightAuto
 *
 * Sizes the rows of a range to fit their tallest cell in its columns. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss         [I] The view.
 *  firstRow    [I] The first row, 1 to 16384, or -1 for all rows.
 *  firstCol    [I] The first column, 1 to 256, or -1 for all columns.
 *  lastRow     [I] The last row.
 *  lastCol     [I] The last column.
 *  setDefaults [I] Nonzero to make the sizes the defaults too.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           The code of the view when it cannot measure.
 */
int ZTAPI SSSetRowHeightAuto(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int setDefaults);

/***********************************************************************
 *           SSGetColHidden
 *
 * Gives whether a column of the shown sheet is hidden.
 *
 * PARAMS
 *  hss    [I] The view.
 *  col    [I] The column, 1 to 256.
 *  hidden [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null hidden.
 */
int ZTAPI SSGetColHidden(HSS hss, int col, int* hidden);

/***********************************************************************
 *           SSSetColHidden
 *
 * Hides or shows a span of columns. The change goes to every sheet selected in
 * the view, in the order of the sheets; the first that fails stops it. The view
 * and its workbook are held alive for the change.
 *
 * PARAMS
 *  hss      [I] The view.
 *  firstCol [I] The first column, 1 to 256, or -1 for every column.
 *  lastCol  [I] The last column.
 *  hidden   [I] Nonzero to hide.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a span off the sheet or out of order.
 */
int ZTAPI SSSetColHidden(HSS hss, int firstCol, int lastCol, int hidden);

/***********************************************************************
 *           SSGetRowHidden
 *
 * Gives whether a row of the shown sheet is hidden.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  hidden [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null hidden.
 */
int ZTAPI SSGetRowHidden(HSS hss, int row, int* hidden);

/***********************************************************************
 *           SSSetRowHidden
 *
 * Hides or shows a span of rows. The change goes to every sheet selected in the
 * view, in the order of the sheets; the first that fails stops it. The view and
 * its workbook are held alive for the change.
 *
 * PARAMS
 *  hss      [I] The view.
 *  firstRow [I] The first row, 1 to 16384, or -1 for every row.
 *  lastRow  [I] The last row.
 *  hidden   [I] Nonzero to hide.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a span off the sheet or out of order.
 */
int ZTAPI SSSetRowHidden(HSS hss, int firstRow, int lastRow, int hidden);

/***********************************************************************
 *           SSGetHdrWidth
 *
 * Gives the width of the row headings of the shown sheet, in twips.
 *
 * PARAMS
 *  hss   [I] The view.
 *  width [O] Receives the size.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null width.
 */
int ZTAPI SSGetHdrWidth(HSS hss, int* width);

/***********************************************************************
 *           SSSetHdrWidth
 *
 * Sets the width of the row headings, in twips. The change goes to every sheet
 * selected in the view, in the order of the sheets; the first that fails stops
 * it. The view and its workbook are held alive for the change.
 *
 * PARAMS
 *  hss   [I] The view.
 *  width [I] The size, 0 to 65535.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a size out of range.
 */
int ZTAPI SSSetHdrWidth(HSS hss, int width);

/***********************************************************************
 *           SSGetHdrHeight
 *
 * Gives the height of the column headings of the shown sheet, in twips.
 *
 * PARAMS
 *  hss    [I] The view.
 *  height [O] Receives the size.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null height.
 */
int ZTAPI SSGetHdrHeight(HSS hss, int* height);

/***********************************************************************
 *           SSSetHdrHeight
 *
 * Sets the height of the column headings, in twips. The change goes to every
 * sheet selected in the view, in the order of the sheets; the first that fails
 * stops it. The view and its workbook are held alive for the change.
 *
 * PARAMS
 *  hss    [I] The view.
 *  height [I] The size, 0 to 65535.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a size out of range.
 */
int ZTAPI SSSetHdrHeight(HSS hss, int height);

/***********************************************************************
 *           SSGetColWidthUnits
 *
 * Gives the unit of the workbook's column widths.
 *
 * PARAMS
 *  hss   [I] The view.
 *  units [O] Receives ZT_COL_WIDTH_UNITS_CHARACTERS (1/256 of a character) or
 *            ZT_COL_WIDTH_UNITS_TWIPS.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null units.
 */
int ZTAPI SSGetColWidthUnits(HSS hss, int* units);

/***********************************************************************
 *           SSSetColWidthUnits
 *
 * Sets the unit of the workbook's column widths; switching converts every
 * width. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  units [I] ZT_COL_WIDTH_UNITS_CHARACTERS or ZT_COL_WIDTH_UNITS_TWIPS.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another unit.
 *           The code of the workbook when the widths cannot be converted.
 */
int ZTAPI SSSetColWidthUnits(HSS hss, int units);

/***********************************************************************
 *           SSAddPageBreak
 *
 * Adds page breaks of the shown sheet at the active cell: above its row and
 * left of its column. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view when no break can be added.
 */
int ZTAPI SSAddPageBreak(HSS hss);

/***********************************************************************
 *           SSRemovePageBreak
 *
 * Removes the page breaks of the shown sheet at the active cell. The view and
 * its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSRemovePageBreak(HSS hss);

/***********************************************************************
 *           SSAddRowPageBreak
 *
 * Adds a page break of the shown sheet above a row. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [I] The row, 1 to 16384.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           The code of the view when no break can be added.
 */
int ZTAPI SSAddRowPageBreak(HSS hss, int row);

/***********************************************************************
 *           SSAddColPageBreak
 *
 * Adds a page break of the shown sheet left of a column. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [I] The column, 1 to 256.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           The code of the view when no break can be added.
 */
int ZTAPI SSAddColPageBreak(HSS hss, int col);

/***********************************************************************
 *           SSRemoveRowPageBreak
 *
 * Removes the page break of the shown sheet above a row, if there is one. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  row [I] The row, 1 to 16384.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 */
int ZTAPI SSRemoveRowPageBreak(HSS hss, int row);

/***********************************************************************
 *           SSRemoveColPageBreak
 *
 * Removes the page break of the shown sheet left of a column, if there is one.
 * The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  col [I] The column, 1 to 256.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 */
int ZTAPI SSRemoveColPageBreak(HSS hss, int col);

/***********************************************************************
 *           SSNextRowPageBreak
 *
 * Gives the first page break of the shown sheet at or after a row.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row  [I] The row, 1 to 16384.
 *  next [O] Receives the row of the break, or 0 when there is none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null next.
 */
int ZTAPI SSNextRowPageBreak(HSS hss, int row, int* next);

/***********************************************************************
 *           SSNextColPageBreak
 *
 * Gives the first page break of the shown sheet at or after a column.
 *
 * PARAMS
 *  hss  [I] The view.
 *  col  [I] The column, 1 to 256.
 *  next [O] Receives the column of the break, or 0 when there is none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null next.
 */
int ZTAPI SSNextColPageBreak(HSS hss, int col, int* next);

/***********************************************************************
 *           SSGetEnableProtection
 *
 * Gives whether the shown sheet is protected.
 *
 * PARAMS
 *  hss     [I] The view.
 *  enabled [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null enabled.
 */
int ZTAPI SSGetEnableProtection(HSS hss, int* enabled);

/***********************************************************************
 *           SSSetEnableProtection
 *
 * Protects or unprotects the sheets selected in the view. The change goes to
 * every sheet selected in the view, in the order of the sheets; the first that
 * fails stops it. The view and its workbook are held alive for the change.
 *
 * PARAMS
 *  hss     [I] The view.
 *  enabled [I] Nonzero to protect.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetEnableProtection(HSS hss, int enabled);

/***********************************************************************
 *           SSSort
 *
 * Sorts a range of the shown sheet by keys. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  firstRow [I] The first row, 1 to 16384, or -1 for all rows.
 *  firstCol [I] The first column, 1 to 256, or -1 for all columns.
 *  lastRow  [I] The last row.
 *  lastCol  [I] The last column.
 *  byRows   [I] Nonzero to sort the rows of the range, 0 its columns.
 *  keys     [I] The keys: each a 1-based column (row) of the range, negative
 *               for descending.
 *  keyCount [I] The number of keys.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for null keys with a count above 0, a
 *             negative count, or a key of 0 or beyond the range.
 */
int ZTAPI SSSort(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int byRows, const int* keys,
                 int keyCount);

/***********************************************************************
 *           SSSort3
 *
 * Sorts a range of the shown sheet by up to three keys, as SSSort does with the
 * keys up to the first 0.
 *
 * PARAMS
 *  hss      [I] The view.
 *  firstRow [I] The first row, 1 to 16384, or -1 for all rows.
 *  firstCol [I] The first column, 1 to 256, or -1 for all columns.
 *  lastRow  [I] The last row.
 *  lastCol  [I] The last column.
 *  byRows   [I] Nonzero to sort the rows of the range, 0 its columns.
 *  key1     [I] The first key, as for SSSort.
 *  key2     [I] The second key, or 0.
 *  key3     [I] The third key, or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a negative count, or a key of 0 or
 *             beyond the range.
 */
int ZTAPI SSSort3(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int byRows, int key1, int key2,
                  int key3);

/***********************************************************************
 *           SSFind
 *
 * Reports to the host (Found) every cell of a range that holds a text, and
 * counts them. A null search text is the empty text. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  search   [I] The text sought.
 *  sheet    [I] The sheet, from 1.
 *  firstRow [I] The first row, 1 to 16384, or -1 for all rows.
 *  firstCol [I] The first column, 1 to 256, or -1 for all columns.
 *  lastRow  [I] The last row.
 *  lastCol  [I] The last column.
 *  flags    [I] ZT_FIND_... options, added together.
 *  found    [O] Receives the number of cells found.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have or
 *             flags beyond the ZT_FIND_ bits.
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT also for a null found.
 *           ZT_ERROR_CANCEL when the host stops the search.
 */
int ZTAPI SSFind(HSS hss, const char* search, int sheet, int firstRow, int firstCol, int lastRow, int lastCol,
                 int flags, int* found);

/***********************************************************************
 *           SSReplace
 *
 * Replaces the first occurrence of a text in every cell of a range that holds
 * it, asking the host first unless ZT_FIND_REPLACE_ALL is given. Null texts are
 * the empty text. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss         [I] The view.
 *  search      [I] The text sought.
 *  replacement [I] The text put in its place.
 *  sheet       [I] The sheet, from 1.
 *  firstRow    [I] The first row, 1 to 16384, or -1 for all rows.
 *  firstCol    [I] The first column, 1 to 256, or -1 for all columns.
 *  lastRow     [I] The last row.
 *  lastCol     [I] The last column.
 *  flags       [I] ZT_FIND_... options, added together.
 *  found       [O] Receives the number of cells found.
 *  replaced    [O] Receives the number of cells changed.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have or
 *             flags beyond the ZT_FIND_ bits.
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT also for a null found or replaced.
 *           ZT_ERROR_CANCEL when the host stops the replacing.
 */
int ZTAPI SSReplace(HSS hss, const char* search, const char* replacement, int sheet, int firstRow, int firstCol,
                    int lastRow, int lastCol, int flags, int* found, int* replaced);

/***********************************************************************
 *           SSSetDefinedName
 *
 * Defines a name of the workbook as a formula in English, written as if typed
 * in A1 so that relative parts measure from it; an existing name is redefined.
 * The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  name    [I] The name.
 *  formula [I] The formula, such as "Sheet1!$A$1:$B$4".
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_INVALID_NAME for a name that is not valid.
 *           ZT_ERROR_BAD_FORMULA, or another code of the parser, for a formula
 *             that does not parse.
 */
int ZTAPI SSSetDefinedName(HSS hss, const char* name, const char* formula);

/***********************************************************************
 *           SSSetDefinedNameLocal
 *
 * Defines a name of the workbook as a formula in the user's language, written
 * as if typed in A1 so that relative parts measure from it; an existing name is
 * redefined. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  name    [I] The name.
 *  formula [I] The formula, such as "Sheet1!$A$1:$B$4".
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_INVALID_NAME for a name that is not valid.
 *           ZT_ERROR_BAD_FORMULA, or another code of the parser, for a formula
 *             that does not parse.
 */
int ZTAPI SSSetDefinedNameLocal(HSS hss, const char* name, const char* formula);

/***********************************************************************
 *           SSGetDefinedName
 *
 * Copies the formula of a name of the workbook into a buffer, in English,
 * relative to A1.
 *
 * PARAMS
 *  hss    [I] The view.
 *  name   [I] The name.
 *  buffer [O] Receives the formula; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NOT_FOUND for a null or unknown name.
 *           ZT_ERROR_BUF_TOO_SHORT when the formula is too long to be written
 *             out or does not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 */
int ZTAPI SSGetDefinedName(HSS hss, const char* name, char* buffer, int size);

/***********************************************************************
 *           SSGetDefinedNameLocal
 *
 * Copies the formula of a name of the workbook into a buffer, in the user's
 * language, relative to A1.
 *
 * PARAMS
 *  hss    [I] The view.
 *  name   [I] The name.
 *  buffer [O] Receives the formula; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NOT_FOUND for a null or unknown name.
 *           ZT_ERROR_BUF_TOO_SHORT when the formula is too long to be written
 *             out or does not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 */
int ZTAPI SSGetDefinedNameLocal(HSS hss, const char* name, char* buffer, int size);

/***********************************************************************
 *           SSDeleteDefinedName
 *
 * Deletes a name of the workbook. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  name [I] The name.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_UNABLE_TO_FIND_NAME for a null or unknown name.
 *           ZT_ERROR_CANNOT_DELETE_NAME_IN_USE when a formula uses the name.
 */
int ZTAPI SSDeleteDefinedName(HSS hss, const char* name);

/***********************************************************************
 *           SSDefinedNameCount
 *
 * Gives the number of names of the workbook.
 *
 * PARAMS
 *  hss   [I] The view.
 *  count [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null count.
 */
int ZTAPI SSDefinedNameCount(HSS hss, int* count);

/***********************************************************************
 *           SSGetDefinedNameByIndex
 *
 * Copies a name of the workbook, by its number, into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  index  [I] The number of the name, 1 to SSDefinedNameCount.
 *  buffer [O] Receives the name; left as it was on failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for an index out of range, or a null buffer
 *             with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the name does not fit.
 */
int ZTAPI SSGetDefinedNameByIndex(HSS hss, int index, char* buffer, int size);

/***********************************************************************
 *           SSSetValidationRule
 *
 * Gives the selected cells a validation rule, compiled at the active cell, with
 * the message shown when an entry fails it. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  rule    [I] The rule, a formula; null or empty removes the rule.
 *  message [I] The message, at most 255 bytes; null for none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_STRING_TOO_LONG for a message longer than 255 bytes.
 *           ZT_ERROR_BAD_VALIDATION_RULE for a rule that does not parse.
 *           The code of the view for a selection it cannot change, such as
 *             ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED on a protected sheet.
 */
int ZTAPI SSSetValidationRule(HSS hss, const char* rule, const char* message);

/***********************************************************************
 *           SSGetValidationRule
 *
 * Copies the validation rule of the active cell, as a formula at that cell, and
 * its message into buffers; both are empty when the cell has none.
 *
 * PARAMS
 *  hss         [I] The view.
 *  rule        [O] Receives the rule.
 *  ruleSize    [I] Size of rule in bytes.
 *  message     [O] Receives the message.
 *  messageSize [I] Size of message in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BUF_TOO_SHORT when the rule is too long to be written
 *             out, or a text does not fit (the rule is copied first).
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 */
int ZTAPI SSGetValidationRule(HSS hss, char* rule, int ruleSize, char* message, int messageSize);

/***********************************************************************
 *           SSGetAutoFillItems
 *
 * Copies the items of an AutoFill list into a buffer, joined with ";".
 *
 * PARAMS
 *  hss    [I] The view.
 *  list   [I] The list, from 1 (lists 1 to 4 are built in).
 *  buffer [O] Receives the items.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BUF_TOO_SHORT for a size of 0 or below, or when the items
 *             do not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer or a list the workbook
 *             does not have.
 */
int ZTAPI SSGetAutoFillItems(HSS hss, int list, char* buffer, int size);

/***********************************************************************
 *           SSSetAutoFillItems
 *
 * Sets the items of an AutoFill list; the number one past the last list adds a
 * list.
 *
 * PARAMS
 *  hss  [I] The view.
 *  list [I] The list, from 1 to the number of lists plus 1.
 *  text [I] The items joined with ";", each at most 255 bytes; null is empty.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_STRING_TOO_LONG for an item longer than 255 bytes.
 *           ZT_ERROR_BAD_ARGUMENT for a list number out of range.
 */
int ZTAPI SSSetAutoFillItems(HSS hss, int list, const char* text);

/***********************************************************************
 *           SSAutoFillItemsCount
 *
 * Gives the number of AutoFill lists of the workbook, the built-in ones
 * included.
 *
 * PARAMS
 *  hss   [I] The view.
 *  count [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null count.
 */
int ZTAPI SSAutoFillItemsCount(HSS hss, int* count);

/***********************************************************************
 *           SSDeleteAutoFillItems
 *
 * Deletes an AutoFill list.
 *
 * PARAMS
 *  hss  [I] The view.
 *  list [I] The list, from 1.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a list number out of range.
 */
int ZTAPI SSDeleteAutoFillItems(HSS hss, int list);

/***********************************************************************
 *           SSGetPaletteEntry
 *
 * Copies entries of the workbook's settable palette, 56 RGB colours, entry 1
 * first.
 *
 * PARAMS
 *  hss    [I] The view.
 *  first  [I] The first entry, 1 to 56.
 *  count  [I] The number of entries; below 1 copies nothing.
 *  colors [O] Receives the colours.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for entries beyond the 56, or null colors
 *             with a count above 0.
 */
int ZTAPI SSGetPaletteEntry(HSS hss, int first, int count, unsigned long* colors);

/***********************************************************************
 *           SSSetPaletteEntry
 *
 * Sets entries of the workbook's settable palette; the views repaint, whatever
 * the entries were. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  first  [I] The first entry, 1 to 56.
 *  count  [I] The number of entries.
 *  colors [I] The RGB colours.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for entries beyond the 56, or null colors
 *             with a count above 0.
 */
int ZTAPI SSSetPaletteEntry(HSS hss, int first, int count, const unsigned long* colors);

/***********************************************************************
 *           SSGetDataTransferRange
 *
 * Copies the view's data-transfer range into a buffer as absolute reference
 * text after its sheet's name ("Sheet1!$A$1:$IV$16384"), which
 * SSSetDataTransferRange takes back.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the reference; emptied before anything is checked.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BUF_TOO_SHORT for a size of 0 or below, or when the text
 *             does not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer.
 *           ZT_ERROR_BAD_RC when the range's sheet is no longer in the workbook.
 */
int ZTAPI SSGetDataTransferRange(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSSetDataTransferRange
 *
 * Sets the view's data-transfer range from reference text. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  reference [I] The reference; null is the empty text.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view for a text that names no range.
 */
int ZTAPI SSSetDataTransferRange(HSS hss, const char* reference);

/***********************************************************************
 *           SSGetAutoRecalc
 *
 * Gives whether the workbook recalculates automatically.
 *
 * PARAMS
 *  hss       [I] The view.
 *  automatic [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null automatic.
 */
int ZTAPI SSGetAutoRecalc(HSS hss, int* automatic);

/***********************************************************************
 *           SSSetAutoRecalc
 *
 * Sets whether the workbook recalculates automatically; the views hear of it.
 * The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  automatic [I] Nonzero for automatic.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetAutoRecalc(HSS hss, int automatic);

/***********************************************************************
 *           SSGetIteration
 *
 * Gives whether the workbook iterates circular references, the most iterations
 * and the change that ends them.
 *
 * PARAMS
 *  hss           [I] The view.
 *  enabled       [O] Receives 1 or 0.
 *  maxIterations [O] Receives the most iterations.
 *  maxChange     [O] Receives the change that ends them.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 */
int ZTAPI SSGetIteration(HSS hss, int* enabled, unsigned short* maxIterations, double* maxChange);

/***********************************************************************
 *           SSSetIteration
 *
 * Sets whether the workbook iterates circular references, the most iterations
 * and the change that ends them; the views hear of it, with the view and its
 * workbook held alive.
 *
 * PARAMS
 *  hss           [I] The view.
 *  enabled       [I] Nonzero to iterate.
 *  maxIterations [I] The most iterations, 0 to 65535.
 *  maxChange     [I] The change that ends them.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a count out of range (nothing changes).
 */
int ZTAPI SSSetIteration(HSS hss, int enabled, int maxIterations, double maxChange);

/***********************************************************************
 *           SSGetPrecisionAsDisplayed
 *
 * Gives whether the workbook keeps numbers as they are displayed.
 *
 * PARAMS
 *  hss         [I] The view.
 *  asDisplayed [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null asDisplayed.
 */
int ZTAPI SSGetPrecisionAsDisplayed(HSS hss, int* asDisplayed);

/***********************************************************************
 *           SSSetPrecisionAsDisplayed
 *
 * Sets whether the workbook keeps numbers as they are displayed. The view and
 * its workbook are held alive for the call.
 *
 * PARAMS
 *  hss         [I] The view.
 *  asDisplayed [I] Nonzero for as displayed.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSSetPrecisionAsDisplayed(HSS hss, int asDisplayed);

/***********************************************************************
 *           SSGetAppName
 *
 * Copies the application name of the view, which captions its message boxes,
 * into a buffer. No workbook is made for the view.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the name; left as it was on failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the name does not fit.
 */
int ZTAPI SSGetAppName(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSSetAppName
 *
 * Sets the application name of the view, which captions its message boxes. No
 * workbook is made for the view.
 *
 * PARAMS
 *  hss  [I] The view.
 *  name [I] The name.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 */
int ZTAPI SSSetAppName(HSS hss, const char* name);

/* Drawing objects of the shown sheet, addressed by their 16-bit id. Positions are
   fractional coordinates: x = column + fraction, y = row + fraction (0-based).
   Types: 1 line, 2 rectangle, 3 oval, 4 arc, 5 chart, 7 button, 8 polygon, 9 check
   box, 10 drop-down list, 11 picture (reported only); tool modes use the same numbers
   with 0 for no object. 36 too many objects, 37 wrong type, 38 no such object.
   Polygons take 3 to 8191 points as pairs of coordinates. A picture takes over the
   metafile it is given and deletes the one it held before. */
struct HMETAFILE__;

/***********************************************************************
 *           SSObjNew
 *
 * Places a new drawing object on the shown sheet, after bringing the view's
 * layout up to date. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  type [I] 1 line, 2 rectangle, 3 oval, 4 arc, 5 chart, 7 button, 9 check
 *           box, 10 drop-down list.
 *  x1   [I] Left edge: column + fraction, 0-based.
 *  y1   [I] Top edge: row + fraction, 0-based.
 *  x2   [I] Right edge.
 *  y2   [I] Bottom edge.
 *  id   [O] Receives the id of the new object.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_BAD_ARGUMENT for a null id or a coordinate that is not a
 *             finite number.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for another type, the polygon
 *             included (SSObjNewPolygon).
 *           ZT_ERROR_TOO_MANY_OBJECTS when the sheet can hold no more.
 *           ZT_ERROR_OBJECT_NOT_FOUND when the host took the new object away
 *             again.
 */
int ZTAPI SSObjNew(HSS hss, int type, float x1, float y1, float x2, float y2, int* id);

/***********************************************************************
 *           SSObjNewPolygon
 *
 * Places a new polygon on the shown sheet. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  x1     [I] Left edge: column + fraction, 0-based.
 *  y1     [I] Top edge: row + fraction, 0-based.
 *  x2     [I] Right edge.
 *  y2     [I] Bottom edge.
 *  id     [O] Receives the id of the new object.
 *  points [I] The points, as pairs of coordinates.
 *  count  [I] The number of points, 3 to 8191.
 *  closed [I] Nonzero for a closed polygon.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_BAD_ARGUMENT for a null id or a coordinate that is not a
 *             finite number.
 *           ZT_ERROR_BAD_ARGUMENT also for null points or a count out of
 *             range.
 *           ZT_ERROR_TOO_MANY_OBJECTS when the sheet can hold no more.
 *           ZT_ERROR_OBJECT_NOT_FOUND when the host took the new object away
 *             again.
 */
int ZTAPI SSObjNewPolygon(HSS hss, float x1, float y1, float x2, float y2, int* id, const int* points, int count,
                          int closed);

/***********************************************************************
 *           SSObjNewPicture
 *
 * Places a new picture on the shown sheet; it takes over the metafile. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  x1       [I] Left edge: column + fraction, 0-based.
 *  y1       [I] Top edge: row + fraction, 0-based.
 *  x2       [I] Right edge.
 *  y2       [I] Bottom edge.
 *  id       [O] Receives the id of the new object.
 *  metafile [I] The metafile.
 *  mapMode  [I] Its mapping mode.
 *  extentX  [I] Its width, a 16-bit number.
 *  extentY  [I] Its height, a 16-bit number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_BAD_ARGUMENT for a null id or a coordinate that is not a
 *             finite number.
 *           ZT_ERROR_BAD_ARGUMENT also for a metafile the system cannot read
 *             or an extent beyond 16 bits.
 *           ZT_ERROR_TOO_MANY_OBJECTS when the sheet can hold no more.
 *           ZT_ERROR_OBJECT_NOT_FOUND when the host took the new object away
 *             again.
 */
int ZTAPI SSObjNewPicture(HSS hss, float x1, float y1, float x2, float y2, int* id, struct HMETAFILE__* metafile,
                          int mapMode, int extentX, int extentY);

/***********************************************************************
 *           SSObjFirstID
 *
 * Gives the id of the first drawing object of the shown sheet.
 *
 * PARAMS
 *  hss [I] The view.
 *  id  [O] Receives the id.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null id.
 *           ZT_ERROR_OBJECT_NOT_FOUND when the sheet has none.
 */
int ZTAPI SSObjFirstID(HSS hss, int* id);

/***********************************************************************
 *           SSObjNextID
 *
 * Gives the id of the drawing object after another. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  id     [I] The object.
 *  nextId [O] Receives the id of the next object.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a null nextId.
 *           ZT_ERROR_OBJECT_NOT_FOUND also when it is the last.
 */
int ZTAPI SSObjNextID(HSS hss, int id, int* nextId);

/***********************************************************************
 *           SSObjNameToID
 *
 * Gives the id of the drawing object of a name on the shown sheet.
 *
 * PARAMS
 *  hss  [I] The view.
 *  name [I] The name.
 *  id   [O] Receives the id.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null name or id.
 *           ZT_ERROR_OBJECT_NOT_FOUND when no object has the name.
 */
int ZTAPI SSObjNameToID(HSS hss, const char* name, int* id);

/***********************************************************************
 *           SSObjGetType
 *
 * Gives the type of a drawing object. The view and its workbook are held alive
 * for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  id   [I] The object.
 *  type [O] Receives the type, as for SSObjNew, or 8 polygon, 11 picture.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a null type.
 */
int ZTAPI SSObjGetType(HSS hss, int id, int* type);

/***********************************************************************
 *           SSObjSetSelection
 *
 * Selects a drawing object alone. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  id  [I] The object.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 */
int ZTAPI SSObjSetSelection(HSS hss, int id);

/***********************************************************************
 *           SSObjAddSelection
 *
 * Adds a drawing object to the selected ones. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  id  [I] The object.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 */
int ZTAPI SSObjAddSelection(HSS hss, int id);

/***********************************************************************
 *           SSObjGetSelectionCount
 *
 * Gives the number of selected drawing objects.
 *
 * PARAMS
 *  hss   [I] The view.
 *  count [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null count.
 */
int ZTAPI SSObjGetSelectionCount(HSS hss, int* count);

/***********************************************************************
 *           SSObjGetSelection
 *
 * Gives the id of a selected drawing object.
 *
 * PARAMS
 *  hss   [I] The view.
 *  index [I] The selected object, 0-based.
 *  id    [O] Receives the id.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null id.
 *           ZT_ERROR_OBJECT_NOT_FOUND for an index beyond the selected
 *             objects.
 */
int ZTAPI SSObjGetSelection(HSS hss, int index, int* id);

/***********************************************************************
 *           SSObjBringToFront
 *
 * Moves the selected drawing objects in front of the others. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSObjBringToFront(HSS hss);

/***********************************************************************
 *           SSObjSendToBack
 *
 * Moves the selected drawing objects behind the others. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSObjSendToBack(HSS hss);

/***********************************************************************
 *           SSObjSetPos
 *
 * Moves and sizes a drawing object, after bringing the view's layout up to
 * date; the views hear of it. The view and its workbook are held alive for the
 * call.
 *
 * PARAMS
 *  hss [I] The view.
 *  id  [I] The object.
 *  x1  [I] Left edge: column + fraction, 0-based.
 *  y1  [I] Top edge: row + fraction, 0-based.
 *  x2  [I] Right edge.
 *  y2  [I] Bottom edge.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a coordinate that is not a finite
 *             number.
 *           ZT_ERROR_OBJECT_NOT_FOUND also when the host took the object away.
 */
int ZTAPI SSObjSetPos(HSS hss, int id, float x1, float y1, float x2, float y2);

/***********************************************************************
 *           SSObjGetPos
 *
 * Gives the position of a drawing object, after bringing the view's layout up
 * to date. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *  id  [I] The object.
 *  x1  [O] Receives the left edge.
 *  y1  [O] Receives the top edge.
 *  x2  [O] Receives the right edge.
 *  y2  [O] Receives the bottom edge.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 *           ZT_ERROR_OBJECT_NOT_FOUND also when the host took the object away.
 */
int ZTAPI SSObjGetPos(HSS hss, int id, float* x1, float* y1, float* x2, float* y2);

/***********************************************************************
 *           SSObjPosToTwips
 *
 * Gives where a position of drawing-object coordinates lies in the view, in
 * twips, and whether it is shown. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  x1     [I] Left edge: column + fraction, 0-based.
 *  y1     [I] Top edge: row + fraction, 0-based.
 *  x2     [I] Right edge.
 *  y2     [I] Bottom edge.
 *  x      [O] Receives the left edge.
 *  y      [O] Receives the top edge.
 *  width  [O] Receives the width.
 *  height [O] Receives the height.
 *  shown  [O] Receives 1 when it is shown, else 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_TABLE when the view has no workbook (none is made).
 *           ZT_ERROR_NO_WINDOW when the view's screen metrics cannot be set
 *             up.
 *           ZT_ERROR_BAD_ARGUMENT for a null output or a coordinate that is
 *             not a finite number.
 *           The code of the view when it cannot measure.
 */
int ZTAPI SSObjPosToTwips(HSS hss, float x1, float y1, float x2, float y2, int* x, int* y, int* width, int* height,
                          int* shown);

/***********************************************************************
 *           SSSetObjValue
 *
 * Sets the value of a control (a check box, a drop-down list). The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  id    [I] The object.
 *  value [I] The value.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 *           The code of the control for a value it cannot take.
 */
int ZTAPI SSSetObjValue(HSS hss, int id, int value);

/***********************************************************************
 *           SSGetObjValue
 *
 * Gives the value of a control. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  id    [I] The object.
 *  value [O] Receives the value.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a null value.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSGetObjValue(HSS hss, int id, int* value);

/***********************************************************************
 *           SSObjSetCell
 *
 * Links a control to a cell of its sheet; the workbook is marked modified. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  id       [I] The object.
 *  linkType [I] 0 none, 1 the value, 2 the text.
 *  row      [I] The row, 1 to 16384.
 *  col      [I] The column, 1 to 256.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_RC for a cell off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for another link type.
 *           ZT_ERROR_OBJECT_NOT_FOUND also when the host took the object away.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSObjSetCell(HSS hss, int id, int linkType, int row, int col);

/***********************************************************************
 *           SSObjGetCell
 *
 * Gives the cell a control is linked to. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  id       [I] The object.
 *  linkType [O] Receives 0 none, 1 the value, 2 the text.
 *  row      [O] Receives the row.
 *  col      [O] Receives the column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a null output.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSObjGetCell(HSS hss, int id, int* linkType, int* row, int* col);

/***********************************************************************
 *           SSObjGetItemCount
 *
 * Gives the number of items of a drop-down list. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  id    [I] The object.
 *  count [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a null count.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSObjGetItemCount(HSS hss, int id, int* count);

/***********************************************************************
 *           SSSetObjItem
 *
 * Replaces an item of a drop-down list. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  id   [I] The object.
 *  item [I] The item.
 *  text [I] The new text.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 *           The code of the control for an item it does not have.
 */
int ZTAPI SSSetObjItem(HSS hss, int id, int item, const char* text);

/***********************************************************************
 *           SSGetObjItem
 *
 * Copies an item of a drop-down list into a buffer. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  id     [I] The object.
 *  item   [I] The item.
 *  buffer [O] Receives the text.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BUF_TOO_SHORT for a size of 0 or below (the buffer is
 *             untouched), or when the text does not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSGetObjItem(HSS hss, int id, int item, char* buffer, int size);

/***********************************************************************
 *           SSObjAddItem
 *
 * Adds an item at the end of a drop-down list. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  id   [I] The object.
 *  text [I] The text.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSObjAddItem(HSS hss, int id, const char* text);

/***********************************************************************
 *           SSObjInsertItem
 *
 * Inserts an item into a drop-down list. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  id   [I] The object.
 *  item [I] The item it goes before.
 *  text [I] The text.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 *           The code of the control for an item it does not have.
 */
int ZTAPI SSObjInsertItem(HSS hss, int id, int item, const char* text);

/***********************************************************************
 *           SSObjDeleteItem
 *
 * Deletes an item of a drop-down list. The view and its workbook are held alive
 * for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  id   [I] The object.
 *  item [I] The item.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 *           The code of the control for an item it does not have.
 */
int ZTAPI SSObjDeleteItem(HSS hss, int id, int item);

/***********************************************************************
 *           SSSetObjItems
 *
 * Replaces all items of a drop-down list. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  id   [I] The object.
 *  text [I] The items in one text.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSSetObjItems(HSS hss, int id, const char* text);

/***********************************************************************
 *           SSGetObjItems
 *
 * Copies all items of a drop-down list into a buffer as one text. The view and
 * its workbook are held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  id     [I] The object.
 *  buffer [O] Receives the items.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BUF_TOO_SHORT for a size of 0 or below (the buffer is
 *             untouched), or when the text does not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSGetObjItems(HSS hss, int id, char* buffer, int size);

/***********************************************************************
 *           SSSetObjText
 *
 * Sets the text of a drawing object (a button, a check box); the workbook is
 * marked modified first. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  id   [I] The object.
 *  text [I] The text.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_OBJECT_NOT_FOUND also when the host took the object away.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSSetObjText(HSS hss, int id, const char* text);

/***********************************************************************
 *           SSGetObjText
 *
 * Copies the text of a drawing object into a buffer. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  id     [I] The object.
 *  buffer [O] Receives the text.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BUF_TOO_SHORT for a size of 0 or below (the buffer is
 *             untouched), or when the text does not fit.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that has no such
 *             property.
 */
int ZTAPI SSGetObjText(HSS hss, int id, char* buffer, int size);

/***********************************************************************
 *           SSSetObjName
 *
 * Names a drawing object; the workbook is marked modified. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  id   [I] The object.
 *  name [I] The name, at most 255 bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_STRING_TOO_LONG for a name longer than 255 bytes.
 *           ZT_ERROR_OBJECT_NOT_FOUND also when the host took the object away.
 */
int ZTAPI SSSetObjName(HSS hss, int id, const char* name);

/***********************************************************************
 *           SSGetObjName
 *
 * Copies the name of a drawing object into a buffer. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  id     [I] The object.
 *  buffer [O] Receives the name; left as it was on failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the name does not fit.
 */
int ZTAPI SSGetObjName(HSS hss, int id, char* buffer, int size);

/***********************************************************************
 *           SSSetObjVisible
 *
 * Shows or hides a drawing object. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  id      [I] The object.
 *  visible [I] Nonzero to show.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 */
int ZTAPI SSSetObjVisible(HSS hss, int id, int visible);

/***********************************************************************
 *           SSGetObjVisible
 *
 * Gives whether a drawing object is shown. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  id      [I] The object.
 *  visible [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_BAD_ARGUMENT for a null visible.
 */
int ZTAPI SSGetObjVisible(HSS hss, int id, int* visible);

/***********************************************************************
 *           SSObjSetPolygonPoints
 *
 * Replaces the points of a polygon; the views hear of it. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss    [I] The view.
 *  id     [I] The object.
 *  points [I] The points, as pairs of coordinates.
 *  count  [I] The number of points, 3 to 8191.
 *  closed [I] Nonzero for a closed polygon.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that is not a polygon.
 *           ZT_ERROR_BAD_ARGUMENT for null points or a count out of range.
 */
int ZTAPI SSObjSetPolygonPoints(HSS hss, int id, const int* points, int count, int closed);

/***********************************************************************
 *           SSObjSetPicture
 *
 * Gives a picture a new metafile, which it takes over; the one it held before
 * is deleted. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  id       [I] The object.
 *  metafile [I] The metafile.
 *  mapMode  [I] Its mapping mode.
 *  extentX  [I] Its width, a 16-bit number.
 *  extentY  [I] Its height, a 16-bit number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_OBJECT_NOT_FOUND when the shown sheet has no object of
 *             that id.
 *           ZT_ERROR_INVALID_OBJECT_TYPE for an object that is not a picture
 *             holding its own metafile.
 *           ZT_ERROR_BAD_ARGUMENT for a metafile the system cannot read or an
 *             extent beyond 16 bits.
 */
int ZTAPI SSObjSetPicture(HSS hss, int id, struct HMETAFILE__* metafile, int mapMode, int extentX, int extentY);

/***********************************************************************
 *           SSGetMode
 *
 * Gives the tool mode of the view: the type of object the next drag draws.
 *
 * PARAMS
 *  hss  [I] The view.
 *  mode [O] Receives the type as for SSObjNew, 0 for no object.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null mode.
 */
int ZTAPI SSGetMode(HSS hss, int* mode);

/***********************************************************************
 *           SSSetMode
 *
 * Sets the tool mode of the view: the type of object the next drag draws. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  mode [I] The type as for SSObjNew, 8 polygon, or 0 for no object.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another mode.
 *           The code of the view when it cannot change modes now.
 */
int ZTAPI SSSetMode(HSS hss, int mode);

/***********************************************************************
 *           SSGetPolyEditMode
 *
 * Gives whether the view edits the points of polygons.
 *
 * PARAMS
 *  hss  [I] The view.
 *  mode [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null mode.
 */
int ZTAPI SSGetPolyEditMode(HSS hss, int* mode);

/***********************************************************************
 *           SSSetPolyEditMode
 *
 * Sets whether the view edits the points of polygons.
 *
 * PARAMS
 *  hss  [I] The view.
 *  mode [I] 1 to edit points, 0 not.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another value.
 */
int ZTAPI SSSetPolyEditMode(HSS hss, int mode);

/* Range commands. Ranges are 1-based (a first row or column of -1: all of them); they
   apply to every sheet selected in the view. 7 for a range off the sheet. */

/***********************************************************************
 *           SSCopyRange
 *
 * Copies a range of the source view's shown sheet over a range of this view's,
 * tiling it; with the same view twice the copy is made on every sheet selected
 * in it. Both views are held alive for the call.
 *
 * PARAMS
 *  hss     [I] The view.
 *  row1    [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1    [I] The first column, 1 to 256, or -1 for all columns.
 *  row2    [I] The last row.
 *  col2    [I] The last column.
 *  src     [I] The source view; it may be hss.
 *  srcRow1 [I] The source's first row.
 *  srcCol1 [I] The source's first column.
 *  srcRow2 [I] The source's last row.
 *  srcCol2 [I] The source's last column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS when either handle designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for either range off the sheet or out of order.
 *           ZT_ERROR_NO_TABLE when either view shows no sheet.
 *           The code of the model, such as
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED for locked cells of a
 *             protected sheet.
 */
int ZTAPI SSCopyRange(HSS hss, int row1, int col1, int row2, int col2, HSS src, int srcRow1, int srcCol1,
                      int srcRow2, int srcCol2);

/***********************************************************************
 *           SSCopyRangeEx
 *
 * Copies a range of a sheet of the source view's workbook over a range of a
 * sheet of this view's, tiling it. Both views are held alive for the call.
 *
 * PARAMS
 *  hss      [I] The view.
 *  sheet    [I] The destination sheet, from 1.
 *  row1     [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1     [I] The first column, 1 to 256, or -1 for all columns.
 *  row2     [I] The last row.
 *  col2     [I] The last column.
 *  src      [I] The source view; it may be hss.
 *  srcSheet [I] The source sheet, from 1.
 *  srcRow1  [I] The source's first row.
 *  srcCol1  [I] The source's first column.
 *  srcRow2  [I] The source's last row.
 *  srcCol2  [I] The source's last column.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS when either handle designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet its workbook does not have (the
 *             destination is checked before the source view).
 *           ZT_ERROR_BAD_RC for either range off the sheet or out of order.
 *           The code of the model, such as
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED for locked cells of a
 *             protected sheet.
 */
int ZTAPI SSCopyRangeEx(HSS hss, int sheet, int row1, int col1, int row2, int col2, HSS src, int srcSheet,
                        int srcRow1, int srcCol1, int srcRow2, int srcCol2);

/***********************************************************************
 *           SSMoveRange
 *
 * Moves a range by offsets, adjusting the references to it. It applies to every
 * sheet selected in the view; the first sheet that fails stops it. The view and
 * its workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  row1      [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1      [I] The first column, 1 to 256, or -1 for all columns.
 *  row2      [I] The last row.
 *  col2      [I] The last column.
 *  rowOffset [I] Rows to move by; negative moves up.
 *  colOffset [I] Columns to move by; negative moves left.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT when the range would leave the sheet.
 *           The code of the model, such as
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED for locked cells of a
 *             protected sheet.
 */
int ZTAPI SSMoveRange(HSS hss, int row1, int col1, int row2, int col2, int rowOffset, int colOffset);

/***********************************************************************
 *           SSClearRange
 *
 * Clears a range. It applies to every sheet selected in the view; the first
 * sheet that fails stops it. Asking, it asks as SSEditClear does, and clears
 * nothing when nothing is selected. The view and its workbook are held alive
 * for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  row1      [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1      [I] The first column, 1 to 256, or -1 for all columns.
 *  row2      [I] The last row.
 *  col2      [I] The last column.
 *  clearType [I] 0 to ask the user, 1 all, 2 formats, 3 values.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT for another clear type.
 *           ZT_ERROR_CANCEL when the user refuses.
 *           The code of the model, such as
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED for locked cells of a
 *             protected sheet.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSClearRange(HSS hss, int row1, int col1, int row2, int col2, int clearType);

/***********************************************************************
 *           SSDeleteRange
 *
 * Deletes a range, shifting the cells after it into its place. It applies to
 * every sheet selected in the view; the first sheet that fails stops it. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  row1      [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1      [I] The first column, 1 to 256, or -1 for all columns.
 *  row2      [I] The last row.
 *  col2      [I] The last column.
 *  shiftType [I] 1 left, 2 up, 3 whole rows, 4 whole columns.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_BAD_ARGUMENT for another shift type.
 *           The code of the model, such as
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED for locked cells of a
 *             protected sheet.
 */
int ZTAPI SSDeleteRange(HSS hss, int row1, int col1, int row2, int col2, int shiftType);

/***********************************************************************
 *           SSInsertRange
 *
 * Inserts cells in place of a range, shifting the cells there away. It applies
 * to every sheet selected in the view; the first sheet that fails stops it. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss        [I] The view.
 *  row1       [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1       [I] The first column, 1 to 256, or -1 for all columns.
 *  row2       [I] The last row.
 *  col2       [I] The last column.
 *  insertType [I] A shift, 1 right, 2 down, 3 whole rows, 4 whole columns,
 *                 plus a fixup of 0, 16 or 32.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another insert type (tested before the
 *             range).
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_INSERT_SHIFT_OFF_TABLE when occupied cells would leave
 *             the sheet.
 *           The code of the model, such as
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED for locked cells of a
 *             protected sheet.
 */
int ZTAPI SSInsertRange(HSS hss, int row1, int col1, int row2, int col2, int insertType);

/***********************************************************************
 *           SSGetTabbedText
 *
 * Writes a range of the shown sheet as tab-separated text into a new global
 * memory block that the caller frees. A pending automatic recalculation runs
 * first; the view and its workbook are held alive from then on.
 *
 * PARAMS
 *  hss        [I] The view.
 *  row1       [I] The first row, 1 to 16384, or -1 for all rows.
 *  col1       [I] The first column, 1 to 256, or -1 for all columns.
 *  row2       [I] The last row.
 *  col2       [I] The last column.
 *  valuesOnly [I] Nonzero for the values alone, 0 for the texts as shown.
 *  text       [O] Receives the block (an HGLOBAL); set to null first.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null text.
 *           ZT_ERROR_BAD_RC for a range off the sheet or out of order.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_NO_MEMORY also when no block could be made.
 */
int ZTAPI SSGetTabbedText(HSS hss, int row1, int col1, int row2, int col2, int valuesOnly, void** text);

/***********************************************************************
 *           SSSetTabbedText
 *
 * Reads tab-separated text into the shown sheet from a start cell, up to the
 * sheet's last row and column. The view and its workbook are held alive for the
 * call.
 *
 * PARAMS
 *  hss        [I] The view.
 *  row        [I] The start row, 1 to 16384.
 *  col        [I] The start column, 1 to 256.
 *  rows       [O] Receives the rows filled.
 *  cols       [O] Receives the columns filled.
 *  valuesOnly [I] Nonzero to read every field as a value, 0 to read them as
 *                 entries.
 *  text       [I] The text.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a start off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null output or text.
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_INVALID_FILE when no reader of the text is installed.
 *           The code of the reader or of the model for what it cannot store.
 */
int ZTAPI SSSetTabbedText(HSS hss, int row, int col, int* rows, int* cols, int valuesOnly, const char* text);

/***********************************************************************
 *           SSEditCut
 *
 * Cuts the selection to the clipboard. The view and its workbook are held alive
 * for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view, such as ZT_ERROR_ONLY_ONE_RANGE,
 *             ZT_ERROR_NOTHING_TO_PASTE or
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditCut(HSS hss);

/***********************************************************************
 *           SSEditCopy
 *
 * Copies the selection to the clipboard. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view, such as ZT_ERROR_ONLY_ONE_RANGE,
 *             ZT_ERROR_NOTHING_TO_PASTE or
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditCopy(HSS hss);

/***********************************************************************
 *           SSEditPaste
 *
 * Pastes the clipboard into the selection. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view, such as ZT_ERROR_ONLY_ONE_RANGE,
 *             ZT_ERROR_NOTHING_TO_PASTE or
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditPaste(HSS hss);

/***********************************************************************
 *           SSEditPasteValues
 *
 * Pastes the values of the clipboard into the selection. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view, such as ZT_ERROR_ONLY_ONE_RANGE,
 *             ZT_ERROR_NOTHING_TO_PASTE or
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditPasteValues(HSS hss);

/***********************************************************************
 *           SSEditPasteSpecial
 *
 * Pastes a part of the clipboard into the selection, combining it with the
 * cells by an operation. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  what      [I] What is pasted: all, formulas, values or formats.
 *  operation [I] How it is combined with the cells.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another part.
 *           The code of the view, such as ZT_ERROR_NOTHING_TO_PASTE.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditPasteSpecial(HSS hss, int what, int operation);

/***********************************************************************
 *           SSPasteSpecialDlg
 *
 * Opens the Paste Special dialog over the view's window; what it refuses is
 * shown to the user. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE once the handle is good, whatever the dialog did.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSPasteSpecialDlg(HSS hss);

/***********************************************************************
 *           SSGetCanEditPaste
 *
 * Gives whether the clipboard holds something SSEditPaste can paste.
 *
 * PARAMS
 *  hss      [I] The view.
 *  canPaste [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null canPaste.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSGetCanEditPaste(HSS hss, int* canPaste);

/***********************************************************************
 *           SSGetCanEditPasteSpecial
 *
 * Gives whether the clipboard holds something SSEditPasteSpecial can paste.
 *
 * PARAMS
 *  hss      [I] The view.
 *  canPaste [O] Receives 1 or 0.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null canPaste.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSGetCanEditPasteSpecial(HSS hss, int* canPaste);

/***********************************************************************
 *           SSEditClear
 *
 * Clears the selection, or the in-cell editor's text while an edit is in
 * progress. Asking, it asks whether to remove the selected drawing objects,
 * else what to clear of the selected ranges (the Clear dialog); with nothing
 * selected it clears nothing. The view and its workbook are held alive for
 * the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  clearType [I] 0 to ask the user, 1 all, 2 formats, 3 values.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another clear type.
 *           ZT_ERROR_CANCEL when the user refuses.
 *           ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED for locked cells of a
 *             protected sheet.
 *           ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED for drawing objects of a
 *             protected sheet.
 *           The code of the view for a selection it cannot clear.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditClear(HSS hss, int clearType);

/***********************************************************************
 *           SSEditInsert
 *
 * Inserts cells in place of the selection. The view and its workbook are held
 * alive for the call.
 *
 * PARAMS
 *  hss        [I] The view.
 *  insertType [I] As for SSInsertRange.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another insert type.
 *           The code of the view, such as ZT_ERROR_ONLY_ONE_RANGE or
 *             ZT_ERROR_INSERT_SHIFT_OFF_TABLE.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditInsert(HSS hss, int insertType);

/***********************************************************************
 *           SSEditDelete
 *
 * Deletes the selection, shifting the cells after it into its place. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss       [I] The view.
 *  shiftType [I] As for SSDeleteRange.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for another shift type.
 *           The code of the view, such as ZT_ERROR_ONLY_ONE_RANGE.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditDelete(HSS hss, int shiftType);

/***********************************************************************
 *           SSEditCopyDown
 *
 * Fills the selection down from its first row. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view, such as ZT_ERROR_ONLY_ONE_RANGE,
 *             ZT_ERROR_NOTHING_TO_PASTE or
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditCopyDown(HSS hss);

/***********************************************************************
 *           SSEditCopyRight
 *
 * Fills the selection right from its first column. The view and its workbook
 * are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view, such as ZT_ERROR_ONLY_ONE_RANGE,
 *             ZT_ERROR_NOTHING_TO_PASTE or
 *             ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED.
 *           ZT_ERROR_GENERAL for a view without edit commands.
 */
int ZTAPI SSEditCopyRight(HSS hss);

/***********************************************************************
 *           SSClearClipboard
 *
 * Leaves the clipboard's data with the clipboard, rendered, so that it outlives
 * the module. The handle is not looked at.
 *
 * PARAMS
 *  hss [I] Not used.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE, always.
 */
int ZTAPI SSClearClipboard(HSS hss);

/***********************************************************************
 *           SSGetNumSheets
 *
 * Gives the number of sheets of the workbook.
 *
 * PARAMS
 *  hss   [I] The view.
 *  count [O] Receives the number.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a null count.
 */
int ZTAPI SSGetNumSheets(HSS hss, int* count);

/***********************************************************************
 *           SSSetNumSheets
 *
 * Grows or shrinks the workbook to a number of sheets, appending new sheets or
 * deleting the last ones. The view and its workbook are held alive for the
 * call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  count [I] The number of sheets, 1 to 256.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a count out of range.
 */
int ZTAPI SSSetNumSheets(HSS hss, int count);

/***********************************************************************
 *           SSGetSheet
 *
 * Gives the number of the sheet the view shows.
 *
 * PARAMS
 *  hss   [I] The view.
 *  sheet [O] Receives the sheet, from 1.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null sheet.
 */
int ZTAPI SSGetSheet(HSS hss, int* sheet);

/***********************************************************************
 *           SSSetSheet
 *
 * Shows a sheet in the view as its active and only selected sheet. The view and
 * its workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  sheet [I] The sheet, from 1.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_GENERAL for a view without sheet commands.
 */
int ZTAPI SSSetSheet(HSS hss, int sheet);

/***********************************************************************
 *           SSGetSheetName
 *
 * Copies the name of a sheet into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  sheet  [I] The sheet, from 1.
 *  buffer [O] Receives the name; left as it was on failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have, or a
 *             null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the name does not fit.
 */
int ZTAPI SSGetSheetName(HSS hss, int sheet, char* buffer, int size);

/***********************************************************************
 *           SSSetSheetName
 *
 * Renames a sheet; the references to it follow and the views hear of it. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  sheet [I] The sheet, from 1.
 *  name  [I] The new name.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a sheet the workbook does not have.
 *           ZT_ERROR_INVALID_NAME for a name that is empty, too long, not
 *             allowed or another sheet's (ignoring case).
 */
int ZTAPI SSSetSheetName(HSS hss, int sheet, const char* name);

/***********************************************************************
 *           SSInsertSheets
 *
 * Inserts new sheets before a sheet; references are adjusted. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  at    [I] The sheet they go before, 1 to the number of sheets plus 1.
 *  count [I] How many, from 1.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a place or count out of range, or when
 *             more than 256 sheets would result.
 */
int ZTAPI SSInsertSheets(HSS hss, int at, int count);

/***********************************************************************
 *           SSDeleteSheets
 *
 * Deletes sheets from a sheet on; references are adjusted. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss   [I] The view.
 *  at    [I] The first sheet deleted, from 1.
 *  count [I] How many, from 1.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_ARGUMENT for a place or count out of range, or when
 *             no sheet would remain.
 */
int ZTAPI SSDeleteSheets(HSS hss, int at, int count);

/***********************************************************************
 *           SSEditInsertSheets
 *
 * Inserts as many new sheets as are selected in the view's tabs, before them.
 * The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view, such as ZT_ERROR_BAD_ARGUMENT when more than
 *             256 sheets would result.
 *           ZT_ERROR_GENERAL for a view without sheet commands.
 */
int ZTAPI SSEditInsertSheets(HSS hss);

/***********************************************************************
 *           SSEditDeleteSheets
 *
 * Deletes the sheets selected in the view's tabs. The view and its workbook are
 * held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           The code of the view, such as ZT_ERROR_BAD_ARGUMENT when no sheet
 *             would remain.
 *           ZT_ERROR_GENERAL for a view without sheet commands.
 */
int ZTAPI SSEditDeleteSheets(HSS hss);

/***********************************************************************
 *           SSSetTopLeftText
 *
 * Sets the text of the top-left heading on every sheet selected in the view.
 * The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  text [I] The text, at most 255 bytes; null for none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_STRING_TOO_LONG for a text longer than 255 bytes.
 */
int ZTAPI SSSetTopLeftText(HSS hss, const char* text);

/***********************************************************************
 *           SSGetTopLeftText
 *
 * Copies the text of the top-left heading of the shown sheet into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  buffer [O] Receives the text; left as it was on failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit.
 */
int ZTAPI SSGetTopLeftText(HSS hss, char* buffer, int size);

/***********************************************************************
 *           SSSetRowText
 *
 * Sets the heading text of a row on every sheet selected in the view. The view
 * and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  row  [I] The row, 1 to 16384.
 *  text [I] The text, at most 255 bytes; null for none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           ZT_ERROR_STRING_TOO_LONG for a text longer than 255 bytes.
 */
int ZTAPI SSSetRowText(HSS hss, int row, const char* text);

/***********************************************************************
 *           SSGetRowText
 *
 * Copies the heading text of a row of the shown sheet into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  row    [I] The row, 1 to 16384.
 *  buffer [O] Receives the text; left as it was on failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_RC for a row off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit.
 */
int ZTAPI SSGetRowText(HSS hss, int row, char* buffer, int size);

/***********************************************************************
 *           SSSetColText
 *
 * Sets the heading text of a column on every sheet selected in the view. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss  [I] The view.
 *  col  [I] The column, 1 to 256.
 *  text [I] The text, at most 255 bytes; null for none.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           ZT_ERROR_STRING_TOO_LONG for a text longer than 255 bytes.
 */
int ZTAPI SSSetColText(HSS hss, int col, const char* text);

/***********************************************************************
 *           SSGetColText
 *
 * Copies the heading text of a column of the shown sheet into a buffer.
 *
 * PARAMS
 *  hss    [I] The view.
 *  col    [I] The column, 1 to 256.
 *  buffer [O] Receives the text; left as it was on failure.
 *  size   [I] Size of buffer in bytes.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TABLE when the view shows no sheet.
 *           ZT_ERROR_BAD_RC for a column off the sheet.
 *           ZT_ERROR_BAD_ARGUMENT for a null buffer with a size above 0.
 *           ZT_ERROR_BUF_TOO_SHORT when the text does not fit.
 */
int ZTAPI SSGetColText(HSS hss, int col, char* buffer, int size);

/***********************************************************************
 *           SSRecalc
 *
 * Recalculates the whole workbook now, whether a recalculation is pending or
 * not. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_GENERAL for a view without sheet commands.
 */
int ZTAPI SSRecalc(HSS hss);

/***********************************************************************
 *           SSTransactStart
 *
 * Starts a transaction: saves the view's window information into the workbook,
 * then keeps a full copy of the workbook to return to. The view and its
 * workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 */
int ZTAPI SSTransactStart(HSS hss);

/***********************************************************************
 *           SSTransactCommit
 *
 * Ends the newest transaction, keeping the changes made since it started. The
 * view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TRANSACTION when none was started.
 */
int ZTAPI SSTransactCommit(HSS hss);

/***********************************************************************
 *           SSTransactRollback
 *
 * Returns the workbook to the state the newest transaction started from, and
 * every view onto it. The view and its workbook are held alive for the call.
 *
 * PARAMS
 *  hss [I] The view.
 *
 * RETURNS
 *  Success: ZT_ERROR_NONE.
 *  Failure: ZT_ERROR_BAD_HSS for a handle that designates no view.
 *           ZT_ERROR_NO_MEMORY when memory runs out (also for the workbook a
 *             view gets at its first call).
 *           ZT_ERROR_NO_TRANSACTION when none was started.
 */
int ZTAPI SSTransactRollback(HSS hss);

#ifdef __cplusplus
}
#endif

#endif /* ZENTAB_H */
