' The member table as a VBScript host sees it, by name through the type library. On
' a memory workbook: every plain property it serves read, put back and read again, every
' boolean one switched and read back, the read-only ones refusing a put, properties with
' indexes, methods with results and the error numbers of refusals. On the control: the
' event enables and the members it keeps. Ends with the summary line the test requires.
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

Sub RoundTrip(name, before, after)
    Check name & " read, put back and read again", after, before
End Sub

Sub Flipped(name, before, after)
    Check name & " switched", after, Not before
End Sub

' The error number of the last statement, cleared for the next one.
Function Refusal()
    Refusal = Err.Number
    Err.Clear
End Function

Dim book, v, control, name
Set book = CreateObject("HBZT5.ZtBookView")

' Values that an empty workbook lacks and that read back only once they exist.
book.Formula = "1+2"
book.PrintArea = "A1:C3"
book.PrintTitles = "A1:A3"

' Every plain property read, put back and read again (the formula before the cell's
' text and number make it a constant).
v = book.Formula : book.Formula = v : RoundTrip "Formula", v, book.Formula
v = book.BackColor : book.BackColor = v : RoundTrip "BackColor", v, book.BackColor
v = book.Col : book.Col = v : RoundTrip "Col", v, book.Col
v = book.Row : book.Row = v : RoundTrip "Row", v, book.Row
v = book.ShowHScrollBar : book.ShowHScrollBar = v : RoundTrip "ShowHScrollBar", v, book.ShowHScrollBar
v = book.Text : book.Text = v : RoundTrip "Text", v, book.Text
v = book.Number : book.Number = v : RoundTrip "Number", v, book.Number
v = book.FixedCol : book.FixedCol = v : RoundTrip "FixedCol", v, book.FixedCol
v = book.FixedCols : book.FixedCols = v : RoundTrip "FixedCols", v, book.FixedCols
v = book.FixedRow : book.FixedRow = v : RoundTrip "FixedRow", v, book.FixedRow
v = book.FixedRows : book.FixedRows = v : RoundTrip "FixedRows", v, book.FixedRows
v = book.ShowGridLines : book.ShowGridLines = v : RoundTrip "ShowGridLines", v, book.ShowGridLines
v = book.ShowRowHeading : book.ShowRowHeading = v : RoundTrip "ShowRowHeading", v, book.ShowRowHeading
v = book.ShowSelections : book.ShowSelections = v : RoundTrip "ShowSelections", v, book.ShowSelections
v = book.LeftCol : book.LeftCol = v : RoundTrip "LeftCol", v, book.LeftCol
v = book.MaxCol : book.MaxCol = v : RoundTrip "MaxCol", v, book.MaxCol
v = book.MaxRow : book.MaxRow = v : RoundTrip "MaxRow", v, book.MaxRow
v = book.TopRow : book.TopRow = v : RoundTrip "TopRow", v, book.TopRow
v = book.AllowResize : book.AllowResize = v : RoundTrip "AllowResize", v, book.AllowResize
v = book.AllowSelections : book.AllowSelections = v : RoundTrip "AllowSelections", v, book.AllowSelections
v = book.AllowFormulas : book.AllowFormulas = v : RoundTrip "AllowFormulas", v, book.AllowFormulas
v = book.AllowInCellEditing : book.AllowInCellEditing = v : RoundTrip "AllowInCellEditing", v, book.AllowInCellEditing
v = book.ShowVScrollBar : book.ShowVScrollBar = v : RoundTrip "ShowVScrollBar", v, book.ShowVScrollBar
v = book.AllowFillRange : book.AllowFillRange = v : RoundTrip "AllowFillRange", v, book.AllowFillRange
v = book.AllowMoveRange : book.AllowMoveRange = v : RoundTrip "AllowMoveRange", v, book.AllowMoveRange
v = book.SelStartCol : book.SelStartCol = v : RoundTrip "SelStartCol", v, book.SelStartCol
v = book.SelStartRow : book.SelStartRow = v : RoundTrip "SelStartRow", v, book.SelStartRow
v = book.SelEndCol : book.SelEndCol = v : RoundTrip "SelEndCol", v, book.SelEndCol
v = book.SelEndRow : book.SelEndRow = v : RoundTrip "SelEndRow", v, book.SelEndRow
v = book.ExtraColor : book.ExtraColor = v : RoundTrip "ExtraColor", v, book.ExtraColor
v = book.AutoRecalc : book.AutoRecalc = v : RoundTrip "AutoRecalc", v, book.AutoRecalc
v = book.PrintGridLines : book.PrintGridLines = v : RoundTrip "PrintGridLines", v, book.PrintGridLines
v = book.PrintRowHeading : book.PrintRowHeading = v : RoundTrip "PrintRowHeading", v, book.PrintRowHeading
v = book.PrintHCenter : book.PrintHCenter = v : RoundTrip "PrintHCenter", v, book.PrintHCenter
v = book.PrintVCenter : book.PrintVCenter = v : RoundTrip "PrintVCenter", v, book.PrintVCenter
v = book.PrintLeftToRight : book.PrintLeftToRight = v : RoundTrip "PrintLeftToRight", v, book.PrintLeftToRight
v = book.PrintHeader : book.PrintHeader = v : RoundTrip "PrintHeader", v, book.PrintHeader
v = book.PrintFooter : book.PrintFooter = v : RoundTrip "PrintFooter", v, book.PrintFooter
v = book.PrintLeftMargin : book.PrintLeftMargin = v : RoundTrip "PrintLeftMargin", v, book.PrintLeftMargin
v = book.PrintTopMargin : book.PrintTopMargin = v : RoundTrip "PrintTopMargin", v, book.PrintTopMargin
v = book.PrintRightMargin : book.PrintRightMargin = v : RoundTrip "PrintRightMargin", v, book.PrintRightMargin
v = book.PrintBottomMargin : book.PrintBottomMargin = v : RoundTrip "PrintBottomMargin", v, book.PrintBottomMargin
v = book.PrintArea : book.PrintArea = v : RoundTrip "PrintArea", v, book.PrintArea
v = book.PrintTitles : book.PrintTitles = v : RoundTrip "PrintTitles", v, book.PrintTitles
v = book.PrintNoColor : book.PrintNoColor = v : RoundTrip "PrintNoColor", v, book.PrintNoColor
v = book.Selection : book.Selection = v : RoundTrip "Selection", v, book.Selection
v = book.TableName : book.TableName = v : RoundTrip "TableName", v, book.TableName
v = book.ShowColHeading : book.ShowColHeading = v : RoundTrip "ShowColHeading", v, book.ShowColHeading
v = book.PrintColHeading : book.PrintColHeading = v : RoundTrip "PrintColHeading", v, book.PrintColHeading
v = book.Entry : book.Entry = v : RoundTrip "Entry", v, book.Entry
v = book.Repaint : book.Repaint = v : RoundTrip "Repaint", v, book.Repaint
v = book.AllowArrows : book.AllowArrows = v : RoundTrip "AllowArrows", v, book.AllowArrows
v = book.AllowTabs : book.AllowTabs = v : RoundTrip "AllowTabs", v, book.AllowTabs
v = book.RowMode : book.RowMode = v : RoundTrip "RowMode", v, book.RowMode
v = book.AllowDelete : book.AllowDelete = v : RoundTrip "AllowDelete", v, book.AllowDelete
v = book.EnableProtection : book.EnableProtection = v : RoundTrip "EnableProtection", v, book.EnableProtection
v = book.MinCol : book.MinCol = v : RoundTrip "MinCol", v, book.MinCol
v = book.MinRow : book.MinRow = v : RoundTrip "MinRow", v, book.MinRow
v = book.AllowEditHeaders : book.AllowEditHeaders = v : RoundTrip "AllowEditHeaders", v, book.AllowEditHeaders
v = book.AllowObjSelections : book.AllowObjSelections = v : RoundTrip "AllowObjSelections", v, book.AllowObjSelections
v = book.PrintLandscape : book.PrintLandscape = v : RoundTrip "PrintLandscape", v, book.PrintLandscape
v = book.AppName : book.AppName = v : RoundTrip "AppName", v, book.AppName
v = book.HdrHeight : book.HdrHeight = v : RoundTrip "HdrHeight", v, book.HdrHeight
v = book.HdrWidth : book.HdrWidth = v : RoundTrip "HdrWidth", v, book.HdrWidth
v = book.NumberFormat : book.NumberFormat = v : RoundTrip "NumberFormat", v, book.NumberFormat
v = book.TopLeftText : book.TopLeftText = v : RoundTrip "TopLeftText", v, book.TopLeftText
v = book.EnterMovesDown : book.EnterMovesDown = v : RoundTrip "EnterMovesDown", v, book.EnterMovesDown
v = book.Logical : book.Logical = v : RoundTrip "Logical", v, book.Logical
v = book.ViewScale : book.ViewScale = v : RoundTrip "ViewScale", v, book.ViewScale
v = book.Title : book.Title = v : RoundTrip "Title", v, book.Title
v = book.ShowFormulas : book.ShowFormulas = v : RoundTrip "ShowFormulas", v, book.ShowFormulas
v = book.ShowZeroValues : book.ShowZeroValues = v : RoundTrip "ShowZeroValues", v, book.ShowZeroValues
v = book.ScrollToLastRC : book.ScrollToLastRC = v : RoundTrip "ScrollToLastRC", v, book.ScrollToLastRC
v = book.Modified : book.Modified = v : RoundTrip "Modified", v, book.Modified
v = book.NumSheets : book.NumSheets = v : RoundTrip "NumSheets", v, book.NumSheets
v = book.Sheet : book.Sheet = v : RoundTrip "Sheet", v, book.Sheet
v = book.ColWidthUnits : book.ColWidthUnits = v : RoundTrip "ColWidthUnits", v, book.ColWidthUnits
v = book.ShowTypeMarkers : book.ShowTypeMarkers = v : RoundTrip "ShowTypeMarkers", v, book.ShowTypeMarkers
v = book.ShowTabs : book.ShowTabs = v : RoundTrip "ShowTabs", v, book.ShowTabs
v = book.ShowEditBar : book.ShowEditBar = v : RoundTrip "ShowEditBar", v, book.ShowEditBar
v = book.ShowEditBarCellRef : book.ShowEditBarCellRef = v : RoundTrip "ShowEditBarCellRef", v, book.ShowEditBarCellRef
v = book.AllowAutoFill : book.AllowAutoFill = v : RoundTrip "AllowAutoFill", v, book.AllowAutoFill
v = book.Compressed : book.Compressed = v : RoundTrip "Compressed", v, book.Compressed
v = book.FontBold : book.FontBold = v : RoundTrip "FontBold", v, book.FontBold
v = book.FontItalic : book.FontItalic = v : RoundTrip "FontItalic", v, book.FontItalic
v = book.FontUnderline : book.FontUnderline = v : RoundTrip "FontUnderline", v, book.FontUnderline
v = book.FontStrikeout : book.FontStrikeout = v : RoundTrip "FontStrikeout", v, book.FontStrikeout
v = book.FontColor : book.FontColor = v : RoundTrip "FontColor", v, book.FontColor
v = book.HAlign : book.HAlign = v : RoundTrip "HAlign", v, book.HAlign
v = book.WordWrap : book.WordWrap = v : RoundTrip "WordWrap", v, book.WordWrap
v = book.VAlign : book.VAlign = v : RoundTrip "VAlign", v, book.VAlign
v = book.PrintHeaderMargin : book.PrintHeaderMargin = v : RoundTrip "PrintHeaderMargin", v, book.PrintHeaderMargin
v = book.PrintFooterMargin : book.PrintFooterMargin = v : RoundTrip "PrintFooterMargin", v, book.PrintFooterMargin
book.Formula = "1+2" : v = book.FormulaLocal : book.FormulaLocal = v : RoundTrip "FormulaLocal", v, book.FormulaLocal
v = book.NumberFormatLocal : book.NumberFormatLocal = v : RoundTrip "NumberFormatLocal", v, book.NumberFormatLocal
v = book.SelectionLocal : book.SelectionLocal = v : RoundTrip "SelectionLocal", v, book.SelectionLocal
v = book.DataTransferRange : book.DataTransferRange = v : RoundTrip "DataTransferRange", v, book.DataTransferRange
v = book.DataTransferHeadings : book.DataTransferHeadings = v : RoundTrip "DataTransferHeadings", v, book.DataTransferHeadings
v = book.SelHdrRow : book.SelHdrRow = v : RoundTrip "SelHdrRow", v, book.SelHdrRow
v = book.SelHdrCol : book.SelHdrCol = v : RoundTrip "SelHdrCol", v, book.SelHdrCol
v = book.SelHdrTopLeft : book.SelHdrTopLeft = v : RoundTrip "SelHdrTopLeft", v, book.SelHdrTopLeft
v = book.IterationEnabled : book.IterationEnabled = v : RoundTrip "IterationEnabled", v, book.IterationEnabled
v = book.IterationMax : book.IterationMax = v : RoundTrip "IterationMax", v, book.IterationMax
v = book.IterationMaxChange : book.IterationMaxChange = v : RoundTrip "IterationMaxChange", v, book.IterationMaxChange
v = book.PrintScale : book.PrintScale = v : RoundTrip "PrintScale", v, book.PrintScale
v = book.PrintScaleFitToPage : book.PrintScaleFitToPage = v : RoundTrip "PrintScaleFitToPage", v, book.PrintScaleFitToPage
v = book.PrintScaleFitHPages : book.PrintScaleFitHPages = v : RoundTrip "PrintScaleFitHPages", v, book.PrintScaleFitHPages
v = book.PrintScaleFitVPages : book.PrintScaleFitVPages = v : RoundTrip "PrintScaleFitVPages", v, book.PrintScaleFitVPages
v = book.PrecisionAsDisplayed : book.PrecisionAsDisplayed = v : RoundTrip "PrecisionAsDisplayed", v, book.PrecisionAsDisplayed
v = book.FontCharSet : book.FontCharSet = v : RoundTrip "FontCharSet", v, book.FontCharSet
v = book.WantAllWindowInfoChanges : book.WantAllWindowInfoChanges = v : RoundTrip "WantAllWindowInfoChanges", v, book.WantAllWindowInfoChanges

