// The HTML table writer: the page and data-only forms cell by cell, the merge of a
// table into an existing page at a named anchor (and that a failed merge leaves the
// page and its folder as they were), the tag and attribute scanners at the ends of
// their text, and the range export's codes.
#include "fileio/html_scanner.h"
#include "fileio/html_table_writer.h"
#include "fileio/workbook_files.h"

#include "foundation/error_codes.h"
#include "foundation/files.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/sheet.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

/// A file that keeps what is written to it.
class StringSink : public CSSFile {
public:
    // Appends exactly n bytes, so a zero byte in the output would be kept and not end the text.
    void Write(const void* buffer, uint32_t n) override { text.append(static_cast<const char*>(buffer), n); }
    std::string text;
};

// Binary mode keeps every CR LF as it is on disk, which the byte-for-byte comparisons need. A file
// that cannot be opened gives an empty string, so a missing page shows up as a failed comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the page is complete on
// disk before the writer under test opens it. An earlier page at the same path is replaced.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The order is first row, first column, last row, last column, and both ends count: this range has
// two rows of two cells.
constexpr CSSRange kA1B2(0, 0, 1, 1);
// A cell without a value has an alignment but no VALIGN and no FONT. The tests expect the same
// text in the formatted and in the data-only form.
constexpr char kEmptyCell[] = "<TD ALIGN=\"left\">\r\n</TD>\r\n";

// Each test gets a new book with its built-in tables and works on its first sheet. Table() writes
// a range into memory, FirstCell() cuts A1's markup out of that, and Format() and FontIndex() make
// the records that a cell refers to by index.
class HtmlTableWriterTest : public testing::Test {
protected:
    void SetUp() override {
        book = new CSSBook();
        book->AddRef();
        book->SetDefaults();
        book->EnsureBuiltinTables();
        sheet = book->GetSheet(0);
    }
    // Gives back the reference that SetUp took with AddRef. The sheet pointer is borrowed from the
    // book and must not be used after this.
    void TearDown() override { book->Release(false); }

    std::string Table(const CSSRange& range, BOOL dataOnly) {
        StringSink sink;
        WriteHtmlTable(*sheet, TRUE, range, dataOnly, sink);
        return sink.text;
    }
    /// The formatted form of A1 alone: its cell start, text and cell end.
    std::string FirstCell() {
        // A 1 by 1 range leaves one cell, so the first "<TD" and the first "</TD>" belong
        // together. "</TD>\r\n" is 7 characters long, hence end + 7. When either is missing the
        // whole table comes back, so that the failing check can print it.
        const std::string table = Table(CSSRange(0, 0, 0, 0), FALSE);
        const size_t start = table.find("<TD");
        const size_t end = table.find("</TD>\r\n");
        return start == std::string::npos || end == std::string::npos ? table
                                                                      : table.substr(start, end + 7 - start);
    }
    /// A cell format of the default one, changed by `change`.
    template <class Change>
    uint16_t Format(Change change) {
        // The change is made on the record that Create() returns, before it is interned and gets
        // its index. Whatever `change` does not set stays as in the default format.
        auto* format = static_cast<CellFormatRecord*>(book->CellFormats().RecordAt(15)->Create());
        change(*format);
        return static_cast<uint16_t>(book->InternCellFormat(format));
    }
    // Everything but the four parameters is fixed, so two fonts made here differ only in weight,
    // slant, strikeout or face. The result is the index that SetFontIndex takes.
    uint16_t FontIndex(bool bold, bool italic, bool strikeout, const char* face) {
        auto* font = new FontRecord();
        font->Build(200, bold, italic, false, strikeout, false, false, 0, face, 0);
        return static_cast<uint16_t>(book->Fonts().FindOrAdd(font));
    }

    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
};

