//===- api/object_api.cpp - Drawing objects of the shown sheet -------------===//
//
// Each function finds its view (and object) first, then checks its arguments, so
// that nothing changes on refusal. Telling the views of a change, marking the
// workbook modified and changing the selection may reach the host, which may delete
// the view, its workbook, the sheet or the object: the view and workbook are pinned
// across such calls and the object is looked for on the shown sheet again after
// each.
//
//===----------------------------------------------------------------------===//
#include "api/object_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "foundation/object_anchor.h"
#include "model/book.h"
#include "model/graphic_object.h"
#include "model/model_view.h"
#include "model/object_list.h"
#include "model/selection.h"
#include "model/sheet.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

//===-- Type and mode tables ----------------------------------------------===//

/// One row of a conversion table between the kinds' codes and the hosts'.
struct KindCode {
    // Both columns hold codes, never positions, so rows may stand in any order as long as the row
    // of -1 stays last: `Convert` stops there.
    int32_t internal;
    int32_t published;
};

/// The tool modes and creatable kinds, searched by the host's value. A polygon is
/// made through its own function; the field mode is no kind.
constexpr KindCode kModeTable[] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}, {9, 8}, {102, 9}, {101, 10}, {5, 5}, {-1, -1},
};

/// The types objects report, searched by the internal type; a chart reports its own
/// internal type rather than the one it is made with.
constexpr KindCode kTypeTable[] = {
    {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}, {9, 8}, {102, 9}, {101, 10}, {8, 11}, {103, 5}, {-1, -1},
};

/// The first row whose `from` column holds `value`, else the end row; its other
/// column.
template <size_t N>
int32_t Convert(const KindCode (&table)[N], int32_t value, bool byInternal) {
    // The row of -1 matches every value, so an unknown code leaves the loop with the -1 of its
    // other column. By the host's column of the mode table, 8 gives 9 and 11 gives -1; by the
    // internal column, 102 gives 9.
    for (const KindCode& row : table) {
        const int32_t from = byInternal ? row.internal : row.published;
        if (from == value || from == -1)
            return byInternal ? row.published : row.internal;
    }
    // Reached only by a table without an end row; the two tables above both have one.
    return -1;
}

// The host's code, not the internal one: it converts to 9, a valid kind, so `SSObjNew` has to
// refuse it by this value before converting helps.
constexpr int32_t kPublicPolygon = 8;
// Both limits count points, not coordinates, and both are themselves accepted: 3 and 8191 pass, 2
// and 8192 are refused.
constexpr int32_t kMinPolygonPoints = 3;
constexpr int32_t kMaxPolygonPoints = 8191;
// Link types run from 0, so 0, 1 and 2 are taken and 3 is the first one refused.
constexpr int32_t kLinkTypeCount = 3;

// Hosts hand over a plain array of ints that is cast to `POINT`. The cast reads x and y in turn
// only while a point is exactly two ints, so a polygon of 3 points takes 6 ints.
static_assert(sizeof(POINT) == 2 * sizeof(int), "points come as pairs of 32-bit coordinates");

//===-- Checks -------------------------------------------------------------===//

