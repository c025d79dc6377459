//===- ctlframe/automation_object.cpp - The automation-object base ---------===//

#include "ctlframe/automation_object.h"

#include "ctlframe/type_information.h"

#include <cwchar>

namespace {

// Null covers a missing server, a row that is not found and a row without a description, so
// callers need a single test.
const ObjectDescription* DescriptionOfRow(int row) {
    const ServerDescription* server = InstalledServer();
    const ObjectTableRow* entry = server != nullptr ? ObjectTableRowAt(*server, row) : nullptr;
    return entry != nullptr ? entry->description : nullptr;
}

/// Appends ASCII text (program ids are ASCII) to a wide buffer, cut to fit.
template <size_t Size>
void AppendAscii(wchar_t (&buffer)[Size], const char* text) {
    size_t length = std::wcslen(buffer);
    // One place is kept for the terminator: a buffer of 80 takes at most 79 characters, and the
    // rest of the text is dropped.
    for (; *text != '\0' && length + 1 < Size; ++text) {
        // Going through unsigned char avoids sign extension where char is signed: byte 0xE9
        // becomes 0x00E9, not 0xFFE9.
        buffer[length++] = static_cast<unsigned char>(*text);
    }
    buffer[length] = L'\0';
}

} // namespace

AutomationRow::~AutomationRow() {
    if (m_typeInfo != nullptr) {
        m_typeInfo->Release();
    }
}

REFIID AutomationRow::InterfaceId() const noexcept {
    const ObjectDescription* description = DescriptionOfRow(m_row);
    return description != nullptr && description->interfaceId != nullptr ? *description->interfaceId
                                                                         : IID_NULL;
}

HRESULT AutomationRow::TypeInfo(ITypeInfo** info) noexcept {
    // The loaded pointer is kept for the life of the row and lent to callers, who must not release
    // it; the destructor gives up the one reference.
    if (m_typeInfo == nullptr) {
        const IID& interfaceId = InterfaceId();
        if (IsEqualIID(interfaceId, IID_NULL)) {
            *info = nullptr;
            return TYPE_E_ELEMENTNOTFOUND;
        }
        const HRESULT result = LoadServerTypeInfo(interfaceId, &m_typeInfo);
        if (FAILED(result)) {
            *info = nullptr;
            return result;
        }
    }
    *info = m_typeInfo;
    return S_OK;
}

HRESULT AutomationRow::GetTypeInfo(UINT index, ITypeInfo** info) noexcept {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = nullptr;
    // Index 0 is the single valid one, matching the count of 1 that AutomationObject reports.
    if (index != 0) {
        return DISP_E_BADINDEX;
    }
    // TypeInfo lends its pointer, but COM callers release what they get, so a reference is added
    // for them on success.
    const HRESULT result = TypeInfo(info);
    if (SUCCEEDED(result)) {
        (*info)->AddRef();
    }
    return result;
}

HRESULT AutomationRow::GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, DISPID* ids) noexcept {
    if (!IsEqualIID(reserved, IID_NULL)) {
        return DISP_E_UNKNOWNINTERFACE;
    }
    if (names == nullptr || ids == nullptr) {
        return E_POINTER;
    }
    ITypeInfo* info = nullptr;
    const HRESULT result = TypeInfo(&info);
    // The type information compares names without regard to case, as scripts expect.
    return FAILED(result) ? result : DispGetIDsOfNames(info, names, count, ids);
}

HRESULT AutomationRow::Invoke(void* instance, DISPID member, REFIID reserved, WORD flags,
                              DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                              UINT* argumentError) noexcept {
    if (!IsEqualIID(reserved, IID_NULL)) {
        return DISP_E_UNKNOWNINTERFACE;
    }
    if (parameters == nullptr) {
        return E_POINTER;
    }
    ITypeInfo* info = nullptr;
    const HRESULT loaded = TypeInfo(&info);
    if (FAILED(loaded)) {
        return loaded;
    }
    // A method's automation error reaches the caller through the error info it left:
    // clear what an earlier call left so that no stale text is handed on.
    SetErrorInfo(0, nullptr);
    // The type information calls through the vtable at this address, so instance must point to the
    // row's interface itself. A pointer to another base of the object would reach the wrong
    // methods.
    return info->Invoke(instance, member, flags, parameters, result, exception, argumentError);
}

const wchar_t* AutomationRow::ErrorSource() noexcept {
    // An empty first character means "not built yet". With library "Lib" and object "Rect" the
    // first call stores "Lib.Rect" and later calls return it; without a server or description the
    // text stays empty and the next call tries again.
    if (m_source[0] == L'\0') {
        const ServerDescription* server = InstalledServer();
        const ObjectDescription* description = DescriptionOfRow(m_row);
        if (server != nullptr && description != nullptr) {
            AppendAscii(m_source, server->libraryName);
            AppendAscii(m_source, ".");
            AppendAscii(m_source, description->name);
        }
    }
    return m_source;
}
