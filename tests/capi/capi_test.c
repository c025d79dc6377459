/* tests/capi/capi_test.c - zentab.dll driven by a C host through its header only.
 *
 * Makes a view, enters three numbers and a formula through the entry function,
 * reads the formula cell back as a number, as formatted text, as formula text and
 * by its type, and checks that a deleted and a made-up handle are refused. Then
 * calls every view option and selection function with good arguments and with each
 * kind of bad one, checking the code and that a refused call changed nothing. Every
 * failed check is printed; the exit status is the number of failures.
 */
#include "zentab.h"

#include <stdio.h>
#include <string.h>

static int g_failures = 0;

static void CheckCode(const char* what, int got, int expected) {
    if (got != expected) {
        printf("FAIL %s: code %d, expected %d\n", what, got, expected);
        ++g_failures;
    }
}

static void CheckText(const char* what, const char* got, const char* expected) {
    if (strcmp(got, expected) != 0) {
        printf("FAIL %s: \"%s\", expected \"%s\"\n", what, got, expected);
        ++g_failures;
    }
}

static void CheckNumber(const char* what, double got, double expected) {
    if (got != expected) {
        printf("FAIL %s: %g, expected %g\n", what, got, expected);
        ++g_failures;
    }
}

/* A1 = 8, A2 = 3, A3 = 10; A4 = A1*2+A2-A3/4 = 16 + 3 - 2.5. */
static void EnterAndReadBack(HSS hss) {
    char text[64];
    double number = 0.0;
    int type = 0;

    CheckCode("entry A1", SSSetEntryRC(hss, 1, 1, "8"), ZT_ERROR_NONE);
    CheckCode("entry A2", SSSetEntryRC(hss, 2, 1, "3"), ZT_ERROR_NONE);
    CheckCode("entry A3", SSSetEntryRC(hss, 3, 1, "10"), ZT_ERROR_NONE);
    CheckCode("entry A4", SSSetEntryRC(hss, 4, 1, "=A1*2+A2-A3/4"), ZT_ERROR_NONE);
    CheckCode("recalculation", SSCheckRecalc(hss), ZT_ERROR_NONE);

    CheckCode("number of A4", SSGetNumberRC(hss, 4, 1, &number), ZT_ERROR_NONE);
    CheckNumber("number of A4", number, 16.5);
    CheckCode("number of A1", SSGetNumberSRC(hss, 1, 1, 1, &number), ZT_ERROR_NONE);
    CheckNumber("number of A1", number, 8.0);

    strcpy(text, "junk");
    CheckCode("formatted text of A4", SSGetFormattedTextRC(hss, 4, 1, text, sizeof text), ZT_ERROR_NONE);
    CheckText("formatted text of A4", text, "16.5");

    strcpy(text, "junk");
    CheckCode("formula of A4", SSGetFormulaRC(hss, 4, 1, text, sizeof text), ZT_ERROR_NONE);
    CheckText("formula of A4", text, "A1*2+A2-A3/4");

    CheckCode("type of A4", SSGetTypeRC(hss, 4, 1, &type), ZT_ERROR_NONE);
    CheckCode("type of A4 is a formula's number", type, -ZT_CELL_NUMBER);
    CheckCode("type of A1", SSGetTypeRC(hss, 1, 1, &type), ZT_ERROR_NONE);
    CheckCode("type of A1 is a number", type, ZT_CELL_NUMBER);

    strcpy(text, "junk");
    CheckCode("cut formula", SSGetFormulaRC(hss, 4, 1, text, 4), ZT_ERROR_BUF_TOO_SHORT);
    CheckText("cut formula", text, "A1*");
}

