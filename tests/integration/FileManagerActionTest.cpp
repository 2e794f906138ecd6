// The file managers' context-menu items: which items a selection gets under each switch of the
// shared settings, what the hand-off list says for each request, and the static menus of Dolphin
// and Thunar (exactly the enabled items; a user's own Thunar actions kept).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FileManagerAction.h"
#include "FileManagerMenus.h"
#include "HandOff.h"
#include "OCUtil.h"
#include "PropertyList.h"
#include "QtPrinters.h"

// Failures name the items, not their numbers.
void PrintTo(FileManagerAction action, std::ostream* out) {
    *out << qPrintable(FileManagerActions::commandName(action));
}

namespace {

using Action = FileManagerAction;

// The tests rely on all() returning exactly five items in this order: open, extract to, extract
// here, add to archive, add to zip. The request URLs, the five stored switches and the Dolphin
// action lists below are all matched against it position by position.
const QList<Action> kEverything = FileManagerActions::all();
// These are the three items any non-empty selection gets. The two extract items are added only
// when every selected item is an archive.
const QList<Action> kForAnything = {Action::OpenWithQorvex, Action::AddToArchive, Action::AddToZip};

class FileManagerItems : public ::testing::Test {
protected:
    // QORVEX_GROUP_DIR points into this test's own fresh temporary directory before anything reads
    // it. The test that expects a missing settings file depends on that.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("QORVEX_GROUP_DIR", m_dir.filePath("group").toUtf8());
        // The archive names cover three extensions, one of them in capitals. The plain files
        // include one with no extension at all.
        for (const char* name : {"a.zip", "b.7z", "c.TAR", "notes.txt", "photo.jpg", "readme"})
            Touch(name);
        QDir(m_dir.path()).mkpath("folder");
        // A directory named like an archive checks that the extension alone does not make an item
        // an archive.
        QDir(m_dir.path()).mkpath("folder.zip");
    }
    void TearDown() override { qunsetenv("QORVEX_GROUP_DIR"); }

    // A failed ASSERT here returns only from Touch, not from the test, as with any gtest helper
    // function.
    void Touch(const QString& name) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Paths(const QStringList& names) const {
        QStringList paths;
        for (const QString& name : names)
            paths << Path(name);
        return paths;
    }
    // A missing or unreadable settings file comes back as an empty map, through
    // value_or(QVariant()).toMap().
    QVariantMap Settings() const {
        return platform::PropertyList::read(OCUtil::plistShareFilePath())
            .value_or(QVariant())
            .toMap();
    }

    QTemporaryDir m_dir;
};

// what labels a failure, names are relative to the temporary directory, and offered is the exact
// expected list.
struct SelectionCase {
    const char* what;
    QStringList names;
    QList<Action> offered;
};

TEST_F(FileManagerItems, ExtractItemsAreOfferedOnlyWhenEverySelectedItemIsAnArchive) {
    const SelectionCase cases[] = {
        {"one archive", {"a.zip"}, kEverything},
        {"archives of three kinds, one in capitals", {"a.zip", "b.7z", "c.TAR"}, kEverything},
        {"a plain file", {"notes.txt"}, kForAnything},
        {"a name without extension", {"readme"}, kForAnything},
        {"an archive and a plain file", {"a.zip", "photo.jpg"}, kForAnything},
        {"a folder", {"folder"}, kForAnything},
        {"a folder named like an archive", {"folder.zip"}, kForAnything},
        {"nothing selected", {}, {}},
    };
    // Lists are compared as a whole, so order counts as well as content. An empty selection gets
    // nothing, not even the three general items.
    for (const SelectionCase& c : cases)
        EXPECT_EQ(FileManagerActions::offeredFor(Paths(c.names)), c.offered) << c.what;
}

// Each pass turns one switch off and checks that an archive loses only that item. It then turns
// the switch back on, so the next pass starts with everything enabled.
TEST_F(FileManagerItems, EverySwitchHidesItsOwnItemAndNoOther) {
    for (Action off : kEverything) {
        const QString key = FileManagerActions::settingKey(off);
        OCUtil::saveDataToSharePlistWithKey(key, false);
        QList<Action> expected = kEverything;
        expected.removeOne(off);
        EXPECT_EQ(FileManagerActions::offeredFor({Path("a.zip")}), expected) << qPrintable(key);
        OCUtil::saveDataToSharePlistWithKey(key, true);
    }
}

