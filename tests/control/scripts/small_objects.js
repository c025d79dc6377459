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
var fileObject = new ActiveXObject("HBZT5.ZtFileSpec.5");
var query = new ActiveXObject("HBZT5.ZtODBCQuery");

check("a new file object names a native file", fileObject.Type, 5);
fileObject.Name = "C:\\books\\loan.gxs";
check("the name put", fileObject.Name, "C:\\books\\loan.gxs");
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

// The control without a form: its properties by name, and a refused put thrown with
// its number and message.
var book = new ActiveXObject("HBZT5.HBZT");
check("a new control is enabled", book.Enabled, true);
check("with a single border", book.BorderStyle, 1);
book.MousePointer = 11;
check("the pointer put", book.MousePointer, 11);
book.DoClick = false;
check("an event enable put", book.DoClick, false);
book.Title = "Sums";
check("the title is the table name", book.TableName, "Sums");

number = 0;
var message = "";
try {
    book.MousePointer = 16;
} catch (error) {
    number = error.number & 0xFFFF;
    message = error.description;
}
check("a refused put", number, 20002);
check("its message", message, "Invalid argument.");
check("changes nothing", book.MousePointer, 11);

WScript.Echo("summary: " + passed + " passed, " + failed + " failed");