' Every boolean property switched and read back, then put back.
v = book.ShowGridLines : book.ShowGridLines = Not v : Flipped "ShowGridLines", v, book.ShowGridLines : book.ShowGridLines = v
v = book.ShowRowHeading : book.ShowRowHeading = Not v : Flipped "ShowRowHeading", v, book.ShowRowHeading : book.ShowRowHeading = v
v = book.AllowResize : book.AllowResize = Not v : Flipped "AllowResize", v, book.AllowResize : book.AllowResize = v
v = book.AllowSelections : book.AllowSelections = Not v : Flipped "AllowSelections", v, book.AllowSelections : book.AllowSelections = v
v = book.AllowFormulas : book.AllowFormulas = Not v : Flipped "AllowFormulas", v, book.AllowFormulas : book.AllowFormulas = v
v = book.AllowInCellEditing : book.AllowInCellEditing = Not v : Flipped "AllowInCellEditing", v, book.AllowInCellEditing : book.AllowInCellEditing = v
v = book.AllowFillRange : book.AllowFillRange = Not v : Flipped "AllowFillRange", v, book.AllowFillRange : book.AllowFillRange = v
v = book.AllowMoveRange : book.AllowMoveRange = Not v : Flipped "AllowMoveRange", v, book.AllowMoveRange : book.AllowMoveRange = v
v = book.AutoRecalc : book.AutoRecalc = Not v : Flipped "AutoRecalc", v, book.AutoRecalc : book.AutoRecalc = v
v = book.PrintGridLines : book.PrintGridLines = Not v : Flipped "PrintGridLines", v, book.PrintGridLines : book.PrintGridLines = v
v = book.PrintRowHeading : book.PrintRowHeading = Not v : Flipped "PrintRowHeading", v, book.PrintRowHeading : book.PrintRowHeading = v
v = book.PrintHCenter : book.PrintHCenter = Not v : Flipped "PrintHCenter", v, book.PrintHCenter : book.PrintHCenter = v
v = book.PrintVCenter : book.PrintVCenter = Not v : Flipped "PrintVCenter", v, book.PrintVCenter : book.PrintVCenter = v
v = book.PrintLeftToRight : book.PrintLeftToRight = Not v : Flipped "PrintLeftToRight", v, book.PrintLeftToRight : book.PrintLeftToRight = v
v = book.PrintNoColor : book.PrintNoColor = Not v : Flipped "PrintNoColor", v, book.PrintNoColor : book.PrintNoColor = v
v = book.ShowColHeading : book.ShowColHeading = Not v : Flipped "ShowColHeading", v, book.ShowColHeading : book.ShowColHeading = v
v = book.PrintColHeading : book.PrintColHeading = Not v : Flipped "PrintColHeading", v, book.PrintColHeading : book.PrintColHeading = v
v = book.Repaint : book.Repaint = Not v : Flipped "Repaint", v, book.Repaint : book.Repaint = v
v = book.AllowArrows : book.AllowArrows = Not v : Flipped "AllowArrows", v, book.AllowArrows : book.AllowArrows = v
v = book.AllowTabs : book.AllowTabs = Not v : Flipped "AllowTabs", v, book.AllowTabs : book.AllowTabs = v
v = book.RowMode : book.RowMode = Not v : Flipped "RowMode", v, book.RowMode : book.RowMode = v
v = book.AllowDelete : book.AllowDelete = Not v : Flipped "AllowDelete", v, book.AllowDelete : book.AllowDelete = v
v = book.EnableProtection : book.EnableProtection = Not v : Flipped "EnableProtection", v, book.EnableProtection : book.EnableProtection = v
v = book.AllowEditHeaders : book.AllowEditHeaders = Not v : Flipped "AllowEditHeaders", v, book.AllowEditHeaders : book.AllowEditHeaders = v
v = book.AllowObjSelections : book.AllowObjSelections = Not v : Flipped "AllowObjSelections", v, book.AllowObjSelections : book.AllowObjSelections = v
v = book.PrintLandscape : book.PrintLandscape = Not v : Flipped "PrintLandscape", v, book.PrintLandscape : book.PrintLandscape = v
v = book.EnterMovesDown : book.EnterMovesDown = Not v : Flipped "EnterMovesDown", v, book.EnterMovesDown : book.EnterMovesDown = v
v = book.ShowFormulas : book.ShowFormulas = Not v : Flipped "ShowFormulas", v, book.ShowFormulas : book.ShowFormulas = v
v = book.ShowZeroValues : book.ShowZeroValues = Not v : Flipped "ShowZeroValues", v, book.ShowZeroValues : book.ShowZeroValues = v
v = book.ScrollToLastRC : book.ScrollToLastRC = Not v : Flipped "ScrollToLastRC", v, book.ScrollToLastRC : book.ScrollToLastRC = v
v = book.ShowTypeMarkers : book.ShowTypeMarkers = Not v : Flipped "ShowTypeMarkers", v, book.ShowTypeMarkers : book.ShowTypeMarkers = v
v = book.ShowEditBar : book.ShowEditBar = Not v : Flipped "ShowEditBar", v, book.ShowEditBar : book.ShowEditBar = v
v = book.ShowEditBarCellRef : book.ShowEditBarCellRef = Not v : Flipped "ShowEditBarCellRef", v, book.ShowEditBarCellRef : book.ShowEditBarCellRef = v
v = book.AllowAutoFill : book.AllowAutoFill = Not v : Flipped "AllowAutoFill", v, book.AllowAutoFill : book.AllowAutoFill = v
v = book.Compressed : book.Compressed = Not v : Flipped "Compressed", v, book.Compressed : book.Compressed = v
v = book.FontBold : book.FontBold = Not v : Flipped "FontBold", v, book.FontBold : book.FontBold = v
v = book.FontItalic : book.FontItalic = Not v : Flipped "FontItalic", v, book.FontItalic : book.FontItalic = v
v = book.FontUnderline : book.FontUnderline = Not v : Flipped "FontUnderline", v, book.FontUnderline : book.FontUnderline = v
v = book.FontStrikeout : book.FontStrikeout = Not v : Flipped "FontStrikeout", v, book.FontStrikeout : book.FontStrikeout = v
v = book.WordWrap : book.WordWrap = Not v : Flipped "WordWrap", v, book.WordWrap : book.WordWrap = v
v = book.DataTransferHeadings : book.DataTransferHeadings = Not v : Flipped "DataTransferHeadings", v, book.DataTransferHeadings : book.DataTransferHeadings = v
v = book.SelHdrRow : book.SelHdrRow = Not v : Flipped "SelHdrRow", v, book.SelHdrRow : book.SelHdrRow = v
v = book.SelHdrCol : book.SelHdrCol = Not v : Flipped "SelHdrCol", v, book.SelHdrCol : book.SelHdrCol = v
v = book.SelHdrTopLeft : book.SelHdrTopLeft = Not v : Flipped "SelHdrTopLeft", v, book.SelHdrTopLeft : book.SelHdrTopLeft = v
v = book.IterationEnabled : book.IterationEnabled = Not v : Flipped "IterationEnabled", v, book.IterationEnabled : book.IterationEnabled = v
v = book.PrintScaleFitToPage : book.PrintScaleFitToPage = Not v : Flipped "PrintScaleFitToPage", v, book.PrintScaleFitToPage : book.PrintScaleFitToPage = v
v = book.PrecisionAsDisplayed : book.PrecisionAsDisplayed = Not v : Flipped "PrecisionAsDisplayed", v, book.PrecisionAsDisplayed : book.PrecisionAsDisplayed = v
v = book.WantAllWindowInfoChanges : book.WantAllWindowInfoChanges = Not v : Flipped "WantAllWindowInfoChanges", v, book.WantAllWindowInfoChanges : book.WantAllWindowInfoChanges = v

