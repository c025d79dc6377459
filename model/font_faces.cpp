//===- model/font_faces.cpp - Face templates of the system's fonts --------===//

#include "model/font_faces.h"

#include "foundation/gdi_objects.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "model/intl_settings.h"

#include <new>

namespace {

struct FaceTemplate {
    LOGFONTA font;
    FaceTemplate* next;
};

FaceTemplate* g_firstFace = nullptr;

/// Faces of old workbooks and the faces that stand in for them.
struct FaceSubstitute {
    const char* face;
    const char* substitute;
};
constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"GENEVA", "Arial"},
    {"HELV", "MS Sans Serif"},
};

const char* SubstitutedFace(const char* face) {
    for (const FaceSubstitute& entry : kFaceSubstitutes)
        if (CSSStrCompareNoCase(face, entry.face) == 0)
            return entry.substitute;
    return face;
}

/// Completes `font` from the screen's first font family of its face, when there is one.
void CompleteFromScreenFamilies(LOGFONTA& font) {
    if (font.lfFaceName[0] == '\0')
        return; // an empty face would enumerate every family, and the first is arbitrary
    HDC screen = GetDC(nullptr);
    if (!screen)
        return;
    EnumFontFamiliesA(screen, font.lfFaceName, CopyFontFamilyInfo, reinterpret_cast<LPARAM>(&font));
    ReleaseDC(nullptr, screen);
}

LOGFONTA NewTemplate(const char* face) {
    LOGFONTA font{};
    font.lfCharSet = g_intlSettings.charSet;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = 0;
    CSSStrCopyFit(font.lfFaceName, face, sizeof font.lfFaceName);
    CompleteFromScreenFamilies(font);
    return font;
}

} // namespace

const LOGFONTA& FontFaceList::Lookup(const char* face) {
    // Faces are kept as a LOGFONT holds them, so that a face too long for it finds its
    // template again instead of adding one per lookup.
    char name[LF_FACESIZE];
    CSSStrCopyFit(name, SubstitutedFace(face ? face : ""), sizeof name);
    for (FaceTemplate* entry = g_firstFace; entry; entry = entry->next)
        if (CSSStrCompareNoCase(entry->font.lfFaceName, name) == 0)
            return entry->font;
    void* block = PoolAlloc(GeneralPool, sizeof(FaceTemplate));
    auto* entry = new (block) FaceTemplate{NewTemplate(name), g_firstFace};
    g_firstFace = entry;
    return entry->font;
}

void FontFaceList::FreeAll() {
    while (FaceTemplate* entry = g_firstFace) {
        g_firstFace = entry->next;
        PoolFree(GeneralPool, entry);
    }
}

int FontFaceList::GetCount() {
    int count = 0;
    for (const FaceTemplate* entry = g_firstFace; entry; entry = entry->next)
        ++count;
    return count;
}
