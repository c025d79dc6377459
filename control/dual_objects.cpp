//===- control/dual_objects.cpp - The small dual-interface objects ---------===//

#include "control/dual_objects.h"

#include "control/automation_text.h"
#include "control/object_safety.h"
#include "control/object_table.h"
#include "control/safe_automation_object.h"
#include "ctlframe/com_object.h"

#include "zentab_h.h"

#include <new>

namespace {

/// A BSTR the object owns.
class OwnedText {
public:
    // A new object holds a null BSTR, so a property nobody has put reads as null with S_OK.
    OwnedText() = default;
    // Copying is off because the destructor frees m_text: two holders of the same BSTR would free
    // it twice.
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    ~OwnedText() { SysFreeString(m_text); }

    /// A copy for the caller; E_OUTOFMEMORY when a nonempty text cannot be copied.
    HRESULT Get(BSTR* copy) const {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = nullptr;
        // Null needs its own way out, since SysAllocStringLen would make an allocated empty string
        // of it. A caller therefore sees a null result both for no text and for a failed copy, and
        // only the HRESULT tells the two apart.
        if (m_text == nullptr) {
            return S_OK;
        }
        *copy = SysAllocStringLen(m_text, SysStringLen(m_text));
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    /// Replaces the text with a copy; on failure the old text stays.
    HRESULT Put(const wchar_t* text, UINT length) {
        // The copy is made before the old text is freed, so a failed allocation changes nothing
        // and the source may even point into m_text. A null text stores null, while a non-null
        // text of length 0 stores an allocated empty BSTR.
        BSTR copy = nullptr;
        if (text != nullptr) {
            copy = SysAllocStringLen(text, length);
            if (copy == nullptr) {
                return E_OUTOFMEMORY;
            }
        }
        SysFreeString(m_text);
        m_text = copy;
        return S_OK;
    }
    // The length comes from the BSTR's own prefix, not from a search for the terminator, so a text
    // with embedded nulls is kept whole. The null check picks length 0 for a null BSTR, which the
    // other overload then stores as null.
    HRESULT Put(BSTR text) { return Put(text, text != nullptr ? SysStringLen(text) : 0); }

private:
    BSTR m_text = nullptr;
};

// Shared body of the getters for plain numbers. Callers name T outright, so the value converts to
// the property's type and the two arguments need not deduce to the same type.
template <class T>
HRESULT GetStored(T* out, T value) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = value;
    return S_OK;
}

/// Hands out a new object's dual interface.
template <class Object, class Interface>
HRESULT HandOutInterface(Object* object, Interface** out) {
    // The caller has already made the object by the time a null out pointer is noticed, so it is
    // deleted here or nobody would own it; deleting a null object does nothing. On success no
    // AddRef is made: the caller takes over the reference the object was born with.
    if (out == nullptr) {
        delete object;
        return E_POINTER;
    }
    *out = object;
    return object != nullptr ? S_OK : E_OUTOFMEMORY;
}

//===-- ZtEventArg ----------------------------------------------------------------===//

class EventArgObject final : public SafeAutomationObject<IZtEventArg> {
public:
    using Recognizer = OwnObjectRecognizer<EventArgObject, IZtEventArg>;

    // A fixed type of VT_EMPTY turns off the conversion check in put_Value. The variant is
    // initialised here because the destructor and the first put both clear it, and clearing
    // uninitialised bytes could free a stray pointer.
    explicit EventArgObject(VARTYPE fixedType) noexcept
        : SafeAutomationObject(nullptr, kRowZtEventArg), m_type(fixedType) {
        VariantInit(&m_value);
        Recognizer::Learn(this);
    }
    ~EventArgObject() override { VariantClear(&m_value); }

    STDMETHODIMP get_Value(VARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        // VariantCopy clears its destination first, and an out parameter may arrive with leftover
        // bytes, so it is made empty beforehand. The caller gets its own copy and must clear it.
        VariantInit(value);
        return VariantCopy(value, &m_value);
    }
    STDMETHODIMP put_Value(VARIANT value) override {
        if (m_type != VT_EMPTY) {
            // A value that cannot become the argument's type is refused before
            // anything changes, so the event's result stays as it was.
            VARIANT scratch;
            VariantInit(&scratch);
            // The conversion is only a trial: its result is dropped and the value is stored below
            // in the type it came with. With VT_I2, the text "12" passes and get_Value later
            // returns the text "12", while "abc" is refused with the conversion's error.
            const HRESULT converted = VariantChangeType(&scratch, &value, 0, m_type);
            VariantClear(&scratch);
            if (FAILED(converted)) {
                return converted;
            }
        }
        VARIANT copy;
        VariantInit(&copy);
        // VariantCopyInd follows a by-reference value to the data behind it, so the object keeps
        // its own copy and not a pointer into the caller's memory, which may be gone by the time
        // the value is read.
        const HRESULT copied = VariantCopyInd(&copy, &value);
        if (FAILED(copied)) {
            return copied;
        }
        // The old value is released only once the new copy exists, so a failed copy leaves the
        // argument as it was.
        VariantClear(&m_value);
        // This plain assignment passes the ownership of any string or interface in the copy to
        // m_value; clearing the copy afterwards would free what m_value now holds.
        m_value = copy;
        return S_OK;
    }

