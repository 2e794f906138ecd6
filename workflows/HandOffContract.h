// What the file-manager extension and qorvex agree on: the schemes of the request URLs and the
// host that means "in place", and the hand-off list with its two keys. Whoever writes a request
// and whoever reads one spell them from here, so the two sides cannot drift apart.
#pragma once

#include <QLatin1String>
#include <QString>

class HandOffContract {
public:
    HandOffContract() = delete;

    static constexpr QLatin1String kCompressScheme{"QorCompress"};
    static constexpr QLatin1String kDecompressScheme{"QorDecompress"};
    static constexpr QLatin1String kPreviewScheme{"QorPreview"};
    // Archives double-clicked in the desktop's file browser.
    static constexpr QLatin1String kFileScheme{"file"};
    // Compared exactly: "here" asks for the options window.
    static constexpr QLatin1String kHereHost{"Here"};

    // The list in the group container, written before the request URL is opened.
    static constexpr QLatin1String kListFile{"SharedData.plist"};
    // Compress here: the archive's full path; otherwise the folder for the result.
    static constexpr QLatin1String kOutPathKey{"outPath"};
    // The selected items, in the file manager's order.
    static constexpr QLatin1String kFilesKey{"files"};

    // "Scheme://", or "Scheme://Here" for the in-place variant.
    static QString requestUrl(QLatin1String scheme, bool here) {
        QString url = scheme + QStringLiteral("://");
        if (here)
            url += kHereHost;
        return url;
    }
};
