// The check box of the setting "Automatically open the folder after decompression", as every
// place that shows it needs it: it starts with the stored value, stores what the user ticks and
// tells the other places, and follows a change made in another place whenever it is on screen.
#pragma once

#include <QCheckBox>
#include <QPointer>

class AutoOpenFolderCheckBox : public QCheckBox {
    Q_OBJECT

public:
    // The controller is named as the one whose check box changed.
    explicit AutoOpenFolderCheckBox(QObject* controller, QWidget* parent = nullptr);

    void reload();
    void autoOpenDirectoryButtonClicked(bool checked);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QObject> m_controller;
};
