//===- dialogs/button_bar.cpp - A flat bar of bitmap buttons --------------===//

#include "dialogs/button_bar.h"

#include "foundation/resource_strings.h"

#include <algorithm>

namespace {

// Draws a flat bar of bitmap or text buttons and follows the mouse over it. The constructor turns
// a zero-terminated number table into positioned items and derives two monochrome masks and a
// colour strip from one bitmap. Painting and hit testing then work from the item rectangles alone.
// Mouse messages move a shared pair, the tracked item and its tracking state, through hover,
// pressed inside and pressed outside. The mouse capture taken on hover lets the bar see the
// pointer leave. Clicks, hovers and leaving go out through three hooks, which the designer
// toolbars turn into messages to their frame.
constexpr COLORREF kImageBackground = RGB(192, 192, 192);
// White counts as empty only in the silhouette, so white highlights in an image leave no mark when
// the button is drawn disabled.
constexpr COLORREF kImageWhite = RGB(255, 255, 255);
// Added once to the image size in each direction, so a 17 pixel image gives a 22 pixel cell with 2
// pixels before the image and 3 after it.
constexpr int kCellMargin = 5;
constexpr int kSeparatorSize = 3;
constexpr size_t kTextButtonSize = 256;
/// Where a monochrome source is 0 the brush paints, where it is 1 the destination stays.
constexpr DWORD kRopBrushWhereSourceIsZero = 0x00B8074A;

constexpr int kDesignerImageSize = 17;
constexpr UINT kStandardBitmap = 22010;
constexpr UINT kDrawingBitmap = 22011;

// Each image button is its kind followed by its command, a separator is its kind alone, and 0 ends
// the table. Buttons take their images from the strip in table order, separators not counted, so
// inserting or moving a button here needs the same change in the bitmap.
constexpr uint32_t kStandardItems[] = {
    kBarImageButton, 57600,           kBarImageButton, 57601,           kBarImageButton, 57603,
    kBarSeparator,   kBarImageButton, 57607,           kBarImageButton, 57609,           kBarSeparator,
    kBarImageButton, 57635,           kBarImageButton, 57634,           kBarImageButton, 57637,
    kBarImageButton, 22469,           kBarSeparator,   kBarImageButton, 22417,           0};
constexpr uint32_t kDrawingItems[] = {kBarImageButton,
                                      22474,
                                      kBarSeparator,
                                      kBarImageButton,
                                      22429,
                                      kBarImageButton,
                                      22432,
                                      kBarImageButton,
                                      22430,
                                      kBarImageButton,
                                      22428,
                                      kBarImageButton,
                                      22431,
                                      kBarSeparator,
                                      kBarImageButton,
                                      22433,
                                      kBarImageButton,
                                      22434,
                                      kBarImageButton,
                                      22435,
                                      kBarImageButton,
                                      22424,
                                      0};

/// The header of a 32-bit top-down bitmap of `width` x `height` pixels, BGR words.
BITMAPINFO TopDownRgb32Header(int width, int height) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    // The negative height puts the top row first in memory, so pixel (x, y) is found at index y *
    // width + x.
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    return header;
}

/// The pixels of a bitmap as 32-bit top-down BGR words; empty when unreadable.
std::vector<uint32_t> ReadPixels(HBITMAP bitmap, int& width, int& height) {
    BITMAP info{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 ||
        info.bmHeight <= 0) {
        return {};
    }
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO header = TopDownRgb32Header(width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HDC screen = GetDC(nullptr);
    // GetDIBits requires that the bitmap is not selected into a device context at this point. A
    // short count means some rows were not filled, so the whole result is dropped.
    const int lines =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != height) {
        return {};
    }
    return pixels;
}

// The words hold red in bits 16 to 23, while a COLORREF holds it in the low byte. For example
// 0x00FF8000 becomes RGB(255, 128, 0), which is 0x000080FF.
COLORREF ToColorRef(uint32_t bgr) {
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

/// A 32-bit bitmap of the pixels, or null.
HBITMAP MakeColourBitmap(const std::vector<uint32_t>& pixels, int width, int height) {
    BITMAPINFO header = TopDownRgb32Header(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        // Rows of 32-bit pixels need no padding, so one copy fills the bitmap. The vector must
        // hold exactly width * height words.
        std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t*>(bits));
    }
    return bitmap;
}

