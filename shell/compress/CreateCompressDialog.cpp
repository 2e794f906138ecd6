/*
 * Wraps one CreateCompressView in a fixed-size window, which closes itself once the view reports
 * that a compression has started.
 */
#include "CreateCompressDialog.h"

#include <QVBoxLayout>

#include "ConcealableView.h"
#include "CreateCompressView.h"

namespace {

constexpr int kWidth = 560;

} // namespace

CreateCompressDialog::CreateCompressDialog(LayoutResource::Key)
    : m_view(new CreateCompressView(this)) {
    setWindowTitle(tr("压缩选项"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    // The window takes the layout's size, so folding the panel shrinks the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_view);
    m_view->setMinimumWidth(kWidth);
    connect(m_view, &CreateCompressView::compressionStarted, this,
            &BaseWindowController::closeDialog);
}

void CreateCompressDialog::setPath(const QString& path, const QStringList& files) {
    m_view->setPath(path, files);
}

void CreateCompressDialog::windowDidLoad() {
    BaseWindowController::windowDidLoad();
    hideMiniaturizeButton();
    // The panel is folded after the base setup, so the dialog opens at its shorter height.
    m_view->flodView()->setConcealed(true);
}
