// hygrovant-calc run as a process, as users and scripts run it.
#include <gtest/gtest.h>

#include "tests/common/run_process.h"

namespace {

using testsupport::RunProcess;

const std::string kCalc = HYGROVANT_CALC_PATH;

TEST(CliProcess, CsvForOneReading) {
    const auto r = RunProcess(kCalc, {"--format", "csv", "30", "20", "1013.25"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "dryResistance,wetResistance,vapourPressure,drySaturationPressure,"
              "wetSaturationPressure,dryAirDensity,relativeHumidity,saturationHumidity,"
              "absoluteHumidity,waterContent,dewPoint\n"
              "111.6729250,107.7935000,16.82138,43.14044,23.66264,1.16460,38.99214,30.82488,"
              "12.01928,10.40782,14.76679\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliProcess, GermanLocaleAndDecimalCommaGiveTheFahrenheitTable) {
    const auto r =
        RunProcess(kCalc, {"--unit", "f", "--format", "csv", "100,0", "60.0", "1013.246"}, {},
                   {{"LC_ALL", "de_DE.UTF-8"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("\n114.6822704,106.0656037,2.71588,66.76125,17.84267,1.13546,4.06805,"
                         "46.50925,1.89202,1.67157,12.98837\n"),
              std::string::npos)
        << r.out;
}

TEST(CliProcess, TextFormatNamesEveryResult) {
    const auto r = RunProcess(kCalc, {"-u", "K", "303.15", "293.15", "1013.25"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Relative humidity"), std::string::npos);
    EXPECT_NE(r.out.find("287.91679 K\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("111.6729250 Ohm"), std::string::npos) << r.out;
}

TEST(CliProcess, WrongUsageExitsWithTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"1", "2"}, {"--unit", "x", "1", "2", "3"}, {"--bogus"}}) {
        const auto r = RunProcess(kCalc, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage: hygrovant-calc"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("hygrovant-calc: ", 0), 0u) << r.err;
    }
}

TEST(CliProcess, HelpAndVersion) {
    const auto help = RunProcess(kCalc, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage:"), std::string::npos);
    const auto version = RunProcess(kCalc, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "hygrovant-calc 1.0.0.1\n");
}

}  // namespace
