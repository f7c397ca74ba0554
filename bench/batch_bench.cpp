// Rows per second of the batch pipeline in memory, without file I/O: the CSV
// reader, the calculation and the formatting of one three-column row; each
// output option against a plain row; and the time a very wide file costs,
// whose header names one column many times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "logio/batch_calc.h"
#include "logio/result_columns.h"

namespace hygrovant::logio {

namespace {

std::string Readings(int rows, char delimiter, bool decimalComma) {
    std::string text;
    for (int i = 0; i < rows; ++i) {
        std::string row = std::to_string(i % 50 - 10) + ".25" + delimiter +
                          std::to_string(i % 9 - 12) + ".5" + delimiter +
                          std::to_string(950 + i % 100) + ".1\n";
        if (decimalComma) {
            for (char& c : row)
                if (c == '.') c = ',';
        }
        text += row;
    }
    return text;
}

void RunBatch(benchmark::State& state, char delimiter, bool decimalComma) {
    constexpr int kRows = 200000;
    const std::string input = Readings(kRows, delimiter, decimalComma);
    hygrovant::logio::BatchOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream diagnostics;
        const auto summary = hygrovant::logio::ProcessBatch(in, "bench", options, out, diagnostics);
        benchmark::DoNotOptimize(summary.rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BatchPointComma(benchmark::State& state) {
    RunBatch(state, ',', false);
}
BENCHMARK(BM_BatchPointComma)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BatchSemicolonDecimalComma(benchmark::State& state) {
    RunBatch(state, ';', true);
}
BENCHMARK(BM_BatchSemicolonDecimalComma)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One output option on one thread, each of its runs paired with a run of
// plain rows over the same input: the time is the option's, and x_plain is
// the ratio of the option's time to the plain rows' summed over the pairs,
// so that a change in the machine's speed falls on both alike.
// Counts the bytes written, as a fast output (a pipe read as it comes, or
// /dev/null) takes them, without the copies a growing string would make.
class CountingSink final : public hygrovant::logio::OutputSink {
public:
    bool Write(std::string_view bytes) override {
        bytes_ += bytes.size();
        return true;
    }
    std::string ErrorText() const override { return {}; }
    std::size_t Bytes() const { return bytes_; }

private:
    std::size_t bytes_ = 0;
};

double RunSeconds(const std::string& input, const hygrovant::logio::BatchOptions& options) {
    std::istringstream in(input);
    std::vector<hygrovant::logio::BatchInput> inputs(1);
    inputs[0].name = "bench";
    inputs[0].open = [&in](std::string&) -> std::unique_ptr<hygrovant::logio::InputSource> {
        return std::make_unique<hygrovant::logio::IstreamSource>(in);
    };
    CountingSink sink;
    std::ostringstream diagnostics;
    const auto start = std::chrono::steady_clock::now();
    const auto summary = hygrovant::logio::ProcessBatch(inputs, options, sink, diagnostics);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(summary.rows);
    benchmark::DoNotOptimize(sink.Bytes());
    return std::chrono::duration<double>(end - start).count();
}

void RunOption(benchmark::State& state, char delimiter, bool decimalComma,
               const std::function<void(hygrovant::logio::BatchOptions&)>& set) {
    constexpr int kRows = 100000;
    const std::string input = Readings(kRows, delimiter, decimalComma);
    hygrovant::logio::BatchOptions plain;
    hygrovant::logio::BatchOptions option;
    set(option);
    double optionSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const double seconds = RunSeconds(input, option);
        state.SetIterationTime(seconds);
        optionSeconds += seconds;
        plainSeconds += RunSeconds(input, plain);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["x_plain"] = optionSeconds / plainSeconds;
}

using hygrovant::logio::BatchOptions;

void BM_OptionPlain(benchmark::State& state) {
    RunOption(state, ',', false, [](BatchOptions&) {});
}
void BM_OptionFlags(benchmark::State& state) {
    RunOption(state, ',', false, [](BatchOptions& o) { o.flags = true; });
}
void BM_OptionExtra(benchmark::State& state) {
    RunOption(state, ',', false, [](BatchOptions& o) { o.extra = true; });
}
void BM_OptionDecimalComma(benchmark::State& state) {
    RunOption(state, ',', false,
              [](BatchOptions& o) { o.decimal = hygrovant::logio::DecimalMark::Comma; });
}
void BM_OptionSemicolonDecimalComma(benchmark::State& state) {
    RunOption(state, ';', true, [](BatchOptions&) {});
}
void BM_OptionColumns(benchmark::State& state) {
    RunOption(state, ',', false, [](BatchOptions& o) {
        o.resultColumns = {"relativeHumidity", "dewPoint", "waterContent"};
    });
}
void BM_OptionAltitude(benchmark::State& state) {
    RunOption(state, ',', false, [](BatchOptions& o) {
        o.altitude = 480;
        o.pressureValue = hygrovant::logio::AltitudePressureText(480);
    });
}
void BM_OptionJson(benchmark::State& state) {
    RunOption(state, ',', false,
              [](BatchOptions& o) { o.format = hygrovant::logio::BatchFormat::Json; });
}
void BM_OptionJsonFlags(benchmark::State& state) {
    RunOption(state, ',', false, [](BatchOptions& o) {
        o.format = hygrovant::logio::BatchFormat::Json;
        o.flags = true;
    });
}
BENCHMARK(BM_OptionPlain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionFlags)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionExtra)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionDecimalComma)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionSemicolonDecimalComma)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionColumns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionAltitude)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionJson)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionJsonFlags)->UseManualTime()->Unit(benchmark::kMillisecond);

// A header of N columns, all but the readings named alike (as some loggers
// name their spare channels), and one row. Setting up the file's columns and
// its JSON keys must grow with N, not with its square.
void RunWideHeader(benchmark::State& state, hygrovant::logio::BatchFormat format) {
    const auto columns = static_cast<int>(state.range(0));
    std::string header = "T,Tw,p";
    std::string row = "30,20,1013";
    for (int i = 3; i < columns; ++i) {
        header += ",x";
        row += ",0";
    }
    const std::string input = header + "\n" + row + "\n";
    hygrovant::logio::BatchOptions options;
    options.format = format;
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream diagnostics;
        const auto summary = hygrovant::logio::ProcessBatch(in, "bench", options, out, diagnostics);
        benchmark::DoNotOptimize(summary.rows);
    }
    state.SetComplexityN(columns);
}

void BM_BatchWideHeaderCsv(benchmark::State& state) {
    RunWideHeader(state, hygrovant::logio::BatchFormat::Csv);
}
BENCHMARK(BM_BatchWideHeaderCsv)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_BatchWideHeaderJson(benchmark::State& state) {
    RunWideHeader(state, hygrovant::logio::BatchFormat::Json);
}
BENCHMARK(BM_BatchWideHeaderJson)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace hygrovant::logio

BENCHMARK_MAIN();
