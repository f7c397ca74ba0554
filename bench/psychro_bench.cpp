// Cost of one calculation pass (per keystroke in the window) and of the
// formulas alone.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>

#include "psychro/calculation_pass.h"
#include "psychro/fixed_format.h"

namespace hygrovant::psychro {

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

// Reference points for the formatting cost: the same eleven texts through
// snprintf (locale-dependent, so not usable in the pass) and through
// std::to_chars.
template <typename Format>
void FormatElevenWith(benchmark::State& state, Format format) {
    psychro::PsychroInputs in;
    in.dryTemperature = 100.0;
    in.wetTemperature = 60.0;
    in.pressure = 1013.246;
    const auto r = psychro::ComputePsychroResults(in);
    const double values[11] = {
        r.dryResistance,         r.wetResistance, r.vapourPressure,   r.drySaturationPressure,
        r.wetSaturationPressure, r.dryAirDensity, r.relativeHumidity, r.saturationHumidity,
        r.absoluteHumidity,      r.waterContent,  r.dewPoint};
    char buf[400];
    for (auto _ : state) {
        for (int i = 0; i < 11; ++i) {
            benchmark::DoNotOptimize(format(buf, values[i], i < 2 ? 7 : 5));
        }
        benchmark::ClobberMemory();
    }
}

void BM_FormatElevenSnprintf(benchmark::State& state) {
    FormatElevenWith(
        state, [](char* buf, double v, int d) { return std::snprintf(buf, 400, "%1.*f", d, v); });
}
BENCHMARK(BM_FormatElevenSnprintf);

void BM_FormatElevenToChars(benchmark::State& state) {
    FormatElevenWith(state, [](char* buf, double v, int d) {
        return std::to_chars(buf, buf + 400, v, std::chars_format::fixed, d).ptr - buf;
    });
}
BENCHMARK(BM_FormatElevenToChars);

void BM_FormatElevenWriteFixed(benchmark::State& state) {
    FormatElevenWith(state, [](char* buf, double v, int d) {
        return static_cast<long>(psychro::WriteFixed(buf, v, d));
    });
}
BENCHMARK(BM_FormatElevenWriteFixed);

}  // namespace

}  // namespace hygrovant::psychro

BENCHMARK_MAIN();
