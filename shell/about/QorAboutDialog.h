// The about window: the program's name and version, and the user agreement and the privacy
// policy.
#pragma once

#include "BaseWindowController.h"

class QLabel;
class QPushButton;

class QorAboutDialog : public BaseWindowController {
    Q_OBJECT

public:
    explicit QorAboutDialog(LayoutResource::Key);

    QLabel* versionLabel() const { return m_versionLabel; }
    QPushButton* licenseButton() const { return m_licenseButton; }
    QPushButton* privacyButton() const { return m_privacyButton; }

protected:
    void windowDidLoad() override;

private:
    QLabel* m_versionLabel;
    QPushButton* m_licenseButton;
    QPushButton* m_privacyButton;
};
