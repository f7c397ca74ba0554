// Writes a chart to a file: SVG, PNG or PDF, chosen by the file name's
// extension. The file appears under its name only once it is complete.
#pragma once

#include <QSize>
#include <optional>
#include <string>

#include "chart/chart_painter.h"

namespace hygrovant::chart {

enum class ChartFormat { Svg, Png, Pdf };

// The format of a file name's extension (any letter case), or nothing.
std::optional<ChartFormat> FormatOfPath(const std::string& path);

// Draws `chart` at `size` (pixels; points for PDF) into `path`. False with
// `error` set when the file cannot be written.
bool WriteChart(const ChartPainter& chart, const std::string& path, ChartFormat format, QSize size,
                std::string& error);

}  // namespace hygrovant::chart
