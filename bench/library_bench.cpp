// Readings per second of libhygrovant's array call, hygrovant_compute, for
// the eleven results of psychrometer readings in columns, and of the three
// calls into the C library's mathematics that every such reading needs (two
// pow for the saturation pressures at T and T', one log for the dew point)
// on the same inputs: the part of a reading that no rearrangement of the
// loop can save while the results keep their bits.
//
// Run it pinned to one core for the single-core figure:
//   taskset -c 3 build/bench/library_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "hygrovant.h"

namespace hygrovant::libhygrovant {
namespace {

// Logger readings as the Python benchmark draws them: T from -30 to 50
// degC, psychrometric differences up to 12 K, pressures 700 to 1050 hPa.
struct Readings {
    std::vector<double> t, tw, p;
    explicit Readings(std::size_t n) : t(n), tw(n), p(n) {
        std::mt19937_64 random(2026);
        std::uniform_real_distribution<double> dry(-30, 50), difference(0, 12), air(700, 1050);
        for (std::size_t i = 0; i < n; ++i) {
            t[i] = dry(random);
            tw[i] = t[i] - difference(random);
            p[i] = air(random);
        }
    }
};

struct Columns {
    std::vector<std::vector<double>> results;
    hygrovant_outputs out{};
    explicit Columns(std::size_t n) : results(HYGROVANT_RESULT_COUNT, std::vector<double>(n)) {
        for (int k = 0; k < HYGROVANT_RESULT_COUNT; ++k) out.results[k] = results[k].data();
        out.stride = 1;
    }
};

void BM_ComputeElevenResults(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Readings in(n);
    Columns columns(n);
    for (auto _ : state) {
        const int rc =
            hygrovant_compute(n, HYGROVANT_READING_WET_BULB, in.t.data(), 1, in.tw.data(), 1,
                              in.p.data(), 1, HYGROVANT_CELSIUS, nullptr, &columns.out);
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ComputeElevenResults)->Arg(4096)->Arg(1 << 20);

// The same readings with every output the call has: the eleven, the two
// extra results, the plausibility flags and the status.
void BM_ComputeEverything(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Readings in(n);
    Columns columns(n);
    std::vector<std::vector<double>> extra(HYGROVANT_EXTRA_COUNT, std::vector<double>(n));
    std::vector<std::uint32_t> flags(n);
    std::vector<int> status(n);
    for (int k = 0; k < HYGROVANT_EXTRA_COUNT; ++k) columns.out.extra[k] = extra[k].data();
    columns.out.flags = flags.data();
    columns.out.status = status.data();
    for (auto _ : state) {
        const int rc =
            hygrovant_compute(n, HYGROVANT_READING_WET_BULB, in.t.data(), 1, in.tw.data(), 1,
                              in.p.data(), 1, HYGROVANT_CELSIUS, nullptr, &columns.out);
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ComputeEverything)->Arg(4096);

// The exponents of the two saturation pressures and the vapour pressures of
// the readings, computed once, so that the loop below times the three calls
// alone (and the stores of their results).
struct MathArguments {
    std::vector<double> dryExponent, wetExponent, vapour;
    explicit MathArguments(const Readings& in)
        : dryExponent(in.t.size()), wetExponent(in.t.size()), vapour(in.t.size()) {
        for (std::size_t i = 0; i < in.t.size(); ++i) {
            const double t = in.t[i], tw = in.tw[i];
            dryExponent[i] = t >= 0 ? (t * 7.5) / (t + 235) : (t * 9.5) / (t + 265);
            wetExponent[i] = tw >= 0 ? (tw * 7.5) / (tw + 235) : (tw * 9.5) / (tw + 265);
            double results[HYGROVANT_RESULT_COUNT];
            hygrovant_reading(t, tw, in.p[i], HYGROVANT_CELSIUS, nullptr, results);
            vapour[i] = results[HYGROVANT_VAPOUR_PRESSURE];
        }
    }
};

void BM_TwoPowOneLog(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Readings in(n);
    const MathArguments a(in);
    std::vector<double> dry(n), wet(n), ln(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            dry[i] = std::pow(10.0, a.dryExponent[i]);
            wet[i] = std::pow(10.0, a.wetExponent[i]);
            ln[i] = std::log(a.vapour[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TwoPowOneLog)->Arg(4096);

void BM_OnePow(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Readings in(n);
    const MathArguments a(in);
    std::vector<double> dry(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) dry[i] = std::pow(10.0, a.dryExponent[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OnePow)->Arg(4096);

void BM_OneLog(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Readings in(n);
    const MathArguments a(in);
    std::vector<double> ln(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) ln[i] = std::log(a.vapour[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OneLog)->Arg(4096);

}  // namespace
}  // namespace hygrovant::libhygrovant

BENCHMARK_MAIN();
