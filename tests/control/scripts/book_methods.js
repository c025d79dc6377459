// The members whose numbers JScript passes as 32-bit integers (VT_I4): sort keys, block
// ids and reserved counts, ranges. Ends with the summary line the test requires.
var passed = 0, failed = 0;

function check(what, actual, expected) {
    if (actual === expected) {
        passed++;
    } else {
        failed++;
        WScript.Echo("FAILED " + what + ": " + actual + " instead of " + expected);
    }
}

function refusal(call) {
    try {
        call();
    } catch (e) {
        return e.number & 0xFFFF;
    }
    return 0;
}

var book = new ActiveXObject("HBZT5.ZtBookView");
book.NumberRC(1, 1) = 2;
book.NumberRC(2, 1) = 1;
book.Sort(1, 1, 2, 1, true, 1);
check("sorted by a key JScript passes as VT_I4", book.NumberRC(1, 1), 1);

var id = book.WriteToBlobEx(16);
check("a block id is a number", typeof id, "number");
var other = new ActiveXObject("HBZT5.ZtBookView");
other.ReadFromBlob(id, 16);
check("read past its reserved bytes", other.NumberRC(2, 1), 2);
book.FreeMemoryBlock(id);
check("a freed id", refusal(function () { book.FreeMemoryBlock(id); }), 20002);

check("a range as text", book.GetTabbedTextEx(1, 1, 2, 1, true), "1\r\n2\r\n");
check("a scalar for an array", refusal(function () { book.CopyDataToArray(1, 1, 1, 1, 1, true, 3); }), 20046);

WScript.Echo("summary: " + passed + " passed, " + failed + " failed");
