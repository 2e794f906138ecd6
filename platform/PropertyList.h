// Property lists (libplist) as Qt values, so that the files we share with other programs keep the
// types those programs expect.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace platform {

class PropertyList {
public:
    // Dictionaries become QVariantMap, arrays QVariantList, integers qint64, reals double, dates
    // QDateTime (UTC, whole seconds as the XML form keeps them), data QByteArray. Either form (XML
    // or binary) is read. A missing, empty or damaged file gives nothing.
    static std::optional<QVariant> read(const QString& filePath);
    static std::optional<QVariant> fromData(const QByteArray& data);

    // Writes the XML form through a temporary file and a rename, so a reader sees the old or the
    // new list, never a part. Creates the missing folders. False when the value holds a type a
    // property list cannot carry or the file cannot be written.
    static bool write(const QString& filePath, const QVariant& value);
    static std::optional<QByteArray> toXml(const QVariant& value);
};

} // namespace platform
