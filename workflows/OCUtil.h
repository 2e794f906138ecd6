// Stateless helpers the workflows share: unique paths, archive tests, the compression pop-up
// lists, the two property lists shared with the file-manager extension, small text formats.
// Every operation may be called from any thread.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "QorError.h"
#include "QorFileData.h"

class OCUtil {
    Q_DECLARE_TR_FUNCTIONS(OCUtil)

public:
    OCUtil() = delete;

    // One record per URL whose file exists, in order.
    static QorFileList convertFileURLs(const QList<QUrl>& urls);
    // Full paths of the ticked records, in order.
    static QStringList getFilesPath(const QorFileList& files);
    static QStringList getFilesName(const QorFileList& files);

    // How a taken path is numbered: after what is there, or as a folder whatever is there (a
    // folder about to be made beside a file of its name).
    enum class RenameAs { Found, Folder };
    // The path itself when nothing is there, otherwise the first free "name n" (folders) or
    // "base n.ext" (files), n counting from 1. The paths in alsoTaken count as there.
    static QString autoRenameFilePath(const QString& path, const QStringList& alsoTaken = {},
                                      RenameAs kind = RenameAs::Found);

    // True when the last extension of the path is a declared archive extension (exact case).
    static bool isCompressFiles(const QString& path);
    static bool isAllCompressFiles(const QList<QUrl>& urls);
    // Every URL is an existing folder or an archive.
    // Kept in the utilities' published set for mixed selections; no page of this build asks.
    static bool isAllPackage(const QList<QUrl>& urls);

    // Every format when allFormats, else those that hold folders and several items.
    static QStringList compressFormat(bool allFormats);
    // The six level labels, localised, from store-only to ultra.
    static QStringList compressType();
    // The nine volume labels, localised.
    static QStringList compressSubSection();
    // The engine level of a localised level label; none for any other text. The windows go by
    // the pop-up's index instead, which two labels translated alike cannot confuse.
    static std::optional<uint> converLevel(const QString& label);

    // The hand-off list "SharedData.plist"; nothing when it is missing or unreadable.
    static std::optional<QVariantMap> readData();
    static QString handOffFilePath();
    static QString plistShareFilePath();
    static void saveDataToSharePlistWithKey(const QString& key, bool value);
    // A missing key is stored as true and read as true.
    static bool loadDataFromSharePlistWithKey(const QString& key);

    // True when the path or one of its ancestors below "/" exists.
    static bool isValidPath(const QString& path);
    static bool isPureNumber(const QString& text);
    // Kept as the utilities' published error factory; our own code builds QorError directly.
    static QorError errorWithCode(int code, const QString& message);
    // Pairs of hexadecimal digits as bytes; an odd last digit is ignored. A null string gives
    // nothing.
    // Kept in the utilities' published set; usage reports read the device id with KHex instead.
    static std::optional<QByteArray> stringToBinary(const QString& hex);
    // "HH:MM:SS" with hours not wrapped at 24; empty for zero or fewer seconds.
    static QString getLastTime(int seconds, bool clockType);

    // "版本：major.year.minor.MMddHH.1060" of this build.
    static QString GenerateVersion();
    // The same from a version "major.minor[...]" and a build moment written as the compiler
    // writes __DATE__ " " __TIME__ ("May  7 2024 15:14:00").
    static QString GenerateVersion(const QString& version, const QString& buildMoment);

    // The once-a-day mark in the per-user defaults.
    static bool hasShownToday();
    static void setShowTodayFlag();
};
