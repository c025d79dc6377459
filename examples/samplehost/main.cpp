// The sample host: loads zentab.dll as a host would, then drives the engine pieces that
// are built so far and reports what they did.
#include "formula/formula_value.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "foundation/object_base.h"
#include "model/book.h"
#include "model/entry_parsing.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/number_rendering.h"

#include <windows.h>

#include <cstdio>

namespace {

/// A shared record of text, interned in a table the way workbook tables intern theirs.
class TextRecord : public PooledRecord {
public:
    explicit TextRecord(const char* text = "") : m_text(PoolStrDupThrow(text)) {}
    ~TextRecord() override { FreePooledString(m_text); }
    CSSObject* Create() const override { return new TextRecord; }
    void CopyFrom(const CSSObject& source) override {
        PoolStrAssignThrow(m_text, static_cast<const TextRecord&>(source).m_text);
    }
    int Differs(const CSSObject& other) const override {
        return lstrcmpA(m_text, static_cast<const TextRecord&>(other).m_text);
    }

private:
    char* m_text;
};

void DriveTheEngine() {
    static const char* const kWords[] = {"alpha", "beta", "gamma", "beta", "alpha", "delta"};
    CSSObTable table(4094, 0);
    for (int round = 0; round < 1000; ++round)
        for (const char* word : kWords)
            table.FindOrAdd(new TextRecord(word));
    std::printf("samplehost: 6000 texts interned into %d records; %zu string-pool chunk(s)\n",
                table.GetSize(), PoolChunkCount(StringPool));
    table.RemoveAll();
    HeapMin();
    std::printf("samplehost: after HeapMin %zu string-pool chunk(s)\n", PoolChunkCount(StringPool));
}

/// Types entries into a new workbook's first sheet the way a user would and shows each
/// through the number format its entry implies, in the user's locale.
void TypeIntoABook() {
    LoadIntlSettings(g_intlSettings);
    auto* book = new CSSBook();
    book->AddRef(); // the host's reference
    book->SetDefaults();
    book->EnsureBuiltinTables();
    std::printf("samplehost: a new workbook with %d sheet(s), %d cell formats, %d number formats\n",
                book->GetSheetCount(), book->CellFormats().GetSize(), book->NumberFormats().GetSize());
    static const char* const kEntries[] = {"1234.5",     "15%",     "$1,234.50", "3 1/4",
                                           "12/25/2026", "1:30 PM", "TRUE"};
    for (const char* entry : kEntries) {
        FormulaValue value;
        uint16_t format = 0;
        if (!ParseValueText(value, entry, &format, 0, 0)) {
            std::printf("samplehost:   %-12s is text\n", entry);
            continue;
        }
        const auto* record = static_cast<const NumberFormatRecord*>(book->NumberFormats().RecordAt(format));
        const char* shown = record && record->FormatValue(value) ? TheFormatRenderState().output : "?";
        std::printf("samplehost:   %-12s format %2u shows \"%s\"\n", entry, unsigned(format), shown);
    }
    book->Release(false);
}

} // namespace

int main(int argc, char** argv) {
    const char* dllPath = argc > 1 ? argv[1] : "zentab.dll";
    HMODULE module = LoadLibraryA(dllPath);
    if (!module) {
        std::printf("samplehost: cannot load %s (error %lu)\n", dllPath, GetLastError());
        return 1;
    }
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    std::printf("samplehost: loaded %s\n", path);
    try {
        DriveTheEngine();
        TypeIntoABook();
    } catch (const CSSException& e) {
        std::printf("samplehost: the engine failed (HRESULT 0x%08lX)\n",
                    static_cast<unsigned long>(e.GetHResult()));
        FreeLibrary(module);
        return 1;
    }
    FreeLibrary(module);
    return 0;
}
