// The compression page of the main window: the user gathers items, chooses how to compress them
// and where the archive goes, and starts; the page keeps its list for the next archive.
#pragma once

#include <QString>

#include "CompressControls.h"
#include "GatheringViewController.h"

class QAbstractButton;
class QComboBox;
class QPushButton;
class QRadioButton;

class CompressViewController : public GatheringViewController {
    Q_OBJECT

public:
    explicit CompressViewController(LayoutResource::Key);

    const QString& expectArchiveFileName() const { return m_expectArchiveFileName; }
    bool hasPassword() const { return !m_password.isEmpty(); }

    QRadioButton* checkButton1() const { return m_controls.faster; }
    QRadioButton* checkButton2() const { return m_controls.minimum; }
    QRadioButton* checkButton3() const { return m_controls.custom; }
    QComboBox* popButton1() const { return m_controls.format; }
    QComboBox* popButton2() const { return m_controls.level; }
    QComboBox* popButton3() const { return m_controls.volume; }
    QPushButton* passwordButton() const { return m_controls.password; }
    QPushButton* startCompressButton() const { return m_startCompressButton; }

    void checkButtonClicked(QAbstractButton* sender);
    void popButtonClicked(QComboBox* sender);
    void passwordButtonClicked();
    void startCompressButtonClicked();

    // The first listed item names the archive and gives its folder unless the user chose them.
    void refreshFilePath() override;
    QString createArchiveName(const QString& path, const QString& name,
                              const QString& format) const;

protected:
    // A name already listed would collide inside the archive.
    QString refusalOf(const QList<QUrl>& urls) const override;
    void itemsRemoved() override;
    void refreshControls(bool hasItems) override;
    void textShouldEndEditing(const QString& text) override;
    QString folderToOpen(const QString& fieldText) const override;
    void viewWillDisappear() override;

private:
    void layOutOptions();
    void connectControls();
    void forgetPassword();

    CompressControls m_controls;
    QPushButton* m_startCompressButton;
    QString m_expectArchiveFileName;
    QString m_password;
};
