//===- control/automation_dispatch.cpp - The workbook automation class -----===//

#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/automation_dispatch.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "api/api_format_view.h"
#include "control/automation_arrays.h"
#include "control/automation_text.h"
#include "control/book_view_object.h"
#include "control/dual_objects.h"
#include "control/memory_blocks.h"
#include "control/cell_format_object.h"
#include "ctlframe/error_report.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/model_view.h"
#include "model/sheet.h"
#include "model/view_settings.h"
#include "view/sheet_view.h"

#include "zentab_h.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

//===-- Argument fetch ---------------------------------------------------------===//

namespace {

/// Reads the argument a VT_BYREF|VT_VARIANT chain ends at into value (a plain copy,
/// sharing its data); false for a null link or a chain deeper than kMaxReferenceDepth.
/// Each VARIANT is copied out by bytes: a script engine's variables are not always
/// aligned as a VARIANT needs.
bool FollowReferences(const void* source, VARIANT& value) noexcept {
    // The copy shares any string or object with the source VARIANT, so whoever receives value must
    // not clear it.
    std::memcpy(&value, source, sizeof(VARIANT));
    // Each turn follows one link. A chain of exactly kMaxReferenceDepth links still passes,
    // because the value reached at that depth is no reference and ends the loop; one link more
    // finds depth equal to the limit and fails. The limit also ends a chain that leads back to
    // itself.
    for (int depth = 0; V_VT(&value) == (VT_BYREF | VT_VARIANT); ++depth) {
        const void* next = V_VARIANTREF(&value);
        if (next == nullptr || depth == kMaxReferenceDepth) {
            return false;
        }
        std::memcpy(&value, next, sizeof(VARIANT));
    }
    return true;
}

} // namespace

// A plain property's get runs its route without a fetch, so the slots must hold valid empty
// VARIANTs from the start and not stray bytes.
DispArguments::DispArguments() noexcept {
    for (VARIANT& value : m_values) {
        VariantInit(&value);
    }
}

// Brings the caller's arguments into m_values in the order in which the member declares them. An
// argument that already has the declared type is shared with the caller, another is converted into
// a value this object owns, and m_converted records which is which for Free.
HRESULT DispArguments::Fetch(const DISPPARAMS* parameters, WORD flags, bool isProperty, UINT* argumentError,
                             const VARTYPE* declared, UINT count) noexcept {
    // Values owned from an earlier fetch are released before their slots are filled again.
    Free();
    // The count must match exactly: no parameter is optional here. Dispatch passes one less for
    // the get of an indexed property, whose last declared parameter is the value of a put.
    if (parameters->cArgs != count) {
        return DISP_E_BADPARAMCOUNT;
    }
    // Automation passes the new value of a property put as a named argument, so a put must carry
    // one name and any other call none. The name itself is not looked at; the values are taken by
    // position.
    const UINT namedExpected = (flags & DISPATCH_PROPERTYPUT) != 0 ? 1 : 0;
    if (parameters->cNamedArgs != namedExpected) {
        return DISP_E_NONAMEDARGS;
    }
    // One matching bit is enough. A caller that sets both DISPATCH_METHOD and
    // DISPATCH_PROPERTYGET, because its syntax cannot tell the two apart, is therefore accepted
    // for a method as well as for a property.
    const WORD needed = isProperty ? (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT) : DISPATCH_METHOD;
    if ((flags & needed) == 0) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // The count is stored before the loop so that Free reaches the converted slots even when a
    // later argument fails.
    m_count = count;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
        // rgvarg lists the arguments last to first. With three arguments, declared parameter 0 is
        // read from position 2, parameter 1 from position 1 and parameter 2 from position 0.
        const UINT position = count - 1 - i;
        VARIANT& target = m_values[i];
        VARIANT source;
        bool found = true;
        // A parameter declared as a reference to a VARIANT wants the reference itself, so its
        // chain is not followed; for every other declared type the value at the end of the chain
        // is what counts.
        if (declared[i] != (VT_BYREF | VT_VARIANT)) {
            found = FollowReferences(static_cast<const void*>(&parameters->rgvarg[position]), source);
        } else {
            std::memcpy(&source, static_cast<const void*>(&parameters->rgvarg[position]), sizeof(VARIANT));
        }
        if (found && (declared[i] == VT_VARIANT || declared[i] == V_VT(&source))) {
            // A plain copy shares the caller's data and is never released here; it takes
            // the whole VARIANT, whose union holds two pointers on a 64-bit build.
            std::memcpy(&target, &source, sizeof(VARIANT));
        } else if (SUCCEEDED(result)) {
            // Conversion is tried only while no argument has failed, so result and argumentError
            // describe the first failure in declared order. The position reported is the index in
            // rgvarg, counted from the last argument, as IDispatch::Invoke defines it. Later
            // arguments of the right type are still copied.
            const HRESULT changed =
                found ? VariantChangeType(&target, &source, 0, declared[i]) : DISP_E_TYPEMISMATCH;
            if (FAILED(changed)) {
                result = changed;
                if (argumentError != nullptr) {
                    *argumentError = position;
                }
            } else {
                // The conversion may have allocated a string or taken a reference to an object, so
                // from here on this slot must be cleared by Free.
                m_converted[i] = true;
            }
        }
        // VARIANT_TRUE is -1, while the engine functions are handed 1 for true. The change is made
        // in the slot's own copy, so the caller's VARIANT keeps its value; routes may rely on a
        // fetched boolean being 0 or 1.
        if (declared[i] == VT_BOOL && V_VT(&target) == VT_BOOL) {
            V_BOOL(&target) = V_BOOL(&target) != 0 ? 1 : 0;
        }
    }
    return result;
}

// Returns the slots to the empty state. A failed clear is reported, but the loop goes on so that
// the remaining slots are released too.
HRESULT DispArguments::Free() noexcept {
    HRESULT result = S_OK;
    for (UINT i = 0; i < m_count; ++i) {
        // A slot that was copied plainly still points at the caller's string or object; clearing
        // it would free data the caller goes on using.
        if (m_converted[i]) {
            const HRESULT cleared = VariantClear(&m_values[i]);
            if (FAILED(cleared)) {
                result = cleared;
            }
        }
        // VariantInit overwrites the type without freeing anything, which is right for shared
        // slots and for those just cleared.
        VariantInit(&m_values[i]);
        m_converted[i] = false;
    }
    m_count = 0;
    return result;
}

//===-- Small utilities ----------------------------------------------------------===//

int WideStrLen(const wchar_t* text) noexcept {
    // A null pointer counts as an empty text; otherwise the units before the terminator are
    // counted, so a surrogate pair counts as two.
    int length = 0;
    while (text != nullptr && text[length] != L'\0') {
        ++length;
    }
    return length;
}

// Orders two terminated texts by their UTF-16 units, with no regard to case or locale. The units
// are compared as unsigned 16-bit numbers, and the sign of the answer gives the order, 0 meaning
// equal. Neither pointer may be null.
int WideCompare(const wchar_t* a, const wchar_t* b) noexcept {
    for (;; ++a, ++b) {
        const int difference = static_cast<int>(static_cast<uint16_t>(*a)) - static_cast<uint16_t>(*b);
        // Testing for the end in one text is enough: if only b ended here the difference would be
        // nonzero, and if only a ended it would be negative.
        if (difference != 0 || *a == L'\0') {
            return difference;
        }
    }
}

// Without a VARIANT from outside the holder works on its own m_own and clears it at the end.
VariantHolder::VariantHolder() noexcept : m_value(&m_own), m_owns(true) {
    VariantInit(&m_own);
}

// Wraps a VARIANT that lives elsewhere. With owns false the destructor leaves it alone; with owns
// true its contents are cleared but its storage stays the caller's. m_own is initialised in either
// case, though m_value does not point at it here.
VariantHolder::VariantHolder(VARIANT* value, bool owns) noexcept : m_value(value), m_owns(owns) {
    VariantInit(&m_own);
}

VariantHolder::~VariantHolder() {
    if (m_owns) {
        VariantClear(m_value);
    }
}

// The value is converted in a local copy, so the held VARIANT keeps its type. On success out gets
// 1 or 0 in place of VARIANT_TRUE's -1; on failure it is left as it was. A boolean owns no memory,
// so the copy needs no clearing.
HRESULT VariantHolder::GetBool(BOOL* out) const noexcept {
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT changed = VariantChangeType(&copy, m_value, 0, VT_BOOL);
    if (SUCCEEDED(changed)) {
        *out = V_BOOL(&copy) != 0 ? 1 : 0;
    }
    return changed;
}

HRESULT VariantHolder::GetShort(short* out) const noexcept {
    VARIANT copy;
    VariantInit(&copy);
    // A number that does not fit 16 bits makes the conversion fail, and out then keeps its earlier
    // value.
    const HRESULT changed = VariantChangeType(&copy, m_value, 0, VT_I2);
    if (SUCCEEDED(changed)) {
        *out = V_I2(&copy);
    }
    return changed;
}

HRESULT VariantHolder::GetText(char* buffer, int size) const noexcept {
    VARIANT copy;
    VariantInit(&copy);
    // A held BSTR is read in place, which saves a copy; any other type is turned into text in copy
    // first, and text then points there.
    const VARIANT* text = m_value;
    if (V_VT(m_value) != VT_BSTR) {
        const HRESULT changed = VariantChangeType(&copy, m_value, 0, VT_BSTR);
        if (FAILED(changed)) {
            return changed;
        }
        text = &copy;
    }
    const BSTR wide = V_BSTR(text);
    // A null BSTR is a valid empty text in automation, so its length is taken as 0. SysStringLen
    // gives the stored length and does not search for a terminator.
    CopyAnsiTextFit(wide, wide != nullptr ? static_cast<int>(SysStringLen(wide)) : 0, CP_ACP, buffer, size);
    // Frees the text made by a conversion; when the held BSTR was used directly, copy is still
    // empty and this does nothing.
    VariantClear(&copy);
    return S_OK;
}

HRESULT VariantHolder::SetText(const char* text) noexcept {
    BSTR wide = nullptr;
    // Null and "" are both passed on as null, so they are handled alike. The new string is made
    // before the old value is cleared: when memory runs out the holder still has what it held.
    const HRESULT made = BstrFromAnsi(text != nullptr && *text != '\0' ? text : nullptr, &wide);
    if (FAILED(made)) {
        return made;
    }
    VariantClear(m_value);
    V_VT(m_value) = VT_BSTR;
    V_BSTR(m_value) = wide;
    return S_OK;
}

//===-- The member table ----------------------------------------------------------===//

bool IsModuleInSafeMode() noexcept {
    // One bit of the module-wide safety word decides, so the answer holds for every object of the
    // module at once.
    return (GetModuleSafetyWord() & kSafetySafeForScripting) != 0;
}

// The kind tells Dispatch how to fetch. A Property needs no arguments for a get and its value for
// a put; an Indexed property has its indexes for a get and the value after them for a put; a
// Method has the same parameters in every call.
enum class MemberKind : uint8_t { Method, Property, Indexed };

namespace {

// The bits of BookMember::flags. Invoke tests kRunTimeOnly and Dispatch the others, in a fixed
// order: what is refused before the fetch answers the same whatever arguments came with it, while
// a refusal after the fetch gives way to an argument error.
enum MemberFlag : uint8_t {
    kRunTimeOnly = 1,        ///< refused in design mode
    kSafeModeRefused = 2,    ///< refused in safe mode after the fetch
    kSafeModeFirst = 4,      ///< refused in safe mode before the fetch
    kGetOnly = 8,            ///< anything but a get is no member, before the fetch
    kPutTakesReference = 16, ///< a put by reference is a put
    kOdbcCall = 32,          ///< marks the cached ODBC error stale
};

} // namespace

/// One call of a member: what the route reads and writes.
struct MemberCall {
    // The fields live as long as the single call in Dispatch. result points at Invoke's aligned
    // local VARIANT, already given the member's result type, and is null when the caller wants no
    // result of a member that has none.
    BookAutomation& book;
    bool isGet;
    DispArguments& arguments;
    VARIANT* result;
    /// A nonzero engine code, raised once when the route returns.
    int engineCode = 0;
    /// Every boolean result goes here and becomes VARIANT_TRUE or VARIANT_FALSE at the end.
    LONG booleanResult = 0;

    // The view handle is asked for at each use, so a route that changes the object's view works
    // with the new one afterwards.
    HSS View() const noexcept { return book.Api().View(); }
};

using MemberRoute = HRESULT (*)(MemberCall&);

// One row of the member table. The route reads its arguments by position and with the types
// promised here, so a row's parameter list and its route must be changed together: reading V_R8
// from a slot declared VT_I4 would read other bytes.
struct BookMember {
    DISPID id;
    const wchar_t* name;
    MemberKind kind;
    uint8_t flags;
    VARTYPE result;
    MemberRoute route;
    /// The declared parameters: a property's index parameters, then its value.
    std::array<VARTYPE, kMaxMemberParameters> parameters;
    // Counts the used entries of parameters, including the value of a put. Entries past the count
    // are not read.
    UINT count;
};

