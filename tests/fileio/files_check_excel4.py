#!/usr/bin/python3
"""Checks the Excel 4 worksheet (type 2) and the native 2.x file (type 1) that the
file writer wrote (the fileio program's WritesTheFilesThatThePeersRead) with the peers
that read such files: xlrd, which must see BIFF version 40, with its formatting
information, and Gnumeric's ssconvert (values from its CSV, which holds raw numbers;
fonts, borders and formats from its own XML). Both files must give the same values,
fonts, borders and formats.
Usage: files_check_excel4.py FOLDER
"""
import csv
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

import xml.etree.ElementTree as ElementTree

import xlrd

failures = []

# (row, column): xlrd's kind, value and number format of the first sheet of FillBook.
EXPECTED_CELLS = {
    (0, 0): (xlrd.XL_CELL_NUMBER, 1.0, "General"),
    (0, 1): (xlrd.XL_CELL_NUMBER, 1.5, "0.00"),
    (0, 2): (xlrd.XL_CELL_TEXT, "text", "General"),
    (1, 0): (xlrd.XL_CELL_BOOLEAN, 1, "General"),
    (1, 1): (xlrd.XL_CELL_ERROR, 7, "General"),
    (1, 2): (xlrd.XL_CELL_NUMBER, 12345.0, "#,##0"),
    (2, 0): (xlrd.XL_CELL_NUMBER, 2.75, "General"),
    (2, 1): (xlrd.XL_CELL_NUMBER, 1.5, "General"),
    (2, 2): (xlrd.XL_CELL_TEXT, "texts", "General"),
}
# What Gnumeric's CSV holds of the same cells: numbers raw, logicals and errors as text.
EXPECTED_CSV = {
    (0, 0): "1", (0, 1): "1.5", (0, 2): "text", (1, 0): "TRUE", (1, 1): "#DIV/0!", (1, 2): "12345",
    (2, 0): "2.75", (2, 1): "1.5", (2, 2): "texts",
}
GNM = "{http://www.gnumeric.org/v10.dtd}"


def check(what, got, expected):
    if got != expected:
        failures.append("%s: got %r, expected %r" % (what, got, expected))


def check_xlrd(path):
    name = os.path.basename(path)
    book = xlrd.open_workbook(path, formatting_info=True)
    check(name + " BIFF version", book.biff_version, 40)
    check(name + " sheets", book.nsheets, 1)
    sheet = book.sheet_by_index(0)
    for (row, column), (kind, value, number_format) in EXPECTED_CELLS.items():
        cell = sheet.cell(row, column)
        where = "%s %d,%d" % (name, row, column)
        check(where + " kind", cell.ctype, kind)
        check(where + " value", cell.value, value)
        xf = book.xf_list[cell.xf_index]
        check(where + " format", book.format_map[xf.format_key].format_str, number_format)
    # B1's font: Courier New, 14 points, bold, italic, underlined, white (palette 9).
    font = book.font_list[book.xf_list[sheet.cell(0, 1).xf_index].font_index]
    check(name + " B1 font", (font.name, font.height, font.bold, font.italic, font.underline_type != 0,
                              font.colour_index), ("Courier New", 280, 1, 1, True, 9))
    plain = book.font_list[book.xf_list[sheet.cell(0, 0).xf_index].font_index]
    check(name + " A1 font", (plain.name, plain.bold), ("Arial", 0))
    # C2's top border: medium in colour 10 (red); D2's: thin in the automatic colour.
    red = book.xf_list[sheet.cell(1, 2).xf_index].border
    check(name + " C2 top border", (red.top_line_style, red.top_colour_index), (2, 10))
    thin = book.xf_list[sheet.cell(1, 3).xf_index].border
    check(name + " D2 top border", thin.top_line_style, 1)
    check(name + " column B width", sheet.colinfo_map[1].width, 5000)
    check(name + " row 4 height", sheet.rowinfo_map[3].height, 600)


def gnumeric_style(root, row, column):
    """The style Gnumeric gives the cell: that of the region holding it."""
    for region in root.iter(GNM + "StyleRegion"):
        a = region.attrib
        if int(a["startRow"]) <= row <= int(a["endRow"]) and int(a["startCol"]) <= column <= int(a["endCol"]):
            return region.find(GNM + "Style")
    return None


def check_gnumeric(path, work):
    name = os.path.basename(path)
    out = os.path.join(work, name + ".csv")
    subprocess.run(["ssconvert", "-T", "Gnumeric_stf:stf_csv", path, out], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out, newline="", encoding="latin-1") as f:
        rows = list(csv.reader(f))
    for (row, column), text in EXPECTED_CSV.items():
        got = rows[row][column] if row < len(rows) and column < len(rows[row]) else None
        check("%s Gnumeric %d,%d" % (name, row, column), got, text)

    xml = os.path.join(work, name + ".gnumeric")
    subprocess.run(["ssconvert", "-T", "Gnumeric_XmlIO:sax", path, xml], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with gzip.open(xml) as f:
        root = ElementTree.parse(f).getroot()
    for (row, column), (_, _, number_format) in EXPECTED_CELLS.items():
        style = gnumeric_style(root, row, column)
        check("%s Gnumeric format %d,%d" % (name, row, column), style is not None and style.get("Format"),
              number_format)
    style = gnumeric_style(root, 0, 1)
    font = style.find(GNM + "Font")
    check(name + " Gnumeric B1 font", (font.text, font.get("Unit"), font.get("Bold"), font.get("Italic"),
                                       font.get("Underline"), style.get("Fore")),
          ("Courier New", "14", "1", "1", "1", "FFFF:FFFF:FFFF"))
    top = gnumeric_style(root, 1, 2).find(GNM + "StyleBorder/" + GNM + "Top")
    check(name + " Gnumeric C2 top border", top is not None and (top.get("Style"), top.get("Color")),
          ("2", "FFFF:0:0"))
    thin = gnumeric_style(root, 1, 3).find(GNM + "StyleBorder/" + GNM + "Top")
    check(name + " Gnumeric D2 top border", thin is not None and (thin.get("Style"), thin.get("Color")),
          ("1", "0:0:0"))


def main(folder):
    work = tempfile.mkdtemp()
    try:
        for name in ("excel4.xls", "native2.xls"):
            path = os.path.join(folder, name)
            if not os.path.exists(path):
                failures.append("%s was not written" % path)
                continue
            check_xlrd(path)
            check_gnumeric(path, work)
    finally:
        shutil.rmtree(work)
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1])
