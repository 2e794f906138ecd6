/*
 * Builds the body of a progress window from the designer form and keeps its labels in step with
 * three pieces of state: paused, waiting on another window's question, and the destination. Each
 * setter stores its part and recomputes the subtitle through showSubtitle, while showProgress
 * fills in the figures. At the end showReport swaps the running widgets for a message, a list of
 * items and a close button. The close button stays hidden until then, which is what
 * isShowingReport tests.
 */
#include "ProgressView.h"

#include "ElidedLabel.h"
#include "ui_ProgressView.h"

#include <QListWidget>
#include <cmath>

namespace {

// Rows of the report seen at once: enough to read a few failures without scrolling, small enough
// for the window to fit a screen at twice the scale.
constexpr int kReportRows = 10;

} // namespace

ProgressView::ProgressView(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::ProgressView>()) {
    m_ui->setupUi(this);
    // Speed and time arrive after the window is up, and hide while paused; their line is there
    // all along, so the window neither grows nor shrinks under the user's eyes.
    for (QLabel* label : {m_ui->speedLabel, m_ui->remainTimeLabel}) {
        // A minimum of one line's height keeps the row from collapsing while both labels are still
        // empty.
        label->setMinimumHeight(label->fontMetrics().height());
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    m_ui->progressIndicator->setAccessibleName(tr("进度"));
    m_ui->progressIndicator->setToolTip(tr("进度"));
    // The button's text and names follow m_paused, which is false at construction, so the button
    // starts as pause.
    showPauseButton();
    buildCancelButton();
    buildReportArea();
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
    // Resuming shows nothing by itself: the labels come back with the next showProgress.
    if (paused) {
        m_ui->speedLabel->hide();
        m_ui->remainTimeLabel->hide();
    }
    showSubtitle();
    showPauseButton();
}

void ProgressView::setWaitingForQuestion(bool waiting) {
    m_waiting = waiting;
    // Both flags must be clear for the figures to show, so ending a wait during a pause leaves
    // them hidden.
    m_ui->speedLabel->setVisible(!waiting && !m_paused);
    m_ui->remainTimeLabel->setVisible(!waiting && !m_paused);
    showSubtitle();
}

void ProgressView::showSubtitle() {
    // Pause wins over the wait, and the wait over the destination; a destination only adds to the
    // running subtitle. Given two strings, arg fills %1 with the subtitle and %2 with a literal %1
    // in one pass, so a subtitle of "Compressing" gives "Compressing → %1".
    if (m_paused)
        m_ui->subTitleLabel->setTextWithName(tr("已暂停"));
    else if (m_waiting)
        m_ui->subTitleLabel->setTextWithName(tr("正在等待另一个窗口中的问题"));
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
    // %.0f rounds, so 42.6 shows "43%", the same as lround gives the bar.
    m_ui->progressLabel->setText(QString::asprintf("%.0f%%", percent));
    m_ui->speedLabel->setText(speed);
    m_ui->remainTimeLabel->setText(remain);
    m_ui->progressIndicator->setValue(static_cast<int>(std::lround(percent)));
    // A progress posted before the pause or the wait took hold says nothing new.
    if (!m_paused && !m_waiting) {
        m_ui->speedLabel->show();
        m_ui->remainTimeLabel->show();
    }
}

void ProgressView::buildCancelButton() {
    m_cancelButton = new QPushButton(tr("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAccessibleName(tr("取消此操作"));
    m_cancelButton->setToolTip(tr("取消此操作"));
    // Copying the confirm button's minimum size and style sheet makes the two buttons match.
    m_cancelButton->setMinimumSize(m_ui->confirmButton->minimumSize());
    m_cancelButton->setStyleSheet(m_ui->confirmButton->styleSheet());
    m_ui->buttonLayout->addWidget(m_cancelButton);
    // Tab moves focus from the confirm button to this one.
    setTabOrder(m_ui->confirmButton, m_cancelButton);
}

void ProgressView::buildReportArea() {
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setWordWrap(true);
    // Lets the user select and copy the message.
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messageLabel->setStyleSheet(QStringLiteral("color: #1f1f1f;"));
    m_reportList = new QListWidget(this);
    m_reportList->setObjectName(QStringLiteral("reportList"));
    // Thousands of rows stay quick only when the list need not measure each one.
    m_reportList->setUniformItemSizes(true);
    // Middle elision keeps both the start and the end of a long path visible; the full text is in
    // each row's tooltip.
    m_reportList->setTextElideMode(Qt::ElideMiddle);
    m_reportList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_reportList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_reportList->setAccessibleName(tr("出错的项目"));
    const int frame = 2 * m_reportList->frameWidth();
    // With kReportRows at 10, a line spacing of 16 and a frame width of 1, the height is 160 + 2 +
    // 20 = 182 pixels; the last term allows two pixels for each row.
    m_reportList->setFixedHeight(kReportRows * m_reportList->fontMetrics().lineSpacing() + frame +
                                 kReportRows * 2);
    // Each widget goes in at the index the button layout has at that moment, so the message lands
    // above the list and both sit above the buttons.
    m_ui->mainLayout->insertWidget(m_ui->mainLayout->indexOf(m_ui->buttonLayout), m_messageLabel);
    m_ui->mainLayout->insertWidget(m_ui->mainLayout->indexOf(m_ui->buttonLayout), m_reportList);
    m_closeButton = new QPushButton(tr("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setMinimumSize(m_ui->confirmButton->minimumSize());
    m_closeButton->setStyleSheet(m_ui->confirmButton->styleSheet());
    m_ui->buttonLayout->addWidget(m_closeButton);
    // The report widgets stay hidden until showReport.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_messageLabel), static_cast<QWidget*>(m_reportList),
          static_cast<QWidget*>(m_closeButton)})
        widget->hide();
}

void ProgressView::showReport(const QString& title, const QString& message,
                              const QStringList& items) {
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->subTitleLabel), static_cast<QWidget*>(m_ui->progressLabel),
          static_cast<QWidget*>(m_ui->progressIndicator), static_cast<QWidget*>(m_ui->speedLabel),
          static_cast<QWidget*>(m_ui->remainTimeLabel), static_cast<QWidget*>(m_ui->confirmButton),
          static_cast<QWidget*>(m_cancelButton)})
        widget->hide();
    // The line of speed and time is kept while running; a report has no use for it.
    for (QLabel* label : {m_ui->speedLabel, m_ui->remainTimeLabel}) {
        QSizePolicy policy = label->sizePolicy();
        // Without this, the hidden figure labels would still hold their line in the report.
        policy.setRetainSizeWhenHidden(false);
        label->setSizePolicy(policy);
    }
    m_ui->titleLabel->setText(title);
    m_messageLabel->setText(message);
    m_messageLabel->setVisible(!message.isEmpty());
    // Clearing first makes a second report replace the first instead of adding to it.
    m_reportList->clear();
    m_reportList->addItems(items);
    for (int row = 0; row < m_reportList->count(); ++row)
        m_reportList->item(row)->setToolTip(items.at(row));
    // An empty list is hidden, leaving only the message.
    m_reportList->setVisible(!items.isEmpty());
    m_closeButton->show();
    m_closeButton->setDefault(true);
    m_closeButton->setFocus();
}

bool ProgressView::isShowingReport() const {
    // isHidden follows the explicit hide and show, so the answer holds even while the window
    // itself is not on screen.
    return !m_closeButton->isHidden();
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
