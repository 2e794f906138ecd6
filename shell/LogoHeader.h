// The program's logo and name side by side, at the top of the navigation list of a window.
#pragma once

#include <QWidget>

class LogoHeader final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        int logoSize;
        // The name's size against the window's font.
        qreal nameScale;
        // Between the logo and the name: the spacing of the list around the header, so that
        // the header keeps the rhythm of its window.
        int gap;
    };

    LogoHeader(const Look& look, QWidget* parent);
};
