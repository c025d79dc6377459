/* tests/capi/capi_test.c - zentab.dll driven by a C host through its header only.
 *
 * Makes a view, enters three numbers and a formula through the entry function,
 * reads the formula cell back as a number, as formatted text, as formula text and
 * by its type, and checks that a deleted and a made-up handle are refused. Every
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

/* Views, windows, workbooks and files through their handles: each call with good
   arguments and with each bad one. The file code refuses every file today, and a
   refused read leaves the workbook as it was. */
static void FilesViewsAndAttach(void) {
    HSS first = 0, second = 0, stale = 0;
    char text[32];
    double number = 0.0;
    int flag = 0, type = 7;
    void* block = 0;

    CheckCode("files: views", SSNewView(0, &first) + SSNewView(0, &second) + SSNewView(0, &stale), 0);
    CheckCode("files: stale view", SSDeleteView(stale, 0), ZT_ERROR_NONE);
    CheckCode("files: A1", SSSetNumberSRC(first, 1, 1, 1, 42.0), ZT_ERROR_NONE);
    sprintf(text, "/HSS:%u", first);
    CheckCode("attach", SSAttach(second, text), ZT_ERROR_NONE);
    CheckCode("attached A1", SSGetNumberSRC(second, 1, 1, 1, &number), ZT_ERROR_NONE);
    CheckNumber("attached A1", number, 42.0);
    sprintf(text, "/hss:%u", first);
    CheckCode("attach lower case", SSAttach(second, text), 6);
    sprintf(text, "/HSS:%u", stale);
    CheckCode("attach stale", SSAttach(second, text), 8);
    CheckCode("attach null", SSAttach(second, 0), 2);
    CheckCode("attach to ss", SSAttachToSS(second, first), 0);
    CheckCode("attach to stale", SSAttachToSS(second, stale), 8);
    CheckCode("swap", SSSwapTables(first, second), 0);
    CheckCode("swap stale", SSSwapTables(first, stale), 8);
    CheckCode("copy same", SSCopyAll(first, first), 0);
    CheckCode("copy", SSCopyAll(second, first), 0);
    CheckCode("copy stale", SSCopyAll(stale, first), 8);
    CheckCode("set window", SSSetWindow(first, 0), 0);
    CheckCode("set window stale", SSSetWindow(stale, 0), 8);
    CheckCode("save window", SSSaveWindowInfo(first), 0);
    CheckCode("save stale", SSSaveWindowInfo(stale), 8);
    CheckCode("hook", SSSetWindowProcHook(first, 0), 0);
    CheckCode("hook stale", SSSetWindowProcHook(stale, 0), 8);
    CheckCode("no window", (int)SSDefWindowProc(first, 0x10, 0, 0), 0);
    CheckCode("sink", SSSetNotifySink(first, 0), 0);
    CheckCode("sink stale", SSSetNotifySink(stale, 0), 8);
    CheckCode("enable 1056", SSSetNotifyEnabled(first, 1056, 1), 0);
    CheckCode("enable 1057", SSSetNotifyEnabled(first, 1057, 1), 2);
    CheckCode("enabled 1023", SSGetNotifyEnabled(first, 1023, &flag), 2);
    CheckCode("enabled null", SSGetNotifyEnabled(first, 1024, 0), 2);
    CheckCode("callback", SSSetUpdateCallback(first, 0, 0), 0);
    CheckCode("read missing", SSRead(first, "Z:\\none.zt3", &type), 11);
    CheckCode("read null path", SSRead(first, 0, &type), 2);
    CheckCode("read null type", SSRead(first, "a", 0), 2);
    CheckCode("read null blob", SSReadFromBlob(first, 0, 0), 2);
    CheckCode("write blob", SSWriteToBlob(first, &block, 0), 19);
    CheckCode("write blob -1", SSWriteToBlob(first, &block, 0xFFFFFFFFu), 2);
    CheckCode("write", SSWrite(first, "Z:\\tmp\\capi.zt3", 5), 19);
    CheckCode("write type 7", SSWrite(first, "a", 7), 2);
    CheckCode("write range", SSWriteRange(first, 1, 1, 1, 2, 2, "a", 3, 0), 11);
    CheckCode("write range 5", SSWriteRange(first, 1, 1, 1, 2, 2, "a", 5, 0), 2);
    CheckCode("write range row 0", SSWriteRange(first, 9, 0, 1, 2, 2, "a", 3, 0), 7);
    CheckCode("compressed", SSSetCompressed(first, 0) + SSGetCompressed(first, &flag) + flag, 0);
    CheckCode("compressed null", SSGetCompressed(first, 0), 2);
    CheckCode("save dialog null type", SSSaveFileDlg(first, 0, text, sizeof text, 0), 2);
    CheckCode("open dialog null buffer", SSOpenFileDlg(0, 0, 0, 8), 2);
    CheckCode("refused read: type", type, 7);
    CheckCode("refused read: A1", SSGetNumberSRC(first, 1, 1, 1, &number), ZT_ERROR_NONE);
    CheckNumber("refused read: A1", number, 42.0);
    CheckCode("refused write: block", block == 0, 1);
    CheckCode("detach", SSDetachView(first), ZT_ERROR_NONE);
    CheckCode("detach stale", SSDetachView(stale), ZT_ERROR_BAD_HSS);
    CheckCode("files: delete", SSDeleteView(first, 1) + SSDeleteView(second, 1), ZT_ERROR_NONE);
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
    FilesViewsAndAttach();

    if (g_failures == 0)
        printf("all checks passed\n");
    return g_failures;
}
