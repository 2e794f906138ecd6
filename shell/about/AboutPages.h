// The user agreement and the privacy policy the about window links to: on the maker's web site
// when QORVEX_SITE_URL names one, else the copies shipped with the program.
#pragma once

#include <QString>
#include <QUrl>

class AboutPages {
public:
    enum class Page {
        License,
        Privacy,
    };

    AboutPages() = delete;

    // Where the page is: on the site, or the shipped copy written out to a file a browser can
    // open; an empty URL when that file cannot be written.
    static QUrl urlOf(Page page);
    // Opens the page in the default browser; $QORVEX_URL_OPENER, when set, names the program
    // that does it instead.
    static bool open(Page page);

private:
    static QString pathOf(Page page);
    static QUrl shippedCopy(Page page);
};
