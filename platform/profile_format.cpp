#include "platform/profile_format.h"

#include <QIODevice>
#include <QStringList>
#include <map>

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
