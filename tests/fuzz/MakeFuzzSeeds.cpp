// Writes the seed corpora of the fuzz targets from the tests' own fixture makers: archives of
// every format the engine writes (by 7zz), hand-made and damaged ones, libarchive's RAR test
// archives, upload batches, server-identifier frames and JSON bodies.
#include <iostream>
#include <memory>
#include <vector>

#include "FuzzKeys.h"
#include "KInstallReport.h"
#include "KPublicBlock.h"
#include "KSvridFrame.h"
#include "RavikRecords.h"
#include "TestSupport.h"

namespace {

using namespace qorvex::test;

// Same as WriteFile; it gives the seed writers one short name.
void Write(const fs::path& path, const std::string& bytes) {
    WriteFile(path, bytes);
}

void ArchiveSeeds(const fs::path& out) {
    const TempDir work;
    WriteFile(work / "src" / "a.txt", "first file");
    WriteFile(work / "src" / "中文" / "b.bin", RandomBytes(3000, 7));
    // Each format is picked by the archive's extension, since the 7zz call below passes no type
    // switch.
    for (const char* ext : {"7z", "zip", "tar", "wim", "xz", "gz", "bz2"}) {
        const fs::path archive = work / (std::string("seed.") + ext);
        // xz, gz and bz2 hold one stream, so they get a.txt alone rather than the src folder.
        const bool single =
            std::string(ext) == "xz" || std::string(ext) == "gz" || std::string(ext) == "bz2";
        Run7zz({"a", archive.string(),
                single ? (work / "src" / "a.txt").string() : (work / "src").string()});
        // A format 7zz fails to write leaves no file, and that seed is just left out.
        if (fs::exists(archive))
            fs::copy_file(archive, out / archive.filename(), fs::copy_options::overwrite_existing);
    }
    const std::string content = RandomBytes(2000, 9);
    // The "../up.txt" member gives the extractor a name that points above the output folder.
    const std::string zip = MakeZip({{"a.txt", "first"}, {"b.bin", content}, {"../up.txt", "x"}});
    Write(out / "stored.zip", zip);
    Write(out / "crc.zip", WithDamagedMember(zip, content));
    // Type flag '5' is a directory and '2' a symbolic link, here pointing two levels up; dir/f.txt
    // appears twice with different content.
    const std::string tar = MakeTar({{"dir", "", '5'},
                                     {"dir/f.txt", "inside"},
                                     {"link", "", '2', "../../outside"},
                                     {"dir/f.txt", "newer"}});
    Write(out / "hostile.tar", tar);
    Write(out / "badheader.tar", WithBadTarHeader(tar, "link"));
    // An .lzma header asking for a 4 GiB dictionary for one byte: the target must end it as the
    // program does (damaged), not report the engine's allocation as out of memory.
    Write(out / "huge-dictionary.lzma",
          std::string("\x7f\xff\xff\xff\xff\xff\xff\xff\xff\x01\0\0\0\0\0\0\0", 17));
    // Formats 7zz cannot write, from the test archives of libarchive's source package.
    for (const char* name :
         {"test_read_format_rar.rar", "test_read_format_rar_compress_normal.rar",
          "test_read_format_rar5_compressed.rar", "test_read_format_rar5_multiple_files_solid.rar",
          "test_read_format_rar_encryption_data.rar", "test_read_format_rar5_symlink.rar",
          "test_read_format_rar_ppmd_lzss_conversion.rar", "test_read_format_rar_filter.rar",
          "test_read_format_7zip_ppmd.7z", "test_read_format_ar.ar", "test_read_format_cab_1.cab",
          "test_read_format_cpio_bin_be.cpio", "test_read_format_cpio_svr4_gzip_rpm.rpm",
          "test_read_format_iso.iso.Z", "test_read_format_lha_lh6.lzh", "test_fuzz.lzh",
          "test_read_format_zip_zstd.zipx"})
        LibarchiveFixture(name, out);
}

void BatchSeeds(const fs::path& out) {
    // Must match the mask FuzzBatchReader builds its reader with, or the seed would be foreign to
    // it.
    constexpr uint8_t kMask = 0xA7;
    KDirectRavik::KPublicValues values;
    values.SetDeviceId("00112233445566778899AABBCCDDEEFF");
    values.SetInstallTime(1712345678);
    std::vector<std::unique_ptr<Reporter::ReportRavikData>> records;
    records.push_back(Reporter::RavikRecords::Install(kMask, "CN"));
    records.push_back(Reporter::RavikRecords::Startup(kMask, 12, true, "DE"));
    records.push_back(Reporter::RavikRecords::Feedback(kMask, "解压后文件名乱码", "微信 abc", ""));
    KDirectRavik::KInstallReport report;
    auto publicBlock = std::make_unique<KDirectRavik::KPublicBlock>(kMask);
    // The public block goes in first, ahead of the records.
    publicBlock->Build(values, 1718000000);
    report.AddBlock(std::move(publicBlock));
    for (auto& record : records) {
        // Each record is serialized before its block is taken into the report.
        record->Serialize();
        report.AddBlock(record->TakeBlock());
    }
    const std::vector<uint8_t> batch = report.Compose();
    Write(out / "three-records", std::string(batch.begin(), batch.end()));
}

// The member names looked up by the JSON target appear here, along with escapes, surrogate pairs,
// numbers, literals and nested objects.
const char* const kJsonSeeds[] = {
    R"({"hid":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","os":"Debian 12","ver":"0.1.0"})",
    R"({"common":{"token":"abc","open_id":"o1","device_id":"d1"},"code":"123456"})",
    R"({"phone_number":"+8613800138000","code":"0000","apple_id":"a@b","n":[1,2.5e3,-0,true,null]})",
    R"({"s":"\u4e2d\u6587 \ud83d\ude00 \"q\" \\ \/","o":{"a":{"b":{"c":[]}}}})",
};

// The frame and body files share one index; a frame is written only when Pack succeeds, using the
// key the frame target checks with.
void FrameAndJsonSeeds(const fs::path& frames, const fs::path& json) {
    int i = 0;
    for (const char* text : kJsonSeeds) {
        ++i;
        Write(json / ("body" + std::to_string(i)), text);
        std::string frame;
        if (KSvridFrame::Pack(kFuzzExchangeKey, text, frame) == KSvridFrame::kFrameOk)
            Write(frames / ("frame" + std::to_string(i)), frame);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Status 2 when the one folder argument is missing.
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds FOLDER\n";
        return 2;
    }
    const fs::path root = argv[1];
    // One subfolder per target corpus: archive, batch, frame, json.
    for (const char* sub : {"archive", "batch", "frame", "json"})
        fs::create_directories(root / sub);
    ArchiveSeeds(root / "archive");
    BatchSeeds(root / "batch");
    FrameAndJsonSeeds(root / "frame", root / "json");
    return 0;
}
