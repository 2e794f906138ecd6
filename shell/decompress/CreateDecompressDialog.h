// The extraction options dialog, opened for an extract-to request of the file manager and for
// entries chosen in the file manager page: it proposes where the archives go and starts one
// progress window per archive (or one for the entries), then closes itself.
#pragma once

#include <QString>
#include <QStringList>

#include "BaseWindowController.h"

class CreateDecompressView;

class CreateDecompressDialog : public BaseWindowController {
    Q_OBJECT

public:
    explicit CreateDecompressDialog(LayoutResource::Key);

    CreateDecompressView* view() const { return m_view; }

    // Each archive into its own folder under the path less its extension.
    void setPath(const QString& path, const QStringList& files);
    // Only the entries of the archive, into a new folder named after the archive (less its
    // extension) under the path less its extension.
    void setPath(const QString& path, const QString& file, const QStringList& subFiles);

protected:
    void windowDidLoad() override;

private:
    // "/u/release.2024" gives "/u/release"; a path without extension stays as it is.
    static QString withoutExtension(const QString& path);

    CreateDecompressView* m_view;
};
