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

    if (g_failures == 0)
        printf("all checks passed\n");
    return g_failures;
}
