// The content of a progress window: titles, the percentage, the bar, speed and remaining time,
// and the pause toggle.
#pragma once

#include <QWidget>
#include <memory>

class QLabel;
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
    QLabel* subTitleLabel() const;
    QLabel* progressLabel() const;
    QProgressBar* progressIndicator() const;
    QLabel* speedLabel() const;
    QLabel* remainTimeLabel() const;
    QPushButton* confirmButton() const;

    // The percentage rounded to a whole number ("37%"), the texts as they come.
    void showProgress(double percent, const QString& speed, const QString& remain);

private:
    std::unique_ptr<Ui::ProgressView> m_ui;
};
