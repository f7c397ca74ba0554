#include "platform/profile_format.h"

#include "platform/account_home.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>
#include <QtGlobal>
#include <map>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace hygrovant::platform {

bool ReadProfileText(QIODevice& device, QSettings::SettingsMap& map) {
    QString text = QString::fromUtf8(device.readAll());
    // Editors on Windows start UTF-8 files with a byte-order mark.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QString section;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
            trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed().toString();
        if (key.isEmpty()) continue;
        const QString value = line.mid(equals + 1).toString();
        // Keys are paths as QSettings forms them: no empty parts, so that a
        // hand-written "a/" or "/b" names the same value after a save.
        const QString path = (section + QLatin1Char('/') + key)
                                 .split(QLatin1Char('/'), Qt::SkipEmptyParts)
                                 .join(QLatin1Char('/'));
        if (path.isEmpty()) continue;
        map.insert(path, value);
    }
    return true;
}

bool WriteProfileText(QIODevice& device, const QSettings::SettingsMap& map) {
    // Sections in first-seen order of the (sorted) keys; keys without a
    // section first.
    std::map<QString, QStringList> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString& fullKey = it.key();
        const qsizetype slash = fullKey.indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : fullKey.left(slash);
        const QString key = slash < 0 ? fullKey : fullKey.mid(slash + 1);
        QString value = it.value().toString();
        // A value cannot span lines. A carriage return inside it reads back
        // as it is; one at its end would be taken for part of a CRLF line
        // end, so it gets a second one that the reader drops again.
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (value.endsWith(QLatin1Char('\r'))) value += QLatin1Char('\r');
        sections[section].append(key + QLatin1Char('=') + value);
    }
    QByteArray out;
    bool first = true;
    for (const auto& [section, lines] : sections) {
        if (!section.isEmpty()) {
            if (!first) out += '\n';
            out += '[' + section.toUtf8() + "]\n";
        }
        for (const QString& line : lines) out += line.toUtf8() + '\n';
        first = false;
    }
    return device.write(out) == out.size();
}

QSettings::Format ProfileFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), ReadProfileText, WriteProfileText);
    return format;
}

namespace {
QString& ProfileFolderOverride() {
    static QString folder;
    return folder;
}

#ifndef Q_OS_WIN
QString AbsoluteEnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return QFile::decodeName(value);
}

#endif
}  // namespace

void SetProfileUserFolder(const QString& folder) {
    ProfileFolderOverride() = folder;
}

QString ProfileUserFolder() {
    if (!ProfileFolderOverride().isEmpty()) return ProfileFolderOverride();
#ifdef Q_OS_WIN
    return {};
#else
    const QString configHome = AbsoluteEnvironmentPath("XDG_CONFIG_HOME");
    if (!configHome.isEmpty()) return configHome;
    QString home = AbsoluteEnvironmentPath("HOME");
    if (home.isEmpty()) home = QFile::decodeName(platform::AccountHomeFolder().c_str());
    if (home.isEmpty()) return {};
    return home + QStringLiteral("/.config");
#endif
}

QString ProfileFilePath(const QString& organization, const QString& application) {
    const QString folder = ProfileUserFolder();
    if (folder.isEmpty()) return {};
    return folder + QLatin1Char('/') + organization + QLatin1Char('/') + application +
           QStringLiteral(".conf");
}

ProfileFileState ProfileFileStateOf(const QString& path) {
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists()) return ProfileFileState::Missing;
    return info.isFile() ? ProfileFileState::Regular : ProfileFileState::NotAFile;
#else
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ProfileFileState::Missing
                                                   : ProfileFileState::NotAFile;
    return S_ISREG(status.st_mode) ? ProfileFileState::Regular : ProfileFileState::NotAFile;
#endif
}

bool ReadProfileFile(const QString& path, QSettings::SettingsMap& map) {
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return ReadProfileText(file, map);
#else
    // O_NONBLOCK: opening a named pipe returns at once instead of waiting
    // for a writer; the type is then checked on the open descriptor.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat status {};
    QByteArray bytes;
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    while (ok) {
        char chunk[65536];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    ::close(fd);
    if (!ok) return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadProfileText(buffer, map);
#endif
}

}  // namespace hygrovant::platform
