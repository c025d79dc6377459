// The member table as a JScript host sees it: JScript passes its whole numbers as
// VT_I4, so indexes, values, booleans and method arguments all arrive as 32-bit
// integers and are converted to the types the members declare. Ends with the summary
// line the test requires.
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

book.ShowGridLines = 0;
check("a boolean put as the integer 0", book.ShowGridLines, false);
book.ShowGridLines = 7;
check("a boolean put as the integer 7", book.ShowGridLines, true);
book.PrintLeftMargin = 1;
check("a margin put as an integer", book.PrintLeftMargin, 1);
book.IterationMaxChange = 2;
check("a change put as an integer", book.IterationMaxChange, 2);
book.FontColor = 255;
check("a colour", book.FontColor, 255);
book.ColWidth(2) = 3000;
check("a column's width by an integer index", book.ColWidth(2), 3000);
book.PaletteEntry(3) = 0xFF00;
check("a palette entry", book.PaletteEntry(3), 0xFF00);
book.NumSheets = 3;
book.SheetSelected(2) = 1;
check("a sheet selected by an integer", book.SheetSelected(2), true);
book.AddColPageBreak(5);
check("a method's integer result", book.NextColPageBreak(1), 5);
check("its type", typeof book.NextColPageBreak(1), "number");
check("a column under a point", book.TwipsToCol(3000), 2);
book.SetIteration(0, 50, 1);
check("a boolean argument given as 0", book.IterationEnabled, false);
check("an integer argument", book.IterationMax, 50);
check("a number argument given as an integer", book.IterationMaxChange, 1);
check("a sheet number out of range", refusal(function () { return book.SheetSelected(0); }), 20002);
check("an index out of range", refusal(function () { return book.ColWidth(0); }), 20007);

var control = new ActiveXObject("HBZT5.HBZT");
control.DoClick = 0;
check("an event enable put as 0", control.DoClick, false);
control.MousePointer = 99;
check("the custom pointer", control.MousePointer, 99);
check("a pointer that names none", refusal(function () { control.MousePointer = 100; }), 20002);

WScript.Echo("summary: " + passed + " passed, " + failed + " failed");
