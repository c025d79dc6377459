//===- dialogs/measurement_units.h - Typed measures and their units -*- C++ -*-===//
//
// Row heights, column widths and page margins are typed in characters, centimetres
// or inches and kept in twips or in 1/256 of a character. UnitConverter holds one
// such measure: it reads the user's text (the locale's sign and decimal separator,
// an optional unit that overrides the dialog's) and writes it back with its unit.
// The process remembers the last unit a dialog chose, metric or inches, as the
// default of the next dialog; the regional settings give its first value.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct WidthUnitMetrics;

/// Unit codes of UnitConverter.
enum MeasureUnit : int32_t {
    kUnitCharacters = 0,  ///< stored in 1/256 of a character
    kUnitCentimetres = 1, ///< stored in twips
    kUnitInches = 2,      ///< stored in twips
    kUnitCurrent = 3,     ///< only for Init: the current measurement unit
};

/// Loads the centimetre (12409) and inch (12410) texts and takes the current
/// measurement unit from the regional settings; a module hook, so it answers TRUE.
BOOL LoadUnitTexts();

/// Whether the current measurement unit is metric (else inches).
bool IsMetricMeasurement();
void SetMetricMeasurement(bool metric);

/// The loaded unit texts ("" before LoadUnitTexts ran).
const char* CentimetreText();
const char* InchText();

/// One measure and the unit it is in.
///
/// Invariant: the value's unit is one of the three real units; the code may be
/// kUnitCurrent only before Init.
class UnitConverter {
public:
    /// Sets the code and the value's unit (kUnitCurrent: centimetres when the
    /// current unit is metric, else inches) and the value 0.
    void Init(int32_t code);
    /// The stored value (twips, or 1/256 of a character) in the code's unit.
    void FromTwips(uint16_t stored);
    /// An inch measure in the code's unit.
    void FromInches(float inches);
    /// The value in the stored unit of the value's unit, rounded; 0 for a negative value.
    int32_t ToTwips() const;
    float ToInches() const;
    /// The value as a column width in twips (twips true) or in 1/256 of a character,
    /// converted through the view's character width when the value's unit is the
    /// other one. False, width untouched, when it exceeds 65280 (255 characters or
    /// the 16-bit field's largest width) or cannot be converted.
    bool ToWidth(bool twips, const WidthUnitMetrics& metrics, uint16_t& width) const;
    /// Reads a typed measure; TRUE when it is one number within [minimum, maximum],
    /// optionally followed by a unit text. The value and its unit change only then.
    BOOL Parse(const char* text, float maximum, float minimum);
    /// The value with `digits` significant digits in the locale's symbols, followed
    /// by the unit text of the value's unit (none for characters).
    std::string Format(int digits) const;

    int32_t Code() const { return m_code; }
    int32_t ValueUnit() const { return m_valueUnit; }
    float Value() const { return m_value; }

private:
    int32_t m_code = kUnitCharacters;
    int32_t m_valueUnit = kUnitCharacters;
    float m_value = 0.0f;
};
