// KArchive::RunCommand: the one place where Qorvex enters the 7-Zip engine. It replaces the
// engine's console front end: the same parser, registry, archive link, extraction and update
// functions, called in process, with results reported through our adapters instead of printed.
#include "KArchive.h"

#include <algorithm>

#include "CPP/7zip/UI/Agent/AgentProxy.h"
#include "CPP/7zip/UI/Common/ArchiveCommandLine.h"
#include "CPP/7zip/UI/Common/Extract.h"
#include "CPP/7zip/UI/Common/HashCalc.h"
#include "CPP/7zip/UI/Common/LoadCodecs.h"
#include "CPP/7zip/UI/Common/Update.h"
#include "CPP/Common/StringConvert.h"
#include "CPP/Windows/ErrorMsg.h"
#include "CPP/Windows/FileDir.h"
#include "CPP/Windows/FileFind.h"
#include "KArcProblems.h"
#include "KCheckCallBack.h"
#include "KExtractCallBack.h"
#include "KListCallBack.h"
#include "KNamedArchive.h"
#include "KRarHandler.h"
#include "KStreamedTar.h"
#include "KStringConvert.h"
#include "KUpdateCallBack.h"

namespace {

// Returned when a command is not run: an empty command, a failed parse, a wrong adapter or a
// missing format.
constexpr uint32_t kRefused = 1;
// These codes go to the callbacks for a missing path and for a folder; RunList also turns them
// into system messages.
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kNotAFile = 267;

// Everything the parsed command needs, built anew for every command and released with it.
struct KCommandContext {
    CArcCmdLineOptions options;
    CCodecs* codecs = nullptr;
    // Holds a COM reference to codecs, so the codecs are released with the context on every early
    // return and on exceptions.
    CMyComPtr<IUnknown> codecsHolder;
    // Filled by ParseOpenTypes from the parsed archive type.
    CObjectVector<COpenType> types;
    CIntVector excludedFormats;
    // Kept in parallel with archivePathsFull: the same index names the same archive.
    UStringVector archivePaths;
    UStringVector archivePathsFull;
};

UStringVector ToEngineArguments(const KCommandLine& commandLine) {
    const std::vector<std::wstring>& args = commandLine.Arguments();
    UStringVector result;
    // front() needs at least one argument; RunCommand checks IsEmpty before getting here.
    result.Add(UString(args.front().c_str()));
    // Names are data: the engine must never expand "*" or "?" inside a name we pass.
    result.Add(UString(L"-spd"));
    for (size_t i = 1; i < args.size(); ++i)
        result.Add(UString(args[i].c_str()));
    return result;
}

// The archive is the name as given. The engine's own enumeration would expand a folder into the
// files below it and drop a missing name, where the caller must hear about either.
void AddArchivePath(KCommandContext& context, const UString& name) {
    FString full;
    if (!NWindows::NFile::NDir::MyGetFullPathName(us2fs(name), full))
        full = us2fs(name);
    context.archivePaths.Add(name);
    context.archivePathsFull.Add(fs2us(full));
}

UString SystemMessage(DWORD code) {
    return NWindows::NError::MyFormatMessage(code);
}

uint64_t Ticks(const FILETIME& time) {
    // The high word goes into the upper 32 bits, so ticks compare in the same order as the times.
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The options point into context, so they must not outlive it.
COpenOptions OpenOptionsFor(KCommandContext& context, const UString& path) {
    COpenOptions open;
    open.props = &context.options.Properties;
    open.codecs = context.codecs;
    open.types = &context.types;
    open.excludedFormats = &context.excludedFormats;
    open.stdInMode = context.options.StdInMode;
    open.filePath = path;
    return open;
}

// Reports every entry below one folder of the tree, each folder after its contents; returns the
// newest time found below it.
class KTreeWalker {
public:
    KTreeWalker(const CProxyArc& proxy, const CArc& arc, KListCallBack& callback)
        : m_proxy(proxy), m_arc(arc), m_callback(callback) {}

    // Files are reported first, then each folder after its walk, so a folder's time is the newest
    // found below it. Example: a root holding "a/b.txt" reports "a/b.txt", then "a". The prefix
    // passed down always ends in '/'.
    uint64_t Walk(unsigned dirIndex, const UString& prefix) {
        const CProxyDir& dir = m_proxy.Dirs[dirIndex];
        uint64_t newest = 0;
        for (unsigned i = 0; i < dir.SubFiles.Size(); ++i) {
            const unsigned item = dir.SubFiles[i];
            UString path = prefix;
            path += m_proxy.Files[item].Name;
            const uint64_t time = ItemTime(item);
            const uint64_t size = ItemSize(item);
            m_callback.ListItem(KListItem{path.Ptr(), false, size, size, time});
            newest = std::max(newest, time);
        }
        for (unsigned i = 0; i < dir.SubDirs.Size(); ++i) {
            const unsigned subIndex = dir.SubDirs[i];
            const CProxyDir& sub = m_proxy.Dirs[subIndex];
            UString path = prefix;
            path += sub.Name;
            UString subPrefix = path;
            subPrefix += L'/';
            const uint64_t time = Walk(subIndex, subPrefix);
            // Only a folder that is an entry of its own (ArcIndex ≥ 0) has a size; an implied
            // folder reports 0.
            const uint64_t size =
                sub.ArcIndex >= 0 ? ItemSize(static_cast<unsigned>(sub.ArcIndex)) : 0;
            m_callback.ListItem(KListItem{path.Ptr(), true, size, size, time});
            newest = std::max(newest, time);
        }
        return newest;
    }

private:
    uint64_t ItemTime(unsigned index) const {
        CArcTime time;
        // A failed or undefined time gives 0, which never raises the newest time.
        if (m_arc.GetItem_MTime(index, time) != S_OK || !time.Def)
            return 0;
        return Ticks(time.FT);
    }

    uint64_t ItemSize(unsigned index) const {
        UInt64 size = 0;
        bool defined = false;
        if (m_arc.GetItem_Size(index, size, defined) != S_OK || !defined)
            return 0;
        return size;
    }

    const CProxyArc& m_proxy;
    const CArc& m_arc;
    KListCallBack& m_callback;
};

HRESULT RunList(KCommandContext& context, KListCallBack& callback) {
    for (unsigned i = 0; i < context.archivePaths.Size(); ++i) {
        const UString& path = context.archivePaths[i];
        NWindows::NFile::NFind::CFileInfo info;
        if (!info.Find_FollowLink(us2fs(path))) {
            DWORD code = ::GetLastError();
            // Some failures leave no system code; kFileNotFound makes sure the callback gets a
            // non-zero one.
            if (code == 0)
                code = kFileNotFound;
            const HRESULT answer = callback.CheckFile(path, code, SystemMessage(code));
            // Any answer other than S_OK stops the whole listing. S_OK moves on to the next
            // archive.
            if (answer != S_OK)
                return answer;
            continue;
        }
        if (info.IsDir()) {
            UString message = path;
            message += " is not a file";
            // The answer is not consulted here, so a folder never stops the listing.
            callback.CheckFile(path, kNotAFile, message);
            continue;
        }

        // The password is set before the open, so archives with encrypted headers can be opened.
        callback.m_bPasswordIsDefined = context.options.PasswordEnabled;
        callback.m_strPassword = context.options.Password;
        // When the streamed reader opens the file, it lists the file itself and the archive link
        // is never opened.
        if (KStreamedTar streamed; streamed.Open(OpenOptionsFor(context, path), &callback)) {
            streamed.List(callback);
            continue;
        }
        CArchiveLink link;
        COpenOptions open = OpenOptionsFor(context, path);
        // An archive that does not open is skipped, and the loop goes on with the next.
        if (link.Open_Strict(open, &callback) != S_OK)
            continue;
        // Applied to the innermost archive of the link, the one the walk reads.
        KNamedArchive::Apply(*context.codecs, link.Arcs.Back());
        CProxyArc proxy;
        if (proxy.Load(*link.GetArc(), nullptr) != S_OK)
            continue;
        KTreeWalker(proxy, *link.GetArc(), callback).Walk(k_Proxy_RootDirIndex, UString());
        // Problems are reported after the walk, because some flags are only set while entries are
        // read.
        for (const KArchiveProblem problem : KArcProblems::Of(link))
            callback.ArchiveProblem(path, problem);
    }
    // Returns S_OK unless a callback answer stopped the loop.
    return S_OK;
}

HRESULT RunTest(KCommandContext& context, KCheckCallBack& callback) {
    HRESULT lastFailure = S_OK;
    for (unsigned i = 0; i < context.archivePaths.Size(); ++i) {
        const UString& path = context.archivePaths[i];
        NWindows::NFile::NFind::CFileInfo info;
        HRESULT code;
        // A missing path is reported with kFileNotFound without consulting the system's error
        // code.
        if (!info.Find_FollowLink(us2fs(path))) {
            code = kFileNotFound;
        } else if (info.IsDir()) {
            code = kNotAFile;
        } else {
            CArchiveLink link;
            COpenOptions open = OpenOptionsFor(context, path);
            code = link.Open3(open, &callback);
            // Opened, but as another format than the name asks for.
            if (code == S_OK && link.NonOpen_ErrorInfo.ErrorFormatIndex >= 0)
                code = S_FALSE;
            if (code != S_OK)
                lastFailure = code;
        }
        const HRESULT answer = callback.ReportArchive(path, static_cast<uint32_t>(code));
        // Any answer other than S_OK ends the test and becomes the result.
        if (answer != S_OK)
            return answer;
    }
    // Returns the last open failure among the archives, or S_OK if every one that was opened
    // succeeded.
    return lastFailure;
}

uint32_t RunExtract(KArchive& self, KCommandContext& context, KExtractCallBack& callback) {
    // The engine receives the adapter through three interfaces. This reference keeps the adapter
    // alive until RunExtract returns, whatever the engine does with its own references.
    CMyComPtr<IFolderArchiveExtractCallback> hold(&callback);
    const CArcCmdLineOptions& options = context.options;
    callback.m_bPasswordIsDefined = options.PasswordEnabled;
    callback.m_strPassword = options.Password;

    CExtractOptions extract;
    // Copies the base part of the parsed options; the fields that follow come from elsewhere in
    // the parsed options.
    static_cast<CExtractOptionsBase&>(extract) = options.ExtractOptions;
    extract.StdInMode = options.StdInMode;
    extract.StdOutMode = options.StdOutMode;
    extract.YesToAll = options.YesToAll;
    extract.TestMode = options.Command.IsTestCommand();
    extract.Properties = options.Properties;

    CHashBundle hashes;
    IHashCalc* hashCalc = nullptr;
    if (!options.HashMethods.IsEmpty()) {
        // A hash method the bundle does not accept refuses the command before anything is opened.
        if (hashes.SetMethods(options.HashMethods) != S_OK)
            return kRefused;
        hashCalc = &hashes;
    }

    // Only the first archive is tried as a stream. When it opens, the engine's Extract is not
    // called at all.
    if (KStreamedTar streamed;
        streamed.Open(OpenOptionsFor(context, context.archivePaths.Front()), &callback)) {
        NWindows::NFile::NFind::CFileInfo info;
        const uint64_t packSize =
            info.Find_FollowLink(us2fs(context.archivePaths.Front())) ? info.Size : 0;
        const HRESULT result =
            streamed.Extract(extract, options.Censor.Pairs.Front().Head, callback, packSize);
        return static_cast<uint32_t>(result);
    }

    UString errorMessage;
    CDecompressStat stat;
    // The engine's own extraction callback does the writing, so its protections stay on:
    // "../" and leading "/" are dropped, links that leave the destination are not made.
    const HRESULT result =
        Extract(context.codecs, context.types, context.excludedFormats, context.archivePaths,
                context.archivePathsFull, options.Censor.Pairs.Front().Head, extract, &callback,
                &callback, &callback, hashCalc, errorMessage, stat);
    if (result != S_OK) {
        // Only the message is recorded; m_nErrorCode stays as it was.
        self.m_strErrorMessage = KToUtf8(errorMessage.Ptr());
        return static_cast<uint32_t>(result);
    }
    return 0;
}

uint32_t RunUpdate(KArchive& self, KCommandContext& context, KUpdateCallBack& callback) {
    CArcCmdLineOptions& options = context.options;
    CUpdateOptions& update = options.UpdateOptions;
    if (update.SfxMode && update.SfxModule.IsEmpty())
        return kRefused;
    // A source that cannot be opened fails the command instead of being left out silently.
    update.StopAfterOpenError = true;
    // An empty password counts as no password for an update.
    callback.m_bPasswordIsDefined = options.PasswordEnabled && !options.Password.IsEmpty();
    callback.m_strPassword = options.Password;

    CUpdateErrorInfo error;
    const HRESULT result = UpdateArchive(context.codecs, context.types, options.ArchiveName,
                                         options.Censor, update, error, &callback, &callback, true);
    if (result == S_OK)
        return 0;
    if (error.FileNames.IsEmpty() && error.SystemError == 0) {
        // When the engine names no file and no system error, the adapter's last file error stands
        // in.
        error.FileNames = callback.m_vecLastErrorFile;
        error.SystemError = callback.m_nLastFileError;
    }
    self.m_nErrorCode = error.SystemError;
    self.m_strErrorMessage = error.Message.Ptr();
    if (self.m_strErrorMessage.empty() && error.SystemError != 0)
        self.m_strErrorMessage = KToUtf8(SystemMessage(error.SystemError).Ptr());
    // Cleared first, so only this failure's files are reported.
    self.m_vecErrorFiles.clear();
    for (unsigned i = 0; i < error.FileNames.Size(); ++i)
        self.m_vecErrorFiles.emplace_back(error.FileNames[i].Ptr());
    return static_cast<uint32_t>(result);
}

} // namespace

uint32_t KArchive::RunCommand(const KCommandLine& commandLine, IUnknown* adapter) {
    if (commandLine.IsEmpty())
        return kRefused;
    try {
        KCommandContext context;
        CArcCmdLineOptions& options = context.options;
        CArcCmdLineParser parser;
        parser.Parse1(ToEngineArguments(commandLine), options);
        // Parse1 must come first; Parse2 works on the options it filled.
        parser.Parse2(options);

        context.codecs = new CCodecs;
        // The holder takes ownership at once, so the codecs are freed even if Load fails or
        // throws.
        context.codecsHolder = context.codecs;
        context.codecs->CaseSensitive_Change = options.CaseSensitive_Change;
        context.codecs->CaseSensitive = options.CaseSensitive;
        const HRESULT loaded = context.codecs->Load();
        if (loaded != S_OK)
            return static_cast<uint32_t>(loaded);
        // Installed after Load, into this command's codecs only.
        KRarHandler::Install(*context.codecs);

        const CArcCommand& command = options.Command;
        const bool extractGroup = command.IsFromExtractGroup();
        const bool list = command.CommandType == NCommandType::kList;
        const bool updateGroup = command.IsFromUpdateGroup();
        // Any command that opens or writes an archive needs at least one format.
        if (context.codecs->Formats.Size() == 0 && (extractGroup || list || updateGroup))
            return kRefused;
        if (!ParseOpenTypes(*context.codecs, options.ArcType, context.types))
            return kRefused;
        for (unsigned i = 0; i < options.ExcludedArcTypes.Size(); ++i) {
            CIntVector found;
            // Each excluded type must name exactly one format. Repeats collapse in the sorted
            // unique list.
            if (!context.codecs->FindFormatForArchiveType(options.ExcludedArcTypes[i], found) ||
                found.Size() != 1)
                return kRefused;
            context.excludedFormats.AddToUniqueSorted(found[0]);
        }

        if (extractGroup || list) {
            // Reading the archive from standard input is refused, because these paths need a file
            // on disk.
            if (options.StdInMode)
                return kRefused;
            // The archive the parser found is the only path added.
            AddArchivePath(context, options.ArchiveName);
            // The test command is the open test of Check, or with an extraction adapter the
            // engine's test mode, which decodes every entry.
            if (auto* check = dynamic_cast<KCheckCallBack*>(adapter);
                check && command.IsTestCommand())
                return static_cast<uint32_t>(RunTest(context, *check));
            if (list) {
                auto* lister = dynamic_cast<KListCallBack*>(adapter);
                // A list command with any other adapter is refused.
                return lister ? static_cast<uint32_t>(RunList(context, *lister)) : kRefused;
            }
            auto* extractor = dynamic_cast<KExtractCallBack*>(adapter);
            // Anything else in these groups needs the extraction adapter.
            return extractor ? RunExtract(*this, context, *extractor) : kRefused;
        }
        if (updateGroup) {
            auto* updater = dynamic_cast<KUpdateCallBack*>(adapter);
            // Update commands need the update adapter; any other adapter is refused.
            return updater ? RunUpdate(*this, context, *updater) : kRefused;
        }
        // Any other command type is refused.
        return kRefused;
    } catch (...) {
        // Any exception, a parse error among them, becomes kRefused rather than leaving the
        // engine.
        return kRefused;
    }
}
