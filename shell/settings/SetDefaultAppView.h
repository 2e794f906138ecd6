// The content of the association reminder: what it proposes, the button that does it, and the
// box for not being asked again.
#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

class SetDefaultAppView : public QWidget {
    Q_OBJECT

public:
    explicit SetDefaultAppView(QWidget* parent = nullptr);

    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* laterButton() const { return m_laterButton; }
    QCheckBox* noReminderButton() const { return m_noReminderButton; }

private:
    QPushButton* m_confirmButton;
    QPushButton* m_laterButton;
    QCheckBox* m_noReminderButton;
};
