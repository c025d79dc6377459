//===- tests/api/test_printer.cpp - The printer the printing tests add ----===//

#include "test_printer.h"

#include <winspool.h>

#include <string>

namespace {

// Installs a PostScript printer for the tests and takes it away again. AddTestPrinter writes the
// PPD resource of winspool.drv into the driver folder, then registers the print processor, the
// driver that points at that file, and the printer, which refers to driver and processor by name
// and so comes after them. Making it the default is the last step and decides the result.
// RemoveTestPrinter deletes the printer but leaves the driver and the PPD file, so a later run has
// to accept what it finds in place.
constexpr wchar_t kDriverName[] = L"Zentab Test PostScript";

/// Wine's generic PPD, from winspool.drv's resources, written to a file.
std::wstring WriteGenericPpd() {
    HMODULE spooler = LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!spooler)
        return {};
    std::wstring path;
    HRSRC found = FindResourceW(spooler, MAKEINTRESOURCEW(1), L"PPDFILE");
    HGLOBAL loaded = found ? LoadResource(spooler, found) : nullptr;
    // A failed lookup passes its null on, so the one test of `bytes` below covers all three calls.
    // The pointer leads into the loaded module, so the file must be written before FreeLibrary.
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // The driver reads its data file from the printer-driver folder of version 3.
    wchar_t folder[MAX_PATH];
    DWORD needed = 0;
    if (bytes && GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                            sizeof folder, &needed)) {
        const std::wstring versionFolder = std::wstring(folder) + L"\\3";
        // The result is ignored because the folder may exist already; if it could not be made,
        // CreateFileW fails and the path is cleared.
        CreateDirectoryW(versionFolder.c_str(), nullptr);
        path = versionFolder + L"\\zentab_test_printer.ppd";
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        const DWORD size = SizeofResource(spooler, found);
        if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes, size, &written, nullptr) ||
            written != size)
            path.clear();
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    FreeLibrary(spooler);
    return path;
}

} // namespace

bool AddTestPrinter() {
    const std::wstring ppd = WriteGenericPpd();
    if (ppd.empty())
        return false;
    AddPrintProcessorW(nullptr, nullptr, const_cast<LPWSTR>(L"wineps.drv"), const_cast<LPWSTR>(L"wineps"));
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(kDriverName);
    driver.pDriverPath = const_cast<LPWSTR>(L"wineps.drv");
    driver.pDataFile = const_cast<LPWSTR>(ppd.c_str());
    driver.pConfigFile = const_cast<LPWSTR>(L"wineps.drv");
    // A driver left by an earlier run counts as success, as does an existing printer below.
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES) &&
        GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
        return false;
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<LPWSTR>(kTestPrinterName);
    printer.pPortName = const_cast<LPWSTR>(L"FILE:");
    printer.pDriverName = const_cast<LPWSTR>(kDriverName);
    printer.pPrintProcessor = const_cast<LPWSTR>(L"wineps");
    printer.pDatatype = const_cast<LPWSTR>(L"NT EMF 1.003");
    printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
    if (added)
        ClosePrinter(added);
    else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
        return false;
    return SetDefaultPrinterW(kTestPrinterName) != FALSE;
}

void RemoveTestPrinter() {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(const_cast<LPWSTR>(kTestPrinterName), &printer, &access)) {
        DeletePrinter(printer);
        ClosePrinter(printer);
    }
}
