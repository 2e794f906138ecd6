/*
 * Hosts a PasswordExtractView in a fixed-size window and asks in one of two ways: showDialog
 * blocks in exec, while showDialogOver opens the prompt window-modal over another window and
 * answers through the finished signal. In both, the view's confirmed signal accepts the dialog,
 * and any other close counts as no password. setFileName fills in the title and the question.
 */
#include "PasswordExtractDialog.h"

#include <QVBoxLayout>

#include "ElidedLabel.h"
#include "PasswordExtractView.h"

PasswordExtractDialog::PasswordExtractDialog(LayoutResource::Key)
    : m_view(new PasswordExtractView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_view, &PasswordExtractView::confirmed, this, &QDialog::accept);
}

void PasswordExtractDialog::setFileName(const QString& name, KPasswordTry attempt) {
    setWindowTitle(QStringLiteral("%1 — Qorvex").arg(name));
    // The name is handed apart from the template so the label can shorten the name alone and leave
    // the question whole.
    m_view->fileName()->setTextWithName(attempt == KPasswordTry::AfterWrong
                                            ? tr("压缩包“%1”的密码错误\n请重新输入密码")
                                            : tr("压缩包“%1”设置了密码\n请输入密码继续"),
                                        name);
}

void PasswordExtractDialog::showDialog(const std::function<void(const QString&)>& completion) {
    const int code = exec();
    if (completion)
        completion(code == QDialog::Accepted ? m_view->password() : QString());
}

void PasswordExtractDialog::showDialogOver(
    QWidget* window, std::function<void(const std::optional<QString>&)> completion) {
    // Passing the current flags keeps the prompt a top-level dialog; setParent without them resets
    // the flags and would embed the prompt in the window as a child widget.
    setParent(window, windowFlags());
    setWindowModality(Qt::WindowModal);
    // The connection's context is this dialog, so m_view is only read while the dialog still
    // exists.
    connect(this, &QDialog::finished, this, [this, completion = std::move(completion)](int code) {
        completion(code == QDialog::Accepted ? std::optional<QString>(m_view->password())
                                             : std::nullopt);
    });
    // Unlike exec, open returns at once and the caller's event loop runs on.
    open();
}
