// Which archive types Qorvex should be the desktop's default application for, one tick per
// extension: the user's wish, stored in the defaults, and its application to the desktop's
// registry (claiming a type, or giving it back to a system application).
#pragma once

#include <QMap>
#include <QMimeType>
#include <QString>
#include <QStringList>

class DefaultAssociationData {
    Q_DISABLE_COPY_MOVE(DefaultAssociationData)

public:
    using FormatList = QMap<QString, bool>;

    static const QString kOptionKey;
    static const QString kTableKey;

    static DefaultAssociationData& sharedInstance();

    // The table becomes the default one.
    void initRelatedFormatList();
    // The stored table, each tick of a type another application has taken since unticked.
    void loadRelatedFormatList();
    // The extensions, in the order they are shown.
    static QStringList getRelatedFormatKeyList();

    const FormatList& relatedFormatList() const { return m_relatedFormatList; }
    void setRelatedFormatKey(const QString& key, bool state);
    bool getRelatedFormatStateFromKey(const QString& key) const;
    bool getFormatIsSelectAll() const;
    void setFormatIsSelectAll(bool state);
    // Stores the table and applies it; an empty table does nothing.
    void saveRelatedFormatList();

    bool getDefaultAppOption() const;
    // On: applies and stores the table. Off: gives every type back, the ticks kept.
    void saveDefaultAppOption(bool option);
    void setDefaultAppWithList(const FormatList& list);

    // Both true when the type is (or stays) as asked, false for no type or a failed write.
    bool setDefaultAppForContentTypeDmg(const QMimeType& type);
    bool cancelDefaultAppForContentTypeDmg(const QMimeType& type);

    // True when Qorvex is the default for those of 7z, rar and zip the table holds.
    bool isDefaultAppForCompressFile() const;

    // The type the desktop gives files with that extension; invalid for an extension it knows no
    // type for (a "dynamic" type).
    static QMimeType typeWithFilenameExtension(const QString& extension);

private:
    DefaultAssociationData() = default;

    static bool isDefaultApp(const QMimeType& type);
    void storeTable() const;

    FormatList m_relatedFormatList;
};
