/*
 * Implements the IQorArchive operations. Each operation builds a command line from its request
 * with a static Compose method, wraps the caller's callback in the matching engine adapter, and
 * runs it through RunCommand. A request that lacks its required pointers yields an empty command,
 * which RunCommand refuses. Error details recorded by a failed command are handed back through
 * GetLastError. Instances come from CreateArchive and end in Release, which deletes them.
 */
#include "KArchive.h"

#include <cwctype>

#include "CPP/Common/MyCom.h"
#include "KCheckCallBack.h"
#include "KDeleteCmdConvert.h"
#include "KExtractCallBack.h"
#include "KListCallBack.h"
#include "KUpdateCallBack.h"

namespace {

// GetLastError returns this when no code, message or file was recorded.
constexpr uint32_t kEngineFailed = 0x80004005;

// Keeps an adapter alive the engine's way for the duration of one command.
template <class Adapter, class Interface>
uint32_t RunWith(KArchive& archive, const KCommandLine& commandLine, Adapter* adapter) {
    // The adapter is converted to the one interface first, so the holder's reference and the
    // pointer passed on refer to the same base.
    Interface* primary = adapter;
    // The holder takes a reference for the length of the command and drops it when RunWith
    // returns.
    CMyComPtr<Interface> holder(primary);
    return archive.RunCommand(commandLine, primary);
}

} // namespace

IQorArchive* CreateArchive() {
    return new KArchive();
}

void DestroyArchive(IQorArchive* archive) {
    // Null is ignored; otherwise this is Release, which deletes the object.
    if (archive)
        archive->Release();
}

KCommandLine KArchive::ComposeExtract(const ExtractRequest& request) {
    KCommandLine cmd;
    if (!request.archives)
        return cmd;
    cmd.AddCommand(L"x");
    if (request.password)
        cmd.AddSwitch(L"-p", request.password, true);
    if (request.outDir)
        cmd.AddSwitch(L"-o", request.outDir, true);
    // Switches go before "--", so a name after it that starts with "-" stays a name. A null entry
    // becomes an empty name.
    cmd.AddEndOfSwitches();
    for (uint32_t i = 0; i < request.count; ++i)
        cmd.AddName(request.archives[i] ? request.archives[i] : L"");
    return cmd;
}

KCommandLine KArchive::ComposeTest(const ExtractRequest& request) {
    KCommandLine cmd;
    if (!request.archives)
        return cmd;
    cmd.AddCommand(L"t");
    if (request.password)
        cmd.AddSwitch(L"-p", request.password, true);
    cmd.AddEndOfSwitches();
    for (uint32_t i = 0; i < request.count; ++i)
        cmd.AddName(request.archives[i] ? request.archives[i] : L"");
    return cmd;
}

KCommandLine KArchive::ComposeExtractItems(const ExtractItemsRequest& request) {
    KCommandLine cmd;
    if (!request.archive)
        return cmd;
    cmd.AddCommand(L"x");
    // Here the archive comes before the switches, and the names after "--" select entries inside
    // it.
    cmd.AddName(request.archive);
    if (request.password)
        cmd.AddSwitch(L"-p", request.password, true);
    if (request.outDir)
        cmd.AddSwitch(L"-o", request.outDir, true);
    cmd.AddEndOfSwitches();
    // With items null the loop adds no names, so the command names only the archive.
    for (uint32_t i = 0; request.items && i < request.count; ++i)
        cmd.AddName(request.items[i] ? request.items[i] : L"");
    return cmd;
}

KCommandLine KArchive::ComposeCompress(const CompressRequest& request) {
    KCommandLine cmd;
    if (!request.files || !request.archive)
        return cmd;
    cmd.AddCommand(L"a");
    // Level 0 is "store only": without its switch the engine would compress at its default.
    if (request.level >= 0 && request.level <= 9)
        cmd.AddSwitch(L"-mx", std::to_wstring(request.level));
    if (request.password)
        cmd.AddSwitch(L"-p", request.password, true);
    if (request.encryptNames)
        cmd.AddSwitch(L"-mhe=on");
    if (request.recurse)
        cmd.AddSwitch(L"-r");
    if (request.type)
        cmd.AddSwitch(L"-t", request.type);
    cmd.AddName(request.archive);
    // The volume switch is added only for a non-empty string.
    if (request.volume && request.volume[0])
        cmd.AddSwitch(L"-v", request.volume);
    cmd.AddEndOfSwitches();
    for (uint32_t i = 0; i < request.count; ++i)
        cmd.AddName(request.files[i] ? request.files[i] : L"");
    return cmd;
}

KCommandLine KArchive::ComposeList(const wchar_t* archive) {
    KCommandLine cmd;
    if (!archive)
        return cmd;
    cmd.AddCommand(L"l");
    cmd.AddName(archive);
    return cmd;
}

