#include "LayoutResource.h"

#include <QHash>
#include <functional>

#include "PasswordDialog.h"
#include "PasswordExtractDialog.h"
#include "ProgressDialog.h"

QObject* LayoutResource::instantiate(const QString& identifier) {
    using Factory = std::function<QObject*()>;
    static const QHash<QString, Factory> factories = {
        {QStringLiteral("ProgressDialog"), [] { return new ProgressDialog; }},
        {QStringLiteral("PasswordDialog"), [] { return new PasswordDialog; }},
        {QStringLiteral("PasswordExtractDialog"), [] { return new PasswordExtractDialog; }},
    };
    const auto factory = factories.constFind(identifier);
    return factory == factories.cend() ? nullptr : (*factory)();
}
