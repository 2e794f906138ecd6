// The compression options dialog, opened for items chosen outside the main window: it proposes
// the archive's path, lets the user choose how to compress, starts the compression in a progress
// window and closes.
#pragma once

#include <QString>
#include <QStringList>

#include "BaseWindowController.h"

class CreateCompressView;

class CreateCompressDialog : public BaseWindowController {
    Q_OBJECT

public:
    explicit CreateCompressDialog(LayoutResource::Key);

    CreateCompressView* view() const { return m_view; }

    // The archive of the items goes to that folder.
    void setPath(const QString& path, const QStringList& files);

protected:
    // Without the minimise button, with the options panel folded.
    void windowDidLoad() override;

private:
    CreateCompressView* m_view;
};