    // Gives direct access to the stored variant, past the conversion trial of put_Value. Whoever
    // writes through it must leave a valid variant, because the destructor clears it.
    VARIANT& Value() { return m_value; }

private:
    VARTYPE m_type;
    VARIANT m_value;
};

//===-- Read-only value objects ------------------------------------------------------===//

class RangeRefObject final : public SafeAutomationObject<IZtRangeRef> {
public:
    // The four bounds are fixed here and stored as given, without being ordered or checked. There
    // is no outer object, so this one is not aggregated.
    RangeRefObject(long startRow, long startCol, long endRow, long endCol) noexcept
        : SafeAutomationObject(nullptr, kRowZtRangeRef), m_startRow(startRow), m_startCol(startCol),
          m_endRow(endRow), m_endCol(endCol) {}

    STDMETHODIMP get_StartRow(LONG* value) override { return GetStored<LONG>(value, m_startRow); }
    STDMETHODIMP get_StartCol(LONG* value) override { return GetStored<LONG>(value, m_startCol); }
    STDMETHODIMP get_EndRow(LONG* value) override { return GetStored<LONG>(value, m_endRow); }
    STDMETHODIMP get_EndCol(LONG* value) override { return GetStored<LONG>(value, m_endCol); }
    // Both end rows belong to the range, hence the added 1: rows 2 to 5 give 4, and a range that
    // starts and ends on the same row gives 1.
    STDMETHODIMP get_Rows(LONG* value) override { return GetStored<LONG>(value, m_endRow - m_startRow + 1); }
    STDMETHODIMP get_Cols(LONG* value) override { return GetStored<LONG>(value, m_endCol - m_startCol + 1); }

private:
    long m_startRow, m_startCol, m_endRow, m_endCol;
};

// Position and size are stored, and the far edges are worked out on each read, so the six
// properties cannot disagree.
class RectObject final : public SafeAutomationObject<IZtRect> {
public:
    RectObject(long left, long top, long width, long height) noexcept
        : SafeAutomationObject(nullptr, kRowZtRect), m_left(left), m_top(top), m_width(width),
          m_height(height) {}

    STDMETHODIMP get_Top(LONG* value) override { return GetStored<LONG>(value, m_top); }
    STDMETHODIMP get_Left(LONG* value) override { return GetStored<LONG>(value, m_left); }
    // The edge is position plus size with no correction by 1, unlike the row count of a range: top
    // 10 and height 20 give bottom 30.
    STDMETHODIMP get_Bottom(LONG* value) override { return GetStored<LONG>(value, m_top + m_height); }
    STDMETHODIMP get_Right(LONG* value) override { return GetStored<LONG>(value, m_left + m_width); }
    STDMETHODIMP get_Height(LONG* value) override { return GetStored<LONG>(value, m_height); }
    STDMETHODIMP get_Width(LONG* value) override { return GetStored<LONG>(value, m_width); }

private:
    long m_left, m_top, m_width, m_height;
};

class ObjPosObject final : public SafeAutomationObject<IZtObjPos> {
public:
    ObjPosObject(float startRow, float startCol, float endRow, float endCol) noexcept
        : SafeAutomationObject(nullptr, kRowZtObjPos), m_startRow(startRow), m_startCol(startCol),
          m_endRow(endRow), m_endCol(endCol) {}

    STDMETHODIMP get_StartRow(FLOAT* value) override { return GetStored<FLOAT>(value, m_startRow); }
    STDMETHODIMP get_StartCol(FLOAT* value) override { return GetStored<FLOAT>(value, m_startCol); }
    STDMETHODIMP get_EndRow(FLOAT* value) override { return GetStored<FLOAT>(value, m_endRow); }
    STDMETHODIMP get_EndCol(FLOAT* value) override { return GetStored<FLOAT>(value, m_endCol); }
    // Counts with the same added 1 as the range object, but on fractional positions: a start of
    // 1.5 and an end of 3.25 give 2.75.
    STDMETHODIMP get_Rows(FLOAT* value) override {
        return GetStored<FLOAT>(value, m_endRow - m_startRow + 1);
    }
    STDMETHODIMP get_Cols(FLOAT* value) override {
        return GetStored<FLOAT>(value, m_endCol - m_startCol + 1);
    }

private:
    float m_startRow, m_startCol, m_endRow, m_endCol;
};

// A snapshot of two counts taken when the object is made; nothing updates them later.
class ReplaceResultsObject final : public SafeAutomationObject<IZtReplaceResults> {
public:
    ReplaceResultsObject(long found, long replaced) noexcept
        : SafeAutomationObject(nullptr, kRowZtReplaceResults), m_found(found), m_replaced(replaced) {}

