// The check box of "发送使用统计" for the general page of the settings: it shows the stored switch
// and stores what the person ticks, which every report made afterwards obeys.
#pragma once

#include <QCheckBox>

class UsageStatisticsCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit UsageStatisticsCheckBox(QWidget* parent = nullptr);
};
