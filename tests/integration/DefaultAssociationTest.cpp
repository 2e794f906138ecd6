// The association against the desktop's own tools: a private configuration and data tree whose
// system applications are two fixture entries (indexed by update-desktop-database), checked with
// xdg-mime as a desktop without its own registry reads them, and changed behind our back with
// xdg-mime as the user's other programs would.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

#include "DefaultAssociationData.h"
#include "Defaults.h"
#include "DesktopRegistry.h"
#include "MimeAppsList.h"
#include "QtPrinters.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// File names of the fixture desktop entries, matching what xdg-mime reports as a default.
const QString kArchiver = QStringLiteral("fixture-archiver.desktop");
const QString kOther = QStringLiteral("fixture-other.desktop");

// The system's applications know only the fixture archiver, for these types.
const char* const kArchiverTypes[] = {"application/zip", "application/x-7z-compressed",
                                      "application/vnd.rar", "application/x-tar",
                                      "application/gzip"};

// One temporary tree for the whole process, made on first call; the XDG variables point into it
// for every test.
fs::path Root() {
    static TempDir root;
    return root.Path();
}

QString Path(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// The tool's output, trimmed; the tools read the same private tree as the code under test.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    // XDG_CURRENT_DESKTOP is removed so xdg-mime takes its generic path; only a normal exit is
    // checked, not the exit code.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString QueryDefault(const QString& type) {
    return RunTool(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("default"), type});
}

void WriteEntry(const fs::path& path, const std::string& name, const std::string& types) {
    // Exec=/bin/true makes each entry launchable without starting a real program.
    WriteFile(path, "[Desktop Entry]\nType=Application\nName=" + name +
                        "\nExec=/bin/true %f\nMimeType=" + types + "\n");
}

void MakeTree() {
    const fs::path root = Root();
    fs::create_directories(root / "config");
    fs::create_directories(root / "config-dirs");
    fs::create_directories(root / "home/share");
    fs::create_directories(root / "system/applications");
    // The system's MIME database without the system's applications.
    fs::create_directory_symlink("/usr/share/mime", root / "system/mime");
    std::string types;
    for (const char* type : kArchiverTypes)
        types += std::string(type) + ";";
    WriteEntry(root / "system/applications" / kArchiver.toStdString(), "Fixture Archiver", types);
    // Another program of the user's, the kind that takes a type over.
    WriteEntry(root / "home/share/applications" / kOther.toStdString(), "Fixture Other",
               "application/zip;");
    // These variables are set before anything reads them, so both Qt and the tools see only the
    // private tree.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "config-dirs").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home/share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    setenv("QORVEX_GROUP_DIR", (root / "group").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
}

class DefaultAssociationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Builds the applications cache for the fixture folder, which xdg-mime consults to find
        // who handles a type.
        ASSERT_EQ(QProcess::execute(QStringLiteral("update-desktop-database"),
                                    {Path(Root() / "system/applications")}),
                  0);
        // Our own desktop entry is installed once for the whole suite, not per test.
        ASSERT_TRUE(DesktopRegistry::installOwnEntries());
    }

    void SetUp() override {
        // The shared instance and stored settings outlive each test, so every test removes the
        // user's list and both stored keys and reloads, starting as a new user.
        QFile::remove(MimeAppsList::userFilePath());
        platform::Defaults::standard().remove(DefaultAssociationData::kTableKey);
        platform::Defaults::standard().remove(DefaultAssociationData::kOptionKey);
        data.loadRelatedFormatList();
    }

    static QString TypeOf(const QString& extension) {
        return DefaultAssociationData::typeWithFilenameExtension(extension).name();
    }

    QString MimeAppsText() const {
        return QString::fromStdString(ReadFile(MimeAppsList::userFilePath().toStdString()));
    }

    // A reference to the process-wide singleton, so state set in one test would leak into the next
    // without SetUp.
    DefaultAssociationData& data = DefaultAssociationData::sharedInstance();
};

TEST_F(DefaultAssociationTest, EveryFormatHasATypeOurEntryDeclares) {
    const QStringList declared = DesktopRegistry::ownTypes();
    const QStringList formats = DefaultAssociationData::getRelatedFormatKeyList();
    // 61 formats, each of which must map to a type our own entry declares, or claiming it would
    // point the type at an entry that cannot open it.
    EXPECT_EQ(formats.size(), 61);
    for (const QString& format : formats) {
        SCOPED_TRACE(format.toStdString());
        const QString type = TypeOf(format);
        EXPECT_TRUE(declared.contains(type)) << type.toStdString();
    }
}

struct SameTypeCase {
    const char* extension;
    const char* as;
};

class ExtensionTypeTest : public DefaultAssociationTest,
                          public ::testing::WithParamInterface<SameTypeCase> {};

TEST_P(ExtensionTypeTest, MapsToTheTypeOf) {
    EXPECT_EQ(TypeOf(QString::fromLatin1(GetParam().extension)),
              TypeOf(QString::fromLatin1(GetParam().as)));
}

