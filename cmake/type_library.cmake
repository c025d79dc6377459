# zt_type_library(<target> <idl file>)
# Compiles an IDL file with widl into the type library <name>.tlb, the C++ declarations
# <name>_h.h and the interface and class ids <name>_i.c, all in the current binary
# folder, so that no vtable, DISPID or GUID is written twice. The target gets the folder
# on its include path and the ids among its sources; a resource script that binds the
# library (`1 TYPELIB "<name>.tlb"`) finds it on that path too.
# widl takes the Windows IDL files (oaidl.idl and the rest) from Wine's development
# package and stdole2.tlb from Wine's own Windows DLLs.

find_program(ZT_WIDL NAMES x86_64-w64-mingw32-widl widl NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(ZT_WINE_IDL_DIR oaidl.idl PATHS /usr/include/wine/wine/windows /usr/include/wine/windows
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(ZT_WINE_STDOLE_DIR stdole2.tlb PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows
  /usr/lib/wine/x86_64-windows /usr/lib64/wine/x86_64-windows NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

function(zt_type_library target idl)
  get_filename_component(_idl "${idl}" ABSOLUTE)
  get_filename_component(_name "${idl}" NAME_WE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR})
  set(_flags --win64 -I${ZT_WINE_IDL_DIR} -I${CMAKE_CURRENT_SOURCE_DIR} -L${ZT_WINE_STDOLE_DIR})
  add_custom_command(
    OUTPUT ${_out}/${_name}.tlb ${_out}/${_name}_h.h ${_out}/${_name}_i.c
    COMMAND ${ZT_WIDL} ${_flags} -t -o ${_out}/${_name}.tlb ${_idl}
    COMMAND ${ZT_WIDL} ${_flags} -h -o ${_out}/${_name}_h.h ${_idl}
    COMMAND ${ZT_WIDL} ${_flags} -u -o ${_out}/${_name}_i.c ${_idl}
    DEPENDS ${_idl}
    COMMENT "widl ${_name}.idl"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out}/${_name}_h.h ${_out}/${_name}_i.c)
  target_include_directories(${target} PUBLIC ${_out})
  set_property(SOURCE ${_out}/${_name}_i.c PROPERTY COMPILE_OPTIONS -w)
endfunction()
