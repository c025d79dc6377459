//===- view/page_layout.cpp - Pages of a sheet: cutting, numbering, headers -----===//
#include "view/page_layout.h"

#include "foundation/device_context.h"
#include "foundation/rect.h"
#include "foundation/mbcs_strings.h"
#include "model/draw_state.h"
#include "model/font_record.h"
#include "model/print_settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

/// trunc(inches x perInch + 0.5) in device pixels, bounded to what a page can hold.
int32_t InchesToPixels(double inches, int32_t perInch) {
    // At 300 pixels per inch, 0.75 inches gives 225.5, cut to 225.
    const double pixels = std::trunc(inches * perInch + 0.5);
    // The negated comparison also catches NaN, which fails every comparison. Both bounds keep the
    // cast within int32_t and leave headroom for the sums in ComputePageRect.
    if (!(pixels > -1e9))
        return -1000000000;
    return pixels < 1e9 ? int32_t(pixels) : 1000000000;
}

/// Half the paper beyond the printable size; a context without paper (a metafile
/// referenced to the screen reports 0) or with less paper than printable has none.
int32_t HalfExcess(int32_t physical, int32_t printable) {
    // The excess is taken as split evenly between the two sides: paper of 2550 with 2400 printable
    // gives 75.
    return physical > printable ? (physical - printable) / 2 : 0;
}

} // namespace

//===-- The page rectangle ------------------------------------------------------===//

int32_t PrintableArea::OffsetX() const {
    return HalfExcess(physicalWidth, width);
}

int32_t PrintableArea::OffsetY() const {
    return HalfExcess(physicalHeight, height);
}

PageRect ComputePageRect(const PrintMargins& margins, int32_t perInchX, int32_t perInchY,
                         const PrintableArea& area) {
    // Margins count from the paper's edge, but device coordinates start at the printable area, so
    // the offset is taken off each margin. With a width of 2400, an offset of 75 and margins of
    // 225 pixels, left is 225 - 75 = 150 and right is 75 - 225 + 2400 = 2250.
    const int32_t offsetX = area.OffsetX(), offsetY = area.OffsetY();
    PageRect page;
    // A margin narrower than the unprintable border would give a negative edge; the clamps here
    // and below keep the page inside the printable area.
    page.left = std::max(InchesToPixels(margins.left, perInchX) - offsetX, 0);
    page.top = std::max(InchesToPixels(margins.top, perInchY) - offsetY, 0);
    page.right = std::min(offsetX - InchesToPixels(margins.right, perInchX) + area.width, area.width);
    page.bottom = std::min(offsetY - InchesToPixels(margins.bottom, perInchY) + area.height, area.height);
    return page;
}

//===-- Cutting an axis into pages ----------------------------------------------===//

PageRuns CutIntoPages(const AxisCut& cut) {
    // Builds pages greedily as inclusive pairs of first and last shown index. With an extent of
    // 100 and sizes of 40, 40 and 40, the first page takes two entries, because a third would make
    // 120, and the last entry gets a page of its own. An axis with nothing shown gives no pages.
    PageRuns pages;
    int index = cut.first;
    while (index <= cut.last) {
        // Skipping hidden entries first means a page starts on a visible one, and a hidden tail
        // makes no blank page.
        while (index <= cut.last && cut.size(index) <= 0)
            ++index;
        if (index > cut.last)
            break;
        const int start = index;
        // The titles can depend on where the page starts, so the callback is asked again for each
        // page; without one the fixed values serve every page.
        const auto [titlesExtent, titleCount] =
            cut.titlesAbove ? cut.titlesAbove(start)
                            : std::pair<int32_t, int>{cut.titlesExtent, cut.titleCount};
        // Titles use up part of the entry limit too, but room for at least one entry remains.
        const int room = std::max(kMaxEntriesPerPage - std::max(titleCount, 0), 1);
        const int32_t extent = cut.extent - titlesExtent;
        int32_t used = 0;
        int taken = 0;
        int lastShown = index;
        while (index <= cut.last) {
            const int32_t size = cut.size(index);
            if (size > 0) {
                // The first entry of a page is always taken: a row taller than the
                // page, or titles that fill it, must not stop the cut.
                if (taken > 0 &&
                    (used + size > extent || taken >= room || (cut.breakBefore && cut.breakBefore(index))))
                    break;
                used += size;
                ++taken;
                lastShown = index;
            }
            ++index;
        }
        // Hidden indexes after the page's last shown one start the next page's run.
        index = lastShown + 1;
        pages.emplace_back(start, lastShown);
    }
    return pages;
}

