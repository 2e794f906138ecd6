// Where the shell's windows appear: progress windows cascade from the last one still open and stay
// on the screen, alerts and prompts sit in the middle of the window they belong to and are its
// transients, fixed-size windows offer no maximise, and the icons are drawn from scalable sources.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <vector>

#include "PasswordDialog.h"
#include "PasswordExtractDialog.h"
#include "ProgressDialog.h"
#include "QorAlert.h"
#include "QtPrinters.h"
#include "ShellIcons.h"
#include "ShellTest.h"
#include "WindowPlacement.h"

// Readable failure messages for the geometry compared here.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
}

inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}

namespace qorvex::test {
namespace {

using WindowPlacement::kCascadeStep;

// The whole offscreen screen with every window on it, as a person would see it.
void ScreenShot(const QString& name) {
    // The short run lets every window finish painting before the screen is grabbed.
    RunFor(20);
    // Screenshots go to a folder two levels above the test binary, created if it is missing.
    const QString dir = QCoreApplication::applicationDirPath() + "/../../screenshots";
    QDir().mkpath(dir);
    // The language is appended to the name, for example placement_three_progress_windows_en.png.
    const QString path = QStringLiteral("%1/%2_%3.png").arg(dir, name, TestLanguage());
    // Window 0 grabs the whole screen rather than a single window.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path)) << path.toStdString();
}

// The dialog must be visible before it is returned, so callers read its final geometry.
ProgressDialog* ShowProgress() {
    auto* dialog = BaseWindowController::initWithDialogName<ProgressDialog>();
    dialog->setDialogType(ProgressDialog::DialogType::Extraction, true);
    dialog->showDialog();
    EXPECT_TRUE(WaitFor([dialog] { return dialog->isVisible(); }));
    return dialog;
}

// QRect::contains with a rectangle is true only when the frame lies wholly inside the area, edges
// included.
bool Inside(const QRect& available, const QRect& frame) {
    return available.contains(frame);
}

// Open frames are listed in opening order, so the last entry is the most recently opened window.
struct CascadeCase {
    const char* name;
    QRect available;
    QSize frame;
    QList<QRect> open;
    QPoint expected;
};

// With a 1280x800 screen and a 440x190 frame, the middle corner is ((1280−440)/2, (800−190)/2) =
// (420, 305), and below the 30-pixel panel y becomes 30 + (770−190)/2 = 320; the cases step by 32
// in each direction, and at (300, 600) the next spot's bottom edge would be at 632 + 190 = 822,
// past 800, so the cascade restarts at the area's top-left corner.
TEST(PlacementRules, CascadeFromTheLastOpenWindow) {
    const QRect screen(0, 0, 1280, 800);
    const QRect panel(0, 30, 1280, 770);
    const QSize frame(440, 190);
    const std::vector<CascadeCase> cases = {
        {"the first window is in the middle", screen, frame, {}, {420, 305}},
        {"the middle of the free area, below a panel", panel, frame, {}, {420, 320}},
        {"one step from the last", screen, frame, {{QRect(100, 100, 440, 190)}}, {132, 132}},
        {"from the last opened, not the lowest",
         screen,
         frame,
         {QRect(500, 500, 440, 190), QRect(100, 100, 440, 190)},
         {132, 132}},
        {"a taken spot is passed over",
         screen,
         frame,
         {QRect(132, 132, 440, 190), QRect(100, 100, 440, 190)},
         {164, 164}},
        {"at the bottom edge it starts again at the top",
         screen,
         frame,
         {QRect(300, 600, 440, 190)},
         {0, 0}},
        {"the new start passes over a taken top corner",
         panel,
         frame,
         {QRect(0, 30, 440, 190), QRect(300, 600, 440, 190)},
         {32, 62}},
        {"a frame larger than the screen keeps its corner on it",
         QRect(0, 0, 400, 300),
         frame,
         {QRect(0, 0, 440, 190)},
         {0, 0}},
    };
    for (const CascadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is the new window's top-left corner.
        const QPoint corner = WindowPlacement::cascade(c.available, c.frame, c.open);
        EXPECT_EQ(corner, c.expected);
        // A frame larger than the screen overlaps whatever it does.
        if (c.frame.width() > c.available.width() || c.frame.height() > c.available.height())
            continue;
        // The remaining checks only apply when the frame fits on the screen.
        EXPECT_TRUE(Inside(c.available, QRect(corner, c.frame)));
        for (const QRect& open : c.open)
            EXPECT_NE(corner, open.topLeft()) << "never exactly on another window";
    }
}

struct CentreCase {
    const char* name;
    QRect owner;
    QSize frame;
    QPoint expected;
};

// The expected corners put the frame's extra size evenly on both sides: (400 + (440−300)/2, 300 +
// (190−120)/2) = (470, 335); at the right edge, 1000 + (280−484)/2 = 898 would run past 1280, so x
// is pulled back to 1280 − 484 = 796; above the screen, y is raised to 0.
TEST(PlacementRules, CentredOnTheOwnerAndOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const std::vector<CentreCase> cases = {
        {"smaller than its window", QRect(400, 300, 440, 190), QSize(300, 120), {470, 335}},
        {"wider than its window", QRect(400, 300, 440, 190), QSize(484, 121), {378, 334}},
        {"its window at the right edge", QRect(1000, 300, 280, 190), QSize(484, 121), {796, 334}},
        {"its window partly above the screen",
         QRect(100, -150, 440, 190),
         QSize(300, 120),
         {170, 0}},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint corner = WindowPlacement::centred(screen, c.frame, c.owner);
        EXPECT_EQ(corner, c.expected);
        EXPECT_TRUE(Inside(screen, QRect(corner, c.frame)));
    }
}

class PlacementTest : public ShellTest {};

// Each count opens its dialogs afresh, and all of them are closed before the next count starts.
TEST_F(PlacementTest, ProgressWindowsCascadeAndStayOnTheScreen) {
    for (const int count : {1, 3, 12}) {
        SCOPED_TRACE(count);
        QList<QPointer<ProgressDialog>> dialogs;
        for (int i = 0; i < count; ++i)
            dialogs << ShowProgress();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QList<QPoint> corners;
        for (const QPointer<ProgressDialog>& dialog : dialogs) {
            ASSERT_TRUE(dialog);
            const QRect frame = WindowPlacement::frameOf(dialog);
            EXPECT_TRUE(Inside(available, frame)) << "on the screen";
            EXPECT_FALSE(corners.contains(frame.topLeft())) << "never exactly on another";
            corners << frame.topLeft();
        }
        const QRect first = WindowPlacement::frameOf(dialogs.constFirst());
        // A tolerance of two pixels allows for rounding when centres are compared.
        EXPECT_LE((first.center() - available.center()).manhattanLength(), 2)
            << "the first one in the middle of the screen";
        if (count > 1) {
            EXPECT_EQ(corners[1] - corners[0], kCascadeStep) << "one step down and to the right";
        }
        if (count == 3)
            ScreenShot("placement_three_progress_windows");
        for (const QPointer<ProgressDialog>& dialog : dialogs)
            dialog->closeDialog();
        // Waiting until the delegate holds no dialogs keeps leftover windows from moving where the
        // next count's cascade starts.
        ASSERT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
    }
}

// Once the second window is closed, the first is the last one open, so the third lands one step
// from it, exactly where the second had been.
TEST_F(PlacementTest, ANewWindowFollowsTheLastOneStillOpen) {
    QPointer<ProgressDialog> first = ShowProgress();
    QPointer<ProgressDialog> second = ShowProgress();
    const QPoint secondCorner = WindowPlacement::frameOf(second).topLeft();
    second->closeDialog();
    ASSERT_TRUE(WaitFor([&] { return second.isNull(); }));
    QPointer<ProgressDialog> third = ShowProgress();
    EXPECT_EQ(WindowPlacement::frameOf(third).topLeft(), secondCorner)
        << "the closed window's place is free again";
    // Moved by the user, the last window takes the cascade along.
    WindowPlacement::moveFrameTo(third, QPoint(40, 60));
    QPointer<ProgressDialog> fourth = ShowProgress();
    EXPECT_EQ(WindowPlacement::frameOf(fourth).topLeft(), QPoint(40, 60) + kCascadeStep);
}

struct OwnedCase {
    const char* name;
    // Asks over the window; returns the window that appeared.
    std::function<QWidget*(ProgressDialog&)> ask;
};

// Each way of asking runs over a window in the middle of the screen and over one at the screen's
// top-left corner; at the corner, centring would push the new window off screen, so only staying
// on the screen is checked there.
TEST_F(PlacementTest, AlertsAndPromptsSitOnTheirWindow) {
    const std::vector<OwnedCase> cases = {
        {"the failure alert",
         [](ProgressDialog& dialog) -> QWidget* {
             dialog.showAlertMessage(Tr("ProgressDialog", "解压缩失败"));
             return WaitForWindow<QorAlert>();
         }},
        {"the overwrite question",
         [](ProgressDialog& dialog) -> QWidget* {
             dialog.AskOverwrite(QStringLiteral("/tmp/a.txt"), [](KOverwriteAnswer) {});
             QMessageBox* shown = nullptr;
             // The result of WaitFor is ignored here; if the box never shows, the null pointer
             // returned is caught by the assertion in the loop.
             WaitFor([&] {
                 shown = dialog.findChild<QMessageBox*>("overwriteAlert");
                 return shown && shown->isVisible();
             });
             return shown;
         }},
        {"the password prompt",
         [](ProgressDialog& dialog) -> QWidget* {
             dialog.CryptoGetTextPassword(QStringLiteral("/tmp/secret.7z"),
                                          [](const std::optional<QString>&) {});
             return WaitForWindow<PasswordExtractDialog>();
         }},
    };
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const OwnedCase& c : cases) {
        for (const bool atEdge : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (atEdge ? ", window at the screen's edge" : ""));
            QPointer<ProgressDialog> dialog = ShowProgress();
            if (atEdge)
                WindowPlacement::moveFrameTo(dialog, available.topLeft());
            QWidget* owned = c.ask(*dialog);
            ASSERT_TRUE(owned);
            const QRect frame = WindowPlacement::frameOf(owned);
            const QRect owner = WindowPlacement::frameOf(dialog);
            EXPECT_TRUE(Inside(available, frame));
            if (!atEdge) {
                EXPECT_LE((frame.center() - owner.center()).manhattanLength(), 2)
                    << "frame " << frame.x() << "," << frame.y() << " owner " << owner.x() << ","
                    << owner.y();
            }
            ASSERT_TRUE(owned->windowHandle());
            // The asked window's native window must have the progress window as its transient
            // parent.
            EXPECT_EQ(owned->windowHandle()->transientParent(), dialog->windowHandle())
                << "the window manager keeps it with its window";
            owned->close();
            dialog->closeDialog();
            // Anything still open is closed and pending events are drained before waiting, so the
            // next case starts with no dialogs.
            CloseAllAndDrain();
            ASSERT_TRUE(WaitFor([&] { return delegate.dialogArray().isEmpty(); }));
        }
    }
}

