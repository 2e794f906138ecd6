// The preview pane beside the file manager's tree: a caption and the file drawn by its kind
// (text, image, the first page of a PDF), or its icon and facts for any other file, for one that
// cannot be read, and for a folder.
#pragma once

#include <QFrame>
#include <QImage>
#include <optional>

#include "PreviewItem.h"

class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;

enum class PreviewKind { Nothing, Text, Image, Pdf, Facts, Folder };

// What the pane tells of a folder, on disk or in an archive.
struct FolderFacts {
    QString name;
    qsizetype items = 0;
    // The bytes of everything below it; none while they are being counted.
    std::optional<quint64> bytes;
    QString type;
    QString modified;
    // The folder's path inside its archive; empty for a folder on disk.
    QString entryPath;
};

class QorPreview : public QFrame {
    Q_OBJECT

public:
    explicit QorPreview(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_titleLabel; }
    QPlainTextEdit* textView() const { return m_textView; }
    QLabel* pictureLabel() const { return m_pictureLabel; }
    QWidget* factsPage() const { return m_factsPage; }
    const PreviewItem& currentItem() const { return m_item; }
    PreviewKind shownKind() const { return m_kind; }

    // Places the pane into the host when it is not there yet; a file at the URL becomes the item
    // shown, a missing one leaves the item as it was; either way the item is drawn afresh.
    void openPreview(const QUrl& url, const QString& title, QWidget* superView,
                     const QString& entryPath = {});
    // Places the pane as openPreview does and shows the folder's facts instead of a file.
    void openFolder(const FolderFacts& facts, QWidget* superView);
    // The bytes counted for the folder shown, when it is still the one of that name.
    void showFolderBytes(const QString& name, quint64 bytes);
    // Takes the pane out of its host.
    void closePreview();
    bool isPlaced() const;

protected:
    // The picture is fitted to its label whenever the label's size changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeFactsPage();
    void refreshCurrentItem();
    bool showText(const QString& path);
    bool showImage(const QString& path);
    bool showPdf(const QString& path);
    void showFacts(const QString& path, bool unreadable);
    void place(QWidget* superView);
    void showPicture(const QImage& picture, PreviewKind kind);
    void fitPicture();

    QLabel* m_titleLabel;
    QStackedWidget* m_pages;
    QPlainTextEdit* m_textView;
    QLabel* m_pictureLabel;
    QWidget* m_factsPage = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_unreadableLabel = nullptr;
    QFormLayout* m_facts = nullptr;
    QLabel* m_nameValue = nullptr;
    QLabel* m_itemsValue = nullptr;
    QLabel* m_sizeValue = nullptr;
    QLabel* m_typeValue = nullptr;
    QLabel* m_timeValue = nullptr;
    QLabel* m_entryValue = nullptr;
    PreviewItem m_item;
    PreviewKind m_kind = PreviewKind::Nothing;
    // Kept at a bounded size and scaled to the pane whenever it changes.
    QImage m_picture;
};
