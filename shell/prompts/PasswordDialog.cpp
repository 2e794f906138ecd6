/*
 * Wraps a PasswordView in a modal window that the view's confirmed signal accepts; showDialog
 * turns the exit code into the password or an empty string.
 */
#include "PasswordDialog.h"

#include <QVBoxLayout>

#include "PasswordView.h"

PasswordDialog::PasswordDialog(LayoutResource::Key) : m_view(new PasswordView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The window takes the view's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_view, &PasswordView::confirmed, this, &QDialog::accept);
    setWindowTitle(QStringLiteral("%1 — Qorvex").arg(tr("设置密码")));
}

void PasswordDialog::showDialog(const std::function<void(const QString&)>& completion) {
    const int code = exec();
    if (completion)
        completion(code == QDialog::Accepted ? m_view->password() : QString());
}
