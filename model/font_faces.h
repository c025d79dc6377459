//===- model/font_faces.h - Face templates of the system's fonts ---*- C++ -*-===//
//
// A font record names its face only; the rest of the LOGFONT a face needs (the
// character set and pitch-and-family the system's font of that face has) is found
// once per face by enumerating the screen's font families, and kept for the life of
// the module in FontFaceList. Two faces of old workbooks that the system no longer
// has are drawn with their modern stand-ins: "Geneva" with "Arial" and "Helv" with
// "MS Sans Serif".
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

/// The process-wide list of face templates.
///
/// Invariants: faces are unique ignoring case; every template is zero apart from the
/// fields Lookup sets, so that LOGFONTs made from it compare byte for byte; templates
/// live in GeneralPool until FreeAll, and a template's address never changes.
class FontFaceList {
public:
    FontFaceList() = delete;

    /// The template of `face` (null counts as the empty face). "GENEVA" becomes
    /// "Arial" and "HELV" "MS Sans Serif" (ignoring case); a face not seen before gets
    /// a new template at the head of the list: character set of the regional settings,
    /// TrueType output precision, draft quality and the face name (cut to the 31 bytes
    /// a LOGFONT holds, at a character boundary), then the character set and
    /// pitch-and-family of the first of the screen's font families of that face.
    /// Throws CSSMemoryException when GeneralPool is exhausted.
    static const LOGFONTA& Lookup(const char* face);
    /// Frees every template (at module shutdown); later lookups start a new list.
    static void FreeAll();
    /// Templates in the list.
    static int GetCount();
};