namespace {

/// An integer argument as the engine takes it, whatever 32-bit or smaller type it was
/// fetched to.
int IntegerOf(const VARIANT& value) noexcept {
    // The type in the slot is the declared one, set by Fetch. A VT_UI4 keeps its bits, so
    // 0xFFFFFFFF becomes -1. The last case covers VT_I4 and also any type not listed, for which
    // the low 32 bits of the union are read.
    switch (V_VT(&value)) {
    case VT_I2:
        return V_I2(&value);
    case VT_BOOL:
        return V_BOOL(&value);
    case VT_UI4:
        return static_cast<int>(V_UI4(&value));
    default:
        return V_I4(&value);
    }
}

// Reads the first Count arguments as integers. Some routes ask for more than their leading numbers
// so that positions in the array equal positions in the argument list; an entry that stands for a
// text then holds meaningless bits and must not be used.
template <size_t Count>
std::array<int, Count> IndexArguments(MemberCall& call) noexcept {
    std::array<int, Count> indexes{};
    for (size_t i = 0; i < Count; ++i) {
        indexes[i] = IntegerOf(call.arguments[static_cast<UINT>(i)]);
    }
    return indexes;
}

// The type of the variable whose address the engine function gets: double for VT_R8 and int for
// everything else, booleans included.
template <VARTYPE Type>
using EngineValue = std::conditional_t<Type == VT_R8, double, int>;

// Puts a get's value where Dispatch expects it. A boolean is not written to the VARIANT here but
// to booleanResult, since the engine's 1 must become VARIANT_TRUE, which is -1. The result VARIANT
// must exist, which Invoke sees to for every get.
template <VARTYPE Type>
void StoreResult(MemberCall& call, EngineValue<Type> value) noexcept {
    if constexpr (Type == VT_BOOL) {
        call.booleanResult = value != 0 ? 1 : 0;
    } else if constexpr (Type == VT_R8) {
        V_R8(call.result) = value;
    } else {
        V_I4(call.result) = value;
    }
}

template <VARTYPE Type>
EngineValue<Type> ArgumentValue(const VARIANT& value) noexcept {
    if constexpr (Type == VT_R8) {
        return V_R8(&value);
    } else {
        return IntegerOf(value);
    }
}

// A read-only member is declared with nullptr in place of its setter. Testing the type at compile
// time lets the route drop the put branch, which would not compile with a null function.
template <auto Function>
constexpr bool kMissing = std::is_null_pointer_v<decltype(Function)>;

/// A text property of the engine route with Count integer index parameters; Set null
/// for a read-only one.
template <size_t Count, auto Get, auto Set>
HRESULT TextMember(MemberCall& call) {
    // The index arguments come first, so argument Count is the new text of a put. For TextRC with
    // Count 2, arguments 0 and 1 are row and column and argument 2 is the text; a plain property
    // has Count 0 and its text is argument 0.
    const auto indexes = IndexArguments<Count>(call);
    if (call.isGet) {
        std::string text;
        // ReadEngineText supplies the buffer and its size and the lambda only makes the engine
        // call, so the room for a text is decided in one place. std::apply spreads the indexes
        // between the view and the buffer.
        call.engineCode = ReadEngineText(text, [&](char* buffer, int size) {
            return std::apply([&](auto... index) { return Get(call.View(), index..., buffer, size); },
                              indexes);
        });
        // After an engine error S_OK is returned on purpose: Dispatch looks at engineCode first
        // and raises the error from it, so the HRESULT of a route matters only for failures that
        // are not the engine's.
        return call.engineCode == 0 ? BstrFromAnsi(text.c_str(), &V_BSTR(call.result)) : S_OK;
    }
    if constexpr (kMissing<Set>) {
        return DISP_E_MEMBERNOTFOUND;
    } else {
        // The text is narrowed into a string that lives until the engine call below has returned,
        // because the engine is given a pointer into it.
        const std::string text = AnsiFromBstr(V_BSTR(&call.arguments[Count]));
        call.engineCode =
            std::apply([&](auto... index) { return Set(call.View(), index..., text.c_str()); }, indexes);
        return S_OK;
    }
}

/// A number or boolean property of the engine route, as TextMember.
template <VARTYPE Type, size_t Count, auto Get, auto Set>
HRESULT ValueMember(MemberCall& call) {
    const auto indexes = IndexArguments<Count>(call);
    if (call.isGet) {
        // The value starts at zero, so the result is defined even when the engine reports an error
        // and writes nothing.
        EngineValue<Type> value{};
        call.engineCode =
            std::apply([&](auto... index) { return Get(call.View(), index..., &value); }, indexes);
        StoreResult<Type>(call, value);
        return S_OK;
    }
    if constexpr (kMissing<Set>) {
        return DISP_E_MEMBERNOTFOUND;
    } else {
        const auto value = ArgumentValue<Type>(call.arguments[Count]);
        call.engineCode =
            std::apply([&](auto... index) { return Set(call.View(), index..., value); }, indexes);
        return S_OK;
    }
}

/// A method of the engine route whose Count parameters are all integers or booleans.
template <size_t Count, auto Function>
HRESULT EngineMethod(MemberCall& call) {
    // Every argument is passed by value as an int, so this route fits functions without
    // out-parameters, texts or fractions; those go through Forward.
    const auto arguments = IndexArguments<Count>(call);
    call.engineCode = std::apply([&](auto... value) { return Function(call.View(), value...); }, arguments);
    return S_OK;
}

/// A member whose value is one part of a tuple of Count integers that the engine reads
/// and writes whole: a put reads the tuple first (an error of the read is raised and
/// nothing is written) and writes it back with the member's part replaced.
template <VARTYPE Type, size_t Part, size_t Count, auto Get, auto Set>
HRESULT TupleMember(MemberCall& call) {
    // All Count parts are read by one engine call whose out-parameters are the array's elements in
    // order. Taking Col as an example, with Part 1 and the active cell at row 3, column 2, parts
    // becomes {3, 2}.
    std::array<int, Count> parts{};
    call.engineCode = std::apply([&](auto&... part) { return Get(call.View(), &part...); }, parts);
    if (call.isGet) {
        StoreResult<Type>(call, parts[Part]);
        return S_OK;
    }
    // Writing back after a failed read would replace the other parts with zeros. With the parts
    // {3, 2}, a put of Col = 5 changes parts[1] and writes (3, 5), so the row stays as it was.
    if (call.engineCode == 0) {
        parts[Part] = ArgumentValue<Type>(call.arguments[0]);
        call.engineCode = std::apply([&](auto... part) { return Set(call.View(), part...); }, parts);
    }
    return S_OK;
}

// Shortens the table rows for the common case of two parts, such as row and column or first and
// count.
template <VARTYPE Type, size_t Part, auto Get, auto Set>
constexpr MemberRoute PairMember = &TupleMember<Type, Part, 2, Get, Set>;

/// The font of the selection: a get reads every attribute (SSGetFont) and answers one;
/// a put writes the one attribute under its mask bit, without reading first.
enum class FontPart { Size, Bold, Italic, Underline, Strikeout, Color, CharSet };

// Part picks the place in the arrays below and Mask the attribute the engine is to change. The two
// are given separately in the table and must belong together: Size goes with 2, Bold with 4,
// Italic with 8, Underline with 16, Strikeout with 32, Color with 64 and CharSet with 512.
template <VARTYPE Type, FontPart Part, int Mask>
HRESULT FontMember(MemberCall& call) {
    if (call.isGet) {
        std::string name;
        int charSet = 0, size = 0, bold = 0, italic = 0, underline = 0, strikeout = 0, outline = 0,
            shadow = 0;
        unsigned long color = 0;
        call.engineCode = ReadEngineText(name, [&](char* buffer, int bufferSize) {
            return SSGetFont(call.View(), buffer, bufferSize, &charSet, &size, &bold, &italic, &underline,
                             &strikeout, &color, &outline, &shadow);
        });
        // The order is that of FontPart, whose value is used as the index here and in the put
        // below; a new part must be added in both places at the same position.
        const int values[] = {size, bold, italic, underline, strikeout, static_cast<int>(color), charSet};
        StoreResult<Type>(call, values[static_cast<int>(Part)]);
        return S_OK;
    }
    // The unnamed attributes stay zero. They are passed along because the function takes all of
    // them, but the mask holds a single bit and so they are not applied.
    int values[7] = {};
    values[static_cast<int>(Part)] = ArgumentValue<Type>(call.arguments[0]);
    // The engine's order differs from FontPart: the character set, values[6], comes before the
    // size, and the colour comes last. The empty name is ignored too, as bit 1, which stands for
    // the name, is not in Mask.
    call.engineCode = SSSetFontProperty(call.View(), Mask, "", values[6], values[0], values[1], values[2],
                                        values[3], values[4], static_cast<unsigned long>(values[5]));
    return S_OK;
}

/// The alignment of the selection: a get reads all of it; a put writes one part under
/// its mask bit, without reading first.
template <VARTYPE Type, int Part, int Mask>
HRESULT AlignmentMember(MemberCall& call) {
    // The get fills four parts while the put passes three, so the fourth is not reachable through
    // this route. Parts 0, 1 and 2 are HAlign, WordWrap and VAlign and go with the mask bits 1, 2
    // and 4.
    int parts[4] = {};
    if (call.isGet) {
        call.engineCode = SSGetAlignment(call.View(), &parts[0], &parts[1], &parts[2], &parts[3]);
        StoreResult<Type>(call, parts[Part]);
        return S_OK;
    }
    parts[Part] = ArgumentValue<Type>(call.arguments[0]);
    call.engineCode = SSSetAlignmentProperty(call.View(), Mask, parts[0], parts[1], parts[2]);
    return S_OK;
}

/// IterationEnabled, IterationMax and IterationMaxChange: parts of one setting.
template <int Part>
HRESULT IterationMember(MemberCall& call) {
    // All three settings are read first for a get and for a put, since SSSetIteration takes them
    // together and a put must hand back the two it does not change.
    int enabled = 0;
    unsigned short maxIterations = 0;
    double maxChange = 0;
    call.engineCode = SSGetIteration(call.View(), &enabled, &maxIterations, &maxChange);
    if (call.isGet) {
        if constexpr (Part == 0) {
            call.booleanResult = enabled != 0 ? 1 : 0;
        } else if constexpr (Part == 1) {
            V_I4(call.result) = maxIterations;
        } else {
            V_R8(call.result) = maxChange;
        }
        return S_OK;
    }
    // With a failed read the other two settings are unknown, so nothing is written; Dispatch
    // raises the code that is already in the call.
    if (call.engineCode != 0) {
        return S_OK;
    }
    // The engine reports the limit as an unsigned short but takes an int, so it is widened without
    // a sign and a host's larger value reaches the engine uncut, to be judged there.
    int newMax = maxIterations;
    if constexpr (Part == 0) {
        enabled = IntegerOf(call.arguments[0]);
    } else if constexpr (Part == 1) {
        newMax = V_I4(&call.arguments[0]);
    } else {
        maxChange = V_R8(&call.arguments[0]);
    }
    call.engineCode = SSSetIteration(call.View(), enabled, newMax, maxChange);
    return S_OK;
}

/// SelStartRow, SelStartCol, SelEndRow and SelEndCol: a corner of the first selected range.
template <int Corner>
HRESULT SelectionCorner(MemberCall& call) {
    // The corners are in the order first row, first column, last row, last column, so SelStartRow
    // is 0, SelStartCol 1, SelEndRow 2 and SelEndCol 3. Index 0 asks for the first selected range.
    int corners[4] = {};
    call.engineCode = SSGetSelection(call.View(), 0, &corners[0], &corners[1], &corners[2], &corners[3]);
    if (call.isGet) {
        V_I4(call.result) = corners[Corner];
        return S_OK;
    }
    // The three other corners are written back as read. With rows 2 to 5 and columns 1 to 3
    // selected, SelEndRow = 9 calls SSSetSelection with 2, 1, 9, 3.
    if (call.engineCode == 0) {
        corners[Corner] = V_I4(&call.arguments[0]);
        call.engineCode = SSSetSelection(call.View(), corners[0], corners[1], corners[2], corners[3]);
    }
    return S_OK;
}

/// ColWidth, RowHeight, ColWidthTwips, ColHidden and RowHidden: a get of one column or
/// row, a put through the range form with first = last (and, for the sizes, the
/// default-size flag FALSE).
template <VARTYPE Type, auto Get, auto Set, bool WithDefaultFlag>
HRESULT OneOfRangeMember(MemberCall& call) {
    // The column or row number is argument 0 and a put's value argument 1. A get passes one index
    // to the engine and a put passes the same index twice, as a range of one.
    const int index = IntegerOf(call.arguments[0]);
    if (call.isGet) {
        int value = 0;
        call.engineCode = Get(call.View(), index, &value);
        StoreResult<Type>(call, value);
        return S_OK;
    }
    const int value = ArgumentValue<Type>(call.arguments[1]);
    // The size setters have a last parameter that asks for the default size and the hidden setters
    // lack it, so the two calls differ in length and the choice is made at compile time.
    if constexpr (WithDefaultFlag) {
        call.engineCode = Set(call.View(), index, index, value, FALSE);
    } else {
        call.engineCode = Set(call.View(), index, index, value);
    }
    return S_OK;
}

/// The no-argument engine methods (the format and transaction commands, Recalc, ...).
template <int (*Function)(HSS)>
HRESULT PlainMethod(MemberCall& call) {
    call.engineCode = Function(call.View());
    return S_OK;
}

/// One argument of an engine call, in the type the Workbook API function declares:
/// numbers and colours from their fetched VARIANT, text narrowed into a string of
/// its own, and an out-parameter a local whose value the caller's reference gets
/// when the call succeeds.
template <class Parameter>
struct EngineArgument {
    // float and double are read straight from the VARIANT, so the table must declare exactly R4 or
    // R8 for such a parameter. Every other type goes through IntegerOf and is then cast, which
    // covers enumerations and unsigned types.
    explicit EngineArgument(const VARIANT& value) noexcept {
        if constexpr (std::is_same_v<Parameter, float>) {
            m_value = V_R4(&value);
        } else if constexpr (std::is_same_v<Parameter, double>) {
            m_value = V_R8(&value);
        } else {
            m_value = static_cast<Parameter>(IntegerOf(value));
        }
    }
    Parameter Pass() noexcept { return m_value; }
    // Does nothing for a value parameter; it exists so that ForwardTo can call StoreBack on each
    // argument alike.
    void StoreBack(VARIANT&) noexcept {}

private:
    Parameter m_value{};
};

// This full specialisation takes precedence over the one for pointers below, which would otherwise
// treat a text parameter as an output of one character. The string is a member, so the pointer
// from Pass stays valid for as long as the argument object lives.
template <>
struct EngineArgument<const char*> {
    explicit EngineArgument(const VARIANT& value) : m_text(AnsiFromBstr(V_BSTR(&value))) {}
    const char* Pass() noexcept { return m_text.c_str(); }
    void StoreBack(VARIANT&) noexcept {}

private:
    std::string m_text;
};

template <class Target>
struct EngineArgument<Target*> {
    /// Starts from the caller's value: some out-parameters are in-out (Draw's counts).
    explicit EngineArgument(const VARIANT& reference) noexcept {
        // A null reference means the host does not want this output. The engine still gets a valid
        // address, m_value, holding zero, and StoreBack then drops what was written.
        if (V_BYREF(&reference) == nullptr) {
            return;
        }
        // The type of the reference is the one the table declares and need not be the engine's: an
        // int output may be declared I2Ref or BRef and is converted in both directions. A type not
        // listed here starts at zero and is not stored back.
        switch (V_VT(&reference)) {
        case VT_BYREF | VT_I4:
            m_value = static_cast<Target>(*V_I4REF(&reference));
            break;
        case VT_BYREF | VT_I2:
            m_value = static_cast<Target>(*V_I2REF(&reference));
            break;
        case VT_BYREF | VT_R4:
            m_value = static_cast<Target>(*V_R4REF(&reference));
            break;
        case VT_BYREF | VT_R8:
            m_value = static_cast<Target>(*V_R8REF(&reference));
            break;
        case VT_BYREF | VT_BOOL:
            // A boolean is passed in as 1 or 0, the form Fetch gives to booleans passed by value.
            m_value = static_cast<Target>(*V_BOOLREF(&reference) != 0 ? 1 : 0);
            break;
        default:
            break;
        }
    }
    Target* Pass() noexcept { return &m_value; }
    /// Writes the value through the caller's reference, in the reference's own type.
    void StoreBack(VARIANT& reference) noexcept {
        if (V_BYREF(&reference) == nullptr) {
            return;
        }
        // The reference's type fixes the size of the write, so exactly the caller's variable is
        // overwritten: two bytes for I2 and boolean, four for I4 and R4, eight for R8.
        switch (V_VT(&reference)) {
        case VT_BYREF | VT_I4:
            *V_I4REF(&reference) = static_cast<LONG>(m_value);
            break;
        case VT_BYREF | VT_I2:
            *V_I2REF(&reference) = static_cast<SHORT>(m_value);
            break;
        case VT_BYREF | VT_R4:
            *V_R4REF(&reference) = static_cast<float>(m_value);
            break;
        case VT_BYREF | VT_R8:
            *V_R8REF(&reference) = static_cast<double>(m_value);
            break;
        case VT_BYREF | VT_BOOL:
            *V_BOOLREF(&reference) = m_value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        default:
            break;
        }
    }
    Target Value() const noexcept { return m_value; }

private:
    Target m_value{};
};

/// A window, device-context or metafile handle that crossed the automation boundary
/// as a 32-bit integer: such handles keep their meaning in 32 bits and are widened
/// back with their sign (as WindowFromLong does).
template <class Handle>
struct HandleArgument {
    // The cast to LONG_PTR extends the sign. On a 64-bit build 0x80001234 becomes
    // 0xFFFFFFFF80001234, while 0x00011234 stays as it is.
    explicit HandleArgument(const VARIANT& value) noexcept
        : m_handle(reinterpret_cast<Handle>(static_cast<LONG_PTR>(IntegerOf(value)))) {}
    Handle Pass() noexcept { return m_handle; }
    void StoreBack(VARIANT&) noexcept {}

private:
    Handle m_handle;
};

// Windows handles are pointer types, so without these three specialisations they would match the
// one for Target* and be passed as the address of a local. Any further handle type used in a
// forwarded function needs one as well.
template <>
struct EngineArgument<HWND> : HandleArgument<HWND> {
    using HandleArgument::HandleArgument;
};
template <>
struct EngineArgument<HDC> : HandleArgument<HDC> {
    using HandleArgument::HandleArgument;
};
template <>
struct EngineArgument<HMETAFILE> : HandleArgument<HMETAFILE> {
    using HandleArgument::HandleArgument;
};

// Argument n of the member goes to the engine parameter n places after the view. The table row
// must therefore list its parameters in the function's order, with a reference wherever the
// function takes an output pointer.
template <class... Parameters, size_t... Index>
HRESULT ForwardTo(MemberCall& call, int(ZTAPI* function)(HSS, Parameters...), std::index_sequence<Index...>) {
    // The tuple keeps all converted arguments alive across the call and the store-back, so the
    // text pointers and output addresses handed out by Pass remain valid.
    std::tuple<EngineArgument<Parameters>...> arguments{EngineArgument<Parameters>(call.arguments[Index])...};
    call.engineCode = function(call.View(), std::get<Index>(arguments).Pass()...);
    // Outputs reach the host only on success, so a failed call leaves every variable the host
    // passed by reference as it was.
    if (call.engineCode == 0) {
        (std::get<Index>(arguments).StoreBack(call.arguments[Index]), ...);
    }
    return S_OK;
}

/// A method of the engine route: the member's parameters are the function's after
/// the view, out-parameters included.
template <auto Function>
HRESULT Forward(MemberCall& call) {
    // The function's type is taken apart by calling a generic lambda with it, which deduces the
    // parameter list. A function whose signature does not begin with HSS, or does not return int,
    // is refused at compile time.
    return [&]<class... Parameters>(int(ZTAPI*)(HSS, Parameters...)) {
        return ForwardTo(call, Function, std::index_sequence_for<Parameters...>{});
    }(Function);
}

/// A method of the engine route with a 32-bit integer result: the function's last
/// parameter, a pointer, receives it.
template <auto Function>
HRESULT ForwardWithResult(MemberCall& call) {
    return [&]<class... Parameters>(int(ZTAPI*)(HSS, Parameters...)) {
        // The last engine parameter is no argument of the member, so the member has one parameter
        // less. SSNextColPageBreak with an index and an output, for example, gives count 1:
        // argument 0 is the index and the output becomes the result.
        constexpr size_t count = sizeof...(Parameters) - 1;
        return [&]<size_t... Index>(std::index_sequence<Index...>) {
            using Types = std::tuple<Parameters...>;
            std::tuple<EngineArgument<std::tuple_element_t<Index, Types>>...> arguments{
                EngineArgument<std::tuple_element_t<Index, Types>>(call.arguments[Index])...};
            // The variable gets the type the output pointer points at and starts at zero. Whatever
            // that type is, the result is stored as a 32-bit integer, so such members are declared
            // with the result type I4 in the table.
            std::remove_pointer_t<std::tuple_element_t<count, Types>> result{};
            call.engineCode = Function(call.View(), std::get<Index>(arguments).Pass()..., &result);
            if (call.engineCode == 0) {
                (std::get<Index>(arguments).StoreBack(call.arguments[Index]), ...);
            }
            // Written after a failure too, where it does no harm: Dispatch raises the engine's
            // code and the call as a whole fails.
            V_I4(call.result) = static_cast<LONG>(result);
            return S_OK;
        }
        (std::make_index_sequence<count>{});
    }(Function);
}

/// A dialog of the engine route opened on the page or pages the host names.
template <int (*Function)(HSS, int)>
HRESULT PagesDialog(MemberCall& call) {
    // The argument is declared VT_UI4, so a set of page bits with the highest one set is fetched
    // without an overflow and passed on with the same bits.
    call.engineCode = Function(call.View(), IntegerOf(call.arguments[0]));
    return S_OK;
}

/// A text property whose index is a text (a defined name).
template <auto Get, auto Set>
HRESULT NamedTextMember(MemberCall& call) {
    // The index is a text here, so IndexArguments does not fit. The name is argument 0 and a put's
    // text argument 1, both narrowed into strings that outlive the engine calls.
    const std::string name = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    if (call.isGet) {
        std::string text;
        call.engineCode = ReadEngineText(
            text, [&](char* buffer, int size) { return Get(call.View(), name.c_str(), buffer, size); });
        return call.engineCode == 0 ? BstrFromAnsi(text.c_str(), &V_BSTR(call.result)) : S_OK;
    }
    const std::string text = AnsiFromBstr(V_BSTR(&call.arguments[1]));
    call.engineCode = Set(call.View(), name.c_str(), text.c_str());
    return S_OK;
}

/// PaletteEntry[index]: one entry of the palette, read and written as a run of one.
HRESULT PaletteEntryMember(MemberCall& call) {
    // The 1 in both calls is the number of entries, which is why the address of a single colour
    // will do as the array.
    const int index = IntegerOf(call.arguments[0]);
    unsigned long color = 0;
    if (call.isGet) {
        call.engineCode = SSGetPaletteEntry(call.View(), index, 1, &color);
        V_I4(call.result) = static_cast<LONG>(color);
        return S_OK;
    }
    // The colour arrives as a signed integer. The step through uint32_t keeps its 32 bits as they
    // are, with no sign carried into a wider type.
    color = static_cast<unsigned long>(static_cast<uint32_t>(IntegerOf(call.arguments[1])));
    call.engineCode = SSSetPaletteEntry(call.View(), index, 1, &color);
    return S_OK;
}

/// ObjCellType, ObjCellRow and ObjCellCol of an object: parts of the object's link to
/// a cell, which the engine reads and writes whole.
template <int Part>
HRESULT ObjectCellMember(MemberCall& call) {
    // The object's id is argument 0, and the part's new value argument 1. The three parts are the
    // link's type, row and column, in that order.
    const int id = IntegerOf(call.arguments[0]);
    int parts[3] = {};
    call.engineCode = SSObjGetCell(call.View(), id, &parts[0], &parts[1], &parts[2]);
    if (call.isGet) {
        V_I4(call.result) = parts[Part];
        return S_OK;
    }
    // When the link cannot be read, for instance because of the id, nothing is written and the
    // read's error is raised. Otherwise two parts go back unchanged beside the new one.
    if (call.engineCode == 0) {
        parts[Part] = IntegerOf(call.arguments[1]);
        call.engineCode = SSObjSetCell(call.View(), id, parts[0], parts[1], parts[2]);
    }
    return S_OK;
}

/// LineStyle, LineColor and LineWeight: a get reads the line of the selected objects
/// whole and answers one part; a put writes the one part under its mask bit, without
/// reading first.
template <int Part, int Mask>
HRESULT LineMember(MemberCall& call) {
    // The parts are style, colour and weight. The colour goes through a variable of its own on a
    // get because the engine writes it as an unsigned long and the array holds ints.
    int parts[3] = {};
    if (call.isGet) {
        unsigned long color = 0;
        call.engineCode = SSGetLineStyle(call.View(), &parts[0], &color, &parts[2]);
        parts[1] = static_cast<int>(color);
        V_I4(call.result) = parts[Part];
        return S_OK;
    }
    parts[Part] = IntegerOf(call.arguments[0]);
    // The two parts that were not given are zero and are passed under a mask that does not name
    // them.
    call.engineCode =
        SSSetLineStyleProperty(call.View(), Mask, parts[0], static_cast<unsigned long>(parts[1]), parts[2]);
    return S_OK;
}

/// DataTransferHeadings: whether the data-transfer range's first row and column name
/// its fields; the view's own flag.
HRESULT DataTransferHeadingsMember(MemberCall& call) {
    // SSWithPinnedView turns the handle into the view and holds it while the body runs; a handle
    // it refuses gives its own code without calling the body. A body that worked answers 0.
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        // A reference, so the assignments below change the view's own flag word. Only the one bit
        // is set or cleared; the other bits of the word belong to other settings.
        uint16_t& flags = view.GetModelView()->GetWindowInfo().windowFlags;
        if (call.isGet) {
            call.booleanResult = (flags & kDataTransferHeadings) != 0 ? 1 : 0;
        } else if (V_BOOL(&call.arguments[0]) != 0) {
            flags = static_cast<uint16_t>(flags | kDataTransferHeadings);
        } else {
            flags = static_cast<uint16_t>(flags & ~kDataTransferHeadings);
        }
        return 0;
    });
    return S_OK;
}

/// WantAllWindowInfoChanges: the view's flag that the designer also sets.
HRESULT WantAllWindowInfoChangesMember(MemberCall& call) {
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        // The get looks at the bit in the view's settings itself, while the put goes through the
        // view's setter so that whatever depends on the setting is handled there.
        if (call.isGet) {
            const uint16_t flags = view.GetModelView()->GetSettings().permissionFlags;
            call.booleanResult = (flags & kWantAllWindowInfoChanges) != 0 ? 1 : 0;
        } else {
            view.SetSharesSettings(V_BOOL(&call.arguments[0]) != 0 ? TRUE : FALSE);
        }
        return 0;
    });
    return S_OK;
}

/// SheetSelected[sheet]: whether a sheet's tab is among the selected ones. The sheet
/// the view shows stays selected: a put that would deselect it does nothing.
HRESULT SheetSelectedMember(MemberCall& call) {
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        // A copy of its own, because SSCheckSheet takes the number by reference; what it leaves in
        // the variable is used from here on as the sheet's index.
        int32_t sheet = IntegerOf(call.arguments[0]);
        if (const int32_t code = SSCheckSheet(view, sheet)) {
            return code;
        }
        if (call.isGet) {
            call.booleanResult = view.GetModelView()->GetWindowInfo().IsSheetSelected(sheet) ? 1 : 0;
            return 0;
        }
        const bool selected = V_BOOL(&call.arguments[1]) != 0;
        // The shown sheet is looked up only to refuse deselecting it. The put then answers success
        // and changes nothing, so a host that clears all sheets in a loop ends with the shown one
        // still selected.
        const CSSSheet* shown = view.GetSheet();
        if (!selected && shown != nullptr && shown->GetIndex() == sheet) {
            return 0;
        }
        static_cast<CSSView&>(view).SetSheetSelected(sheet, selected);
        return 0;
    });
    return S_OK;
}

/// ObjCreatePicture: ObjNewPicture with the new object's id as the result.
HRESULT CreatePictureObject(MemberCall& call) {
    int id = 0;
    // The first four arguments are the anchor as single-precision numbers, which the table
    // declares as R4, so they can be read without a conversion.
    const auto number = [&](UINT index) { return V_R4(&call.arguments[index]); };
    const auto handle = [&](UINT index) {
        // Widens the handle with its sign, in the same way as HandleArgument does for the
        // forwarded ObjNewPicture.
        return reinterpret_cast<HMETAFILE>(static_cast<LONG_PTR>(IntegerOf(call.arguments[index])));
    };
    // The id is an output in the middle of the engine's parameters, not at their end, so
    // ForwardWithResult cannot be used and the call is written out.
    call.engineCode = SSObjNewPicture(call.View(), number(0), number(1), number(2), number(3), &id, handle(4),
                                      IntegerOf(call.arguments[5]), IntegerOf(call.arguments[6]),
                                      IntegerOf(call.arguments[7]));
    V_I4(call.result) = id;
    return S_OK;
}

/// TwipsToRow and TwipsToCol: the cell under a point on one axis.
template <bool Row>
HRESULT TwipsToIndex(MemberCall& call) {
    const int twips = IntegerOf(call.arguments[0]);
    int row = 0;
    int col = 0;
    // The engine answers row and column together. The distance on the axis that was not asked for
    // is given as 0 and its part of the answer is dropped. The horizontal distance comes first, so
    // a row is found with (0, twips).
    call.engineCode =
        Row ? SSTwipsToRC(call.View(), 0, twips, &row, &col) : SSTwipsToRC(call.View(), twips, 0, &row, &col);
    V_I4(call.result) = Row ? row : col;
    return S_OK;
}

//===-- Method bodies: memory blocks ----------------------------------------------===//

/// Hands a new block to the host as an id the table holds; a block the table cannot
/// hold is freed and answers "Insufficient memory.". A null block is the id 0.
int HandOutBlock(HGLOBAL block, LONG* id) noexcept {
    *id = 0;
    // No block is a valid answer, not an error: the host receives the id 0, and no entry is made
    // in the table.
    if (block == nullptr) {
        return 0;
    }
    // A host gets a 32-bit number instead of the handle, and the table keeps the link between the
    // two. From here the table holds the block until FreeMemoryBlock or ReleaseMemoryBlock takes
    // it out.
    const MemoryBlockId held = HoldMemoryBlock(block);
    if (held == 0) {
        // With no entry the host could never free the block, so it is freed here before the error
        // is reported.
        GlobalFree(block);
        return ZT_ERROR_NO_MEMORY;
    }
    *id = static_cast<LONG>(held);
    return 0;
}

/// The place of a 32-bit output the caller passed by reference; null without one.
LONG* LongOutput(VARIANT& reference) noexcept {
    return V_VT(&reference) == (VT_BYREF | VT_I4) ? V_I4REF(&reference) : nullptr;
}

/// GetTabbedText (range, values only, id out): the text's block, held for the host.
HRESULT GetTabbedTextMember(MemberCall& call) {
    const auto range = IndexArguments<5>(call);
    // The output is checked before the engine is asked, so that no text block is made for which
    // there is no place to store an id.
    LONG* output = LongOutput(call.arguments[5]);
    if (output == nullptr) {
        call.engineCode = ZT_ERROR_BAD_ARGUMENT;
        return S_OK;
    }
    void* block = nullptr;
    call.engineCode = SSGetTabbedText(call.View(), range[0], range[1], range[2], range[3], range[4], &block);
    if (call.engineCode == 0) {
        LONG id = 0;
        // The id stays 0 when the block could not be held, and that 0 is still stored: the host is
        // left with no stale id beside the error.
        call.engineCode = HandOutBlock(static_cast<HGLOBAL>(block), &id);
        *output = id;
    }
    return S_OK;
}

/// The workbook as a block for the host; reserved: zero bytes before it.
int WriteWorkbookBlock(MemberCall& call, LONG reserved, LONG* id) {
    void* block = nullptr;
    const int code = SSWriteToBlob(call.View(), &block, static_cast<unsigned int>(reserved));
    // The block belongs to this code once the engine has returned it, and HandOutBlock either
    // passes it to the table or frees it.
    return code != 0 ? code : HandOutBlock(static_cast<HGLOBAL>(block), id);
}

/// WriteToBlob (id out, reserved bytes).
HRESULT WriteToBlobMember(MemberCall& call) {
    LONG* output = LongOutput(call.arguments[0]);
    if (output == nullptr) {
        call.engineCode = ZT_ERROR_BAD_ARGUMENT;
        return S_OK;
    }
    LONG id = 0;
    // Argument 1 is the count of reserved bytes. Unlike GetTabbedText, this member writes the
    // host's variable only when the whole operation succeeded.
    call.engineCode = WriteWorkbookBlock(call, V_I4(&call.arguments[1]), &id);
    if (call.engineCode == 0) {
        *output = id;
    }
    return S_OK;
}

/// WriteToBlobEx (reserved bytes): the block's id as the result.
HRESULT WriteToBlobExMember(MemberCall& call) {
    // The same work as WriteToBlob, with the id as the result in place of an output, so there is
    // no reference to check.
    LONG id = 0;
    call.engineCode = WriteWorkbookBlock(call, V_I4(&call.arguments[0]), &id);
    V_I4(call.result) = id;
    return S_OK;
}

/// PrintDevMode: a get hands out a copy of the sheet's device mode (the sheet may free
/// its own at any time), 0 when it keeps none; a put hands a held block to the sheet,
/// which keeps it, so it leaves the table; 0 frees the sheet's.
HRESULT PrintDevModeMember(MemberCall& call) {
    if (call.isGet) {
        void* kept = nullptr;
        // The id 0 is set first because it is the answer for a sheet that keeps no device mode, in
        // which case the branch below returns without an error.
        V_I4(call.result) = 0;
        call.engineCode = SSGetPrintDevMode(call.View(), &kept);
        if (call.engineCode != 0 || kept == nullptr) {
            return S_OK;
        }
        HGLOBAL source = static_cast<HGLOBAL>(kept);
        // Every step below depends on the one before: each pointer is null when an earlier step
        // failed, so the single test of to covers an empty block, a failed allocation and a failed
        // lock.
        const SIZE_T size = GlobalSize(source);
        HGLOBAL copy = size != 0 ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
        const void* from = copy != nullptr ? GlobalLock(source) : nullptr;
        void* to = from != nullptr ? GlobalLock(copy) : nullptr;
        if (to == nullptr) {
            // Only what was reached is undone: the source is unlocked if it was locked and the
            // copy freed if it was allocated. The sheet's own block is not freed.
            if (from != nullptr) {
                GlobalUnlock(source);
            }
            if (copy != nullptr) {
                GlobalFree(copy);
            }
            call.engineCode = ZT_ERROR_NO_MEMORY;
            return S_OK;
        }
        std::memcpy(to, from, size);
        // Both blocks are unlocked before the copy is handed out, since the table and the host
        // deal with the handle and not with the locked address.
        GlobalUnlock(copy);
        GlobalUnlock(source);
        call.engineCode = HandOutBlock(copy, &V_I4(call.result));
        return S_OK;
    }
    const auto id = static_cast<MemoryBlockId>(V_I4(&call.arguments[0]));
    if (id == 0) {
        call.engineCode = SSSetPrintDevMode(call.View(), nullptr);
        return S_OK;
    }
    // An id the table does not know has no handle. It is refused here, so the sheet is not told to
    // keep a block that does not exist.
    HGLOBAL block = MemoryBlockHandle(id);
    if (block == nullptr) {
        call.engineCode = ZT_ERROR_BAD_ARGUMENT;
        return S_OK;
    }
    call.engineCode = SSSetPrintDevMode(call.View(), block);
    // After success the sheet owns the block, so the entry is removed without freeing the memory.
    // After a failure the id stays valid and the host can still free it.
    if (call.engineCode == 0) {
        ReleaseMemoryBlock(id);
    }
    return S_OK;
}

/// FreeMemoryBlock (id): frees a block the host was given.
HRESULT FreeMemoryBlockMember(MemberCall& call) {
    // The answer is false for an id the table does not hold, such as one freed before or one given
    // up to a sheet by PrintDevMode, and the host gets an argument error.
    if (!FreeMemoryBlock(static_cast<MemoryBlockId>(V_I4(&call.arguments[0])))) {
        call.engineCode = ZT_ERROR_BAD_ARGUMENT;
    }
    return S_OK;
}

//===-- Method bodies: tab-separated text --------------------------------------------===//

/// The text of a global memory block widened into a new BSTR of the size the
/// conversion reports (null for an empty text); the block is freed on every path.
/// 0, 1 when it cannot be locked, 3 when no BSTR can be had.
int BstrFromTextBlock(HGLOBAL block, BSTR* out) noexcept {
    *out = nullptr;
    if (block == nullptr) {
        return 0;
    }
    // Frees the block when the function returns. It is made before the block is locked and every
    // later exit unlocks first, so the block is no longer locked when it is freed.
    struct Freed {
        HGLOBAL block;
        ~Freed() { GlobalFree(block); }
    } freed{block};
    const SIZE_T size = GlobalSize(block);
    const char* text = static_cast<const char*>(GlobalLock(block));
    if (text == nullptr) {
        return ZT_ERROR_GENERAL;
    }
    // The search for the terminator is limited to the size of the block, so a text that fills it
    // without a terminator is not read past its end.
    const size_t length = strnlen(text, size);
    int code = 0;
    if (length > static_cast<size_t>(INT_MAX)) {
        code = ZT_ERROR_NO_MEMORY;
    } else if (length > 0) {
        const int bytes = static_cast<int>(length);
        // The first conversion only counts the UTF-16 units, and the BSTR is allocated with
        // exactly that many. In a double-byte code page the count can be less than the number of
        // bytes, so length would not do.
        const int wide = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
        BSTR made = wide > 0 ? SysAllocStringLen(nullptr, static_cast<UINT>(wide)) : nullptr;
        if (made == nullptr) {
            code = ZT_ERROR_NO_MEMORY;
        } else {
            MultiByteToWideChar(CP_ACP, 0, text, bytes, made, wide);
            *out = made;
        }
    }
    GlobalUnlock(block);
    return code;
}

