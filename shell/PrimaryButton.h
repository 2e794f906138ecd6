// The button that starts what a window or page is for (extract, compress, add files): filled in
// the application's blue, with a ring that shows when it has the keyboard.
#pragma once

#include <QPushButton>

class PrimaryButton : public QPushButton {
    Q_OBJECT

public:
    explicit PrimaryButton(const QString& text, QWidget* parent = nullptr);

protected:
    // The ring takes the window's text colour, dark on a light window and light on a dark one,
    // so it stands apart from the blue fill and from what lies around the button in either
    // palette; the blue of a darker border alone was barely seen.
    void paintEvent(QPaintEvent* event) override;
};