// Tries one zoom step after another downwards from the requested scale, never going below
// kMinFitScale. At that minimum it returns even when the pages still exceed the wanted counts, so
// callers can't take the result as proof of a fit. The last call to pagesAt is the one for the
// zoom returned, and LayoutSheetPages relies on that.
int FitScale(int scale, int wide, int tall, const std::function<std::pair<int, int>(int)>& pagesAt) {
    int zoom = std::max(scale, kMinFitScale);
    for (;; --zoom) {
        const auto [columns, rows] = pagesAt(zoom);
        if (zoom <= kMinFitScale || (columns <= wide && rows <= tall))
            return zoom;
    }
}

std::vector<std::pair<int, int>> SheetPages::Counts() const {
    std::vector<std::pair<int, int>> counts;
    for (const AreaPages& area : areas)
        counts.emplace_back(int(area.columns.size()), int(area.rows.size()));
    return counts;
}

namespace {

SheetPages CutSheetAt(size_t areaCount, int scale, const AxisCutSource& cutAt) {
    SheetPages pages;
    pages.scale = scale;
    int64_t total = 0;
    for (size_t area = 0; area < areaCount; ++area) {
        AreaPages cut{CutIntoPages(cutAt(scale, area, true)), CutIntoPages(cutAt(scale, area, false))};
        // Clamping after each area keeps the total within int for the cast below.
        total = std::min<int64_t>(total + cut.Count(), INT_MAX);
        pages.areas.push_back(std::move(cut));
    }
    pages.pageCount = int(total);
    return pages;
}

/// The most column pages and row pages of any area.
std::pair<int, int> LargestCounts(const SheetPages& pages) {
    // The two maxima may come from different areas: one of 3 by 1 pages and one of 1 by 4 give 3
    // and 4, so a fit holds for every area at once.
    std::pair<int, int> largest{0, 0};
    for (const AreaPages& area : pages.areas) {
        largest.first = std::max(largest.first, int(area.columns.size()));
        largest.second = std::max(largest.second, int(area.rows.size()));
    }
    return largest;
}

} // namespace

SheetPages LayoutSheetPages(size_t areaCount, int scale, bool fit, int wide, int tall,
                            const AxisCutSource& cutAt) {
    if (!fit)
        return CutSheetAt(areaCount, scale, cutAt);
    SheetPages last;
    // The returned zoom can be ignored: each trial overwrites the layout, and the final trial is
    // the accepted one, with its scale stored in it.
    FitScale(scale, wide, tall, [&](int zoom) {
        last = CutSheetAt(areaCount, zoom, cutAt);
        return LargestCounts(last);
    });
    return last;
}

// Takes a page number counted from 1 across all areas and walks them in order, subtracting the
// pages of those it passes. A number below 1 or past the last page returns the default position.
PagePosition FindPage(const std::vector<std::pair<int, int>>& areaPages, int page, bool acrossThenDown) {
    PagePosition position;
    if (page < 1)
        return position;
    int64_t rest = int64_t(page) - 1;
    for (size_t area = 0; area < areaPages.size(); ++area) {
        const int columns = areaPages[area].first, rows = areaPages[area].second;
        const int64_t count = int64_t(columns) * rows;
        // An area without pages has a count of 0 and is passed over here, so the divisions below
        // don't meet a zero.
        if (rest >= count) {
            rest -= count;
            continue;
        }
        position.area = int(area);
        const int n = int(rest);
        // For the fourth page of an area with 2 column pages and 3 row pages, n is 3: across first
        // gives column page 1 and row page 1, down first gives column page 1 and row page 0.
        if (acrossThenDown) {
            position.columnPage = n % columns;
            position.rowPage = n / columns;
        } else {
            position.columnPage = n / rows;
            position.rowPage = n % rows;
        }
        return position;
    }
    return position;
}

//===-- Headers and footers -----------------------------------------------------===//

namespace {

/// Reads a header or footer text character by character, a double-byte character
/// whole; a lead byte whose trail is missing ends the text.
class CodeReader {
public:
    explicit CodeReader(const char* text) : m_p(text ? text : "") {}