' A font size is put in points and read back in twips.
book.FontSize = 12
Check "a font size in points reads back in twips", book.FontSize, 240

On Error Resume Next
' The read-only properties answer a get and refuse a put as no member.
v = book.FormattedText : Check "FormattedText read", Refusal(), 0
book.FormattedText = "x" : Check "FormattedText put", Refusal(), 438
v = book.LastCol : Check "LastCol read", Refusal(), 0
book.LastCol = 1 : Check "LastCol put", Refusal(), 438
v = book.LastRow : Check "LastRow read", Refusal(), 0
book.LastRow = 1 : Check "LastRow put", Refusal(), 438
v = book.SelectionCount : Check "SelectionCount read", Refusal(), 0
book.SelectionCount = 1 : Check "SelectionCount put", Refusal(), 438
v = book.Type : Check "Type read", Refusal(), 0
book.Type = 1 : Check "Type put", Refusal(), 438
v = book.CanEditPaste : Check "CanEditPaste read", Refusal(), 0
book.CanEditPaste = True : Check "CanEditPaste put", Refusal(), 438
v = book.CanEditPasteSpecial : Check "CanEditPasteSpecial read", Refusal(), 0
book.CanEditPasteSpecial = True : Check "CanEditPasteSpecial put", Refusal(), 438
On Error GoTo 0