// No settings file exists yet, so offeredFor is expected to write one with all five switches on,
// keyed by these names.
TEST_F(FileManagerItems, AMissingSettingsFileOffersEverythingAndStoresTheFiveSwitchesOn) {
    EXPECT_EQ(FileManagerActions::offeredFor({Path("a.zip")}), kEverything);
    const QVariantMap expected = {{"Open with Qorvex", true},
                                  {"Extract to...", true},
                                  {"Extract to current folder", true},
                                  {"Add to archive...", true},
                                  {"Add to file name", true}};
    EXPECT_EQ(Settings(), expected);
}

TEST_F(FileManagerItems, CommandNamesAndRequestsBelongTogether) {
    const QStringList urls = {"QorPreview://", "QorDecompress://", "QorDecompress://Here",
                              "QorCompress://", "QorCompress://Here"};
    // urls[i] belongs to kEverything[i]. The loop also checks that every command name maps back to
    // its own item.
    for (qsizetype i = 0; i < kEverything.size(); ++i) {
        const Action action = kEverything[i];
        EXPECT_EQ(FileManagerActions::fromCommandName(FileManagerActions::commandName(action)),
                  action);
        EXPECT_EQ(FileManagerActions::requestUrl(action), urls[i]);
    }
    // A name outside the known set yields nullopt rather than some default item.
    EXPECT_EQ(FileManagerActions::fromCommandName("Extract-here"), std::nullopt);
}

struct ZipNameCase {
    const char* what;
    QStringList files;
    QString zip;
};

// Each case maps the selected paths to the expected archive path.
TEST_F(FileManagerItems, AddToZipIsNamedAfterTheItemOrTheFolderOfSeveral) {
    // One item keeps its folder and loses only its last extension, so s.tar.gz becomes s.tar.zip.
    // .profile has no extension and simply gets .zip appended. Several items are named after their
    // common folder and placed inside it. At the root there is no folder name, so the name falls
    // back to archive.zip.
    const ZipNameCase cases[] = {
        {"a file", {"/x/report.txt"}, "/x/report.zip"},
        {"a compound extension loses the last part", {"/x/s.tar.gz"}, "/x/s.tar.zip"},
        {"a hidden file keeps its name", {"/x/.profile"}, "/x/.profile.zip"},
        {"blanks, quotes and Chinese", {"/x/我的 \"文件\".doc"}, "/x/我的 \"文件\".zip"},
        {"several items", {"/x/photos/a.jpg", "/x/photos/b.jpg"}, "/x/photos/photos.zip"},
        {"several items at the root", {"/a", "/b"}, "/archive.zip"},
    };
    for (const ZipNameCase& c : cases)
        EXPECT_EQ(HandOff::zipPathFor(c.files), c.zip) << c.what;
    // This case needs a folder that really exists, so it uses the one SetUp made.
    EXPECT_EQ(HandOff::zipPathFor({Path("folder")}), Path("folder.zip")) << "a folder";
}

// Two archives in the temporary directory are handed off once for each item, and the written data
// is read back.
TEST_F(FileManagerItems, TheHandOffNamesTheDestinationEachRequestExpects) {
    const QStringList files = {Path("a.zip"), Path("b.7z")};
    for (Action action : kEverything) {
        const HandOff handOff(action, files);
        ASSERT_TRUE(handOff.write());
        const std::optional<QVariantMap> written = OCUtil::readData();
        ASSERT_TRUE(written);
        // Add to zip expects the several-items rule: a zip named after the temporary directory,
        // placed inside it. Every other request expects the folder holding the files.
        const QString outPath = action == Action::AddToZip
                                    ? Path(QFileInfo(m_dir.path()).fileName() + ".zip")
                                    : m_dir.path();
        EXPECT_EQ(written->value("outPath").toString(), outPath)
            << qPrintable(FileManagerActions::commandName(action));
        EXPECT_EQ(written->value("files").toStringList(), files);
    }
}

