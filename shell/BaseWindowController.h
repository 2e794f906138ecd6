// The base of every dialog window: made from the layout resource under its class name, the same
// window behaviour for all, and its birth and death announced (DialogAnnouncer) so that the
// application's registry of open dialogs can keep it alive and know when to end.
#pragma once

#include <QDialog>
#include <QString>

#include "LayoutResource.h"

class BaseWindowController : public QDialog {
    Q_OBJECT

public:
    // The dialog of that class from the layout resource, loaded and registered; a class the
    // resource does not hold does not compile.
    template <typename Dialog>
    requires LayoutResource::holds<Dialog>
    static Dialog* initWithDialogName() {
        Dialog* dialog = LayoutResource::instantiate<Dialog>();
        static_cast<BaseWindowController*>(dialog)->windowDidLoad();
        dialog->notificationAddDialog();
        return dialog;
    }

    // Both take effect after the caller's current event.
    void showDialog();
    // A dialog that was never shown leaves the registry at once.
    void closeDialog();

    void notificationAddDialog();
    void notificationRemoveDialog();

    void hideZoomButton();
    void hideMiniaturizeButton();
    void hideCloseButton();
    void hideTitlebar();

protected:
    explicit BaseWindowController(QWidget* parent = nullptr);

    // Called once the controller is made, before it is registered.
    virtual void windowDidLoad();
    virtual void windowWillClose();

    // Where the window appears when it is shown: by default in the middle of the window it belongs
    // to (its parent), or of the screen for a window of its own.
    virtual void placeWindow();

    // Every way a dialog window ends (its close button, Escape, a confirm) comes through here.
    void done(int result) override;
    // Every way a dialog window is shown (showDialog, a modal run) comes through here.
    void setVisible(bool visible) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void removeTitleBarHint(Qt::WindowType hint);
};
