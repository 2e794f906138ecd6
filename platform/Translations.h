// The interface texts are Chinese in the source; other languages come from the translations
// built into the program, chosen by the locale.
#pragma once

#include <QLocale>

class Translations {
public:
    Translations() = delete;

    // Chinese locales keep the source texts (with Qt's own Chinese texts for its dialogs); any
    // other locale gets its translation, or English when there is none.
    static void install(const QLocale& locale);
};
