//===- view/objects/hosted_object_standin.cpp - Objects with child windows ------===//

#include "view/objects/hosted_object_standin.h"

#include "fileio/record_stream.h"
#include "model/sheet.h"
#include "view/objects/form_control_window.h"
#include "view/sheet_view.h"

// Keeps the fill, the line and the placement list of objects with child windows, paints them, and
// moves their shape part to and from object records. NewObjectPlacement picks the placement class
// by the object's type. The destructor takes each placement off the list before it calls
// ObjectGone, so the list is already consistent if that call comes back to the object.
HostedObject::~HostedObject() {
    while (FormControlWindow* placement = m_placements) {
        m_placements = placement->nextOfObject;
        placement->nextOfObject = nullptr;
        placement->ObjectGone();
    }
}

void HostedObject::CopyAttributes(const GraphicObject& source) {
    GraphicObject::CopyAttributes(source);
    // The cast is unchecked, so the source must be a hosted object. The placement list is not
    // copied, because those placements show the source.
    const auto& hosted = static_cast<const HostedObject&>(source);
    m_fill = hosted.m_fill;
    m_line = hosted.m_line;
    m_recordByte = hosted.m_recordByte;
    m_optionBits = hosted.m_optionBits;
}

bool HostedObject::IsSelectedIn(ModelView& view) const {
    // A view that is not a CSSView counts as having nothing selected.
    auto* sheetView = dynamic_cast<CSSView*>(&view);
    return sheetView && sheetView->GetSelection().ContainsObject(this);
}

BOOL HostedObject::ActivatesOnClick(ModelView& view) {
    const char* name = GetName();
    // GetKeyState is negative while a key is down, so a result of 0 or more means Ctrl is up.
    return name && *name && !IsSelectedIn(view) && ::GetKeyState(VK_CONTROL) >= 0;
}

int32_t HostedObject::SetFill(const ObjectFill& fill) {
    m_fill = fill;
    // An object without a sheet keeps the new fill and has nobody to tell.
    if (CSSSheet* sheet = GetSheet())
        sheet->ObjectChanged(this, false, false);
    return 1;
}

int32_t HostedObject::GetFill(ObjectFill& fill) const {
    fill = m_fill;
    return 1;
}

int32_t HostedObject::SetLine(const ObjectLine& line) {
    m_line = line;
    if (CSSSheet* sheet = GetSheet())
        sheet->ObjectChanged(this, false, false);
    return 1;
}

int32_t HostedObject::GetLine(ObjectLine& line) const {
    line = m_line;
    return 1;
}

void HostedObject::Draw(DrawState& state, FormControlWindow& placement, int32_t w, int32_t h,
                        const CSSRect& clip) {
    if (HWND control = placement.GetControlWindow()) {
        // The control paints itself: the part under the clip now.
        // The control's client area starts at the object's top-left corner, as the clip does.
        RECT area{clip.left, clip.top, clip.right + 1, clip.bottom + 1};
        ::InvalidateRect(control, &area, TRUE);
        ::UpdateWindow(control);
        return;
    }
    DrawFace(state, w, h, clip);
}

void HostedObject::AddPlacement(FormControlWindow* placement) {
    placement->nextOfObject = m_placements;
    m_placements = placement;
}

void HostedObject::RemovePlacement(FormControlWindow* placement) {
    // A placement that is not in the list leaves it unchanged, as happens once the destructor has
    // unlinked it.
    for (FormControlWindow** link = &m_placements; *link; link = &(*link)->nextOfObject)
        if (*link == placement) {
            *link = placement->nextOfObject;
            placement->nextOfObject = nullptr;
            return;
        }
}

ObjectPlacement* NewObjectPlacement(GraphicObject& object, SheetPane& pane, const CSSRect& rect) {
    if (auto* hosted = dynamic_cast<HostedObject*>(&object))
        return new FormControlWindow(pane, *hosted, rect);
    auto* placement = new ObjectPlacement(&object);
    placement->SetRect(rect);
    return placement;
}

void HostedObject::WriteShapePart(RecordStream& stream) const {
    // The order and width of these fields must match ReadShapePart, which reads them by position.
    stream.WriteU8(uint8_t(stream.ColorToFile(m_fill.background, 1)));
    stream.WriteU8(uint8_t(stream.ColorToFile(m_fill.foreground, 64)));
    stream.WriteU8(m_fill.pattern);
    stream.WriteU8(m_fill.automatic);
    stream.WriteU8(uint8_t(stream.ColorToFile(m_line.colour, 64)));
    stream.WriteU8(m_line.style);
    stream.WriteU8(m_line.weight);
    stream.WriteU8(m_line.automatic);
    // The low two bits hold the option bits and the record byte sits above them: byte 5 with
    // options 2 is written as 22, which ReadShapePart splits into 5 and 2 again.
    stream.WriteU16(uint16_t(m_recordByte << 2 | (m_optionBits & 3)));
}

void HostedObject::ReadShapePart(RecordStream& stream) {
    m_fill.background = uint8_t(stream.ColorFromFile(stream.ReadU8(), 8));
    m_fill.foreground = uint8_t(stream.ColorFromFile(stream.ReadU8(), 9));
    m_fill.pattern = stream.ReadU8();
    m_fill.automatic = stream.ReadU8() & 1;
    m_line.colour = uint8_t(stream.ColorFromFile(stream.ReadU8(), 0));
    const uint8_t style = stream.ReadU8();
    // Styles 0 to 4 and 255 are kept and the rest become 0, so a 7 in the file reads as 0.
    m_line.style = style >= 5 && style != 255 ? 0 : style;
    m_line.weight = stream.ReadU8();
    m_line.automatic = stream.ReadU8() & 1;
    const uint16_t word = stream.ReadU16();
    m_recordByte = uint8_t(word >> 2);
    m_optionBits = uint8_t(word & 3);
}
