// The one record for a file-system object the application shows: a real file or folder on disk,
// or a virtual entry inside an archive, with its display texts, icon, tick mark and children.
// Two records are equal when their full paths are.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "QorFileChildren.h"

class QorFileData {
    Q_DECLARE_TR_FUNCTIONS(QorFileData)

public:
    enum class Kind {
        None,
        Directory,
        Regular,
        SymbolicLink,
        CharacterSpecial,
        BlockSpecial,
        Fifo,
        Socket,
        Unknown
    };

    // An empty record; its empty fileName marks it as unreadable.
    QorFileData() = default;
    // A copy shares the children list of its source (the same list, not a copy of it).
    QorFileData(const QorFileData& other);
    QorFileData& operator=(const QorFileData&) = delete;

    // A real object read from disk (see getFileInfo).
    static QorFileDataPtr initWithUrl(const QUrl& url);
    // A virtual entry of an archive listing; time is "yyyy-MM-dd HH:mm:ss" in local time, or empty.
    static QorFileDataPtr initVirtualFileWithPath(const QString& path, bool isDir, quint64 size,
                                                  const QString& time);
    QorFileDataPtr copy() const;

    // Fills the fields of a real object. Nothing at the path: the record stays empty.
    void getFileInfo(const QUrl& url);

    // "%0.2fKB", "%0.2fMB" or "%0.2fGB" of the byte count, 1024-based, in single precision.
    static QString converFileSize(float bytes);
    // "yyyy-MM-dd HH:mm:ss" rewritten as "yyyy/MM/dd HH:mm:ss"; the current time when it does
    // not parse.
    static QString converFileDate(const QString& time);

    // An archive entry without a date shows none rather than a made-up one.
    void clearDates();

    bool isVirtual() const { return m_virtual; }
    const QUrl& fileURL() const { return m_fileURL; }
    QString filePath() const { return m_fullPath.left(m_parentEnd); }
    QString fileName() const { return m_fullPath.mid(m_nameStart); }
    const QString& fileFullPath() const { return m_fullPath; }
    const QString& fileCreationDate() const { return m_creationDate; }
    const QString& fileModificationDate() const { return m_modificationDate; }
    Kind kind() const { return m_kind; }
    QString fileStats() const;
    bool isDirectory() const { return m_kind == Kind::Directory; }
    // "--" for a folder, "" when unread, else converFileSize of the byte count.
    QString fileSize() const;
    quint64 byteSize() const { return m_byteSize; }
    const QString& fileType() const { return m_fileType; }
    // The icon as names in the desktop's icon theme, the preferred one first.
    const QStringList& iconNames() const { return m_iconNames; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // The nodes directly below this one, in the order they were added.
    const QorFileList& children() const { return store().items(); }
    // A real folder reads its contents afresh on every call; anything else keeps its children.
    const QorFileList& getChildrens();

    // Folds one listed entry into the tree below this node (normally the archive's own node).
    void addChild(const QorFileDataPtr& child);
    // The path walk of addChild for an entry below the top level.
    static void addTreeNode(const QorFileDataPtr& node, QorFileData& superNode);

    bool isExpandable() const;

    bool isEqual(const QorFileData& other) const { return m_fullPath == other.m_fullPath; }
    bool operator==(const QorFileData& other) const { return isEqual(other); }
    size_t hash(size_t seed = 0) const { return qHash(m_fullPath, seed); }
    // For logging only.
    QString description() const;

private:
    void setPath(const QString& path);
    void takeDates(const QorFileData& other);
    bool isTopLevel() const { return m_parentEnd == 0; }
    // Fills the fields from the object called name in the open folder (AT_FDCWD: the working
    // folder, or a full path as name). Unless mayBeLink, the object is known to be no link.
    void readInfo(int folder, const char* name, const QString& path, bool mayBeLink);
    QorFileChildren& store() const;

    bool m_virtual = false;
    bool m_selected = false;
    Kind m_kind = Kind::None;
    bool m_hasSize = false;
    // A folder or a link to one, as read: the tree asks for every row it lays out, and a stat
    // for each of 50,000 rows cost more than reading the folder.
    bool m_leadsToFolder = false;
    // fileName and filePath are parts of the full path, kept as offsets: archives with hundreds
    // of thousands of entries are held in memory whole.
    qint32 m_nameStart = 0;
    qint32 m_parentEnd = 0;
    quint64 m_byteSize = 0;
    QUrl m_fileURL;
    QString m_fullPath;
    QString m_creationDate;
    QString m_modificationDate;
    QString m_fileType;
    QStringList m_iconNames;
    // Created on first use; shared with copies.
    mutable std::shared_ptr<QorFileChildren> m_children;
};

inline size_t qHash(const QorFileData& data, size_t seed = 0) {
    return data.hash(seed);
}
