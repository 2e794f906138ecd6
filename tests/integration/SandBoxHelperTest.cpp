// The folder grants: which grants are worth storing (covered and narrower ones), broad choices
// stored per visible subfolder, the access test (which asks the system and never shows a panel),
// the panels with our own title and words, stale grants dropped at the next launch, and showing a
// folder.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <unistd.h>

#include "Defaults.h"
#include "PropertyList.h"
#include "QtPrinters.h"
#include "SandBoxHelper.h"
#include "SandBoxPanel.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Every test shares the one SandBoxHelper instance. SetUp therefore removes the stored bookmarks
// from the user defaults and reloads them, so each test starts with an empty store.
class SandBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Defaults::standard().remove("qor_bookmarks");
        helper.loadBookmard();
        home = Q(TestHome());
    }
    void TearDown() override {
        // This restores the system's own access answer for whatever test runs next.
        helper.setAccessAnswer({});
        CloseAllAndDrain();
    }

    // The tests compare against sorted lists, matching the order these keys come back in.
    QStringList Stored() const { return helper.bookmarksDictionary().keys(); }
    void Store(const QStringList& folders) {
        for (const QString& folder : folders) {
            // The folder is made first because a folder that does not exist is never stored, as
            // the "nothing there" case shows.
            QDir().mkpath(folder);
            ASSERT_TRUE(helper.saveFilePermission(QUrl::fromLocalFile(folder)));
        }
    }

    // Runs the user's part once the panel is on screen (the panels are modal).
    static void WhenPanelShows(std::function<void(SandBoxPanel&)> user) {
        // The panels are modal and block the call that opens them. A zero-delay single shot
        // therefore queues the user's part to run from the panel's own event loop, after
        // WaitForWindow has found it.
        QTimer::singleShot(0, [user = std::move(user)] {
            SandBoxPanel* panel = WaitForWindow<SandBoxPanel>();
            ASSERT_TRUE(panel);
            user(*panel);
        });
    }

    static void ExpectHint(SandBoxPanel& panel) {
        // The hint label is looked up by its object name, grantMessage. It must show the
        // translated hint and be visible, and the allow button must be present.
        auto* message = panel.findChild<QLabel*>("grantMessage");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), Tr("SandBoxPanel", "Qor解压缩需要访问该目录，点击“允许”继续"));
        EXPECT_TRUE(message->isVisible());
        EXPECT_TRUE(AllowButton(panel));
    }

    static QAbstractButton* AllowButton(SandBoxPanel& panel) {
        return ButtonWithText(&panel, Tr("SandBoxPanel", "允许"));
    }

    SandBoxHelper& helper = SandBoxHelper::sharedInstance();
    QString home;
};

TEST_F(SandBoxTest, OnlyGrantsThatAddSomethingAreStored) {
    // Each case gives the grants already stored, the folder asked about, whether
    // isReacquirePermission finds a new grant worth asking for, and what the store holds
    // afterwards.
    const struct {
        const char* name;
        QStringList stored;
        QString asked;
        bool worth;
        QStringList after;
    } cases[] = {
        {"a narrower grant is dropped", {home + "/Projects/a"}, home + "/Projects", true, {}},
        {"a covered folder is not stored",
         {home + "/Projects"},
         home + "/Projects/a",
         false,
         {home + "/Projects"}},
        {"plain text prefix", {home + "/Doc"}, home + "/Documents", false, {home + "/Doc"}},
        {"the home folder covers nothing", {home}, home + "/Projects", true, {home}},
        {"a file is never stored", {}, home + "/Projects/f.txt", false, {}},
        {"nothing there", {}, home + "/Projects/none", false, {}},
        {"unrelated grants stay",
         {home + "/Desktop", home + "/Projects/a/deep"},
         home + "/Projects/a",
         true,
         {home + "/Desktop"}},
    };
    WriteFile(TestHome() / "Projects" / "f.txt", "f");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest runs SetUp only once per test, so it is called again here to empty the store
        // between cases.
        SetUp();
        Store(c.stored);
        QDir().mkpath(home + "/Projects/a");
        // "The home folder covers nothing" agrees with isChildPath: a stored home folder does not
        // cover home/Projects, so a grant is still worth asking for. A stored narrower grant, such
        // as Projects/a under Projects, is removed from the store.
        EXPECT_EQ(helper.isReacquirePermission(c.asked), c.worth);
        EXPECT_EQ(Stored(), c.after);
    }
}

