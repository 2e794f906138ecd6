/*
 * Converts between libplist node trees and QVariant values, and reads or writes property-list
 * files through them. Reading parses the bytes into a root node held by PlistPtr and converts it
 * recursively. The whole value fails when any node has a type with no case here. Writing builds a
 * node tree from the variant, renders it as XML and commits it through a QSaveFile. Container
 * nodes take their children. A partly built container is freed through PlistPtr when a child
 * cannot be converted.
 */
#include "PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace platform {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kPlistEpochMsecs = 978307200000LL;

// Lets unique_ptr free a libplist node together with the nodes it contains.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Recurses through containers. A nullopt from any child makes the whole result nullopt, so a list
// or map is never returned with an entry missing.
std::optional<QVariant> toVariant(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Integers come back as qint64, the type the header promises readers.
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // The length comes from libplist, so the text is taken by count rather than up to a
        // terminating zero.
        return QVariant(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // Example: seconds 0 with micros 500000 gives kPlistEpochMsecs + 500 ms. Any part below a
        // millisecond is dropped by the integer division.
        const qint64 msecs = kPlistEpochMsecs + qint64(seconds) * 1000 + micros / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc()));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            std::optional<QVariant> item = toVariant(plist_array_get_item(node, i));
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        // The iterator is allocated by libplist and released with free on each way out of the
        // loop.
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                // On the final step, key may be null or set; free accepts both.
                free(key);
                break;
            }
            std::optional<QVariant> value = toVariant(item);
            const QString name = QString::fromUtf8(key);
            free(key);
            // The key was already freed above, so this early return leaks only nothing but the
            // iterator, which is freed here.
            if (!value) {
                free(iter);
                return std::nullopt;
            }
            map.insert(name, *value);
        }
        free(iter);
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

plist_t toNode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // All four integer kinds become the one unsigned-integer node type.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch() - kPlistEpochMsecs;
        // Rounds toward negative infinity so that the microsecond part stays non-negative. msecs
        // -1500 gives seconds -2 and micros 500000. msecs 1500 gives seconds 1 and micros 500000.
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        return plist_new_date(static_cast<int32_t>(seconds),
                              static_cast<int32_t>((msecs - seconds * 1000) * 1000));
    }
    case QMetaType::QStringList:
    // QStringList converts through toList, so each string becomes a string node.
    case QMetaType::QVariantList: {
        PlistPtr array(plist_new_array());
        for (const QVariant& item : value.toList()) {
            plist_t node = toNode(item);
            // A child of an unsupported type abandons the whole array. PlistPtr frees the items
            // already appended.
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t node = toNode(it.value());
            // As with arrays, one unconvertible value drops the whole dictionary.
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        return dict.release();
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QVariant> PropertyList::fromData(const QByteArray& data) {
    // Empty data is refused before libplist sees it. The size check keeps the uint32_t length cast
    // below from truncating.
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    // libplist detects the XML or binary form itself. On failure, root stays null.
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (!root)
        return std::nullopt;
    // The parsed tree is freed when owner goes out of scope, after toVariant has built Qt values
    // from it.
    PlistPtr owner(root);
    return toVariant(root);
}

std::optional<QVariant> PropertyList::read(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file reads as empty data, which fromData refuses.
    return fromData(file.readAll());
}

std::optional<QByteArray> PropertyList::toXml(const QVariant& value) {
    PlistPtr root(toNode(value));
    if (!root)
        return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    // The XML buffer belongs to libplist. It is copied into the QByteArray before
    // plist_to_xml_free releases it.
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    QByteArray text(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return text;
}

bool PropertyList::write(const QString& filePath, const QVariant& value) {
    const std::optional<QByteArray> xml = toXml(value);
    if (!xml)
        return false;
    // mkpath succeeds when the folder already exists, so only a folder that cannot be made stops
    // the write.
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write makes commit return false and leaves the previous file untouched.
    file.write(*xml);
    return file.commit();
}

} // namespace platform
