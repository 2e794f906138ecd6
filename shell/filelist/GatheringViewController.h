// The base of the two pages on which the user gathers items for one job, the compression page and
// the extraction page: the list of gathered items with its ticks and delete buttons, the drop
// areas for the list and for the empty page, the output path field with its two folder buttons,
// and the add button of the title bar. What the two pages do differently (which items they take,
// what the field shows, what a delete leaves to do) each page says through the hooks below.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "PathField.h"
#include "QorFileData.h"
#include "QorViewDelegate.h"
#include "TitleViewController.h"

class FileTableCellView;
class QAbstractButton;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QorView;

class GatheringViewController : public TitleViewController, public QorViewDelegate {
    Q_OBJECT

public:
    // The gathered items, in the order they came; the list is made empty with the page.
    QorFileList& fileList() { return m_fileList; }
    const QorFileList& fileList() const { return m_fileList; }
    // The output folder the user chose; empty for the page's default.
    const QString& expectArchiveFilePath() const { return m_expectArchiveFilePath; }

    QListWidget* fileTableView() const { return m_fileTableView; }
    QorView* customView1() const { return m_customView1; }
    QorView* customView2() const { return m_customView2; }
    QWidget* customStackView() const { return m_customStackView; }
    PathField* filePathLabel() const { return m_filePathLabel; }
    QPushButton* changeButton() const { return m_changeButton; }
    QToolButton* openDirectoryButton() const { return m_openDirectoryButton; }

    // Files handed over by the navigation: the same as files dropped on the page.
    void dragInFiles(const QList<QUrl>& urls);
    void haveFileDrag(const QList<QUrl>& urls, QObject* from) override;

    void openButtonClicked();
    void changeButtonClicked();
    void openDirectoryButtonClicked();
    void selectedButtonClicked(QAbstractButton* sender);
    void deleteButtonClicked(QAbstractButton* sender);

    // The empty state or the list, the controls that need items enabled only with items.
    void refreshView();
    // Shows the output path the page proposes for what is listed.
    virtual void refreshFilePath() = 0;

    int numberOfRowsInTableView() const { return static_cast<int>(m_fileList.size()); }
    // The row's view, a new one each time the list is reloaded.
    FileTableCellView* viewForRow(int row);
    void reloadData();

protected:
    GatheringViewController();

    // The text of the page's alert that turns these items away, or empty when they are welcome.
    virtual QString refusalOf(const QList<QUrl>& urls) const = 0;
    // A delete left items on the list; by default the list is reloaded and nothing recomputed.
    virtual void itemsRemoved();
    // The page's own controls for a list with or without items, before the path is refreshed.
    virtual void refreshControls(bool hasItems) = 0;
    // The user ended an edit of the path field; the field may show anything afterwards.
    virtual void textShouldEndEditing(const QString& text) = 0;
    // The folder the open-folder button shows for the field's text.
    virtual QString folderToOpen(const QString& fieldText) const = 0;
    // Leaving the screen: what the page keeps besides the list and the folder is dropped here.
    virtual void viewWillDisappear() {}

    void setExpectArchiveFilePath(const QString& path) { m_expectArchiveFilePath = path; }
    // Shows the text at the field's start, the whole of it in the tooltip.
    void showInPathField(const QString& text);
    // True when a name among the URLs is the name of a listed item.
    bool hasListedName(const QList<QUrl>& urls) const;

    // The image above the empty page's hint, one of the shell's own images; none by default.
    void setEmptyStateImage(const QString& name);
    // Says what the path field holds ("压缩到：", "解压到：").
    QLabel* pathTitle() const { return m_pathTitle; }
    // Below the path field: the page's own options and its start button.
    QWidget* optionsArea() const { return m_optionsArea; }
    // Makes the start button the page's default: Enter starts from anywhere on the page but a
    // push button, which answers Enter itself (a focused "add files" must not start), as in a
    // dialog.
    void startOnEnter(QPushButton* start);

    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeListArea();
    QWidget* makeEmptyArea();
    QWidget* makePathRow();
    void pathEditingFinished();
    // The list or the empty state, and the controls that need items.
    void showListArea(bool hasItems);

    QorFileList m_fileList;
    QString m_expectArchiveFilePath;
    QorView* m_customView1 = nullptr;
    QorView* m_customView2 = nullptr;
    QListWidget* m_fileTableView = nullptr;
    QWidget* m_customStackView = nullptr;
    QLabel* m_emptyImage = nullptr;
    QLabel* m_pathTitle = nullptr;
    PathField* m_filePathLabel = nullptr;
    QPushButton* m_changeButton = nullptr;
    QToolButton* m_openDirectoryButton = nullptr;
    QWidget* m_optionsArea = nullptr;
};
