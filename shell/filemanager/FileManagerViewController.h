// The file manager page of the main window: files, folders and archives gathered into one tree,
// real folders opened from the disk and archives from their listing, and from the selection the
// compression and extraction options. An archive is listed on a worker while the page waits
// without taking input, so a large one does not freeze the window. The preview pane follows the
// selection; an archive entry is extracted alone into the page's private preview folder to be
// shown or opened.
#pragma once

#include <QList>
#include <QSet>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "EJobOutcome.h"
#include "LayoutResource.h"
#include "PreviewFolder.h"
#include "QorFileData.h"
#include "QorViewDelegate.h"
#include "TitleViewController.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QorOutlineModel;
class QorOutlineView;
class QorPreview;
class QorView;
class EExtractArchive;
class PreviewRelay;

class FileManagerViewController : public TitleViewController, public QorViewDelegate {
    Q_OBJECT

public:
    explicit FileManagerViewController(LayoutResource::Key);
    // Running preview extractions are stopped and the preview folder goes with the page.
    ~FileManagerViewController() override;

    const QorFileList& fileList() const;
    QorOutlineView* fileOutlineView() const { return m_fileOutlineView; }
    QComboBox* filePathButton() const { return m_filePathButton; }
    QPushButton* compressButton() const { return m_compressButton; }
    QPushButton* decompressButton() const { return m_decompressButton; }
    QPushButton* previewButton() const { return m_previewButton; }
    QorPreview* preview() const { return m_preview; }
    bool isPreview() const { return m_isPreview; }
    // True while a copy for the preview or for opening is being written.
    bool isExtracting() const { return !m_extracting.isEmpty(); }
    QorView* customView2() const { return m_customView2; }
    QorView* customView3() const { return m_customView3; }
    // True while an archive is being listed; the page takes no input then.
    bool isBusy() const { return m_busy; }

    // The files opened from outside the page; each archive among them shows its first level.
    void dragInFiles(const QList<QUrl>& urls);
    void haveFileDrag(const QList<QUrl>& urls, QObject* from) override;
    void refreshView();

    void openButtonClicked();
    void otherMenuItemClicked();
    void compressButtonClicked();
    void decompressButtonClicked();
    void decompressSubFile(const QModelIndex& item);
    void decompressFile();
    void doubleClick(const QModelIndex& item);

    void previewButtonClicked();
    // Brings the pane in line with the most recently selected row.
    void changePreviewStatus();
    void previewForArchive();
    // The facts of the folder in the pane: its items, their size and its date.
    void previewFolder(const QorFileData& node);
    // Extracts the entries of the one archive into the preview folder on a worker.
    void ExtractiveSubFile(const QString& archivePath, const QStringList& subFiles);
    void showPreview();
    // Hands the copy to the desktop's application for it.
    static void openFile(const QString& target);
    // Empty when no private folder could be had.
    QString GenTmpExtractPath();
    // How the extraction that writes target ended, on the main thread: a success shows and opens
    // the copy; a failure, a cancel or a refused start says that the preview could not open.
    void NotifyOutcome(const EJobOutcome& outcome, const QString& target);

private:
    // Whether the archives among added files open at once.
    enum class Unfold { Nothing, Archives };

    QWidget* makeEmptyArea();
    QWidget* makeListArea();
    QWidget* makeButtonRow();
    void pathMenuActivated(int index);
    void selectionDidChange();
    void gather(const QList<QUrl>& urls, Unfold unfold);
    // Adds the URLs from the index on, one after the other; an archive is listed first.
    void addFrom(const QList<QUrl>& urls, qsizetype next, Unfold unfold);
    void unfoldArchives();
    // Lists the archive on a worker into the node, then continues on the main thread.
    void ListArchiveFile(const QString& path, const QorFileDataPtr& rootNode,
                         std::function<void()> then);
    void setBusy(bool busy);
    QString currentPath() const;
    // The archive entry in the most recently selected row and where its copy goes; a null node
    // for a real item or none.
    const QorFileData* currentEntry(QString* target);

    QorOutlineModel* m_model;
    QorOutlineView* m_fileOutlineView = nullptr;
    QorView* m_customView2 = nullptr;
    QorView* m_customView3 = nullptr;
    QComboBox* m_filePathButton = nullptr;
    QPushButton* m_compressButton = nullptr;
    QPushButton* m_decompressButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    QorPreview* m_preview = nullptr;
    QProgressBar* m_busyIndicator = nullptr;
    QLabel* m_busyLabel = nullptr;
    bool m_busy = false;
    // What the page does once the archive being listed is back.
    std::function<void()> m_afterListing;
    bool m_isPreview = false;
    // The copy a double-click is extracting to open; empty once that extraction has ended, however
    // it ended, so that a later preview opens nothing.
    QString m_openTarget;
    PreviewFolder m_previewFolder;
    // Copies being written: a selection that comes back to an entry meanwhile starts no second
    // extraction into the same file.
    QSet<QString> m_extracting;
    std::vector<std::shared_ptr<PreviewRelay>> m_previewRelays;
    std::vector<std::weak_ptr<EExtractArchive>> m_previewExtractions;
};
