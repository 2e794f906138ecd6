#include "PasswordExtractDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "PasswordExtractView.h"

namespace {
constexpr qsizetype kLongestName = 21;
constexpr qsizetype kKeptEnds = (kLongestName - 3) / 2;
} // namespace

PasswordExtractDialog::PasswordExtractDialog(LayoutResource::Key)
    : m_view(new PasswordExtractView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_view, &PasswordExtractView::confirmed, this, &QDialog::accept);
}

void PasswordExtractDialog::setFileName(const QString& name) {
    // Characters, not UTF-16 units: a shortened name never splits one.
    const QList<uint> characters = name.toUcs4();
    const auto* first = reinterpret_cast<const char32_t*>(characters.constData());
    QString shown = name;
    if (characters.size() > kLongestName)
        shown = QStringLiteral("%1...%2").arg(
            QString::fromUcs4(first, kKeptEnds),
            QString::fromUcs4(first + characters.size() - kKeptEnds, kKeptEnds));
    m_view->fileName()->setText(tr("压缩包“%1”设置了密码\n请输入密码继续").arg(shown));
}

void PasswordExtractDialog::showDialog(const std::function<void(const QString&)>& completion) {
    const int code = exec();
    if (completion)
        completion(code == QDialog::Accepted ? m_view->password() : QString());
}

void PasswordExtractDialog::showDialogOver(
    QWidget* window, std::function<void(const std::optional<QString>&)> completion) {
    setParent(window, windowFlags());
    setWindowModality(Qt::WindowModal);
    connect(this, &QDialog::finished, this, [this, completion = std::move(completion)](int code) {
        completion(code == QDialog::Accepted ? std::optional<QString>(m_view->password())
                                             : std::nullopt);
    });
    open();
}
