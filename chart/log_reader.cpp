#include "chart/log_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "logio/column_choice.h"
#include "logio/csv_reader.h"
#include "logio/log_shape.h"
#include "logio/result_columns.h"
#include "logio/row_writer.h"
#include "logio/text_escape.h"
#include "logio/text_util.h"
#include "psychro/calculation_pass.h"
#include "psychro/extra_results.h"
#include "psychro/plausibility.h"

namespace hygrovant::chart {

namespace {

// A column chosen as the reading columns are: a 1-based number, or a header
// name (exact, then with white space trimmed). -1 when not found.
int FindColumn(const logio::FileLayout& layout, std::string_view wanted) {
    if (logio::AllDigits(wanted)) {
        const unsigned long n = wanted.size() > 9 ? 0 : std::stoul(std::string(wanted));
        return n == 0 ? -1 : static_cast<int>(n - 1);
    }
    for (std::size_t f = 0; f < layout.names.size(); ++f)
        if (layout.names[f] == wanted) return static_cast<int>(f);
    for (std::size_t f = 0; f < layout.names.size(); ++f)
        if (logio::TrimBlanks(layout.names[f]) == logio::TrimBlanks(wanted))
            return static_cast<int>(f);
    return -1;
}

constexpr std::size_t kBatchRecords = 16384;
// A step forward longer than a year between two rows of a log.
constexpr double kLongJump = 366 * 86400.0;
constexpr std::size_t kBatchBytes = std::size_t{8} << 20;

// Whether a reading in degC and hPa lies in the range of use.
bool InRangeOfUse(double dry, double wet, double pressure) {
    return dry >= kDryMin && dry <= kDryMax && wet >= kWetMin && wet <= dry + kWetAboveDryMax &&
           pressure >= kPressureMin && pressure <= kPressureMax;
}

std::string Seconds(double seconds) {
    const CivilTime c = CivilFromSeconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return text;
}

}  // namespace

const char* LeftOutReasonText(LeftOutReason reason) {
    switch (reason) {
        case LeftOutReason::MissingField: return "a column is missing";
        case LeftOutReason::NotANumber: return "a field is not a number";
        case LeftOutReason::NoSuchReading: return "no such reading";
        case LeftOutReason::OutsideRange:
            return "outside the range of use (T -30..60 °C, T' -40 °C to 1 K above T, "
                   "p 500..1100 hPa)";
        case LeftOutReason::NotFinite: return "no vapour (the results are not finite)";
        case LeftOutReason::NoTime: return "the time cannot be read";
    }
    return "";
}

void RowTally::Add(const std::string& name, std::uint64_t line) {
    ++count;
    if (first.size() < kTallyPlaces) first.push_back(name + ":" + std::to_string(line));
}

void ChartSummary::Add(const ChartSample& s) {
    const double low = std::min({s.dry, s.wet, s.dewPoint});
    const double high = std::max({s.dry, s.wet, s.dewPoint});
    if (count == 0) {
        dryMin = dryMax = s.dry;
        waterContentMax = s.waterContent;
        humidityMin = humidityMax = s.relativeHumidity;
        temperatureMin = low;
        temperatureMax = high;
    } else {
        dryMin = std::min(dryMin, static_cast<double>(s.dry));
        dryMax = std::max(dryMax, static_cast<double>(s.dry));
        waterContentMax = std::max(waterContentMax, static_cast<double>(s.waterContent));
        humidityMin = std::min(humidityMin, static_cast<double>(s.relativeHumidity));
        humidityMax = std::max(humidityMax, static_cast<double>(s.relativeHumidity));
        temperatureMin = std::min(temperatureMin, low);
        temperatureMax = std::max(temperatureMax, high);
    }
    ++count;
    pressureSum += s.pressure;
    if (std::isfinite(s.time)) {
        timeMin = anyTime ? std::min(timeMin, s.time) : s.time;
        timeMax = anyTime ? std::max(timeMax, s.time) : s.time;
        anyTime = true;
    }
}

std::uint64_t ChartData::LeftOutCount() const {
    std::uint64_t n = 0;
    for (const RowTally& t : leftOut) n += t.count;
    return n;
}

LogReader::LogReader(const LogReadOptions& options, ChartData& data, std::ostream& diagnostics)
    : m_options(options),
      m_data(data),
      m_diagnostics(diagnostics),
      m_order(options.dateOrder),
      m_lastTime(std::numeric_limits<double>::quiet_NaN()) {}

void LogReader::Report(const std::string& name, std::uint64_t line, const std::string& what) {
    if (m_reports++ < m_options.maxReports)
        m_diagnostics << "hygrovant-chart: " << name << ":" << line << ": " << what << "\n";
}

void LogReader::Decide(DateOrder order) {
    m_order = order;
    if (!m_monthFirst.empty() && !m_data.keepSamples) m_decidedLate = true;
    if (order == DateOrder::MonthFirst && m_data.keepSamples)
        for (const auto& [index, time] : m_monthFirst) m_data.samples[index].time = time;
    m_monthFirst.clear();
    m_monthFirst.shrink_to_fit();
}

LogReadResult LogReader::Read(logio::InputSource& source, const std::string& name) {
    const logio::BatchOptions& o = m_options.batch;
    LogReadResult result;
    logio::CsvReader reader(source, o.maxRecordBytes);
    // A logger's preamble and blank lines: no rows, not drawn.
    std::string preamble;
    if (std::string error = logio::SkipPreamble(reader, o, name, preamble); !error.empty()) {
        result.failed = true;
        result.error = std::move(error);
        return result;
    }
    reader.SetDelimiter(o.delimiter ? o.delimiter : logio::DetectDelimiter(reader.PeekFirstLine()));
    logio::CsvBatch batch;
    bool first = true;
    logio::FileLayout layout;
    int timeColumns[2] = {-1, -1};  // the date and time columns; one of them alone
    // A new file starts a new line of the time series.
    bool newFile = true;
    std::string timeText;
    while (reader.ReadBatch(batch, kBatchRecords, kBatchBytes)) {
        std::size_t start = 0;
        if (first) {
            first = false;
            logio::PreparedFile prepared = logio::PrepareFile(o, name, batch);
            if (!prepared.error.empty()) {
                result.failed = true;
                result.usageError = true;
                result.error = prepared.error;
                return result;
            }
            layout = std::move(prepared.layout);
            if (!m_options.timeColumn.empty()) {
                const std::string& wanted = m_options.timeColumn;
                timeColumns[0] = FindColumn(layout, wanted);
                const std::size_t comma = wanted.find(',');
                if (timeColumns[0] < 0 && comma != std::string::npos) {
                    timeColumns[0] = FindColumn(layout, std::string_view(wanted).substr(0, comma));
                    timeColumns[1] = FindColumn(layout, std::string_view(wanted).substr(comma + 1));
                    if (timeColumns[1] < 0) timeColumns[0] = -1;
                }
                if (timeColumns[0] < 0) {
                    result.failed = true;
                    result.usageError = true;
                    result.error = name + ": no time column '" + logio::ShownName(wanted) + "'";
                    if (layout.hasHeader)
                        result.error += " in the header (" + logio::ShownNames(layout.names) + ")";
                    return result;
                }
                m_data.hasTime = true;
            }
            start = (layout.hasHeader ? 1 : 0) + (layout.unitsRow ? 1 : 0);
        }
        for (std::size_t r = start; r < batch.Size(); ++r) {
            const logio::CsvRecord& rec = batch.records[r];
            if (logio::IsBlankRecord(batch, rec)) continue;
            ++m_data.rows;
            psychro::PsychroInputs in;
            in.unit = o.unit;
            in.coefficients = o.coefficients;
            double* const values[3] = {&in.dryTemperature, &in.wetTemperature, &in.pressure};
            bool bad = false;
            for (int k = 0; k < 3 && !bad; ++k) {
                const int column = layout.columns[k];
                std::string_view text;
                if (column < 0) {
                    text = *o.pressureValue;
                } else if (static_cast<std::uint32_t>(column) >= rec.fieldCount) {
                    Report(name, rec.line, "column " + std::to_string(column + 1) + " is missing");
                    m_data.leftOut[static_cast<int>(LeftOutReason::MissingField)].Add(name,
                                                                                      rec.line);
                    bad = true;
                    break;
                } else {
                    text = batch.Field(rec.firstField + static_cast<std::uint32_t>(column));
                }
                if (logio::IsMissingReading(o, text)) {
                    m_data.missing.Add(name, rec.line);
                    bad = true;
                    break;
                }
                bool complete = false;
                *values[k] = psychro::ParseInputNumber(text, complete);
                // --pressure-value is in hPa already.
                if (k == 2 && column >= 0) *values[k] *= logio::HectopascalsPer(o.pressureUnit);
                if (!complete && !o.lenient) {
                    Report(name, rec.line,
                           "column " + std::to_string(column + 1) + ": '" +
                               logio::ShownName(text.substr(0, 40)) + "' is not a number");
                    m_data.leftOut[static_cast<int>(LeftOutReason::NotANumber)].Add(name, rec.line);
                    bad = true;
                }
            }
            if (bad) continue;
            // A relative humidity or dew point in the wet column, or an
            // altitude for the pressure: T' and p as hygrovant-calc finds them.
            if (logio::HasResultExtensions(o)) {
                const logio::ExtendedResult extended = logio::ComputeExtended(o, in);
                if (extended.error != psychro::InverseError::None) {
                    Report(name, rec.line,
                           "no such reading: " +
                               std::string(psychro::InverseErrorText(extended.error)));
                    m_data.leftOut[static_cast<int>(LeftOutReason::NoSuchReading)].Add(name,
                                                                                       rec.line);
                    continue;
                }
                in = extended.inputs;
            }
            const double dry = psychro::TemperatureInCelsius(in.dryTemperature, o.unit);
            const double wet = psychro::TemperatureInCelsius(in.wetTemperature, o.unit);
            if (!InRangeOfUse(dry, wet, in.pressure)) {
                Report(name, rec.line, LeftOutReasonText(LeftOutReason::OutsideRange));
                m_data.leftOut[static_cast<int>(LeftOutReason::OutsideRange)].Add(name, rec.line);
                continue;
            }
            const psychro::PsychroResults res = psychro::ComputePsychroResults(in);
            if (!std::isfinite(res.dewPoint) || !std::isfinite(res.waterContent) ||
                !std::isfinite(res.relativeHumidity) || !(res.vapourPressure > 0)) {
                Report(name, rec.line, LeftOutReasonText(LeftOutReason::NotFinite));
                m_data.leftOut[static_cast<int>(LeftOutReason::NotFinite)].Add(name, rec.line);
                continue;
            }
            ChartSample s;
            s.time = std::numeric_limits<double>::quiet_NaN();
            if (m_options.needTime) {
                std::optional<double> time;
                double monthFirst = 0;
                bool ambiguous = false;
                if (static_cast<std::uint32_t>(timeColumns[0]) < rec.fieldCount &&
                    (timeColumns[1] < 0 ||
                     static_cast<std::uint32_t>(timeColumns[1]) < rec.fieldCount)) {
                    const std::string_view date =
                        batch.Field(rec.firstField + static_cast<std::uint32_t>(timeColumns[0]));
                    std::string_view text = date;
                    if (timeColumns[1] >= 0) {
                        timeText.assign(logio::TrimBlanks(date));
                        timeText += ' ';
                        timeText += logio::TrimBlanks(batch.Field(
                            rec.firstField + static_cast<std::uint32_t>(timeColumns[1])));
                        text = timeText;
                    }
                    const TimestampReading reading = ReadTimestamp(text);
                    if (m_order == DateOrder::Unknown && reading.slashDate) {
                        // A date that only one order reads decides the order.
                        if (reading.dayFirst && !reading.monthFirst) Decide(DateOrder::DayFirst);
                        if (reading.monthFirst && !reading.dayFirst) Decide(DateOrder::MonthFirst);
                    }
                    if (m_order == DateOrder::Unknown && reading.Ambiguous()) {
                        ambiguous = true;
                        time = reading.dayFirst;
                        monthFirst = *reading.monthFirst;
                        if (m_ambiguousExample.empty())
                            m_ambiguousExample = name + ":" + std::to_string(rec.line) + ": '" +
                                                 logio::ShownName(text.substr(0, 40)) + "'";
                    } else {
                        time = reading.In(m_order);
                    }
                }
                if (!time) {
                    Report(name, rec.line, "the time cannot be read (see --help for its forms)");
                    m_data.leftOut[static_cast<int>(LeftOutReason::NoTime)].Add(name, rec.line);
                    continue;
                }
                s.time = *time;
                // Without samples there is nothing to mend: one entry says
                // that rows are waiting for the order.
                if (ambiguous && (m_data.keepSamples || m_monthFirst.empty()))
                    m_monthFirst.emplace_back(m_data.samples.size(), monthFirst);
            }
            s.dry = static_cast<float>(dry);
            s.wet = static_cast<float>(wet);
            s.dewPoint = static_cast<float>(res.dewPoint);
            s.relativeHumidity = static_cast<float>(res.relativeHumidity);
            s.waterContent = static_cast<float>(res.waterContent);
            s.pressure = static_cast<float>(in.pressure);
            if (const psychro::PlausibilityReport rules = psychro::CheckPlausibility(in, res);
                rules.Any()) {
                s.warning = true;
                m_data.warnings.Add(name, rec.line);
                std::string names;
                psychro::AppendRuleNames(names, rules);
                Report(name, rec.line, "drawn in the warning colour: " + names);
            }
            if (m_options.needTime) {
                if (newFile) {
                    s.breakBefore = m_data.summary.count > 0;
                } else if (s.time - m_lastTime > kLongJump && m_monthFirst.empty()) {
                    // Not wrong, but the reason of a time axis that spans
                    // years around a log of a day.
                    m_data.jumpsAhead.Add(name, rec.line);
                    Report(name, rec.line,
                           "the time jumps ahead from " + Seconds(m_lastTime) + " to " +
                               Seconds(s.time) +
                               " (a clock that was set?): the time axis spans both");
                } else if (s.time < m_lastTime && m_monthFirst.empty()) {
                    s.breakBefore = true;
                    m_data.backInTime.Add(name, rec.line);
                    Report(name, rec.line,
                           "the time goes back from " + Seconds(m_lastTime) + " to " +
                               Seconds(s.time) +
                               " (a clock reset or a daylight-saving change): drawn in file "
                               "order, with a break");
                }
                m_lastTime = s.time;
                newFile = false;
            }
            m_data.summary.Add(s);
            if (m_data.keepSamples) m_data.samples.push_back(s);
            if (s.warning && m_data.warningSamples.size() < kMaxWarningSamples)
                m_data.warningSamples.push_back(s);
            if (m_data.sink) m_data.sink(s);
        }
    }
    if (reader.Failed()) {
        result.failed = true;
        result.error = name + ": " + reader.ErrorText();
    }
    return result;
}

LogReadResult LogReader::Finish() {
    LogReadResult result;
    if (!m_monthFirst.empty()) {
        result.failed = true;
        result.usageError = true;
        result.error = "the slash dates can be read as DD/MM or as MM/DD (" + m_ambiguousExample +
                       "): say which with --date-order dmy or --date-order mdy";
        return result;
    }
    if (m_reports > m_options.maxReports)
        m_diagnostics << "hygrovant-chart: " << m_reports - m_options.maxReports
                      << " more problem(s) not shown\n";
    return result;
}

LogReadResult ReadLog(logio::InputSource& source, const std::string& name,
                      const LogReadOptions& options, ChartData& data, std::ostream& diagnostics) {
    LogReader reader(options, data, diagnostics);
    const LogReadResult read = reader.Read(source, name);
    if (read.failed) return read;
    return reader.Finish();
}

}  // namespace hygrovant::chart
