//===- foundation/common_dialogs.h - The system's common dialogs -*- C++ -*-===//
//
// The system's colour, file, font and print dialogs run as CSSDialog objects: the
// common dialog procedure is their hook, and the wrapper is on the creation chain
// while the system dialog runs, so the dialog's window is bound to the wrapper and its
// hook messages reach the framework like those of any dialog of the system. Each
// wrapper embeds the system's request record of its dialog, filled at construction;
// callers may adjust the record before DoModal and read the answer from it after.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_dialog.h"

#include <windows.h>

#include <commdlg.h>

#include <string>

class CSSDC;

/// A system common dialog run as a dialog of the framework.
///
/// Invariants: the wrapper is a page-style modeless dialog (WindowFlagModeless), so
/// OK and Cancel get the system dialog's own processing; it is bound to a window only
/// while DoModal runs.
class CommonDialog : public CSSDialog {
public:
    explicit CommonDialog(CSSWindow* parent);

    /// Runs the system dialog with the wrapper on the creation chain; returns 1 (IDOK)
    /// when the system dialog reported success, 2 (IDCANCEL) when it was cancelled or
    /// failed. An exception a handler threw is rethrown after the dialog has closed.
    INT_PTR DoModal() override;
    /// Shows the system dialog and returns its result (nonzero: success).
    virtual BOOL Run() = 0;

protected:
    /// The parent object's window, or null.
    HWND OwnerWindow() const noexcept;
};

/// The hook procedure of every common dialog: the common dialog procedure.
UINT_PTR CALLBACK CommonDialogHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

//===-- Colour ----------------------------------------------------------------===//

/// The number of custom colours the colour dialogs share.
inline constexpr int kCustomColorCount = 16;

/// The system's colour dialog. The custom colours are one process-wide array shared by
/// every colour dialog, so a colour added in one is offered again by the next.
class ColorDialog : public CommonDialog {
public:
    /// initial: the colour first chosen; flags: CC_ flags (CC_RGBINIT and
    /// CC_ENABLEHOOK are added).
    ColorDialog(COLORREF initial, DWORD flags, CSSWindow* parent);
    BOOL Run() override;

    /// The colour chosen (the initial one before the dialog ran).
    COLORREF GetColor() const noexcept { return m_request.rgbResult; }
    CHOOSECOLORA& GetRecord() noexcept { return m_request; }
    /// The shared custom colours (kCustomColorCount entries).
    static COLORREF* GetCustomColors() noexcept;

private:
    CHOOSECOLORA m_request{};
};

//===-- Files -------------------------------------------------------------------===//

/// The size of the file-name buffer of a file dialog.
inline constexpr int kFileDialogNameSize = 2048;

/// The system's open or save dialog with the system's workbook file filters. Each
/// filter entry carries the file type code the workbook readers and writers take.
class FileDialog : public CommonDialog {
public:
    /// open: the open dialog (else the save dialog); initialName: the name first shown
    /// (null: none; a longer one is cut to the buffer); flags: OFN_ flags
    /// (OFN_ENABLEHOOK and OFN_EXPLORER are added).
    FileDialog(BOOL open, const char* initialName, DWORD flags, CSSWindow* parent);
    BOOL Run() override;

    /// The type code of the chosen filter entry (0 when the index names none).
    int GetFileType() const noexcept;
    /// Selects the first filter entry of type code type, or entry 1 when none has it.
    void SetFileType(int type) noexcept;
    /// The file name chosen (the initial one before the dialog ran).
    const char* GetFileName() const noexcept { return m_fileName; }
    OPENFILENAMEA& GetRecord() noexcept { return m_request; }

private:
    OPENFILENAMEA m_request{};
    char m_fileName[kFileDialogNameSize] = {};
    BOOL m_open;
    /// The type codes of the filter entries, ending with 0.
    const int* m_fileTypes;
};

//===-- Fonts -------------------------------------------------------------------===//

/// The system's font dialog.
class FontDialog : public CommonDialog {
public:
    /// initial: the font first chosen (null: the system's choice); flags: CF_ flags
    /// (CF_ENABLEHOOK is added, CF_INITTOLOGFONTSTRUCT with an initial font, and
    /// CF_PRINTERFONTS when printer has a context); printer: may be null.
    FontDialog(const LOGFONTA* initial, DWORD flags, CSSDC* printer, CSSWindow* parent);
    BOOL Run() override;

    /// The font chosen.
    const LOGFONTA& GetLogFont() const noexcept { return m_logFont; }
    CHOOSEFONTA& GetRecord() noexcept { return m_request; }

private:
    CHOOSEFONTA m_request{};
    LOGFONTA m_logFont{};
    char m_styleName[64] = {};
};

//===-- Printing ----------------------------------------------------------------===//

/// The system's print or print setup dialog.
///
/// The device mode and device names blocks in the record when the wrapper is destroyed
/// (the system may replace those a caller put there) are freed with it: copy them with
/// CopyHGlobal to keep them. A device context in the record belongs to the caller.
class PrintDialog : public CommonDialog {
public:
    /// setup: the print setup dialog (else the print dialog, which returns a device
    /// context); flags: PD_ flags (both hooks are enabled; PD_RETURNIC is cleared).
    PrintDialog(BOOL setup, DWORD flags, CSSWindow* parent);
    ~PrintDialog() override;
    BOOL Run() override;

    /// Fills the record with the default printer without showing a dialog; nonzero on
    /// success.
    BOOL GetDefaults();
    /// A device context for the record's device names and device mode, stored in the
    /// record (the caller deletes it); null without device names.
    HDC CreatePrinterDC();
    /// The device name of the device names block ("" without one).
    std::string GetDeviceName() const;
    /// The port name of the device names block ("" without one).
    std::string GetPortName() const;
    /// The device mode, locked until the wrapper is destroyed, or null.
    DEVMODEA* GetDevMode();
    PRINTDLGA& GetRecord() noexcept { return m_request; }

private:
    /// Text at offset (a DEVNAMES field) of the device names block, checked against it.
    std::string DevNamesText(size_t field) const;
    void UnlockDevMode() noexcept;

    PRINTDLGA m_request{};
    /// The device mode block GetDevMode locked, and its address.
    HGLOBAL m_lockedDevMode = nullptr;
    DEVMODEA* m_devMode = nullptr;
};
