// Rows per second of the batch pipeline in memory, without file I/O: the CSV
// reader, the calculation and the formatting of one three-column row.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "cli/batch_calc.h"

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
    hygrovant::cli::BatchOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream diagnostics;
        const auto summary = hygrovant::cli::ProcessBatch(in, "bench", options, out, diagnostics);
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

}  // namespace

BENCHMARK_MAIN();
