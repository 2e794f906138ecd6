// Folding a flat listing into the tree below an archive's node: the documented edge cases, and
// the indexed fold against a plain reading of the walk (scan the children for every component)
// on a large listing with duplicates and awkward names.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

#include "QorFileData.h"

namespace {

// One line of a flat archive listing.
struct Entry {
    QString path;
    bool isDir;
    QString time; // "yyyy-MM-dd HH:mm:ss"
};

// Builds a virtual root named archive.zip and folds each entry into it as a virtual node of size
// 10; if listed is given, it receives the nodes in listing order so tests can compare identities.
QorFileDataPtr Fold(const std::vector<Entry>& entries, QorFileList* listed = nullptr) {
    QorFileDataPtr root = QorFileData::initVirtualFileWithPath("archive.zip", true, 0, QString());
    for (const Entry& entry : entries) {
        QorFileDataPtr node =
            QorFileData::initVirtualFileWithPath(entry.path, entry.isDir, 10, entry.time);
        if (listed)
            listed->append(node);
        root->addChild(node);
    }
    return root;
}

// A date made by the fold itself (a folder named only by its content) shows as "now".
QString DateLabel(const QString& date) {
    // All the test times fall before 2024, so only a date made by the fold passes the year check;
    // a test date can never be mistaken for "now".
    const QDateTime parsed = QDateTime::fromString(date, "yyyy/MM/dd HH:mm:ss");
    if (parsed.isValid() && qAbs(parsed.secsTo(QDateTime::currentDateTime())) <= 5 &&
        parsed.date().year() >= 2024)
        return QStringLiteral("now");
    return date;
}

// One line per node, indented two spaces per level: the full path, a slash after folders, then the
// date.
void Render(const QorFileData& node, int depth, QStringList& lines) {
    for (const QorFileDataPtr& child : node.children()) {
        lines.append(QString(depth * 2, u' ') + child->fileFullPath() +
                     (child->isDirectory() ? "/ " : " ") +
                     DateLabel(child->fileModificationDate()));
        Render(*child, depth + 1, lines);
    }
}

QStringList Render(const QorFileData& root) {
    QStringList lines;
    Render(root, 0, lines);
    return lines;
}

// Listing times in the input format, with D1 to D3 their display forms.
const QString T1 = "2021-03-04 05:06:07";
const QString T2 = "2022-11-12 13:14:15";
const QString T3 = "2019-01-02 03:04:05";
const QString D1 = "2021/03/04 05:06:07";
const QString D2 = "2022/11/12 13:14:15";
const QString D3 = "2019/01/02 03:04:05";

TEST(TreeFold, DocumentedCases) {
    const struct {
        const char* name;
        std::vector<Entry> entries;
        QStringList tree;
    } cases[] = {
        {"folder listed after its content",
         {{"a/b.txt", false, T1}, {"a", true, T2}},
         {"a/ " + D2, "  a/b.txt " + D1}},
        {"folder listed first",
         {{"a", true, T2}, {"a/b.txt", false, T1}},
         {"a/ " + D2, "  a/b.txt " + D1}},
        {"only a deep file",
         {{"x/y/z.txt", false, T1}},
         {"x/ now", "  x/y/ now", "    x/y/z.txt " + D1}},
        {"last component named like the first",
         {{"docs/a/docs", false, T1}},
         {"docs/ now", "  docs/a/ now", "    docs/a/docs " + D1}},
        {"repeated name with its folders after it",
         {{"docs/a/docs", false, T1}, {"docs/a", true, T2}, {"docs", true, T3}},
         {"docs/ " + D3, "  docs/a/ " + D2, "    docs/a/docs " + D1}},
        {"top-level entry twice", {{"r.txt", false, T1}, {"r.txt", false, T2}}, {"r.txt " + D2}},
        {"file listed twice below the top",
         {{"a/f.txt", false, T1}, {"a/f.txt", false, T2}},
         {"a/ now", "  a/f.txt " + D1, "  a/f.txt " + D2}},
        {"a file and a folder of one path below the top",
         {{"a/x", false, T1}, {"a/x", true, T2}},
         {"a/ now", "  a/x " + D1, "  a/x/ " + D2}},
        {"the runner's order: files first, folders after their content",
         {{"a/d.txt", false, T1}, {"a/b/c.txt", false, T1}, {"a/b", true, T2}, {"a", true, T3}},
         {"a/ " + D3, "  a/d.txt " + D1, "  a/b/ " + D2, "    a/b/c.txt " + D1}},
        {"children keep listing order",
         {{"z.txt", false, T1}, {"m/2", false, T1}, {"m/1", false, T1}, {"a.txt", false, T1}},
         {"z.txt " + D1, "m/ now", "  m/2 " + D1, "  m/1 " + D1, "a.txt " + D1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case renders the whole tree, so order, nesting and dates are all checked at once.
        EXPECT_EQ(Render(*Fold(c.entries)), c.tree);
    }
}

TEST(TreeFold, ListedNodesAreTheTreeNodes) {
    QorFileList listed;
    const QorFileDataPtr root =
        Fold({{"a", true, T2}, {"a/b.txt", false, T1}, {"x/y.txt", false, T1}, {"x", true, T3}},
             &listed);
    ASSERT_EQ(root->children().size(), 2);
    // A folder listed first is the listed entry itself; one listed later is dropped for the
    // folder already made, which takes over its dates.
    EXPECT_EQ(root->children()[0], listed[0]);
    EXPECT_EQ(root->children()[0]->children()[0], listed[1]);
    EXPECT_NE(root->children()[1], listed[3]);
    // The folder made for "x/y.txt" takes T3 from the later "x" entry as both its modification and
    // its creation date.
    EXPECT_EQ(root->children()[1]->fileModificationDate(), D3);
    EXPECT_EQ(root->children()[1]->fileCreationDate(), D3);
    // Folders made on the way look like any folder.
    const QorFileDataPtr made = Fold({{"x/y/z.txt", false, T1}})->children()[0];
    EXPECT_TRUE(made->isVirtual());
    EXPECT_EQ(made->fileSize(), "--");
    EXPECT_EQ(made->fileType(), QStringLiteral("文件夹"));
    EXPECT_EQ(made->fileName(), "x");
    EXPECT_EQ(made->children()[0]->fileFullPath(), "x/y");
    EXPECT_EQ(made->children()[0]->filePath(), "x");
}

// The walk exactly as written: scan the children for every component.
struct RefNode {
    QString path;
    bool isDir = false;
    QString date;
    std::vector<std::unique_ptr<RefNode>> children;
};

// A name without a slash replaces the date of any top-level child of that path, file or folder
// alike, which is why "r.txt" listed twice shows once with D2.
void RefAdd(RefNode& root, const Entry& entry) {
    const QString date = QorFileData::converFileDate(entry.time);
    if (!entry.path.contains(u'/')) {
        for (auto& child : root.children) {
            if (child->path == entry.path) {
                child->date = date;
                return;
            }
        }
        root.children.push_back(
            std::make_unique<RefNode>(RefNode{entry.path, entry.isDir, date, {}}));
        return;
    }
    // Empty components are skipped, so every prefix is built from non-empty parts, while a new
    // final node keeps entry.path as written.
    const QStringList parts = entry.path.split(u'/', Qt::SkipEmptyParts);
    RefNode* parent = &root;
    QString prefix;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        prefix = prefix.isEmpty() ? parts[i] : prefix + u'/' + parts[i];
        const bool isFinal = i == parts.size() - 1;
        RefNode* found = nullptr;
        for (auto& child : parent->children) {
            // Below the top only folders are matched, so a second "a/f.txt", or a folder "a/x"
            // after a file "a/x", is appended as a new node.
            if (child->isDir && child->path == prefix) {
                found = child.get();
                break;
            }
        }
        // A final component that is already a folder only takes the new date: "a" listed after
        // "a/b.txt" gives the made folder the date D2.
        if (found && isFinal) {
            found->date = date;
            return;
        }
        if (found) {
            parent = found;
            continue;
        }
        if (isFinal) {
            parent->children.push_back(
                std::make_unique<RefNode>(RefNode{entry.path, entry.isDir, date, {}}));
            return;
        }
        // A folder made on the way gets the "now" label that DateLabel gives the fold's own dates.
        parent->children.push_back(std::make_unique<RefNode>(RefNode{prefix, true, "now", {}}));
        parent = parent->children.back().get();
    }
}

// Same line format as Render; the dates here are already display text or "now".
void RefRender(const RefNode& node, int depth, QStringList& lines) {
    for (const auto& child : node.children) {
        lines.append(QString(depth * 2, u' ') + child->path + (child->isDir ? "/ " : " ") +
                     child->date);
        RefRender(*child, depth + 1, lines);
    }
}

TEST(TreeFold, IndexedFoldMatchesTheScanOnALargeListing) {
    std::vector<Entry> entries;
    const QString times[] = {T1, T2, T3};
    // A fixed seed for a linear congruential step, wrapping modulo 2^32, so every run builds the
    // same listing.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        // Shifting drops the low bits, which have the shortest periods.
        return (seed >> 8) % bound;
    };
    // Each entry first draws its time and then its kind: kinds 0 to 2 come one time in six each,
    // and plain files come the other half of the time.
    for (int i = 0; i < 20000; ++i) {
        const QString time = times[next(3)];
        switch (next(6)) {
        case 0: // a top-level name, sometimes seen before
            entries.push_back({QStringLiteral("top%1").arg(next(40)), next(2) == 0, time});
            break;
        case 1: // a folder entry at some depth
            entries.push_back({QStringLiteral("d%1/s%2").arg(next(30)).arg(next(8)), true, time});
            break;
        case 2: // a component repeating an earlier one
            entries.push_back(
                {QStringLiteral("d%1/d%1/f%2").arg(next(30)).arg(next(5)), false, time});
            break;
        default: // a file, sometimes listed twice
            entries.push_back(
                {QStringLiteral("d%1/s%2/f%3.txt").arg(next(30)).arg(next(8)).arg(next(50)), false,
                 time});
            break;
        }
    }
    RefNode reference;
    for (const Entry& entry : entries)
        RefAdd(reference, entry);
    QStringList expected;
    RefRender(reference, 0, expected);
    // With 20000 entries and small name ranges, duplicates, repeated components and folders listed
    // after their content all occur many times.
    EXPECT_EQ(Render(*Fold(entries)), expected);
}

} // namespace
