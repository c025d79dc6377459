' The module's objects as a VBScript host sees them (the control among them, used
' without a form): created by their program ids,
' their properties read and written by name, and a refused put raised as Err.Number
' 20002 with its message. Ends with the summary line the test requires.
Option Explicit
Dim passed, failed
passed = 0
failed = 0

Sub Check(what, actual, expected)
    If actual = expected Then
        passed = passed + 1
    Else
        failed = failed + 1
        WScript.Echo "FAILED " & what & ": " & actual & " instead of " & expected
    End If
End Sub

Dim view, fileObject, connect, query, format, number, description
Set view = CreateObject("HBZT5.ZtBookView")
Set fileObject = CreateObject("HBZT5.ZtFileSpec")
Set connect = CreateObject("HBZT5.ZtODBCConnect.5")
Set query = CreateObject("HBZT5.ZtODBCQuery")

Check "a new file object names a native file", fileObject.Type, 5
fileObject.Name = "C:\books\loan.gxs"
Check "the name put", fileObject.NAME, "C:\books\loan.gxs"
connect.ConnectStr = "DSN=sheets"
connect.RetCode = -2
Check "the connection's return code", connect.retcode, -2
query.SetMaxRC = 1
Check "the query's flag", query.SetMaxRC, 1

Set format = view.CreateNewCellFormat()
format.FontBold = True
Check "a put defines its attribute", format.IsDefined(14), True
Check "and no other", format.isdefined(8), False

On Error Resume Next
format.AlignHorizontal = 8
number = Err.Number
description = Err.Description
On Error GoTo 0
Check "a refused put", number, 20002
Check "its message", description, "Invalid argument."
Check "changes nothing", format.IsDefined(8), False

' The control without a form: its own and the sheet's properties by name, and a
' refused put raised with its number, message and source.
Dim book, source
Set book = CreateObject("HBZT5.HBZT")

Check "a new control is enabled", book.Enabled, True
Check "with a single border", book.BorderStyle, 1
Check "and the sheet's own pointers", book.MousePointer, 0
Check "without a window", book.hWnd, 0
Check "the designer allowed", book.AllowDesigner, True
book.BorderStyle = 0
Check "the border put", book.borderstyle, 0
book.MousePointer = 2
Check "the pointer put", book.MousePointer, 2
book.AllowDesigner = False
Check "the designer refused", book.AllowDesigner, False
book.Text = "12"
Check "the sheet's text", book.Text, "12"
book.Refresh

On Error Resume Next
book.BorderStyle = 2
number = Err.Number
description = Err.Description
source = Err.Source
On Error GoTo 0
Check "a refused put", number, 20002
Check "its message", description, "Invalid argument."
Check "its source", source, book.AppName
Check "changes nothing", book.BorderStyle, 0

WScript.Echo "summary: " & passed & " passed, " & failed & " failed"