    // Treating a lone lead byte as the end keeps Take and Skip from stepping past the terminator;
    // both need AtEnd to be false beforehand.
    bool AtEnd() const { return *m_p == '\0' || (IsLead() && m_p[1] == '\0'); }
    char Peek() const { return *m_p; }
    /// The next character's bytes, and steps over them.
    std::string Take() {
        const size_t length = IsLead() ? 2 : 1;
        std::string character(m_p, length);
        m_p += length;
        return character;
    }
    void Skip() { m_p += IsLead() ? 2 : 1; }

private:
    bool IsLead() const { return IsLeadByteValue(static_cast<unsigned char>(*m_p)) != FALSE; }

    const char* m_p;
};

/// The number made of the digits that follow, saturating at INT_MAX.
int64_t ReadDigits(CodeReader& reader) {
    int64_t number = 0;
    while (!reader.AtEnd() && std::isdigit(static_cast<unsigned char>(reader.Peek()))) {
        // The clamp runs on every digit, so a long digit string can't overflow the 64-bit product.
        number = std::min<int64_t>(number * 10 + (reader.Peek() - '0'), INT_MAX);
        reader.Skip();
    }
    return number;
}

/// The page number of "&P" with a "+" or "-" offset when a digit follows the sign.
int PageNumberWithOffset(CodeReader& reader, int page) {
    // Looks ahead on a copy, so a sign without a digit stays unread and becomes text. On page 3,
    // "&P+2" gives 5, while "&P-" gives 3 followed by a minus sign.
    CodeReader ahead = reader;
    if (ahead.AtEnd() || (ahead.Peek() != '+' && ahead.Peek() != '-'))
        return page;
    const bool plus = ahead.Peek() == '+';
    ahead.Skip();
    if (ahead.AtEnd() || !std::isdigit(static_cast<unsigned char>(ahead.Peek())))
        return page;
    reader = ahead;
    const int64_t offset = ReadDigits(reader);
    const int64_t result = plus ? int64_t(page) + offset : int64_t(page) - offset;
    return int(std::clamp<int64_t>(result, INT_MIN, INT_MAX));
}

/// The face name up to the closing quotation mark (or the end), cut to 31 bytes on
/// a character boundary.
std::string ReadFace(CodeReader& reader) {
    std::string face;
    bool full = false;
    while (!reader.AtEnd() && reader.Peek() != '"') {
        std::string character = reader.Take();
        // Once one character doesn't fit, the flag stops shorter ones after it from being added
        // out of sequence. Reading still goes on to the closing mark, so the rest of the name
        // doesn't turn into text.
        if (!full && face.size() + character.size() <= kMaxHeaderFaceLength)
            face += character;
        else
            full = true;
    }
    if (!reader.AtEnd())
        reader.Skip();
    return face;
}

std::string NumberText(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", number);
    return buffer;
}

} // namespace