' Properties with indexes.
book.DefinedName("Total") = "Sheet1!$B$2"
Check "a defined name by its name", book.DefinedName("Total"), "Sheet1!$B$2"
Check "the names counted, with the print area and titles", book.DefinedNameCount, 3
book.PaletteEntry(3) = 65280
Check "a palette entry", book.PaletteEntry(3), 65280
book.NumSheets = 3
book.SheetName(2) = "Second"
Check "a sheet's name", book.SheetName(2), "Second"
book.SheetSelected(2) = True
Check "a sheet selected", book.SheetSelected(2), True
book.SheetSelected(1) = False
Check "the shown sheet stays selected", book.SheetSelected(1), True
book.ColWidth(2) = 3000
Check "a column's width", book.ColWidth(2), 3000
book.RowHidden(4) = True
Check "a row hidden", book.RowHidden(4), True

' Methods with results.
Check "the engine's version", book.SSVersion, 1280
Check "the view handle", book.SS <> 0, True
Check "the built-in AutoFill lists", book.AutoFillItemsCount, 4
book.AddColPageBreak 5
Check "the next page break", book.NextColPageBreak(1), 5
Check "a row under a point", book.TwipsToRow(600), 2
Check "an error's message", book.ErrorNumberToText(20007), "Invalid cell reference."
Check "no selected objects", book.ObjGetSelectionCount, 0
book.SetIteration False, 50, 0.5
Check "iteration set whole: the switch", book.IterationEnabled, False
Check "iteration set whole: the maximum", book.IterationMax, 50
Check "iteration set whole: the change", book.IterationMaxChange, 0.5

