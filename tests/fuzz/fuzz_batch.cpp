// Arbitrary bytes through the batch pipeline with options chosen by the first
// bytes, the output options among them (each row is written in one buffer
// where it can be and piece by piece where not). Every input row must come
// out as exactly one JSON line (blank lines and a units row are no rows),
// and the output and the messages must be the same with one thread as with
// three.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "logio/batch_calc.h"
#include "logio/result_columns.h"

namespace hygrovant::logio {

namespace {

struct Run {
    std::string out;
    std::string diagnostics;
    BatchSummary summary;
};

Run RunBatch(const std::string& input, BatchOptions options) {
    std::istringstream in(input);
    std::ostringstream out, diagnostics;
    Run run;
    run.summary = ProcessBatch(in, "fuzz.csv", options, out, diagnostics);
    run.out = out.str();
    run.diagnostics = diagnostics.str();
    return run;
}

}  // namespace

}  // namespace hygrovant::logio

using namespace hygrovant;
using namespace hygrovant::logio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    BatchOptions options;
    const uint8_t a = data[0], b = data[1], c = data[2], d = data[3];
    const char delimiters[] = {0, ',', ';', '\t'};
    options.delimiter = delimiters[a & 3];
    options.header = static_cast<HeaderMode>((a >> 2) % 3);
    options.unit = static_cast<psychro::TemperatureUnit>((a >> 4) & 3);
    options.lenient = (a & 0x40) != 0;
    options.flags = (a & 0x80) != 0;
    options.format = (b & 1) ? BatchFormat::Json : BatchFormat::Csv;
    if (b & 2) options.pressureValue = "1013,25";
    if (b & 4) options.dryColumn = std::to_string(1 + (c & 3));
    if (b & 8) options.wetColumn = "2";
    options.maxRecordBytes = 32 + c;
    options.maxReports = 5;
    options.batchRecords = 1 + ((b >> 4) & 7);
    options.readBlockBytes = 1 + (c & 15);
    // A logger's shapes: a preamble, a pressure unit, a missing-value marker.
    if (b & 0x80) {
        options.skipLines = 1 + ((c >> 4) & 1);
        options.pressureUnit = static_cast<PressureUnit>((c >> 5) % 7);
        options.missing = {"-999,9"};
    }
    options.extra = (d & 1) != 0;
    options.decimal = static_cast<DecimalMark>((d >> 1) % 3);
    if (d & 8) options.resultColumns = {"dewPoint", "relativeHumidity"};
    if (d & 16) {
        options.altitude = 480;
        options.pressureValue = AltitudePressureText(480);
    }
    if (d & 32) options.reading = psychro::HumidityReading::RelativeHumidity;
    if (d & 64) options.uncertainty = psychro::InputUncertainties{0.1, 0.1, 0.5};
    const std::string input(reinterpret_cast<const char*>(data + 4), size - 4);

    options.threads = 1;
    const Run one = RunBatch(input, options);
    options.threads = 3;
    const Run three = RunBatch(input, options);
    if (one.out != three.out || one.diagnostics != three.diagnostics) __builtin_trap();
    if (one.summary.rows != three.summary.rows || one.summary.badRows != three.summary.badRows ||
        one.summary.impossibleRows != three.summary.impossibleRows)
        __builtin_trap();
    if (one.summary.badRows + one.summary.impossibleRows > one.summary.rows) __builtin_trap();
    if (one.summary.badRows > one.summary.rows) __builtin_trap();

    if (options.format == BatchFormat::Json && !one.summary.failed) {
        std::uint64_t lines = 0;
        for (char ch : one.out) lines += ch == '\n';
        if (lines != one.summary.rows) __builtin_trap();
    }
    return 0;
}