// The test name is the extension itself; "SPLIT" and "split" are separate cases, both meeting
// "001"'s type, and "ZIP" meets "zip", so the lookup ignores case.
INSTANTIATE_TEST_SUITE_P(Extensions, ExtensionTypeTest,
                         ::testing::Values(SameTypeCase{"SPLIT", "001"},
                                           SameTypeCase{"split", "001"},
                                           SameTypeCase{"ZIP", "zip"}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST_F(DefaultAssociationTest, SplitIsTheSplitVolumeType) {
    EXPECT_EQ(TypeOf(QStringLiteral("SPLIT")),
              QStringLiteral("application/x-split-archive-volume"));
    // ".vhd" is a disk image here, never the VHDL sources that share it.
    EXPECT_EQ(TypeOf(QStringLiteral("vhd")), QStringLiteral("application/x-vhd-disk"));
}

TEST_F(DefaultAssociationTest, ANewUserStartsWithTheDefaultTicksAndClaimsNothing) {
    // 61 formats, 23 of them ticked by default; an unknown key reads as unticked.
    EXPECT_EQ(data.relatedFormatList().size(), 61);
    EXPECT_EQ(std::count(data.relatedFormatList().cbegin(), data.relatedFormatList().cend(), true),
              23);
    EXPECT_TRUE(data.getRelatedFormatStateFromKey(QStringLiteral("SPLIT")));
    EXPECT_FALSE(data.getRelatedFormatStateFromKey(QStringLiteral("jar")));
    EXPECT_FALSE(data.getRelatedFormatStateFromKey(QStringLiteral("no such format")));
    // Loading alone writes no list, so the fixture archiver stays the default for zip.
    EXPECT_FALSE(QFile::exists(MimeAppsList::userFilePath()));
    EXPECT_EQ(QueryDefault(QStringLiteral("application/zip")), kArchiver);
    EXPECT_FALSE(data.isDefaultAppForCompressFile());
}

TEST_F(DefaultAssociationTest, ConfirmingMakesQorvexTheDefaultForEveryTickedType) {
    data.setRelatedFormatKey(QStringLiteral("jar"), true);
    data.setRelatedFormatKey(QStringLiteral("zip"), false);
    // zip is unticked but zipx ticked; both map to application/zip, so that type is claimed
    // anyway.
    data.setRelatedFormatKey(QStringLiteral("zipx"), true);
    data.setRelatedFormatKey(QStringLiteral("tar"), false);
    data.saveRelatedFormatList();

    EXPECT_TRUE(data.getDefaultAppOption());
    EXPECT_TRUE(data.isDefaultAppForCompressFile());
    for (auto it = data.relatedFormatList().cbegin(); it != data.relatedFormatList().cend(); ++it) {
        if (it.value()) {
            EXPECT_EQ(QueryDefault(TypeOf(it.key())), DesktopRegistry::kOwnId)
                << it.key().toStdString();
        }
    }
    // Extensions of one type share its default: "zipx" ticked claims the type of "zip".
    EXPECT_EQ(QueryDefault(QStringLiteral("application/zip")), DesktopRegistry::kOwnId);
    // tar is unticked and no other ticked extension shares its type, so the fixture archiver keeps
    // it.
    EXPECT_EQ(QueryDefault(QStringLiteral("application/x-tar")), kArchiver);
    const QVariantMap stored =
        platform::Defaults::standard().value(DefaultAssociationData::kTableKey).toMap();
    // All 61 ticks are stored as set, not as derived from types: zip stays false even though its
    // type was claimed.
    EXPECT_EQ(stored.size(), 61);
    EXPECT_TRUE(stored.value(QStringLiteral("jar")).toBool());
    EXPECT_FALSE(stored.value(QStringLiteral("zip")).toBool());
}

TEST_F(DefaultAssociationTest, TheInstalledEntryIsValidAndRunsThisProgram) {
    const QString entry =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, DesktopRegistry::kOwnId);
    // The entry is installed in the user's data home of the private tree.
    ASSERT_EQ(entry, Path(Root() / "home/share/applications/qorvex.desktop"));
    EXPECT_EQ(QProcess::execute(QStringLiteral("desktop-file-validate"), {entry}), 0);
    // Exec must name this very test binary followed by %U.
    EXPECT_TRUE(
        QString::fromStdString(ReadFile(entry.toStdString()))
            .contains(
                QStringLiteral("\nExec=%1 %U\n").arg(QCoreApplication::applicationFilePath())));
}

TEST_F(DefaultAssociationTest, SwitchingTheOptionOffGivesTheTypesBackAndKeepsTheTicks) {
    data.saveDefaultAppOption(true);
    // Switching the option on claims zip and also cpio, a type only our own entry declares.
    ASSERT_EQ(QueryDefault(QStringLiteral("application/zip")), DesktopRegistry::kOwnId);
    ASSERT_EQ(QueryDefault(QStringLiteral("application/x-cpio")), DesktopRegistry::kOwnId);

    data.saveDefaultAppOption(false);

    EXPECT_FALSE(data.getDefaultAppOption());
    for (const char* type : kArchiverTypes)
        EXPECT_EQ(QueryDefault(QString::fromLatin1(type)), kArchiver) << type;
    // No other application opens cpio archives: Qorvex stays rather than leave none.
    EXPECT_EQ(QueryDefault(QStringLiteral("application/x-cpio")), DesktopRegistry::kOwnId);
    EXPECT_TRUE(data.getRelatedFormatStateFromKey(QStringLiteral("zip")));
    EXPECT_TRUE(platform::Defaults::standard()
                    .value(DefaultAssociationData::kTableKey)
                    .toMap()
                    .value(QStringLiteral("zip"))
                    .toBool());
}

TEST_F(DefaultAssociationTest, UntickingEveryFormatTurnsTheOptionOff) {
    // A save with the default ticks turns the option on first.
    data.saveRelatedFormatList();
    ASSERT_TRUE(data.getDefaultAppOption());

    data.setFormatIsSelectAll(false);
    data.saveRelatedFormatList();

    EXPECT_FALSE(data.getDefaultAppOption());
    EXPECT_EQ(QueryDefault(QStringLiteral("application/zip")), kArchiver);
    const QVariantMap stored =
        platform::Defaults::standard().value(DefaultAssociationData::kTableKey).toMap();
    EXPECT_EQ(stored.size(), 61);
    EXPECT_FALSE(std::any_of(stored.cbegin(), stored.cend(),
                             [](const QVariant& ticked) { return ticked.toBool(); }));
}

TEST_F(DefaultAssociationTest, ATypeAnotherApplicationTookIsUntickedAtTheNextLoad) {
    data.saveRelatedFormatList();
    // Written behind the code's back, as another program would, into the same user list.
    RunTool(QStringLiteral("xdg-mime"),
            {QStringLiteral("default"), kOther, QStringLiteral("application/zip")});
    ASSERT_EQ(QueryDefault(QStringLiteral("application/zip")), kOther);

    // Reloading unticks zip alone, whose type another application now holds; 7z and rar keep their
    // ticks.
    data.loadRelatedFormatList();

    EXPECT_FALSE(data.getRelatedFormatStateFromKey(QStringLiteral("zip")));
    EXPECT_TRUE(data.getRelatedFormatStateFromKey(QStringLiteral("7z")));
    EXPECT_TRUE(data.getRelatedFormatStateFromKey(QStringLiteral("rar")));
    EXPECT_FALSE(data.isDefaultAppForCompressFile());
}

TEST_F(DefaultAssociationTest, OtherEntriesOfMimeAppsListSurvive) {
    // Only the zip line under Default Applications may change; the comment, Added Associations and
    // other sections must remain as written.
    const std::string before = "# the user's own\n"
                               "[Added Associations]\n"
                               "application/zip=fixture-other.desktop;\n"
                               "text/plain=gedit.desktop;\n"
                               "\n"
                               "[Default Applications]\n"
                               "text/html=firefox.desktop\n"
                               "application/zip=fixture-other.desktop;\n"
                               "application/pdf=evince.desktop\n"
                               "\n"
                               "[Removed Associations]\n"
                               "image/png=gimp.desktop;\n";
    WriteFile(MimeAppsList::userFilePath().toStdString(), before);
    data.setFormatIsSelectAll(false);
    data.setRelatedFormatKey(QStringLiteral("zip"), true);
    data.setRelatedFormatKey(QStringLiteral("7z"), true);
    data.saveRelatedFormatList();

    std::string expected = before;
    // The replaced line is found by what follows it, so the Added Associations line of the same
    // text is left alone.
    expected.replace(expected.find("application/zip=fixture-other.desktop;\napplication/pdf"),
                     std::string("application/zip=fixture-other.desktop;").size(),
                     "application/zip=qorvex.desktop;");
    // The new line goes just before "\n[Removed", right after the pdf line, so the blank line
    // between sections is kept.
    expected.insert(expected.find("\n[Removed"), "application/x-7z-compressed=qorvex.desktop;\n");
    EXPECT_EQ(ReadFile(MimeAppsList::userFilePath().toStdString()), expected);
}

TEST_F(DefaultAssociationTest, AListThatCannotBeReadIsNeverReplaced) {
    // A folder where the list belongs cannot be read, whoever runs the test.
    const fs::path list = MimeAppsList::userFilePath().toStdString();
    // Writing "kept" inside the list's path makes that path a folder.
    WriteFile(list / "kept", "x");

    // Claiming the type fails, and the folder with its file is left as it was.
    EXPECT_FALSE(data.setDefaultAppForContentTypeDmg(
        DefaultAssociationData::typeWithFilenameExtension(QStringLiteral("zip"))));
    EXPECT_EQ(ReadFile(list / "kept"), "x");
    // Removed so later tests find the list's path free again.
    fs::remove_all(list);
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    // The private tree and its variables come before QCoreApplication and any test, so nothing
    // reads paths from the real environment.
    qorvex::test::MakeTree();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