TEST_F(HtmlTableWriterTest, WritesAPageWithTheSheetNameAndEveryCellOfTheRange) {
    // Only A1 has a value; the other three cells of the range must still appear, as empty cells,
    // or the columns of the table would shift.
    sheet->GetConstantCell(0, 0)->SetNumber(5);
    ScratchFolder folder(ScratchFolder::UniqueName("zth"));
    ASSERT_TRUE(folder.IsMade());
    const std::string path = folder.PathOf("page.htm");
    // Type 9 is the formatted page and type 10 the data-only one. A null anchor asks for a whole
    // page, not for a merge into an existing one.
    ASSERT_EQ(0, WriteRangeToFile(sheet, kA1B2, path.c_str(), 9, nullptr));
    const std::string expected =
        std::string("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n") + sheet->GetName().GetText() +
        "\r\n</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<Table border>\r\n<TR>\r\n"
        "<TD ALIGN=\"right\" VALIGN=\"bottom\">\r\n<FONT COLOR=#000000>5</FONT></TD>\r\n" +
        kEmptyCell + "</TR>\r\n<TR>\r\n" + kEmptyCell + kEmptyCell +
        "</TR>\r\n</Table>\r\n</BODY>\r\n</HTML>\r\n";
    EXPECT_EQ(expected, ReadAll(path));
    EXPECT_EQ(1u, folder.Files().size()) << "no temporary file stays beside the page";

    // This writes over the page of the first call. In the data-only form the cell with a value
    // loses its alignment and font, while the empty cell beside it keeps its ALIGN.
    ASSERT_EQ(0, WriteRangeToFile(sheet, kA1B2, path.c_str(), 10, nullptr));
    EXPECT_NE(std::string::npos, ReadAll(path).find("<TR>\r\n<TD>\r\n5</TD>\r\n" + std::string(kEmptyCell)))
        << "data only: the bare cell start, its text, the cell end";
}

TEST_F(HtmlTableWriterTest, TheWorkbookEntryPointWritesTheUsedRangeOfTheShownSheet) {
    // B2 is the only cell in use, so the used range starts there and not at A1. The page expected
    // below has a single row with a single cell.
    sheet->GetConstantCell(1, 1)->SetText("x");
    ScratchFolder folder(ScratchFolder::UniqueName("zth"));
    const std::string path = folder.PathOf("book.htm");
    ASSERT_EQ(0, WriteWorkbookFile(book, nullptr, sheet, path.c_str(), 10));
    EXPECT_EQ("<HTML>\r\n<HEAD>\r\n<TITLE>\r\n" + std::string(sheet->GetName().GetText()) +
                  "\r\n</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<Table border>\r\n<TR>\r\n<TD>\r\nx</TD>\r\n</TR>\r\n"
                  "</Table>\r\n</BODY>\r\n</HTML>\r\n",
              ReadAll(path));
}

TEST_F(HtmlTableWriterTest, TheAlignmentWordFollowsTheFormatAndForGeneralTheValue) {
    // A horizontal value of 0 leaves the choice to the cell's value: numbers go right, text left,
    // logicals to the centre. The values 4 and 6 come out as centre too. For the vertical, 0 is
    // top, 1 centre and 2 bottom, and the 7 in one case shows that an odd value gives bottom.
    struct Case {
        uint32_t horizontal;
        uint32_t vertical;
        int value; // 0 number, 1 text, 2 logical
        const char* start;
    } const cases[] = {
        {0, 2, 0, "<TD ALIGN=\"right\" VALIGN=\"bottom\">"},
        {0, 2, 1, "<TD ALIGN=\"left\" VALIGN=\"bottom\">"},
        {0, 0, 2, "<TD ALIGN=\"center\" VALIGN=\"top\">"},
        {1, 1, 0, "<TD ALIGN=\"left\" VALIGN=\"center\">"},
        {2, 2, 1, "<TD ALIGN=\"center\" VALIGN=\"bottom\">"},
        {3, 7, 1, "<TD ALIGN=\"right\" VALIGN=\"bottom\">"},
        {4, 2, 0, "<TD ALIGN=\"center\" VALIGN=\"bottom\">"},
        {5, 2, 0, "<TD ALIGN=\"justify\" VALIGN=\"bottom\">"},
        {6, 2, 0, "<TD ALIGN=\"center\" VALIGN=\"bottom\">"},
    };
    for (const Case& c : cases) {
        // All cases use A1 again. Value and format are both set anew in each pass, so no case
        // depends on the one before it.
        ValueCell* cell = sheet->GetConstantCell(0, 0);
        if (c.value == 0)
            cell->SetNumber(1);
        else if (c.value == 1)
            cell->SetText("t");
        else
            cell->SetLogical(true);
        cell->SetFormatIndex(Format([&](CellFormatRecord& f) {
            f.SetHorizontalAlignment(c.horizontal);
            f.SetVerticalAlignment(c.vertical);
        }));
        // A find result of 0 means that the cell begins with the expected tag. The expected text
        // runs to the '>', so an extra attribute such as BGCOLOR would fail the case.
        EXPECT_EQ(0u, FirstCell().find(c.start)) << c.horizontal << "/" << c.vertical << ": " << FirstCell();
    }
}

