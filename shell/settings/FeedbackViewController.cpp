/*
 * Builds the feedback form in code: a text area, a contact type with its value, and a submit
 * button. Submitting first checks that both texts are filled in, then asks a reporter whether
 * sending is possible; only when it is ready are the feedback and contact handed to the client,
 * followed by a thank-you alert. In every other case an alert says why nothing was sent.
 */
#include "FeedbackViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "PrimaryButton.h"
#include "QorAlert.h"
#include "RavikClient.h"
#include "RavikReporter.h"

FeedbackViewController::FeedbackViewController(LayoutResource::Key)
    : m_feedbackMessage(new QPlainTextEdit(this)), m_contactMessage(new QLineEdit(this)),
      m_modeButton(new QComboBox(this)), m_confirmButton(new PrimaryButton(tr("提交"), this)) {
    setObjectName(QStringLiteral("FeedbackViewController"));
    m_feedbackMessage->setObjectName(QStringLiteral("feedbackMessage"));
    m_feedbackMessage->setPlaceholderText(tr("请描述您遇到的问题或建议"));
    // Tab moves to the next field instead of inserting a tab character into the feedback.
    m_feedbackMessage->setTabChangesFocus(true);
    m_contactMessage->setObjectName(QStringLiteral("contactMessage"));
    m_modeButton->setObjectName(QStringLiteral("modeButton"));
    m_modeButton->addItems({tr("QQ"), tr("手机号"), tr("邮箱"), tr("微信")});
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    // Run once before the connection so the first item already has its placeholder: "QQ" gives
    // "请输入您的QQ".
    updateContactPlaceholder();
    connect(m_modeButton, &QComboBox::currentIndexChanged, this,
            &FeedbackViewController::updateContactPlaceholder);
    connect(m_confirmButton, &QPushButton::clicked, this,
            &FeedbackViewController::confirmButtonClicked);

    auto* contact = new QHBoxLayout;
    contact->addWidget(m_modeButton);
    // The contact field takes the spare width while the type box keeps its own size.
    contact->addWidget(m_contactMessage, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirmButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(new QLabel(tr("反馈内容"), this));
    layout->addWidget(m_feedbackMessage, 1);
    layout->addWidget(new QLabel(tr("联系方式"), this));
    layout->addLayout(contact);
    layout->addLayout(buttons);
}

void FeedbackViewController::updateContactPlaceholder() {
    m_contactMessage->setPlaceholderText(tr("请输入您的%1").arg(m_modeButton->currentText()));
}

void FeedbackViewController::confirmButtonClicked() {
    const QString feedback = m_feedbackMessage->toPlainText();
    const QString contact = m_contactMessage->text();
    // Feedback is checked first, so with both empty only its alert shows; text of spaces alone is
    // not empty and passes.
    if (feedback.isEmpty())
        return QorAlert::alertMessage(tr("请输入反馈内容"), this);
    if (contact.isEmpty())
        return QorAlert::alertMessage(tr("请留下联系方式"), this);
    // A fresh reporter is asked on each submit, so a setting changed since the form opened counts.
    switch (RavikReporter().State()) {
    case RavikReporter::Readiness::SwitchedOff:
        return QorAlert::alertMessage(tr("反馈未发送"),
                                      tr("“发送使用统计”已关闭，反馈也不会发送。可在设置中心的"
                                         "基本设置中打开它。"),
                                      this);
    case RavikReporter::Readiness::NotConfigured:
        return QorAlert::alertMessage(tr("反馈未发送"), tr("本机没有配置反馈的收集地址。"), this);
    case RavikReporter::Readiness::Ready:
        break;
    }
    // The fields are not cleared, so the same text remains after submitting.
    RavikClient::ReportFeedBack(feedback, contact);
    QorAlert::alertMessage(tr("已提交，稍候客服将与您联系"), this);
}
