// The content of the compression options dialog: the archive's full path with a folder chooser,
// the three choices, the format pop-up, the password, and the level and volume pop-ups on a panel
// that unfolds for the custom choice.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "CompressControls.h"

class ConcealableView;
class QAbstractButton;
class QComboBox;
class PathField;
class QPushButton;
class QRadioButton;

class CreateCompressView : public QWidget {
    Q_OBJECT

public:
    explicit CreateCompressView(QWidget* parent = nullptr);

    const QStringList& files() const { return m_files; }
    const QString& expectArchiveFilePath() const { return m_expectArchiveFilePath; }
    const QString& expectArchiveFileName() const { return m_expectArchiveFileName; }
    bool hasPassword() const { return !m_password.isEmpty(); }

    PathField* pathLabel() const { return m_pathLabel; }
    QPushButton* openDirectory() const { return m_openDirectory; }
    QRadioButton* checkButton1() const { return m_controls.faster; }
    QRadioButton* checkButton2() const { return m_controls.minimum; }
    QRadioButton* checkButton3() const { return m_controls.custom; }
    QComboBox* formatPopButton() const { return m_controls.format; }
    QComboBox* modePopButton() const { return m_controls.level; }
    QComboBox* sectionPopButton() const { return m_controls.volume; }
    QPushButton* passwordButton() const { return m_controls.password; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    ConcealableView* flodView() const { return m_flodView; }

    // The archive goes to the folder; its name comes from the one item or from the folder.
    void setPath(const QString& path, const QStringList& files);

    void checkButtonClicked(QAbstractButton* sender);
    void popButtonClicked(QComboBox* sender);
    void openDirectoryButtonClicked();
    void passwordButtonClicked();
    // The user ended an edit of the path field.
    void textShouldEndEditing(const QString& text);
    void confirmButtonClicked();
    void refreshFilePath();
    // After the caller's current event: the alert, modal over the dialog.
    void showAlertMessage(const QString& message, const QString& detail);

signals:
    // The compression has started: the dialog's work is done.
    void compressionStarted();

private:
    void layOut();
    void connectControls();
    void pathEditingFinished();

    QStringList m_files;
    QString m_expectArchiveFilePath;
    QString m_expectArchiveFileName;
    QString m_password;

    PathField* m_pathLabel = nullptr;
    QPushButton* m_openDirectory = nullptr;
    CompressControls m_controls;
    QPushButton* m_confirmButton = nullptr;
    ConcealableView* m_flodView = nullptr;
};
