/*
 * Builds the preview pane as a caption over a stacked widget with three pages: a read-only text
 * view, a picture label, and a facts page of an icon and labelled rows. openPreview and openFolder
 * both first place the pane in the host's layout. openPreview keeps the item only when its local
 * file exists; refreshCurrentItem then sorts it by MIME type into showText, showImage or showPdf,
 * and falls back to showFacts when none applies or the reader fails. Pictures are kept in
 * m_picture, capped at kPictureLimit, and refitted on each label resize through the event filter.
 * m_kind records what is shown.
 */
#include "QorPreview.h"

#include <QDateTime>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMimeDatabase>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "PreviewText.h"
#include "QorFileData.h"

namespace {

// The pane is fixed at this width. The height only sets the picture limit (786) and, halved to 196
// pixels, the pane's minimum height.
constexpr int kPaneWidth = 260;
constexpr int kPaneHeight = 393;
// Large enough to stay sharp on a pane drawn at twice the size, small enough that a huge image
// costs little memory.
constexpr int kPictureLimit = 2 * kPaneHeight;

// Long names wrap, and the user can select a value to copy it.
QLabel* valueLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QorPreview::QorPreview(QWidget* parent)
    : QFrame(parent), m_titleLabel(new QLabel(tr("文件预览"), this)),
      m_pages(new QStackedWidget(this)), m_textView(new QPlainTextEdit(m_pages)),
      m_pictureLabel(new QLabel(m_pages)) {
    // Called in the body, after every member initializer, because the facts page is made with
    // m_pages as its parent.
    m_factsPage = makeFactsPage();
    setObjectName(QStringLiteral("QorPreview"));
    setAccessibleName(tr("文件预览"));
    setFixedWidth(kPaneWidth);
    setMinimumHeight(kPaneHeight / 2);
    // The rule names the object, so the border and background are drawn on the pane alone and not
    // on its child widgets.
    setStyleSheet(QStringLiteral("#QorPreview { border: 1px solid #dfe3ea; border-radius: 8px; "
                                 "background: palette(base); }"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont caption = m_titleLabel->font();
    caption.setBold(true);
    m_titleLabel->setFont(caption);
    m_textView->setReadOnly(true);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    // With a 1×1 minimum and an Ignored policy, the pixmap's size never sets the label's size.
    // Otherwise a big pixmap would hold the label large, each resize would refit it to that size,
    // and the pane could not shrink back.
    m_pictureLabel->setMinimumSize(1, 1);
    m_pictureLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Resizes of the label reach eventFilter, which refits the picture to the new room.
    m_pictureLabel->installEventFilter(this);
    m_pages->addWidget(m_textView);
    m_pages->addWidget(m_pictureLabel);
    // Pages are always chosen by widget with setCurrentWidget, so this order only decides what
    // shows before the first item.
    m_pages->addWidget(m_factsPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_pages, 1);
    // Hidden until place shows it.
    hide();
}

QWidget* QorPreview::makeFactsPage() {
    auto* page = new QWidget(m_pages);
    m_iconLabel = new QLabel(page);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_unreadableLabel = new QLabel(tr("无法预览此文件的内容"), page);
    m_unreadableLabel->setAlignment(Qt::AlignCenter);
    m_unreadableLabel->setWordWrap(true);
    m_nameValue = valueLabel(page);
    m_itemsValue = valueLabel(page);
    m_sizeValue = valueLabel(page);
    m_typeValue = valueLabel(page);
    m_timeValue = valueLabel(page);
    m_entryValue = valueLabel(page);
    // Kept so rows can be hidden per item: the item-count row is shown only for folders, and the
    // archive-path row only when there is an entry path.
    m_facts = new QFormLayout;
    m_facts->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_facts->addRow(tr("名称"), m_nameValue);
    m_facts->addRow(tr("项目数"), m_itemsValue);
    m_facts->addRow(tr("大小"), m_sizeValue);
    m_facts->addRow(tr("类型"), m_typeValue);
    m_facts->addRow(tr("修改时间"), m_timeValue);
    m_facts->addRow(tr("压缩包内路径"), m_entryValue);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_unreadableLabel);
    layout->addLayout(m_facts);
    layout->addStretch(1);
    return page;
}

void QorPreview::place(QWidget* superView) {
    // Adding only when absent keeps repeated opens from adding the pane twice. A null host, or one
    // without a layout, leaves the pane where it is and only shows it.
    if (superView && superView->layout() && superView->layout()->indexOf(this) < 0)
        superView->layout()->addWidget(this);
    show();
}

void QorPreview::openPreview(const QUrl& url, const QString& title, QWidget* superView,
                             const QString& entryPath) {
    place(superView);
    // A missing file keeps the previous item, so the earlier file is drawn again. A URL that is
    // not local gives an empty path here, which never exists.
    if (QFileInfo::exists(url.toLocalFile()))
        m_item = PreviewItem(url, title, entryPath);
    refreshCurrentItem();
}

// A folder is no item of the previewer: the file shown before comes back when a missing copy
// is asked for next.
void QorPreview::openFolder(const FolderFacts& facts, QWidget* superView) {
    place(superView);
    // Folders take the generic folder icon and probe no file. m_item is left as it was, which is
    // why a later openPreview of a missing copy brings the earlier file back.
    m_iconLabel->setPixmap(QFileIconProvider().icon(QFileIconProvider::Folder).pixmap(64, 64));
    m_unreadableLabel->hide();
    m_nameValue->setText(facts.name);
    m_itemsValue->setText(QString::number(facts.items));
    // Shows "--" until the count arrives through showFolderBytes.
    m_sizeValue->setText(facts.bytes ? QorFileData::converFileSize(static_cast<float>(*facts.bytes))
                                     : QStringLiteral("--"));
    m_typeValue->setText(facts.type);
    m_timeValue->setText(facts.modified);
    m_entryValue->setText(facts.entryPath);
    m_facts->setRowVisible(m_itemsValue, true);
    m_facts->setRowVisible(m_entryValue, !facts.entryPath.isEmpty());
    m_pages->setCurrentWidget(m_factsPage);
    m_kind = PreviewKind::Folder;
}

void QorPreview::showFolderBytes(const QString& name, quint64 bytes) {
    // Matching by name drops a late count for a folder the user has since left. Two folders of the
    // same name cannot be told apart here.
    if (m_kind == PreviewKind::Folder && m_nameValue->text() == name)
        m_sizeValue->setText(QorFileData::converFileSize(static_cast<float>(bytes)));
}

void QorPreview::closePreview() {
    // Only the layout lets go of the pane; its parent stays, and place adds it back on the next
    // open.
    if (parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->removeWidget(this);
    hide();
}

bool QorPreview::isPlaced() const {
    // Placed means both in the layout and not hidden, the two things closePreview undoes. The
    // const_cast is there only because indexOf takes a non-const widget.
    return parentWidget() && parentWidget()->layout() &&
           parentWidget()->layout()->indexOf(const_cast<QorPreview*>(this)) >= 0 && !isHidden();
}

void QorPreview::refreshCurrentItem() {
    const QString path = m_item.previewItemURL().toLocalFile();
    // Nothing to draw: the pages keep what they last showed, and only m_kind changes.
    if (path.isEmpty()) {
        m_kind = PreviewKind::Nothing;
        return;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    bool shown = false;
    bool readable = true;
    // readable stays true only for kinds the pane does not draw. The facts page therefore says the
    // content cannot be previewed only when an image, PDF or text file failed to load.
    if (type.name().startsWith(QLatin1String("image/"))) {
        shown = showImage(path);
        readable = shown;
    } else if (type.inherits(QStringLiteral("application/pdf"))) {
        shown = showPdf(path);
        readable = shown;
    } else if (type.inherits(QStringLiteral("text/plain"))) {
        shown = showText(path);
        readable = shown;
    }
    if (!shown)
        showFacts(path, !readable);
}

bool QorPreview::showText(const QString& path) {
    const std::optional<PreviewText> text = PreviewText::read(path);
    if (!text)
        return false;
    m_textView->setPlainText(text->text);
    m_pages->setCurrentWidget(m_textView);
    m_kind = PreviewKind::Text;
    return true;
}

bool QorPreview::showImage(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Decoding at a scaled size keeps a huge image small from the start. For example, 4000×3000 is
    // read as 786×589. An invalid size, one the reader could not tell beforehand, is read at full
    // size.
    if (size.isValid() && (size.width() > kPictureLimit || size.height() > kPictureLimit))
        reader.setScaledSize(size.scaled(kPictureLimit, kPictureLimit, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    showPicture(picture, PreviewKind::Image);
    return true;
}

bool QorPreview::showPdf(const QString& path) {
    QPdfDocument document;
    // A document with no pages counts as unreadable, like a load error. Only the rendered image
    // outlives this method.
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    const QSizeF page = document.pagePointSize(0);
    if (page.isEmpty())
        return false;
    // The first page is rendered with its longer side at 786 pixels. An A4 page of 595×842 points
    // renders at 555×786.
    const QImage picture =
        document.render(0, page.scaled(kPictureLimit, kPictureLimit, Qt::KeepAspectRatio).toSize());
    if (picture.isNull())
        return false;
    showPicture(picture, PreviewKind::Pdf);
    return true;
}

void QorPreview::showPicture(const QImage& picture, PreviewKind kind) {
    m_picture = picture;
    m_pages->setCurrentWidget(m_pictureLabel);
    m_kind = kind;
    fitPicture();
}

void QorPreview::fitPicture() {
    // Runs from showPicture and on each label resize, and does nothing while another page is
    // current.
    if (m_pages->currentWidget() != m_pictureLabel || m_picture.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    // room is in device pixels: on a 2× screen, a 240×370 label gives 480×740. The pixmap is then
    // marked with the ratio so it draws at the label's size. The room is empty before the label is
    // laid out, and the first resize after that fits the picture.
    const QSize room = m_pictureLabel->contentsRect().size() * ratio;
    if (room.isEmpty())
        return;
    QSize fitted = m_picture.size();
    // Small pictures keep their own size; only larger ones are brought down to the pane.
    if (fitted.width() > room.width() || fitted.height() > room.height())
        fitted.scale(room, Qt::KeepAspectRatio);
    // Always scaled from m_picture, never from the last pixmap, so a pane that shrinks and grows
    // again keeps the picture sharp.
    QPixmap pixmap =
        QPixmap::fromImage(m_picture.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_pictureLabel->setPixmap(pixmap);
}

void QorPreview::showFacts(const QString& path, bool unreadable) {
    const QFileInfo info(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // The theme icon for the exact type is tried first, then the generic one, then the platform's
    // icon for the file.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QFileIconProvider().icon(info);
    m_iconLabel->setPixmap(icon.pixmap(64, 64));
    m_unreadableLabel->setVisible(unreadable);
    // The name shown is the item's title as the caller gave it, not the file name of the copy on
    // disk.
    m_nameValue->setText(m_item.previewItemTitle());
    m_facts->setRowVisible(m_itemsValue, false);
    // Written as the tree beside the pane writes it.
    m_sizeValue->setText(QorFileData::converFileSize(static_cast<float>(info.size())));
    m_typeValue->setText(type.comment());
    // For example, 2024/03/05 14:07:09.
    m_timeValue->setText(info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    m_entryValue->setText(m_item.previewItemEntryPath());
    m_facts->setRowVisible(m_entryValue, !m_item.previewItemEntryPath().isEmpty());
    m_pages->setCurrentWidget(m_factsPage);
    m_kind = PreviewKind::Facts;
}

bool QorPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pictureLabel && event->type() == QEvent::Resize)
        fitPicture();
    // The event is never swallowed: the label still handles its own resize.
    return QFrame::eventFilter(watched, event);
}
