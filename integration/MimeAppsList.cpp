/*
 * Reads and rewrites one mimeapps.list as a list of text lines, keeping nothing between calls but
 * the path. Both public methods start from readLines, which tells an absent file (no lines) from
 * an unreadable one (nullopt). defaultsFor looks for the type's key inside [Default Applications]
 * only. setDefault does one of three things: it replaces that key where it stands, inserts it at
 * the end of that section, or adds the section at the end of the file. It then writes every line
 * back through QSaveFile.
 */
#include "MimeAppsList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <optional>

namespace {

const QString kDefaultsSection = QStringLiteral("[Default Applications]");

bool isSectionHeader(const QString& line) {
    // Any line whose first non-blank character is '[' counts as a header, so every other section
    // also ends the defaults section.
    return line.trimmed().startsWith(u'[');
}

// Splits at the first '=' only; e.g. "text/plain = a.desktop;b.desktop;" with type "text/plain"
// gives "a.desktop;b.desktop;", while lines without '=' or with another key give nullopt.
std::optional<QString> valueOf(const QString& line, const QString& type) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || line.left(equals).trimmed() != type)
        return std::nullopt;
    return line.mid(equals + 1).trimmed();
}

// The lines of the file; none for a file that is not there, nothing for one that cannot be read
// (so that it is never replaced by a file that lost its contents).
std::optional<QStringList> readLines(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Dropping the empty piece after the final newline keeps a read–write round trip from adding a
    // blank line, since setDefault appends exactly one newline.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

MimeAppsList::MimeAppsList(QString filePath) : m_filePath(std::move(filePath)) {}

QString MimeAppsList::userFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/mimeapps.list");
}

QStringList MimeAppsList::defaultsFor(const QString& type) const {
    const std::optional<QStringList> lines = readLines(m_filePath);
    if (!lines)
        return {};
    bool inDefaults = false;
    for (const QString& line : *lines) {
        if (isSectionHeader(line)) {
            // Entering any other section turns matching off, so the same type under another header
            // is never reported.
            inDefaults = line.trimmed() == kDefaultsSection;
            continue;
        }
        if (!inDefaults)
            continue;
        // The first matching key wins; "a.desktop;;b.desktop;" gives ["a.desktop", "b.desktop"]
        // because empty parts are skipped.
        if (const std::optional<QString> value = valueOf(line, type))
            return value->split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

bool MimeAppsList::setDefault(const QString& type, const QString& desktopId) const {
    std::optional<QStringList> lines = readLines(m_filePath);
    if (!lines)
        return false;
    // E.g. type "text/plain" and id "qorvex.desktop" give "text/plain=qorvex.desktop;".
    const QString entry = QStringLiteral("%1=%2;").arg(type, desktopId);
    qsizetype section = -1;
    // Starts at the file's end so that a defaults section that is last in the file still gets an
    // insertion point; -1 later marks that the key was replaced in place and nothing is inserted.
    qsizetype sectionEnd = lines->size();
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QString& line = lines->at(i);
        if (isSectionHeader(line)) {
            if (section >= 0) {
                sectionEnd = i;
                break;
            }
            if (line.trimmed() == kDefaultsSection)
                section = i;
            continue;
        }
        // Only the first matching key in the section is replaced; any later duplicate stays as it
        // was.
        if (section >= 0 && valueOf(line, type)) {
            (*lines)[i] = entry;
            sectionEnd = -1;
            break;
        }
    }
    if (section < 0) {
        // A blank line sets the new section apart unless the file is empty or already ends in a
        // blank line.
        if (!lines->isEmpty() && !lines->constLast().trimmed().isEmpty())
            lines->append(QString());
        lines->append(kDefaultsSection);
        lines->append(entry);
    } else if (sectionEnd >= 0) {
        // After the section's last entry, before the blank lines that set it apart.
        qsizetype at = sectionEnd;
        // E.g. header at 0, entries at 1–2, blank at 3, next header at 4: sectionEnd is 4, at
        // steps back to 3, and the entry goes before the blank; the bound keeps an empty section's
        // entry right after its header.
        while (at > section + 1 && lines->at(at - 1).trimmed().isEmpty())
            --at;
        lines->insert(at, entry);
    }

    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes a temporary file and only commit replaces the real one, so a failed write
    // leaves the old contents.
    file.write((lines->join(u'\n') + u'\n').toUtf8());
    return file.commit();
}
