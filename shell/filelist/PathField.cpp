/*
 * Implements the field's Return handling. A Return on an edited path is claimed as a shortcut
 * override and accepted after QLineEdit handles it, so it ends the edit without reaching shortcuts
 * or the default button.
 */
#include "PathField.h"

#include <QKeyEvent>

PathField::PathField(QWidget* parent) : QLineEdit(parent) {}

void PathField::showPath(const QString& path) {
    setText(path);
    setCursorPosition(0);
    setToolTip(path);
    setModified(false);
}

bool PathField::endsAnEdit(const QKeyEvent* event) const {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isModified();
}

bool PathField::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && endsAnEdit(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void PathField::keyPressEvent(QKeyEvent* event) {
    const bool ends = endsAnEdit(event);
    QLineEdit::keyPressEvent(event);
    if (ends)
        event->accept();
}