    STDMETHODIMP get_Found(LONG* value) override { return GetStored<LONG>(value, m_found); }
    STDMETHODIMP get_Replaced(LONG* value) override { return GetStored<LONG>(value, m_replaced); }

private:
    long m_found, m_replaced;
};

//===-- Creatable argument objects ---------------------------------------------------===//

/// The native file type a new ZtFileSpec names.
constexpr long kNativeFileType = 5;

class FileSpecObject final : public SafeAutomationObject<IZtFileSpec> {
public:
    // The outer object, which may be null, goes on to the base, so this object can be made as part
    // of an aggregate; the value objects above pass null instead.
    explicit FileSpecObject(IUnknown* outer) noexcept : SafeAutomationObject(outer, kRowZtFileSpec) {}

    STDMETHODIMP get_Name(BSTR* value) override { return m_name.Get(value); }
    STDMETHODIMP put_Name(BSTR value) override { return m_name.Put(value); }
    STDMETHODIMP get_Type(LONG* value) override { return GetStored<LONG>(value, m_type); }
    // Any number is accepted and kept; no check against known file types happens here.
    STDMETHODIMP put_Type(LONG value) override {
        m_type = value;
        return S_OK;
    }

private:
    OwnedText m_name;
    long m_type = kNativeFileType;
};

// Only carries a connection text and a return code between caller and workbook; nothing in it
// opens a connection. The code reads 0 until someone puts another.
class ODBCConnectObject final : public SafeAutomationObject<IZtODBCConnect> {
public:
    explicit ODBCConnectObject(IUnknown* outer) noexcept : SafeAutomationObject(outer, kRowZtODBCConnect) {}

    STDMETHODIMP get_ConnectStr(BSTR* value) override { return m_connect.Get(value); }
    STDMETHODIMP put_ConnectStr(BSTR value) override { return m_connect.Put(value); }
    STDMETHODIMP get_RetCode(SHORT* value) override { return GetStored<SHORT>(value, m_retCode); }
    STDMETHODIMP put_RetCode(SHORT value) override {
        m_retCode = value;
        return S_OK;
    }

private:
    OwnedText m_connect;
    short m_retCode = 0;
};

class ODBCQueryObject final : public SafeAutomationObject<IZtODBCQuery> {
public:
    explicit ODBCQueryObject(IUnknown* outer) noexcept : SafeAutomationObject(outer, kRowZtODBCQuery) {}

    STDMETHODIMP get_QueryStr(BSTR* value) override { return m_query.Get(value); }
    STDMETHODIMP put_QueryStr(BSTR value) override { return m_query.Put(value); }
    STDMETHODIMP get_SetColNames(SHORT* value) override { return GetStored<SHORT>(value, m_setColNames); }
    STDMETHODIMP put_SetColNames(SHORT value) override { return Store(m_setColNames, value); }
    STDMETHODIMP get_SetColFormats(SHORT* value) override { return GetStored<SHORT>(value, m_setColFormats); }
    STDMETHODIMP put_SetColFormats(SHORT value) override { return Store(m_setColFormats, value); }
    STDMETHODIMP get_SetColWidths(SHORT* value) override { return GetStored<SHORT>(value, m_setColWidths); }
    STDMETHODIMP put_SetColWidths(SHORT value) override { return Store(m_setColWidths, value); }
    STDMETHODIMP get_SetMaxRC(SHORT* value) override { return GetStored<SHORT>(value, m_setMaxRC); }
    STDMETHODIMP put_SetMaxRC(SHORT value) override { return Store(m_setMaxRC, value); }
    STDMETHODIMP get_RetCode(SHORT* value) override { return GetStored<SHORT>(value, m_retCode); }
    STDMETHODIMP put_RetCode(SHORT value) override { return Store(m_retCode, value); }

private:
    // Stores any value without a range check, so readers of these fields must cope with numbers
    // other than 0 and 1.
    static HRESULT Store(short& field, short value) {
        field = value;
        return S_OK;
    }

    OwnedText m_query;
    short m_setColNames = 0, m_setColFormats = 0, m_setColWidths = 0, m_setMaxRC = 0, m_retCode = 0;
};

//===-- ZtNumberFormat -----------------------------------------------------------------===//

/// The format type the engine reports for a format of no type.
constexpr long kEngineNoFormatType = 9;
/// ZtNoType of the type library.
constexpr long kNoFormatType = -1;

// The properties a host sees are read-only; the setters sit on the second interface, through which
// the module fills the object after making it.
class NumberFormatObject final : public SafeAutomationObject<IZtNumberFormat, IZtNumberFormatInit> {
public:
    NumberFormatObject() noexcept : SafeAutomationObject(nullptr, kRowZtNumberFormat) {}

