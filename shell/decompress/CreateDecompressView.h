// The content of the extraction options dialog: where the archives go (an editable folder and a
// chooser), the shared setting that opens the folder afterwards, and confirm.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class AutoOpenFolderCheckBox;
class QLineEdit;
class QPushButton;

class CreateDecompressView : public QWidget {
    Q_OBJECT

public:
    explicit CreateDecompressView(QWidget* parent = nullptr);

    QLineEdit* pathLabel() const { return m_pathLabel; }
    QPushButton* openDirectory() const { return m_openDirectory; }
    AutoOpenFolderCheckBox* autoOpenDirectory() const { return m_autoOpenDirectory; }
    QPushButton* confirmButton() const { return m_confirmButton; }

    const QStringList& files() const { return m_files; }
    const QStringList& subFiles() const { return m_subFiles; }
    const QString& expectArchiveFilePath() const { return m_expectArchiveFilePath; }

    // Each archive into its own folder under the proposal.
    void setArchives(const QStringList& files, const QString& proposal);
    // Only the entries of the one archive, into the proposal itself.
    void setEntries(const QString& file, const QStringList& subFiles, const QString& proposal);

    void confirmButtonClicked();
    void openDirectoryButtonClicked();
    // False keeps the edit from confirming the dialog: the text was refused and put back.
    bool textShouldEndEditing();
    void refreshFilePath();
    void showAlertMessage(const QString& message, const QString& detail);

signals:
    // The extraction has started; the dialog's work is done.
    void confirmed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setProposal(const QString& proposal);

    QStringList m_files;
    QStringList m_subFiles;
    QString m_expectArchiveFilePath;
    QLineEdit* m_pathLabel;
    QPushButton* m_openDirectory;
    AutoOpenFolderCheckBox* m_autoOpenDirectory;
    QPushButton* m_confirmButton;
};
