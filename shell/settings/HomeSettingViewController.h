// The general settings page: opening the output folder after an extraction, whether Qorvex is
// the default application for archives, and the formats it should be the default for. Format
// ticks wait for the confirm button; the other two apply at once.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "LayoutResource.h"

class AutoOpenFolderCheckBox;
class FormatCollectionViewItem;
class QAbstractButton;
class QCheckBox;
class QPushButton;
class UsageStatisticsCheckBox;

class HomeSettingViewController : public QWidget {
    Q_OBJECT

public:
    explicit HomeSettingViewController(LayoutResource::Key);

    AutoOpenFolderCheckBox* autoOpenDirectory() const { return m_autoOpenDirectory; }
    UsageStatisticsCheckBox* usageStatistics() const { return m_usageStatistics; }
    QCheckBox* defaultAssociation() const { return m_defaultAssociation; }
    QCheckBox* selectAll() const { return m_selectAll; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    const QList<FormatCollectionViewItem*>& formatCells() const { return m_formatCells; }
    const QStringList& formatList() const { return m_formatList; }

    void reloadFormatList();
    void buttonClicked(QAbstractButton* sender);

private:
    QWidget* makeFormatGrid();

    AutoOpenFolderCheckBox* m_autoOpenDirectory;
    UsageStatisticsCheckBox* m_usageStatistics;
    QCheckBox* m_defaultAssociation;
    QCheckBox* m_selectAll;
    QPushButton* m_confirmButton;
    QStringList m_formatList;
    QList<FormatCollectionViewItem*> m_formatCells;
};
