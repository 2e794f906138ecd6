// A message box that belongs to a window: it appears in the middle of that window, the window
// manager keeps it above that window, and its warning sign stays sharp at any display scale.
#pragma once

#include <QMessageBox>
#include <QPointer>

class AlertBox : public QMessageBox {
    Q_OBJECT

public:
    // The owner is the window the message is about; without one (or when it is not on screen) the
    // box appears in the middle of the screen. The parent, when given, also owns the box.
    explicit AlertBox(QWidget* owner, QWidget* parent = nullptr);

    // A message box sizes itself to its text; this keeps it at least that wide, so that a short
    // question still looks like a real alert and its buttons sit apart.
    void keepWidth(int width);

protected:
    // The box knows its final size only here, just before it is mapped.
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> m_owner;
};
