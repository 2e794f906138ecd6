/*
 * Wraps SetDefaultAppView in a fixed-size dialog and wires its three controls: confirm ticks 7z,
 * rar and zip in the association store and saves the default-app option, later simply closes, and
 * the no-reminder box stores its state under kNoReminderKey. offerIfDue shows the dialog only when
 * isDue finds all three of its conditions clear, and marks the day before the dialog appears.
 */
#include "SetDefaultAppDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "DefaultAssociationData.h"
#include "Defaults.h"
#include "OCUtil.h"
#include "SetDefaultAppView.h"

const QString SetDefaultAppDialog::kNoReminderKey = QStringLiteral("no_reminder_set_default_app");

SetDefaultAppDialog::SetDefaultAppDialog(LayoutResource::Key)
    : m_view(new SetDefaultAppView(this)) {
    setWindowTitle(QStringLiteral("%1 — Qorvex").arg(tr("默认解压软件")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The window takes the view's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_view->confirmButton(), &QPushButton::clicked, this,
            &SetDefaultAppDialog::confirmButtonClicked);
    connect(m_view->laterButton(), &QPushButton::clicked, this, &SetDefaultAppDialog::close);
    connect(m_view->noReminderButton(), &QCheckBox::clicked, this,
            &SetDefaultAppDialog::noReminderButtonClicked);
}

bool SetDefaultAppDialog::isDue() {
    // All three must hold at once: not already the default, not yet shown today, and no stored
    // wish not to be reminded.
    return !DefaultAssociationData::sharedInstance().isDefaultAppForCompressFile() &&
           !OCUtil::hasShownToday() &&
           !platform::Defaults::standard().value(kNoReminderKey).toBool();
}

SetDefaultAppDialog* SetDefaultAppDialog::offerIfDue() {
    if (!isDue())
        return nullptr;
    // The day is marked before the dialog is made, so the mark stands whichever way the dialog is
    // dismissed.
    OCUtil::setShowTodayFlag();
    auto* dialog = BaseWindowController::initWithDialogName<SetDefaultAppDialog>();
    dialog->showDialog();
    return dialog;
}

void SetDefaultAppDialog::confirmButtonClicked() {
    DefaultAssociationData& data = DefaultAssociationData::sharedInstance();
    // Each of the three keys is ticked in the store before the option is saved.
    for (const QString& format :
         {QStringLiteral("7z"), QStringLiteral("rar"), QStringLiteral("zip")})
        data.setRelatedFormatKey(format, true);
    data.saveDefaultAppOption(true);
    close();
}

// Unticking takes the wish back: the box says what will happen, whichever way it was left.
void SetDefaultAppDialog::noReminderButtonClicked(bool checked) {
    platform::Defaults::standard().setValue(kNoReminderKey, checked);
}
