// What the compression options dialog and the compression page share: the three choices and
// their presets, the pop-ups' lists, the archive path they propose, the check of a path the user
// typed, and the start of the compression in a progress window.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

#include "CompressSettings.h"

class QWidget;

class CompressOptions {
    Q_DECLARE_TR_FUNCTIONS(CompressOptions)

public:
    CompressOptions() = delete;

    enum class Choice { Faster, Minimum, Custom };

    // Where the level and volume pop-ups stand for the first two choices.
    static constexpr int kStandardLevelIndex = 3;
    static constexpr int kSingleVolumeIndex = 0;
    // The format the choice selects: "zip" for fast and custom, "7z" for smallest.
    static int presetFormatIndex(Choice choice);

    // The pop-up's list for what is being compressed: every format for one file, the formats
    // that hold folders and several items otherwise.
    static QStringList formatsFor(bool oneFile);

    // "folder/name.format", made unique.
    static QString archivePath(const QString& folder, const QString& name, const QString& format);

    enum class Verdict { Accepted, WrongFolder, NoExtension, UnsupportedFormat };
    struct TypedPath {
        Verdict verdict = Verdict::WrongFolder;
        QString folder;
        // The archive's name without its extension.
        QString name;
    };
    // A path typed into the archive path field, against the formats the format pop-up offers.
    static TypedPath checkTypedPath(const QString& text, const QStringList& formats);
    // What the user is told about a refused path; empty for an accepted one.
    static QString refusalOf(Verdict verdict);

    struct Start {
        Choice choice = Choice::Faster;
        QString archivePath;
        QStringList files;
        // The level and volume are the pop-ups' and count for the custom choice only.
        CompressSettings settings;
    };
    // Starts the compression in a new progress window that opens the folder when done. Without
    // access to the archive's folder the application's alert says so over the owner, and nothing
    // starts: false. An archive already at the path is first asked about, and nothing starts
    // when the person cancels.
    static bool start(const Start& start, QWidget* owner);

private:
    // The start as the person decided it for an archive already at its path; none to cancel.
    static std::optional<Start> askAboutExisting(Start start, QWidget* owner);
    // The level and volume of the first two choices are the choices' own, whatever the pop-ups
    // show.
    static CompressSettings settingsOf(const Start& start);
};