    STDMETHODIMP get_NumberFormat(BSTR* value) override { return m_format.Get(value); }
    STDMETHODIMP get_NumberFormatLocal(BSTR* value) override { return m_formatLocal.Get(value); }
    STDMETHODIMP get_Index(LONG* value) override { return GetStored<LONG>(value, m_index); }
    STDMETHODIMP get_Type(LONG* value) override { return GetStored<LONG>(value, m_type); }

    STDMETHODIMP SetNumberFormat(const char* text) override { return PutAnsi(m_format, text); }
    STDMETHODIMP SetNumberFormatLocal(const char* text) override { return PutAnsi(m_formatLocal, text); }
    STDMETHODIMP SetIndex(LONG index) override {
        m_index = index;
        return S_OK;
    }
    STDMETHODIMP SetType(LONG type) override {
        // Translates the engine's number for no type into the type library's: 9 becomes -1, and
        // any other number, say 3, is kept. Without this a host would read a 9 where its own
        // constant is -1.
        m_type = type == kEngineNoFormatType ? kNoFormatType : type;
        return S_OK;
    }

protected:
    void* FindInterface(REFIID interfaceId) override {
        if (IsEqualIID(interfaceId, IID_IZtNumberFormatInit)) {
            // The cast is needed because the second base lies at another address than the first: a
            // bare this returned as void* would give the caller the wrong vtable. Other interface
            // ids go to the base class.
            return static_cast<IZtNumberFormatInit*>(this);
        }
        return SafeAutomationObject::FindInterface(interfaceId);
    }

private:
    // Widens the text into a temporary BSTR, which Put copies, so the temporary is freed here
    // whether or not Put succeeds. A failure at either step leaves the field's old text in place.
    static HRESULT PutAnsi(OwnedText& field, const char* text) {
        BSTR wide = nullptr;
        const HRESULT result = BstrFromAnsi(text, &wide);
        if (FAILED(result)) {
            return result;
        }
        const HRESULT stored = field.Put(wide);
        SysFreeString(wide);
        return stored;
    }

    OwnedText m_format;
    OwnedText m_formatLocal;
    long m_index = 0;
    long m_type = kNoFormatType;
};

} // namespace

HRESULT CreateFileSpecObject(IUnknown* outer, IUnknown** object) {
    // The nothrow form gives null when memory runs out, so the failure travels on as a null object
    // and no exception is thrown for it.
    return HandOutNewObject(new (std::nothrow) FileSpecObject(outer), object);
}

HRESULT CreateODBCConnectObject(IUnknown* outer, IUnknown** object) {
    return HandOutNewObject(new (std::nothrow) ODBCConnectObject(outer), object);
}

HRESULT CreateODBCQueryObject(IUnknown* outer, IUnknown** object) {
    return HandOutNewObject(new (std::nothrow) ODBCQueryObject(outer), object);
}

HRESULT NewRangeRefObject(long startRow, long startCol, long endRow, long endCol, IDispatch** object) {
    return HandOutInterface(new (std::nothrow) RangeRefObject(startRow, startCol, endRow, endCol), object);
}

HRESULT NewRectObject(long left, long top, long width, long height, IDispatch** object) {
    return HandOutInterface(new (std::nothrow) RectObject(left, top, width, height), object);
}

HRESULT NewObjPosObject(float startRow, float startCol, float endRow, float endCol, IDispatch** object) {
    return HandOutInterface(new (std::nothrow) ObjPosObject(startRow, startCol, endRow, endCol), object);
}

HRESULT NewReplaceResultsObject(long found, long replaced, IDispatch** object) {
    return HandOutInterface(new (std::nothrow) ReplaceResultsObject(found, replaced), object);
}

// Hands out the filling interface, not the one for hosts: the maker sets the texts, index and type
// first and then asks this same object for IZtNumberFormat.
HRESULT NewNumberFormatObject(IZtNumberFormatInit** object) {
    return HandOutInterface(new (std::nothrow) NumberFormatObject(), object);
}

HRESULT NewEventArgObject(VARTYPE fixedType, IZtEventArg** object) {
    return HandOutInterface(new (std::nothrow) EventArgObject(fixedType), object);
}

VARIANT* EventArgValue(IZtEventArg* argument) {
    // Find must come before any access to the variant, as the interface pointer alone does not
    // prove which class implements it. The returned pointer leads into the object, so it is good
    // only while the caller keeps a reference to the argument.
    EventArgObject* own = EventArgObject::Recognizer::Find(argument);
    return own != nullptr ? &own->Value() : nullptr;
}
