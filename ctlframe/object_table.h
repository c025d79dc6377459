//===- ctlframe/object_table.h - The module's table of COM classes -*- C++ -*-===//
//
// A server describes its COM classes in one table of rows ended by a row of kind
// ObjectKind::End. A row's position is its index: an object hands its index to the
// framework base, which finds its interface, name and version there. Rows without a
// class id describe objects that only the module itself makes; they are never
// registered and the class factory serves none of them.
//
// The server installs its description once (InstallServer); the class factory, the
// registration and the automation base read it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <cstdint>

/// What a row describes; the numbers are those of the table's format.
enum class ObjectKind : uint16_t {
    Plain = 0,        ///< a COM object with no type information
    Automation = 1,   ///< an object with an interface in the type library
    Control = 2,      ///< an ActiveX control
    PropertyPage = 3, ///< a property page of a control
    End = 0xFFFF,     ///< ends the table
};

/// Makes a new object of a row: its non-delegating unknown with one reference, for
/// the outer unknown given (null: not aggregated). Answers an HRESULT: E_OUTOFMEMORY,
/// or CLASS_E_CLASSNOTAVAILABLE for a class whose object is not available.
using CreateObjectFunction = HRESULT (*)(IUnknown* outer, IUnknown** object);

/// What the registration enters for a control beyond an automation object's keys.
struct ControlDescription {
    const char* windowClass; ///< the control window's class name
    DWORD miscStatus;        ///< OLEMISC flags of the content aspect
    WORD toolboxBitmapId;    ///< bitmap resource shown in a container's toolbox
};

/// What a property page shows and where its help is.
struct PropertyPageDescription {
    WORD templateId;    ///< the page's dialog template
    WORD titleStringId; ///< the string with the page's title
    const char* helpFile;
    DWORD helpContext;
};

/// The description one row points to.
struct ObjectDescription {
    const char* name;     ///< object name: "%s Object" is its class key, "<library>.<name>" its program id
    const CLSID* classId; ///< null: not registered, not creatable by a host
    CreateObjectFunction create; ///< null only where classId is null
    const IID* interfaceId;      ///< the interface in the type library (automation objects and controls)
    const IID* eventsId;         ///< the events interface of a control, else null
    WORD version;                ///< the major version in the program id and the row's type library version
    const char* helpFile;        ///< for the type library's help directory; null when the row names none
    const ControlDescription* control;   ///< controls only
    const PropertyPageDescription* page; ///< property pages only
};

/// One row of the object table.
struct ObjectTableRow {
    ObjectKind kind;
    const ObjectDescription* description;
    uint32_t flags;
};

/// What a server module is: its library name (the first part of its program ids), its
/// type library and its rows.
struct ServerDescription {
    const char* libraryName;   ///< "HBZT5" gives "HBZT5.<name>" and "HBZT5.<name>.<version>"
    const GUID* typeLibraryId; ///< null: the server has no type library
    WORD typeLibraryMajor;
    WORD typeLibraryMinor;
    /// Where the type library is when it is not registered: a file, or null for the
    /// module's own TYPELIB resource.
    const wchar_t* typeLibraryFile;
    const ObjectTableRow* rows; ///< ended by a row of kind End
};

/// Makes the description the module's server; the description must outlive its use.
void InstallServer(const ServerDescription& server) noexcept;
/// The installed server, or null.
const ServerDescription* InstalledServer() noexcept;

/// The number of rows before the end row.
int ObjectTableRowCount(const ServerDescription& server) noexcept;
/// The row of an index, or null for an index outside the table.
const ObjectTableRow* ObjectTableRowAt(const ServerDescription& server, int index) noexcept;
/// The index of the row whose class id is the given one, or -1.
int FindRowByClassId(const ServerDescription& server, REFCLSID classId) noexcept;

/// The module the framework's code is linked into (the server DLL, or a test program).
HMODULE ServerModule() noexcept;
