// The module's objects as a JScript host sees them: created by their program ids, their
// properties read and written by name, and a refused put raised as error 20002 with its
// message. Ends with the summary line the test requires.
var passed = 0, failed = 0;

function check(what, actual, expected) {
    if (actual === expected) {
        passed++;
    } else {
        failed++;
        WScript.Echo("FAILED " + what + ": " + actual + " instead of " + expected);
    }
}

var view = new ActiveXObject("HBZT5.ZtBookView");
var spec = new ActiveXObject("HBZT5.ZtFileSpec.5");
var query = new ActiveXObject("HBZT5.ZtODBCQuery");

check("a new file specification names a native file", spec.Type, 5);
spec.Name = "C:\\books\\loan.gxs";
check("the name put", spec.Name, "C:\\books\\loan.gxs");
query.QueryStr = "SELECT 1";
check("the query text", query.QueryStr, "SELECT 1");

var format = view.CreateNewCellFormat();
format.FontItalic = true;
check("a put defines its attribute", format.IsDefined(15), true);
check("and no other", format.IsDefined(14), false);

var number = 0, description = "";
try {
    var defined = format.IsBorderDefined(4);
} catch (e) {
    number = e.number & 0xFFFF;
    description = e.description;
}
check("a refused border", number, 20002);
check("its message", description, "Invalid argument.");

WScript.Echo("summary: " + passed + " passed, " + failed + " failed");
