/*
 * Keeps the table of archive extensions the user wants opened by this application and makes the
 * desktop's default handlers match it. loadRelatedFormatList reads the stored table or builds the
 * default one, then unticks formats whose type is no longer ours; callers change ticks, and
 * saveRelatedFormatList stores the table and claims or gives back each MIME type. Extensions
 * become MIME types through typeWithFilenameExtension, and defaults are read and written through
 * DesktopRegistry. The table and the option flag live under kTableKey and kOptionKey in
 * platform::Defaults.
 */
#include "DefaultAssociationData.h"

#include <QLoggingCategory>
#include <QMimeDatabase>

#include "Defaults.h"
#include "DesktopRegistry.h"
#include "MimeAppsList.h"

namespace {

Q_LOGGING_CATEGORY(lcAssociation, "qorvex.integration.association")

const QStringList kFormats = {
    "7z",    "xz",   "bzip2", "gzip",   "tar",  "zip",   "wim", "gz",   "bz2",      "ar",   "arj",
    "cab",   "chm",  "cpio",  "cramfs", "dmg",  "ext",   "fat", "gpt",  "hfs",      "ihex", "iso",
    "lzh",   "lzma", "mbr",   "nsis",   "ntfs", "qcow2", "rar", "rpm",  "squashfs", "udf",  "uefi",
    "vdi",   "vhd",  "vmdk",  "xar",    "z",    "001",   "z01", "tbz2", "xpi",      "zipx", "tgz",
    "jar",   "ace",  "tpz",   "txz",    "ALZ",  "SWM",   "UUE", "LHA",  "LZMA86",   "IMG",  "BZ",
    "SPLIT", "ISZ",  "TBZ",   "TAZ",    "DEB",  "war"};

// Matched case-sensitively against kFormats, so entries here must be spelled as there, as "SPLIT"
// is.
const QStringList kTickedByDefault = {"001", "7z",  "SPLIT", "arj", "bz2", "bzip2", "cab", "cpio",
                                      "fat", "gz",  "gzip",  "iso", "lzh", "rar",   "rpm", "tar",
                                      "war", "wim", "xar",   "xz",  "z",   "z01",   "zip"};

// Only these three decide isDefaultAppForCompressFile.
const QStringList kMainFormats = {"7z", "rar", "zip"};

DefaultAssociationData::FormatList defaultTable() {
    DefaultAssociationData::FormatList table;
    // Every shown format gets an entry, ticked only when kTickedByDefault lists it.
    for (const QString& format : kFormats)
        table.insert(format, kTickedByDefault.contains(format));
    return table;
}

// The walk of the re-check goes in the order the formats are shown, so that the main types come
// first whatever order the stored dictionary keeps; formats no longer shown come last.
QStringList walkOrder(const DefaultAssociationData::FormatList& table) {
    QStringList order;
    for (const QString& format : kFormats) {
        if (table.contains(format))
            order << format;
    }
    // Stored keys outside kFormats follow the shown ones in the dictionary's own order.
    for (const QString& format : table.keys()) {
        if (!order.contains(format))
            order << format;
    }
    return order;
}

} // namespace

const QString DefaultAssociationData::kOptionKey =
    QStringLiteral("Set Qorvex as the default decompression software.");
const QString DefaultAssociationData::kTableKey = QStringLiteral("qor_default_association");

DefaultAssociationData& DefaultAssociationData::sharedInstance() {
    static DefaultAssociationData instance;
    return instance;
}

void DefaultAssociationData::initRelatedFormatList() {
    m_relatedFormatList = defaultTable();
}

void DefaultAssociationData::loadRelatedFormatList() {
    // Without our MIME package the desktop knows no type for several of the formats.
    DesktopRegistry::installOwnEntries();
    const QVariantMap stored = platform::Defaults::standard().value(kTableKey).toMap();
    // No stored table, as on a first run, gives the default ticks and skips the re-check.
    if (stored.isEmpty()) {
        initRelatedFormatList();
        return;
    }
    m_relatedFormatList.clear();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        m_relatedFormatList.insert(it.key(), it.value().toBool());
    // A ticked format whose type is not ours now is unticked here, in memory only until the next
    // save.
    for (const QString& format : walkOrder(m_relatedFormatList)) {
        const QMimeType type = typeWithFilenameExtension(format);
        // The re-check stops at the first format without a MIME type, so later formats keep their
        // stored ticks.
        if (!type.isValid())
            return;
        if (m_relatedFormatList.value(format) && !isDefaultApp(type))
            m_relatedFormatList.insert(format, false);
    }
}

QStringList DefaultAssociationData::getRelatedFormatKeyList() {
    // The shown list, not the table's keys: stored extras are never offered.
    return kFormats;
}

void DefaultAssociationData::setRelatedFormatKey(const QString& key, bool state) {
    m_relatedFormatList.insert(key, state);
}

bool DefaultAssociationData::getRelatedFormatStateFromKey(const QString& key) const {
    return m_relatedFormatList.value(key, false);
}

bool DefaultAssociationData::getFormatIsSelectAll() const {
    // An empty table counts as all selected.
    return std::all_of(m_relatedFormatList.cbegin(), m_relatedFormatList.cend(),
                       [](bool ticked) { return ticked; });
}

void DefaultAssociationData::setFormatIsSelectAll(bool state) {
    for (bool& ticked : m_relatedFormatList)
        ticked = state;
}

