/*
 * Fills the home page with a two-by-two grid of tiles and turns what happens on them into requests
 * to its delegate. Clicks arrive through a tile's clicked signal and drops through the drop area's
 * haveFileDrag. Files chosen in the open panel take the same haveFileDrag path, with the tile
 * itself as origin. Either way the tile's tag picks the page, and nothing reaches the delegate
 * once its owner object is gone.
 */
#include "HomeViewController.h"

#include <QGridLayout>
#include <QLabel>

#include "HomeItemView.h"
#include "HomeViewControllerDelegate.h"
#include "OCUtil.h"
#include "QorAlert.h"
#include "QorView.h"
#include "SandBoxHelper.h"

namespace {

// A tile's page is its tag less this.
constexpr int kTagToPage = 99;

} // namespace

HomeViewController::HomeViewController(LayoutResource::Key) {
    mainTitle()->setText(tr("高速压缩，智能解压，拖动文件到对应功能即可"));
    auto* grid = new QGridLayout(contentArea());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(20);
    grid->addWidget(addItem({CompressTag, QStringLiteral("addCompress"), tr("添加压缩包"),
                             tr("高速智能压缩，支持Zip、7z、TAR等多种格式"), tr("立即压缩"),
                             tr("点击打开或者拖动文件到这里压缩"), true}),
                    0, 0);
    grid->addWidget(addItem({DecompressTag, QStringLiteral("compressImage"), tr("压缩包解压"),
                             tr("一键智能高速解压，超50种格式支持"), tr("一键解压"),
                             tr("点击打开或者拖动文件到这里解压"), true}),
                    0, 1);
    grid->addWidget(addItem({FileManagerTag, QStringLiteral("fileManagerImage"), tr("文件预览管理"),
                             tr("快速预览压缩包，便捷管理文件"), tr("开始管理"),
                             tr("点击开始管理任意文件或压缩包"), true}),
                    1, 0);
    // Tag 0 with canHover false: addItem sets no delegate and connects no click for this tile.
    grid->addWidget(addItem({0, QStringLiteral("pictureCompress"), tr("图片压缩"),
                             tr("多种方式自由压缩，多格式支持"), tr("敬请期待"),
                             tr("多种方式自由压缩，多格式支持"), false}),
                    1, 1);
}

HomeItemView* HomeViewController::addItem(const HomeItemView::Content& content) {
    auto* item = new HomeItemView(content, contentArea());
    m_items << item;
    if (content.canHover) {
        item->dragView()->setDelegate(this);
        // The lambda captures the tile so the handler knows which one was clicked.
        connect(item, &HomeItemView::clicked, this, [this, item] { itemButtonClicked(item); });
    }
    return item;
}

void HomeViewController::setDelegate(HomeViewControllerDelegate* delegate, QObject* owner) {
    m_delegate = delegate;
    m_delegateOwner = owner;
}

HomeViewControllerDelegate* HomeViewController::delegate() const {
    // The owner is held by a QPointer, so once it is destroyed this returns null even though
    // m_delegate still holds the raw pointer.
    return m_delegateOwner ? m_delegate : nullptr;
}

void HomeViewController::itemButtonClicked(HomeItemView* item) {
    switch (item->tag()) {
    case FileManagerTag:
        if (delegate())
            delegate()->buttonClicked(pageOf(item), this);
        return;
    case CompressTag:
    case DecompressTag: {
        const std::optional<QList<QUrl>> chosen =
            SandBoxHelper::sharedInstance().openPanelModalForMultiple(QUrl(), false);
        // A cancelled panel gives no value and an empty choice gives an empty list; both end here
        // with no request.
        if (chosen && !chosen->isEmpty())
            haveFileDrag(*chosen, item);
        return;
    }
    default:
        return;
    }
}

void HomeViewController::haveFileDrag(const QList<QUrl>& urls, QObject* from) {
    HomeItemView* item = tileOf(from);
    if (!item || !delegate())
        return;
    switch (item->tag()) {
    case DecompressTag:
        // Only the decompress tile checks the files; a single non-archive in the list refuses the
        // whole drop with an alert.
        if (!OCUtil::isAllCompressFiles(urls)) {
            QorAlert::alertMessage(tr("此界面应导入压缩文件"), window());
            return;
        }
        [[fallthrough]];
    case CompressTag:
    case FileManagerTag:
        delegate()->dragFiles(urls, pageOf(item), this);
        return;
    default:
        return;
    }
}

// Files come from a tile (chosen in its panel) or from the drop area that covers it.
HomeItemView* HomeViewController::tileOf(QObject* from) {
    if (auto* item = qobject_cast<HomeItemView*>(from))
        return item;
    auto* view = qobject_cast<QorView*>(from);
    // A drop area with no controller set names itself as the origin, and the tile is its parent.
    return view ? qobject_cast<HomeItemView*>(view->parent()) : nullptr;
}

PageIndex HomeViewController::pageOf(const HomeItemView* item) {
    // Compress gives 100 − 99 = 1, Decompress 101 gives 2 and FileManager 102 gives 3, matching
    // the PageIndex values.
    return static_cast<PageIndex>(item->tag() - kTagToPage);
}