bool FitsInt16(int32_t value) {
    // Asked before an extent is narrowed to `int16_t`. 32767 and -32768 pass; 32768 is refused,
    // because narrowing would turn it into -32768.
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

/// 2 unless all four coordinates are finite numbers.
int32_t CheckCoords(float x1, float y1, float x2, float y2) {
    // One NaN or infinity among the four is enough to refuse. Negative values and swapped corners
    // pass here; they are left to the code that places the object.
    const bool finite = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
    return finite ? SSErrorNone : SSErrorBadArgument;
}

/// 2 unless `points` holds a polygon's count of points.
int32_t CheckPolygon(const int* points, int count) {
    // The count is the host's word for the array's length: the array itself cannot be measured, so
    // it must hold at least twice `count` ints.
    if (points == nullptr || count < kMinPolygonPoints || count > kMaxPolygonPoints)
        return SSErrorBadArgument;
    return SSErrorNone;
}

/// 2 unless `metafile` is a metafile the system can read and the extents fit their
/// 16-bit fields.
int32_t CheckMetafile(HMETAFILE metafile, int extentX, int extentY) {
    // Asked with no buffer, the system answers the number of bytes the metafile needs, and 0 when
    // it cannot read the handle. Nothing is copied, and a null handle never gets as far as the
    // system call.
    if (metafile == nullptr || ::GetMetaFileBitsEx(metafile, 0, nullptr) == 0)
        return SSErrorBadArgument;
    // Callers narrow the extents with plain casts after this check, so it has to come before they
    // build an `ObjectMetafile`.
    if (!FitsInt16(extentX) || !FitsInt16(extentY))
        return SSErrorBadArgument;
    return SSErrorNone;
}

/// 2 for a buffer that cannot take anything; 5 for one of no room, which is left
/// untouched.
int32_t CheckBuffer(const char* buffer, int size) {
    // Room is tested before the pointer, so a null buffer of size 0 is reported as too short, not
    // as a bad argument.
    if (size <= 0)
        return SSErrorBufTooShort;
    return buffer == nullptr ? SSErrorBadArgument : SSErrorNone;
}

//===-- Objects across calls that may reach the host ------------------------===//

/// `object` when the view still shows a sheet that holds it, else null.
GraphicObject* StillShown(ApiView& view, GraphicObject* object) {
    // Compares addresses and never reads through `object`, so it may be asked about an object that
    // a callback has already deleted. The sheet is fetched from the view afresh each time, because
    // the view may by now show another sheet or none.
    const CSSSheet* sheet = view.GetSheet();
    for (const GraphicObject* o = sheet ? sheet->Objects().GetHead() : nullptr; o; o = o->GetNext())
        if (o == object)
            return object;
    return nullptr;
}

/// Tells the views of the object's sheet that it changed. Whether it is still shown.
bool TellObjectChanged(ApiView& view, GraphicObject* object) {
    // A positive answer also proves that the view has a sheet, which the call below uses without a
    // test of its own.
    if (!StillShown(view, object))
        return false;
    // The views may pass the news on to the host, so the object counts as lost after this call
    // until it is found again.
    view.GetSheet()->ObjectChanged(object, true, false);
    return StillShown(view, object) != nullptr;
}

/// Marks the workbook modified and tells its views. Whether the object is still
/// shown afterwards.
bool MarkBookChanged(ApiView& view, GraphicObject* object) {
    // Without a workbook there is nothing to mark, and the answer rests on the search alone. On
    // false the caller must return without touching the object, which may no longer exist.
    if (CSSBook* book = view.GetBook())
        book->InvalidateViews();
    return StillShown(view, object) != nullptr;
}

/// Writes the id of a new object, or answers 38 when the host took it away again.
int32_t WriteNewId(ApiView& view, GraphicObject* object, int* id) {
    // The id is read from the object only once it has been found on the sheet; on refusal the
    // host's variable keeps its old value.
    if (object == nullptr || !StillShown(view, object))
        return SSErrorObjectNotFound;
    *id = object->GetId();
    return SSErrorNone;
}

/// The first part of every creation after SSWithWindow: the id pointer and the
/// coordinates checked, the view's layout up to date.
int32_t BeginCreate(ApiView& view, float x1, float y1, float x2, float y2, const int* id) {
    // Comes before anything is made, since an object whose id cannot be handed back would be left
    // on the sheet unknown to the host.
    if (id == nullptr)
        return SSErrorBadArgument;
    if (const int32_t code = CheckCoords(x1, y1, x2, y2))
        return code;
    // The coordinates are placed by way of the view's anchor, so the layout has to be current
    // before an object is added. A refusal above leaves the layout as it was.
    view.UpdatePane();
    return SSErrorNone;
}

/// Places a new object of `type` (the sheet's create type) on the shown sheet, then
/// lets `fill` give it what it holds; a failing fill removes the object again.
template <class Fill>
int32_t CreateObject(ApiView& view, int32_t type, float x1, float y1, float x2, float y2, int* id, Fill&& fill) {
    CSSSheet* sheet = view.GetSheet();
    if (sheet == nullptr)
        return SSErrorNoTable;
    GraphicObject* object = nullptr;
    // A code other than 0 ends the creation here, with nothing filled and no id written.
    if (const int32_t code = sheet->AddObjectAt(view.GetObjectAnchorView(), type, object, x1, y1, x2, y2))
        return code;
    // Adding may reach the host, which can delete the new object at once. An add that reports
    // success but gives no object ends in the same answer, 38.
    object = object ? StillShown(view, object) : nullptr;
    if (object == nullptr)
        return SSErrorObjectNotFound;
    // `fill` receives a reference, so it may run only after the search above has found the object.
    if (const int32_t code = fill(*object)) {
        // Taking the object off again keeps a half-made one from staying on the sheet. The host
        // gets the fill's own code, and its id variable is not written.
        view.GetSheet()->RemoveObject(object);
        return code;
    }
    return WriteNewId(view, object, id);
}

// For kinds that are complete once placed. It cannot fail, so the removal in `CreateObject` never
// happens for them.
int32_t NoFill(GraphicObject&) {
    return SSErrorNone;
}

/// Copies a buffer getter's answer only when the buffer can take something.
template <class Read>
int32_t ReadIntoBuffer(HSS handle, int32_t id, char* buffer, int size, Read&& read) {
    // The object is looked up before the buffer is checked, so an unknown id is reported even when
    // the buffer is bad as well.
    return SSWithPinnedObject(handle, id, [&](ApiView&, GraphicObject& object) -> int32_t {
        if (const int32_t code = CheckBuffer(buffer, size))
            return code;
        // The size is above 0 by now, so the cast to unsigned cannot turn a negative size into a
        // huge room.
        return read(object, static_cast<uint32_t>(size));
    });
}

/// One of the object's own operations that changes nothing beyond the object.
template <class Operation>
int32_t OnObject(HSS handle, int32_t id, Operation&& operation) {
    // The operation is given the object but not the view, so it cannot mark the workbook or tell
    // the views from here. Operations that need either call `SSWithPinnedObject` themselves.
    return SSWithPinnedObject(handle, id, [&](ApiView&, GraphicObject& object) { return operation(object); });
}

/// Sets the object's text after marking the workbook changed.
template <class Operation>
int32_t ChangeObjectText(HSS handle, int32_t id, Operation&& operation) {
    return SSWithPinnedObject(handle, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        // Marking comes first because it may reach the host, which can delete the object
        // meanwhile. Set the other way round, the text could be written and the call still end
        // with the object gone.
        if (!MarkBookChanged(view, &object))
            return SSErrorObjectNotFound;
        return operation(object);
    });
}

} // namespace

