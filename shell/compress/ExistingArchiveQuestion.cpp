/*
 * Builds the three-button question about an archive that is already there and turns the clicked
 * button into an Answer. ask creates it on the stack, runs it modally with exec and reads answer
 * only after the box has closed, so the buttons stored by the constructor are compared against the
 * final click.
 */
#include "ExistingArchiveQuestion.h"

#include <QFileInfo>
#include <QPushButton>

ExistingArchiveQuestion::ExistingArchiveQuestion(const QString& archivePath, QWidget* owner)
    : AlertBox(owner) {
    setWindowTitle(QStringLiteral("Qorvex"));
    setText(tr("“%1”已存在").arg(QFileInfo(archivePath).fileName()));
    setInformativeText(tr("替换它，还是保留两者并为新压缩包另取名称？"));
    m_replace = addButton(tr("替换"), QMessageBox::DestructiveRole);
    m_keepBoth = addButton(tr("保留两者"), QMessageBox::AcceptRole);
    QPushButton* cancel = addButton(tr("取消"), QMessageBox::RejectRole);
    // Enter keeps both, the answer that loses nothing.
    setDefaultButton(m_keepBoth);
    setEscapeButton(cancel);
}

ExistingArchiveQuestion::Answer ExistingArchiveQuestion::ask(const QString& archivePath,
                                                             QWidget* owner) {
    ExistingArchiveQuestion question(archivePath, owner);
    question.exec();
    return question.answer();
}

ExistingArchiveQuestion::Answer ExistingArchiveQuestion::answer() const {
    if (clickedButton() == m_replace)
        return Answer::Replace;
    if (clickedButton() == m_keepBoth)
        return Answer::KeepBoth;
    // Any other outcome falls through to Cancel: the escape button, or no clicked button at all
    // when the box is closed.
    return Answer::Cancel;
}
