// The application's one layout resource: every window controller is made here from its
// identifier, which for a dialog is its class name.
#pragma once

#include <QObject>
#include <QString>

class LayoutResource {
public:
    LayoutResource() = delete;

    // A new controller for the identifier, owned by the caller; null for an unknown identifier.
    static QObject* instantiate(const QString& identifier);
};