static void RefusedHandle(const char* what, HSS hss) {
    char text[16];
    double number = 1.0;
    strcpy(text, "junk");
    CheckCode(what, SSGetNumberRC(hss, 4, 1, &number), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSSetEntryRC(hss, 1, 1, "1"), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSGetTextRC(hss, 1, 1, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckText(what, text, "");
    CheckCode(what, SSDeleteView(hss, 0), ZT_ERROR_BAD_HSS);
}

/* ---- View options and the selection ---- */

#define BAD_HANDLE 0x7777u
#define UNTOUCHED (-12345)

typedef int(ZTAPI* IntSetter)(HSS, int);
typedef int(ZTAPI* IntGetter)(HSS, int*);
typedef int(ZTAPI* PairSetter)(HSS, int, int);
typedef int(ZTAPI* PairGetter)(HSS, int*, int*);

/* An option of one value: a good value differing from the default, and a bad value
   with its code (0: the option takes every value). */
typedef struct IntOption {
    const char* name;
    IntSetter set;
    IntGetter get;
    int good;
    int bad;
    int badCode;
} IntOption;

static const IntOption kIntOptions[] = {
    {"RowMode", SSSetRowMode, SSGetRowMode, 1, 0, 0},
    {"AllowDelete", SSSetAllowDelete, SSGetAllowDelete, 0, 0, 0},
    {"AllowEditHeaders", SSSetAllowEditHeaders, SSGetAllowEditHeaders, 0, 0, 0},
    {"AllowArrows", SSSetAllowArrows, SSGetAllowArrows, 0, 0, 0},
    {"AllowTabs", SSSetAllowTabs, SSGetAllowTabs, 0, 0, 0},
    {"AllowResize", SSSetAllowResize, SSGetAllowResize, 0, 0, 0},
    {"AllowFillRange", SSSetAllowFillRange, SSGetAllowFillRange, 0, 0, 0},
    {"AllowMoveRange", SSSetAllowMoveRange, SSGetAllowMoveRange, 0, 0, 0},
    {"AllowSelections", SSSetAllowSelections, SSGetAllowSelections, 0, 0, 0},
    {"AllowObjSelections", SSSetAllowObjSelections, SSGetAllowObjSelections, 0, 0, 0},
    {"AllowAutoFill", SSSetAllowAutoFill, SSGetAllowAutoFill, 0, 0, 0},
    {"AllowFormulas", SSSetAllowFormulas, SSGetAllowFormulas, 0, 0, 0},
    {"AllowInCellEditing", SSSetAllowInCellEditing, SSGetAllowInCellEditing, 0, 0, 0},
    {"EnterMovesDown", SSSetEnterMovesDown, SSGetEnterMovesDown, 0, 0, 0},
    {"ShowGridLines", SSSetShowGridLines, SSGetShowGridLines, 0, 0, 0},
    {"ShowRowHeading", SSSetShowRowHeading, SSGetShowRowHeading, 0, 0, 0},
    {"ShowColHeading", SSSetShowColHeading, SSGetShowColHeading, 0, 0, 0},
    {"ShowZeroValues", SSSetShowZeroValues, SSGetShowZeroValues, 0, 0, 0},
    {"ShowFormulas", SSSetShowFormulas, SSGetShowFormulas, 1, 0, 0},
    {"ShowTypeMarkers", SSSetShowTypeMarkers, SSGetShowTypeMarkers, 1, 0, 0},
    {"ScrollToLastRC", SSSetScrollToLastRC, SSGetScrollToLastRC, 0, 0, 0},
    {"ShowSelections", SSSetShowSelections, SSGetShowSelections, ZT_SHOW_ON, 3, ZT_ERROR_BAD_ARGUMENT},
    {"ShowHScrollBar", SSSetShowHScrollBar, SSGetShowHScrollBar, ZT_SHOW_OFF, -1, ZT_ERROR_BAD_ARGUMENT},
    {"ShowVScrollBar", SSSetShowVScrollBar, SSGetShowVScrollBar, ZT_SHOW_ON, 3, ZT_ERROR_BAD_ARGUMENT},
    {"ShowTabs", SSSetShowTabs, SSGetShowTabs, ZT_TABS_TOP, 3, ZT_ERROR_BAD_ARGUMENT},
    {"ViewScale", SSSetViewScale, SSGetViewScale, 150, 401, ZT_ERROR_BAD_ARGUMENT},
    {"BackColor", SSSetBackColor, SSGetBackColor, 0x102030, -2, ZT_ERROR_BAD_ARGUMENT},
    {"ExtraColor", SSSetExtraColor, SSGetExtraColor, 0x405060, 0x1000000, ZT_ERROR_BAD_ARGUMENT},
    {"MinCol", SSSetMinCol, SSGetMinCol, 3, 0, ZT_ERROR_BAD_RC},
    {"MinRow", SSSetMinRow, SSGetMinRow, 4, 16385, ZT_ERROR_BAD_RC},
    {"MaxCol", SSSetMaxCol, SSGetMaxCol, 200, 257, ZT_ERROR_BAD_RC},
    {"MaxRow", SSSetMaxRow, SSGetMaxRow, 9000, 0, ZT_ERROR_BAD_RC},
    {"Repaint", SSSetRepaint, SSGetRepaint, 0, 0, 0},
    {"Modified", SSSetModified, SSGetModified, 1, 0, 0},
};

/* Checks that `get` gives `expected`. */
static void CheckReads(const char* what, IntGetter get, HSS hss, int expected) {
    int value = UNTOUCHED;
    CheckCode(what, get(hss, &value), ZT_ERROR_NONE);
    CheckCode(what, value, expected);
}

static void IntOptions(HSS hss) {
    size_t i;
    for (i = 0; i < sizeof kIntOptions / sizeof kIntOptions[0]; ++i) {
        const IntOption* option = &kIntOptions[i];
        int value = UNTOUCHED;
        CheckCode(option->name, option->set(hss, option->good), ZT_ERROR_NONE);
        CheckReads(option->name, option->get, hss, option->good);
        if (option->badCode != 0) {
            CheckCode(option->name, option->set(hss, option->bad), option->badCode);
            CheckReads(option->name, option->get, hss, option->good);
        }
        CheckCode(option->name, option->set(BAD_HANDLE, option->good), ZT_ERROR_BAD_HSS);
        CheckCode(option->name, option->get(BAD_HANDLE, &value), ZT_ERROR_BAD_HSS);
        CheckCode(option->name, value, UNTOUCHED);
    }
    CheckCode("Repaint back on", SSSetRepaint(hss, 1), ZT_ERROR_NONE);
    SSClearModified(hss);
    CheckReads("ClearModified", SSGetModified, hss, 0);
    SSClearModified(BAD_HANDLE);
    CheckCode("DefaultMousePointer", SSSetDefaultMousePointer(hss, 1), ZT_ERROR_NONE);
    CheckCode("DefaultMousePointer", SSSetDefaultMousePointer(BAD_HANDLE, 1), ZT_ERROR_BAD_HSS);
    CheckCode("DesignerMode", SSSetDesignerMode(hss, 1), ZT_ERROR_NONE);
    CheckCode("DesignerMode", SSSetDesignerMode(BAD_HANDLE, 1), ZT_ERROR_BAD_HSS);
}

/* An option of two values, with one bad pair (code 0: none). */
typedef struct PairOption {
    const char* name;
    PairSetter set;
    PairGetter get;
    int good[2];
    int bad[2];
    int badCode;
} PairOption;

static const PairOption kPairOptions[] = {
    {"FixedCol", SSSetFixedCol, SSGetFixedCol, {2, 3}, {0, 1}, ZT_ERROR_BAD_RC},
    {"FixedCol count", SSSetFixedCol, SSGetFixedCol, {2, 3}, {1, -1}, ZT_ERROR_BAD_RC},
    {"FixedRow", SSSetFixedRow, SSGetFixedRow, {3, 2}, {16385, 0}, ZT_ERROR_BAD_RC},
    {"ShowEditBar", SSSetShowEditBar, SSGetShowEditBar, {1, 0}, {0, 0}, 0},
    {"ActiveCell", SSSetActiveCell, SSGetActiveCell, {1, 1}, {0, 1}, ZT_ERROR_BAD_RC},
};

static void PairOptions(HSS hss) {
    size_t i;
    for (i = 0; i < sizeof kPairOptions / sizeof kPairOptions[0]; ++i) {
        const PairOption* option = &kPairOptions[i];
        int first = UNTOUCHED, second = UNTOUCHED;
        CheckCode(option->name, option->set(hss, option->good[0], option->good[1]), ZT_ERROR_NONE);
        if (option->badCode != 0)
            CheckCode(option->name, option->set(hss, option->bad[0], option->bad[1]), option->badCode);
        CheckCode(option->name, option->get(hss, &first, &second), ZT_ERROR_NONE);
        CheckCode(option->name, first, option->good[0]);
        CheckCode(option->name, second, option->good[1]);
        first = second = UNTOUCHED;
        CheckCode(option->name, option->set(BAD_HANDLE, option->good[0], option->good[1]), ZT_ERROR_BAD_HSS);
        CheckCode(option->name, option->get(BAD_HANDLE, &first, &second), ZT_ERROR_BAD_HSS);
        CheckCode(option->name, first + second, 2 * UNTOUCHED);
    }
}

/* The scroll position needs the view's screen metrics, which a view without a
   painter does not have: every call says so, before it looks at the number. */
static void ScrollPosition(HSS hss) {
    int value = UNTOUCHED;
    CheckCode("LeftCol", SSSetLeftCol(hss, 2), ZT_ERROR_NO_WINDOW);
    CheckCode("LeftCol", SSGetLeftCol(hss, &value), ZT_ERROR_NO_WINDOW);
    CheckCode("LeftCol", SSSetLeftCol(BAD_HANDLE, 2), ZT_ERROR_BAD_HSS);
    CheckCode("TopRow", SSSetTopRow(hss, 3), ZT_ERROR_NO_WINDOW);
    CheckCode("TopRow", SSGetTopRow(BAD_HANDLE, &value), ZT_ERROR_BAD_HSS);
    CheckCode("scroll position untouched", value, UNTOUCHED);
}

static void CheckRange(const char* what, HSS hss, int index, int r1, int c1, int r2, int c2) {
    int got[4];
    got[0] = got[1] = got[2] = got[3] = UNTOUCHED;
    CheckCode(what, SSGetSelection(hss, index, &got[0], &got[1], &got[2], &got[3]), ZT_ERROR_NONE);
    CheckCode(what, got[0], r1);
    CheckCode(what, got[1], c1);
    CheckCode(what, got[2], r2);
    CheckCode(what, got[3], c2);
}

static void Selection(HSS hss) {
    int count = UNTOUCHED, a = UNTOUCHED, b = UNTOUCHED, c = UNTOUCHED, d = UNTOUCHED;
    char text[32];

    CheckCode("SetSelection", SSSetSelection(hss, 2, 2, 4, 4), ZT_ERROR_NONE);
    CheckCode("SetSelection range", SSSetSelection(hss, 5, 1, 4, 1), ZT_ERROR_BAD_RC);
    CheckCode("SetSelection handle", SSSetSelection(BAD_HANDLE, 1, 1, 1, 1), ZT_ERROR_BAD_HSS);
    CheckRange("SetSelection", hss, 0, 2, 2, 4, 4);
    CheckCode("FormatPaintMode", SSSetFormatPaintMode(hss, 1), ZT_ERROR_NONE);
    CheckReads("FormatPaintMode", SSGetFormatPaintMode, hss, 1);
    CheckCode("FormatPaintMode off", SSSetFormatPaintMode(hss, 0), ZT_ERROR_NONE);
    CheckCode("FormatPaintMode handle", SSSetFormatPaintMode(BAD_HANDLE, 1), ZT_ERROR_BAD_HSS);

    CheckCode("AddSelection", SSAddSelection(hss, 8, -1, 9, 1), ZT_ERROR_NONE);
    CheckCode("AddSelection range", SSAddSelection(hss, 1, 0, 1, 1), ZT_ERROR_BAD_RC);
    CheckCode("AddSelection handle", SSAddSelection(BAD_HANDLE, 1, 1, 1, 1), ZT_ERROR_BAD_HSS);
    CheckCode("SelectionCount", SSGetSelectionCount(hss, &count), ZT_ERROR_NONE);
    CheckCode("SelectionCount", count, 2);
    CheckRange("AddSelection", hss, 1, 8, 1, 9, 256);
    CheckCode("FormatPaintMode on two ranges", SSSetFormatPaintMode(hss, 1), ZT_ERROR_ONLY_ONE_RANGE);
    CheckReads("FormatPaintMode on two ranges", SSGetFormatPaintMode, hss, 0);
    CheckCode("GetSelection index", SSGetSelection(hss, 2, &a, &b, &c, &d), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("GetSelection index", a + b + c + d, 0);
    a = UNTOUCHED;
    CheckCode("GetSelection handle", SSGetSelection(BAD_HANDLE, 0, &a, &b, &c, &d), ZT_ERROR_BAD_HSS);
    CheckCode("SelectionCount handle", SSGetSelectionCount(BAD_HANDLE, &a), ZT_ERROR_BAD_HSS);
    CheckCode("selection untouched", a, UNTOUCHED);

    CheckCode("SetActiveCell column", SSSetActiveCell(hss, -1, 3), ZT_ERROR_NONE);
    CheckRange("SetActiveCell column", hss, 0, 1, 3, 16384, 3);
    CheckCode("ShowActiveCell", SSShowActiveCell(hss), ZT_ERROR_NONE);
    CheckCode("ShowActiveCell handle", SSShowActiveCell(BAD_HANDLE), ZT_ERROR_BAD_HSS);

    /* Selection text: a buffer of no bytes is never written. */
    strcpy(text, "junk");
    CheckCode("GetSelectionText size 0", SSGetSelectionText(hss, text, 0), ZT_ERROR_BUF_TOO_SHORT);
    CheckText("GetSelectionText size 0", text, "junk");
    CheckCode("GetSelectionLocal size 0", SSGetSelectionLocal(hss, 0, 0), ZT_ERROR_BUF_TOO_SHORT);
    CheckCode("GetSelectionText handle", SSGetSelectionText(BAD_HANDLE, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckText("GetSelectionText handle", text, "");
    strcpy(text, "junk");
    CheckCode("GetSelectionLocal handle", SSGetSelectionLocal(BAD_HANDLE, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckText("GetSelectionLocal handle", text, "");
    SSGetSelectionText(hss, text, sizeof text);
    CheckCode("GetSelectionText terminated", memchr(text, 0, sizeof text) != 0, 1);
    CheckCode("SetSelectionText null", SSSetSelectionText(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SetSelectionLocal null", SSSetSelectionLocal(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SetSelectionText handle", SSSetSelectionText(BAD_HANDLE, "A1"), ZT_ERROR_BAD_HSS);
    CheckCode("SetSelectionLocal handle", SSSetSelectionLocal(BAD_HANDLE, "A1"), ZT_ERROR_BAD_HSS);

    CheckCode("SetHdrSelection", SSSetHdrSelection(hss, 1, 0, 1), ZT_ERROR_NONE);
    CheckCode("GetHdrSelection", SSGetHdrSelection(hss, &a, &b, &c), ZT_ERROR_NONE);
    CheckCode("GetHdrSelection", a * 100 + b * 10 + c, 101);
    CheckCode("SelectionCount after headings", SSGetSelectionCount(hss, &count), ZT_ERROR_NONE);
    CheckCode("SelectionCount after headings", count, 0);
    CheckCode("SetHdrSelection handle", SSSetHdrSelection(BAD_HANDLE, 1, 1, 1), ZT_ERROR_BAD_HSS);
    a = UNTOUCHED;
    CheckCode("GetHdrSelection handle", SSGetHdrSelection(BAD_HANDLE, &a, &b, &c), ZT_ERROR_BAD_HSS);
    CheckCode("heading selection untouched", a, UNTOUCHED);

    CheckCode("StartEdit", SSStartEdit(hss, 0, 1, 0), ZT_ERROR_NONE);
    CheckCode("EndEdit", SSEndEdit(hss), ZT_ERROR_NONE);
    CheckCode("CancelEdit", SSCancelEdit(hss), ZT_ERROR_NONE);
    CheckCode("StartEdit handle", SSStartEdit(BAD_HANDLE, 0, 0, 0), ZT_ERROR_BAD_HSS);
    CheckCode("EndEdit handle", SSEndEdit(BAD_HANDLE), ZT_ERROR_BAD_HSS);
    CheckCode("CancelEdit handle", SSCancelEdit(BAD_HANDLE), ZT_ERROR_BAD_HSS);
}

static void OptionsAndSelection(void) {
    HSS hss = 0;
    CheckCode("options view", SSNewView(0, &hss), ZT_ERROR_NONE);
    IntOptions(hss);
    PairOptions(hss);
    ScrollPosition(hss);
    Selection(hss);
    CheckCode("options view", SSDeleteView(hss, 0), ZT_ERROR_NONE);
}

int main(void) {
    HSS hss = 0;
    char message[64];

    CheckCode("version", SSVersion(), 0x0500);
    CheckCode("rows", SSMaxRows(), 16384);
    CheckCode("columns", SSMaxCols(), 256);
    CheckCode("message", SSErrorNumberToText(ZT_ERROR_BAD_HSS, message, sizeof message), ZT_ERROR_NONE);
    CheckText("message", message, "Invalid HSS.");

    CheckCode("new view", SSNewView(0, &hss), ZT_ERROR_NONE);
    if (hss == 0) {
        printf("FAIL new view: no handle\n");
        return g_failures + 1;
    }
    EnterAndReadBack(hss);
    CheckCode("delete view", SSDeleteView(hss, 1), ZT_ERROR_NONE);

    RefusedHandle("deleted handle", hss);
    RefusedHandle("made-up handle", 0x12345678u);
    CheckCode("delete of 0", SSDeleteView(0, 1), ZT_ERROR_NONE);
    OptionsAndSelection();

    if (g_failures == 0)
        printf("all checks passed\n");
    return g_failures;
}
