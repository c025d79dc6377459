/* tests/capi/link_test.c - A live link kept by a C host through zentab.dll's exports.
 *
 * Names a view's workbook, links a range of it, changes a cell and runs the idle
 * pass: the callback hears that the ranges changed, then reads the new data. A
 * second link deletes itself inside its first call and hears nothing more; its
 * handle is refused afterwards. Closing the view's workbook leaves the first link
 * reading nothing. Every failed check is printed; the exit status is the number of
 * failures.
 */
#include "zentab.h"

#include <stdio.h>

static int g_failures = 0;

static void CheckInt(const char* what, int got, int expected) {
    if (got != expected) {
        printf("FAIL %s: %d, expected %d\n", what, got, expected);
        ++g_failures;
    }
}

static void CheckNumber(const char* what, double got, double expected) {
    if (got != expected) {
        printf("FAIL %s: %g, expected %g\n", what, got, expected);
        ++g_failures;
    }
}

/* What one link's owner heard. */
struct Owner {
    HSSLINK link;
    int rangeCalls;
    int dataCalls;
    int rangeCount;
    SSLinkRange firstRange;
    int deleteInFirstCall;
    int kindSeen;
    double numberSeen;
};

static double ReadNumber(HSSLINK link, int row, int col, int* kind) {
    SSLinkData data;
    int indexes[3];
    indexes[0] = 1;
    indexes[1] = row;
    indexes[2] = col;
    data.kind = -1;
    CheckInt("read through the link", SSLinkGetData(link, indexes, &data), ZT_ERROR_NONE);
    *kind = data.kind;
    return data.kind == ZT_LINK_NUMBER ? data.value.number : 0.0;
}

static int ZTAPI OnLink(void* userData, int reason, const SSLinkInfo* info) {
    struct Owner* owner = (struct Owner*)userData;
    CheckInt("handle in the call", (int)info->link, (int)owner->link);
    if (reason == ZT_LINK_RANGES_CHANGED) {
        ++owner->rangeCalls;
        owner->rangeCount = info->rangeList->count;
        if (info->rangeList->count > 0)
            owner->firstRange = info->rangeList->ranges[0];
        if (owner->deleteInFirstCall)
            CheckInt("delete inside the call", SSLinkDelete(owner->link), ZT_ERROR_NONE);
    } else {
        ++owner->dataCalls;
        /* A2 holds =A1*2: the pass recalculated before it called. */
        owner->numberSeen = ReadNumber(owner->link, 2, 1, &owner->kindSeen);
    }
    return 0;
}

static void NewLink(struct Owner* owner, const char* reference, int deleteInFirstCall) {
    owner->link = 0;
    owner->rangeCalls = 0;
    owner->dataCalls = 0;
    owner->rangeCount = 0;
    owner->deleteInFirstCall = deleteInFirstCall;
    owner->kindSeen = -1;
    owner->numberSeen = 0.0;
    CheckInt("new link", SSLinkNewEx("Prices", reference, OnLink, owner, &owner->link), ZT_ERROR_NONE);
    if (owner->link == 0) {
        printf("FAIL new link: no handle\n");
        ++g_failures;
    }
}

int main(void) {
    HSS hss = 0;
    struct Owner column;
    struct Owner once;
    int kind = 0;
    SSLinkData data;
    int indexes[3];

    CheckInt("new view", SSNewView(0, &hss), ZT_ERROR_NONE);
    CheckInt("name the workbook", SSSetTableName(hss, "Prices"), ZT_ERROR_NONE);
    CheckInt("A1", SSSetNumberRC(hss, 1, 1, 2.5), ZT_ERROR_NONE);
    CheckInt("A2", SSSetEntryRC(hss, 2, 1, "=A1*2"), ZT_ERROR_NONE);

    NewLink(&column, "A1:A2", 0);
    NewLink(&once, "B1", 1);
    CheckInt("change A1", SSSetNumberRC(hss, 1, 1, 7.0), ZT_ERROR_NONE);
    SSUpdate();

    CheckInt("calls with ranges", column.rangeCalls, 1);
    CheckInt("range count", column.rangeCount, 1);
    CheckInt("first row", column.firstRange.firstRow, 1);
    CheckInt("first column", column.firstRange.firstCol, 1);
    CheckInt("rows", column.firstRange.rows, 2);
    CheckInt("columns", column.firstRange.cols, 1);
    CheckInt("calls with data", column.dataCalls, 1);
    CheckInt("kind of A2 in the call", column.kindSeen, ZT_LINK_NUMBER);
    CheckNumber("A2 in the call", column.numberSeen, 14.0);

    CheckInt("self-deleting link: calls with ranges", once.rangeCalls, 1);
    CheckInt("self-deleting link: no data call after its deletion", once.dataCalls, 0);
    indexes[0] = 1;
    indexes[1] = 1;
    indexes[2] = 1;
    CheckInt("deleted handle", SSLinkGetData(once.link, indexes, &data), ZT_ERROR_BAD_ARGUMENT);
    CheckInt("deleted handle reads empty", data.kind, ZT_LINK_EMPTY);
    CheckInt("delete again", SSLinkDelete(once.link), ZT_ERROR_NONE);

    SSUpdate();
    CheckInt("no change, no call", column.dataCalls, 1);

    /* A change after the link was resolved: the recalculation marks the link, and
       the next pass calls it back with the new value. */
    CheckInt("change A1 again", SSSetNumberRC(hss, 1, 1, 10.0), ZT_ERROR_NONE);
    SSUpdate();
    CheckInt("calls with data after the change", column.dataCalls, 2);
    CheckNumber("A2 after the change", column.numberSeen, 20.0);

    CheckInt("delete view", SSDeleteView(hss, 1), ZT_ERROR_NONE);
    ReadNumber(column.link, 1, 1, &kind);
    CheckInt("a closed workbook reads empty", kind, ZT_LINK_EMPTY);
    CheckInt("delete link", SSLinkDelete(column.link), ZT_ERROR_NONE);
    CheckInt("delete of 0", SSLinkDelete(0), ZT_ERROR_NONE);

    if (g_failures == 0)
        printf("all checks passed\n");
    return g_failures;
}