/// A monochrome bitmap whose bit is 1 where `isOne` holds for the pixel, or null.
template <typename Predicate>
HBITMAP MakeMask(const std::vector<uint32_t>& pixels, int width, int height, Predicate isOne) {
    // CreateBitmap expects each row padded to a 16-bit boundary. A width of 17 gives (17 + 15) /
    // 16 = 2 words, which is 4 bytes.
    const size_t stride = static_cast<size_t>((width + 15) / 16) * 2; // rows of 16-bit words
    std::vector<BYTE> bits(stride * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (isOne(ToColorRef(pixels[static_cast<size_t>(y) * width + x]))) {
                // The leftmost pixel is the highest bit of its byte. For x = 10 this sets 0x80 >>
                // 2 = 0x20 in byte 1 of the row.
                bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] |= BYTE(0x80 >> (x % 8));
            }
        }
    }
    return CreateBitmap(width, height, 1, 1, bits.data());
}

/// A memory context for one bitmap, restored on scope exit.
class BitmapContext {
public:
    BitmapContext(HDC like, HBITMAP bitmap) : m_dc(CreateCompatibleDC(like)) {
        if (m_dc != nullptr) {
            m_old = SelectObject(m_dc, bitmap);
        }
    }
    // A copy would delete the same context twice.
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;
    ~BitmapContext() {
        if (m_dc != nullptr) {
            // A bitmap must be out of every context before it can be deleted, and it can be in
            // only one context at a time. Putting the old bitmap back lets the next draw select
            // the bar's bitmap again and lets the destructor delete it.
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

/// Paints colour where the monochrome source is 0.
void PaintWhereZero(HDC dc, int x, int y, int width, int height, HDC mono, int sourceX, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (brush == nullptr) {
        return;
    }
    // When a monochrome source is copied to a colour target, its 0 bits become the text colour and
    // its 1 bits the background colour. The raster operation needs pure black and white there, so
    // both colours are set and then restored.
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    BitBlt(dc, x, y, width, height, mono, sourceX, 0, kRopBrushWhereSourceIsZero);
    SelectObject(dc, oldBrush);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    DeleteObject(brush);
}

HBITMAP LoadBarBitmap(UINT id) {
    if (id == 0) {
        return nullptr;
    }
    // Sizes of 0 without LR_DEFAULTSIZE load the bitmap at its own size. The handle is not shared,
    // so the caller must delete it.
    return static_cast<HBITMAP>(LoadImageA(ModuleWithResource(id, RT_BITMAP), MAKEINTRESOURCEA(id),
                                           IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

} // namespace

//===-- The bar ------------------------------------------------------------===//

CSSButtonBar::CSSButtonBar(std::span<const uint32_t> items, int columns, int imageWidth, int imageHeight,
                           UINT bitmapId, UINT disabledBitmapId, UINT /*secondDisabledBitmapId*/)
    : m_columns(std::max(columns, 0)), m_imageWidth(std::max(imageWidth, 0)),
      m_imageHeight(std::max(imageHeight, 0)), m_cellWidth(m_imageWidth + kCellMargin),
      m_cellHeight(m_imageHeight + kCellMargin) {
    LayOut(items);
    LoadImages(bitmapId, disabledBitmapId);
}

CSSButtonBar::~CSSButtonBar() {
    for (HBITMAP bitmap : {m_strip, m_mask, m_silhouette}) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
    }
}

// Walks the table with one cursor and places items from left to right, starting at (1, 1). With 22
// pixel cells and 0 columns, three buttons start at x = 1, 23 and 45, a separator covers 67 to 70
// and the next button starts at 70. A table that ends in the middle of an item loses that item but
// keeps those before it.
void CSSButtonBar::LayOut(std::span<const uint32_t> table) {
    const int rightEdge = m_columns * m_cellWidth + 1;
    int x = 1;
    int y = 1;
    int rowBottom = 1;
    int images = 0;
    size_t i = 0;
    while (i < table.size() && table[i] != 0) {
        Item item;
        item.kind = table[i++];
        int width = kSeparatorSize;
        int height = m_cellHeight;
        if (item.kind == kBarImageButton || item.kind == kBarTextButton) {
            if (i >= table.size()) {
                break;
            }
            item.command = table[i++];
            width = m_cellWidth;
            if (item.kind == kBarImageButton) {
                // Counts image buttons only, so this is the position in the strip and not the
                // index in the item list.
                item.image = images++;
            } else {
                if (i >= table.size()) {
                    break;
                }
                char text[kTextButtonSize] = {};
                LoadResStringFit(text, table[i++], sizeof text);
                item.text = text;
                // A text button fills a whole grid row, or a single cell when there are no
                // columns.
                width = std::max(m_columns, 1) * m_cellWidth;
            }
        } else if (m_columns > 0) {
            // In a grid a separator is a row break of full width.
            width = m_columns * m_cellWidth;
            height = kSeparatorSize;
        } else {
            // In a single row, a kind that is not a button is treated as a separator.
            item.kind = kBarSeparator;
        }
        // Wraps when the item would pass the right edge. With 2 columns of 22 pixels the edge is
        // 45: the second button ends at 45 and fits, while the third would end at 67 and moves to
        // x = 1, y = 23. The test for x > 1 keeps an item that already starts a row from wrapping
        // again.
        if (m_columns > 0 && x > 1 && (x + width > rightEdge || item.kind == kBarSeparator)) {
            x = 1;
            y = rowBottom;
        }
        item.rect = RECT{x, y, x + width, y + height};
        rowBottom = std::max(rowBottom, y + height);
        x += width;
        if (m_columns > 0 && item.kind == kBarSeparator) {
            x = 1;
            y = rowBottom;
        }
        m_barWidth = std::max(m_barWidth, x);
        m_items.push_back(std::move(item));
    }
    m_barWidth = m_columns > 0 ? m_columns * m_cellWidth : m_barWidth + 1;
    // Leaves one pixel below the last row to match the one above the first, so a single row of 22
    // pixel cells is 24 pixels high.
    m_barHeight = rowBottom + 1;
}

void CSSButtonBar::LoadImages(UINT bitmapId, UINT disabledBitmapId) {
    HBITMAP loaded = LoadBarBitmap(bitmapId);
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels = ReadPixels(loaded, width, height);
    if (loaded != nullptr) {
        DeleteObject(loaded);
    }
    if (pixels.empty()) {
        return; // no images: the buttons draw their faces alone
    }
    // The mask must be built before the background pixels are blackened below, since it finds them
    // by their grey colour.
    m_mask = MakeMask(pixels, width, height, [](COLORREF c) { return c == kImageBackground; });
    // Copied now, while the grey is still there, so that without a usable disabled bitmap the
    // silhouette comes from the normal images.
    std::vector<uint32_t> silhouetteSource = pixels;
    int silhouetteWidth = width;
    int silhouetteHeight = height;
    if (HBITMAP disabled = LoadBarBitmap(disabledBitmapId)) {
        std::vector<uint32_t> explicitPixels = ReadPixels(disabled, silhouetteWidth, silhouetteHeight);
        DeleteObject(disabled);
        if (!explicitPixels.empty()) {
            silhouetteSource = std::move(explicitPixels);
        } else {
            // The failed read may have overwritten the sizes, and these must match the pixels that
            // are used instead.
            silhouetteWidth = width;
            silhouetteHeight = height;
        }
    }
    m_silhouette = MakeMask(silhouetteSource, silhouetteWidth, silhouetteHeight,
                            [](COLORREF c) { return c == kImageBackground || c == kImageWhite; });
    // Black adds nothing when the strip is combined by OR, so the button face shows through the
    // background of the image.
    for (uint32_t& pixel : pixels) {
        if (ToColorRef(pixel) == kImageBackground) {
            pixel = 0;
        }
    }
    m_strip = MakeColourBitmap(pixels, width, height);
}

// Disabled buttons are found too, which lets them report a hover, but separators never are.
// PtInRect leaves out the right and bottom edges, so a point on the border between two cells
// belongs to one of them only.
int CSSButtonBar::ItemAt(POINT point) const {
    for (int i = 0; i < ItemCount(); ++i) {
        const Item& item = m_items[static_cast<size_t>(i)];
        if (item.kind != kBarSeparator && PtInRect(&item.rect, point)) {
            return i;
        }
    }
    return -1;
}

// Bit i belongs to item i of the whole list, separators included. In the standard table bit 3 is
// the first separator and bit 4 is command 57607. The loop stops at 32 because a wider shift of a
// 32-bit mask is undefined, and later items keep their state. Only items whose flag changes are
// redrawn.
void CSSButtonBar::SetItemStates(uint32_t mask, bool check) {
    for (int i = 0; i < ItemCount() && i < 32; ++i) {
        Item& item = m_items[static_cast<size_t>(i)];
        const uint16_t value = (mask >> i) & 1u;
        uint16_t& flag = check ? item.checked : item.enabled;
        if (flag != value) {
            flag = value;
            Redraw(i, i == m_trackedItem && m_tracking == kBarTrackHover ? kBarDrawHot : kBarDrawNormal);
        }
    }
}

// The hooks do nothing here, so a bar that does not replace them shows hover and press but sends
// no commands.
void CSSButtonBar::OnClick(int) {}
void CSSButtonBar::OnHover(int) {}
void CSSButtonBar::OnLeave() {}

void CSSButtonBar::DrawImage(HDC dc, const RECT& rect, int index) {
    const Item& item = m_items[static_cast<size_t>(index)];
    if (m_strip == nullptr || m_mask == nullptr || item.image < 0) {
        return;
    }
    // Centres the image in the rectangle it is given, which the caller has already shifted by a
    // pixel for a pressed or checked button.
    const int x = rect.left + (rect.right - rect.left - m_imageWidth) / 2;
    const int y = rect.top + (rect.bottom - rect.top - m_imageHeight) / 2;
    const int sourceX = item.image * m_imageWidth;
    if (item.enabled) {
        // The background's mask keeps the face; the image, black where its background
        // was, is then added over the hole the mask cut.
        BitmapContext mask(dc, m_mask);
        BitmapContext strip(dc, m_strip);
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        BitBlt(dc, x, y, m_imageWidth, m_imageHeight, mask.Get(), sourceX, 0, SRCAND);
        BitBlt(dc, x, y, m_imageWidth, m_imageHeight, strip.Get(), sourceX, 0, SRCPAINT);
        SetBkColor(dc, oldBack);
        SetTextColor(dc, oldText);
        return;
    }
    if (m_silhouette == nullptr) {
        return;
    }
    BitmapContext silhouette(dc, m_silhouette);
    // The highlight goes down first, one pixel lower and to the right, and the shadow then covers
    // all but its rim, which gives the engraved look. The reverse order would paint the highlight
    // over the shadow.
    PaintWhereZero(dc, x + 1, y + 1, m_imageWidth, m_imageHeight, silhouette.Get(), sourceX,
                   GetSysColor(COLOR_BTNHIGHLIGHT));
    PaintWhereZero(dc, x, y, m_imageWidth, m_imageHeight, silhouette.Get(), sourceX,
                   GetSysColor(COLOR_BTNSHADOW));
}

void CSSButtonBar::DrawButton(HDC dc, int index, int state) {
    const Item& item = m_items[static_cast<size_t>(index)];
    RECT rect = item.rect;
    if (item.kind == kBarSeparator) {
        if (m_columns > 0) {
            RECT line{rect.left, rect.top + 1, rect.right, rect.top + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        } else {
            RECT line{rect.left + 1, rect.top, rect.left + 1, rect.bottom};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    const bool checked = item.checked != 0;
    // The whole cell is filled first because Redraw calls this without erasing, and an old edge or
    // shifted image would otherwise remain.
    FillRect(dc, &rect, GetSysColorBrush(checked && state == kBarDrawNormal ? COLOR_3DLIGHT : COLOR_BTNFACE));
    RECT image = rect;
    if (state == kBarDrawPressed || checked) {
        OffsetRect(&image, 1, 1);
    }
    if (item.kind == kBarTextButton) {
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour =
            SetTextColor(dc, GetSysColor(item.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextA(dc, item.text.c_str(), -1, &image, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    } else {
        DrawImage(dc, image, index);
    }
    if (state == kBarDrawPressed || checked) {
        DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
    } else if (state == kBarDrawHot) {
        DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
    }
}

void CSSButtonBar::Paint(HDC dc) {
    // Without a window the bar's own size is filled, so the bar can still be painted into a given
    // context.
    RECT client{0, 0, m_barWidth, m_barHeight};
    if (m_hWnd != nullptr) {
        GetClientRect(m_hWnd, &client);
    }
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    for (int i = 0; i < ItemCount(); ++i) {
        int state = kBarDrawNormal;
        if (i == m_trackedItem) {
            // Pressed outside is drawn hot, not normal, because the button still holds the press
            // and sinks again if the pointer returns.
            state = m_tracking == kBarTrackPressedInside                                    ? kBarDrawPressed
                    : m_tracking == kBarTrackHover || m_tracking == kBarTrackPressedOutside ? kBarDrawHot
                                                                                            : kBarDrawNormal;
        }
        DrawButton(dc, i, state);
    }
}

// Draws at once instead of invalidating. An index of -1 is ignored, so callers can pass the old
// tracked item without checking it.
void CSSButtonBar::Redraw(int item, int state) {
    if (m_hWnd == nullptr || item < 0 || item >= ItemCount()) {
        return;
    }
    HDC dc = GetDC(m_hWnd);
    if (dc != nullptr) {
        DrawButton(dc, item, state);
        ReleaseDC(m_hWnd, dc);
    }
}

// SetCapture and ReleaseCapture send WM_CAPTURECHANGED before they return. The flag marks such a
// message as the bar's own doing, otherwise moving from one button to the next would end tracking
// halfway. Capture that another window holds is not released.
void CSSButtonBar::Capture(bool take) {
    m_ownCaptureChange = true;
    if (take) {
        SetCapture(m_hWnd);
    } else if (GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    m_ownCaptureChange = false;
}

void CSSButtonBar::EndTracking() {
    // The state is cleared before the redraw and the hook, so a message that arrives during either
    // finds nothing tracked.
    const int old = m_trackedItem;
    m_trackedItem = -1;
    m_tracking = kBarTrackNone;
    Redraw(old, kBarDrawNormal);
    OnLeave();
}

void CSSButtonBar::OnMouseMove(POINT point, WPARAM keys) {
    const int hit = ItemAt(point);
    // While a button is pressed only that button reacts. Dragging over others just switches it
    // between inside and outside.
    if (m_tracking == kBarTrackPressedInside || m_tracking == kBarTrackPressedOutside) {
        const bool inside = hit == m_trackedItem;
        const int tracking = inside ? kBarTrackPressedInside : kBarTrackPressedOutside;
        if (tracking != m_tracking) {
            m_tracking = tracking;
            Redraw(m_trackedItem, inside ? kBarDrawPressed : kBarDrawHot);
        }
        return;
    }
    // A button held down from elsewhere starts no hover, and movement within the same item needs
    // no work.
    if ((keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0 || hit == m_trackedItem) {
        return;
    }
    if (m_trackedItem != -1) {
        Redraw(m_trackedItem, kBarDrawNormal);
        Capture(false);
    }
    m_trackedItem = hit;
    m_tracking = kBarTrackNone;
    if (hit == -1) {
        OnLeave();
        return;
    }
    // A disabled button is tracked and reported through OnHover, but it is not drawn hot and takes
    // no capture. It therefore cannot be pressed either, since a press needs the hover state.
    if (m_items[static_cast<size_t>(hit)].enabled) {
        m_tracking = kBarTrackHover;
        Redraw(hit, kBarDrawHot);
        Capture(true);
    }
    OnHover(hit);
}

void CSSButtonBar::OnButtonUp() {
    if (m_tracking == kBarTrackPressedInside) {
        // Set before the hook runs, because the command may process further mouse messages and
        // these must not see the button as still pressed.
        m_tracking = kBarTrackHover;
        const int item = m_trackedItem;
        // The bar object must outlive this call, since its members are read right after it.
        OnClick(item);
        // The command may have moved the pointer, the capture or the bar itself.
        if (m_hWnd != nullptr && GetCapture() == m_hWnd && m_trackedItem == item) {
            Redraw(item, kBarDrawHot);
        }
    } else if (m_tracking == kBarTrackPressedOutside) {
        // Releasing outside the pressed button cancels the click. The capture goes first, under
        // the flag, so tracking ends once and OnLeave is called once.
        Capture(false);
        EndTracking();
    }
}

LRESULT CSSButtonBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(m_hWnd, &paint);
        if (dc != nullptr) {
            Paint(dc);
        }
        // Called even when no context was obtained, so that each BeginPaint has its EndPaint.
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1; // Paint fills the background
    case WM_MOUSEMOVE:
        // With the capture held, coordinates can be negative. The cast to short keeps -3 as -3,
        // where the plain word would read as 65533.
        OnMouseMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        // Enabled is tested again because SetItemStates can disable a button while the pointer
        // rests on it.
        if (m_tracking == kBarTrackHover && m_trackedItem != -1 &&
            m_items[static_cast<size_t>(m_trackedItem)].enabled) {
            m_tracking = kBarTrackPressedInside;
            Redraw(m_trackedItem, kBarDrawPressed);
        }
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp();
        return 0;
    case WM_CAPTURECHANGED:
        // Reached when the capture is lost for a reason other than the bar's own calls. Without it
        // no further movement is promised, so the hover or press is dropped.
        if (!m_ownCaptureChange && m_trackedItem != -1) {
            EndTracking();
        }
        return 0;
    default:
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
}

//===-- The designer's toolbars ------------------------------------------===//

DesignerToolBar::DesignerToolBar(Kind kind)
    : CSSButtonBar(kind == Kind::Standard ? std::span<const uint32_t>(kStandardItems)
                                          : std::span<const uint32_t>(kDrawingItems),
                   0, kDesignerImageSize, kDesignerImageSize,
                   kind == Kind::Standard ? kStandardBitmap : kDrawingBitmap, 0, 0) {}

// The frame needs its window first, because the bar becomes its child and takes its client width.
// The frame's handle is kept as the target of all later messages.
BOOL DesignerToolBar::Create(int top, DWORD style, CSSWindow* frame) {
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr) {
        return FALSE;
    }
    m_frame = frame->GetSafeHwnd();
    m_top = top;
    RECT client{};
    GetClientRect(m_frame, &client);
    return CreateEx(0, nullptr, "", style | WS_CHILD, 0, top, client.right - client.left, GetBarSize().cy,
                    m_frame, nullptr, nullptr);
}

void DesignerToolBar::MoveTo(int top) {
    m_top = top;
    if (m_hWnd != nullptr) {
        SetWindowPos(m_hWnd, nullptr, 0, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT DesignerToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Forces the bar back to its own height and keeps the new width. SetWindowPos sends WM_SIZE
    // again, but the height then matches and the message goes to the base class, so this does not
    // repeat.
    if (message == WM_SIZE && HIWORD(lParam) != GetBarSize().cy) {
        SetWindowPos(m_hWnd, nullptr, 0, 0, LOWORD(lParam), GetBarSize().cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    return CSSButtonBar::WindowProc(message, wParam, lParam);
}

void DesignerToolBar::OnClick(int item) {
    if (m_frame != nullptr) {
        // With a zero high word and a zero lParam this looks like a menu choice to the frame.
        // SendMessage waits, so the command has finished before OnButtonUp continues.
        SendMessageA(m_frame, WM_COMMAND, GetItem(item).command, 0);
    }
}

void DesignerToolBar::OnHover(int item) {
    if (m_frame != nullptr) {
        // Reports the hovered button as if its menu item were highlighted, for disabled buttons as
        // well.
        SendMessageA(m_frame, WM_MENUSELECT, MAKEWPARAM(GetItem(item).command, 0), 0);
    }
}

void DesignerToolBar::OnLeave() {
    if (m_frame != nullptr) {
        // Command 0 tells the frame that no button is under the pointer any more.
        SendMessageA(m_frame, WM_MENUSELECT, 0, 0);
    }
}
