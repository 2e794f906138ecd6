// Lists an archive synchronously on the calling thread into virtual file records, in the
// runner's order: depth-first, every folder after its contents.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "KArchiveProblem.h"
#include "QorFileData.h"

class EListArchive : public std::enable_shared_from_this<EListArchive> {
    struct Token {};

public:
    // The listing callback keeps a strong reference to its front, so fronts live in shared_ptr.
    static std::shared_ptr<EListArchive> create() {
        return std::make_shared<EListArchive>(Token{});
    }
    explicit EListArchive(Token) {}

    // Replaces files with the entries of the archive, and problems with what the engine found
    // wrong with it; a path that is no readable archive leaves both empty.
    void ListArchive(const QString& path);
    // The problems of the archive as a whole (headers, an unexpected end) of the last listing:
    // some leave entries out of files.
    QList<KArchiveProblem> problems() const { return m_problems; }
    void ArchiveProblem(KArchiveProblem problem);

    // Asked when an archive's names are encrypted: the password, or none to stop the opening.
    // Without a question the empty password is tried, so such an archive lists nothing.
    void setPasswordQuestion(std::function<std::optional<QString>()> question) {
        m_passwordQuestion = std::move(question);
    }
    // True when the last listing needed a password to open its archive.
    bool passwordAsked() const { return m_passwordAsked; }
    std::optional<QString> OpenPassword();
    // A copy: later listings do not change it.
    QorFileList getListFile() const { return m_files; }
    const QorFileList& files() const { return m_files; }
    void setFiles(const QorFileList& files) { m_files = files; }

    int ListItem(const QString& path, bool isDir, quint64 size, quint64 packSize,
                 const QString& time);
    int CheckFile(const QString& path, qint32 errorCode, const QString& message);

private:
    QorFileList m_files;
    QList<KArchiveProblem> m_problems;
    std::function<std::optional<QString>()> m_passwordQuestion;
    bool m_passwordAsked = false;
};
