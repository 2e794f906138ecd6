// The five items Qorvex adds to the file managers' context menus, with the switch of the shared
// settings that offers or hides each one and the request that carries it out.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class FileManagerAction {
    OpenWithQorvex,
    ExtractTo,
    ExtractHere,
    AddToArchive,
    AddToZip,
};

class FileManagerActions {
    Q_DECLARE_TR_FUNCTIONS(FileManagerActions)

public:
    FileManagerActions() = delete;

    // In menu order.
    static QList<FileManagerAction> all();

    // The helper's command word ("open", "extract-to", ...): what the menus put on its command
    // line.
    static QString commandName(FileManagerAction action);
    static std::optional<FileManagerAction> fromCommandName(const QString& name);

    // The key of "shared.plist" that switches the item on or off.
    static QString settingKey(FileManagerAction action);
    // The URL qorvex is started with once the hand-off list is written.
    static QString requestUrl(FileManagerAction action);
    static bool extracts(FileManagerAction action);

    // The item's text for these selected paths (only "Add to «name».zip" depends on them).
    static QString label(FileManagerAction action, const QStringList& paths);
    // The text when the selection is not known yet (the static menus of Dolphin and Thunar).
    static QString genericLabel(FileManagerAction action);

    // The extract items apply to archives only (every path a file with a declared extension),
    // the others to anything.
    static bool appliesTo(FileManagerAction action, const QStringList& paths);
    // The items offered for the selection: each whose switch is on, and the extract items only
    // when every selected path is an archive. Reads the switches afresh.
    static QList<FileManagerAction> offeredFor(const QStringList& paths);
};
