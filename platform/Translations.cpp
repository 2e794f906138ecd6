/*
 * Installs the program's translators for one locale and replaces whatever an earlier call
 * installed. Chinese locales get only Qt's own translations for its dialogs; every other locale
 * gets the built-in translation, or the built-in English one as a fallback.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "qorvex.platform.translations")

const QString kBuiltIn = QStringLiteral(":/qorvex/i18n");

} // namespace

void Translations::install(const QLocale& locale) {
    // The translators are static so that they outlive the call. Removing them before loading means
    // a repeated call reuses the same two objects instead of stacking new ones.
    static QTranslator ours;
    static QTranslator qt;
    QCoreApplication::removeTranslator(&ours);
    QCoreApplication::removeTranslator(&qt);
    if (locale.language() == QLocale::Chinese) {
        if (qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qt);
        return;
    }
    if (ours.load(locale, QStringLiteral("qorvex"), QStringLiteral("_"), kBuiltIn) ||
        ours.load(QStringLiteral("qorvex_en"), kBuiltIn))
        QCoreApplication::installTranslator(&ours);
    else
        qCWarning(lcTranslations) << "no built-in translation for" << locale.name();
}