/// The tab-separated text of a range widened into a BSTR.
int RangeText(MemberCall& call, int row1, int col1, int row2, int col2, int valuesOnly, BSTR* text) {
    // The engine allocates the block and this function takes it over; BstrFromTextBlock frees it,
    // whether or not a BSTR could be made.
    void* block = nullptr;
    const int code = SSGetTabbedText(call.View(), row1, col1, row2, col2, valuesOnly, &block);
    return code != 0 ? code : BstrFromTextBlock(static_cast<HGLOBAL>(block), text);
}

/// Clip and ClipValues: a get gives the first selected range as text; a put pastes
/// the text at the active cell and selects what it filled (an empty text fills
/// nothing and leaves the selection).
template <int ValuesOnly>
HRESULT ClipMember(MemberCall& call) {
    if (call.isGet) {
        // Index 0 limits the text to the first range of a selection that has several. With an
        // error in the selection no text is asked for, and the result keeps the null text it
        // started with.
        int corners[4] = {};
        call.engineCode = SSGetSelection(call.View(), 0, &corners[0], &corners[1], &corners[2], &corners[3]);
        if (call.engineCode == 0) {
            call.engineCode = RangeText(call, corners[0], corners[1], corners[2], corners[3], ValuesOnly,
                                        &V_BSTR(call.result));
        }
        return S_OK;
    }
    const std::string text = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    int row = 0;
    int col = 0;
    // The text's first cell goes to the active cell, which need not be the first cell of the
    // selection.
    call.engineCode = SSGetActiveCell(call.View(), &row, &col);
    if (call.engineCode != 0) {
        return S_OK;
    }
    int rows = 0;
    int cols = 0;
    call.engineCode = SSSetTabbedText(call.View(), row, col, &rows, &cols, ValuesOnly, text.c_str());
    // The engine reports how many rows and columns it filled. From the active cell at row 2,
    // column 3, a text of 4 rows and 2 columns selects rows 2 to 5 and columns 3 to 4. Zero rows
    // or columns would give a range that ends before it starts, so then the selection is left
    // alone.
    if (call.engineCode == 0 && rows > 0 && cols > 0) {
        call.engineCode = SSSetSelection(call.View(), row, col, row + rows - 1, col + cols - 1);
    }
    return S_OK;
}

/// GetTabbedTextEx (range, values only): the text as the result.
HRESULT GetTabbedTextExMember(MemberCall& call) {
    // The fifth number is the values-only flag, fetched as a boolean and read as 0 or 1 with the
    // four corners of the range.
    const auto range = IndexArguments<5>(call);
    call.engineCode = RangeText(call, range[0], range[1], range[2], range[3], range[4], &V_BSTR(call.result));
    return S_OK;
}

/// SetTabbedTextEx (start row, start column, values only, text): the range filled as
/// a ZtRangeRef.
HRESULT SetTabbedTextExMember(MemberCall& call) {
    const auto start = IndexArguments<3>(call);
    const std::string text = AnsiFromBstr(V_BSTR(&call.arguments[3]));
    int rows = 0;
    int cols = 0;
    // The member has the flag third and the text fourth, whereas the engine wants the two counts
    // before the flag, so start[2] is passed after them.
    call.engineCode = SSSetTabbedText(call.View(), start[0], start[1], &rows, &cols, start[2], text.c_str());
    if (call.engineCode != 0) {
        return S_OK;
    }
    IDispatch* range = nullptr;
    // The last cell is the first one plus the count less one. A start at row 3 with 2 rows filled
    // gives rows 3 to 4. The new object's only reference passes to the host with the result.
    if (FAILED(NewRangeRefObject(start[0], start[1], start[0] + rows - 1, start[1] + cols - 1, &range))) {
        return E_OUTOFMEMORY;
    }
    V_DISPATCH(call.result) = range;
    return S_OK;
}

//===-- Method bodies: arrays ----------------------------------------------------------===//

/// Most sort keys an array may hold.
constexpr int64_t kMaxSortKeys = 256;
/// Most points a polygon takes.
constexpr int64_t kMaxPolygonPoints = 8191;

/// The sort keys of an argument: one integer, or a one-dimensional array of at most
/// kMaxSortKeys integers (16-bit, 32-bit or VARIANTs holding them, as VBScript and
/// JScript build arrays). 0 or "Invalid argument.".
int SortKeysOf(const VARIANT& argument, std::vector<int>& keys) {
    // The parameter is declared VT_VARIANT, so Fetch passes it on with whatever type it has and
    // this function must look at the type itself.
    if (V_VT(&argument) == VT_I2 || V_VT(&argument) == VT_I4) {
        keys.push_back(IntegerOf(argument));
        return 0;
    }
    SAFEARRAY* array = nullptr;
    // The element type of an array must match exactly, so the three accepted kinds are tried in
    // turn and the first match is kept. If none fits, array stays null and the check of the
    // extents below refuses it.
    for (const VARTYPE element : {VT_I2, VT_I4, VT_VARIANT}) {
        if (array == nullptr) {
            array = ArrayOfArgument(argument, element);
        }
    }
    ArrayExtent extent;
    // The limit is applied before any memory is reserved, so an array with a huge extent costs
    // nothing. An empty array passes and gives no keys.
    if (!ArrayExtents(array, 1, &extent) || extent.Count() > kMaxSortKeys) {
        return ZT_ERROR_BAD_ARGUMENT;
    }
    keys.reserve(static_cast<size_t>(extent.Count()));
    for (int64_t offset = 0; offset < extent.Count(); ++offset) {
        // lower + offset is computed in 64 bits and is at most the upper bound, so it fits back
        // into a LONG. For an array from 1 to 3 the indexes read are 1, 2 and 3.
        LONG index = static_cast<LONG>(extent.lower + offset);
        VARIANT key;
        // Conversion to 16 bits fails for a larger number or a text that is no number, and the
        // whole argument is then refused instead of being sorted by fewer keys than the host gave.
        if (FAILED(ArrayElementAs(array, &index, VT_I2, key))) {
            return ZT_ERROR_BAD_ARGUMENT;
        }
        keys.push_back(V_I2(&key));
    }
    return 0;
}

/// Sort (range, by rows, keys).
HRESULT SortMember(MemberCall& call) {
    // The first four numbers are the range and the fifth is the by-rows flag; the keys are
    // argument 5. A bad key argument is reported before the engine is called.
    const auto range = IndexArguments<5>(call);
    std::vector<int> keys;
    call.engineCode = SortKeysOf(call.arguments[5], keys);
    if (call.engineCode == 0) {
        call.engineCode = SSSort(call.View(), range[0], range[1], range[2], range[3], range[4], keys.data(),
                                 static_cast<int>(keys.size()));
    }
    return S_OK;
}

/// The cells of a range and the elements of a two-dimensional array, walked together
/// from their first corners until either ends.
struct ArrayCopy {
    // The sheet number is kept as the host gave it, since the copy calls the engine's public
    // functions, which check and convert it again for each cell.
    int sheet = 0;
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0; // 1-based, checked
    SAFEARRAY* array = nullptr;
    // The first dimension of the array runs along the rows and the second along the columns.
    ArrayExtent rows, cols;
};

/// Checks the array, then the view, the range and the sheet of CopyDataFromArray and
/// CopyDataToArray: 0, or the code that refuses them.
int StartArrayCopy(MemberCall& call, ArrayCopy& copy) {
    // Arguments 0 to 4 are the sheet and the four corners, 5 is the values-only flag, which the
    // callers read, and 6 is the array, which must hold VARIANTs.
    const auto numbers = IndexArguments<5>(call);
    copy.array = ArrayOfArgument(call.arguments[6], VT_VARIANT);
    ArrayExtent extents[2];
    // Checked before the view, so a call with both a bad array and a bad range reports the array.
    if (!ArrayExtents(copy.array, 2, extents)) {
        return ZT_ERROR_BAD_ARRAY;
    }
    copy.rows = extents[0];
    copy.cols = extents[1];
    return SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        // SSCheckRange takes the corners by reference and leaves them counted from 0. That is why
        // 1 is added below: the cell functions used in the walk count from 1.
        int32_t row1 = numbers[1], col1 = numbers[2], row2 = numbers[3], col2 = numbers[4];
        if (const int32_t code = SSCheckRange(row1, col1, row2, col2)) {
            return code;
        }
        int32_t sheet = numbers[0];
        // Any refusal of the sheet becomes an argument error here, whatever code the check itself
        // gave.
        if (SSCheckSheet(view, sheet) != 0) {
            return ZT_ERROR_BAD_ARGUMENT;
        }
        copy.sheet = numbers[0];
        copy.firstRow = row1 + 1;
        copy.firstCol = col1 + 1;
        copy.lastRow = row2 + 1;
        copy.lastCol = col2 + 1;
        return 0;
    });
}

/// Calls visit(row, col, indexes) for each cell and element the copy pairs, until it
/// answers nonzero; that code, or 0.
template <class Visit>
int WalkArrayCopy(const ArrayCopy& copy, Visit&& visit) {
    // Offsets, not indexes, count the steps: an array may end at the largest index.
    const int64_t rows = std::min<int64_t>(copy.lastRow - copy.firstRow + 1, copy.rows.Count());
    // The smaller extent wins on each axis separately. A range of 3 rows and 5 columns with an
    // array of 10 by 2 elements pairs 3 rows and 2 columns; cells and elements beyond that are not
    // touched. An empty dimension gives no steps at all.
    const int64_t cols = std::min<int64_t>(copy.lastCol - copy.firstCol + 1, copy.cols.Count());
    for (int64_t row = 0; row < rows; ++row) {
        for (int64_t col = 0; col < cols; ++col) {
            // The array keeps its own lower bounds, so its index and the cell number run side by
            // side: with lower bounds of 0 and a range starting at row 5, element 0 goes with row
            // 5 and element 1 with row 6.
            LONG indexes[2] = {static_cast<LONG>(copy.rows.lower + row),
                               static_cast<LONG>(copy.cols.lower + col)};
            if (const int code = visit(copy.firstRow + static_cast<int>(row),
                                       copy.firstCol + static_cast<int>(col), indexes)) {
                return code;
            }
        }
    }
    return 0;
}

/// CopyDataFromArray (sheet, range, values only, array): each element as text, stored
/// as a value or entered as typed.
HRESULT CopyDataFromArrayMember(MemberCall& call) {
    ArrayCopy copy;
    call.engineCode = StartArrayCopy(call, copy);
    if (call.engineCode != 0) {
        return S_OK;
    }
    // Read after the checks. The flag chooses the engine function for every cell of the copy.
    const bool valuesOnly = IntegerOf(call.arguments[5]) != 0;
    call.engineCode = WalkArrayCopy(copy, [&](int row, int col, LONG* indexes) -> int {
        VARIANT element;
        // An element that has no text form, such as an object without a default value, ends the
        // walk with an argument error. The cells visited before it have been written by then.
        if (FAILED(ArrayElementAs(copy.array, indexes, VT_BSTR, element))) {
            return ZT_ERROR_BAD_ARGUMENT;
        }
        const std::string text = AnsiFromBstr(V_BSTR(&element));
        // The narrowed text is a copy, so the converted BSTR is freed before the engine is called
        // and there is one exit less to think of.
        VariantClear(&element);
        // SSSetTextSRC stores the text as it stands, while SSSetEntrySRC treats it like something
        // typed into the cell, so "12" can become a number.
        return valuesOnly ? SSSetTextSRC(call.View(), copy.sheet, row, col, text.c_str())
                          : SSSetEntrySRC(call.View(), copy.sheet, row, col, text.c_str());
    });
    return S_OK;
}

/// Room for a cell's text in CopyDataToArray: 255 bytes and the terminator.
constexpr int kArrayTextSize = 256;

/// CopyDataToArray (sheet, range, values only, array): each cell's value as text, or
/// its formatted text, stored as a text element.
HRESULT CopyDataToArrayMember(MemberCall& call) {
    ArrayCopy copy;
    call.engineCode = StartArrayCopy(call, copy);
    if (call.engineCode != 0) {
        return S_OK;
    }
    const bool valuesOnly = IntegerOf(call.arguments[5]) != 0;
    call.engineCode = WalkArrayCopy(copy, [&](int row, int col, LONG* indexes) -> int {
        // A fresh buffer filled with zeros for each cell, so no text of the cell before can show
        // through.
        char text[kArrayTextSize] = {};
        const int code = valuesOnly
                             ? SSGetTextSRC(call.View(), copy.sheet, row, col, text, kArrayTextSize)
                             : SSGetFormattedTextSRC(call.View(), copy.sheet, row, col, text, kArrayTextSize);
        if (code != 0) {
            return code;
        }
        VARIANT element;
        VariantInit(&element);
        V_VT(&element) = VT_BSTR;
        if (FAILED(BstrFromAnsi(text, &V_BSTR(&element)))) {
            return ZT_ERROR_GENERAL;
        }
        // SafeArrayPutElement stores a copy in the array and releases what the element held
        // before, so the local VARIANT still owns its string and must be cleared afterwards.
        const HRESULT stored = SafeArrayPutElement(copy.array, indexes, &element);
        VariantClear(&element);
        return FAILED(stored) ? ZT_ERROR_GENERAL : 0;
    });
    return S_OK;
}

/// The points of a polygon from an X and a Y array (one-dimensional arrays of
/// VARIANTs of the same length) as (x, y) pairs. 0, 46 for another shape, 2 for
/// lengths that differ or pass the most a polygon takes, or an element that is no
/// number.
int PolygonPointsOf(const VARIANT& xs, const VARIANT& ys, std::vector<int>& points) {
    SAFEARRAY* xArray = ArrayOfArgument(xs, VT_VARIANT);
    SAFEARRAY* yArray = ArrayOfArgument(ys, VT_VARIANT);
    ArrayExtent xExtent, yExtent;
    // A null array, which is what ArrayOfArgument answers for anything but an array of VARIANTs,
    // is refused here together with arrays of another number of dimensions.
    if (!ArrayExtents(xArray, 1, &xExtent) || !ArrayExtents(yArray, 1, &yExtent)) {
        return ZT_ERROR_BAD_ARRAY;
    }
    const int64_t count = xExtent.Count();
    // Both tests come before the reserve, which therefore stays at 8191 * 2 = 16382 integers at
    // most.
    if (count != yExtent.Count() || count > kMaxPolygonPoints) {
        return ZT_ERROR_BAD_ARGUMENT;
    }
    points.reserve(static_cast<size_t>(count) * 2);
    for (int64_t i = 0; i < count; ++i) {
        // Each array is indexed from its own lower bound, so an X array from 0 to 3 pairs with a Y
        // array from 1 to 4.
        LONG xIndex = static_cast<LONG>(xExtent.lower + i);
        LONG yIndex = static_cast<LONG>(yExtent.lower + i);
        VARIANT x, y;
        if (FAILED(ArrayElementAs(xArray, &xIndex, VT_I4, x)) ||
            FAILED(ArrayElementAs(yArray, &yIndex, VT_I4, y))) {
            return ZT_ERROR_BAD_ARGUMENT;
        }
        // The engine reads the points as one flat run x0, y0, x1, y1 and so on, which is why the
        // pairs are interleaved. Converted integers own no memory, so x and y need no clearing.
        points.push_back(V_I4(&x));
        points.push_back(V_I4(&y));
    }
    return 0;
}

int PointCount(const std::vector<int>& points) noexcept {
    // points holds two numbers for each point, so three points are six entries and give 3.
    return static_cast<int>(points.size() / 2);
}

/// ObjNewPolygon (anchor, id out, X, Y, closed) and ObjCreatePolygon (anchor, X, Y,
/// closed), whose result is the id.
template <bool IdAsResult>
HRESULT NewPolygonMember(MemberCall& call) {
    // ObjNewPolygon has the id output at position 4, which moves the arrays to 5 and 6 and the
    // closed flag to 7. Without it they are at 4, 5 and 6. The anchor is at 0 to 3 in both.
    constexpr UINT kPoints = IdAsResult ? 4 : 5;
    std::vector<int> points;
    call.engineCode = PolygonPointsOf(call.arguments[kPoints], call.arguments[kPoints + 1], points);
    if (call.engineCode != 0) {
        return S_OK;
    }
    int id = 0;
    const auto anchor = [&](UINT index) { return V_R4(&call.arguments[index]); };
    call.engineCode =
        SSObjNewPolygon(call.View(), anchor(0), anchor(1), anchor(2), anchor(3), &id, points.data(),
                        PointCount(points), IntegerOf(call.arguments[kPoints + 2]));
    // With the id as a result it is stored at once and dropped by Dispatch on an error. With an
    // output the host's variable is written only after success and only if there is one.
    if constexpr (IdAsResult) {
        V_I4(call.result) = id;
    } else if (LONG* output = LongOutput(call.arguments[4]); call.engineCode == 0 && output != nullptr) {
        *output = id;
    }
    return S_OK;
}

/// ObjSetPolygonPoints (id, X, Y, closed).
HRESULT SetPolygonPointsMember(MemberCall& call) {
    std::vector<int> points;
    // The arrays are arguments 1 and 2 because the object's id comes first. Nothing is changed in
    // the object unless every point could be read.
    call.engineCode = PolygonPointsOf(call.arguments[1], call.arguments[2], points);
    if (call.engineCode == 0) {
        call.engineCode = SSObjSetPolygonPoints(call.View(), IntegerOf(call.arguments[0]), points.data(),
                                                PointCount(points), IntegerOf(call.arguments[3]));
    }
    return S_OK;
}

//===-- Method bodies: fonts -------------------------------------------------------------===//

/// A text output through the caller's BSTR reference: the engine writes into a
/// buffer of kTextResultSize bytes, and the caller's text is replaced only when the
/// call succeeded.
class TextOutput {
public:
    char* Buffer() noexcept { return m_text.data(); }
    // The size includes the room for the terminator, as the engine's functions count it.
    static constexpr int Size() noexcept { return kTextResultSize; }
    // c_str ends at the first zero byte, so the unused rest of the buffer is not part of the text.
    const char* Text() const noexcept { return m_text.c_str(); }
    /// Replaces the caller's BSTR with the text.
    HRESULT StoreBack(VARIANT& reference) const noexcept {
        // A host that passes no place for the text gets no error, since leaving out an output is
        // allowed.
        if (V_VT(&reference) != (VT_BYREF | VT_BSTR) || V_BSTRREF(&reference) == nullptr) {
            return S_OK;
        }
        BSTR made = nullptr;
        // The new BSTR is made before the caller's old one is freed; when memory runs out the
        // caller keeps a valid string.
        const HRESULT result = BstrFromAnsi(m_text.c_str(), &made);
        if (SUCCEEDED(result)) {
            SysFreeString(*V_BSTRREF(&reference));
            *V_BSTRREF(&reference) = made;
        }
        return result;
    }

private:
    // The full size is allocated at once and filled with zeros, so the engine has a writable
    // buffer and a call that writes nothing leaves an empty text.
    std::string m_text = std::string(static_cast<size_t>(kTextResultSize), '\0');
};

/// GetFont (name, size, bold, italic, underline, strikeout, colour, outline, shadow)
/// and GetFontEx, which has the character set after the name.
template <bool WithCharSet>
HRESULT GetFontMember(MemberCall& call) {
    // The attributes after the name, and after the character set if there is one, have the same
    // order in both members, so one offset serves: the size is argument 1 in GetFont and argument
    // 2 in GetFontEx.
    constexpr UINT kFirst = WithCharSet ? 2 : 1;
    TextOutput name;
    // The engine always wants a place for the character set. In GetFont there is no such argument,
    // so the name's reference is given only to construct the object: its type is not one
    // EngineArgument reads, which leaves a zero, and it is not stored back below.
    EngineArgument<int*> charSet(WithCharSet ? call.arguments[1] : call.arguments[0]);
    EngineArgument<int*> size(call.arguments[kFirst]);
    EngineArgument<int*> bold(call.arguments[kFirst + 1]);
    EngineArgument<int*> italic(call.arguments[kFirst + 2]);
    EngineArgument<int*> underline(call.arguments[kFirst + 3]);
    EngineArgument<int*> strikeout(call.arguments[kFirst + 4]);
    EngineArgument<unsigned long*> color(call.arguments[kFirst + 5]);
    EngineArgument<int*> outline(call.arguments[kFirst + 6]);
    EngineArgument<int*> shadow(call.arguments[kFirst + 7]);
    call.engineCode = SSGetFont(call.View(), name.Buffer(), name.Size(), charSet.Pass(), size.Pass(),
                                bold.Pass(), italic.Pass(), underline.Pass(), strikeout.Pass(), color.Pass(),
                                outline.Pass(), shadow.Pass());
    if (call.engineCode != 0) {
        return S_OK;
    }
    if constexpr (WithCharSet) {
        charSet.StoreBack(call.arguments[1]);
    }
    // Each store converts to the type of the host's own reference: the size to 16 bits, the styles
    // to VARIANT_TRUE or VARIANT_FALSE, the colour to 32 bits.
    size.StoreBack(call.arguments[kFirst]);
    bold.StoreBack(call.arguments[kFirst + 1]);
    italic.StoreBack(call.arguments[kFirst + 2]);
    underline.StoreBack(call.arguments[kFirst + 3]);
    strikeout.StoreBack(call.arguments[kFirst + 4]);
    color.StoreBack(call.arguments[kFirst + 5]);
    outline.StoreBack(call.arguments[kFirst + 6]);
    shadow.StoreBack(call.arguments[kFirst + 7]);
    // The name comes last because it is the only store that can fail; the numbers have reached the
    // host by then.
    return name.StoreBack(call.arguments[0]);
}

/// SetFont (name, size, bold, italic, underline, strikeout, colour, outline, shadow):
/// the engine's font has no outline or shadow.
HRESULT SetFontMember(MemberCall& call) {
    const std::string name = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    const auto value = [&](UINT index) { return IntegerOf(call.arguments[index]); };
    // The host's order is already the engine's, so arguments 1 to 6 are passed straight on.
    // Arguments 7 and 8, outline and shadow, are accepted for the shape of the call and not read.
    call.engineCode = SSSetFont(call.View(), name.c_str(), value(1), value(2), value(3), value(4), value(5),
                                static_cast<unsigned long>(static_cast<uint32_t>(value(6))));
    return S_OK;
}

/// Every attribute SetFontEx sets: name, character set, size, the four styles, colour.
constexpr int kSetFontExMask = 0x27F;

/// SetFontEx (name, character set, size, bold, italic, underline, strikeout, colour,
/// outline, shadow).
HRESULT SetFontExMember(MemberCall& call) {
    const std::string name = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    const auto value = [&](UINT index) { return IntegerOf(call.arguments[index]); };
    // The mask 0x27F is 512 + 64 + 32 + 16 + 8 + 4 + 2 + 1, the bits that the single font
    // properties use one at a time. Every attribute passed here is therefore applied, a zero
    // included.
    call.engineCode =
        SSSetFontProperty(call.View(), kSetFontExMask, name.c_str(), value(1), value(2), value(3), value(4),
                          value(5), value(6), static_cast<unsigned long>(static_cast<uint32_t>(value(7))));
    return S_OK;
}

/// FontName: the selection's font name; a put sets the name alone.
HRESULT FontNameMember(MemberCall& call) {
    if (call.isGet) {
        // The name does not fit FontMember, which answers integers, so the whole font is read
        // again here and all but the name is dropped.
        TextOutput name;
        int charSet = 0, size = 0, bold = 0, italic = 0, underline = 0, strikeout = 0, outline = 0,
            shadow = 0;
        unsigned long color = 0;
        call.engineCode = SSGetFont(call.View(), name.Buffer(), name.Size(), &charSet, &size, &bold, &italic,
                                    &underline, &strikeout, &color, &outline, &shadow);
        return call.engineCode == 0 ? BstrFromAnsi(name.Text(), &V_BSTR(call.result)) : S_OK;
    }
    const std::string name = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    // The mask 1 names the font name alone; the zeros after it stand for attributes the engine
    // leaves as they are.
    call.engineCode = SSSetFontProperty(call.View(), 1, name.c_str(), 0, 0, 0, 0, 0, 0, 0);
    return S_OK;
}

/// The workbook's default font as the engine reports it (size in twips).
struct DefaultFont {
    TextOutput name;
    int charSet = 0;
    int size = 0;
    // Returns the engine's code. The fields hold a font only when it is 0, so each user tests it
    // before reading them.
    int Read(HSS view) { return SSGetDefaultFont(view, name.Buffer(), name.Size(), &charSet, &size); }
};

/// Twips per point: SSSetDefaultFont takes a positive size in points.
constexpr int kTwipsPerPoint = 20;

/// GetDefaultFont (name, size) and GetDefaultFontEx (name, character set, size).
template <bool WithCharSet>
HRESULT GetDefaultFontMember(MemberCall& call) {
    DefaultFont font;
    call.engineCode = font.Read(call.View());
    if (call.engineCode != 0) {
        return S_OK;
    }
    // EngineArgument is used here for its store alone: the value is placed through Pass and then
    // written in the type of the host's reference. The size is handed out in twips, as the engine
    // reports it.
    EngineArgument<int*> size(call.arguments[WithCharSet ? 2 : 1]);
    *size.Pass() = font.size;
    size.StoreBack(call.arguments[WithCharSet ? 2 : 1]);
    if constexpr (WithCharSet) {
        EngineArgument<int*> charSet(call.arguments[1]);
        *charSet.Pass() = font.charSet;
        charSet.StoreBack(call.arguments[1]);
    }
    return font.name.StoreBack(call.arguments[0]);
}

/// SetDefaultFont (name, size): the character set stays.
HRESULT SetDefaultFontMember(MemberCall& call) {
    DefaultFont font;
    // The font is read only to learn its character set, which the host does not give. If it cannot
    // be read the default font is not touched.
    call.engineCode = font.Read(call.View());
    if (call.engineCode == 0) {
        const std::string name = AnsiFromBstr(V_BSTR(&call.arguments[0]));
        call.engineCode =
            SSSetDefaultFont(call.View(), name.c_str(), font.charSet, IntegerOf(call.arguments[1]));
    }
    return S_OK;
}

