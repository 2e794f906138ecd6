// The content of a progress window: titles, the percentage, the bar, speed and remaining time,
// the pause toggle and the cancel button; at the end of an operation that did not go wholly well,
// in their place, what went wrong, item by item, and a button to close.
#pragma once

#include <QWidget>
#include <memory>

class ElidedLabel;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace Ui {
class ProgressView;
}

class ProgressView : public QWidget {
    Q_OBJECT

public:
    explicit ProgressView(QWidget* parent = nullptr);
    ~ProgressView() override;

    QLabel* titleLabel() const;
    ElidedLabel* subTitleLabel() const;
    QLabel* progressLabel() const;
    QProgressBar* progressIndicator() const;
    QLabel* speedLabel() const;
    QLabel* remainTimeLabel() const;
    QPushButton* confirmButton() const;
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QListWidget* reportList() const { return m_reportList; }
    QPushButton* closeButton() const { return m_closeButton; }

    // The title, and the subtitle that says what runs.
    void setTitles(const QString& title, const QString& subtitle);
    // Where the output goes, after the subtitle while the operation runs.
    void setDestination(const QString& path);
    // Paused, the subtitle says so in place of what runs, and speed and time, which stand still,
    // are hidden until the first progress after resuming. The button offers the other state.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // Held behind a question of another window, the subtitle says so and speed and time, which
    // stand still, are hidden; once it is over, both come back as they were.
    void setWaitingForQuestion(bool waiting);
    bool isWaitingForQuestion() const { return m_waiting; }

    // The percentage rounded to a whole number ("37%"), the texts as they come.
    void showProgress(double percent, const QString& speed, const QString& remain);

    // The end of the operation: the title, a message of one or more lines and the items, each on
    // its own row of a list that scrolls, however many there are.
    void showReport(const QString& title, const QString& message, const QStringList& items);
    bool isShowingReport() const;

private:
    void showSubtitle();
    void showPauseButton();
    void buildCancelButton();
    void buildReportArea();

    std::unique_ptr<Ui::ProgressView> m_ui;
    QString m_runningSubtitle;
    QString m_destination;
    bool m_paused = false;
    bool m_waiting = false;
    QLabel* m_messageLabel = nullptr;
    QListWidget* m_reportList = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