TEST_F(HtmlTableWriterTest, APatternGivesTheColourOfItsForegroundWhenSolidElseOfItsBackground) {
    // The pattern holds palette indexes, not colours, so the palette has to be there before the
    // writer turns 10 and 12 into RGB values.
    book->EnsurePalette();
    ValueCell* cell = sheet->GetConstantCell(0, 0);
    cell->SetNumber(1);
    // Entry 10 of the default palette is pure red, 12 pure blue.
    cell->SetFormatIndex(Format([](CellFormatRecord& f) { f.SetPattern(1, 10, 12); }));
    // The quote before BGCOLOR closes the ALIGN value, so this also fixes the order of the
    // attributes: ALIGN, BGCOLOR, VALIGN.
    EXPECT_NE(std::string::npos, FirstCell().find("\" BGCOLOR=#FF0000 VALIGN=")) << FirstCell();
    // Pattern 3 is not solid, so the same two colours now give the background, entry 12, and the
    // cell turns from red to blue.
    cell->SetFormatIndex(Format([](CellFormatRecord& f) { f.SetPattern(3, 10, 12); }));
    EXPECT_NE(std::string::npos, FirstCell().find(" BGCOLOR=#0000FF ")) << FirstCell();
}

TEST_F(HtmlTableWriterTest, FontStylesOpenInOrderAndCloseInReverse) {
    ValueCell* cell = sheet->GetConstantCell(0, 0);
    // The text holds '<', '>' and '&' so that the check below can tell whether the writer passes
    // characters through or replaces them with entities.
    cell->SetText("a<b>&c");
    const uint16_t font = FontIndex(true, true, true, "Liberation Mono");
    cell->SetFormatIndex(Format([&](CellFormatRecord& f) { f.SetFontIndex(font); }));
    EXPECT_NE(
        std::string::npos,
        FirstCell().find(">\r\n<B><FONT COLOR=#000000><I><S><TT>a<b>&c</TT></S></I></FONT></B></TD>\r\n"))
        << "a fixed-pitch face, and the text as it is: " << FirstCell();
    // Despite its name this font is italic. With bold, strikeout and the fixed-pitch face gone,
    // the B, S and TT tags must vanish altogether and not stay behind as empty pairs.
    const uint16_t plain = FontIndex(false, true, false, "Arial");
    cell->SetFormatIndex(Format([&](CellFormatRecord& f) { f.SetFontIndex(plain); }));
    EXPECT_NE(std::string::npos, FirstCell().find(">\r\n<FONT COLOR=#000000><I>a<b>&c</I></FONT></TD>\r\n"))
        << FirstCell();
}

//===-- The merge --------------------------------------------------------===//

