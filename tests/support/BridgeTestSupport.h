// Helpers of the engine-bridge tests and benchmarks: paths as the bridge takes them, and one
// compression or extraction through its facade. Apart from TestSupport so that only the programs
// that call the bridge link the engine.
#pragma once

#include <string>
#include <vector>

#include "KArchive.h"
#include "TestSupport.h"

namespace qorvex::test {

// The path or text as the engine bridge takes it: the bridge's own conversion from UTF-8.
std::wstring W(const fs::path& path);

// Null password and volume: none.
uint32_t Compress(KArchive& archive, const std::vector<fs::path>& files, const fs::path& out,
                  int32_t level, IQorArchive::KisUpdateCallBack* callback,
                  const wchar_t* password = nullptr, const wchar_t* volume = nullptr);
uint32_t Extract(KArchive& archive, const fs::path& file, const fs::path& outDir,
                 IQorArchive::KisExtractCallBack* callback, const wchar_t* password = nullptr);

} // namespace qorvex::test
