// Hands a file or a web page to the desktop's default application for it.
#pragma once

#include <QUrl>

class DesktopOpener {
public:
    DesktopOpener() = delete;

    // $QORVEX_URL_OPENER, when set, names the program that opens it instead.
    static bool openUrl(const QUrl& url);
};
