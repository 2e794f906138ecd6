// A field holding a path the user may edit. Return first ends the edit, without reaching the
// window's default button or shortcut, so that a typed path is checked (and perhaps refused)
// before anything starts with it; a second Return, with nothing left to check, goes on as usual.
#pragma once

#include <QLineEdit>

class PathField : public QLineEdit {
    Q_OBJECT

public:
    explicit PathField(QWidget* parent = nullptr);

    // Shows the path from its start, the whole of it in the tooltip, as not edited.
    void showPath(const QString& path);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool endsAnEdit(const QKeyEvent* event) const;
};
