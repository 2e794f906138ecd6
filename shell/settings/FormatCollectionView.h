// The format grid's frame: as tall as the grid when the screen has room, scrolling when it has
// not (a large display scale on a small screen), so that the window never outgrows the screen.
#pragma once

#include <QScrollArea>

class FormatCollectionView : public QScrollArea {
    Q_OBJECT

public:
    explicit FormatCollectionView(QWidget* grid, QWidget* parent = nullptr);

    // The whole grid, where QScrollArea would offer a fraction of it.
    QSize sizeHint() const override;
};