// Host mode 8 becomes 9, 9 becomes 102 and 10 becomes 101; a mode without a row becomes -1, which
// callers must test for.
int32_t ObjectKindOfMode(int32_t publicMode) {
    return Convert(kModeTable, publicMode, false);
}

// The way back through the same table: kind 101 becomes 10, and a kind without a row becomes -1.
int32_t ModeOfObjectKind(int32_t kind) {
    return Convert(kModeTable, kind, true);
}

// Uses the table of types, which differs from that of modes: internal 103 is reported as 5 and 8
// as 11, while internal 5 has no row here and gives -1.
int32_t PublicObjectType(int32_t internalType) {
    return Convert(kTypeTable, internalType, true);
}

//===-- Creation -------------------------------------------------------------===//

int32_t ZTAPI SSObjNew(HSS hss, int type, float x1, float y1, float x2, float y2, int* id) {
    return SSWithWindow(hss, [&](ApiView& view) -> int32_t {
        if (const int32_t code = BeginCreate(view, x1, y1, x2, y2, id))
            return code;
        const int32_t kind = ObjectKindOfMode(type);
        // The polygon needs its own test because its code converts to a valid kind. Made here, it
        // would have no points.
        if (type == kPublicPolygon || kind == -1)
            return SSErrorInvalidObjectType;
        // The pins last until the lambda returns, so they cover the adding, the filling and the
        // last search for the object.
        ViewCallPins pins(view);
        return CreateObject(view, kind, x1, y1, x2, y2, id, NoFill);
    });
}

int32_t ZTAPI SSObjNewPolygon(HSS hss, float x1, float y1, float x2, float y2, int* id, const int* points,
                              int count, int closed) {
    return SSWithWindow(hss, [&](ApiView& view) -> int32_t {
        if (const int32_t code = BeginCreate(view, x1, y1, x2, y2, id))
            return code;
        // All arguments are checked before the object is made, so bad points never cause one to be
        // added and taken off again.
        if (const int32_t code = CheckPolygon(points, count))
            return code;
        ViewCallPins pins(view);
        // The code of `SetPoints` becomes the fill's answer: if it is not 0, `CreateObject`
        // removes the new polygon and returns that code.
        return CreateObject(view, kObjPolygon, x1, y1, x2, y2, id, [&](GraphicObject& object) {
            return object.SetPoints(reinterpret_cast<const POINT*>(points), count, closed);
        });
    });
}

