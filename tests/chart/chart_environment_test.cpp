// Where hygrovant-chart writes and what it needs around it: -o through the
// same output file as hygrovant-calc (a named pipe or device written to,
// never replaced; an existing chart kept when none is drawn; the system's
// reason on failure), and no display, whatever the environment names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <string>
#include <thread>

#include "tests/common/run_process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace hygrovant::chart {

namespace {

const std::string kLog = "T,W,p\n20,15,1013\n22,16,1012\n";

class ChartOutput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }
    std::string Write(const char* name, const std::string& text) const {
        QFile file(QString::fromStdString(Path(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return Path(name);
    }
    QByteArray Read(const char* name) const {
        QFile file(QString::fromStdString(Path(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(ChartOutput, ExistingChartIsKeptWhenNothingCanBeDrawn) {
    const std::string log = Write("bad.csv", "T,W,p\n-999.9,-999.9,-999.9\n");
    Write("old.png", "the chart of yesterday");
    const auto r = testsupport::RunProcess(HYGROVANT_CHART_PATH, {"-o", Path("old.png"), log});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no chart written"), std::string::npos) << r.err;
    EXPECT_EQ(Read("old.png"), QByteArray("the chart of yesterday"));
}

TEST_F(ChartOutput, ExistingChartIsReplacedWhole) {
    const std::string log = Write("log.csv", kLog);
    Write("chart.png", "the chart of yesterday");
    const auto r = testsupport::RunProcess(HYGROVANT_CHART_PATH,
                                           {"--size", "480x360", "-o", Path("chart.png"), log});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    QImage image;
    EXPECT_TRUE(image.loadFromData(Read("chart.png"), "PNG"));
    EXPECT_EQ(image.size(), QSize(480, 360));
}

TEST_F(ChartOutput, FolderIsRefusedBeforeReading) {
    const std::string log = Write("log.csv", "x,20,1013\n");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("charts.svg"));
    const auto r = testsupport::RunProcess(HYGROVANT_CHART_PATH, {"-o", Path("charts.svg"), log});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not a number"), std::string::npos) << "the log was read: " << r.err;
}

#ifndef _WIN32

TEST_F(ChartOutput, LinkIsFollowedAndKept) {
    const std::string log = Write("log.csv", kLog);
    Write("real.svg", "old");
    ASSERT_EQ(::symlink("real.svg", Path("link.svg").c_str()), 0);
    const auto r = testsupport::RunProcess(HYGROVANT_CHART_PATH, {"-o", Path("link.svg"), log});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::lstat(Path("link.svg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(Read("real.svg").startsWith("<?xml"));
}

TEST_F(ChartOutput, NamedPipeIsWrittenNotReplaced) {
    const std::string log = Write("log.csv", kLog);
    ASSERT_EQ(::mkfifo(Path("out.png").c_str(), 0600), 0);
    // The reader takes everything the chart writes, which is more than a
    // pipe holds, until the chart closes its end.
    QByteArray received;
    std::thread reader([&] {
        const int fd = ::open(Path("out.png").c_str(), O_RDONLY);
        if (fd < 0) return;
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<qsizetype>(n));
        ::close(fd);
    });
    const auto r = testsupport::RunProcess(HYGROVANT_CHART_PATH,
                                           {"--size", "480x360", "-o", Path("out.png"), log});
    if (r.exitCode != 0) {
        // Let a reader still waiting for a writer go.
        const int fd = ::open(Path("out.png").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    reader.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    QImage image;
    EXPECT_TRUE(image.loadFromData(received, "PNG")) << received.size() << " bytes";
    EXPECT_EQ(image.size(), QSize(480, 360));
    struct stat st {};
    ASSERT_EQ(::lstat(Path("out.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
              (QStringList{"log.csv", "out.png"}));
}

TEST_F(ChartOutput, DeviceIsWrittenNotReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    const std::string log = Write("log.csv", kLog);
    // The null device under a name of the test's own.
    ASSERT_EQ(::mknod(Path("null.svg").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const auto r = testsupport::RunProcess(HYGROVANT_CHART_PATH, {"-o", Path("null.svg"), log});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::lstat(Path("null.svg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
}

TEST_F(ChartOutput, FullDeviceSaysTheSystemsReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    const std::string log = Write("log.csv", kLog);
    // A device that is always full, as a full disk is.
    ASSERT_EQ(::mknod(Path("full.png").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const auto r = testsupport::RunProcess(HYGROVANT_CHART_PATH, {"-o", Path("full.png"), log});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Unknown error"), std::string::npos) << r.err;
}

#endif  // _WIN32

// The chart needs no display: a platform named in the environment that
// cannot start (there is no display to connect to) does not stop it.
class ChartPlatform : public ::testing::TestWithParam<const char*> {};

TEST_P(ChartPlatform, DrawsWithoutADisplay) {
    QTemporaryDir dir;
    const std::string out = dir.filePath("c.png").toStdString();
    const auto r = testsupport::RunProcess(
        HYGROVANT_CHART_PATH, {"--size", "480x360", "-o", out}, kLog,
        {{"QT_QPA_PLATFORM", GetParam()}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(QImage(QString::fromStdString(out)).size(), QSize(480, 360));
}

INSTANTIATE_TEST_SUITE_P(Environment, ChartPlatform, ::testing::Values("xcb", "wayland", "bogus"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace

}  // namespace hygrovant::chart
