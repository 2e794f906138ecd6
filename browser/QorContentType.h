// The content type of a file-name extension with its description and icon names, looked up once per
// extension: the browser asks for them for every entry of archives with many thousands of files.
#pragma once

#include <QString>
#include <QStringList>

class QorContentType {
public:
    // The type registered for the extension; an unknown (or empty) extension gives an empty
    // description.
    static QorContentType forExtension(const QString& extension);
    static QorContentType folder();

    // Localised as the desktop describes the type; empty when nothing is registered.
    QString description;
    // Names in the desktop's icon theme, the preferred one first. Views turn them into images, so
    // the records themselves need no GUI library (qorvex-cli starts without one).
    QStringList iconNames;
};
