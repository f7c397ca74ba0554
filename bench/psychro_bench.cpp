// Cost of one calculation pass (per keystroke in the window) and of the
// formulas alone.
#include <benchmark/benchmark.h>

#include "calculation_pass.h"

namespace {

void BM_RunCalculationPass(benchmark::State& state) {
    for (auto _ : state) {
        auto texts = psychro::RunCalculationPass("100.0", "60.0", "1013.246",
                                                 psychro::TemperatureUnit::Celsius);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_RunCalculationPass);

void BM_ComputePsychroResults(benchmark::State& state) {
    psychro::PsychroInputs in;
    in.dryTemperature = 100.0;
    in.wetTemperature = 60.0;
    in.pressure = 1013.246;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        auto r = psychro::ComputePsychroResults(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ComputePsychroResults);

void BM_FormatPsychroResults(benchmark::State& state) {
    psychro::PsychroInputs in;
    in.dryTemperature = 100.0;
    in.wetTemperature = 60.0;
    in.pressure = 1013.246;
    const auto r = psychro::ComputePsychroResults(in);
    for (auto _ : state) {
        auto texts = psychro::FormatPsychroResults(r, psychro::TemperatureUnit::Celsius);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_FormatPsychroResults);

}  // namespace

BENCHMARK_MAIN();
