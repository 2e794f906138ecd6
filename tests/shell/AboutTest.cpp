// The about window's two links: the maker's site when one is configured, else the pages shipped
// with the program, opened through the desktop's browser (a stand-in here that writes down what
// it was asked to open).
#include <QFile>
#include <QPushButton>
#include <QUrl>

#include "QorAboutDialog.h"
#include "ShellTest.h"

namespace qorvex::test {
namespace {

class AboutTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        qputenv("QORVEX_URL_OPENER", qgetenv("QORVEX_FOLDER_OPENER"));
        qunsetenv("QORVEX_SITE_URL");
        about = BaseWindowController::initWithDialogName<QorAboutDialog>();
        about->showDialog();
        ASSERT_EQ(WaitForWindow<QorAboutDialog>(), about);
    }
    void TearDown() override {
        qunsetenv("QORVEX_URL_OPENER");
        qunsetenv("QORVEX_SITE_URL");
        ShellTest::TearDown();
    }

    // What the browser was asked to open by that click.
    QString Opened(QPushButton* button) {
        const qsizetype before = OpenedFolders().size();
        UserClick(button);
        if (!WaitFor([&] { return OpenedFolders().size() == before + 1; }))
            return QString();
        return OpenedFolders().constLast();
    }

    QorAboutDialog* about = nullptr;
};

struct LinkCase {
    const char* name;
    QPushButton* (QorAboutDialog::*button)() const;
    const char* path;
    const char* says;
};

const LinkCase kLinks[] = {
    {"license", &QorAboutDialog::licenseButton, "/license.html", "Qorvex"},
    {"privacy", &QorAboutDialog::privacyButton, "/privacy.html", "QORVEX_COLLECT_URL"},
};

TEST_F(AboutTest, WithoutASiteTheShippedPagesOpen) {
    Screenshot(about, QStringLiteral("about_window"));
    for (const LinkCase& link : kLinks) {
        SCOPED_TRACE(link.name);
        const QUrl opened(Opened((about->*link.button)()));
        ASSERT_TRUE(opened.isLocalFile()) << opened.toString().toStdString();
        EXPECT_TRUE(opened.path().endsWith(QLatin1String(link.path)));
        QFile page(opened.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_TRUE(page.readAll().contains(link.says));
    }
}

TEST_F(AboutTest, WithASiteItsPagesOpen) {
    qputenv("QORVEX_SITE_URL", "https://qorvex.example:8443");
    for (const LinkCase& link : kLinks) {
        SCOPED_TRACE(link.name);
        EXPECT_EQ(Opened((about->*link.button)()),
                  QStringLiteral("https://qorvex.example:8443") + QLatin1String(link.path));
    }
}

} // namespace
} // namespace qorvex::test