/// SetDefaultFontEx (name, character set, size).
HRESULT SetDefaultFontExMember(MemberCall& call) {
    const std::string name = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    // All parts come from the host, so nothing has to be read first.
    call.engineCode = SSSetDefaultFont(call.View(), name.c_str(), IntegerOf(call.arguments[1]),
                                       IntegerOf(call.arguments[2]));
    return S_OK;
}

/// DefaultFontName, DefaultFontSize and DefaultFontCharSet: a put reads the font and
/// sets it again with its one part replaced (the size, read in twips, set in points).
enum class DefaultFontPart { Name, Size, CharSet };

template <DefaultFontPart Part>
HRESULT DefaultFontMember(MemberCall& call) {
    DefaultFont font;
    // A get and a put both start with the whole font, since the engine sets name, character set
    // and size in one call.
    call.engineCode = font.Read(call.View());
    if (call.engineCode != 0) {
        return S_OK;
    }
    if (call.isGet) {
        if constexpr (Part == DefaultFontPart::Name) {
            return BstrFromAnsi(font.name.Text(), &V_BSTR(call.result));
        } else {
            // The size is answered in twips: a 10 point font reads as 200, though a put of the
            // same size is 10.
            V_I4(call.result) = Part == DefaultFontPart::Size ? font.size : font.charSet;
            return S_OK;
        }
    }
    std::string name = font.name.Text();
    int charSet = font.charSet;
    // The two units must be reconciled before the font is set again. A font read as 200 twips is
    // set as 200 / 20 = 10 points; passing 200 on would ask for 200 points. A host's own size is
    // taken as points below.
    int size = font.size / kTwipsPerPoint;
    if constexpr (Part == DefaultFontPart::Name) {
        name = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    } else if constexpr (Part == DefaultFontPart::Size) {
        size = V_I4(&call.arguments[0]);
    } else {
        charSet = V_I4(&call.arguments[0]);
    }
    call.engineCode = SSSetDefaultFont(call.View(), name.c_str(), charSet, size);
    return S_OK;
}

//===-- Method bodies: cell formats and shown flags ------------------------------------===//

/// SetCellFormat (format): the defined attributes of one of this module's cell
/// formats made over this view's workbook, applied to the selection. A format of
/// another workbook indexes other tables, so it is refused as any foreign object is.
HRESULT SetCellFormatMember(MemberCall& call) {
    // The argument is declared VT_DISPATCH, so a host can pass any object. FindOwnCellFormatDesc
    // decides whether it is a cell format of this module for this workbook, and it runs while the
    // view, and with it the workbook it is compared with, is held.
    IUnknown* format = V_DISPATCH(&call.arguments[0]);
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        CellFormatDesc* desc = FindOwnCellFormatDesc(format, view.GetBook());
        if (desc == nullptr) {
            return ZT_ERROR_BAD_ARGUMENT;
        }
        ApiFormatView* commands = FormatCommandsOf(view);
        // The format commands belong to another interface of the view, which may be absent; that
        // is reported as a general error.
        return commands != nullptr ? commands->ApplyFormatToSelection(*desc) : ZT_ERROR_GENERAL;
    });
    return S_OK;
}

/// GetCellFormat: a new cell format holding the attributes the whole selection shares.
HRESULT GetCellFormatMember(MemberCall& call) {
    // Declared outside the body so that an object made inside it can be released below when a
    // later step fails.
    IZtCellFormat* made = nullptr;
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        ApiFormatView* commands = FormatCommandsOf(view);
        if (commands == nullptr || view.GetBook() == nullptr) {
            return ZT_ERROR_GENERAL;
        }
        if (FAILED(NewCellFormatObject(view.GetBook(), &made))) {
            return ZT_ERROR_NO_MEMORY;
        }
        // The new object starts without attributes. Its descriptor is looked up in the same way as
        // for a host's object and then filled from the selection.
        CellFormatDesc* desc = FindOwnCellFormatDesc(made, view.GetBook());
        return desc != nullptr ? commands->GetSelectionCellFormat(*desc) : ZT_ERROR_GENERAL;
    });
    // On an error the half-filled object is given back. Otherwise its one reference goes to the
    // host through the result, so it is not released here.
    if (call.engineCode != 0) {
        if (made != nullptr) {
            made->Release();
        }
        return S_OK;
    }
    V_DISPATCH(call.result) = made;
    return S_OK;
}

/// Where the member's range (four numbers) or anchor (four fractional coordinates) lies,
/// in twips, and whether it shows; the engine's code is left in the call.
struct TwipsPlace {
    int x = 0, y = 0, width = 0, height = 0, shown = 0;
};
// Both callers choose between a range and an anchor with one flag, and the arguments are read
// accordingly: four integers or four single-precision numbers, which the engine handles by
// separate functions with the same five outputs.
template <bool Range>
TwipsPlace PlaceInTwips(MemberCall& call) {
    TwipsPlace place;
    if constexpr (Range) {
        const auto range = IndexArguments<4>(call);
        call.engineCode = SSRangeToTwips(call.View(), range[0], range[1], range[2], range[3], &place.x,
                                         &place.y, &place.width, &place.height, &place.shown);
    } else {
        const auto anchor = [&](UINT index) { return V_R4(&call.arguments[index]); };
        call.engineCode = SSObjPosToTwips(call.View(), anchor(0), anchor(1), anchor(2), anchor(3), &place.x,
                                          &place.y, &place.width, &place.height, &place.shown);
    }
    return place;
}

/// ObjPosShown (anchor) and RangeShown (range): whether the anchor or range shows in
/// the view, as a 16-bit result.
template <bool Range>
HRESULT ShownMember(MemberCall& call) {
    // After an engine error the place is still all zeros, so the result is 0 and Dispatch raises
    // the code.
    V_I2(call.result) = static_cast<SHORT>(PlaceInTwips<Range>(call).shown);
    return S_OK;
}

//===-- Method bodies: texts and objects as results ------------------------------------===//

/// FormatRCNr (row, column, absolute): the cell's reference as text.
HRESULT FormatRCNrMember(MemberCall& call) {
    const auto numbers = IndexArguments<3>(call);
    std::string text;
    // The three numbers are row, column and the absolute flag. They are captured by the lambda
    // because the engine places them before the buffer it writes to.
    call.engineCode = ReadEngineText(text, [&](char* buffer, int size) {
        return SSFormatRCNr(call.View(), numbers[0], numbers[1], numbers[2], buffer, size);
    });
    return call.engineCode == 0 ? BstrFromAnsi(text.c_str(), &V_BSTR(call.result)) : S_OK;
}

/// GetValidationRule (rule out, message out): both texts replace the caller's only when
/// the call succeeded.
HRESULT GetValidationRuleMember(MemberCall& call) {
    TextOutput rule;
    TextOutput message;
    // Both texts come from one call, so each has a buffer of its own and neither is stored if the
    // call fails.
    call.engineCode =
        SSGetValidationRule(call.View(), rule.Buffer(), rule.Size(), message.Buffer(), message.Size());
    if (call.engineCode != 0) {
        return S_OK;
    }
    const HRESULT stored = rule.StoreBack(call.arguments[0]);
    // The message is stored only after the rule was. If there is no memory for the second, the
    // host already has the new rule.
    return FAILED(stored) ? stored : message.StoreBack(call.arguments[1]);
}

/// Puts a new object in the result, or answers "Insufficient memory." when it could
/// not be made.
void StoreObjectResult(MemberCall& call, HRESULT made, IDispatch* object) noexcept {
    // A failed creation turns into an engine code, so the host sees an ordinary error of this
    // object with its text instead of a bare HRESULT.
    if (FAILED(made)) {
        call.engineCode = ZT_ERROR_NO_MEMORY;
        return;
    }
    V_DISPATCH(call.result) = object;
}

/// SelectionEx[index]: a selected range as a ZtRangeRef.
HRESULT SelectionExMember(MemberCall& call) {
    int corners[4] = {};
    // The index is passed on as given; one past the last selected range is for the engine to
    // refuse, and then no object is made.
    call.engineCode = SSGetSelection(call.View(), IntegerOf(call.arguments[0]), &corners[0], &corners[1],
                                     &corners[2], &corners[3]);
    if (call.engineCode == 0) {
        IDispatch* range = nullptr;
        const HRESULT made = NewRangeRefObject(corners[0], corners[1], corners[2], corners[3], &range);
        StoreObjectResult(call, made, range);
    }
    return S_OK;
}

/// ObjGetPosEx (id): the object's anchor as a ZtObjPos.
HRESULT ObjGetPosExMember(MemberCall& call) {
    float anchor[4] = {};
    // The anchor is fractional, in columns and rows, so it is kept in single precision all the way
    // into the new object.
    call.engineCode = SSObjGetPos(call.View(), IntegerOf(call.arguments[0]), &anchor[0], &anchor[1],
                                  &anchor[2], &anchor[3]);
    if (call.engineCode == 0) {
        IDispatch* position = nullptr;
        const HRESULT made = NewObjPosObject(anchor[0], anchor[1], anchor[2], anchor[3], &position);
        StoreObjectResult(call, made, position);
    }
    return S_OK;
}

/// ObjPosToTwipsEx (anchor) and RangeToTwipsEx (range): the rectangle in twips as a
/// ZtRect (the shown flag is dropped).
template <bool Range>
HRESULT TwipsRectMember(MemberCall& call) {
    // The place is in twips and given as a corner with a width and a height, which is also how the
    // rectangle object is filled.
    const TwipsPlace place = PlaceInTwips<Range>(call);
    if (call.engineCode == 0) {
        IDispatch* rect = nullptr;
        const HRESULT made = NewRectObject(place.x, place.y, place.width, place.height, &rect);
        StoreObjectResult(call, made, rect);
    }
    return S_OK;
}

/// The DISPID of AttachToSS, through which a new memory workbook is made to share a
/// workbook: the new object's view is its own.
constexpr DISPID kAttachToSSMember = 127;

/// CreateBookView: a new memory workbook over this view's workbook.
HRESULT CreateBookViewMember(MemberCall& call) {
    // The new object is made with no outer object, asked for its dispatch interface and then
    // attached to this view's workbook in the same way as a host would do it.
    IUnknown* unknown = nullptr;
    if (FAILED(CreateBookViewObject(nullptr, &unknown))) {
        call.engineCode = ZT_ERROR_NO_MEMORY;
        return S_OK;
    }
    IDispatch* book = nullptr;
    const HRESULT queried = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&book));
    // The dispatch pointer holds a reference of its own, so the first one can go. If the interface
    // was refused, this releases the object for good.
    unknown->Release();
    if (FAILED(queried)) {
        return queried;
    }
    VARIANT source;
    VariantInit(&source);
    V_VT(&source) = VT_I4;
    // AttachToSS takes the view handle as a 32-bit integer and finds the workbook to share through
    // it. Its table row declares one I4, so the argument needs no conversion.
    V_I4(&source) = static_cast<LONG>(call.View());
    // One argument by position and none by name, in the form Fetch expects for a method.
    DISPPARAMS parameters = {&source, nullptr, 1, 0};
    EXCEPINFO exception = {};
    const HRESULT attached = book->Invoke(kAttachToSSMember, IID_NULL, 0, DISPATCH_METHOD, &parameters,
                                          nullptr, &exception, nullptr);
    // The caller of Invoke owns the strings of the exception record. They are freed on success
    // too, when they are null and freeing does nothing.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (FAILED(attached)) {
        book->Release();
        const SCODE code = exception.scode;
        const long number = HRESULT_CODE(code);
        // A raised error carries the base plus the engine's code in its low 16 bits, so taking the
        // base away gives the code back: base + 2 becomes 2. It is then raised again by this
        // object with its own texts. Any other failure has no engine code and becomes the general
        // error.
        call.engineCode = attached == DISP_E_EXCEPTION && number > kAutomationErrorBase
                              ? static_cast<int>(number - kAutomationErrorBase)
                              : ZT_ERROR_GENERAL;
        return S_OK;
    }
    V_DISPATCH(call.result) = book;
    return S_OK;
}

//===-- Method bodies: the fill of the selected drawing objects -------------------------===//

/// The most fill patterns a drawing object takes.
constexpr int kMaxObjectPattern = 18;

/// ObjPatternStyle, ObjPatternFG and ObjPatternBG: a get reads the fill of the first
/// selected object that has one; a put changes the one part in every selected object
/// that has a fill. Both need a selected drawing object.
template <CSSView::FillPart Part>
HRESULT ObjectPatternMember(MemberCall& call) {
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        // Tested before the kind of access, so a get without a selected drawing object is an error
        // and not a zero.
        if (view.CountSelectedObjects() == 0) {
            return ZT_ERROR_SELECTION;
        }
        if (call.isGet) {
            ApiFormatView* commands = FormatCommandsOf(view);
            int32_t style = 0;
            COLORREF foreground = 0;
            COLORREF background = 0;
            if (commands == nullptr) {
                return ZT_ERROR_GENERAL;
            }
            if (const int32_t code = commands->GetPatternColors(style, foreground, background)) {
                return code;
            }
            // The three values are read together; Part is known at compile time and picks one.
            // Colours are returned as 32-bit numbers.
            V_I4(call.result) = Part == CSSView::FillPart::Pattern      ? style
                                : Part == CSSView::FillPart::Foreground ? static_cast<LONG>(foreground)
                                                                        : static_cast<LONG>(background);
            return 0;
        }
        const LONG value = V_I4(&call.arguments[0]);
        // Patterns are numbered from 1 to 18. The two colours share this code but are not limited
        // here, since the range belongs to patterns alone.
        if (Part == CSSView::FillPart::Pattern && (value < 1 || value > kMaxObjectPattern)) {
            return ZT_ERROR_BAD_ARGUMENT;
        }
        return static_cast<CSSView&>(view).SetObjectsFillPart(Part, static_cast<uint32_t>(value));
    });
    return S_OK;
}

//===-- Method bodies: find and replace, range export ------------------------------===//

/// FindEx (text, sheet, range, flags): the number of cells found, as the result.
HRESULT FindExMember(MemberCall& call) {
    const std::string search = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    // Six values are read so that numbers[n] is argument n. numbers[0] would be the search text
    // and is not used; the sheet is numbers[1] and the range numbers[2] to numbers[5].
    const auto numbers = IndexArguments<6>(call);
    int found = 0;
    call.engineCode = SSFind(call.View(), search.c_str(), numbers[1], numbers[2], numbers[3], numbers[4],
                             numbers[5], IntegerOf(call.arguments[6]), &found);
    // The count is stored even when the engine failed, where it is dropped with the rest of the
    // result.
    V_I4(call.result) = found;
    return S_OK;
}

/// ReplaceEx (text, replacement, sheet, range, flags): the found and replaced counts as
/// a ZtReplaceResults.
HRESULT ReplaceExMember(MemberCall& call) {
    const std::string search = AnsiFromBstr(V_BSTR(&call.arguments[0]));
    const std::string replacement = AnsiFromBstr(V_BSTR(&call.arguments[1]));
    // The first two entries stand for the two texts and are skipped, so the sheet is numbers[2],
    // the range numbers[3] to numbers[6] and the flags numbers[7].
    const auto numbers = IndexArguments<8>(call);
    int found = 0;
    int replaced = 0;
    call.engineCode = SSReplace(call.View(), search.c_str(), replacement.c_str(), numbers[2], numbers[3],
                                numbers[4], numbers[5], numbers[6], numbers[7], &found, &replaced);
    if (call.engineCode != 0) {
        return S_OK;
    }
    // The counts go to the host in one object because a method has one result. Here a failed
    // creation is returned as its own HRESULT.
    return NewReplaceResultsObject(found, replaced, &V_DISPATCH(call.result));
}

/// WriteRange and WriteRangeEx (sheet, range, path, file type): the range as a file of
/// its own, tabbed text or a whole HTML page.
HRESULT WriteRangeMember(MemberCall& call) {
    const auto numbers = IndexArguments<5>(call);
    const std::string path = AnsiFromBstr(V_BSTR(&call.arguments[5]));
    // The null at the end means that the range becomes a file of its own; InsertHTML passes an
    // anchor in that place and so has the range merged into an existing page.
    call.engineCode = SSWriteRange(call.View(), numbers[0], numbers[1], numbers[2], numbers[3], numbers[4],
                                   path.c_str(), IntegerOf(call.arguments[6]), nullptr);
    return S_OK;
}

/// InsertHTML (sheet, range, page path, data only, anchor): the range as an HTML table
/// merged into the page in place of the anchor.
HRESULT InsertHtmlMember(MemberCall& call) {
    const auto numbers = IndexArguments<5>(call);
    const std::string path = AnsiFromBstr(V_BSTR(&call.arguments[5]));
    // The flag only chooses between two HTML file types. Everything else is the work of the same
    // engine function that WriteRange uses.
    const int fileType = V_BOOL(&call.arguments[6]) != 0 ? ZT_FILE_HTML_DATA_ONLY : ZT_FILE_HTML;
    const std::string anchor = AnsiFromBstr(V_BSTR(&call.arguments[7]));
    call.engineCode = SSWriteRange(call.View(), numbers[0], numbers[1], numbers[2], numbers[3], numbers[4],
                                   path.c_str(), fileType, anchor.c_str());
    return S_OK;
}

//===-- Method bodies: number formats and pixels -------------------------------------===//

/// The type a built-in number format stands for (ZtFormatTypeConstants); 9, no type,
/// for the formats a workbook added.
long NumberFormatTypeOf(int index) noexcept {
    struct Band {
        int first;
        int last;
        long type;
    };
    static constexpr Band kBands[] = {
        {0, 0, 0},   {1, 4, 1},   {5, 8, 2},  {23, 26, 2}, {37, 44, 2}, {14, 17, 3}, {30, 30, 3},
        {18, 22, 4}, {45, 47, 4}, {9, 10, 5}, {12, 13, 6}, {11, 11, 7}, {48, 48, 7}, {49, 49, 8},
    };
    // Both ends of a band belong to it. Index 14 lies in the band 14 to 17 and gives 3, index 22
    // gives 4, and index 27, which falls between the bands, ends the loop and gives 9. The bands
    // do not overlap, so their order does not matter.
    for (const Band& band : kBands) {
        if (index >= band.first && index <= band.last) {
            return band.type;
        }
    }
    constexpr long kNoType = 9;
    return kNoType;
}

/// The number format at index of the view's workbook, when the slot holds one that
/// is no alias of another; null otherwise.
const NumberFormatEntry* UsableNumberFormat(const CSSBook& book, int index) noexcept {
    // The cast yields null for an empty slot or a record of another kind. A nonzero flag word
    // marks an entry that must not be shown as a format of its own.
    const auto* entry = dynamic_cast<const NumberFormatEntry*>(book.NumberFormats().RecordAt(index));
    return entry != nullptr && entry->GetFlagWord() == 0 ? entry : nullptr;
}

/// Fills a number format object with the entry's texts, index and type.
int32_t FillNumberFormat(ApiView& view, const NumberFormatEntry& entry, int index,
                         IZtNumberFormatInit& target) {
    ApiFormatView* commands = FormatCommandsOf(view);
    if (commands == nullptr) {
        return ZT_ERROR_GENERAL;
    }
    // Each text lives in one buffer until the next call: the English one is copied first.
    const std::string english = commands->GetNumberFormatText(entry, TRUE, index);
    // By now english owns a copy, so this call may overwrite the buffer that both texts come from.
    const std::string local = commands->GetNumberFormatText(entry, FALSE, index);
    // The calls stop at the first failure. The target can then hold some new parts and some old
    // ones, and the caller reports the error.
    const bool filled = SUCCEEDED(target.SetNumberFormat(english.c_str())) &&
                        SUCCEEDED(target.SetNumberFormatLocal(local.c_str())) &&
                        SUCCEEDED(target.SetIndex(index)) &&
                        SUCCEEDED(target.SetType(NumberFormatTypeOf(index)));
    return filled ? 0 : ZT_ERROR_NO_MEMORY;
}

/// GetFirstNumberFormat: a new ZtNumberFormat of the workbook's format 0.
HRESULT GetFirstNumberFormatMember(MemberCall& call) {
    // The interface for filling an object is not the one a host works with, so the object is
    // filled through it and then asked for IDispatch.
    IZtNumberFormatInit* made = nullptr;
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        const CSSBook* book = view.GetBook();
        // Only slot 0 is tried. When it holds no usable format the answer is "not found", and no
        // object is made.
        const NumberFormatEntry* entry = book != nullptr ? UsableNumberFormat(*book, 0) : nullptr;
        if (entry == nullptr) {
            return ZT_ERROR_NOT_FOUND;
        }
        if (FAILED(NewNumberFormatObject(&made))) {
            return ZT_ERROR_NO_MEMORY;
        }
        return FillNumberFormat(view, *entry, 0, *made);
    });
    IDispatch* format = nullptr;
    if (call.engineCode == 0 &&
        FAILED(made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&format)))) {
        call.engineCode = ZT_ERROR_GENERAL;
    }
    // Releases the reference used for filling. If IDispatch was obtained the host's reference
    // keeps the object alive; after an error this was the last one and the object goes.
    if (made != nullptr) {
        made->Release();
    }
    V_DISPATCH(call.result) = format;
    return S_OK;
}

/// GetNextNumberFormat (format): refills one of this module's number formats with the
/// next format of the workbook after its Index.
HRESULT GetNextNumberFormatMember(MemberCall& call) {
    IDispatch* object = V_DISPATCH(&call.arguments[0]);
    IZtNumberFormatInit* target = nullptr;
    IZtNumberFormat* current = nullptr;
    // Asking for the filling interface also tells this module's number formats from other objects:
    // one that lacks it is refused before anything is changed.
    if (object == nullptr ||
        FAILED(object->QueryInterface(IID_IZtNumberFormatInit, reinterpret_cast<void**>(&target)))) {
        call.engineCode = ZT_ERROR_BAD_ARGUMENT;
        return S_OK;
    }
    // -1 is the place before the first format, so an object whose index cannot be read starts the
    // walk at format 0.
    LONG index = -1;
    if (SUCCEEDED(object->QueryInterface(IID_IZtNumberFormat, reinterpret_cast<void**>(&current)))) {
        current->get_Index(&index);
        current->Release();
    }
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        const CSSBook* book = view.GetBook();
        if (book == nullptr) {
            return ZT_ERROR_NOT_FOUND;
        }
        const int size = book->NumberFormats().GetSize();
        // The search goes on from the slot after the object's index and passes over slots without
        // a usable format. From index 4 it tries 5, then 6 and so on. An index below -1 is raised
        // to -1, so the slot number is never negative.
        for (int next = std::max<LONG>(index, -1) + 1; next < size; ++next) {
            if (const NumberFormatEntry* entry = UsableNumberFormat(*book, next)) {
                return FillNumberFormat(view, *entry, next, *target);
            }
        }
        // After the last format the host gets this error and its object keeps the last values,
        // which is how a loop over all formats ends.
        return ZT_ERROR_NOT_FOUND;
    });
    target->Release();
    return S_OK;
}

/// RangeToPixelsEx (range): the range's rectangle in the view's client pixels as a
/// ZtRect, after the view caught up with every change.
HRESULT RangeToPixelsExMember(MemberCall& call) {
    auto range = IndexArguments<4>(call);
    // The check takes the four numbers by reference and changes them to the engine's counting from
    // 0, which CSSRange needs below. It comes first so that a bad range costs no update.
    if (const int code = SSCheckRange(range[0], range[1], range[2], range[3])) {
        call.engineCode = code;
        return S_OK;
    }
    // Outstanding changes of size or scroll position must be applied before pixels are measured,
    // or the rectangle would describe the old layout.
    SSUpdate();
    CSSRect pixels;
    call.engineCode = SSWithPinnedView(call.View(), [&](ApiView& view) -> int32_t {
        const CSSRange cells(static_cast<int16_t>(range[0]), static_cast<int16_t>(range[1]),
                             static_cast<int16_t>(range[2]), static_cast<int16_t>(range[3]));
        pixels = static_cast<CSSView&>(view).RangeToPixels(cells).rect;
        return 0;
    });
    if (call.engineCode == 0) {
        IDispatch* rect = nullptr;
        // The rectangle object takes a corner with width and height, so these are formed from the
        // edges: left 10 and right 74 give a width of 64.
        const HRESULT made = NewRectObject(pixels.left, pixels.top, pixels.right - pixels.left,
                                           pixels.bottom - pixels.top, &rect);
        StoreObjectResult(call, made, rect);
    }
    return S_OK;
}

//===-- Method bodies: ODBC on the view's current sheet ---------------------------------===//

/// The room the driver manager may fill with a completed connect string or an edited
/// query, whatever the caller's text was.
constexpr size_t kOdbcTextRoom = 1025;
/// A SQL state is five characters; a driver's message is cut to this room.
constexpr uint32_t kOdbcStateRoom = 16;
constexpr uint32_t kOdbcMessageRoom = 1024;

/// body(sheet, view) for the sheet the view shows, with the view and its workbook held.
template <class Body>
int32_t WithOdbcSheet(HSS handle, Body&& body) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        CSSSheet* sheet = view.GetSheet();
        // A view that shows no sheet has nothing to connect; the body is then not called, so every
        // body may take the sheet as given.
        return sheet != nullptr ? body(*sheet, view) : ZT_ERROR_NO_TABLE;
    });
}

/// A host's text in a heap buffer with room for what the driver manager writes back.
std::string OdbcTextBuffer(BSTR text) {
    std::string buffer = AnsiFromBstr(text);
    // The buffer gets at least one byte more than the text, for its terminator, and no less than
    // 1025 in all: a text of 20 bytes has 1025, one of 2000 has 2001. The added bytes are zero, so
    // the text still ends where it did.
    buffer.resize(std::max(buffer.size() + 1, kOdbcTextRoom), '\0');
    return buffer;
}

