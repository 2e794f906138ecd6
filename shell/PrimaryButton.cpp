#include "PrimaryButton.h"

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setMinimumSize(88, 30);
    setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #2f6fe0; border-radius: 6px; padding: 4px 16px; "
        "color: #ffffff; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4b8cf7, "
        "stop:1 #2f6fe0); }\n"
        "QPushButton:pressed { background: #2a62c9; }\n"
        "QPushButton:focus { border: 2px solid #163f8f; padding: 3px 15px; }"));
}
