// The file manager page of the main window: files, folders and archives gathered into one tree,
// real folders opened from the disk and archives from their listing, and from the selection the
// compression and extraction options. An archive is listed on a worker while the page waits
// without taking input, so a large one does not freeze the window.
#pragma once

#include <QList>
#include <QUrl>
#include <functional>

#include "LayoutResource.h"
#include "QorFileData.h"
#include "QorViewDelegate.h"
#include "TitleViewController.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QorOutlineModel;
class QorOutlineView;
class QorView;

class FileManagerViewController : public TitleViewController, public QorViewDelegate {
    Q_OBJECT

public:
    explicit FileManagerViewController(LayoutResource::Key);

    const QorFileList& fileList() const;
    QorOutlineView* fileOutlineView() const { return m_fileOutlineView; }
    QComboBox* filePathButton() const { return m_filePathButton; }
    QPushButton* compressButton() const { return m_compressButton; }
    QPushButton* decompressButton() const { return m_decompressButton; }
    QorView* customView2() const { return m_customView2; }
    QorView* customView3() const { return m_customView3; }
    // True while an archive is being listed; the page takes no input then.
    bool isBusy() const { return m_busy; }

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

private:
    QWidget* makeEmptyArea();
    QWidget* makeListArea();
    QWidget* makeButtonRow();
    void pathMenuActivated(int index);
    void selectionDidChange();
    // Adds the URLs from the index on, one after the other; an archive is listed first.
    void addFrom(const QList<QUrl>& urls, qsizetype next);
    // Lists the archive on a worker into the node, then continues on the main thread.
    void ListArchiveFile(const QString& path, const QorFileDataPtr& rootNode,
                         std::function<void()> then);
    void setBusy(bool busy);
    QString currentPath() const;

    QorOutlineModel* m_model;
    QorOutlineView* m_fileOutlineView = nullptr;
    QorView* m_customView2 = nullptr;
    QorView* m_customView3 = nullptr;
    QComboBox* m_filePathButton = nullptr;
    QPushButton* m_compressButton = nullptr;
    QPushButton* m_decompressButton = nullptr;
    QProgressBar* m_busyIndicator = nullptr;
    QLabel* m_busyLabel = nullptr;
    bool m_busy = false;
    // What the page does once the archive being listed is back.
    std::function<void()> m_afterListing;
};