/// The text the engine left in a buffer of OdbcTextBuffer, as a new BSTR.
HRESULT BstrFromBuffer(const std::string& buffer, BSTR* out) {
    // c_str stops at the first zero byte, so the unused room behind the text is left out.
    return BstrFromAnsi(buffer.c_str(), out);
}

/// Replaces the BSTR a reference points at; nothing for a null reference.
HRESULT ReplaceReferencedText(VARIANT& reference, const std::string& text) {
    // The type of the reference is not tested here, because the table declares these parameters
    // SRef and Fetch lets no other type through.
    if (V_BSTRREF(&reference) == nullptr) {
        return S_OK;
    }
    BSTR made = nullptr;
    // The old string is freed only once the new one exists, so the host's variable is valid at
    // every moment.
    const HRESULT result = BstrFromBuffer(text, &made);
    if (SUCCEEDED(result)) {
        SysFreeString(*V_BSTRREF(&reference));
        *V_BSTRREF(&reference) = made;
    }
    return result;
}

/// The text a BSTR reference points at; null (the empty text) for a null reference.
BSTR ReferencedText(const VARIANT& reference) noexcept {
    // The BSTR still belongs to the caller and must not be freed; OdbcTextBuffer copies it at
    // once.
    return V_BSTRREF(&reference) != nullptr ? *V_BSTRREF(&reference) : nullptr;
}

void StoreShort(VARIANT& reference, int32_t value) noexcept {
    // ODBC return codes are small, so a 16-bit output holds them. A host that passes no place for
    // the code is not refused.
    if (V_I2REF(&reference) != nullptr) {
        *V_I2REF(&reference) = static_cast<SHORT>(value);
    }
}

int OdbcConnectOn(HSS handle, std::string& text, BOOL showErrors, int32_t& returnCode) {
    // The size of the string is passed as the room for the completed connect string. The sheet
    // writes straight into text, so it must come from OdbcTextBuffer and not be a plain text.
    return WithOdbcSheet(handle, [&](CSSSheet& sheet, ApiView& view) {
        return sheet.ODBCConnect(view.GetModelView(), text.data(), static_cast<uint32_t>(text.size()),
                                 showErrors, returnCode);
    });
}

/// The four in-and-out flags of a query, in the order of the members' parameters.
using QueryFlags = std::array<BOOL, 4>;

int OdbcQueryOn(HSS handle, std::string& query, int32_t row, int32_t col, BOOL forceDialog, QueryFlags& flags,
                int32_t& returnCode) {
    // Checks the target cell before the view is looked up. row and col are parameters by value and
    // are changed by the check to the sheet's own numbers, which then fit 16 bits.
    if (const int32_t code = SSCheckRowCol(row, col)) {
        return code;
    }
    return WithOdbcSheet(handle, [&](CSSSheet& sheet, ApiView&) {
        // The four flags are passed by reference and may come back changed, which the members then
        // report to the host.
        return sheet.ODBCQuery(query.data(), static_cast<uint32_t>(query.size()), static_cast<int16_t>(row),
                               static_cast<int16_t>(col), forceDialog, flags[0], flags[1], flags[2], flags[3],
                               returnCode);
    });
}

int OdbcPrepareOn(HSS handle, BSTR statement, int32_t& returnCode) {
    const std::string sql = AnsiFromBstr(statement);
    return WithOdbcSheet(
        handle, [&](CSSSheet& sheet, ApiView&) { return sheet.ODBCPrepare(sql.c_str(), returnCode); });
}

/// The column is numbered from 1 as the host numbers columns.
int OdbcBindParameterOn(HSS handle, int32_t parameter, int32_t column, int32_t dataType,
                        int32_t& returnCode) {
    // The bound is tested first, so that column - 1 lies between 0 and kSSMaxCols - 1 and fits the
    // 16-bit parameter.
    if (column < 1 || column > kSSMaxCols) {
        return ZT_ERROR_BAD_RC;
    }
    return WithOdbcSheet(handle, [&](CSSSheet& sheet, ApiView&) {
        return sheet.ODBCBindParameter(parameter, static_cast<int16_t>(column - 1), dataType, returnCode);
    });
}

int OdbcExecuteOn(HSS handle, int32_t firstRow, int32_t lastRow, int32_t& returnCode) {
    // The two rows are checked together and changed to the sheet's own numbers, in the same way as
    // the cell of a query.
    if (const int32_t code = SSCheckRowRange(firstRow, lastRow)) {
        return code;
    }
    return WithOdbcSheet(handle, [&](CSSSheet& sheet, ApiView&) {
        return sheet.ODBCExecute(static_cast<int16_t>(firstRow), static_cast<int16_t>(lastRow), returnCode);
    });
}

/// The connection's last error: its SQL state, native code and message.
struct OdbcErrorReport {
    // The strings are buffers at full length filled with zeros. A fresh report therefore reads as
    // an empty state, 0 and an empty message.
    std::string state = std::string(kOdbcStateRoom, '\0');
    int32_t native = 0;
    std::string message = std::string(kOdbcMessageRoom, '\0');
};

int OdbcErrorOn(HSS handle, OdbcErrorReport& report) {
    return WithOdbcSheet(handle, [&](CSSSheet& sheet, ApiView&) {
        // The sizes passed are the lengths of the two buffers; both pairs must be changed
        // together.
        return sheet.ODBCError(report.state.data(), kOdbcStateRoom, report.native, report.message.data(),
                               kOdbcMessageRoom);
    });
}

/// ODBCConnect (connect string in and out, show errors, return code out).
HRESULT OdbcConnectMember(MemberCall& call) {
    std::string text = OdbcTextBuffer(ReferencedText(call.arguments[0]));
    int32_t returnCode = 0;
    // The return code comes back beside the engine's code: the first is what ODBC answered, the
    // second whether the member as a whole failed and raises an error.
    call.engineCode = OdbcConnectOn(call.View(), text, V_BOOL(&call.arguments[1]), returnCode);
    if (call.engineCode != 0) {
        return S_OK;
    }
    // The code is stored before the text because replacing the text can fail for want of memory.
    StoreShort(call.arguments[2], returnCode);
    return ReplaceReferencedText(call.arguments[0], text);
}

HRESULT OdbcDisconnectMember(MemberCall& call) {
    call.engineCode =
        WithOdbcSheet(call.View(), [](CSSSheet& sheet, ApiView&) { return sheet.ODBCDisconnect(); });
    return S_OK;
}

/// ODBCQuery (query in and out, row, column, force dialog, four flags in and out,
/// return code out).
HRESULT OdbcQueryMember(MemberCall& call) {
    std::string query = OdbcTextBuffer(ReferencedText(call.arguments[0]));
    QueryFlags flags{};
    for (size_t i = 0; i < flags.size(); ++i) {
        // The flags are arguments 4 to 7. A null reference counts as false, so a host can leave a
        // flag out.
        const VARIANT_BOOL* flag = V_BOOLREF(&call.arguments[static_cast<UINT>(4 + i)]);
        flags[i] = flag != nullptr && *flag != 0 ? TRUE : FALSE;
    }
    int32_t returnCode = 0;
    call.engineCode = OdbcQueryOn(call.View(), query, V_I4(&call.arguments[1]), V_I4(&call.arguments[2]),
                                  V_BOOL(&call.arguments[3]), flags, returnCode);
    if (call.engineCode != 0) {
        return S_OK;
    }
    // The flags may have been changed in the query's dialog or by the engine, so all four are
    // written back, as -1 or 0, wherever the host gave a place.
    for (size_t i = 0; i < flags.size(); ++i) {
        if (VARIANT_BOOL* flag = V_BOOLREF(&call.arguments[static_cast<UINT>(4 + i)])) {
            *flag = flags[i] ? VARIANT_TRUE : VARIANT_FALSE;
        }
    }
    StoreShort(call.arguments[8], returnCode);
    return ReplaceReferencedText(call.arguments[0], query);
}

/// ODBCError (SQL state out, native error out, message out).
HRESULT OdbcErrorMember(MemberCall& call) {
    OdbcErrorReport report;
    // An error of this member itself, such as the lack of a connection error to report, leaves all
    // three outputs as they were.
    call.engineCode = OdbcErrorOn(call.View(), report);
    if (call.engineCode != 0) {
        return S_OK;
    }
    if (V_I4REF(&call.arguments[1]) != nullptr) {
        *V_I4REF(&call.arguments[1]) = report.native;
    }
    // The message is replaced only after the state was, and the first failure is returned.
    const HRESULT state = ReplaceReferencedText(call.arguments[0], report.state);
    return FAILED(state) ? state : ReplaceReferencedText(call.arguments[2], report.message);
}

/// ODBCPrepare, ODBCBindParameter and ODBCExecute with the return code as their last
/// out-parameter (Ex false) or as their result (Ex true).
template <bool Ex>
void StoreReturnCode(MemberCall& call, UINT outIndex, int32_t returnCode) noexcept {
    // In the Ex form the result is written in every case, and Dispatch drops it when it raises an
    // error. In the other form the host's variable must not be touched after a failure, so the
    // code is tested here.
    if constexpr (Ex) {
        V_I2(call.result) = static_cast<SHORT>(returnCode);
    } else if (call.engineCode == 0) {
        StoreShort(call.arguments[outIndex], returnCode);
    }
}

template <bool Ex>
HRESULT OdbcPrepareMember(MemberCall& call) {
    int32_t returnCode = 0;
    call.engineCode = OdbcPrepareOn(call.View(), V_BSTR(&call.arguments[0]), returnCode);
    // The number is the position of the return code among the arguments, 1 here, right after the
    // statement. It has a meaning only in the form without Ex.
    StoreReturnCode<Ex>(call, 1, returnCode);
    return S_OK;
}

template <bool Ex>
HRESULT OdbcBindParameterMember(MemberCall& call) {
    int32_t returnCode = 0;
    call.engineCode =
        OdbcBindParameterOn(call.View(), IntegerOf(call.arguments[0]), IntegerOf(call.arguments[1]),
                            IntegerOf(call.arguments[2]), returnCode);
    StoreReturnCode<Ex>(call, 3, returnCode);
    return S_OK;
}

template <bool Ex>
HRESULT OdbcExecuteMember(MemberCall& call) {
    int32_t returnCode = 0;
    call.engineCode =
        OdbcExecuteOn(call.View(), IntegerOf(call.arguments[0]), IntegerOf(call.arguments[1]), returnCode);
    StoreReturnCode<Ex>(call, 2, returnCode);
    return S_OK;
}

/// The dual interface an argument object must have; null (answered "Invalid argument.")
/// for no object or another kind.
template <class Interface>
Interface* ArgumentObject(MemberCall& call, UINT index, REFIID interfaceId) noexcept {
    IDispatch* object = V_DISPATCH(&call.arguments[index]);
    Interface* typed = nullptr;
    // QueryInterface both checks the kind of object and takes a reference, which the caller must
    // release; the routes put the pointer into a Held at once.
    if (object == nullptr || FAILED(object->QueryInterface(interfaceId, reinterpret_cast<void**>(&typed)))) {
        call.engineCode = ZT_ERROR_BAD_ARGUMENT;
        return nullptr;
    }
    return typed;
}

/// Releases a COM interface at the end of a scope.
template <class Interface>
struct Held {
    Interface* pointer;
    // Allowing null lets a route wrap the answer of ArgumentObject first and test it afterwards.
    ~Held() {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }
};

/// A text property of an argument object in a buffer with room for the reply.
template <class Interface>
HRESULT ReadObjectText(Interface* object, HRESULT (STDMETHODCALLTYPE Interface::*get)(BSTR*),
                       std::string& buffer) {
    BSTR text = nullptr;
    // The getter gives a BSTR that this side owns, so it is freed below whether or not the read
    // succeeded; a null BSTR is accepted there.
    const HRESULT read = (object->*get)(&text);
    if (SUCCEEDED(read)) {
        // The text is given the room for a reply, because the same buffer is handed to the engine
        // to be overwritten.
        buffer = OdbcTextBuffer(text);
    }
    SysFreeString(text);
    return read;
}

template <class Interface>
HRESULT WriteObjectText(Interface* object, HRESULT (STDMETHODCALLTYPE Interface::*put)(BSTR),
                        const std::string& buffer) {
    BSTR text = nullptr;
    HRESULT result = BstrFromBuffer(buffer, &text);
    if (SUCCEEDED(result)) {
        // A put copies what it needs under the rules of COM, so the string made for it is freed
        // here afterwards.
        result = (object->*put)(text);
    }
    SysFreeString(text);
    return result;
}

/// ODBCConnectEx (connect object, show errors).
HRESULT OdbcConnectExMember(MemberCall& call) {
    // The connect object takes the place of both outputs of ODBCConnect: its text is read before
    // the call, and the completed text and the return code are put back into it.
    Held<IZtODBCConnect> connect{ArgumentObject<IZtODBCConnect>(call, 0, IID_IZtODBCConnect)};
    if (connect.pointer == nullptr) {
        return S_OK;
    }
    std::string text;
    HRESULT result = ReadObjectText(connect.pointer, &IZtODBCConnect::get_ConnectStr, text);
    if (FAILED(result)) {
        return result;
    }
    int32_t returnCode = 0;
    call.engineCode = OdbcConnectOn(call.View(), text, V_BOOL(&call.arguments[1]), returnCode);
    if (call.engineCode != 0) {
        return S_OK;
    }
    // Written back only after the engine succeeded; the return code is put last and only if the
    // text was accepted.
    result = WriteObjectText(connect.pointer, &IZtODBCConnect::put_ConnectStr, text);
    return FAILED(result) ? result : connect.pointer->put_RetCode(static_cast<SHORT>(returnCode));
}

/// ODBCQueryEx (query object, row, column, force dialog).
HRESULT OdbcQueryExMember(MemberCall& call) {
    Held<IZtODBCQuery> query{ArgumentObject<IZtODBCQuery>(call, 0, IID_IZtODBCQuery)};
    if (query.pointer == nullptr) {
        return S_OK;
    }
    IZtODBCQuery& object = *query.pointer;
    std::string text;
    std::array<SHORT, 4> given{};
    HRESULT result = ReadObjectText(query.pointer, &IZtODBCQuery::get_QueryStr, text);
    // The braces call all four getters before the loop starts. The loop keeps the earliest
    // failure, that of the text included, so the answer does not depend on a later getter that
    // worked.
    for (HRESULT read : {object.get_SetColNames(&given[0]), object.get_SetColFormats(&given[1]),
                         object.get_SetColWidths(&given[2]), object.get_SetMaxRC(&given[3])}) {
        result = FAILED(result) ? result : read;
    }
    if (FAILED(result)) {
        return result;
    }
    QueryFlags flags{};
    for (size_t i = 0; i < flags.size(); ++i) {
        flags[i] = given[i] != 0 ? TRUE : FALSE;
    }
    int32_t returnCode = 0;
    call.engineCode = OdbcQueryOn(call.View(), text, V_I4(&call.arguments[1]), V_I4(&call.arguments[2]),
                                  V_BOOL(&call.arguments[3]), flags, returnCode);
    if (call.engineCode != 0) {
        return S_OK;
    }
    // The object's properties are 16-bit booleans, so true is written as -1, the value a script
    // compares with True.
    const auto asShort = [&](size_t i) {
        return static_cast<SHORT>(flags[i] ? VARIANT_TRUE : VARIANT_FALSE);
    };
    result = WriteObjectText(query.pointer, &IZtODBCQuery::put_QueryStr, text);
    // All four flags are put even if one of them fails, and the first failure is reported. The
    // return code follows only when everything before it was accepted.
    for (HRESULT written : {object.put_SetColNames(asShort(0)), object.put_SetColFormats(asShort(1)),
                            object.put_SetColWidths(asShort(2)), object.put_SetMaxRC(asShort(3))}) {
        result = FAILED(result) ? result : written;
    }
    return FAILED(result) ? result : query.pointer->put_RetCode(static_cast<SHORT>(returnCode));
}

//===-- Method bodies: file dialogs ---------------------------------------------------===//

/// A dialog title as the engine takes it: null, for the dialog's own title, when the
/// host gave none.
struct DialogTitle {
    explicit DialogTitle(BSTR title) : text(AnsiFromBstr(title)) {}
    // The pointer belongs to this object, so it must live until the dialog has closed; the routes
    // keep it in a local for that reason.
    const char* Pass() const noexcept { return text.empty() ? nullptr : text.c_str(); }
    std::string text;
};

/// OpenFileDlg (title, owner window, path out).
HRESULT OpenFileDlgMember(MemberCall& call) {
    const DialogTitle title(V_BSTR(&call.arguments[0]));
    TextOutput path;
    // This dialog needs no view, only the owner window that the host names as a 32-bit number.
    call.engineCode = BookApi::OpenFileDlg(title.Pass(), WindowFromLong(V_I4(&call.arguments[1])),
                                           path.Buffer(), path.Size());
    return call.engineCode == 0 ? path.StoreBack(call.arguments[2]) : S_OK;
}

/// OpenFileDlgEx (title, owner window): the chosen path as the result.
HRESULT OpenFileDlgExMember(MemberCall& call) {
    const DialogTitle title(V_BSTR(&call.arguments[0]));
    TextOutput path;
    call.engineCode = BookApi::OpenFileDlg(title.Pass(), WindowFromLong(V_I4(&call.arguments[1])),
                                           path.Buffer(), path.Size());
    // On an error no text is made and the engine's code is raised by Dispatch; the same holds for
    // a code the dialog gives when no file was chosen.
    return call.engineCode == 0 ? BstrFromAnsi(path.Text(), &V_BSTR(call.result)) : S_OK;
}

/// SaveFileDlg (title, path out, file type in and out).
HRESULT SaveFileDlgMember(MemberCall& call) {
    const DialogTitle title(V_BSTR(&call.arguments[0]));
    TextOutput path;
    // The type is both an input, which the dialog shows first, and an output. It is copied into an
    // int because the engine's parameter is wider than the host's variable; without a reference it
    // starts at 0.
    SHORT* typeReference = V_I2REF(&call.arguments[2]);
    int fileType = typeReference != nullptr ? *typeReference : 0;
    call.engineCode = SSSaveFileDlg(call.View(), title.Pass(), path.Buffer(), path.Size(), &fileType);
    if (call.engineCode != 0) {
        return S_OK;
    }
    if (typeReference != nullptr) {
        *typeReference = static_cast<SHORT>(fileType);
    }
    return path.StoreBack(call.arguments[1]);
}

/// SaveFileDlgEx (title, file object): the dialog proposes the file object's name and type and
/// writes the chosen ones back into it.
HRESULT SaveFileDlgExMember(MemberCall& call) {
    const DialogTitle title(V_BSTR(&call.arguments[0]));
    Held<IZtFileSpec> fileSpec{ArgumentObject<IZtFileSpec>(call, 1, IID_IZtFileSpec)};
    if (fileSpec.pointer == nullptr) {
        return S_OK;
    }
    // Name and type are read before the dialog opens. The name is freed once it has been copied,
    // also when the type could not be read.
    BSTR name = nullptr;
    LONG fileType = 0;
    HRESULT result = fileSpec.pointer->get_Name(&name);
    if (SUCCEEDED(result)) {
        result = fileSpec.pointer->get_Type(&fileType);
    }
    std::string path = AnsiFromBstr(name);
    SysFreeString(name);
    if (FAILED(result)) {
        return result;
    }
    // The proposed name is in the buffer that receives the chosen one.
    path.resize(std::max(path.size() + 1, static_cast<size_t>(kTextResultSize)), '\0');
    int chosenType = static_cast<int>(fileType);
    call.engineCode =
        SSSaveFileDlgEx(call.View(), title.Pass(), path.data(), static_cast<int>(path.size()), &chosenType);
    if (call.engineCode != 0) {
        return S_OK;
    }
    BSTR chosen = nullptr;
    result = BstrFromAnsi(path.c_str(), &chosen);
    if (SUCCEEDED(result)) {
        result = fileSpec.pointer->put_Name(chosen);
    }
    SysFreeString(chosen);
    // The name is stored first. If the object refuses it the type stays unchanged, so it is not
    // paired with an old name.
    return FAILED(result) ? result : fileSpec.pointer->put_Type(chosenType);
}

} // namespace

/// The routes that reach the object's own state.
struct BookRoutes {
    /// The Do flags the object keeps itself: a put stores 0 or 1 and reports the change.
    template <int Index, DISPID Member>
    static HRESULT EventFlag(MemberCall& call) {
        // Index is the flag's place in m_eventFlags and Member its DISPID. The table states both
        // in one row and each index must be used by one member only, or two properties would share
        // a flag.
        BookAutomation& book = call.book;
        if (call.isGet) {
            call.booleanResult = book.m_eventFlags[Index];
            return S_OK;
        }
        book.m_eventFlags[Index] = V_BOOL(&call.arguments[0]) != 0 ? 1 : 0;
        book.OnPropertyChanged(Member);
        return S_OK;
    }

    static HRESULT DoSafeEvents(MemberCall& call) {
        BookAutomation& book = call.book;
        if (call.isGet) {
            call.booleanResult = book.m_doSafeEvents;
            return S_OK;
        }
        // Stored as 0 or 1, and then the change is announced under this member's own DISPID.
        book.m_doSafeEvents = V_BOOL(&call.arguments[0]) != 0 ? 1 : 0;
        book.OnPropertyChanged(1430);
        return S_OK;
    }

    static HRESULT MousePointer(MemberCall& call) {
        BookAutomation& book = call.book;
        if (call.isGet) {
            V_I4(call.result) = book.m_mousePointer;
            return S_OK;
        }
        const LONG pointer = V_I4(&call.arguments[0]);
        // The accepted pointers are 0 to 15 and 99. Anything else is an argument error and the old
        // pointer stays.
        if ((pointer < 0 || pointer > 15) && pointer != 99) {
            call.engineCode = ZT_ERROR_BAD_ARGUMENT;
            return S_OK;
        }
        // The new value is stored before the update, which takes no argument and so must find it
        // in the object; the number announced afterwards is the DISPID of MousePointer.
        book.m_mousePointer = pointer;
        book.UpdateMousePointer();
        book.OnPropertyChanged(-521);
        return S_OK;
    }

    /// PrecisionAsDisplayed: switching it on in design mode asks first, unless it is on.
    static HRESULT PrecisionAsDisplayed(MemberCall& call) {
        BookAutomation& book = call.book;
        int current = 0;
        if (call.isGet) {
            call.engineCode = book.Api().Call(SSGetPrecisionAsDisplayed, &current);
            call.booleanResult = current != 0 ? 1 : 0;
            return S_OK;
        }
        const int value = V_BOOL(&call.arguments[0]);
        // The question is asked in design mode and for switching on only; a running program and a
        // put of False go straight to the engine.
        if (value != 0 && book.IsDesignMode()) {
            const bool known = book.Api().Call(SSGetPrecisionAsDisplayed, &current) == 0;
            // When the present state cannot be read it is treated as off and the question is
            // asked. A refusal is no error: the put ends with success and the setting stays as it
            // was.
            if ((!known || current == 0) && !book.ConfirmPrecisionAsDisplayed()) {
                return S_OK;
            }
        }
        call.engineCode = book.Api().Call(SSSetPrecisionAsDisplayed, value);
        return S_OK;
    }

    static HRESULT WindowHandle(MemberCall& call) {
        if (!call.isGet) {
            // The window handle can be read but not set, and a put answers as if the member did
            // not exist.
            return DISP_E_MEMBERNOTFOUND;
        }
        return call.book.get_hWnd(&V_I4(call.result));
    }

