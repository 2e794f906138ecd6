/*
 * Turns paths into the wide strings the engine bridge takes, then fills one CompressRequest or
 * ExtractRequest and passes it to KArchive. Each request holds only raw pointers into local
 * strings and vectors, and these live until the call returns, so nothing may keep the request
 * after it.
 */
#include "BridgeTestSupport.h"

#include "KStringConvert.h"

namespace qorvex::test {

std::wstring W(const fs::path& path) {
    return KFromUtf8(path.string());
}

uint32_t Compress(KArchive& archive, const std::vector<fs::path>& files, const fs::path& out,
                  int32_t level, IQorArchive::KisUpdateCallBack* callback, const wchar_t* password,
                  const wchar_t* volume) {
    // Every wide string is built before any pointer is taken. Adding to wide could move short
    // strings stored inside the vector, which would leave earlier c_str() pointers dangling.
    std::vector<std::wstring> wide;
    for (const fs::path& f : files)
        wide.push_back(W(f));
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& w : wide)
        pointers.push_back(w.c_str());
    const std::wstring archivePath = W(out);
    CompressRequest request;
    request.files = pointers.data();
    request.count = static_cast<uint32_t>(pointers.size());
    request.archive = archivePath.c_str();
    request.password = password;
    request.level = level;
    request.volume = volume;
    return archive.Compress(request, callback);
}

uint32_t Extract(KArchive& archive, const fs::path& file, const fs::path& outDir,
                 IQorArchive::KisExtractCallBack* callback, const wchar_t* password) {
    const std::wstring path = W(file);
    const std::wstring out = W(outDir);
    // A single archive per call, so the array has one element and count is 1.
    const wchar_t* archives[] = {path.c_str()};
    ExtractRequest request;
    request.archives = archives;
    request.count = 1;
    request.outDir = out.c_str();
    request.password = password;
    return archive.Extract(request, callback);
}

} // namespace qorvex::test
