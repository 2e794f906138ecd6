#include "DecompressViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AutoOpenFolderCheckBox.h"
#include "DecompressLauncher.h"
#include "OCUtil.h"

DecompressViewController::DecompressViewController(LayoutResource::Key)
    : m_autoOpenFile(new AutoOpenFolderCheckBox(this, optionsArea())),
      m_startDeompressButton(new QPushButton(tr("立即解压"), optionsArea())) {
    mainTitle()->setText(tr("一键高速解压，71种压缩格式支持"));
    pathTitle()->setText(tr("解压到："));
    filePathLabel()->setAccessibleName(tr("解压到"));
    m_autoOpenFile->setObjectName(QStringLiteral("autoOpenFile"));
    m_startDeompressButton->setObjectName(QStringLiteral("startDeompressButton"));
    // A page is no dialog: Enter presses the start button only when it has the keyboard.
    m_startDeompressButton->setAutoDefault(true);
    m_startDeompressButton->setMinimumSize(120, 34);
    m_startDeompressButton->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #2f6fe0; border-radius: 6px; padding: 4px 16px; "
        "color: #ffffff; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4b8cf7, "
        "stop:1 #2f6fe0); }\n"
        "QPushButton:pressed { background: #2a62c9; }\n"
        "QPushButton:focus { border: 2px solid #163f8f; padding: 3px 15px; }"));
    connect(m_startDeompressButton, &QPushButton::clicked, this,
            &DecompressViewController::startDeompressButtonClicked);
    auto* layout = new QHBoxLayout(optionsArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_autoOpenFile);
    layout->addStretch(1);
    layout->addWidget(m_startDeompressButton);
    refreshView();
}

QString DecompressViewController::refusalOf(const QList<QUrl>& urls) const {
    return OCUtil::isAllCompressFiles(urls) ? QString() : tr("此界面应导入压缩文件");
}

void DecompressViewController::refreshControls(bool hasItems) {
    m_autoOpenFile->setEnabled(hasItems);
}

void DecompressViewController::refreshFilePath() {
    if (fileList().isEmpty()) {
        showInPathField(QString());
        return;
    }
    showInPathField(expectArchiveFilePath().isEmpty() ? fileList().constFirst()->filePath()
                                                      : expectArchiveFilePath());
}

void DecompressViewController::textShouldEndEditing(const QString& text) {
    if (OCUtil::isValidPath(text)) {
        setExpectArchiveFilePath(text);
        return;
    }
    showAlertMessage(tr("请填入正确路径"), text);
    refreshFilePath();
}

void DecompressViewController::startDeompressButtonClicked() {
    const QStringList archives = OCUtil::getFilesPath(fileList());
    if (archives.isEmpty()) {
        showAlertMessage(tr("未选择待解压的文件"));
        return;
    }
    const QString destination = filePathLabel()->text();
    if (DecompressLauncher::confirmAccess(destination, window()))
        DecompressLauncher::extractEach(destination, archives, m_autoOpenFile->isChecked());
}