// Containment is a plain string prefix, so /ab counts as under /a and a path counts as under
// itself. A parent that is / or the home folder covers nothing, not even the home folder itself.
// Deeper folders in home, such as home/x, do cover their children.
TEST_F(SandBoxTest, ChildPathsArePlainPrefixesExceptBelowRootAndHome) {
    const struct {
        QString path;
        QString parent;
        bool child;
    } cases[] = {
        {"/a/b", "/a", true}, {"/a", "/a", true},
        {"/ab", "/a", true},  {"/a", "/a/b", false},
        {"/a", "/", false},   {home + "/x", home, false},
        {home, home, false},  {home + "/x/y", home + "/x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helper.isChildPath(c.path, c.parent), c.child)
            << c.path.toStdString() << " under " << c.parent.toStdString();
}

TEST_F(SandBoxTest, ValidAndSuggestedPaths) {
    EXPECT_EQ(helper.getValidPath(home + "/Projects"), home + "/Projects");
    EXPECT_EQ(helper.getValidPath(home + "/Desktop/new/out.zip"), home + "/Desktop");
    // The climb to an existing ancestor stops short of the root. A path whose only existing
    // ancestor is / gives an empty string, while / itself comes back unchanged.
    EXPECT_EQ(helper.getValidPath("/qorvex-nonexistent/a/b"), "");
    EXPECT_EQ(helper.getValidPath("/"), "/");
    // Paths below Desktop, Documents or Downloads suggest that folder. Other paths in home suggest
    // home itself. A path outside home is suggested as it stands.
    const struct {
        QString path;
        QString suggested;
    } cases[] = {
        {home + "/Desktop/x", home + "/Desktop"},   {home + "/Documents/y/z", home + "/Documents"},
        {home + "/Downloads", home + "/Downloads"}, {home + "/Projects/p", home},
        {"/opt/elsewhere", "/opt/elsewhere"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helper.getAuthorizationPath(c.path), c.suggested) << c.path.toStdString();
}

// Counts the panels that come on screen while it lives, and sends each away.
class PanelWatch {
public:
    PanelWatch() {
        // Every 20 ms, each visible panel is counted and rejected. A panel shown by mistake
        // therefore cannot block the test, and it still shows up in the count.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (SandBoxPanel* panel : VisibleWindows<SandBoxPanel>()) {
                ++shown;
                panel->reject();
            }
        });
        m_timer.start(20);
    }
    int shown = 0;

private:
    QTimer m_timer;
};

TEST_F(SandBoxTest, AccessIsTestedOnTheNearestExistingFolderWithoutAPanel) {
    PanelWatch panels;
    // Projects/not-yet does not exist, so the answer comes from the nearest existing folder. No
    // panel may be counted, including while the call is running.
    EXPECT_TRUE(helper.isPermissionPath(home + "/Projects/not-yet/archive.zip",
                                        SandBoxHelper::Access::Write));
    EXPECT_EQ(panels.shown, 0);
}

// Choosing a folder in a panel cannot change what the system allows, so no panel is offered:
// the answer is the system's. (Root may write anywhere the mode bits forbid, so these places are
// ones nobody can write to.)
TEST_F(SandBoxTest, NoAccessIsTheSystemsAnswerAndNoPanelIsShown) {
    WriteFile(TestHome() / "Projects" / "f.txt", "a file, not a folder");
    Store({home + "/Projects/kept"});
    PanelWatch panels;
    // Nothing exists under /qorvex-nonexistent, and f.txt is a file, so nothing can ever be
    // created below it.
    for (const QString& path : {QString("/qorvex-nonexistent/out/a.zip"),
                                home + "/Projects/f.txt/out", home + "/Projects/f.txt/out/a.zip"})
        EXPECT_FALSE(helper.isPermissionPath(path, SandBoxHelper::Access::Write))
            << path.toStdString();
    // The watcher gets a few more ticks in case a panel shows up only after the calls return.
    RunFor(50);
    EXPECT_EQ(panels.shown, 0);
    EXPECT_EQ(Stored(), QStringList{home + "/Projects/kept"}) << "nothing granted or dropped";
}

