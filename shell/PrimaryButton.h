// The button that starts what a window or page is for (extract, compress): filled in the
// application's blue, with a border that shows when it has the keyboard.
#pragma once

#include <QPushButton>

class PrimaryButton : public QPushButton {
    Q_OBJECT

public:
    explicit PrimaryButton(const QString& text, QWidget* parent = nullptr);
};