void DefaultAssociationData::saveRelatedFormatList() {
    // An empty table is never stored and changes no defaults.
    if (m_relatedFormatList.isEmpty())
        return;
    storeTable();
    const bool anyTicked = std::any_of(m_relatedFormatList.cbegin(), m_relatedFormatList.cend(),
                                       [](bool ticked) { return ticked; });
    // Any tick claims the ticked types and gives back the unticked ones; with none ticked, types
    // are given back only if the option was on, so nothing is written when nothing was ever
    // claimed.
    if (anyTicked)
        saveDefaultAppOption(true);
    else if (getDefaultAppOption())
        saveDefaultAppOption(false);
}

bool DefaultAssociationData::getDefaultAppOption() const {
    return platform::Defaults::standard().value(kOptionKey).toBool();
}

void DefaultAssociationData::saveDefaultAppOption(bool option) {
    if (option) {
        setDefaultAppWithList(m_relatedFormatList);
        storeTable();
    } else {
        // A copy with every tick cleared gives back every type the table reaches, while the stored
        // table keeps the user's ticks.
        FormatList untickedAll = m_relatedFormatList;
        for (bool& ticked : untickedAll)
            ticked = false;
        setDefaultAppWithList(untickedAll);
    }
    platform::Defaults::standard().setValue(kOptionKey, option);
}

// Several extensions share a type ("zip" and "zipx", "wim" and "SWM"): a tick on any of them
// claims it, and only when all of them are unticked is it given back, so that the table's order
// never decides.
void DefaultAssociationData::setDefaultAppWithList(const FormatList& list) {
    QMap<QString, bool> wanted;
    QMap<QString, QMimeType> types;
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        const QMimeType type = typeWithFilenameExtension(it.key());
        if (!type.isValid()) {
            qCInfo(lcAssociation).noquote()
                << QStringLiteral("extension:%1 type is nil").arg(it.key());
            continue;
        }
        types.insert(type.name(), type);
        // For example "zip" ticked and "zipx" unticked map to the same type name, so wanted stays
        // true and the type is claimed once.
        wanted[type.name()] = wanted.value(type.name()) || it.value();
    }
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        if (it.value())
            setDefaultAppForContentTypeDmg(types.value(it.key()));
        else
            cancelDefaultAppForContentTypeDmg(types.value(it.key()));
    }
}

bool DefaultAssociationData::setDefaultAppForContentTypeDmg(const QMimeType& type) {
    if (!type.isValid())
        return false;
    // Already the default: nothing is written.
    if (isDefaultApp(type))
        return true;
    // The own desktop entries are installed before they are named as default.
    DesktopRegistry::installOwnEntries();
    if (!DesktopRegistry::setDefaultHandler(type.name(), DesktopRegistry::kOwnId)) {
        qCWarning(lcAssociation).noquote()
            << QStringLiteral("error:cannot write %1").arg(MimeAppsList::userFilePath());
        return false;
    }
    return true;
}

bool DefaultAssociationData::cancelDefaultAppForContentTypeDmg(const QMimeType& type) {
    if (!type.isValid())
        return false;
    // Not ours: nothing to give back.
    if (!isDefaultApp(type))
        return true;
    const QStringList handlers = DesktopRegistry::systemHandlers(type.name());
    // The first system handler other than this application replaces it.
    const auto replacement =
        std::find_if(handlers.cbegin(), handlers.cend(),
                     [](const QString& id) { return id != DesktopRegistry::kOwnId; });
    // Without another application for the type, giving it back would leave it with none.
    if (replacement == handlers.cend())
        return true;
    if (!DesktopRegistry::setDefaultHandler(type.name(), *replacement)) {
        qCWarning(lcAssociation).noquote()
            << QStringLiteral("error:cannot write %1").arg(MimeAppsList::userFilePath());
        return false;
    }
    return true;
}

bool DefaultAssociationData::isDefaultAppForCompressFile() const {
    // Main formats missing from the table are not checked, so an empty table answers true.
    for (const QString& format : kMainFormats) {
        if (m_relatedFormatList.contains(format) &&
            !isDefaultApp(typeWithFilenameExtension(format)))
            return false;
    }
    return true;
}

QMimeType DefaultAssociationData::typeWithFilenameExtension(const QString& extension) {
    QString lower = extension.toLower();
    // The split name is looked up as "001", the first part's extension.
    if (lower == QLatin1String("split"))
        lower = QStringLiteral("001");
    // A made-up file name lets the database match by extension alone; an extension it does not
    // know gives an invalid type.
    const QList<QMimeType> matches =
        QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + lower);
    if (matches.isEmpty())
        return {};
    // An extension several types share (".vhd" is also VHDL source) means the archive type.
    const QStringList ours = DesktopRegistry::ownTypes();
    for (const QMimeType& type : matches) {
        if (ours.contains(type.name()))
            return type;
    }
    return matches.constFirst();
}

bool DefaultAssociationData::isDefaultApp(const QMimeType& type) {
    // An invalid type is never reported as ours.
    return type.isValid() &&
           DesktopRegistry::defaultHandler(type.name()) == DesktopRegistry::kOwnId;
}

void DefaultAssociationData::storeTable() const {
    // Converted to a QVariantMap for Defaults; loadRelatedFormatList reads it back with toMap and
    // toBool.
    QVariantMap table;
    for (auto it = m_relatedFormatList.constBegin(); it != m_relatedFormatList.constEnd(); ++it)
        table.insert(it.key(), it.value());
    platform::Defaults::standard().setValue(kTableKey, table);
}
