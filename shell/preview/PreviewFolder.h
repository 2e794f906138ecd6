// Where archive entries are extracted to be previewed or opened. The system's temporary folder
// is shared by every user, who could create the folder first or plant links in it and so read or
// redirect what we extract; this one is private to the user and to one page, and goes with it.
#pragma once

#include <QString>

class PreviewFolder {
public:
    PreviewFolder() = default;
    ~PreviewFolder();
    PreviewFolder(const PreviewFolder&) = delete;
    PreviewFolder& operator=(const PreviewFolder&) = delete;

    // The folder, made on first use: below $XDG_RUNTIME_DIR/qorvex-preview when that parent is
    // ours alone, else a fresh private temporary folder. Empty when the parent is refused or
    // nothing could be made.
    QString path();
    // Where the entry lands inside the folder; empty when its name would lead out of it.
    QString pathFor(const QString& entry);
    // The name of the parent folder below $XDG_RUNTIME_DIR.
    static QString runtimeParentName() { return QStringLiteral("qorvex-preview"); }

private:
    static QString makeFolder();

    QString m_path;
    bool m_made = false;
};