TEST_F(PlacementTest, FixedSizeWindowsOfferNoMaximise) {
    const std::vector<std::pair<const char*, std::function<BaseWindowController*()>>> cases = {
        {"progress", [] { return ShowProgress(); }},
        {"set a password",
         [] {
             auto* prompt = BaseWindowController::initWithDialogName<PasswordDialog>();
             // Calling the base class version directly shows the prompt without the prompt's own
             // showDialog, which takes a completion.
             prompt->BaseWindowController::showDialog();
             return prompt;
         }},
        {"archive password",
         [] {
             auto* prompt = BaseWindowController::initWithDialogName<PasswordExtractDialog>();
             prompt->BaseWindowController::showDialog();
             return prompt;
         }},
    };
    for (const auto& [name, open] : cases) {
        SCOPED_TRACE(name);
        QPointer<BaseWindowController> window = open();
        ASSERT_TRUE(WaitFor([&] { return window && window->isVisible(); }));
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(window->windowFlags() & Qt::CustomizeWindowHint)
            << "the window system does not choose the buttons itself";
        ASSERT_TRUE(window->windowHandle());
        // Equal minimum and maximum sizes tell the window manager that the window cannot be
        // resized.
        EXPECT_EQ(window->windowHandle()->minimumSize(), window->windowHandle()->maximumSize())
            << "the window manager sees a window of fixed size";
        EXPECT_EQ(window->windowHandle()->minimumSize(), window->size());
        window->closeDialog();
        ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
    }
}

// The warning pixmap must have 32 × scale device pixels with a matching pixel ratio, and the
// application icon must come out at the requested size, 384 × 384 at scale 3.
TEST(ShellIconsTest, IconsStaySharpAtEveryScale) {
    for (const qreal scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const QPixmap warning = ShellIcons::warningPixmap(32, scale);
        EXPECT_EQ(warning.size(), QSize(32, 32) * scale) << "drawn at the display's own pixels";
        EXPECT_EQ(warning.devicePixelRatio(), scale);
        const int size = static_cast<int>(128 * scale);
        EXPECT_EQ(ShellIcons::application().pixmap(QSize(size, size)).size(), QSize(size, size))
            << "the application icon is drawn, not a small bitmap";
    }
}

} // namespace
} // namespace qorvex::test

// This file's tests run through the same shared shell entry point.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
