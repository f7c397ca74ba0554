// Draws the charts of a log with a QPainter on any paint device: the h,x
// diagram (Mollier: water content across, temperature up, enthalpy lines
// slanted), the psychrometric chart (dry-bulb temperature across, humidity
// ratio up) and the time series of relative humidity and temperatures. The
// curves come from the formulas of the calculation pass, so that a point of
// the log lies on the curve of the relative humidity the pass gives it.
// Owns the axis ranges and the layout; reading logs and writing files are
// elsewhere. Everything is in the paint device's units ("pixels").
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <limits>

#include "chart/log_reader.h"
#include "psychro/calculation_pass.h"

class QPainter;

namespace hygrovant::chart {

enum class ChartKind { Mollier, Psychrometric, TimeSeries };
enum class ChartLanguage { German, English };

struct ChartOptions {
    ChartKind kind = ChartKind::Mollier;
    ChartLanguage language = ChartLanguage::English;
    psychro::TemperatureUnit unit = psychro::TemperatureUnit::Celsius;  // of the labels
    // Above this many rows the diagrams shade the density of the points
    // instead of drawing each one.
    std::size_t densityThreshold = 5000;
    // Pressure of the curves, hPa; NaN: the mean pressure of the log (or
    // 1013.25 hPa when it is empty).
    double pressure = std::numeric_limits<double>::quiet_NaN();
    // Axis ranges of the diagrams, degC and g/kg; NaN: from the log. The
    // temperature range is widened to whole tick steps.
    double temperatureMin = std::numeric_limits<double>::quiet_NaN();
    double temperatureMax = std::numeric_limits<double>::quiet_NaN();
    double waterContentMax = std::numeric_limits<double>::quiet_NaN();
};

class ChartPainter {
public:
    ChartPainter(const ChartData& data, const ChartOptions& options);

    void Paint(QPainter& painter, QSizeF size) const;

    // The plotting area of a diagram (of the temperature panel for the time
    // series) at the given device size.
    QRectF PlotRect(QSizeF size) const;
    // Where air of temperature t (degC) and water content x (g/kg) lands in
    // a diagram at the given device size.
    QPointF StateToPixel(double t, double waterContent, QSizeF size) const;

    double Pressure() const { return m_pressure; }
    double TemperatureMin() const { return m_tMin; }
    double TemperatureMax() const { return m_tMax; }
    double WaterContentMax() const { return m_xMax; }
    double TemperatureStep() const { return m_tStep; }  // in the label unit

    // Water content (g/kg) of air at temperature t (degC) and relative
    // humidity rh (percent) at pressure p (hPa), by the formulas of the
    // calculation pass: WaterContent(rh / 100 * SaturationVapourPressure(t), p).
    static double WaterContentAt(double t, double rh, double pressure);

    // Specific enthalpy, kJ/kg of dry air (see psychro/extra_results.h).
    static double EnthalpyOf(double t, double waterContent);

private:
    struct Frame;
    Frame MakeFrame(QSizeF size) const;
    void PaintMollier(QPainter& painter, const Frame& frame) const;
    void PaintPsychrometric(QPainter& painter, const Frame& frame) const;
    void PaintTimeSeries(QPainter& painter, const Frame& frame) const;
    void PaintPoints(QPainter& painter, const Frame& frame) const;
    void PaintTitle(QPainter& painter, const Frame& frame, const QString& name) const;
    QString Text(const char* english, const char* german) const;
    QString UnitSymbol() const;
    QString Number(double value, int decimals) const;

    const ChartData& m_data;
    ChartOptions m_options;
    double m_pressure = 1013.25;
    double m_tMin = -10;
    double m_tMax = 40;
    double m_tStep = 5;
    double m_xMax = 20;
    double m_xStep = 2;
};

}  // namespace hygrovant::chart
