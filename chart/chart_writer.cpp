#include "chart/chart_writer.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace hygrovant::chart {

std::optional<ChartFormat> FormatOfPath(const std::string& path) {
    const QString name = QString::fromStdString(path).toLower();
    if (name.endsWith(QLatin1String(".svg"))) return ChartFormat::Svg;
    if (name.endsWith(QLatin1String(".png"))) return ChartFormat::Png;
    if (name.endsWith(QLatin1String(".pdf"))) return ChartFormat::Pdf;
    return std::nullopt;
}

namespace {

QByteArray Render(const ChartPainter& chart, ChartFormat format, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSizeF logical(size);
    switch (format) {
        case ChartFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setTitle(QStringLiteral("Hygrovant chart"));
            QPainter painter(&svg);
            chart.Paint(painter, logical);
            break;
        }
        case ChartFormat::Png: {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                chart.Paint(painter, logical);
            }
            image.save(&buffer, "PNG");
            break;
        }
        case ChartFormat::Pdf: {
            // One point per device unit: the page is the chart's size in points.
            QPdfWriter pdf(&buffer);
            pdf.setResolution(72);
            pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size), QPageSize::Point),
                                          QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            pdf.setCreator(QStringLiteral("hygrovant-chart"));
            QPainter painter(&pdf);
            chart.Paint(painter, logical);
            break;
        }
    }
    return bytes;
}

}  // namespace

bool WriteChart(const ChartPainter& chart, const std::string& path, ChartFormat format, QSize size,
                std::string& error) {
    const QByteArray bytes = Render(chart, format, size);
    if (bytes.isEmpty()) {
        error = "the chart could not be drawn";
        return false;
    }
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace hygrovant::chart
