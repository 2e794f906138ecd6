#include "QorSplitViewController.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>

#include "CompressViewController.h"
#include "DecompressViewController.h"
#include "FileManagerViewController.h"
#include "GatheringViewController.h"
#include "HomeViewController.h"
#include "LeftViewController.h"
#include "PictureCompressViewController.h"
#include "ShellIcons.h"
#include "TitleViewController.h"
#include "WindowPlacement.h"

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
}

// At 200 % a 960 × 650 window is taller than many screens: the window keeps its designed size
// where there is room for it, else takes the screen's free area, never less than its pages need.
bool QorSplitViewController::fitToScreen() {
    const QSize designed(LeftViewController::kWidth + TitleViewController::kPageSize.width(),
                         TitleViewController::kPageSize.height());
    const QRect available =
        WindowPlacement::availableFor(this).marginsRemoved(WindowPlacement::frameMarginsOf(this));
    const QSize fitted = designed.boundedTo(available.size()).expandedTo(minimumSizeHint());
    if (fitted == size() && minimumSize() == maximumSize())
        return false;
    setFixedSize(fitted);
    return true;
}

// The window manager frames the window once it is shown, and the user may take the window to
// another screen: either may leave it too large for the screen it is on. A move by the user to
// a place partly off the screen is left as it is.
bool QorSplitViewController::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        m_framed = false;
        break;
    case QEvent::Paint:
        // By its first paint the window is framed, and the frame's size known.
        if (!m_framed) {
            m_framed = true;
            QMetaObject::invokeMethod(this, &QorSplitViewController::keepToScreen,
                                      Qt::QueuedConnection);
        }
        break;
    case QEvent::Move:
    case QEvent::ScreenChangeInternal:
        if (isVisible() && fitToScreen())
            keepToScreen();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void QorSplitViewController::keepToScreen() {
    fitToScreen();
    const QRect available = WindowPlacement::availableFor(this);
    const QRect frame = WindowPlacement::frameOf(this);
    if (!available.contains(frame))
        WindowPlacement::moveFrameTo(
            this, WindowPlacement::keepInside(available, frame.size(), frame.topLeft()));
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
    switch (index) {
    case PageIndex::Home: {
        auto* home = LayoutResource::instantiate<HomeViewController>();
        home->setDelegate(this, this);
        return home;
    }
    case PageIndex::Compress:
        return LayoutResource::instantiate<CompressViewController>();
    case PageIndex::Decompress:
        return LayoutResource::instantiate<DecompressViewController>();
    case PageIndex::FileManager:
        return LayoutResource::instantiate<FileManagerViewController>();
    case PageIndex::PictureCompress:
        return LayoutResource::instantiate<PictureCompressViewController>();
    }
    return nullptr;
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
    fitToScreen();
}
