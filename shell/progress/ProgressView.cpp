#include "ProgressView.h"

#include "ui_ProgressView.h"

#include <cmath>

ProgressView::ProgressView(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::ProgressView>()) {
    m_ui->setupUi(this);
    // Speed and time arrive after the window is up; their line is there from the start, so the
    // window does not grow under the user's eyes.
    for (QLabel* label : {m_ui->speedLabel, m_ui->remainTimeLabel})
        label->setMinimumHeight(label->fontMetrics().height());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void ProgressView::showProgress(double percent, const QString& speed, const QString& remain) {
    m_ui->progressLabel->setText(QString::asprintf("%.0f%%", percent));
    m_ui->speedLabel->setText(speed);
    m_ui->remainTimeLabel->setText(remain);
    m_ui->progressIndicator->setValue(static_cast<int>(std::lround(percent)));
}

ProgressView::~ProgressView() = default;

QLabel* ProgressView::titleLabel() const {
    return m_ui->titleLabel;
}

QLabel* ProgressView::subTitleLabel() const {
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
