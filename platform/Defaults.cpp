/*
 * Holds the user's defaults in m_values, which the constructor reads once from a property list and
 * saveLocked writes whole after each setValue or remove. Every member takes m_mutex before
 * touching the map.
 */
#include "Defaults.h"

#include <QLoggingCategory>
#include <QStandardPaths>

#include "PropertyList.h"

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcDefaults, "qorvex.platform.defaults")
}

Defaults::Defaults(QString filePath) : m_filePath(std::move(filePath)) {
    // A missing or unreadable file, or one whose root is not a dictionary, gives an empty map.
    m_values = PropertyList::read(m_filePath).value_or(QVariant()).toMap();
}

Defaults& Defaults::standard() {
    // Built on first use; C++ makes this initialisation thread-safe.
    static Defaults defaults(standardFilePath());
    return defaults;
}

QString Defaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/qorvex/defaults.plist");
}

QVariant Defaults::value(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

bool Defaults::contains(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

bool Defaults::setValue(const QString& key, const QVariant& value) {
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
    return saveLocked();
}

bool Defaults::remove(const QString& key) {
    QMutexLocker lock(&m_mutex);
    // Removing an absent key is a success with nothing written.
    if (m_values.remove(key) == 0)
        return true;
    return saveLocked();
}

bool Defaults::saveLocked() const {
    // On failure the change stays in m_values and is only logged; the next successful save writes
    // it.
    if (PropertyList::write(m_filePath, m_values))
        return true;
    qCWarning(lcDefaults) << "cannot write" << m_filePath;
    return false;
}

} // namespace platform