struct AccessCase {
    const char* name;
    fs::path path;
    bool readable;
    bool writable;
};

// Every path is asked twice, once for reading and once for writing.
void ExpectAccess(SandBoxHelper& helper, const std::vector<AccessCase>& cases) {
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(helper.isPermissionPath(Q(c.path), SandBoxHelper::Access::Read), c.readable);
        EXPECT_EQ(helper.isPermissionPath(Q(c.path), SandBoxHelper::Access::Write), c.writable);
    }
}

// Reading asks only for what is there to be readable; writing for the right to make or change.
TEST_F(SandBoxTest, ReadingAndWritingAreAskedApart) {
    const fs::path root = TestHome() / "Access";
    WriteFile(root / "mine.zip", "archive");
    // A path that is not there yet, in an existing folder, counts as both readable and writable. A
    // path below a file counts as neither.
    ExpectAccess(helper, {
                             {"own file", root / "mine.zip", true, true},
                             {"folder", root, true, true},
                             {"not there, in a folder", root / "new.zip", true, true},
                             {"below a file", root / "mine.zip" / "new.zip", false, false},
                         });
}

// What another user meets: files and folders whose modes allow reading but not writing.
TEST_F(SandBoxTest, ModesDecideReadingAndWritingApart) {
    // Root reads and writes regardless of mode bits, so these expectations only hold for other
    // users.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes past the mode bits";
    const fs::path root = TestHome() / "Modes";
    WriteFile(root / "read-only.zip", "archive");
    WriteFile(root / "unreadable.zip", "archive");
    WriteFile(root / "locked" / "inside.zip", "archive");
    fs::permissions(root / "read-only.zip", fs::perms::owner_read);
    fs::permissions(root / "unreadable.zip", fs::perms::owner_write);
    // The locked folder keeps read and exec but loses write. New entries cannot be made in it,
    // while the file already inside keeps its own writable mode.
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    ExpectAccess(helper,
                 {
                     {"read-only file", root / "read-only.zip", true, false},
                     {"unreadable file", root / "unreadable.zip", false, false},
                     {"new file in a read-only folder", root / "locked" / "new.zip", true, false},
                     {"file in a read-only folder", root / "locked" / "inside.zip", true, true},
                 });
    // Full rights come back to the owner. This runs even when an expectation above failed, since
    // EXPECT failures do not stop the test.
    fs::permissions(root / "locked", fs::perms::owner_all);
}

// An answer given in place of the system is asked with the access the caller needs.
TEST_F(SandBoxTest, AnAnswerInPlaceOfTheSystemHearsWhichAccess) {
    QList<SandBoxHelper::Access> asked;
    // The override receives the path unchanged, records each access asked for, and allows reading
    // only.
    helper.setAccessAnswer([&](const QString& path, SandBoxHelper::Access access) {
        EXPECT_EQ(path, home + "/a.zip");
        asked << access;
        return access == SandBoxHelper::Access::Read;
    });
    EXPECT_TRUE(helper.isPermissionPath(home + "/a.zip", SandBoxHelper::Access::Read));
    EXPECT_FALSE(helper.isPermissionPath(home + "/a.zip", SandBoxHelper::Access::Write));
    // The override is cleared before the recorded accesses are checked, so the last call below
    // gets the system's answer again.
    helper.setAccessAnswer({});
    EXPECT_EQ(asked, (QList{SandBoxHelper::Access::Read, SandBoxHelper::Access::Write}));
    EXPECT_FALSE(helper.isPermissionPath("/qorvex-nonexistent/a.zip", SandBoxHelper::Access::Read))
        << "the system's answer again: nothing of the path exists";
}

