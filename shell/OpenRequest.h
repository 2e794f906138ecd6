// One open request as the desktop and the file-manager extension send it: what it asks for, which
// the scheme and host of its first URL decide, the paths the extension left for it, and what keeps
// it from being carried out at all. The launch asks before it hands a request on; the application
// asks again before it runs one.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

class OpenRequest {
    Q_DECLARE_TR_FUNCTIONS(OpenRequest)

public:
    enum class Kind {
        Nothing,
        Preview,
        PreviewList,
        CompressHere,
        CompressWhere,
        ExtractHere,
        ExtractWhere,
    };
    // The paths of a compress, extract or preview request, left in the hand-off list.
    struct HandOff {
        QString outPath;
        QStringList files;
    };

    // The request's URL texts, as written; the hand-off list is read now for the kinds that
    // need one.
    explicit OpenRequest(QStringList urls);

    Kind kind() const { return m_kind; }
    const QStringList& urls() const { return m_urls; }
    QString scheme() const;
    const HandOff& handOff() const { return m_handOff; }

    // Why nothing of the request can be done, in the user's language; none when it can run: the
    // hand-off list is missing, unreadable or lacks what the kind needs, a path to preview does
    // not exist, or nothing can be written at the destination.
    std::optional<QString> refusal() const;

private:
    enum class ListState { NotNeeded, Missing, Unreadable, Read };

    static Kind kindOf(const QString& scheme, const QString& host);
    void readHandOff();
    bool needsOutPath() const;
    QString destinationFolder() const;
    std::optional<QString> handOffRefusal() const;
    std::optional<QString> missingInput() const;

    QStringList m_urls;
    Kind m_kind;
    ListState m_listState = ListState::NotNeeded;
    HandOff m_handOff;
};
