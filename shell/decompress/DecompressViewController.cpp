/*
 * Adds the extraction page's own parts to the gathering base: its titles, the auto-open box and
 * the start button in the options area, the rule that only archives are accepted, and how the path
 * field and start behave. The base calls the overrides. Start takes the archives from the file
 * list and the folder from the field, checks write access, then extracts each archive.
 */
#include "DecompressViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AutoOpenFolderCheckBox.h"
#include "DecompressLauncher.h"
#include "OCUtil.h"
#include "PrimaryButton.h"

DecompressViewController::DecompressViewController(LayoutResource::Key)
    : m_autoOpenFile(new AutoOpenFolderCheckBox(this, optionsArea())),
      m_startDeompressButton(new PrimaryButton(tr("立即解压"), optionsArea())) {
    mainTitle()->setText(tr("一键高速解压，71种压缩格式支持"));
    setEmptyStateImage(QStringLiteral("compressImage"));
    pathTitle()->setText(tr("解压到："));
    filePathLabel()->setAccessibleName(tr("解压到"));
    m_autoOpenFile->setObjectName(QStringLiteral("autoOpenFile"));
    m_startDeompressButton->setObjectName(QStringLiteral("startDeompressButton"));
    connect(m_startDeompressButton, &QPushButton::clicked, this,
            &DecompressViewController::startDeompressButtonClicked);
    startOnEnter(m_startDeompressButton);
    auto* layout = new QHBoxLayout(optionsArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_autoOpenFile);
    layout->addStretch(1);
    layout->addWidget(m_startDeompressButton);
    refreshView();
}

QString DecompressViewController::refusalOf(const QList<QUrl>& urls) const {
    // A null QString accepts the drop; a drop containing anything other than compressed files gets
    // the refusal text.
    return OCUtil::isAllCompressFiles(urls) ? QString() : tr("此界面应导入压缩文件");
}

void DecompressViewController::refreshControls(bool hasItems) {
    m_autoOpenFile->setEnabled(hasItems);
}

void DecompressViewController::refreshFilePath() {
    // With nothing listed, the field is emptied whatever folder was chosen before.
    if (fileList().isEmpty()) {
        showInPathField(QString());
        return;
    }
    // Until a folder is chosen, the field shows the first listed item's filePath.
    showInPathField(expectArchiveFilePath().isEmpty() ? fileList().constFirst()->filePath()
                                                      : expectArchiveFilePath());
}

void DecompressViewController::textShouldEndEditing(const QString& text) {
    if (OCUtil::isValidPath(text)) {
        setExpectArchiveFilePath(text);
        return;
    }
    showAlertMessage(tr("请填入正确路径"), text);
    // The stored choice stays as it was, and the field goes back to it, or to the first item's
    // path.
    refreshFilePath();
}

void DecompressViewController::startDeompressButtonClicked() {
    const QStringList archives = OCUtil::getFilesPath(fileList());
    // With nothing to extract, an alert is shown and neither the access check nor any job runs.
    if (archives.isEmpty()) {
        showAlertMessage(tr("未选择待解压的文件"));
        return;
    }
    const QString destination = filePathLabel()->text();
    if (DecompressLauncher::confirmAccess(destination, window()))
        DecompressLauncher::extractEach(destination, archives, m_autoOpenFile->isChecked());
}
