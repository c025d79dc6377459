//===- view/objects/chart_records.h - A chart's part of its object record -*- C++ -*-===//
//
// After the common part, the fill and line part and the shape option word, a chart's
// object record holds: u16 1 or 0 (allow user changes), u16 length m of the data
// range's formula, the m token bytes (Excel 5 tokens), and, when the chart has
// contents, a u32 count and that many bytes of them. The contents are the charting
// control's own: a chart without one keeps the bytes it read and writes them back.
//
//===----------------------------------------------------------------------===//
#pragma once

class ChartObject;
class CSSFile;
class RecordStream;

/// Reads the chart's part from the current record. A formula the token verifier
/// refuses leaves the chart without a data range; fields that run past the record
/// fail the read; a contents block that cannot be allocated raises CSSMemoryException.
void ReadChartBody(ChartObject& chart, CSSFile& file, RecordStream& stream);
/// Writes the chart's part into the current record, continued as needed.
void WriteChartBody(const ChartObject& chart, CSSFile& file, RecordStream& stream);