    static HRESULT Enabled(MemberCall& call) {
        if (call.isGet) {
            VARIANT_BOOL enabled = VARIANT_FALSE;
            // The getter works with VARIANT_TRUE and the call with 1, so the value is translated;
            // its HRESULT is returned as it is and not as an engine code.
            const HRESULT got = call.book.get_Enabled(&enabled);
            call.booleanResult = enabled != VARIANT_FALSE ? 1 : 0;
            return got;
        }
        // Fetch has made the boolean 1 or 0, while the setter of the dual interface expects
        // VARIANT_TRUE, so it is turned back.
        return call.book.put_Enabled(V_BOOL(&call.arguments[0]) != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }

    static HRESULT BorderStyle(MemberCall& call) {
        if (call.isGet) {
            return call.book.get_BorderStyle(&V_I4(call.result));
        }
        return call.book.put_BorderStyle(V_I4(&call.arguments[0]));
    }

    static HRESULT Refresh(MemberCall& call) {
        call.book.Refresh();
        return S_OK;
    }

    static HRESULT AppName(MemberCall& call) {
        if (call.isGet) {
            return call.book.get_AppName(&V_BSTR(call.result));
        }
        const std::string name = AnsiFromBstr(V_BSTR(&call.arguments[0]));
        // Api().Call supplies the view handle itself, so the function and its remaining arguments
        // are all that is given.
        call.engineCode = call.book.Api().Call(SSSetAppName, name.c_str());
        return S_OK;
    }

    static HRESULT ErrorNumberToText(MemberCall& call) {
        return call.book.ErrorNumberToText(V_I4(&call.arguments[0]), &V_BSTR(call.result));
    }

    static HRESULT InitTable(MemberCall& call) {
        call.engineCode = call.book.Api().InitTable();
        return S_OK;
    }

    static HRESULT Attach(MemberCall& call) {
        const std::string title = AnsiFromBstr(V_BSTR(&call.arguments[0]));
        // InitTable, Attach, AttachToSS, Read and ReadFromBlob go through the object's BookApi and
        // not to an engine function with the handle, so that the object that keeps the handle
        // takes part in the change.
        call.engineCode = call.book.Api().Attach(title.c_str());
        return S_OK;
    }

    static HRESULT AttachToSS(MemberCall& call) {
        call.engineCode = call.book.Api().AttachToSS(static_cast<HSS>(V_I4(&call.arguments[0])));
        return S_OK;
    }

    /// Read (path, file type out): the out-parameter gets the type of the file read.
    static HRESULT Read(MemberCall& call) {
        const std::string path = AnsiFromBstr(V_BSTR(&call.arguments[0]));
        int fileType = 0;
        call.engineCode = call.book.Api().Read(path.c_str(), &fileType);
        // The type is reported only after a successful read and only if the host gave a place for
        // it.
        if (call.engineCode == 0 && V_I2REF(&call.arguments[1]) != nullptr) {
            *V_I2REF(&call.arguments[1]) = static_cast<SHORT>(fileType);
        }
        return S_OK;
    }

    static HRESULT ReadEx(MemberCall& call) {
        const std::string path = AnsiFromBstr(V_BSTR(&call.arguments[0]));
        int fileType = 0;
        call.engineCode = call.book.Api().Read(path.c_str(), &fileType);
        // The same read as above with the type as the result, for hosts that cannot pass variables
        // by reference.
        V_I4(call.result) = fileType;
        return S_OK;
    }

    /// ReadFromBlob (id, reserved bytes): the workbook of a block the host holds; the
    /// block stays held, so that the host may read it again or free it.
    static HRESULT ReadFromBlob(MemberCall& call) {
        // The id is looked up and not taken out of the table. An unknown id, 0 included when the
        // table has no such entry, is an argument error.
        HGLOBAL block = MemoryBlockHandle(static_cast<MemoryBlockId>(V_I4(&call.arguments[0])));
        if (block == nullptr) {
            call.engineCode = ZT_ERROR_BAD_ARGUMENT;
            return S_OK;
        }
        call.engineCode =
            call.book.Api().ReadFromBlob(block, static_cast<unsigned int>(V_I4(&call.arguments[1])));
        return S_OK;
    }

    static HRESULT Write(MemberCall& call) {
        const std::string path = AnsiFromBstr(V_BSTR(&call.arguments[0]));
        // The file type is fetched as I2 for Write and as I4 for WriteEx; IntegerOf reads both, so
        // one route serves the two members.
        call.engineCode = call.book.Api().Call(SSWrite, path.c_str(), IntegerOf(call.arguments[1]));
        return S_OK;
    }

    /// GetActiveCell (row out, col out): the pointers the caller passed by reference.
    static HRESULT GetActiveCell(MemberCall& call) {
        int row = 0;
        int col = 0;
        call.engineCode = call.book.Api().Call(SSGetActiveCell, &row, &col);
        // Row and column are stored separately, so a host may pass a place for one of them alone.
        if (call.engineCode == 0) {
            if (V_I4REF(&call.arguments[0]) != nullptr) {
                *V_I4REF(&call.arguments[0]) = row;
            }
            if (V_I4REF(&call.arguments[1]) != nullptr) {
                *V_I4REF(&call.arguments[1]) = col;
            }
        }
        return S_OK;
    }

    static HRESULT DoubleClickEnabled(MemberCall& call) {
        // The double click is switched through the engine's notification with this number, WM_USER
        // + 7 = 1031, and not through m_eventFlags as the other Do members are. The state lives in
        // the engine, so a get has to ask for it.
        constexpr int kDoubleClickNotification = WM_USER + 7;
        if (call.isGet) {
            int enabled = 0;
            call.engineCode = call.book.Api().Call(SSGetNotifyEnabled, kDoubleClickNotification, &enabled);
            call.booleanResult = enabled != 0 ? 1 : 0;
            return S_OK;
        }
        call.engineCode =
            call.book.Api().Call(SSSetNotifyEnabled, kDoubleClickNotification, V_BOOL(&call.arguments[0]));
        return S_OK;
    }

    static HRESULT CountResult(MemberCall& call, int (*function)(HSS, int*)) {
        int count = 0;
        // Serves engine functions that answer one count through a pointer; the count is 0 if the
        // engine fails.
        call.engineCode = function(call.View(), &count);
        V_I4(call.result) = count;
        return S_OK;
    }

    static HRESULT DefinedNameCount(MemberCall& call) { return CountResult(call, SSDefinedNameCount); }

    static HRESULT ViewHandle(MemberCall& call) {
        // The handle is given to the host as a 32-bit number, the form in which AttachToSS takes
        // it back.
        V_I4(call.result) = static_cast<LONG>(call.book.Api().SS());
        return S_OK;
    }

    static HRESULT EngineVersion(MemberCall& call) {
        // The step through unsigned short keeps the version positive: 0x9000 reads as 36864 and
        // not as a negative number.
        V_I4(call.result) = static_cast<LONG>(static_cast<unsigned short>(SSVersion()));
        return S_OK;
    }

    static HRESULT IdlePass(MemberCall&) {
        // Works for the whole module, so no view is needed and no error can arise.
        SSUpdate();
        return S_OK;
    }

    // Keeps the member's number and name in the table while every call of it answers that there is
    // no such member.
    static HRESULT Placeholder(MemberCall&) { return DISP_E_MEMBERNOTFOUND; }

    /// Find and Replace report each find to the host through an event: an object
    /// without events refuses them.
    template <MemberRoute Route>
    static HRESULT FindAndReplace(MemberCall& call) {
        // The test comes before the inner route, so a refused search changes nothing and answers a
        // plain HRESULT without an engine error.
        return call.book.CanFindAndReplace() ? Route(call) : E_NOTIMPL;
    }

    /// The save dialog is owned by the object's window: an object without one refuses it.
    template <MemberRoute Route>
    static HRESULT SaveDialog(MemberCall& call) {
        return call.book.CanShowSaveDialog() ? Route(call) : E_NOTIMPL;
    }

    /// ODBCSQLState, ODBCNativeError and ODBCErrorMsg: the error the last ODBC member
    /// left, asked of the connection once and kept, so that all three describe it.
    template <int Part>
    static HRESULT CachedOdbcError(MemberCall& call) {
        if (!call.isGet) {
            return DISP_E_MEMBERNOTFOUND;
        }
        BookAutomation& book = call.book;
        // Dispatch sets the mark before each ODBC member runs, and the first of the three
        // properties read afterwards fetches the error. Reading the other two then costs no call
        // and gives parts of the same error.
        if (book.m_odbcErrorStale != 0) {
            OdbcErrorReport report;
            const int code = OdbcErrorOn(call.View(), report);
            // "Not found" is the normal state after a call that worked and is handled below. Any
            // other code is raised, and the mark stays set, so the next read asks the connection
            // again.
            if (code != 0 && code != ZT_ERROR_NOT_FOUND) {
                call.engineCode = code;
                return S_OK;
            }
            if (code == ZT_ERROR_NOT_FOUND) {
                // The connection holds no error: every part reads empty.
                report = OdbcErrorReport{};
            }
            // The narrow texts are widened through BSTRs and then kept as wide strings, so a later
            // get only has to copy them.
            BSTR state = nullptr;
            BSTR message = nullptr;
            HRESULT made = BstrFromAnsi(report.state.c_str(), &state);
            if (SUCCEEDED(made)) {
                made = BstrFromAnsi(report.message.c_str(), &message);
            }
            // The second string is null here, as it failed or was not tried, so the first is the
            // one to free. The kept error has not been changed yet.
            if (FAILED(made)) {
                SysFreeString(state);
                return made;
            }
            book.m_odbcState.assign(state != nullptr ? state : L"");
            book.m_odbcMessage.assign(message != nullptr ? message : L"");
            SysFreeString(state);
            SysFreeString(message);
            book.m_odbcNativeError = report.native;
            // Cleared last, once all three parts are in place.
            book.m_odbcErrorStale = 0;
        }
        if constexpr (Part == 1) {
            V_I4(call.result) = book.m_odbcNativeError;
            return S_OK;
        } else {
            const std::wstring& text = Part == 0 ? book.m_odbcState : book.m_odbcMessage;
            // The length is passed along, so an empty text gives a real BSTR of length 0 and a
            // null pointer can only mean that memory ran out.
            V_BSTR(call.result) = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
            return V_BSTR(call.result) != nullptr ? S_OK : E_OUTOFMEMORY;
        }
    }

    /// LaunchWorkbookDesigner: a put of TRUE runs the designer; it always reads FALSE.
    static HRESULT LaunchWorkbookDesigner(MemberCall& call) {
        // For a get nothing is done and booleanResult keeps its 0, which Dispatch turns into
        // False.
        if (!call.isGet && V_BOOL(&call.arguments[0]) != 0) {
            call.book.RunWorkbookDesigner();
        }
        return S_OK;
    }

    /// The dialogs that open on one fixed page of their own.
    template <int (BookApi::*Dialog)() const noexcept>
    static HRESULT FixedPageDialog(MemberCall& call) {
        // Dialog is a member function of BookApi chosen at compile time; one route thus serves
        // every dialog without arguments that the object opens itself.
        call.engineCode = (call.book.Api().*Dialog)();
        return S_OK;
    }

    static HRESULT ClearClipboard(MemberCall& call) {
        // The clipboard's data is the module's, not the view's.
        call.engineCode = SSClearClipboard(0);
        return S_OK;
    }

    static HRESULT ReleaseFreeMemory(MemberCall&) {
        // A request to give unused heap memory back to the system. It concerns the process's heap
        // and no view, so nothing is read from the call.
        HeapMin();
        return S_OK;
    }

    static HRESULT CreateNewCellFormat(MemberCall& call) {
        IDispatch* format = nullptr;
        const HRESULT made = call.book.CreateNewCellFormat(&format);
        // The format is placed in the result only when it was made; the HRESULT itself tells the
        // host of a failure.
        if (SUCCEEDED(made)) {
            V_DISPATCH(call.result) = format;
        }
        return made;
    }
};

namespace {

// Short names keep a row of the member table on a line. One that ends in Ref declares a parameter
// passed by reference, for which the host's VARIANT must have exactly that type. None as a result
// type means that the member returns nothing.
constexpr VARTYPE I4 = VT_I4;
constexpr VARTYPE I2 = VT_I2;
constexpr VARTYPE R8 = VT_R8;
constexpr VARTYPE R4 = VT_R4;
constexpr VARTYPE U4 = VT_UI4;
constexpr VARTYPE R4Ref = VT_BYREF | VT_R4;
constexpr VARTYPE S = VT_BSTR;
constexpr VARTYPE B = VT_BOOL;
constexpr VARTYPE None = VT_EMPTY;
constexpr VARTYPE I2Ref = VT_BYREF | VT_I2;
constexpr VARTYPE I4Ref = VT_BYREF | VT_I4;
constexpr VARTYPE BRef = VT_BYREF | VT_BOOL;
constexpr VARTYPE R8Ref = VT_BYREF | VT_R8;
constexpr VARTYPE SRef = VT_BYREF | VT_BSTR;
constexpr VARTYPE V = VT_VARIANT;
constexpr VARTYPE D = VT_DISPATCH;

// Marks members that need the running object; Invoke answers for them in design mode as if they
// did not exist.
constexpr uint8_t R = kRunTimeOnly;
constexpr uint8_t Safe = kSafeModeRefused;

/// A plain property: its value type is its one parameter and its result.
constexpr BookMember Property(DISPID id, const wchar_t* name, VARTYPE type, MemberRoute route,
                              uint8_t flags = 0) {
    // The same type stands twice: once for the result of a get and once as the parameter of a put,
    // which is the single argument Fetch then expects.
    return {id, name, MemberKind::Property, flags, type, route, {type}, 1};
}

/// A parameterised property with integer indexes.
template <class... Indexes>
constexpr BookMember Indexed(DISPID id, const wchar_t* name, VARTYPE type, MemberRoute route, uint8_t flags,
                             Indexes... indexes) {
    // The value type follows the indexes in the list, so a put fetches all of them while a get
    // fetches one less. TextRC, for example, has {I4, I4, S} and a count of 3: its get takes 2
    // arguments and its put 3.
    return {id,
            name,
            MemberKind::Indexed,
            flags,
            type,
            route,
            {static_cast<VARTYPE>(indexes)..., type},
            sizeof...(Indexes) + 1};
}

// The result type is separate from the parameters here, as a method's arguments are the same in
// every call.
template <class... Parameters>
constexpr BookMember Method(DISPID id, const wchar_t* name, VARTYPE result, MemberRoute route, uint8_t flags,
                            Parameters... parameters) {
    return {id,
            name,
            MemberKind::Method,
            flags,
            result,
            route,
            {static_cast<VARTYPE>(parameters)...},
            sizeof...(Parameters)};
}

// Routes for properties without an index, named after the type of their value. Leaving out the
// setter makes the property read-only, and a put then answers that there is no such member.
template <auto Get, auto Set = nullptr>
constexpr MemberRoute Text = &TextMember<0, Get, Set>;
template <auto Get, auto Set = nullptr>
constexpr MemberRoute Long = &ValueMember<VT_I4, 0, Get, Set>;
template <auto Get, auto Set = nullptr>
constexpr MemberRoute Bool = &ValueMember<VT_BOOL, 0, Get, Set>;
template <auto Get, auto Set = nullptr>
constexpr MemberRoute Double = &ValueMember<VT_R8, 0, Get, Set>;

// Sorted by DISPID: FindBookMember searches it by halves.
constexpr BookMember kMembers[] = {
    Method(-550, L"Refresh", None, &BookRoutes::Refresh, 0),
    Property(-521, L"MousePointer", I4, &BookRoutes::MousePointer),
    Property(-515, L"hWnd", I4, &BookRoutes::WindowHandle, R),
    Property(-514, L"Enabled", B, &BookRoutes::Enabled),
    Property(-504, L"BorderStyle", I4, &BookRoutes::BorderStyle),
    Property(3, L"BackColor", I4, Long<SSGetBackColor, SSSetBackColor>),
    Property(4, L"Col", I4, PairMember<VT_I4, 1, SSGetActiveCell, SSSetActiveCell>),
    Property(5, L"Row", I4, PairMember<VT_I4, 0, SSGetActiveCell, SSSetActiveCell>),
    Property(6, L"ShowHScrollBar", I4, Long<SSGetShowHScrollBar, SSSetShowHScrollBar>),
    Property(7, L"Text", S, Text<SSGetText, SSSetText>, R),
    Property(8, L"Number", R8, Double<SSGetNumber, SSSetNumber>, R),
    Property(9, L"Formula", S, Text<SSGetFormula, SSSetFormula>),
    Property(10, L"FixedCol", I4, PairMember<VT_I4, 0, SSGetFixedCol, SSSetFixedCol>),
    Property(11, L"FixedCols", I4, PairMember<VT_I4, 1, SSGetFixedCol, SSSetFixedCol>),
    Property(12, L"FixedRow", I4, PairMember<VT_I4, 0, SSGetFixedRow, SSSetFixedRow>),
    Property(13, L"FixedRows", I4, PairMember<VT_I4, 1, SSGetFixedRow, SSSetFixedRow>),
    Property(14, L"ShowGridLines", B, Bool<SSGetShowGridLines, SSSetShowGridLines>),
    Property(15, L"ShowRowHeading", B, Bool<SSGetShowRowHeading, SSSetShowRowHeading>),
    Property(16, L"ShowSelections", I4, Long<SSGetShowSelections, SSSetShowSelections>),
    Property(17, L"LeftCol", I4, Long<SSGetLeftCol, SSSetLeftCol>),
    Property(18, L"MaxCol", I4, Long<SSGetMaxCol, SSSetMaxCol>),
    Property(19, L"MaxRow", I4, Long<SSGetMaxRow, SSSetMaxRow>),
    Property(20, L"TopRow", I4, Long<SSGetTopRow, SSSetTopRow>),
    Property(21, L"AllowResize", B, Bool<SSGetAllowResize, SSSetAllowResize>),
    Property(22, L"AllowSelections", B, Bool<SSGetAllowSelections, SSSetAllowSelections>),
    Property(23, L"AllowFormulas", B, Bool<SSGetAllowFormulas, SSSetAllowFormulas>),
    Property(24, L"AllowInCellEditing", B, Bool<SSGetAllowInCellEditing, SSSetAllowInCellEditing>),
    Property(25, L"ShowVScrollBar", I4, Long<SSGetShowVScrollBar, SSSetShowVScrollBar>),
    Property(26, L"AllowFillRange", B, Bool<SSGetAllowFillRange, SSSetAllowFillRange>),
    Property(27, L"AllowMoveRange", B, Bool<SSGetAllowMoveRange, SSSetAllowMoveRange>),
    Property(28, L"SelStartCol", I4, &SelectionCorner<1>),
    Property(29, L"SelStartRow", I4, &SelectionCorner<0>),
    Property(30, L"SelEndCol", I4, &SelectionCorner<3>),
    Property(31, L"SelEndRow", I4, &SelectionCorner<2>),
    Property(32, L"ExtraColor", I4, Long<SSGetExtraColor, SSSetExtraColor>),
    Property(34, L"AutoRecalc", B, Bool<SSGetAutoRecalc, SSSetAutoRecalc>),
    Property(35, L"PrintGridLines", B, Bool<SSGetPrintGridLines, SSSetPrintGridLines>),
    Property(36, L"PrintRowHeading", B, Bool<SSGetPrintRowHeading, SSSetPrintRowHeading>),
    Property(37, L"PrintHCenter", B, Bool<SSGetPrintHCenter, SSSetPrintHCenter>),
    Property(38, L"PrintVCenter", B, Bool<SSGetPrintVCenter, SSSetPrintVCenter>),
    Property(39, L"PrintLeftToRight", B, Bool<SSGetPrintLeftToRight, SSSetPrintLeftToRight>),
    Property(40, L"PrintHeader", S, Text<SSGetPrintHeader, SSSetPrintHeader>),
    Property(41, L"PrintFooter", S, Text<SSGetPrintFooter, SSSetPrintFooter>),
    Property(42, L"PrintLeftMargin", R8, Double<SSGetPrintLeftMargin, SSSetPrintLeftMargin>),
    Property(43, L"PrintTopMargin", R8, Double<SSGetPrintTopMargin, SSSetPrintTopMargin>),
    Property(44, L"PrintRightMargin", R8, Double<SSGetPrintRightMargin, SSSetPrintRightMargin>),
    Property(45, L"PrintBottomMargin", R8, Double<SSGetPrintBottomMargin, SSSetPrintBottomMargin>),
    Property(46, L"PrintArea", S, Text<SSGetPrintArea, SSSetPrintArea>),
    Property(47, L"PrintTitles", S, Text<SSGetPrintTitles, SSSetPrintTitles>),
    Property(48, L"PrintNoColor", B, Bool<SSGetPrintNoColor, SSSetPrintNoColor>),
    Property(49, L"Selection", S, Text<SSGetSelectionText, SSSetSelectionText>),
    Property(50, L"TableName", S, Text<SSGetTableName, SSSetTableName>),
    Property(51, L"DoCancelEdit", B, &BookRoutes::EventFlag<0, 51>),
    Property(52, L"DoSelChange", B, &BookRoutes::EventFlag<1, 52>),
    Property(53, L"DoStartEdit", B, &BookRoutes::EventFlag<2, 53>),
    Property(54, L"DoEndEdit", B, &BookRoutes::EventFlag<3, 54>),
    Property(55, L"DoStartRecalc", B, &BookRoutes::EventFlag<4, 55>),
    Property(56, L"DoEndRecalc", B, &BookRoutes::EventFlag<5, 56>),
    Property(57, L"DoClick", B, &BookRoutes::EventFlag<6, 57>),
    Property(58, L"DoDblClick", B, &BookRoutes::DoubleClickEnabled),
    Property(59, L"ShowColHeading", B, Bool<SSGetShowColHeading, SSSetShowColHeading>),
    Property(60, L"PrintColHeading", B, Bool<SSGetPrintColHeading, SSSetPrintColHeading>),
    Property(61, L"Entry", S, Text<SSGetEntry, SSSetEntry>, R),
    Property(62, L"Repaint", B, Bool<SSGetRepaint, SSSetRepaint>, R),
    Property(63, L"AllowArrows", B, Bool<SSGetAllowArrows, SSSetAllowArrows>),
    Property(64, L"AllowTabs", B, Bool<SSGetAllowTabs, SSSetAllowTabs>),
    Property(65, L"FormattedText", S, Text<SSGetFormattedText>),
    Property(66, L"RowMode", B, Bool<SSGetRowMode, SSSetRowMode>),
    Property(67, L"AllowDelete", B, Bool<SSGetAllowDelete, SSSetAllowDelete>),
    Property(68, L"EnableProtection", B, Bool<SSGetEnableProtection, SSSetEnableProtection>),
    Property(69, L"MinCol", I4, Long<SSGetMinCol, SSSetMinCol>),
    Property(70, L"MinRow", I4, Long<SSGetMinRow, SSSetMinRow>),
    Property(71, L"DoTopLeftChanged", B, &BookRoutes::EventFlag<7, 71>),
    Property(72, L"AllowEditHeaders", B, Bool<SSGetAllowEditHeaders, SSSetAllowEditHeaders>),
    Property(73, L"DoObjClick", B, &BookRoutes::EventFlag<8, 73>),
    Property(74, L"DoObjDblClick", B, &BookRoutes::EventFlag<9, 74>),
    Property(75, L"AllowObjSelections", B, Bool<SSGetAllowObjSelections, SSSetAllowObjSelections>),
    Property(76, L"DoRClick", B, &BookRoutes::EventFlag<10, 76>),
    Property(77, L"DoRDblClick", B, &BookRoutes::EventFlag<11, 77>),
    Property(78, L"Clip", S, &ClipMember<0>, R),
    Property(79, L"ClipValues", S, &ClipMember<1>, R),
    Property(80, L"PrintLandscape", B, Bool<SSGetPrintLandscape, SSSetPrintLandscape>),
    Property(81, L"AppName", S, &BookRoutes::AppName),
    Property(82, L"HdrHeight", I4, Long<SSGetHdrHeight, SSSetHdrHeight>),
    Property(83, L"HdrWidth", I4, Long<SSGetHdrWidth, SSSetHdrWidth>),
    Property(84, L"NumberFormat", S, Text<SSGetNumberFormat, SSSetNumberFormat>, R),
    Property(85, L"TopLeftText", S, Text<SSGetTopLeftText, SSSetTopLeftText>),
    Property(86, L"EnterMovesDown", B, Bool<SSGetEnterMovesDown, SSSetEnterMovesDown>),
    Property(87, L"LastCol", I4, Long<SSGetLastCol>),
    Property(88, L"LastRow", I4, Long<SSGetLastRow>),
    Property(89, L"Logical", B, Bool<SSGetLogical, SSSetLogical>),
    Property(90, L"Mode", I4, Long<SSGetMode, SSSetMode>, R),
    Property(91, L"PolyEditMode", I4, Long<SSGetPolyEditMode, SSSetPolyEditMode>, R),
    Property(92, L"ViewScale", I4, Long<SSGetViewScale, SSSetViewScale>),
    Property(93, L"SelectionCount", I4, Long<SSGetSelectionCount>, R),
    Property(94, L"Title", S, Text<SSGetTableName, SSSetTableName>),
    Property(95, L"Type", I4, Long<SSGetType>, R),
    Property(96, L"ShowFormulas", B, Bool<SSGetShowFormulas, SSSetShowFormulas>),
    Property(97, L"ShowZeroValues", B, Bool<SSGetShowZeroValues, SSSetShowZeroValues>),
    Property(99, L"DoObjValueChanged", B, &BookRoutes::EventFlag<12, 99>),
    Property(100, L"ScrollToLastRC", B, Bool<SSGetScrollToLastRC, SSSetScrollToLastRC>),
    Property(101, L"Modified", B, Bool<SSGetModified, SSSetModified>, R),
    Property(102, L"DoObjGotFocus", B, &BookRoutes::EventFlag<13, 102>),
    Property(103, L"DoObjLostFocus", B, &BookRoutes::EventFlag<14, 103>),
    Property(104, L"PrintDevMode", I4, &PrintDevModeMember, R | Safe),
    Property(105, L"NumSheets", I4, Long<SSGetNumSheets, SSSetNumSheets>),
    Property(106, L"Sheet", I4, Long<SSGetSheet, SSSetSheet>),
    Property(107, L"ColWidthUnits", I4, Long<SSGetColWidthUnits, SSSetColWidthUnits>),
    Property(108, L"ShowTypeMarkers", B, Bool<SSGetShowTypeMarkers, SSSetShowTypeMarkers>),
    Property(109, L"ShowTabs", I4, Long<SSGetShowTabs, SSSetShowTabs>),
    Property(110, L"ShowEditBar", B, PairMember<VT_BOOL, 0, SSGetShowEditBar, SSSetShowEditBar>),
    Property(111, L"ShowEditBarCellRef", B, PairMember<VT_BOOL, 1, SSGetShowEditBar, SSSetShowEditBar>),
    Property(112, L"AllowAutoFill", B, Bool<SSGetAllowAutoFill, SSSetAllowAutoFill>),
    Method(113, L"EditPasteValues", None, &PlainMethod<SSEditPasteValues>, 0),
    Method(114, L"GetAlignment", None, &Forward<SSGetAlignment>, 0, I2Ref, BRef, I2Ref, I2Ref),
    Method(115, L"GetBorder", None, &Forward<SSGetBorder>, 0, I2Ref, I2Ref, I2Ref, I2Ref, I2Ref, I4Ref, I4Ref,
           I4Ref, I4Ref),
    Method(116, L"GetFont", None, &GetFontMember<false>, 0, SRef, I2Ref, BRef, BRef, BRef, BRef, I4Ref, BRef,
           BRef),
    Method(117, L"GetLineStyle", None, &Forward<SSGetLineStyle>, 0, I2Ref, I4Ref, I2Ref),
    Method(118, L"GetPattern", None, &Forward<SSGetPattern>, 0, I2Ref, I4Ref, I4Ref),
    Method(119, L"GetProtection", None, &Forward<SSGetProtection>, 0, BRef, BRef),
    Method(120, L"GetTabbedText", None, &GetTabbedTextMember, Safe, I4, I4, I4, I4, B, I4Ref),
    Method(121, L"SetTabbedText", None, &Forward<SSSetTabbedText>, 0, I4, I4, I4Ref, I4Ref, B, S),
    Method(122, L"AddColPageBreak", None, &EngineMethod<1, SSAddColPageBreak>, 0, I4),
    Method(123, L"AddPageBreak", None, &PlainMethod<SSAddPageBreak>, 0),
    Method(124, L"AddRowPageBreak", None, &EngineMethod<1, SSAddRowPageBreak>, 0, I4),
    Method(125, L"AddSelection", None, &EngineMethod<4, SSAddSelection>, 0, I4, I4, I4, I4),
    Method(126, L"Attach", None, &BookRoutes::Attach, 0, S),
    Method(127, L"AttachToSS", None, &BookRoutes::AttachToSS, 0, I4),
    Method(128, L"CalculationDlg", None, &BookRoutes::FixedPageDialog<&BookApi::CalculationDlg>, 0),
    Method(129, L"CancelEdit", None, &PlainMethod<SSCancelEdit>, 0),
    Method(130, L"CheckRecalc", None, &PlainMethod<SSCheckRecalc>, 0),
    Method(131, L"ClearClipboard", None, &BookRoutes::ClearClipboard, 0),
    Method(132, L"ClearRange", None, &EngineMethod<5, SSClearRange>, 0, I4, I4, I4, I4, I4),
    Method(133, L"ColorPaletteDlg", None, &BookRoutes::FixedPageDialog<&BookApi::ColorPaletteDlg>, 0),
    Method(134, L"ColWidthDlg", None, &PlainMethod<SSColWidthDlg>, 0),
    Method(135, L"CopyAll", None, &EngineMethod<1, SSCopyAll>, 0, I4),
    Method(136, L"CopyRange", None, &EngineMethod<9, SSCopyRange>, 0, I4, I4, I4, I4, I4, I4, I4, I4, I4),
    Method(137, L"DefinedNameDlg", None, &PlainMethod<SSDefinedNameDlg>, 0),
    Method(138, L"DeleteDefinedName", None, &Forward<SSDeleteDefinedName>, 0, S),
    Method(139, L"DeleteRange", None, &EngineMethod<5, SSDeleteRange>, 0, I4, I4, I4, I4, I4),
    Method(140, L"Draw", None, &Forward<SSDraw>, Safe, I4, I4, I4, I4, I4, I4, I4, I4Ref, I4Ref, I4, I4, I4,
           I4),
    Method(141, L"EditClear", None, &EngineMethod<1, SSEditClear>, 0, I4),
    Method(142, L"EditCopy", None, &PlainMethod<SSEditCopy>, 0),
    Method(143, L"EditCopyDown", None, &PlainMethod<SSEditCopyDown>, 0),
    Method(144, L"EditCopyRight", None, &PlainMethod<SSEditCopyRight>, 0),
    Method(145, L"EditCut", None, &PlainMethod<SSEditCut>, 0),
    Method(146, L"EditDelete", None, &EngineMethod<1, SSEditDelete>, 0, I4),
    Method(147, L"EditInsert", None, &EngineMethod<1, SSEditInsert>, 0, I4),
    Method(148, L"EditPaste", None, &PlainMethod<SSEditPaste>, 0),
    Method(149, L"EndEdit", None, &PlainMethod<SSEndEdit>, 0),
    Method(150, L"FilePageSetupDlg", None, &PlainMethod<SSFilePageSetupDlg>, 0),
    Method(151, L"FilePrint", None, &Forward<SSFilePrint>, 0, B),
    Method(152, L"FilePrintSetupDlg", None, &PlainMethod<SSFilePrintSetupDlg>, 0),
    Method(153, L"FormatAlignmentDlg", None, &BookRoutes::FixedPageDialog<&BookApi::FormatAlignmentDlg>, 0),
    Method(154, L"FormatBorderDlg", None, &BookRoutes::FixedPageDialog<&BookApi::FormatBorderDlg>, 0),
    Method(155, L"FormatCurrency0", None, &PlainMethod<SSFormatCurrency0>, 0),
    Method(156, L"FormatCurrency2", None, &PlainMethod<SSFormatCurrency2>, 0),
    Method(157, L"FormatDefaultFontDlg", None, &PlainMethod<SSFormatDefaultFontDlg>, 0),
    Method(158, L"FormatFixed", None, &PlainMethod<SSFormatFixed>, 0),
    Method(159, L"FormatFixed2", None, &PlainMethod<SSFormatFixed2>, 0),
    Method(160, L"FormatFontDlg", None, &PlainMethod<SSFormatFontDlg>, 0),
    Method(161, L"FormatFraction", None, &PlainMethod<SSFormatFraction>, 0),
    Method(162, L"FormatGeneral", None, &PlainMethod<SSFormatGeneral>, 0),
    Method(163, L"FormatHmmampm", None, &PlainMethod<SSFormatHmmampm>, 0),
    Method(164, L"FormatMdyy", None, &PlainMethod<SSFormatMdyy>, 0),
    Method(165, L"FormatNumberDlg", None, &BookRoutes::FixedPageDialog<&BookApi::FormatNumberDlg>, 0),
    Method(166, L"FormatPatternDlg", None, &PlainMethod<SSFormatPatternDlg>, 0),
    Method(167, L"FormatPercent", None, &PlainMethod<SSFormatPercent>, 0),
    Method(168, L"FormatScientific", None, &PlainMethod<SSFormatScientific>, 0),
    Method(169, L"GetActiveCell", None, &BookRoutes::GetActiveCell, 0, I4Ref, I4Ref),
    Method(170, L"GetDefaultFont", None, &GetDefaultFontMember<false>, 0, SRef, I2Ref),
    Method(171, L"GetHdrSelection", None, &Forward<SSGetHdrSelection>, 0, BRef, BRef, BRef),
    Method(172, L"GetIteration", None, &Forward<SSGetIteration>, 0, BRef, I2Ref, R8Ref),
    Method(173, L"GetPrintScale", None, &Forward<SSGetPrintScale>, 0, I2Ref, BRef, I4Ref, I4Ref),
    Method(174, L"GetSelection", None, &Forward<SSGetSelection>, 0, I2, I4Ref, I4Ref, I4Ref, I4Ref),
    Method(175, L"GotoDlg", None, &PlainMethod<SSGotoDlg>, 0),
    Method(176, L"HeapMin", None, &BookRoutes::ReleaseFreeMemory, 0),
    Method(177, L"InitTable", None, &BookRoutes::InitTable, 0),
    Method(178, L"InsertRange", None, &EngineMethod<5, SSInsertRange>, 0, I4, I4, I4, I4, I4),
    Method(179, L"LineStyleDlg", None, &BookRoutes::FixedPageDialog<&BookApi::LineStyleDlg>, 0),
    Method(180, L"MoveRange", None, &EngineMethod<6, SSMoveRange>, 0, I4, I4, I4, I4, I4, I4),
    Method(181, L"ObjAddItem", None, &Forward<SSObjAddItem>, 0, I4, S),
    Method(182, L"ObjAddSelection", None, &EngineMethod<1, SSObjAddSelection>, 0, I4),
    Method(183, L"ObjBringToFront", None, &PlainMethod<SSObjBringToFront>, 0),
    Method(184, L"ObjDeleteItem", None, &EngineMethod<2, SSObjDeleteItem>, 0, I4, I4),
    Method(185, L"ObjGetCell", None, &Forward<SSObjGetCell>, 0, I4, I2Ref, I4Ref, I4Ref),
    Method(186, L"ObjGetPos", None, &Forward<SSObjGetPos>, 0, I4, R4Ref, R4Ref, R4Ref, R4Ref),
    Method(187, L"ObjGetSelection", None, &Forward<SSObjGetSelection>, 0, I4, I4Ref),
    Method(188, L"ObjInsertItem", None, &Forward<SSObjInsertItem>, 0, I4, I2, S),
    Method(189, L"ObjNameDlg", None, &BookRoutes::FixedPageDialog<&BookApi::ObjNameDlg>, 0),
    Method(190, L"ObjNew", None, &Forward<SSObjNew>, 0, I4, R4, R4, R4, R4, I4Ref),
    Method(191, L"ObjNewPicture", None, &Forward<SSObjNewPicture>, Safe, R4, R4, R4, R4, I4Ref, I4, I4, I4,
           I4),
    Method(192, L"ObjOptionsDlg", None, &BookRoutes::FixedPageDialog<&BookApi::ObjOptionsDlg>, 0),
    Method(193, L"ObjPosToTwips", None, &Forward<SSObjPosToTwips>, 0, R4, R4, R4, R4, I4Ref, I4Ref, I4Ref,
           I4Ref, I2Ref),
    Method(194, L"ObjSendToBack", None, &PlainMethod<SSObjSendToBack>, 0),
    Method(195, L"ObjSetCell", None, &EngineMethod<4, SSObjSetCell>, 0, I4, I4, I4, I4),
    Method(196, L"ObjSetPicture", None, &Forward<SSObjSetPicture>, Safe, I4, I4, I4, I4, I4),
    Method(197, L"ObjSetPos", None, &Forward<SSObjSetPos>, 0, I4, R4, R4, R4, R4),
    Method(198, L"ObjSetSelection", None, &EngineMethod<1, SSObjSetSelection>, 0, I4),
    Method(199, L"OpenFileDlg", None, &OpenFileDlgMember, Safe, S, I4, SRef),
    Method(200, L"ProtectionDlg", None, &BookRoutes::FixedPageDialog<&BookApi::ProtectionDlg>, 0),
    Method(201, L"RangeToTwips", None, &Forward<SSRangeToTwips>, 0, I4, I4, I4, I4, I4Ref, I4Ref, I4Ref,
           I4Ref, I2Ref),
    Method(202, L"Read", None, &BookRoutes::Read, Safe, S, I2Ref),
    Method(203, L"ReadFromBlob", None, &BookRoutes::ReadFromBlob, Safe, I4, I4),
    Method(204, L"Recalc", None, &PlainMethod<SSRecalc>, 0),
    Method(205, L"RemoveColPageBreak", None, &EngineMethod<1, SSRemoveColPageBreak>, 0, I4),
    Method(206, L"RemovePageBreak", None, &PlainMethod<SSRemovePageBreak>, 0),
    Method(207, L"RemoveRowPageBreak", None, &EngineMethod<1, SSRemoveRowPageBreak>, 0, I4),
    Method(208, L"RowHeightDlg", None, &PlainMethod<SSRowHeightDlg>, 0),
    Method(209, L"SaveFileDlg", None, &BookRoutes::SaveDialog<&SaveFileDlgMember>, Safe, S, SRef, I2Ref),
    Method(210, L"SaveWindowInfo", None, &PlainMethod<SSSaveWindowInfo>, 0),
    Method(211, L"SetActiveCell", None, &EngineMethod<2, SSSetActiveCell>, 0, I4, I4),
    Method(212, L"SetAlignment", None, &EngineMethod<4, SSSetAlignment>, 0, I4, B, I4, I4),
    Method(213, L"SetBorder", None, &Forward<SSSetBorder>, 0, I4, I4, I4, I4, I4, I4, I4, I4, I4, I4, I4),
    Method(214, L"SetColWidth", None, &EngineMethod<4, SSSetColWidth>, 0, I4, I4, I4, B),
    Method(215, L"SetColWidthAuto", None, &EngineMethod<5, SSSetColWidthAuto>, 0, I4, I4, I4, I4, B),
    Method(216, L"SetDefaultFont", None, &SetDefaultFontMember, 0, S, I2),
    Method(217, L"SetFont", None, &SetFontMember, 0, S, I2, B, B, B, B, I4, B, B),
    Method(218, L"SetHdrSelection", None, &EngineMethod<3, SSSetHdrSelection>, 0, B, B, B),
    Method(219, L"SetIteration", None, &Forward<SSSetIteration>, 0, B, I4, R8),
    Method(220, L"SetLineStyle", None, &EngineMethod<3, SSSetLineStyle>, 0, I4, I4, I4),
    Method(221, L"SetPattern", None, &EngineMethod<3, SSSetPattern>, 0, I4, I4, I4),
    Method(222, L"SetPrintAreaFromSelection", None, &PlainMethod<SSSetPrintAreaFromSelection>, 0),
    Method(223, L"SetPrintScale", None, &EngineMethod<4, SSSetPrintScale>, 0, I4, B, I4, I4),
    Method(224, L"SetPrintTitlesFromSelection", None, &PlainMethod<SSSetPrintTitlesFromSelection>, 0),
    Method(225, L"SetProtection", None, &EngineMethod<2, SSSetProtection>, 0, B, B),
    Method(226, L"SetRowHeight", None, &EngineMethod<4, SSSetRowHeight>, 0, I4, I4, I4, B),
    Method(227, L"SetRowHeightAuto", None, &EngineMethod<5, SSSetRowHeightAuto>, 0, I4, I4, I4, I4, B),
    Method(228, L"SetSelection", None, &EngineMethod<4, SSSetSelection>, 0, I4, I4, I4, I4),
    Method(229, L"ShowActiveCell", None, &PlainMethod<SSShowActiveCell>, 0),
    Method(230, L"Sort3", None, &EngineMethod<8, SSSort3>, 0, I4, I4, I4, I4, B, I4, I4, I4),
    Method(231, L"SortDlg", None, &PlainMethod<SSSortDlg>, 0),
    Method(232, L"StartEdit", None, &EngineMethod<3, SSStartEdit>, 0, B, B, B),
    Method(233, L"SwapTables", None, &EngineMethod<1, SSSwapTables>, 0, I4),
    Method(234, L"TransactCommit", None, &PlainMethod<SSTransactCommit>, 0),
    Method(235, L"TransactRollback", None, &PlainMethod<SSTransactRollback>, 0),
    Method(236, L"TransactStart", None, &PlainMethod<SSTransactStart>, 0),
    Method(237, L"TwipsToRC", None, &Forward<SSTwipsToRC>, 0, I4, I4, I4Ref, I4Ref),
    Method(238, L"SSUpdate", None, &BookRoutes::IdlePass, 0),
    Method(239, L"SSVersion", I4, &BookRoutes::EngineVersion, 0),
    Method(240, L"Write", None, &BookRoutes::Write, Safe, S, I2),
    Method(241, L"WriteToBlob", None, &WriteToBlobMember, Safe, I4Ref, I4),
    Method(242, L"SetRowHidden", None, &EngineMethod<3, SSSetRowHidden>, 0, I4, I4, B),
    Method(243, L"SetColHidden", None, &EngineMethod<3, SSSetColHidden>, 0, I4, I4, B),
    Method(244, L"SetColWidthTwips", None, &EngineMethod<4, SSSetColWidthTwips>, 0, I4, I4, I4, B),
    Method(245, L"EditInsertSheets", None, &PlainMethod<SSEditInsertSheets>, 0),
    Method(246, L"EditDeleteSheets", None, &PlainMethod<SSEditDeleteSheets>, 0),
    Method(247, L"InsertSheets", None, &EngineMethod<2, SSInsertSheets>, 0, I4, I4),
    Method(248, L"DeleteSheets", None, &EngineMethod<2, SSDeleteSheets>, 0, I4, I4),
    Method(249, L"NextColPageBreak", I4, &ForwardWithResult<SSNextColPageBreak>, 0, I4),
    Method(250, L"NextRowPageBreak", I4, &ForwardWithResult<SSNextRowPageBreak>, 0, I4),
    Method(251, L"ObjFirstID", I4, &ForwardWithResult<SSObjFirstID>, 0),
    Method(252, L"ObjNextID", I4, &ForwardWithResult<SSObjNextID>, 0, I4),
    Method(253, L"ObjGetItemCount", I4, &ForwardWithResult<SSObjGetItemCount>, 0, I4),
    Method(254, L"ObjGetType", I4, &ForwardWithResult<SSObjGetType>, 0, I4),
    Method(255, L"ObjGetSelectionCount", I4, &ForwardWithResult<SSObjGetSelectionCount>, 0),
    Method(256, L"FormatRCNr", S, &FormatRCNrMember, 0, I4, I4, B),
    Method(257, L"SS", I4, &BookRoutes::ViewHandle, 0),
    Method(258, L"ErrorNumberToText", S, &BookRoutes::ErrorNumberToText, 0, I4),
    Method(259, L"ObjNameToID", I4, &ForwardWithResult<SSObjNameToID>, 0, S),
    Method(260, L"DefinedNameCount", I4, &BookRoutes::DefinedNameCount, 0),
    Method(261, L"ValidationRuleDlg", None, &BookRoutes::FixedPageDialog<&BookApi::ValidationRuleDlg>, 0),
    Method(262, L"SetValidationRule", None, &Forward<SSSetValidationRule>, 0, S, S),
    Method(263, L"GetValidationRule", None, &GetValidationRuleMember, 0, SRef, SRef),
    Method(264, L"AutoFillItemsCount", I4, &ForwardWithResult<SSAutoFillItemsCount>, 0),
    Method(265, L"CopyRangeEx", None, &Forward<SSCopyRangeEx>, 0, I4, I4, I4, I4, I4, I4, I4, I4, I4, I4, I4),
    Method(266, L"Sort", None, &SortMember, 0, I4, I4, I4, I4, B, V),
    Method(267, L"DeleteAutoFillItems", None, &EngineMethod<1, SSDeleteAutoFillItems>, 0, I4),
    Method(268, L"ODBCConnect", None, &OdbcConnectMember, Safe | kOdbcCall, SRef, B, I2Ref),
    Method(269, L"ODBCDisconnect", None, &OdbcDisconnectMember, Safe | kOdbcCall),
    Method(270, L"ODBCQuery", None, &OdbcQueryMember, Safe | kOdbcCall, SRef, I4, I4, B, BRef, BRef, BRef,
           BRef, I2Ref),
    Indexed(272, L"ColText", S, &TextMember<1, SSGetColText, SSSetColText>, R, I4),
    Indexed(273, L"DefinedName", S, &NamedTextMember<SSGetDefinedName, SSSetDefinedName>, R, S),
    Indexed(274, L"EntryRC", S, &TextMember<2, SSGetEntryRC, SSSetEntryRC>, R, I4, I4),
    Indexed(275, L"FormattedTextRC", S, &TextMember<2, SSGetFormattedTextRC, nullptr>, R, I4, I4),
    Indexed(276, L"FormulaRC", S, &TextMember<2, SSGetFormulaRC, SSSetFormulaRC>, R, I4, I4),
    Indexed(277, L"LastColForRow", I4, &ValueMember<VT_I4, 1, SSGetLastColForRow, nullptr>, R, I4),
    Indexed(278, L"LogicalRC", B, &ValueMember<VT_BOOL, 2, SSGetLogicalRC, SSSetLogicalRC>, R, I4, I4),
    Indexed(279, L"NumberRC", R8, &ValueMember<VT_R8, 2, SSGetNumberRC, SSSetNumberRC>, R, I4, I4),
    Indexed(280, L"RowText", S, &TextMember<1, SSGetRowText, SSSetRowText>, R, I4),
    Indexed(281, L"TextRC", S, &TextMember<2, SSGetTextRC, SSSetTextRC>, R, I4, I4),
    Indexed(282, L"TypeRC", I4, &ValueMember<VT_I4, 2, SSGetTypeRC, nullptr>, R, I4, I4),
    Indexed(283, L"ColWidth", I4, &OneOfRangeMember<VT_I4, SSGetColWidth, SSSetColWidth, true>, R, I4),
    Indexed(284, L"RowHeight", I4, &OneOfRangeMember<VT_I4, SSGetRowHeight, SSSetRowHeight, true>, R, I4),
    Indexed(285, L"DefinedNameByIndex", S, &TextMember<1, SSGetDefinedNameByIndex, nullptr>, R, I2),
    Indexed(286, L"SheetName", S, &TextMember<1, SSGetSheetName, SSSetSheetName>, R, I2),
    Indexed(287, L"PaletteEntry", I4, &PaletteEntryMember, R, I4),
    Indexed(288, L"ColWidthTwips", I4, &OneOfRangeMember<VT_I4, SSGetColWidthTwips, SSSetColWidthTwips, true>,
            R, I4),
    Indexed(289, L"ObjItem", S, &TextMember<2, SSGetObjItem, SSSetObjItem>, R, I4, I2),
    Indexed(290, L"ObjItems", S, &TextMember<1, SSGetObjItems, SSSetObjItems>, R, I4),
    Indexed(291, L"ObjName", S, &TextMember<1, SSGetObjName, SSSetObjName>, R, I4),
    Indexed(292, L"ObjText", S, &TextMember<1, SSGetObjText, SSSetObjText>, R, I4),
    Indexed(293, L"ObjValue", I4, &ValueMember<VT_I4, 1, SSGetObjValue, SSSetObjValue>, R, I4),
    Indexed(294, L"ObjVisible", B, &ValueMember<VT_BOOL, 1, SSGetObjVisible, SSSetObjVisible>, R, I4),
    Indexed(295, L"AutoFillItems", S, &TextMember<1, SSGetAutoFillItems, SSSetAutoFillItems>, R, I2),
    Indexed(296, L"ColHidden", B, &OneOfRangeMember<VT_BOOL, SSGetColHidden, SSSetColHidden, false>, R, I4),
    Indexed(297, L"RowHidden", B, &OneOfRangeMember<VT_BOOL, SSGetRowHidden, SSSetRowHidden, false>, R, I4),
    Indexed(298, L"SheetSelected", B, &SheetSelectedMember, R, I4),
    Property(299, L"Compressed", B, Bool<SSGetCompressed, SSSetCompressed>),
    Property(1300, L"FontName", S, &FontNameMember, R),
    Property(1301, L"FontSize", I4, &FontMember<VT_I4, FontPart::Size, 2>, R),
    Property(1302, L"FontBold", B, &FontMember<VT_BOOL, FontPart::Bold, 4>, R),
    Property(1303, L"FontItalic", B, &FontMember<VT_BOOL, FontPart::Italic, 8>, R),
    Property(1304, L"FontUnderline", B, &FontMember<VT_BOOL, FontPart::Underline, 16>, R),
    Property(1305, L"FontStrikeout", B, &FontMember<VT_BOOL, FontPart::Strikeout, 32>, R),
    Property(1306, L"FontColor", I4, &FontMember<VT_I4, FontPart::Color, 64>, R),
    Property(1307, L"HAlign", I4, &AlignmentMember<VT_I4, 0, 1>),
    Property(1308, L"WordWrap", B, &AlignmentMember<VT_BOOL, 1, 2>),
    Property(1309, L"VAlign", I4, &AlignmentMember<VT_I4, 2, 4>),
    Property(1310, L"LaunchWorkbookDesigner", B, &BookRoutes::LaunchWorkbookDesigner),
    Property(1311, L"PrintHeaderMargin", R8, Double<SSGetPrintHeaderMargin, SSSetPrintHeaderMargin>),
    Property(1312, L"PrintFooterMargin", R8, Double<SSGetPrintFooterMargin, SSSetPrintFooterMargin>),
    Method(1313, L"PrintPreviewDC", None, &Forward<SSPrintPreviewDCEx>, 0, I4, I2, I2Ref),
    Method(1314, L"PrintPreview", None, &Forward<SSPrintPreviewEx>, 0, I4, I4, I4, I4, I4, I2, I2Ref),
    Indexed(1315, L"EntrySRC", S, &TextMember<3, SSGetEntrySRC, SSSetEntrySRC>, R, I4, I4, I4),
    Indexed(1316, L"FormattedTextSRC", S, &TextMember<3, SSGetFormattedTextSRC, nullptr>, R, I4, I4, I4),
    Indexed(1317, L"FormulaSRC", S, &TextMember<3, SSGetFormulaSRC, SSSetFormulaSRC>, R, I4, I4, I4),
    Indexed(1318, L"LogicalSRC", B, &ValueMember<VT_BOOL, 3, SSGetLogicalSRC, SSSetLogicalSRC>, R, I4, I4,
            I4),
    Indexed(1319, L"NumberSRC", R8, &ValueMember<VT_R8, 3, SSGetNumberSRC, SSSetNumberSRC>, R, I4, I4, I4),
    Indexed(1320, L"TextSRC", S, &TextMember<3, SSGetTextSRC, SSSetTextSRC>, R, I4, I4, I4),
    Indexed(1321, L"TypeSRC", I4, &ValueMember<VT_I4, 3, SSGetTypeSRC, nullptr>, R, I4, I4, I4),
    Method(1322, L"WriteRange", None, &WriteRangeMember, Safe, I4, I4, I4, I4, I4, S, I2),
    Method(1323, L"InsertHTML", None, &InsertHtmlMember, Safe, I4, I4, I4, I4, I4, S, B, S),
    Method(1324, L"FilePrintEx", None, &Forward<SSFilePrintEx>, 0, B, B),
    Method(1325, L"FilePrintPreview", None, &PlainMethod<SSFilePrintPreview>, 0),
    Property(1326, L"FormulaLocal", S, Text<SSGetFormulaLocal, SSSetFormulaLocal>),
    Indexed(1327, L"FormulaLocalRC", S, &TextMember<2, SSGetFormulaLocalRC, SSSetFormulaLocalRC>, R, I4, I4),
    Indexed(1328, L"FormulaLocalSRC", S, &TextMember<3, SSGetFormulaLocalSRC, SSSetFormulaLocalSRC>, R, I4,
            I4, I4),
    Indexed(1329, L"DefinedNameLocal", S, &NamedTextMember<SSGetDefinedNameLocal, SSSetDefinedNameLocal>, R,
            S),
    Property(1330, L"NumberFormatLocal", S, Text<SSGetNumberFormatLocal, SSSetNumberFormatLocal>, R),
    Property(1331, L"SelectionLocal", S, Text<SSGetSelectionLocal, SSSetSelectionLocal>),
    Method(1332, L"CopyDataFromArray", None, &CopyDataFromArrayMember, 0, I4, I4, I4, I4, I4, B, V),
    Method(1333, L"CopyDataToArray", None, &CopyDataToArrayMember, 0, I4, I4, I4, I4, I4, B, V),
    Property(1334, L"DataTransferRange", S, Text<SSGetDataTransferRange, SSSetDataTransferRange>),
    Method(1335, L"FindDlg", None, &PlainMethod<SSFindDlg>, 0),
    Method(1336, L"ReplaceDlg", None, &PlainMethod<SSReplaceDlg>, 0),
    Method(1337, L"Find", None, &BookRoutes::FindAndReplace<&Forward<SSFind>>, 0, S, I4, I4, I4, I4, I4, I2,
           I4Ref),
    Method(1338, L"Replace", None, &BookRoutes::FindAndReplace<&Forward<SSReplace>>, 0, S, S, I4, I4, I4, I4,
           I4, I2, I4Ref, I4Ref),
    Method(1339, L"ODBCError", None, &OdbcErrorMember, Safe, SRef, I4Ref, SRef),
    Method(1340, L"ODBCPrepare", None, &OdbcPrepareMember<false>, Safe | kOdbcCall, S, I2Ref),
    Method(1341, L"ODBCBindParameter", None, &OdbcBindParameterMember<false>, Safe | kOdbcCall, I4, I4, I2,
           I2Ref),
    Method(1342, L"ODBCExecute", None, &OdbcExecuteMember<false>, Safe | kOdbcCall, I4, I4, I2Ref),
    Method(1343, L"InsertDlg", None, &PlainMethod<SSInsertDlg>, 0),
    Property(1344, L"CanEditPaste", B, Bool<SSGetCanEditPaste>),
    Method(1345, L"ObjNewPolygon", None, &NewPolygonMember<false>, 0, R4, R4, R4, R4, I4Ref, V, V, B),
    Method(1346, L"ObjSetPolygonPoints", None, &SetPolygonPointsMember, 0, I4, V, V, B),
    Method(1347, L"DefRowHeightDlg", None, &PlainMethod<SSDefRowHeightDlg>, 0),
    Method(1348, L"DefColWidthDlg", None, &PlainMethod<SSDefColWidthDlg>, 0),
    Method(1349, L"DeleteDlg", None, &PlainMethod<SSDeleteDlg>, 0),
    Method(1350, L"FormatCellsDlg", None, &PagesDialog<SSFormatCellsDlg>, 0, U4),
    Method(1351, L"FormatObjectDlg", None, &PagesDialog<SSFormatObjectDlg>, 0, U4),
    Method(1352, L"FormatSheetDlg", None, &Forward<SSFormatSheetDlg>, 0, U4, B),
    Method(1353, L"OptionsDlg", None, &PagesDialog<SSOptionsDlg>, 0, U4),
    Property(1354, L"ObjPatternStyle", I4, &ObjectPatternMember<CSSView::FillPart::Pattern>),
    Property(1355, L"ObjPatternFG", I4, &ObjectPatternMember<CSSView::FillPart::Foreground>),
    Property(1356, L"ObjPatternBG", I4, &ObjectPatternMember<CSSView::FillPart::Background>),
    Method(1359, L"GetTabbedTextEx", S, &GetTabbedTextExMember, 0, I4, I4, I4, I4, B),
    Method(1360, L"SetTabbedTextEx", D, &SetTabbedTextExMember, 0, I4, I4, B, S),
    Property(1361, L"DefaultFontName", S, &DefaultFontMember<DefaultFontPart::Name>, R),
    Property(1362, L"DefaultFontSize", I4, &DefaultFontMember<DefaultFontPart::Size>, R),
    Property(1363, L"SelHdrRow", B, &TupleMember<VT_BOOL, 1, 3, SSGetHdrSelection, SSSetHdrSelection>, R),
    Property(1364, L"SelHdrCol", B, &TupleMember<VT_BOOL, 2, 3, SSGetHdrSelection, SSSetHdrSelection>, R),
    Property(1365, L"SelHdrTopLeft", B, &TupleMember<VT_BOOL, 0, 3, SSGetHdrSelection, SSSetHdrSelection>, R),
    Property(1366, L"IterationEnabled", B, &IterationMember<0>),
    Property(1367, L"IterationMax", I4, &IterationMember<1>),
    Property(1368, L"IterationMaxChange", R8, &IterationMember<2>),
    Indexed(1369, L"ObjCellType", I4, &ObjectCellMember<0>, R, I4),
    Indexed(1370, L"ObjCellRow", I4, &ObjectCellMember<1>, R, I4),
    Indexed(1371, L"ObjCellCol", I4, &ObjectCellMember<2>, R, I4),
    Indexed(1372, L"ObjSelection", I4, &ValueMember<VT_I4, 1, SSObjGetSelection, nullptr>, R, I4),
    Method(1373, L"ObjCreate", I4, &ForwardWithResult<SSObjNew>, 0, I4, R4, R4, R4, R4),
    Method(1374, L"ObjCreatePicture", I4, &CreatePictureObject, Safe, R4, R4, R4, R4, I4, I4, I4, I4),
    Method(1375, L"ReadEx", I4, &BookRoutes::ReadEx, Safe, S),
    Method(1376, L"WriteToBlobEx", I4, &WriteToBlobExMember, Safe, I4),
    Method(1377, L"ObjCreatePolygon", I4, &NewPolygonMember<true>, 0, R4, R4, R4, R4, V, V, B),
    Method(1378, L"ObjGetPosEx", D, &ObjGetPosExMember, 0, I4),
    Method(1379, L"ObjPosShown", I2, &ShownMember<false>, 0, R4, R4, R4, R4),
    Indexed(1380, L"SelectionEx", D, &SelectionExMember, R | kGetOnly, I2),
    Method(1381, L"ObjPosToTwipsEx", D, &TwipsRectMember<false>, 0, R4, R4, R4, R4),
    Method(1382, L"RangeToTwipsEx", D, &TwipsRectMember<true>, 0, I4, I4, I4, I4),
    Method(1383, L"RangeShown", I2, &ShownMember<true>, 0, I4, I4, I4, I4),
    Method(1384, L"TwipsToRow", I4, &TwipsToIndex<true>, 0, I4),
    Method(1385, L"TwipsToCol", I4, &TwipsToIndex<false>, 0, I4),
    Method(1386, L"PrintPreviewDCEx", I4, &ForwardWithResult<SSPrintPreviewDCEx>, 0, I4, I4),
    Method(1387, L"PrintPreviewEx", I4, &ForwardWithResult<SSPrintPreviewEx>, 0, I4, I4, I4, I4, I4, I4),
    Method(1388, L"SaveFileDlgEx", None, &BookRoutes::SaveDialog<&SaveFileDlgExMember>, Safe, S, D),
    Property(1389, L"PrintScale", I4, &TupleMember<VT_I4, 0, 4, SSGetPrintScale, SSSetPrintScale>),
    Property(1390, L"PrintScaleFitToPage", B, &TupleMember<VT_BOOL, 1, 4, SSGetPrintScale, SSSetPrintScale>),
    Property(1391, L"PrintScaleFitHPages", I4, &TupleMember<VT_I4, 2, 4, SSGetPrintScale, SSSetPrintScale>),
    Property(1392, L"PrintScaleFitVPages", I4, &TupleMember<VT_I4, 3, 4, SSGetPrintScale, SSSetPrintScale>),
    Property(1395, L"LineStyle", I4, &LineMember<0, ZT_LINE_STYLE>),
    Property(1396, L"LineColor", I4, &LineMember<1, ZT_LINE_COLOR>),
    Property(1397, L"LineWeight", I4, &LineMember<2, ZT_LINE_WEIGHT>),
    Method(1401, L"ODBCConnectEx", None, &OdbcConnectExMember, Safe | kOdbcCall, D, B),
    Method(1402, L"ODBCQueryEx", None, &OdbcQueryExMember, Safe | kOdbcCall, D, I4, I4, B),
    Property(1403, L"ODBCSQLState", S, &BookRoutes::CachedOdbcError<0>, kSafeModeFirst),
    Property(1404, L"ODBCNativeError", I4, &BookRoutes::CachedOdbcError<1>, kSafeModeFirst),
    Property(1405, L"ODBCErrorMsg", S, &BookRoutes::CachedOdbcError<2>, kSafeModeFirst),
    Method(1406, L"ODBCPrepareEx", I2, &OdbcPrepareMember<true>, Safe | kOdbcCall, S),
    Method(1407, L"ODBCBindParameterEx", I2, &OdbcBindParameterMember<true>, Safe, I4, I4, I4),
    Method(1408, L"ODBCExecuteEx", I2, &OdbcExecuteMember<true>, Safe, I4, I4),
    Method(1409, L"FindEx", I4, &BookRoutes::FindAndReplace<&FindExMember>, 0, S, I4, I4, I4, I4, I4, I2),
    Method(1410, L"ReplaceEx", D, &BookRoutes::FindAndReplace<&ReplaceExMember>, 0, S, S, I4, I4, I4, I4, I4,
           I2),
    Method(1411, L"ODBCQueryKludge", None, &BookRoutes::Placeholder, 0),
    Method(1412, L"ODBCConnectKludge", None, &BookRoutes::Placeholder, 0),
    Property(1413, L"DataTransferHeadings", B, &DataTransferHeadingsMember),
    Method(1414, L"OpenFileDlgEx", S, &OpenFileDlgExMember, Safe, S, I4),
    Method(1416, L"CreateBookView", D, &CreateBookViewMember, 0),
    Method(1419, L"FileSpecKludge", None, &BookRoutes::Placeholder, 0),
    Property(1420, L"FormatPaintMode", B, Bool<SSGetFormatPaintMode, SSSetFormatPaintMode>),
    Property(1421, L"CanEditPasteSpecial", B, Bool<SSGetCanEditPasteSpecial>),
    Method(1422, L"EditPasteSpecial", None, &EngineMethod<2, SSEditPasteSpecial>, 0, I4, I4),
    Method(1423, L"PasteSpecialDlg", None, &PlainMethod<SSPasteSpecialDlg>, 0),
    Method(1424, L"GetFirstNumberFormat", D, &GetFirstNumberFormatMember, 0),
    Method(1425, L"GetNextNumberFormat", None, &GetNextNumberFormatMember, 0, D),
    Method(1426, L"RangeToPixelsEx", D, &RangeToPixelsExMember, 0, I4, I4, I4, I4),
    Property(1427, L"PrecisionAsDisplayed", B, &BookRoutes::PrecisionAsDisplayed),
    Method(1428, L"WriteEx", None, &BookRoutes::Write, kSafeModeFirst, S, I4),
    Method(1429, L"WriteRangeEx", None, &WriteRangeMember, kSafeModeFirst, I4, I4, I4, I4, I4, S, I4),
    Property(1430, L"DoSafeEvents", B, &BookRoutes::DoSafeEvents),
    Method(1431, L"GetFontEx", None, &GetFontMember<true>, 0, SRef, I4Ref, I2Ref, BRef, BRef, BRef, BRef,
           I4Ref, BRef, BRef),
    Method(1432, L"SetFontEx", None, &SetFontExMember, 0, S, I4, I2, B, B, B, B, I4, B, B),
    Property(1433, L"FontCharSet", I4, &FontMember<VT_I4, FontPart::CharSet, 512>, R),
    Method(1434, L"GetDefaultFontEx", None, &GetDefaultFontMember<true>, 0, SRef, I4Ref, I2Ref),
    Method(1435, L"SetDefaultFontEx", None, &SetDefaultFontExMember, 0, S, I4, I2),
    Property(1436, L"DefaultFontCharSet", I4, &DefaultFontMember<DefaultFontPart::CharSet>, R),
    Method(1437, L"CreateNewCellFormat", VT_DISPATCH, &BookRoutes::CreateNewCellFormat, 0),
    Method(1438, L"GetCellFormat", D, &GetCellFormatMember, 0),
    Method(1439, L"SetCellFormat", None, &SetCellFormatMember, 0, D),
    Property(1440, L"WantAllWindowInfoChanges", B, &WantAllWindowInfoChangesMember),
    Method(1442, L"FreeMemoryBlock", None, &FreeMemoryBlockMember, 0, I4),
};

constexpr bool IsSortedById() {
    for (size_t i = 1; i < std::size(kMembers); ++i) {
        // Equal numbers are refused as well as falling ones, so a DISPID used twice stops the
        // build too.
        if (kMembers[i - 1].id >= kMembers[i].id) {
            return false;
        }
    }
    return true;
}
// A row put in the wrong place would make the search below miss members that are in the table, and
// nothing at run time would point at the cause. The order is signed: the negative standard numbers
// come first.
static_assert(IsSortedById(), "FindBookMember searches the members by halves");

} // namespace

// Finds the first row whose id is not below the one sought. low and high enclose the rows still
// possible, and each turn halves them.
const BookMember* FindBookMember(DISPID member) noexcept {
    size_t low = 0;
    size_t high = std::size(kMembers);
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (kMembers[middle].id < member) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // The place found may be past the end or hold a larger id. The table has 32 and 34 but no 33:
    // a search for 33 stops at the row of 34, the ids differ and the answer is null.
    return low < std::size(kMembers) && kMembers[low].id == member ? &kMembers[low] : nullptr;
}

//===-- Invoke ------------------------------------------------------------------===//

namespace {

/// The raising guard: set while RaiseBookError asks the object for the error's texts,
/// so that a raise of theirs cannot recurse.
bool g_raising = false;

/// Gives the result VARIANT the member's result type, a text or object starting null.
void StartResult(VARIANT* result, VARTYPE type) noexcept {
    // A member without a result leaves the VARIANT as Invoke made it, empty. For the others the
    // type is set before the route runs, since routes store only the value and rely on the type
    // being there.
    if (result != nullptr && type != VT_EMPTY) {
        VariantInit(result);
        V_VT(result) = type;
    }
}

} // namespace

BookAutomation::~BookAutomation() = default;

HRESULT BookAutomation::Invoke(DISPID memberId, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                               EXCEPINFO* exception, UINT* argumentError) noexcept {
    // Everything a host calls by number comes through here. The member is looked up, the call runs
    // on local records in Dispatch, and the result and the exception record are copied out to the
    // caller at the end.
    const BookMember* member = FindBookMember(memberId);
    if (member != nullptr && (member->flags & kRunTimeOnly) != 0 && IsDesignMode()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (member == nullptr) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Some callers pass no record when they have no arguments. An empty one in its place lets the
    // code below read the counts without testing for null.
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    if (parameters == nullptr) {
        parameters = &none;
    }
    // A call of a method may carry this bit as well; routes of methods that do not look at isGet
    // behave the same either way.
    const bool isGet = (flags & DISPATCH_PROPERTYGET) != 0;
    // The member works on aligned records of its own, handed to the caller at the end:
    // a script engine's VARIANTs are not always aligned as their pointers need. A get
    // or a method with a result called without a result VARIANT fills the local one,
    // which is then cleared.
    VARIANT localResult;
    VariantInit(&localResult);
    // Routes of members with a result write it without testing the pointer, so they must be given
    // a VARIANT even if the caller passed none. A put or a method without a result may get null.
    const bool wantsResult =
        result != nullptr || isGet || (member->kind == MemberKind::Method && member->result != VT_EMPTY);
    HRESULT outcome = S_OK;
    {
        // The scope ends before the results are copied, so by then the caller's exception record
        // is complete and the object points at the outer call's record again.
        const ExceptionRecordScope record(*this, exception);
        outcome = Dispatch(*member, flags, parameters, wantsResult ? &localResult : nullptr, argumentError);
    }
    // A plain copy hands over the ownership of a string or object in the result. The caller's old
    // contents are not cleared, since under the rules of automation the result VARIANT is an
    // output.
    if (result != nullptr) {
        std::memcpy(static_cast<void*>(result), &localResult, sizeof(VARIANT));
    } else {
        // Nobody takes the result, so a string or object that the member made for it is released
        // here.
        VariantClear(&localResult);
    }
    return outcome;
}

// Calls on one object can be nested, for example when a host's event handler calls back while a
// member runs. The record of the outer call is remembered here and restored at the end, so an
// inner error does not land in it. The inner call starts with an unfilled record.
BookAutomation::ExceptionRecordScope::ExceptionRecordScope(BookAutomation& object,
                                                           EXCEPINFO* exception) noexcept
    : m_object(object), m_callers(exception), m_outerRecord(object.m_exception),
      m_outerFilled(object.m_exceptionFilled) {
    // Without a record from the caller the object is given none, and FillExcepInfo then frees the
    // texts instead of storing them.
    m_object.m_exception = exception != nullptr ? &m_record : nullptr;
    m_object.m_exceptionFilled = false;
}

BookAutomation::ExceptionRecordScope::~ExceptionRecordScope() {
    // Read before the outer state is restored, which overwrites the mark.
    const bool filled = m_object.m_exceptionFilled;
    m_object.m_exception = m_outerRecord;
    m_object.m_exceptionFilled = m_outerFilled;
    // The caller's record is written only if an error was raised, so after a success it keeps its
    // contents. The strings go with the copy and are the caller's to free.
    if (m_callers != nullptr && filled) {
        std::memcpy(static_cast<void*>(m_callers), &m_record, sizeof(EXCEPINFO));
    }
}

// Runs one call in fixed steps: the refusals that need no arguments, the fetch, the refusals that
// come after it, the route, and last the translation of its engine code and boolean. The order
// decides which error a host sees when several apply.
HRESULT BookAutomation::Dispatch(const BookMember& member, WORD flags, DISPPARAMS* parameters,
                                 VARIANT* result, UINT* argumentError) noexcept {
    const bool isGet = (flags & DISPATCH_PROPERTYGET) != 0;
    if ((member.flags & kGetOnly) != 0 && !isGet) {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT refusal = S_OK;
    // CheckSafeMode raises the error itself and leaves the HRESULT in refusal, so it only has to
    // be returned.
    if ((member.flags & kSafeModeFirst) != 0 && CheckSafeMode(&refusal)) {
        return refusal;
    }
    DispArguments arguments;
    HRESULT fetched = S_OK;
    const VARTYPE* declared = member.parameters.data();
    switch (member.kind) {
    case MemberKind::Property:
        // A get of a plain property does not look at its arguments at all, so its route must not
        // read them either.
        if (isGet) {
            StartResult(result, member.result);
        } else {
            const WORD putFlags = (member.flags & kPutTakesReference) != 0
                                      ? static_cast<WORD>(flags | DISPATCH_PROPERTYPUT)
                                      : flags;
            fetched = arguments.Fetch(parameters, putFlags, true, argumentError, declared, member.count);
        }
        break;
    case MemberKind::Indexed:
        if (isGet) {
            // A get has no value argument, so the last declared type is left out of the count.
            // With the full count every get of an indexed property would fail for a missing
            // argument.
            fetched = arguments.Fetch(parameters, flags, true, argumentError, declared, member.count - 1);
            StartResult(result, member.result);
        } else {
            fetched = arguments.Fetch(parameters, flags, true, argumentError, declared, member.count);
        }
        break;
    case MemberKind::Method:
        // The result is started after the fetch and regardless of how that went; a failure is
        // returned just below.
        fetched = arguments.Fetch(parameters, flags, false, argumentError, declared, member.count);
        StartResult(result, member.result);
        break;
    }
    if (FAILED(fetched)) {
        return fetched;
    }
    // This comes after the fetch on purpose: a call with wrong arguments gets the argument's error
    // also in safe mode.
    if ((member.flags & kSafeModeRefused) != 0 && CheckSafeMode(&refusal)) {
        return refusal;
    }
    // Set before the route runs, so that the kept error is out of date even if the call fails.
    // That is the case in which a host asks for it.
    if ((member.flags & kOdbcCall) != 0) {
        m_odbcErrorStale = 1;
    }

    MemberCall call{*this, isGet, arguments, result};
    HRESULT outcome = member.route(call);
    // An engine code takes precedence over what the route returned, since routes return S_OK
    // beside it. It is raised at this one place, so each call raises its engine error at most
    // once.
    if (call.engineCode != 0) {
        outcome = RaiseBookError(call.engineCode);
    }
    if (FAILED(outcome)) {
        return outcome;
    }
    // Boolean results were collected as 0 or 1 and are written here in the form automation uses,
    // -1 for true.
    if (result != nullptr && V_VT(result) == VT_BOOL) {
        V_BOOL(result) = call.booleanResult != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}

//===-- Errors --------------------------------------------------------------------===//

HRESULT BookAutomation::RaiseBookError(int code) noexcept {
    // Turns an engine code into an automation error: asks for the two texts, fills the exception
    // record and answers DISP_E_EXCEPTION, which tells the caller of Invoke to read that record.
    if (code == 0) {
        return S_OK;
    }
    // get_AppName and ErrorNumberToText below raise an error of their own when they fail, which
    // would lead back here without end. The inner raise answers E_UNEXPECTED, and its text simply
    // stays null.
    if (g_raising) {
        return E_UNEXPECTED;
    }
    g_raising = true;
    BSTR source = nullptr;
    BSTR description = nullptr;
    get_AppName(&source);
    // The number raised is the base plus the code, so hosts see numbers in a range of their own,
    // and this function takes the base off again to find the message.
    ErrorNumberToText(kAutomationErrorBase + code, &description);
    g_raising = false;
    return FillExcepInfo(kAutomationErrorBase + code, source, description);
}

// Takes over both strings: they are either stored in the record, from which the caller of Invoke
// frees them, or freed here. The caller of this function must not use them afterwards.
HRESULT BookAutomation::FillExcepInfo(long number, BSTR source, BSTR description) noexcept {
    // A host that passed no exception record still gets the failing result, only without texts.
    if (m_exception == nullptr) {
        SysFreeString(source);
        SysFreeString(description);
        return DISP_E_EXCEPTION;
    }
    // Only one set of strings fits the record, so those of an earlier raise in the same call are
    // freed before being overwritten. The mark matters, because the pointers in an unfilled record
    // are not valid strings.
    if (m_exceptionFilled) {
        // An earlier raise of this call left its strings in the record.
        SysFreeString(m_exception->bstrSource);
        SysFreeString(m_exception->bstrDescription);
        SysFreeString(m_exception->bstrHelpFile);
    }
    // Every field is set, as the whole record is copied to the caller. wCode stays 0 because the
    // error is given in scode, and a record may use one of the two.
    m_exception->wCode = 0;
    m_exception->wReserved = 0;
    m_exception->bstrSource = source;
    m_exception->bstrDescription = description;
    m_exception->bstrHelpFile = nullptr;
    m_exception->dwHelpContext = 0;
    m_exception->pvReserved = nullptr;
    m_exception->pfnDeferredFillIn = nullptr;
    m_exception->scode = AutomationErrorResult(number);
    // Tells the scope in Invoke that there is something to copy out, and a later raise that there
    // are strings to free.
    m_exceptionFilled = true;
    return DISP_E_EXCEPTION;
}

// True means that the member must stop and return what is in result; the error has been raised by
// then. Outside safe mode result is S_OK and nothing is raised.
BOOL BookAutomation::CheckSafeMode(HRESULT* result) noexcept {
    if (!IsModuleInSafeMode()) {
        *result = S_OK;
        return FALSE;
    }
    *result = RaiseBookError(ZT_ERROR_NOT_AVAILABLE_IN_SAFE_MODE);
    return TRUE;
}

//===-- The shared operations -------------------------------------------------------===//

HRESULT BookAutomation::get_AppName(BSTR* name) {
    *name = nullptr;
    // The text is read through the object's own API and widened. It is also the source text of
    // every raised error, so a failure in here while an error is being raised meets the guard in
    // RaiseBookError.
    std::string text;
    const int code =
        ReadEngineText(text, [&](char* buffer, int size) { return m_api.Call(SSGetAppName, buffer, size); });
    if (code != 0) {
        return RaiseBookError(code);
    }
    return BstrFromAnsi(text.c_str(), name);
}

HRESULT BookAutomation::ErrorNumberToText(long number, BSTR* text) {
    *text = nullptr;
    // The engine's codes are the automation numbers less the base.
    const long code = number >= kAutomationErrorBase ? number - kAutomationErrorBase : number;
    // A host may pass either form of the number: the base plus 2, as it finds it in a raised
    // error, and a plain 2 both give the message of code 2.
    std::string message;
    const int failed = ReadEngineText(message, [&](char* buffer, int size) {
        return BookApi::ErrorNumberToText(static_cast<int>(code), buffer, size);
    });
    if (failed != 0) {
        return RaiseBookError(failed);
    }
    return BstrFromAnsi(message.c_str(), text);
}

HRESULT BookAutomation::CreateNewCellFormat(IDispatch** format) {
    *format = nullptr;
    ApiView* view = nullptr;
    // The three tests build on each other: there must be a view handle, it must lead to a view,
    // and the view must have a workbook whose tables the format will refer to. All three failures
    // answer the same result.
    if (m_api.View() == 0 || SSViewFromHandle(m_api.View(), view) != 0 || view->GetBook() == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The object is made through its own interface and handed out as IDispatch, with its single
    // reference going to the caller.
    IZtCellFormat* made = nullptr;
    const HRESULT result = NewCellFormatObject(view->GetBook(), &made);
    if (SUCCEEDED(result)) {
        *format = made;
    }
    return result;
}

std::vector<ServedMember> ServedBookMembers() {
    // Lists the members in the order of the table, by rising DISPID, with the names as the table
    // spells them. Placeholders are included, as they have rows of their own.
    std::vector<ServedMember> members;
    for (const BookMember& member : kMembers) {
        members.push_back({member.id, member.name});
    }
    return members;
}
