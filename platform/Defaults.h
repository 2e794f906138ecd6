// Per-user defaults: one typed property list, read once and written whole after each change.
#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

class Defaults {
public:
    // The list at filePath; a missing or damaged file starts empty.
    explicit Defaults(QString filePath);
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    // The process-wide defaults of the user, at standardFilePath().
    static Defaults& standard();
    // $XDG_CONFIG_HOME/qorvex/defaults.plist
    static QString standardFilePath();

    // An invalid QVariant when the key is absent.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    // Stores the value and rewrites the file atomically; false when the write failed (the value is
    // kept in memory all the same).
    bool setValue(const QString& key, const QVariant& value);
    bool remove(const QString& key);

private:
    bool saveLocked() const;

    const QString m_filePath;
    mutable QMutex m_mutex;
    QVariantMap m_values;
};

} // namespace platform