' The error numbers of refusals.
On Error Resume Next
v = book.TextRC(0, 1) : Check "a cell reference out of range", Refusal(), 20007
v = book.SheetSelected(4) : Check "a sheet beyond the last", Refusal(), 20002
book.SetBorder 256, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0 : Check "a border style out of range", Refusal(), 20002
v = book.LineStyle : Check "the line of no selected object", Refusal(), 20038
v = book.ObjFirstID : Check "the first of no objects", Refusal(), 20038
book.Formula = "1+" : Check "a formula that does not parse", Refusal(), 20004
v = book.ODBCErrorMsg : Check "the error of no ODBC connection", Refusal(), 20043
On Error GoTo 0

' The control keeps the event enables and its own members.
Set control = CreateObject("HBZT5.HBZT")
For Each name In Array("DoCancelEdit", "DoSelChange", "DoStartEdit", "DoEndEdit", "DoStartRecalc", _
        "DoEndRecalc", "DoClick", "DoDblClick", "DoTopLeftChanged", "DoObjClick", "DoObjDblClick", _
        "DoRClick", "DoRDblClick", "DoObjValueChanged", "DoObjGotFocus", "DoObjLostFocus", "DoSafeEvents")
    Check name & " starts", GetEnable(name), name <> "DoSafeEvents"
