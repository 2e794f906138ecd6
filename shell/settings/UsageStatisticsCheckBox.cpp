/*
 * Shows the stored usage-statistics switch and hands each user click's new state to
 * UsageStatisticsSetting::change; setChecked here stores nothing.
 */
#include "UsageStatisticsCheckBox.h"

#include "UsageStatisticsSetting.h"

UsageStatisticsCheckBox::UsageStatisticsCheckBox(QWidget* parent)
    : QCheckBox(tr("发送使用统计"), parent) {
    setObjectName(QStringLiteral("usageStatistics"));
    setToolTip(tr("关闭后不再发送任何使用报告，反馈也无法提交"));
    setChecked(UsageStatisticsSetting::value());
    connect(this, &QCheckBox::clicked, this,
            [](bool checked) { UsageStatisticsSetting::change(checked); });
}
