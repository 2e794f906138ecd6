// The folder grants the application keeps, and the access test every operation on user files
// goes through first. Linux has no application sandbox: a grant token is empty and activating or
// releasing one does nothing, but the store, the panels and every decision about which grants to
// keep are those of a sandboxed build, so stored grants stay meaningful. Choosing a folder in a
// panel cannot change what the user's permissions allow, so the access test asks the system and
// never shows a panel.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class SandBoxHelper {
public:
    // The single instance; creating it loads the store.
    static SandBoxHelper& sharedInstance();
    SandBoxHelper(const SandBoxHelper&) = delete;
    SandBoxHelper& operator=(const SandBoxHelper&) = delete;

    // Folder path → grant token, as stored under "qor_bookmarks".
    QVariantMap bookmarksDictionary() const { return m_bookmarks; }

    void loadBookmard();
    void saveBookmard();
    void startAccessingAll();
    void stopAccessingAll();
    void startAccessingWithKey(const QString& path);
    void stopAccessingWithKey(const QString& path, bool isNeedDelete);
    bool saveFilePermission(const QUrl& folder);

    // What an operation does at a path: reads what is there, or makes or changes something there.
    enum class Access { Read, Write };
    // Read: the path can be read (a folder also searched). Write: the path can be read and
    // written. For a path that is not there, its nearest existing parent is a folder that can be
    // read and searched, and for writing also written (access(2)).
    bool isPermissionPath(const QString& path, Access access);
    using AccessAnswer = std::function<bool(const QString& path, Access access)>;
    // Answers every access test in place of the system; an empty answer brings the system back.
    // Tests run as root, whom the system lets read and write almost anything.
    void setAccessAnswer(AccessAnswer answer) { m_accessAnswer = std::move(answer); }
    // The path itself when it exists, else its nearest existing parent below "/", else "".
    QString getValidPath(const QString& path);
    // The well-known folder the path lies in (desktop, documents, downloads, home), else itself.
    QString getAuthorizationPath(const QString& path);
    // Plain text prefix; "/" and the home folder never count as covering anything.
    bool isChildPath(const QString& path, const QString& parent) const;
    // True when a grant for this folder is worth storing; drops stored grants it makes redundant.
    bool isReacquirePermission(const QString& path);
    // Stores a broad choice ("/", the home folder, a folder outside home) as one grant per
    // visible subfolder.
    void traverseDirectory(const QString& path);

    std::optional<QUrl> openPanelModal(const QUrl& start, bool canChooseFiles, bool hint);
    std::optional<QList<QUrl>> openPanelModalForMultiple(const QUrl& start, bool hint);

    // What a panel is asked and what the user picked in it: none when the panel was cancelled.
    struct PanelRequest {
        QUrl start;
        bool canChooseFiles = false;
        bool multiple = false;
    };
    using PanelAnswer = std::function<std::optional<QList<QUrl>>(const PanelRequest&)>;
    // Answers every panel in place of the user, who then sees none; an empty answer brings the
    // panels back. Window tests drive the pages that open panels without a modal loop this way.
    void setPanelAnswer(PanelAnswer answer) { m_panelAnswer = std::move(answer); }
    // Kept for a sandbox that needs the whole disk granted; Linux asks for no grant at launch.
    void authorizationDeshtopPath();
    // Shows the folder (or the desktop, when the folder is gone) in the desktop's file browser;
    // $QORVEX_FOLDER_OPENER, when set, names the program that does it instead.
    bool openDirectory(const QString& path);

    static QString desktopPath();
    static QString userPath();
    static QString documentsPath();
    static QString downloadsPath();
    static QString rootPath();

private:
    // True when the path has a grant that still resolves; one that no longer does is dropped.
    bool keepResolvedGrant(const QString& path);
    SandBoxHelper();
    bool systemAllows(const QString& path, Access access);
    void storeChosen(const QUrl& chosen);
    std::optional<QList<QUrl>> runPanel(const PanelRequest& request, bool hint);

    QVariantMap m_bookmarks;
    PanelAnswer m_panelAnswer;
    AccessAnswer m_accessAnswer;
};