TEST_F(SandBoxTest, AFolderChosenInThePanelIsStoredAsAGrant) {
    QDir().mkpath(home + "/Projects/chosen");
    WhenPanelShows([&](SandBoxPanel& panel) {
        ExpectHint(panel);
        Screenshot(&panel, "panel_grant");
        // Into the folder, then "允许": the folder one is in is the choice.
        panel.setDirectory(home + "/Projects/chosen");
        AllowButton(panel)->click();
    });
    EXPECT_EQ(helper.openPanelModal(QUrl::fromLocalFile(home), false, true),
              QUrl::fromLocalFile(home + "/Projects/chosen"));
    EXPECT_EQ(Stored(), QStringList{home + "/Projects/chosen"});
    // The store is the user default, written at once, with a token per folder.
    const QVariantMap saved = platform::PropertyList::read(platform::Defaults::standardFilePath())
                                  .value_or(QVariant())
                                  .toMap()
                                  .value("qor_bookmarks")
                                  .toMap();
    ASSERT_EQ(saved.keys(), QStringList{home + "/Projects/chosen"});
    EXPECT_EQ(saved.first().typeId(), QMetaType::QByteArray);

    // Cancelling returns an empty URL and leaves the stored grant alone.
    WhenPanelShows([](SandBoxPanel& panel) { panel.reject(); });
    EXPECT_FALSE(helper.openPanelModal(QUrl::fromLocalFile(home), false, true)) << "cancelled";
    EXPECT_EQ(Stored(), QStringList{home + "/Projects/chosen"});
}

// The panels are ours: our title rather than the dialog's "Find Directory", and every folder's
// kind in the user's language (Qt's Chinese texts have no word for it).
TEST_F(SandBoxTest, PanelsCarryOurTitleAndWords) {
    QDir().mkpath(home + "/Projects/a");
    const struct {
        bool files;
        const char* title;
        const char* screenshot;
    } cases[] = {{false, "选择文件夹", "panel_choose_folder"},
                 {true, "选择文件或文件夹", "panel_choose_files"}};
    for (const auto& c : cases) {
        // The second argument selects between choosing folders only and choosing files or folders,
        // and so decides the title.
        SandBoxPanel panel(QUrl::fromLocalFile(home + "/Projects"), c.files, false);
        panel.show();
        EXPECT_EQ(panel.windowTitle(), Tr("SandBoxPanel", c.title));
        auto* model = panel.findChild<QFileSystemModel*>();
        ASSERT_TRUE(model);
        const QModelIndex folder = model->index(home + "/Projects/a");
        // QFileSystemModel fills in file information in the background, so the folder's kind is
        // polled until it appears.
        ASSERT_TRUE(WaitFor([&] { return model->type(folder) == Tr("SandBoxPanel", "文件夹"); }))
            << model->type(folder).toStdString();
        Screenshot(&panel, c.screenshot);
        // In an English run there is nothing more to check than the title and the folder's kind.
        if (TestLanguage() == QLatin1String("en"))
            continue;
        // What the panel says in Chinese, with Qt's translations: no English word is left.
        QStringList texts{panel.windowTitle()};
        // The texts gathered are the visible labels, button texts and tooltips, plus every column
        // header of the detail view.
        for (QWidget* widget : panel.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&panel))
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                texts << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                texts << button->text() << button->toolTip();
        }
        auto* details = panel.findChild<QTreeView*>("treeView");
        ASSERT_TRUE(details);
        for (int column = 0; column < details->header()->count(); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
        // Any run of two or more Latin letters counts as English. Single letters are allowed
        // through.
        static const QRegularExpression english("[A-Za-z]{2,}");
        for (const QString& text : texts)
            EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
    }
}