int32_t ZTAPI SSObjNewPicture(HSS hss, float x1, float y1, float x2, float y2, int* id,
                              struct HMETAFILE__* metafile, int mapMode, int extentX, int extentY) {
    return SSWithWindow(hss, [&](ApiView& view) -> int32_t {
        if (const int32_t code = BeginCreate(view, x1, y1, x2, y2, id))
            return code;
        if (const int32_t code = CheckMetafile(metafile, extentX, extentY))
            return code;
        ViewCallPins pins(view);
        // The casts lose nothing, because `CheckMetafile` has refused extents outside 16 bits.
        const ObjectMetafile picture{metafile, mapMode, int16_t(extentX), int16_t(extentY), true};
        return CreateObject(view, kObjPicture, x1, y1, x2, y2, id,
                            [&](GraphicObject& object) { return object.SetMetafile(picture); });
    });
}

//===-- Finding and walking ------------------------------------------------===//

int32_t ZTAPI SSObjFirstID(HSS hss, int* id) {
    // Starts a walk that `SSObjNextID` continues in the order of the sheet's list. An empty sheet
    // and a view without a sheet both answer that no object was found.
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (id == nullptr)
            return SSErrorBadArgument;
        const CSSSheet* sheet = view.GetSheet();
        const GraphicObject* first = sheet ? sheet->Objects().GetHead() : nullptr;
        if (first == nullptr)
            return SSErrorObjectNotFound;
        *id = first->GetId();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjNextID(HSS hss, int id, int* nextId) {
    // The last object and an unknown id give the same code, which is how a walk ends. A host that
    // deletes objects while walking has to ask for the next id before it deletes the current one.
    return OnObject(hss, id, [&](GraphicObject& object) -> int32_t {
        if (nextId == nullptr)
            return SSErrorBadArgument;
        const GraphicObject* next = object.GetNext();
        if (next == nullptr)
            return SSErrorObjectNotFound;
        *nextId = next->GetId();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjNameToID(HSS hss, const char* name, int* id) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (name == nullptr || id == nullptr)
            return SSErrorBadArgument;
        const CSSSheet* sheet = view.GetSheet();
        // Only the shown sheet is searched, so a name used on another sheet of the workbook is not
        // found.
        const GraphicObject* found = sheet ? sheet->Objects().FindByName(name) : nullptr;
        if (found == nullptr)
            return SSErrorObjectNotFound;
        *id = found->GetId();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjGetType(HSS hss, int id, int* type) {
    return OnObject(hss, id, [&](GraphicObject& object) -> int32_t {
        if (type == nullptr)
            return SSErrorBadArgument;
        *type = PublicObjectType(object.GetType());
        return SSErrorNone;
    });
}

//===-- Selection and order ------------------------------------------------===//

int32_t ZTAPI SSObjSetSelection(HSS hss, int id) {
    return SSWithPinnedObject(hss, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        // Changing the selection may reach the host and cost the object its life, so nothing after
        // this line uses it; the repaint needs only the pinned view.
        view.GetSelection().SelectObject(&object);
        view.GetModelView()->MarkSelectionRepaint();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjAddSelection(HSS hss, int id) {
    return SSWithPinnedObject(hss, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        // Differs from `SSObjSetSelection` only in adding to the selection; here too the object is
        // not used again after this call.
        view.GetSelection().AddObject(&object);
        view.GetModelView()->MarkSelectionRepaint();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjGetSelectionCount(HSS hss, int* count) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (count == nullptr)
            return SSErrorBadArgument;
        *count = view.GetSelection().CountObjects();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjGetSelection(HSS hss, int index, int* id) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (id == nullptr)
            return SSErrorBadArgument;
        const CSSSelection& selection = view.GetSelection();
        // The index counts from 0: with two objects selected, 0 and 1 are answered and 2 is
        // refused. An empty selection refuses every index.
        if (index < 0 || index >= selection.CountObjects())
            return SSErrorObjectNotFound;
        const GraphicObject* object = selection.GetObjectAt(index);
        if (object == nullptr)
            return SSErrorObjectNotFound;
        *id = object->GetId();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjBringToFront(HSS hss) {
    // There is no id to look up, so only the view is pinned; the view settles what moves and its
    // code goes back unchanged.
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t { return view.BringToFront(); });
}

int32_t ZTAPI SSObjSendToBack(HSS hss) {
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t { return view.SendToBack(); });
}

//===-- Position -----------------------------------------------------------===//

int32_t ZTAPI SSObjSetPos(HSS hss, int id, float x1, float y1, float x2, float y2) {
    return SSWithWindowObject(hss, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        if (const int32_t code = CheckCoords(x1, y1, x2, y2))
            return code;
        // Pinned only after the coordinates are accepted but before the layout is updated, the
        // first step here that may lead to the host.
        ViewCallPins pins(view);
        view.UpdatePane();
        // The views are told twice: here while the object still has its old position, and again
        // once it has the new one. If it vanishes during this first round, it is not touched any
        // more.
        if (!TellObjectChanged(view, &object))
            return SSErrorObjectNotFound;
        const int32_t code = object.SetPos(view.GetObjectAnchorView(), x1, y1, x2, y2);
        // Told even when `SetPos` failed, and the answer is ignored: the result of the call is
        // that of the move, not whether the object outlived the news.
        TellObjectChanged(view, &object);
        return code;
    });
}

int32_t ZTAPI SSObjGetPos(HSS hss, int id, float* x1, float* y1, float* x2, float* y2) {
    return SSWithWindowObject(hss, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        if (!x1 || !y1 || !x2 || !y2)
            return SSErrorBadArgument;
        ViewCallPins pins(view);
        view.UpdatePane();
        // Updating the layout may have cost the object, so it is looked for before its position is
        // read. Only its address is used for that.
        if (!StillShown(view, &object))
            return SSErrorObjectNotFound;
        object.GetPos(*x1, *y1, *x2, *y2);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjPosToTwips(HSS hss, float x1, float y1, float x2, float y2, int* x, int* y, int* width,
                              int* height, int* shown) {
    return SSWithWindow(hss, [&](ApiView& view) -> int32_t {
        if (!x || !y || !width || !height || !shown)
            return SSErrorBadArgument;
        if (const int32_t code = CheckCoords(x1, y1, x2, y2))
            return code;
        ViewCallPins pins(view);
        view.UpdatePane();
        // The answers are gathered in locals and copied out together at the end, so a failing
        // conversion leaves all five of the host's variables as they were.
        int32_t left = 0, top = 0, across = 0, down = 0;
        BOOL isShown = FALSE;
        const int32_t code = view.ObjPosToTwips(x1, y1, x2, y2, left, top, across, down, isShown);
        if (code != SSErrorNone)
            return code;
        *x = left;
        *y = top;
        *width = across;
        *height = down;
        *shown = isShown ? 1 : 0;
        return SSErrorNone;
    });
}

//===-- Contents -------------------------------------------------------------===//

int32_t ZTAPI SSSetObjValue(HSS hss, int id, int value) {
    return OnObject(hss, id, [&](GraphicObject& object) { return object.SetValue(value); });
}

int32_t ZTAPI SSGetObjValue(HSS hss, int id, int* value) {
    return OnObject(hss, id, [&](GraphicObject& object) -> int32_t {
        if (value == nullptr)
            return SSErrorBadArgument;
        // Read into a local so that the host's variable changes only on success;
        // `SSObjGetItemCount` does the same.
        int32_t read = 0;
        const int32_t code = object.GetValue(read);
        if (code == SSErrorNone)
            *value = read;
        return code;
    });
}

int32_t ZTAPI SSObjSetCell(HSS hss, int id, int linkType, int row, int col) {
    return SSWithPinnedObject(hss, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        // `SSCheckRowCol` works on copies, and it is these copies, not the host's arguments, that
        // are packed below. They count from 0, as the 1 added in `SSObjGetCell` shows.
        int32_t cellRow = row;
        int32_t cellCol = col;
        if (const int32_t code = SSCheckRowCol(cellRow, cellCol))
            return code;
        if (linkType < 0 || linkType >= kLinkTypeCount)
            return SSErrorBadArgument;
        // Comes after both argument checks, so a refused cell or link type does not mark the
        // workbook modified.
        if (!MarkBookChanged(view, &object))
            return SSErrorObjectNotFound;
        // The row takes the low 16 bits and the column the high ones: row 4 and column 2, counted
        // from 0, give 0x00020004. Narrowing to 16 bits first keeps a negative number's sign bits
        // out of the other half, and widening before the shift keeps it unsigned.
        const uint32_t cell = uint32_t(uint16_t(cellRow)) | (uint32_t(uint16_t(cellCol)) << 16);
        return object.SetCellLink(linkType, cell);
    });
}

int32_t ZTAPI SSObjGetCell(HSS hss, int id, int* linkType, int* row, int* col) {
    return OnObject(hss, id, [&](GraphicObject& object) -> int32_t {
        if (!linkType || !row || !col)
            return SSErrorBadArgument;
        // The packed cell is taken apart the way `SSObjSetCell` put it together, and 1 is added to
        // each half: 0x00020004 is answered as row 5, column 3.
        int32_t type = 0;
        uint32_t cell = 0;
        const int32_t code = object.GetCellLink(type, cell);
        if (code != SSErrorNone)
            return code;
        *linkType = type;
        *row = int32_t(cell & 0xFFFF) + 1;
        *col = int32_t(cell >> 16) + 1;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSObjGetItemCount(HSS hss, int id, int* count) {
    return OnObject(hss, id, [&](GraphicObject& object) -> int32_t {
        if (count == nullptr)
            return SSErrorBadArgument;
        int32_t read = 0;
        const int32_t code = object.GetItemCount(read);
        if (code == SSErrorNone)
            *count = read;
        return code;
    });
}

int32_t ZTAPI SSSetObjItem(HSS hss, int id, int item, const char* text) {
    // Item number and text go to the object as given, and its code is the answer; adding,
    // inserting and deleting items work the same way.
    return OnObject(hss, id, [&](GraphicObject& object) { return object.SetItem(item, text); });
}

int32_t ZTAPI SSGetObjItem(HSS hss, int id, int item, char* buffer, int size) {
    return ReadIntoBuffer(hss, id, buffer, size,
                          [&](GraphicObject& object, uint32_t room) { return object.GetItem(item, buffer, room); });
}

int32_t ZTAPI SSObjAddItem(HSS hss, int id, const char* text) {
    return OnObject(hss, id, [&](GraphicObject& object) { return object.AddItem(text); });
}

int32_t ZTAPI SSObjInsertItem(HSS hss, int id, int item, const char* text) {
    return OnObject(hss, id, [&](GraphicObject& object) { return object.InsertItem(item, text); });
}

int32_t ZTAPI SSObjDeleteItem(HSS hss, int id, int item) {
    return OnObject(hss, id, [&](GraphicObject& object) { return object.DeleteItem(item); });
}

int32_t ZTAPI SSSetObjItems(HSS hss, int id, const char* text) {
    return OnObject(hss, id, [&](GraphicObject& object) { return object.SetItems(text); });
}

int32_t ZTAPI SSGetObjItems(HSS hss, int id, char* buffer, int size) {
    return ReadIntoBuffer(hss, id, buffer, size,
                          [&](GraphicObject& object, uint32_t room) { return object.GetItems(buffer, room); });
}

int32_t ZTAPI SSSetObjText(HSS hss, int id, const char* text) {
    // Unlike the item functions, this one marks the workbook changed before the object gets its
    // text.
    return ChangeObjectText(hss, id, [&](GraphicObject& object) { return object.SetText(text); });
}

int32_t ZTAPI SSGetObjText(HSS hss, int id, char* buffer, int size) {
    return ReadIntoBuffer(hss, id, buffer, size,
                          [&](GraphicObject& object, uint32_t room) { return object.GetText(buffer, room); });
}

//===-- Name and visibility --------------------------------------------------===//

int32_t ZTAPI SSSetObjName(HSS hss, int id, const char* name) {
    return SSWithPinnedObject(hss, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        // The name is checked before the workbook is marked, as `SetName` gives no code by which a
        // refusal could be reported later.
        if (const int32_t code = CheckArgumentText(name, SSErrorStringTooLong))
            return code;
        if (!MarkBookChanged(view, &object))
            return SSErrorObjectNotFound;
        object.SetName(name);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetObjName(HSS hss, int id, char* buffer, int size) {
    // Buffer and size are not checked here but handed to `CopyTextToBuffer`, whose code is the
    // answer.
    return OnObject(hss, id, [&](GraphicObject& object) { return CopyTextToBuffer(buffer, object.GetName(), size); });
}

int32_t ZTAPI SSSetObjVisible(HSS hss, int id, int visible) {
    return OnObject(hss, id, [&](GraphicObject& object) -> int32_t {
        // Any value other than 0 shows the object, so setting 5 reads back as 1 through
        // `SSGetObjVisible`.
        object.SetVisible(visible != 0);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetObjVisible(HSS hss, int id, int* visible) {
    return OnObject(hss, id, [&](GraphicObject& object) -> int32_t {
        if (visible == nullptr)
            return SSErrorBadArgument;
        *visible = object.IsVisible() ? 1 : 0;
        return SSErrorNone;
    });
}

//===-- Polygon points and pictures ------------------------------------------===//

int32_t ZTAPI SSObjSetPolygonPoints(HSS hss, int id, const int* points, int count, int closed) {
    return SSWithPinnedObject(hss, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        // The type is tested before the points, so another kind of object is reported as such even
        // when the points are bad too.
        if (object.GetType() != kObjPolygon)
            return SSErrorInvalidObjectType;
        if (const int32_t code = CheckPolygon(points, count))
            return code;
        const int32_t code = object.SetPoints(reinterpret_cast<const POINT*>(points), count, closed);
        // Only points that were accepted are announced. By then they are set, so it no longer
        // matters to the answer whether the object outlives the announcement.
        if (code == SSErrorNone)
            TellObjectChanged(view, &object);
        return code;
    });
}

int32_t ZTAPI SSObjSetPicture(HSS hss, int id, struct HMETAFILE__* metafile, int mapMode, int extentX,
                              int extentY) {
    return SSWithPinnedObject(hss, id, [&](ApiView& view, GraphicObject& object) -> int32_t {
        ObjectMetafile old;
        // The present metafile is read before it is replaced, because its handle is needed later
        // to delete it. A picture that does not hold its handle is refused, so the deletion below
        // never meets one.
        if (object.GetType() != kObjPicture || object.GetMetafile(old) != SSErrorNone || !old.holdsHandle)
            return SSErrorInvalidObjectType;
        if (const int32_t code = CheckMetafile(metafile, extentX, extentY))
            return code;
        const ObjectMetafile picture{metafile, mapMode, int16_t(extentX), int16_t(extentY), true};
        // On failure the old metafile is not deleted, and the views are told nothing.
        if (const int32_t code = object.SetMetafile(picture))
            return code;
        // Given its own metafile again, the picture keeps it: only one it no longer
        // holds may go.
        if (old.handle != nullptr && old.handle != metafile)
            ::DeleteMetaFile(old.handle);
        // Comes last, when the new metafile is in place and the old one is gone. A host that sets
        // the picture again from within this call therefore finds the new one as its old.
        TellObjectChanged(view, &object);
        return SSErrorNone;
    });
}

//===-- Tool modes -----------------------------------------------------------===//

int32_t ZTAPI SSGetMode(HSS hss, int* mode) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (mode == nullptr)
            return SSErrorBadArgument;
        *mode = ModeOfObjectKind(view.GetMode());
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetMode(HSS hss, int mode) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        const int32_t kind = ObjectKindOfMode(mode);
        // Modes 9 and 10 convert to 102 and 101, beyond the range 0 to 9, and so are tested by
        // name. An unknown mode has become -1 and fails all three tests. The polygon is allowed
        // here, though `SSObjNew` refuses it.
        const bool valid = (kind >= 0 && kind <= 9) || kind == kObjDropDown || kind == kObjCheckBox;
        if (!valid)
            return SSErrorBadArgument;
        ViewCallPins pins(view);
        return view.SetMode(kind);
    });
}

int32_t ZTAPI SSGetPolyEditMode(HSS hss, int* mode) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (mode == nullptr)
            return SSErrorBadArgument;
        *mode = view.GetPolyEditMode() ? 1 : 0;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetPolyEditMode(HSS hss, int mode) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        // Strict, unlike the visibility flag: 2 or -1 is refused, not taken as on.
        if (mode != 0 && mode != 1)
            return SSErrorBadArgument;
        view.SetPolyEditMode(mode);
        return SSErrorNone;
    });
}
