#include "QorSplitViewController.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>

#include "FileManagerViewController.h"
#include "GatheringViewController.h"
#include "HomeViewController.h"
#include "LeftViewController.h"
#include "ShellIcons.h"
#include "TitleViewController.h"

namespace {

const QColor kBackground(0xf3, 0xf5, 0xf8);

} // namespace

QorSplitViewController::QorSplitViewController(LayoutResource::Key)
    : m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_leftItem(LayoutResource::instantiate<LeftViewController>()) {
    setWindowTitle(QStringLiteral("Qorvex"));
    setWindowIcon(ShellIcons::application());
    m_leftItem->setDelegate(this, this);
    m_splitter->addWidget(m_leftItem);
    // The divider stays where it is: neither side can be resized.
    m_splitter->setHandleWidth(0);
    m_splitter->setChildrenCollapsible(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    showPage(makePage(PageIndex::Home));
    setFixedSize(LeftViewController::kWidth + TitleViewController::kPageSize.width(),
                 TitleViewController::kPageSize.height());
}

void QorSplitViewController::buttonClicked(PageIndex index, QObject* withObject) {
    followInList(index, withObject);
    showPage(makePage(index));
}

void QorSplitViewController::dragFiles(const QList<QUrl>& urls, PageIndex from,
                                       QObject* withObject) {
    if (from == PageIndex::PictureCompress)
        return;
    followInList(from, withObject);
    TitleViewController* page = makePage(from);
    showPage(page);
    if (from == PageIndex::Home)
        return;
    if (auto* gathering = qobject_cast<GatheringViewController*>(page))
        gathering->dragInFiles(urls);
    else if (auto* fileManager = qobject_cast<FileManagerViewController*>(page))
        fileManager->dragInFiles(urls);
}

FileManagerViewController* QorSplitViewController::showFileManager() {
    auto* page = LayoutResource::instantiate<FileManagerViewController>();
    showPage(page);
    m_leftItem->setSelection(PageIndex::FileManager);
    return page;
}

void QorSplitViewController::followInList(PageIndex index, QObject* sender) {
    if (sender && sender == m_rightItem.data())
        m_leftItem->setSelection(index);
}

TitleViewController* QorSplitViewController::makePage(PageIndex index) {
    auto* page =
        qobject_cast<TitleViewController*>(LayoutResource::instantiate(identifierOf(index)));
    if (auto* home = qobject_cast<HomeViewController*>(page))
        home->setDelegate(this, this);
    return page;
}

QString QorSplitViewController::identifierOf(PageIndex index) {
    switch (index) {
    case PageIndex::Home:
        return QStringLiteral("HomeViewController");
    case PageIndex::Compress:
        return QStringLiteral("CompressViewController");
    case PageIndex::Decompress:
        return QStringLiteral("DecompressViewController");
    case PageIndex::FileManager:
        return QStringLiteral("FileManagerViewController");
    case PageIndex::PictureCompress:
        return QStringLiteral("PictureCompressViewController");
    }
    return QString();
}

// Painted rather than set as a style sheet: a style sheet on the window would restyle every widget
// below it, and the main window's start would pay for that.
void QorSplitViewController::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kBackground);
}

// The page asking for the change may still be on the call stack: it goes once that is over.
void QorSplitViewController::showPage(TitleViewController* page) {
    if (!page)
        return;
    if (m_rightItem) {
        m_rightItem->hide();
        m_rightItem->setParent(nullptr);
        m_rightItem->deleteLater();
    }
    m_splitter->addWidget(page);
    m_rightItem = page;
}
