// The folder a whole archive is extracted into.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ExtractFolder.h"

namespace {

// Checks how ExtractFolder names the folder for a whole archive. nameOf strips archive suffixes,
// including tar double extensions, in any letter case. freePathIn appends " N" when the name is
// already taken on disk or was already chosen for another archive. Each case in the second test
// builds its own temporary folder, so the cases do not see each other's files.
TEST(ExtractFolder, IsNamedAfterTheArchiveLessItsExtensions) {
    // Only archive suffixes are removed: .tar before a compression suffix goes, and so does .app
    // before .zip, but .img before .gz stays. A name that would become empty, such as .tar.gz,
    // keeps its leading part.
    const struct {
        const char* archive;
        const char* name;
    } cases[] = {
        {"/x/项目文件.7z", "项目文件"},
        {"/x/a.zip", "a"},
        {"/x/a.tar", "a"},
        {"/x/a.tar.gz", "a"},
        {"/x/a.tgz", "a"},
        {"/x/a.tar.xz", "a"},
        {"/x/a.txz", "a"},
        {"/x/a.tar.bz2", "a"},
        {"/x/a.tbz2", "a"},
        {"/x/a.tar.zst", "a"},
        {"/x/A.TAR.GZ", "A"},
        {"/x/release.v2.zip", "release.v2"},
        {"/x/release.v2.tar.gz", "release.v2"},
        {"/x/Foo.app.zip", "Foo"},
        {"/x/disk.img.gz", "disk.img"},
        {"/x/.tar.gz", ".tar"},
        {"/x/.hidden", ".hidden"},
        {"/x/README", "README"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        EXPECT_EQ(ExtractFolder::nameOf(QString::fromUtf8(c.archive)), QString::fromUtf8(c.name));
    }
}

// A name counts as taken whether a file or a folder holds it. The chosen list holds full paths of
// names handed to earlier archives. Numbering starts at 1 and takes the first free number, so an
// existing 加密 folder plus a chosen 加密 1 gives 加密 2.
TEST(ExtractFolder, TakesAFreeNameBesideWhatIsThere) {
    const struct {
        const char* name;
        QStringList files;
        QStringList folders;
        QStringList chosen;
        QString archive;
        QString expected;
    } cases[] = {
        {"nothing there", {}, {}, {}, "项目文件.7z", "项目文件"},
        {"a folder of its name", {}, {"项目文件"}, {}, "项目文件.7z", "项目文件 1"},
        {"the first numbers taken",
         {},
         {"项目文件", "项目文件 1"},
         {},
         "项目文件.7z",
         "项目文件 2"},
        {"a file of its name", {"notes"}, {}, {}, "notes.zip", "notes 1"},
        {"a file of a dotted name", {"v1.2"}, {}, {}, "v1.2.zip", "v1.2 1"},
        {"a compressed tar", {}, {"a"}, {}, "a.tar.gz", "a 1"},
        {"a zipped application", {}, {"Foo"}, {}, "Foo.app.zip", "Foo 1"},
        {"picked for another archive", {}, {}, {"加密"}, "加密.zip", "加密 1"},
        {"picked and there", {}, {"加密"}, {"加密 1"}, "加密.zip", "加密 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const QString& file : c.files) {
            // Opening for writing creates an empty file, which is all the name check needs.
            QFile touched(dir.filePath(file));
            ASSERT_TRUE(touched.open(QIODevice::WriteOnly));
        }
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        QStringList chosen;
        // Chosen names are turned into full paths inside the temporary folder, the same form
        // freePathIn returns.
        for (const QString& name : c.chosen)
            chosen << dir.filePath(name);
        EXPECT_EQ(ExtractFolder::freePathIn(dir.path(), dir.filePath(c.archive), chosen),
                  dir.filePath(c.expected));
    }
}

} // namespace
