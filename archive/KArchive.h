// The facade over the engine: composes the command of each operation and runs it in-process
// with the adapter that belongs to the operation. One instance serves one job on one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IQorArchive.h"
#include "KCommandLine.h"

struct IUnknown;

class KArchive final : public IQorArchive {
public:
    KArchive() = default;
    ~KArchive() override = default;
    KArchive(const KArchive&) = delete;
    KArchive& operator=(const KArchive&) = delete;

    uint32_t Extract(const ExtractRequest& request, KisExtractCallBack* callback) override;
    uint32_t ExtractItems(const ExtractItemsRequest& request,
                          KisExtractCallBack* callback) override;
    uint32_t Compress(const CompressRequest& request, KisUpdateCallBack* callback) override;
    uint32_t List(const wchar_t* archive, KisListCallBack* callback) override;
    uint32_t Delete(const DeleteRequest& request, KisUpdateCallBack* callback) override;
    uint32_t Release() override;
    uint32_t IsReady() override;
    uint32_t Check(const wchar_t* archive, KisListCallBack* callback) override;
    uint32_t Rename(const RenameRequest& request, KisUpdateCallBack* callback) override;
    uint32_t GetLastError(KisErrorCallBack* callback) override;
    uint32_t Test(const ExtractRequest& request, KisExtractCallBack* callback) override;

    // Runs one command on the calling thread. The adapter is one of KExtractCallBack,
    // KUpdateCallBack, KListCallBack or KCheckCallBack, as the command needs.
    uint32_t RunCommand(const KCommandLine& commandLine, IUnknown* adapter);

    static KCommandLine ComposeExtract(const ExtractRequest& request);
    static KCommandLine ComposeExtractItems(const ExtractItemsRequest& request);
    static KCommandLine ComposeCompress(const CompressRequest& request);
    static KCommandLine ComposeList(const wchar_t* archive);
    static KCommandLine ComposeCheck(const wchar_t* archive);
    // "t", the password, "--" and the archives; the output folder is not used.
    static KCommandLine ComposeTest(const ExtractRequest& request);
    static KCommandLine ComposeRename(const RenameRequest& request);

    // From the last "." of the whole path to its end, lower-cased; empty without a ".".
    static std::wstring ExtensionOf(const std::wstring& path);

    uint32_t m_nErrorCode = 0;
    std::string m_strErrorMessage;
    std::vector<std::string> m_vecErrorFiles;
};