KCommandLine KArchive::ComposeCheck(const wchar_t* archive) {
    KCommandLine cmd;
    if (!archive)
        return cmd;
    cmd.AddCommand(L"t");
    cmd.AddName(archive);
    return cmd;
}

KCommandLine KArchive::ComposeRename(const RenameRequest& request) {
    KCommandLine cmd;
    if (!request.archive || !request.oldNames)
        return cmd;
    cmd.AddCommand(L"rn");
    cmd.AddName(request.archive);
    if (request.password)
        cmd.AddSwitch(L"-p", request.password, true);
    cmd.EndSwitchesInArguments();
    // Each old name is followed by its new name, so the names go in pairs. Without newNames only
    // the old names are added. Each given array must hold count entries.
    for (uint32_t i = 0; i < request.count; ++i) {
        cmd.AddName(request.oldNames[i] ? request.oldNames[i] : L"");
        if (request.newNames)
            cmd.AddName(request.newNames[i] ? request.newNames[i] : L"");
    }
    return cmd;
}

std::wstring KArchive::ExtensionOf(const std::wstring& path) {
    // The search covers the whole path, so a dot in a folder counts: "/a.b/c" gives ".b/c".
    // "x.TAR.GZ" gives ".gz".
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return {};
    std::wstring ext = path.substr(dot);
    for (wchar_t& c : ext)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return ext;
}

uint32_t KArchive::Extract(const ExtractRequest& request, KisExtractCallBack* callback) {
    // A null droppedRoot becomes an empty string for the adapter.
    return RunWith<KExtractCallBack, IFolderArchiveExtractCallback>(
        *this, ComposeExtract(request),
        new KExtractCallBack(callback, request.droppedRoot ? request.droppedRoot : L""));
}

uint32_t KArchive::Test(const ExtractRequest& request, KisExtractCallBack* callback) {
    // Test passes an extraction adapter, so RunCommand takes the engine's test mode, which decodes
    // every entry, rather than Check's open test.
    return RunWith<KExtractCallBack, IFolderArchiveExtractCallback>(*this, ComposeTest(request),
                                                                    new KExtractCallBack(callback));
}

uint32_t KArchive::ExtractItems(const ExtractItemsRequest& request, KisExtractCallBack* callback) {
    return RunWith<KExtractCallBack, IFolderArchiveExtractCallback>(
        *this, ComposeExtractItems(request), new KExtractCallBack(callback));
}

uint32_t KArchive::Compress(const CompressRequest& request, KisUpdateCallBack* callback) {
    return RunWith<KUpdateCallBack, IUnknown>(*this, ComposeCompress(request),
                                              new KUpdateCallBack(callback));
}

uint32_t KArchive::List(const wchar_t* archive, KisListCallBack* callback) {
    return RunWith<KListCallBack, IUnknown>(*this, ComposeList(archive),
                                            new KListCallBack(callback));
}

uint32_t KArchive::Delete(const DeleteRequest& request, KisUpdateCallBack* callback) {
    // The converter is a local, so it outlives RunWith. The command it holds may refer to a file
    // it owns, and that file must stay until the command has run.
    const KDeleteCmdConvert converter(request);
    return RunWith<KUpdateCallBack, IUnknown>(*this, converter.GetCommand(),
                                              new KUpdateCallBack(callback));
}

uint32_t KArchive::Release() {
    // The object must not be used after this call; the result is always 0.
    delete this;
    return 0;
}

uint32_t KArchive::IsReady() {
    return 1;
}

uint32_t KArchive::Check(const wchar_t* archive, KisListCallBack* callback) {
    // A KCheckCallBack together with "t" makes RunCommand take the open test (RunTest) instead of
    // extraction.
    return RunWith<KCheckCallBack, IUnknown>(*this, ComposeCheck(archive),
                                             new KCheckCallBack(callback));
}

uint32_t KArchive::Rename(const RenameRequest& request, KisUpdateCallBack* callback) {
    return RunWith<KUpdateCallBack, IUnknown>(*this, ComposeRename(request),
                                              new KUpdateCallBack(callback));
}

uint32_t KArchive::GetLastError(KisErrorCallBack* callback) {
    // With nothing recorded, the callback is not called.
    if (m_nErrorCode == 0 && m_strErrorMessage.empty() && m_vecErrorFiles.empty())
        return kEngineFailed;
    // A null callback still gets 0 when something is recorded.
    if (callback) {
        callback->OnErrorCode(m_nErrorCode);
        callback->OnErrorMessage(m_strErrorMessage.c_str());
        for (const std::string& file : m_vecErrorFiles)
            callback->OnErrorFile(file.c_str());
    }
    return 0;
}
