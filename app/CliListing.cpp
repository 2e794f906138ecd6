/*
 * Prints listings and the engine's formats on stdout. Listings go through Output, which gathers
 * text in a string buffer, writes it out once it passes 1 MiB, and flushes the rest when
 * destroyed. The flat listing writes one tab-separated line per entry. The tree listing attaches
 * every entry to a root node made from the archive's absolute path and prints it depth-first,
 * indenting two spaces per level.
 */
#include "CliListing.h"

#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <string>

#include "KFormatRegistry.h"

namespace {

// Collects the output in large blocks: a listing can have hundreds of thousands of lines.
class Output {
public:
    ~Output() { Flush(); }
    // QStrings are written as UTF-8.
    Output& operator<<(const QString& text) { return Append(text.toUtf8().toStdString()); }
    Output& operator<<(const char* text) { return Append(text); }
    Output& operator<<(unsigned long long number) { return Append(std::to_string(number)); }
    void Flush() {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        m_buffer.clear();
    }

private:
    Output& Append(const std::string& text) {
        m_buffer += text;
        // 1u << 20 is 1048576 bytes; a single append can push the buffer past that limit before it
        // is written.
        if (m_buffer.size() > (1u << 20))
            Flush();
        return *this;
    }

    std::string m_buffer;
};

void PrintFlatEntries(const QorFileList& entries) {
    Output out;
    for (const QorFileDataPtr& entry : entries) {
        out << entry->fileFullPath() << "\t" << (entry->isDirectory() ? "D" : "-") << "\t"
            << static_cast<unsigned long long>(entry->byteSize()) << "\t"
            << entry->fileModificationDate() << "\n";
    }
}

void PrintNode(Output& out, const QorFileData& node, int depth) {
    // The root is at depth 0 and has no indent; a child three levels down gets six spaces.
    out << std::string(static_cast<size_t>(depth) * 2, ' ').c_str() << node.fileName() << "\t"
        << node.fileSize() << "\t" << node.fileType() << "\t" << node.fileModificationDate()
        << "\n";
    for (const QorFileDataPtr& child : node.children())
        PrintNode(out, *child, depth + 1);
}

void PrintTreeEntries(const QString& archivePath, const QorFileList& entries) {
    const QorFileDataPtr root =
        QorFileData::initWithUrl(QUrl::fromLocalFile(QFileInfo(archivePath).absoluteFilePath()));
    for (const QorFileDataPtr& entry : entries)
        root->addChild(entry);
    Output out;
    PrintNode(out, *root, 0);
}

} // namespace

// Output is destroyed, and so flushed, when PrintFlatEntries returns, so fflush then pushes all of
// the text out.
void CliListing::printFlat(const QorFileList& entries) {
    PrintFlatEntries(entries);
    std::fflush(stdout);
}

void CliListing::printTree(const QString& archivePath, const QorFileList& entries) {
    PrintTreeEntries(archivePath, entries);
    std::fflush(stdout);
}

bool CliListing::printFormats() {
    const std::vector<KFormatInfo> formats = KFormatRegistry::Formats();
    if (formats.empty()) {
        std::fputs("qorvex-cli: the archive engine has no formats\n", stderr);
        return false;
    }
    for (const KFormatInfo& format : formats) {
        std::string extensions;
        for (const std::string& ext : format.extensions)
            extensions += (extensions.empty() ? "" : " ") + ext;
        std::printf("%-10s %s  %s\n", format.name.c_str(), format.canWrite ? "rw" : "r-",
                    extensions.c_str());
    }
    return true;
}