class HtmlMergeTest : public HtmlTableWriterTest {
protected:
    // The base SetUp comes first because it makes the sheet that the next line fills. A failed
    // assertion in SetUp keeps the test body from running without a folder.
    void SetUp() override {
        HtmlTableWriterTest::SetUp();
        sheet->GetConstantCell(0, 0)->SetText("merged");
        ASSERT_TRUE(folder.IsMade());
    }
    // Writes the page anew on each call, so a test can call this many times without seeing the
    // result of an earlier merge. The return value is the export's code, with 0 for success.
    int32_t Merge(const std::string& page, const char* anchor, int32_t type = 10) {
        WriteAll(path, page);
        return WriteRangeToFile(sheet, CSSRange(0, 0, 0, 0), path.c_str(), type, anchor);
    }
    // The data-only text of A1, which is what a merge of the default type 10 must put between the
    // anchor's tags.
    std::string Fragment() { return Table(CSSRange(0, 0, 0, 0), TRUE); }

    // Must stay declared before `path`, whose initializer asks the folder for a file name; members
    // are initialized in the order of their declaration.
    ScratchFolder folder{ScratchFolder::UniqueName("zth")};
    std::string path = folder.PathOf("page.htm");
};

TEST_F(HtmlMergeTest, ReplacesTheAnchorsContentAndKeepsEveryOtherByte) {
    // The anchor is made hard to find on purpose: lower-case tag, an unquoted attribute before the
    // name, another attribute after it, and "table1" where the call asks for "Table1".
    const std::string before =
        "<HTML><BODY>\r\n<P>first</P>\r\n<p>lead <a class=x name=\"table1\" href=\"#\">";
    const std::string after = "</a> tail\r\n<P>last</P>\r\n</BODY></HTML>\r\n";
    // The old content spans two lines, and more text follows the closing tag on its line. Both
    // tags stay; only what stands between them is replaced.
    ASSERT_EQ(0, Merge(before + "old\r\ncontent\r\n" + after, "Table1"));
    EXPECT_EQ(before + Fragment() + after, ReadAll(path));
    EXPECT_EQ(1u, folder.Files().size()) << "the temporary file took the page's place";
}

TEST_F(HtmlMergeTest, FindsOnlyAQuotedNameEqualToTheAnchorInAnyCase) {
    // Case and spaces around '=' do not matter, nor does an attribute before the name. Code 6,
    // anchor not found, comes back for an unquoted name, a longer or shorter name, a tag other
    // than A, and a NAME= that is only part of another attribute's value.
    struct Case {
        const char* tag;
        int32_t code;
    } const cases[] = {
        {"<A NAME=\"TABLE1\">", 0}, {"<a Name = \"tAbLe1\">", 0}, {"<A HREF=\"x\" NAME=\"table1\">", 0},
        {"<A NAME=Table1>", 6},     {"<A NAME=\"Table12\">", 6},  {"<A NAME=\"Table\">", 6},
        {"<B NAME=\"Table1\">", 6}, {"<AB NAME=\"Table1\">", 6},  {"<A TITLE=\"NAME=\\\"Table1\\\"\">", 6},
    };
    for (const Case& c : cases) {
        const std::string page = std::string("x") + c.tag + "old</A>y\r\n";
        EXPECT_EQ(c.code, Merge(page, "Table1")) << c.tag;
        if (c.code != 0) {
            EXPECT_EQ(page, ReadAll(path)) << c.tag;
        }
    }
}

TEST_F(HtmlMergeTest, AFailedMergeLeavesThePageAndItsFolderAsTheyWere) {
    // These lines end in a bare LF, which a writer that rebuilt each line with CR LF would change.
    const std::string unchanged = "<P>no anchor here</P>\n<A NAME=\"other\">x</A>\n";
    EXPECT_EQ(SSErrorNotFound, Merge(unchanged, "Table1"));
    EXPECT_EQ(unchanged, ReadAll(path)) << "line ends and all";
    EXPECT_EQ(1u, folder.Files().size()) << "the temporary file is gone";

    // Here the anchor is found and only its closing tag is missing. That is known only once the
    // whole page has been read, so this failure comes at the latest possible moment.
    const std::string unclosed = "<A NAME=\"Table1\">old\r\nand never closed\r\n";
    EXPECT_EQ(SSErrorNotFound, Merge(unclosed, "Table1"));
    EXPECT_EQ(unclosed, ReadAll(path));
    EXPECT_EQ(1u, folder.Files().size());

    // A merge needs an existing page and must not create one. The one file still counted below is
    // page.htm from the calls above.
    EXPECT_EQ(SSErrorUnableToOpenFile,
              WriteRangeToFile(sheet, kA1B2, folder.PathOf("missing.htm").c_str(), 9, "Table1"));
    EXPECT_EQ(1u, folder.Files().size());
}

