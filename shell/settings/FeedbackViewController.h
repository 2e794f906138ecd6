// The feedback page of the settings: the person's text and how to reach them, sent as one
// feedback report. The kind of contact only helps the person say what they wrote; it is not sent.
// When reports cannot leave the machine the page says so instead of claiming it sent anything.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "LayoutResource.h"

class FeedbackViewController : public QWidget {
    Q_OBJECT

public:
    explicit FeedbackViewController(LayoutResource::Key);

    QPlainTextEdit* feedbackMessage() const { return m_feedbackMessage; }
    QLineEdit* contactMessage() const { return m_contactMessage; }
    QComboBox* modeButton() const { return m_modeButton; }
    QPushButton* confirmButton() const { return m_confirmButton; }

    void confirmButtonClicked();

private:
    void updateContactPlaceholder();

    QPlainTextEdit* m_feedbackMessage;
    QLineEdit* m_contactMessage;
    QComboBox* m_modeButton;
    QPushButton* m_confirmButton;
};
