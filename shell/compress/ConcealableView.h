// A panel that folds away: concealed it takes no height and its window shrinks by what it took,
// shown again both come back. Its controls are out of the keyboard's reach while it is folded.
#pragma once

#include <QWidget>

class ConcealableView : public QWidget {
    Q_OBJECT

public:
    explicit ConcealableView(QWidget* parent = nullptr);

    bool isConcealed() const { return m_concealed; }
    void setConcealed(bool concealed);

private:
    bool m_concealed = false;
};