TEST_F(HtmlMergeTest, CopiesLinesLongerThanOneReadWholeAndFindsTagsAcrossReads) {
    // Neither run of 5000 letters has a line break, and the anchor's tag starts at byte 5007 of
    // its line, after "<P>", the letters and "</P>". The line must come out whole, without breaks
    // added where one read ends.
    const std::string longText(5000, 'w');
    const std::string before = "<P>" + longText + "</P><A NAME=\"t\">";
    const std::string after = "</A>" + longText + "\r\n";
    ASSERT_EQ(0, Merge(before + "old" + after, "t"));
    EXPECT_EQ(before + Fragment() + after, ReadAll(path));
}

TEST_F(HtmlMergeTest, TheRangeExportRefusesTypesAndAnchorsItDoesNotWrite) {
    const std::string page = "<A NAME=\"t\"></A>\r\n";
    // With an anchor, types 3 and 6 are refused; type 4 is refused even without one. Merge()
    // writes the page before each call, so the comparison after these three speaks for the last of
    // them only.
    EXPECT_EQ(SSErrorBadArgument, Merge(page, "t", 3));
    EXPECT_EQ(SSErrorBadArgument, Merge(page, "t", 6));
    EXPECT_EQ(SSErrorBadArgument, Merge(page, nullptr, 4));
    EXPECT_EQ(page, ReadAll(path));
    // The same type 3 that was refused with an anchor works with an empty one. It then replaces
    // the whole page by the plain text of A1.
    EXPECT_EQ(0, Merge(page, "", 3)) << "an empty anchor is none";
    EXPECT_EQ("merged\r\n", ReadAll(path));
}

//===-- The scanners -----------------------------------------------------===//

TEST(HtmlScannerTest, FindsTagsAndAttributesAndStopsAtTheEndOfTheText) {
    HtmlScanner tags;
    // The '<' in "a < b" has a space after it and starts no tag, so the first tag found is the p.
    const std::string text = "a < b <p class=\"x>y\">t</P><br/><A1 name = \"v\" size=+1.5e1 flag>";
    tags.SetText(text.data(), text.size());
    ASSERT_TRUE(tags.NextTag());
    EXPECT_STREQ("P", tags.GetName());
    // The tag's end is the offset just after its '>'. The search finds the closing quote at 19,
    // the '>' is at 20, and the end is therefore 21, where the "t" stands.
    EXPECT_EQ(text.find("\">t") + 2, tags.GetTagEnd()) << "a '>' inside quotes does not end the tag";
    ASSERT_TRUE(tags.NextTag());
    EXPECT_STREQ("/P", tags.GetName());
    ASSERT_TRUE(tags.NextTag());
    EXPECT_STREQ("BR", tags.GetName());
    ASSERT_TRUE(tags.NextTag());
    EXPECT_STREQ("A1", tags.GetName());
    HtmlAttrScanner attributes;
    // Init takes the tag that the scanner stands on, so it has to come after the NextTag that
    // found A1.
    attributes.Init(tags);
    ASSERT_TRUE(attributes.Next());
    // Attribute names are given in upper case, while a quoted value keeps its letters as written:
    // name becomes NAME and "v" stays "v".
    EXPECT_EQ("NAME", attributes.GetName());
    EXPECT_EQ(HtmlAttrScanner::kStringValue, attributes.GetKind());
    EXPECT_EQ("v", attributes.GetString());
    ASSERT_TRUE(attributes.Next());
    EXPECT_EQ("SIZE", attributes.GetName());
    EXPECT_EQ(HtmlAttrScanner::kNumberValue, attributes.GetKind());
    EXPECT_DOUBLE_EQ(15.0, attributes.GetNumber());
    ASSERT_TRUE(attributes.Next());
    EXPECT_EQ("FLAG", attributes.GetName());
    EXPECT_EQ(HtmlAttrScanner::kNoValue, attributes.GetKind());
    EXPECT_FALSE(attributes.Next());
    EXPECT_FALSE(tags.NextTag());

    // Texts that end inside a tag: after its name, inside a quote, right after '<'.
    // The byte beyond each text's length is a '>' that a scan past the end would take.
    for (const std::string unfinished : {"<A NAME=\"x>", "<A NAME=\"x\"", "<ABC", "x<", "</"}) {
        const std::string withMore = unfinished + ">";
        tags.SetText(withMore.data(), unfinished.size());
        // Asked twice, because a scanner that has reached the end must stay there and not take up
        // the unfinished tag again.
        EXPECT_FALSE(tags.NextTag()) << unfinished;
        EXPECT_FALSE(tags.NextTag()) << unfinished;
    }
}

