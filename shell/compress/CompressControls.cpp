/*
 * Builds the controls both compression places share and reads them back. The three check buttons
 * are not auto-exclusive, so showChoice alone keeps exactly one of them on, and choice reads which
 * one that is. showPreset and showsPreset work from the same preset rows in CompressOptions, which
 * lets a place tell when the user has moved a pop-up off the choice's preset. startOf turns the
 * rows the pop-ups stand at into a CompressOptions::Start, and askPassword updates the caller's
 * password and encryptNames from the password dialog.
 */
#include "CompressControls.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "BaseWindowController.h"
#include "CompressChoices.h"
#include "OCUtil.h"
#include "PasswordDialog.h"
#include "PasswordView.h"

namespace {

// The pop-up is cleared first so no old title stays. The first new title is then selected, so the
// pop-up stands at the new list's first row rather than where the old list stood.
void refill(QComboBox* popUp, const QStringList& titles) {
    popUp->clear();
    popUp->addItems(titles);
    popUp->setCurrentIndex(0);
}

// The object name comes from the place's Names, so each place gives the same control its own name.
QComboBox* makePopUp(QWidget* parent, const char* name, const QStringList& titles) {
    auto* popUp = new QComboBox(parent);
    popUp->setObjectName(QString::fromLatin1(name));
    refill(popUp, titles);
    return popUp;
}

// Each button takes the keyboard's Tab on its own; the choice keeps exactly one on.
QRadioButton* makeCheckButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoExclusive(false);
    return button;
}

} // namespace

CompressControls CompressControls::create(QWidget* parent, const Names& names) {
    CompressControls controls;
    controls.faster = makeCheckButton(parent, names.faster, CompressOptions::tr("快速压缩"));
    controls.minimum = makeCheckButton(parent, names.minimum, CompressOptions::tr("最小体积"));
    controls.custom = makeCheckButton(parent, names.custom, CompressOptions::tr("自定义"));
    // The format pop-up starts with the single-file list, which holds every format; each place
    // refills it for what it compresses.
    controls.format = makePopUp(parent, names.format, OCUtil::compressFormat(true));
    controls.format->setAccessibleName(CompressOptions::tr("压缩格式"));
    controls.level = makePopUp(parent, names.level, OCUtil::compressType());
    controls.level->setAccessibleName(CompressOptions::tr("压缩级别"));
    controls.volume = makePopUp(parent, names.volume, OCUtil::compressSubSection());
    controls.volume->setAccessibleName(CompressOptions::tr("分卷大小"));
    controls.password = new QPushButton(parent);
    controls.password->setObjectName(QString::fromLatin1(names.password));
    // The starting state is fast with its preset and no password. The preset is set only after all
    // three pop-ups are filled, because it selects rows in them.
    controls.showPassword(QString());
    controls.showChoice(CompressOptions::Choice::Faster);
    controls.showPreset(CompressOptions::Choice::Faster);
    return controls;
}

// Fast wins if more than one button is on, and with none on the choice reads as custom.
CompressOptions::Choice CompressControls::choice() const {
    if (faster->isChecked())
        return CompressOptions::Choice::Faster;
    return minimum->isChecked() ? CompressOptions::Choice::Minimum
                                : CompressOptions::Choice::Custom;
}

void CompressControls::showChoice(CompressOptions::Choice choice) const {
    faster->setChecked(choice == CompressOptions::Choice::Faster);
    minimum->setChecked(choice == CompressOptions::Choice::Minimum);
    custom->setChecked(choice == CompressOptions::Choice::Custom);
}

void CompressControls::showPreset(CompressOptions::Choice choice) const {
    format->setCurrentIndex(CompressOptions::presetFormatIndex(choice));
    level->setCurrentIndex(CompressOptions::kStandardLevelIndex);
    volume->setCurrentIndex(CompressOptions::kSingleVolumeIndex);
}

// For example, minimum's preset is the format at row 1, the level at row 3 and the volume at row
// 0; moving any one of them makes this false.
bool CompressControls::showsPreset(CompressOptions::Choice choice) const {
    return choice != CompressOptions::Choice::Custom &&
           format->currentIndex() == CompressOptions::presetFormatIndex(choice) &&
           level->currentIndex() == CompressOptions::kStandardLevelIndex &&
           volume->currentIndex() == CompressOptions::kSingleVolumeIndex;
}

void CompressControls::refillFormats(const QStringList& formats) const {
    refill(format, formats);
}

// The titles are read back from the pop-up itself, so a typed path is checked against exactly the
// formats on offer after any refill.
QStringList CompressControls::formats() const {
    QStringList titles;
    for (int i = 0; i < format->count(); ++i)
        titles << format->itemText(i);
    return titles;
}

CompressOptions::Start CompressControls::startOf(const QString& archivePath,
                                                 const QStringList& files,
                                                 const QString& passwordText) const {
    // The level and volume are looked up by row in the CompressChoices tables: a level pop-up at
    // row 3 gives levels()[3].level. Names are hidden only when encryptNames is still on and the
    // current format can hide them.
    const CompressSettings settings{
        CompressChoices::levels()[level->currentIndex()].level,
        CompressChoices::volumes()[volume->currentIndex()].bytes, passwordText, false,
        encryptNames && CompressChoices::hidesNames(format->currentText())};
    return {choice(), archivePath, files, settings};
}

void CompressControls::askPassword(QString& password) {
    auto* dialog = BaseWindowController::initWithDialogName<PasswordDialog>();
    // This is worked out once, before the dialog opens. The callback then takes the dialog's name
    // choice only when it was offered, and leaves encryptNames as it was otherwise.
    const bool offered = CompressChoices::hidesNames(format->currentText());
    dialog->view()->offerNameEncryption(offered, encryptNames);
    dialog->showDialog([this, &password, dialog, offered](const QString& entry) {
        // Any result but Accepted leaves both the password and encryptNames untouched.
        if (dialog->result() != QDialog::Accepted)
            return;
        password = entry;
        if (offered)
            encryptNames = dialog->view()->encryptNames();
    });
    showPassword(password);
}

void CompressControls::showPassword(const QString& current) const {
    password->setText(current.isEmpty() ? CompressOptions::tr("设置密码")
                                        : CompressOptions::tr("已设置密码"));
}

// The sender is matched by pointer against the three buttons.
std::optional<CompressOptions::Choice> CompressControls::choiceOf(const QObject* button) const {
    if (button == faster)
        return CompressOptions::Choice::Faster;
    if (button == minimum)
        return CompressOptions::Choice::Minimum;
    if (button == custom)
        return CompressOptions::Choice::Custom;
    return std::nullopt;
}
