#include "ProgressView.h"

#include "ElidedLabel.h"
#include "ui_ProgressView.h"

#include <cmath>

ProgressView::ProgressView(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::ProgressView>()) {
    m_ui->setupUi(this);
    // Speed and time arrive after the window is up, and hide while paused; their line is there
    // all along, so the window neither grows nor shrinks under the user's eyes.
    for (QLabel* label : {m_ui->speedLabel, m_ui->remainTimeLabel}) {
        label->setMinimumHeight(label->fontMetrics().height());
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    m_ui->progressIndicator->setAccessibleName(tr("进度"));
    m_ui->progressIndicator->setToolTip(tr("进度"));
    showPauseButton();
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void ProgressView::setTitles(const QString& title, const QString& subtitle) {
    m_ui->titleLabel->setText(title);
    m_runningSubtitle = subtitle;
    showSubtitle();
}

void ProgressView::setDestination(const QString& path) {
    m_destination = path;
    showSubtitle();
}

void ProgressView::setPaused(bool paused) {
    m_paused = paused;
    if (paused) {
        m_ui->speedLabel->hide();
        m_ui->remainTimeLabel->hide();
    }
    showSubtitle();
    showPauseButton();
}

void ProgressView::showSubtitle() {
    if (m_paused)
        m_ui->subTitleLabel->setTextWithName(tr("已暂停"));
    else if (m_destination.isEmpty())
        m_ui->subTitleLabel->setTextWithName(m_runningSubtitle);
    else
        // The destination stays the label's place-holder: the label shortens it alone.
        m_ui->subTitleLabel->setTextWithName(
            tr("%1 → %2").arg(m_runningSubtitle, QStringLiteral("%1")), m_destination);
}

void ProgressView::showPauseButton() {
    QPushButton* button = m_ui->confirmButton;
    button->setText(m_paused ? tr("继续") : tr("暂停"));
    const QString action = m_paused ? tr("继续此操作") : tr("暂停此操作");
    button->setAccessibleName(action);
    button->setToolTip(action);
}

void ProgressView::showProgress(double percent, const QString& speed, const QString& remain) {
    m_ui->progressLabel->setText(QString::asprintf("%.0f%%", percent));
    m_ui->speedLabel->setText(speed);
    m_ui->remainTimeLabel->setText(remain);
    m_ui->progressIndicator->setValue(static_cast<int>(std::lround(percent)));
    // A progress posted before the pause took hold says nothing new.
    if (!m_paused) {
        m_ui->speedLabel->show();
        m_ui->remainTimeLabel->show();
    }
}

ProgressView::~ProgressView() = default;

QLabel* ProgressView::titleLabel() const {
    return m_ui->titleLabel;
}

ElidedLabel* ProgressView::subTitleLabel() const {
    return m_ui->subTitleLabel;
}

QLabel* ProgressView::progressLabel() const {
    return m_ui->progressLabel;
}

QProgressBar* ProgressView::progressIndicator() const {
    return m_ui->progressIndicator;
}

QLabel* ProgressView::speedLabel() const {
    return m_ui->speedLabel;
}

QLabel* ProgressView::remainTimeLabel() const {
    return m_ui->remainTimeLabel;
}

QPushButton* ProgressView::confirmButton() const {
    return m_ui->confirmButton;
}
