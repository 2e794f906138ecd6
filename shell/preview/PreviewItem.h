// The file the preview pane shows: its URL and title, and for a copy of an archive entry the
// entry's path inside the archive, which the facts name. Fixed once made.
#pragma once

#include <QString>
#include <QUrl>

class PreviewItem {
public:
    PreviewItem() = default;
    PreviewItem(const QUrl& url, const QString& title, const QString& entryPath = {})
        : m_url(url), m_title(title), m_entryPath(entryPath) {}

    const QUrl& previewItemURL() const { return m_url; }
    const QString& previewItemTitle() const { return m_title; }
    const QString& previewItemEntryPath() const { return m_entryPath; }

private:
    QUrl m_url;
    QString m_title;
    QString m_entryPath;
};