HeaderFooterSections ParseHeaderFooter(const char* text, const HeaderFooterFields& fields) {
    HeaderFooterSections sections;
    // Text before the first section code goes to the centre section.
    HeaderFooterSection* section = &sections[kSectionCenter];
    bool sectionStart = true;
    CodeReader reader(text);
    while (!reader.AtEnd()) {
        if (reader.Peek() != '&') {
            section->text += reader.Take();
            continue;
        }
        reader.Skip();
        // A lone ampersand at the end of the text is dropped.
        if (reader.AtEnd())
            break;
        // Upper-casing makes the codes case-insensitive; the character as typed is kept separately
        // for the default case.
        const char code = char(std::toupper(static_cast<unsigned char>(reader.Peek())));
        if (std::isdigit(static_cast<unsigned char>(code))) {
            // At most two digits belong to the size: "&123" sets 12 points, stored as 240, and
            // leaves the 3 as text.
            int points = reader.Peek() - '0';
            reader.Skip();
            if (!reader.AtEnd() && std::isdigit(static_cast<unsigned char>(reader.Peek()))) {
                points = points * 10 + (reader.Peek() - '0');
                reader.Skip();
            }
            // Once sectionStart is false, the size is still consumed but has no effect. A size of
            // 0 makes MakeSectionFont fall back to the base height.
            if (sectionStart)
                section->height = uint16_t(points * 20);
            continue;
        }
        if (code == '"') {
            reader.Skip();
            std::string face = ReadFace(reader);
            if (sectionStart)
                section->face = std::move(face);
            continue;
        }
        if (static_cast<unsigned char>(reader.Peek()) >= 0x80) {
            // A double-byte (or other non-ASCII) character is no code: it stays text.
            section->text += reader.Take();
            continue;
        }
        const char original = reader.Peek();
        reader.Skip();
        switch (code) {
        case 'L':
        case 'C':
        case 'R':
            // Returning to a section used earlier appends to its text, since nothing is cleared
            // here.
            section = &sections[code == 'L' ? kSectionLeft : code == 'C' ? kSectionCenter : kSectionRight];
            sectionStart = true;
            break;
        case 'B':
        case 'I':
        case 'U':
        case 'S':
            if (sectionStart)
                section->style |= code == 'B'   ? kFontBold
                                  : code == 'I' ? kFontItalic
                                  : code == 'U' ? kFontUnderline
                                                : kFontStrikeout;
            break;
        case '&':
            section->text += '&';
            sectionStart = false;
            break;
        case 'A':
            section->text += fields.sheetName;
            sectionStart = false;
            break;
        case 'D':
            section->text += fields.date;
            sectionStart = false;
            break;
        case 'T':
            section->text += fields.time;
            sectionStart = false;
            break;
        case 'F':
            section->text += fields.bookName;
            sectionStart = false;
            break;
        case 'P':
            section->text += NumberText(PageNumberWithOffset(reader, fields.pageNumber));
            sectionStart = false;
            break;
        case 'N':
            section->text += NumberText(fields.pageCount);
            break;
        case 'E':
        case 'H':
        case 'O':
        case 'X':
        case 'Y':
            break;
        default:
            // An unknown code loses its ampersand and keeps its character, so "&z" prints as "z".
            section->text += original;
            break;
        }
    }
    return sections;
}

namespace {

/// The section's font: `base` with the face, height and style its codes set.
void MakeSectionFont(FontRecord& font, const FontRecord& base, const HeaderFooterSection& section) {
    // Styles are only added: a bold base font stays bold whatever the codes say.
    const uint16_t style = uint16_t(base.GetStyle() | section.style);
    font.Build(section.height ? section.height : base.GetHeight(), (style & kFontBold) != 0,
               (style & kFontItalic) != 0, (style & kFontUnderline) != 0, (style & kFontStrikeout) != 0,
               (style & kFontOutline) != 0, (style & kFontShadow) != 0, base.GetColor(),
               section.face.empty() ? base.GetFace() : section.face.c_str(), base.GetCharSet());
}

} // namespace

void DrawHeaderFooter(DrawState& state, const FontRecord& base, const HeaderFooterSections& sections,
                      HeaderFooterPlace where, int32_t left, int32_t right, int32_t y) {
    CSSDC* dc = state.GetDC();
    if (!dc || right <= left)
        return;
    // Indexed by section number, so the order must match that of the sections.
    static constexpr UINT kAlignment[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // The fonts outlive every selection of them: the scope restores the state first.
    std::array<FontRecord, 3> fonts;
    DrawStateScope scope(state);
    const int background = ::SetBkMode(dc->GetSafeHdc(), TRANSPARENT);
    for (size_t i = 0; i < sections.size(); ++i) {
        const HeaderFooterSection& section = sections[i];
        if (section.text.empty())
            continue;
        MakeSectionFont(fonts[i], base, section);
        state.SelectFontRecord(&fonts[i]);
        // DT_NOPREFIX keeps an ampersand in the text from being drawn as an underline mark.
        const UINT format = kAlignment[i] | DT_NOPREFIX;
        CSSRect block(left, 0, right, 0);
        // This call only measures, so that the block's height is known before it is placed.
        dc->DrawText(section.text.data(), int(section.text.size()), block, format | DT_CALCRECT);
        const int32_t height = block.bottom - block.top;
        // A header hangs down from y and a footer stands on it: with y at 3000 and a height of 60,
        // the footer starts at 2940.
        const int32_t top = where == HeaderFooterPlace::kHeader ? y : y - height;
        CSSRect place(left, top, right, top + height);
        dc->DrawText(section.text.data(), int(section.text.size()), place, format);
    }
    ::SetBkMode(dc->GetSafeHdc(), background);
}
