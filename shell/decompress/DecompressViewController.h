// The extraction page of the main window: the user gathers archives (and only archives), chooses
// where they go, and starts one extraction per ticked archive, each into a folder named after it.
#pragma once

#include "GatheringViewController.h"
#include "LayoutResource.h"

class AutoOpenFolderCheckBox;
class QPushButton;

class DecompressViewController : public GatheringViewController {
    Q_OBJECT

public:
    explicit DecompressViewController(LayoutResource::Key);

    AutoOpenFolderCheckBox* autoOpenFile() const { return m_autoOpenFile; }
    QPushButton* startDeompressButton() const { return m_startDeompressButton; }

    void startDeompressButtonClicked();
    // The chosen folder, else the folder of the first listed archive.
    void refreshFilePath() override;

protected:
    QString refusalOf(const QList<QUrl>& urls) const override;
    void refreshControls(bool hasItems) override;
    void textShouldEndEditing(const QString& text) override;
    QString folderToOpen(const QString& fieldText) const override { return fieldText; }

private:
    AutoOpenFolderCheckBox* m_autoOpenFile;
    QPushButton* m_startDeompressButton;
};
