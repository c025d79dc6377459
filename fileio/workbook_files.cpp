//===- fileio/workbook_files.cpp - Writing sheets and ranges as files ------------===//
//
// The writer is chosen by the file type. Tab-separated text, type 3 with the values
// as displayed and type 6 with the plain values, goes through the tab-separated text
// writer; the writers of the other types are not written yet and refuse as the entry
// points always have: a workbook with 19, a range with 11.
//
// A file is written under a temporary name in its target's folder and takes the
// target's place only once it is complete, so a write that fails leaves whatever file
// was there as it was, and no half-written file behind.
//
//===----------------------------------------------------------------------===//

#include "fileio/workbook_files.h"

#include "fileio/file_types.h"
#include "fileio/tab_text_writer.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "model/sheet.h"

#include <string>

namespace {

/// Every cell of a sheet; the text writer narrows it to the sheet's used range.
constexpr CSSRange kWholeSheet(0, 0, kMaxRow, kMaxCol);

/// A file made under a temporary name, deleted when it goes unless it was renamed
/// into its target's place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!m_name.empty())
            ::DeleteFileA(m_name.c_str());
    }

    /// Makes a new empty file with a unique name in `folder`; false when the folder
    /// takes none (it is missing, read-only or its name too long).
    bool Make(const std::string& folder) {
        char name[MAX_PATH];
        if (::GetTempFileNameA(folder.c_str(), "ztw", 0, name) == 0)
            return false;
        m_name = name;
        return true;
    }
    /// Puts the file in the place of `target`, replacing a file of that name; false
    /// when it cannot (the temporary file is deleted then).
    bool ReplaceTarget(const std::string& target) {
        if (!::MoveFileExA(m_name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return false;
        m_name.clear();
        return true;
    }

    const char* GetName() const { return m_name.c_str(); }

private:
    std::string m_name;
};

/// The full name of the file `path` names and the folder it lies in, as the system
/// splits them (it knows the double-byte characters of the code page); false when
/// the path names no file.
bool SplitTargetPath(const char* path, std::string& target, std::string& folder) {
    char full[CSSFile::kMaxName];
    char* name = nullptr;
    const DWORD length = ::GetFullPathNameA(path, sizeof full, full, &name);
    if (length == 0 || length >= sizeof full || name == nullptr || *name == '\0')
        return false;
    target.assign(full, length);
    folder.assign(full, name);
    return true;
}

/// Writes `range` of `sheet` as tab-separated text to the file `path`. 0; 11 when
/// the file cannot be made or put in place; 19 when writing it fails.
int32_t WriteTabbedTextFile(CSSSheet& sheet, const CSSRange& range, const char* path, BOOL valuesOnly) {
    std::string target;
    std::string folder;
    if (path == nullptr || !SplitTargetPath(path, target, folder))
        return SSErrorUnableToOpenFile;
    TemporaryFile written;
    if (!written.Make(folder))
        return SSErrorUnableToOpenFile;
    CSSFile file;
    if (!file.Open(written.GetName(), CSSFile::ModeCreate | CSSFile::ModeWrite, nullptr))
        return SSErrorUnableToOpenFile;
    try {
        constexpr BOOL kNotQuoted = FALSE;
        WriteTabbedText(sheet, range, valuesOnly, file, kNotQuoted);
        file.Close();
    } catch (const CSSFileException&) {
        file.Abort();
        return SSErrorUnableToWriteFile;
    }
    return written.ReplaceTarget(target) ? SSErrorNone : SSErrorUnableToOpenFile;
}

} // namespace

int32_t WriteWorkbookFile(CSSBook*, ModelView*, CSSSheet* sheet, const char* path, int32_t fileType) {
    // Text holds one sheet: the one the view shows.
    if (!IsTabbedTextFileType(fileType) || sheet == nullptr)
        return SSErrorUnableToWriteFile;
    return WriteTabbedTextFile(*sheet, kWholeSheet, path, fileType == SSFileTabbedTextValuesOnly);
}

int32_t WriteRangeToFile(CSSSheet* sheet, const CSSRange& range, const char* path, int32_t fileType,
                         const char*) {
    if (!IsTabbedTextFileType(fileType) || sheet == nullptr)
        return SSErrorUnableToOpenFile;
    return WriteTabbedTextFile(*sheet, range, path, fileType == SSFileTabbedTextValuesOnly);
}