Next
control.DoClick = False : Check "DoClick switched off", control.DoClick, False
control.DoDblClick = False : Check "DoDblClick switched off", control.DoDblClick, False
control.DoRDblClick = False : Check "DoRDblClick switched off", control.DoRDblClick, False
control.DoSafeEvents = True : Check "DoSafeEvents switched on", control.DoSafeEvents, True
control.AllowDesigner = False : Check "AllowDesigner switched off", control.AllowDesigner, False
control.MousePointer = 11 : Check "a mouse pointer", control.MousePointer, 11
On Error Resume Next
control.MousePointer = 17 : Check "a mouse pointer that names none", Refusal(), 20002
On Error GoTo 0
Check "the refused pointer left the value", control.MousePointer, 11
' A put of True opens the modal designer, which a script cannot close: the control's own
' tests run it. A put of False does nothing.
control.LaunchWorkbookDesigner = False
Check "the designer's switch reads off", control.LaunchWorkbookDesigner, False
control.Text = "on the control"
Check "the sheet's members on the control", control.Text, "on the control"

' Reads an enable by its name (VBScript here has neither Eval nor CallByName).
Function GetEnable(member)
    Select Case member
    Case "DoCancelEdit": GetEnable = control.DoCancelEdit
    Case "DoSelChange": GetEnable = control.DoSelChange
    Case "DoStartEdit": GetEnable = control.DoStartEdit
    Case "DoEndEdit": GetEnable = control.DoEndEdit
    Case "DoStartRecalc": GetEnable = control.DoStartRecalc
    Case "DoEndRecalc": GetEnable = control.DoEndRecalc
    Case "DoClick": GetEnable = control.DoClick
    Case "DoDblClick": GetEnable = control.DoDblClick
    Case "DoTopLeftChanged": GetEnable = control.DoTopLeftChanged
    Case "DoObjClick": GetEnable = control.DoObjClick
    Case "DoObjDblClick": GetEnable = control.DoObjDblClick
    Case "DoRClick": GetEnable = control.DoRClick
    Case "DoRDblClick": GetEnable = control.DoRDblClick
    Case "DoObjValueChanged": GetEnable = control.DoObjValueChanged
    Case "DoObjGotFocus": GetEnable = control.DoObjGotFocus
    Case "DoObjLostFocus": GetEnable = control.DoObjLostFocus
    Case "DoSafeEvents": GetEnable = control.DoSafeEvents
    End Select
End Function

WScript.Echo "summary: " & passed & " passed, " & failed & " failed"