TEST_F(SandBoxTest, GrantingTheRootStoresEachVisibleTopLevelAndHomeFolder) {
    WhenPanelShows([&](SandBoxPanel& panel) {
        ExpectHint(panel);
        Screenshot(&panel, "panel_grant_root");
        // Any other place than the root itself is refused.
        panel.setDirectory("/usr");
        AllowButton(panel)->click();
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.directory().absolutePath(), "/");
        AllowButton(panel)->click();
    });
    // Granting the root stores each non-hidden folder directly under / and directly under home,
    // never / or home themselves.
    helper.authorizationDeshtopPath();
    QStringList expected;
    for (const fs::path& folder : {fs::path("/"), TestHome()}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            // A leading dot marks a folder as hidden, which leaves it out of the store.
            if (entry.is_directory() && entry.path().filename().string()[0] != '.')
                expected << Q(entry.path());
        }
    }
    // The expected list is sorted to match the order of the stored keys.
    expected.sort();
    EXPECT_EQ(Stored(), expected);
    EXPECT_FALSE(Stored().contains("/"));
    EXPECT_FALSE(Stored().contains(home));
}

// The store is not emptied between cases. This works because the first case, a file, stores
// nothing.
TEST_F(SandBoxTest, SeveralItemsStoreOnlyFolders) {
    WriteFile(TestHome() / "Projects" / "f.txt", "f");
    QDir().mkpath(home + "/Projects/a");
    const struct {
        QString chosen;
        QStringList stored;
    } cases[] = {
        {home + "/Projects/f.txt", {}},
        {home + "/Projects/a", {home + "/Projects/a"}},
    };
    for (const auto& c : cases) {
        WhenPanelShows([&](SandBoxPanel& panel) {
            panel.selectFile(c.chosen);
            // The allow button is clicked only once the panel reports exactly the chosen item as
            // selected.
            ASSERT_TRUE(WaitFor([&] { return panel.selectedFiles() == QStringList{c.chosen}; }));
            AllowButton(panel)->click();
        });
        const std::optional<QList<QUrl>> chosen =
            helper.openPanelModalForMultiple(QUrl::fromLocalFile(home), true);
        ASSERT_TRUE(chosen);
        // A chosen file is returned to the caller but never stored. Only folders become grants.
        EXPECT_EQ(*chosen, QList<QUrl>{QUrl::fromLocalFile(c.chosen)});
        EXPECT_EQ(Stored(), c.stored);
    }
}

TEST_F(SandBoxTest, AStoredFolderThatWasDeletedIsGoneAfterTheNextLaunch) {
    Store({home + "/Projects/kept", home + "/Projects/gone"});
    QDir(home + "/Projects/gone").removeRecursively();
    // A reload followed by startAccessingAll plays the part of the next launch. The deleted
    // folder's grant is dropped, and the defaults file on disk is rewritten too.
    helper.loadBookmard();
    helper.startAccessingAll();
    EXPECT_EQ(Stored(), QStringList{home + "/Projects/kept"});
    platform::Defaults reread(platform::Defaults::standardFilePath());
    EXPECT_EQ(reread.value("qor_bookmarks").toMap().keys(), QStringList{home + "/Projects/kept"});
    // Releasing access does not shrink the store.
    helper.stopAccessingAll();
    EXPECT_EQ(Stored(), QStringList{home + "/Projects/kept"}) << "releasing keeps the store";
}

TEST_F(SandBoxTest, ShowingAFolderFallsBackToTheDesktop) {
    EXPECT_TRUE(helper.openDirectory(home + "/Projects"));
    // A folder that no longer exists is still reported as shown, because the desktop is opened in
    // its place.
    EXPECT_TRUE(helper.openDirectory(home + "/Projects/removed-meanwhile"));
    ASSERT_TRUE(WaitFor([] { return OpenedFolders().size() == 2; }));
    // Each folder is shown by an opener of its own: they may finish in either order.
    QStringList opened = OpenedFolders();
    opened.sort();
    EXPECT_EQ(opened, (QStringList{SandBoxHelper::desktopPath(), home + "/Projects"}));
    EXPECT_EQ(SandBoxHelper::desktopPath(), home + "/Desktop");
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    // All application setup and the test run itself are left to RunShellTests.
    return qorvex::test::RunShellTests(argc, argv);
}
