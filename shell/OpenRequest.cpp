/*
 * Classifies a request by the scheme and the host, as written, of its first URL. For the kinds
 * that need the hand-off list, it reads the list once in the constructor and records whether the
 * list was missing, unreadable or read. refusal() then checks in a fixed order: missing files for
 * a preview, then the list's state and contents, then write access at the destination. The first
 * problem found becomes the text shown to the user. A Nothing request never has a refusal, because
 * its list state stays NotNeeded and it needs no output path.
 */
#include "OpenRequest.h"

#include <QFileInfo>
#include <QUrl>

#include "AccessRefusal.h"
#include "FolderPath.h"
#include "HandOffContract.h"
#include "OCUtil.h"
#include "SandBoxHelper.h"

namespace {

QString schemeOf(const QString& url) {
    const qsizetype colon = url.indexOf(u':');
    // A colon at index 0 counts as no scheme, so ":x" gives an empty scheme and "ark:x" gives
    // "ark".
    return colon > 0 ? url.left(colon) : QString();
}

// The host as written: the platform's URL type folds it to lower case, and "Here" is told
// apart from "here".
QString hostOf(const QString& url) {
    const qsizetype colon = url.indexOf(u':');
    if (colon <= 0 || url.mid(colon + 1, 2) != QLatin1String("//"))
        return QString();
    const qsizetype start = colon + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#')
        ++end;
    QString authority = url.mid(start, end - start);
    authority = authority.mid(authority.lastIndexOf(u'@') + 1);
    const qsizetype port = authority.lastIndexOf(u':');
    return port < 0 ? authority : authority.left(port);
}

bool isScheme(const QString& scheme, QLatin1String name) {
    // Schemes match in any case, while the host in kindOf must match exactly.
    return scheme.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

// m_urls is declared before m_kind, so it is already filled when kindOf reads its first element;
// an empty list is Nothing.
OpenRequest::OpenRequest(QStringList urls)
    : m_urls(std::move(urls)),
      m_kind(m_urls.isEmpty() ? Kind::Nothing : kindOf(scheme(), hostOf(m_urls.constFirst()))) {
    // PreviewList reads the list, but a Preview of file URLs does not, so its list state stays
    // NotNeeded.
    if (m_kind != Kind::Nothing && m_kind != Kind::Preview)
        readHandOff();
}

QString OpenRequest::scheme() const {
    return m_urls.isEmpty() ? QString() : schemeOf(m_urls.constFirst());
}

// The host comparison is exact: only "Here" means here.
OpenRequest::Kind OpenRequest::kindOf(const QString& scheme, const QString& host) {
    const bool here = host == HandOffContract::kHereHost;
    // The file scheme is tested first and ignores the host.
    if (isScheme(scheme, HandOffContract::kFileScheme))
        return Kind::Preview;
    if (isScheme(scheme, HandOffContract::kCompressScheme))
        return here ? Kind::CompressHere : Kind::CompressWhere;
    if (isScheme(scheme, HandOffContract::kDecompressScheme))
        return here ? Kind::ExtractHere : Kind::ExtractWhere;
    if (isScheme(scheme, HandOffContract::kPreviewScheme))
        return Kind::PreviewList;
    return Kind::Nothing;
}

void OpenRequest::readHandOff() {
    const std::optional<QVariantMap> data = OCUtil::readData();
    if (!data) {
        // A failed read is told apart by whether the file exists, so the user sees "missing" or
        // "unreadable".
        m_listState = QFileInfo::exists(OCUtil::handOffFilePath()) ? ListState::Unreadable
                                                                   : ListState::Missing;
        return;
    }
    m_listState = ListState::Read;
    // Absent keys leave an empty path or list, which handOffRefusal reports.
    m_handOff.outPath = data->value(HandOffContract::kOutPathKey).toString();
    m_handOff.files = data->value(HandOffContract::kFilesKey).toStringList();
}

bool OpenRequest::needsOutPath() const {
    // True only for the four compress and extract kinds.
    return m_kind != Kind::Nothing && m_kind != Kind::Preview && m_kind != Kind::PreviewList;
}

std::optional<QString> OpenRequest::refusal() const {
    if (m_kind == Kind::Preview)
        return missingInput();
    if (const std::optional<QString> refused = handOffRefusal())
        return refused;
    // Runs after handOffRefusal, so an empty output path is reported as absent from the list
    // rather than as unwritable.
    if (needsOutPath() && !SandBoxHelper::sharedInstance().isPermissionPath(
                              m_handOff.outPath, SandBoxHelper::Access::Write))
        return AccessRefusal::cannotWrite(destinationFolder());
    return std::nullopt;
}

// Compress-here names the archive itself; the others name the folder.
QString OpenRequest::destinationFolder() const {
    return m_kind == Kind::CompressHere ? platform::FolderPath::parentOf(m_handOff.outPath)
                                        : m_handOff.outPath;
}

std::optional<QString> OpenRequest::handOffRefusal() const {
    switch (m_listState) {
    // Nothing and Preview stop here with no list checks.
    case ListState::NotNeeded:
        return std::nullopt;
    case ListState::Missing:
        return tr("找不到要处理的文件清单\n%1").arg(OCUtil::handOffFilePath());
    case ListState::Unreadable:
        return tr("无法读取要处理的文件清单\n%1").arg(OCUtil::handOffFilePath());
    case ListState::Read:
        break;
    }
    // The destination is checked before the files, so a list lacking both reports the destination.
    if (needsOutPath() && m_handOff.outPath.isEmpty())
        return tr("文件清单中没有目标位置");
    if (m_handOff.files.isEmpty())
        return tr("文件清单中没有要处理的文件");
    return std::nullopt;
}

std::optional<QString> OpenRequest::missingInput() const {
    for (const QString& url : m_urls) {
        const QUrl parsed(url);
        // Only file URLs are checked, and the first absent file ends the search.
        if (parsed.isLocalFile() && !QFileInfo::exists(parsed.toLocalFile()))
            return tr("文件不存在：%1").arg(parsed.toLocalFile());
    }
    return std::nullopt;
}
