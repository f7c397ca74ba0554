// hygrovant-calc: the command-line front end of the calculation pass.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "calculation_pass.h"
#include "cli_options.h"
#include "single_calc.h"

#ifndef HYGROVANT_VERSION
#define HYGROVANT_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = hygrovant::cli::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "hygrovant-calc: " << parsed.error << "\n\n" << hygrovant::cli::UsageText();
        return 2;
    }
    const auto& o = parsed.options;
    if (o.showHelp) {
        std::cout << hygrovant::cli::UsageText();
        return 0;
    }
    if (o.showVersion) {
        std::cout << "hygrovant-calc " HYGROVANT_VERSION "\n";
        return 0;
    }
    if (o.positional.size() != 3) {
        std::cerr << "hygrovant-calc: expected DRY WET PRESSURE, got " << o.positional.size()
                  << " argument(s)\n\n"
                  << hygrovant::cli::UsageText();
        return 2;
    }
    const auto texts =
        psychro::RunCalculationPass(o.positional[0], o.positional[1], o.positional[2], o.unit);
    if (o.format == hygrovant::cli::OutputFormat::Csv) {
        std::cout << hygrovant::cli::FormatResultsAsCsv(texts);
    } else {
        std::cout << hygrovant::cli::FormatResultsAsText(texts, o.unit);
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