// MultilineOption lets ^ and $ match at line ends. The final ; stays outside the capture, so split
// yields no empty last entry. A menu with no Actions line gives an empty list.
QStringList DolphinActions(const QString& menu) {
    const QRegularExpressionMatch match =
        QRegularExpression("^Actions=(.*);$", QRegularExpression::MultilineOption).match(menu);
    return match.hasMatch() ? match.captured(1).split(';') : QStringList();
}

TEST_F(FileManagerItems, TheDolphinMenusListExactlyTheEnabledItems) {
    // The helper path holds a blank, double quotes and a $ so that the quoting of the Exec line
    // gets tested.
    const QString helper = "/opt/q \"x\" $HOME/qorvex-action";
    // The bool picks the menu: false gives the general items and true gives the archive-only
    // extract items.
    EXPECT_EQ(DolphinActions(FileManagerMenus::dolphinServiceMenu(kEverything, false, helper)),
              QStringList({"open", "compress-to", "compress-here"}));
    EXPECT_EQ(DolphinActions(FileManagerMenus::dolphinServiceMenu(kEverything, true, helper)),
              QStringList({"extract-to", "extract-here"}));
    // With only extract here and add to zip enabled, the general menu keeps compress-here alone.
    EXPECT_EQ(DolphinActions(FileManagerMenus::dolphinServiceMenu(
                  {Action::ExtractHere, Action::AddToZip}, false, helper)),
              QStringList({"compress-here"}));
    // An archive menu with no enabled extract item is left out entirely, as an empty string.
    EXPECT_TRUE(
        FileManagerMenus::dolphinServiceMenu({Action::OpenWithQorvex}, true, helper).isEmpty());

    const QString menu = FileManagerMenus::dolphinServiceMenu(kEverything, true, helper);
    EXPECT_TRUE(menu.contains("MimeType=") && menu.contains("application/zip;"));
    EXPECT_FALSE(menu.contains("text/x-vhdl")) << "VHDL sources share .vhd with disk images";
    // The whole helper path is double-quoted, with its quotes and $ backslash-escaped, and --
    // separates the arguments from the %F file list.
    EXPECT_TRUE(menu.contains(R"(Exec="/opt/q \\"x\\" \\$HOME/qorvex-action" extract-here -- %F)"))
        << qPrintable(menu);
}

// The ids are returned in document order, so the test can check both which actions remain and
// where they sit.
QStringList UniqueIds(const QString& uca) {
    QStringList ids;
    auto it = QRegularExpression("<unique-id>([^<]*)</unique-id>").globalMatch(uca);
    while (it.hasNext())
        ids << it.next().captured(1);
    return ids;
}

TEST_F(FileManagerItems, ThunarKeepsTheUsersOwnActionsAndReplacesOurs) {
    const QString existing = R"(<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action><name>Mine</name><unique-id>1234-1</unique-id><command>echo %f</command></action>
<action><name>Old</name><unique-id>qorvex-extract-to</unique-id><command>old</command></action>
</actions>
)";
    // The user's own action stays first. The old qorvex-extract-to entry is dropped, and the
    // enabled items follow in kEverything order.
    const std::optional<QString> written = FileManagerMenus::thunarActions(
        existing, {Action::OpenWithQorvex, Action::ExtractHere}, "/usr/bin/qorvex-action");
    ASSERT_TRUE(written);
    EXPECT_EQ(UniqueIds(*written), QStringList({"1234-1", "qorvex-open", "qorvex-extract-here"}));
    EXPECT_TRUE(written->contains("<command>echo %f</command>"));
    EXPECT_TRUE(
        written->contains("<command>'/usr/bin/qorvex-action' extract-here -- %F</command>"));

    // Input that is not well-formed, or whose root is not actions, yields nullopt.
    EXPECT_FALSE(FileManagerMenus::thunarActions("<actions><action>", {}, "/h"))
        << "a damaged file of the user's is never overwritten";
    EXPECT_FALSE(FileManagerMenus::thunarActions("<other/>", {}, "/h"));
}

} // namespace

int main(int argc, char** argv) {
    // A QCoreApplication exists before gtest starts and lasts for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
