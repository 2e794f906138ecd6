/*
 * Holds the three option tables as constexpr arrays and hands them out as read-only spans, so
 * callers index rows in the tables' order. sizeToken and volumeNamedIn find a volume row from text
 * by the part of its untranslated label before the first hyphen. hidesNames looks a format up by
 * its exact name.
 */
#include "CompressChoices.h"

#include <QCoreApplication>
#include <array>

namespace CompressChoices {
namespace {

constexpr quint64 kKilobyte = 1024;
constexpr quint64 kMegabyte = 1024 * kKilobyte;

// Only 7z sets hidesNames; bz2, gzip and xz are the stream formats that hold one file.
constexpr std::array kFormats = {
    Format{"zip", true}, Format{"7z", true, true}, Format{"bz2", false}, Format{"gzip", false},
    Format{"tar", true}, Format{"wim", true},      Format{"xz", false},
};

// Rows rise from level 0 to 9. The labels are only marked for translation here and are translated
// where they are shown.
constexpr std::array kLevels = {
    Level{QT_TRANSLATE_NOOP("OCUtil", "仅存储"), 0}, Level{QT_TRANSLATE_NOOP("OCUtil", "极速"), 1},
    Level{QT_TRANSLATE_NOOP("OCUtil", "快速"), 3},   Level{QT_TRANSLATE_NOOP("OCUtil", "标准"), 5},
    Level{QT_TRANSLATE_NOOP("OCUtil", "较好"), 7},   Level{QT_TRANSLATE_NOOP("OCUtil", "极限"), 9},
};

// The two disc sizes are the labels' fractions of a gigabyte, rounded down to whole bytes: the
// engine takes a size in whole units only.
constexpr std::array kVolumes = {
    Volume{QT_TRANSLATE_NOOP("OCUtil", "不分卷"), std::nullopt},
    Volume{QT_TRANSLATE_NOOP("OCUtil", "512KB-附件 小"), 512 * kKilobyte},
    Volume{QT_TRANSLATE_NOOP("OCUtil", "1MB-附件 中"), kMegabyte},
    Volume{QT_TRANSLATE_NOOP("OCUtil", "2MB-附件 大"), 2 * kMegabyte},
    Volume{QT_TRANSLATE_NOOP("OCUtil", "25MB-附件 邮件"), 25 * kMegabyte},
    Volume{QT_TRANSLATE_NOOP("OCUtil", "100MB-网盘"), 100 * kMegabyte},
    Volume{QT_TRANSLATE_NOOP("OCUtil", "700MB-CD刻录"), 700 * kMegabyte},
    Volume{QT_TRANSLATE_NOOP("OCUtil", "4.38GB-DVD刻录"), 4'702'989'189},
    Volume{QT_TRANSLATE_NOOP("OCUtil", "7.96GB-双层DVD"), 8'546'984'919},
};

} // namespace

std::span<const Format> formats() {
    return kFormats;
}

std::span<const Level> levels() {
    return kLevels;
}

std::span<const Volume> volumes() {
    return kVolumes;
}

QString sizeToken(const Volume& volume) {
    if (!volume.bytes)
        return QString();
    // The untranslated label is split at its first hyphen, so "100MB-网盘" gives "100MB".
    return QString::fromUtf8(volume.label).section(QLatin1Char('-'), 0, 0);
}

const Volume* volumeNamedIn(const QString& text) {
    for (const Volume& volume : kVolumes) {
        const QString token = sizeToken(volume);
        // Rows are tried in table order and the first match wins; the row without a size is
        // skipped because its token is empty.
        if (!token.isEmpty() && text.contains(token))
            return &volume;
    }
    return nullptr;
}

bool hidesNames(const QString& formatName) {
    for (const Format& format : kFormats) {
        // Names are compared exactly. An unknown name gives false, as does every listed format
        // except 7z.
        if (formatName == QLatin1String(format.name))
            return format.hidesNames;
    }
    return false;
}

} // namespace CompressChoices
