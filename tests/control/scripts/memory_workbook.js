// The memory workbook as a JScript host sees it: its properties read and written by
// name, and a call the engine refuses raised with its number and message. Ends with
// the summary line the test requires.
var passed = 0, failed = 0;

function check(what, actual, expected) {
    if (actual === expected) {
        passed++;
    } else {
        failed++;
        WScript.Echo("FAILED " + what + ": " + actual + " instead of " + expected);
    }
}

var book = new ActiveXObject("HBZT5.ZtBookView");

book.Row = 4;
book.Col = 2;
book.Text = "active";
check("the active cell's text", book.TextRC(4, 2), "active");
check("its row", book.Row, 4);
book.Formula = "1+2";
check("a formula", book.Formula, "1+2");
check("its value", book.Number, 3);
book.AutoRecalc = false;
check("a boolean put false", book.AutoRecalc, false);
book.AutoRecalc = true;
check("a boolean put true", book.AutoRecalc, true);

var number = 0, description = "";
try {
    var text = book.TextRC(0, 1);
} catch (e) {
    number = e.number & 0xFFFF;
    description = e.description;
}
check("a refused call's number", number, 20007);
check("its message", description, "Invalid cell reference.");

WScript.Echo("summary: " + passed + " passed, " + failed + " failed");
