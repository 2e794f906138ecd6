// The context-menu page of the settings: one switch per item the file managers offer. A change
// applies at once: the shared list the extensions read is written, and so are the static menus
// of Dolphin and Thunar, which cannot ask.
#pragma once

#include <QCheckBox>
#include <QMap>
#include <QWidget>

#include "FileManagerAction.h"
#include "LayoutResource.h"

class RightClickSettingViewController : public QWidget {
    Q_OBJECT

public:
    // Every switch shows its stored value; a missing one is stored as on.
    explicit RightClickSettingViewController(LayoutResource::Key);

    QCheckBox* checkBoxFor(FileManagerAction action) const { return m_checkBoxes.value(action); }
    void buttonClicked(FileManagerAction action, bool checked);

private:
    QMap<FileManagerAction, QCheckBox*> m_checkBoxes;
};