TEST(HtmlScannerTest, ALeadByteLastEndsTheScanInADoubleByteCodePage) {
    if (GetACP() != 932)
        GTEST_SKIP() << "needs the double-byte code page 932 (the ja_JP run)";
    HtmlScanner tags;
    // The names take double-byte characters whole; a lead byte with no trail byte
    // after it is the end of the text.
    const std::string text = "<A\x82\xA0 x=\"\x82\xA0\">";
    tags.SetText(text.data(), text.size());
    ASSERT_TRUE(tags.NextTag());
    EXPECT_STREQ("A\x82\xA0", tags.GetName());
    // The lone lead byte stands in the tag's name, inside a quoted value, and outside any tag. The
    // quote and '>' added beyond the given length would complete the first two for a scan that
    // reads too far.
    for (const std::string unfinished : {"<A\x82", "<A x=\"y\x82", "ab\x82"}) {
        const std::string withMore = unfinished + "\">";
        tags.SetText(withMore.data(), unfinished.size());
        EXPECT_FALSE(tags.NextTag()) << unfinished;
    }
    // A trail byte in the range of a-z is not upper-cased.
    EXPECT_EQ("\x82\x61"
              "A",
              HtmlUpperCase("\x82\x61"
                            "a",
                            3));
}

// The program's first run leaves a page for Gnumeric to read back (a ctest of its own).
TEST_F(HtmlTableWriterTest, WritesThePageThatGnumericReads) {
    // The page goes to the path in this variable, for another program to read. Without it there is
    // nothing to leave behind, so the test skips.
    const char* out = std::getenv("ZT_WRITTEN_HTML_OUT");
    if (out == nullptr || *out == '\0')
        GTEST_SKIP() << "ZT_WRITTEN_HTML_OUT names no file";
    sheet->GetConstantCell(0, 0)->SetText("name");
    sheet->GetConstantCell(0, 1)->SetText("amount");
    sheet->GetConstantCell(1, 0)->SetText("alpha");
    sheet->GetConstantCell(1, 1)->SetNumber(1.5);
    sheet->GetConstantCell(2, 0)->SetText("beta");
    sheet->GetConstantCell(2, 1)->SetNumber(-20);
    // The fourth row has no value in its first column, so the page also holds an empty cell in
    // front of a filled one.
    sheet->GetConstantCell(3, 1)->SetLogical(true);
    const uint16_t bold = FontIndex(true, false, false, "Arial");
    sheet->GetConstantCell(0, 0)->SetFormatIndex(Format([&](CellFormatRecord& f) {
        f.SetFontIndex(bold);
        f.SetPattern(1, 10, 12);
    }));
    // The range is the whole sheet, not the four rows and two columns filled above.
    ASSERT_EQ(0, WriteRangeToFile(sheet, CSSRange(0, 0, kMaxRow, kMaxCol), out, 9, nullptr));
}

} // namespace
