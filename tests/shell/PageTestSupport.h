// What the tests of the gathering and file manager pages share: archives made by 7zz, drops
// delivered the way the window system delivers them, and the page's modal alert answered.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QorView.h"
#include "SandBoxHelper.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

namespace qorvex::test {

inline QUrl Url(const fs::path& path) {
    return QUrl::fromLocalFile(Q(path));
}

// Every folder panel from now on is answered as closed; the count says how many were asked for.
inline std::shared_ptr<int> CountClosedPanels() {
    auto panels = std::make_shared<int>(0);
    SandBoxHelper::sharedInstance().setPanelAnswer(
        [panels](const SandBoxHelper::PanelRequest&) -> std::optional<QList<QUrl>> {
            ++*panels;
            return std::nullopt;
        });
    return panels;
}

// A text of the file manager page in the language under test.
inline QString FileManagerText(const char* text) {
    return Tr("FileManagerViewController", text);
}

// An archive made by 7zz holding the files, each with its own name as content.
inline fs::path MakeArchive(const fs::path& archive, const std::vector<std::string>& files) {
    TempDir source;
    std::vector<std::string> args{"a", archive.string()};
    for (const std::string& file : files) {
        WriteFile(source / file, file);
        args.push_back(file);
    }
    EXPECT_EQ(Run7zz(args, source.Path()), 0) << archive;
    return archive;
}

// Delivered the way the window system does; true when the drop was taken.
inline bool Drop(QorView* view, const QMimeData* data) {
    const QPoint centre = view->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &drop);
    return drop.isAccepted();
}

inline bool Drop(QorView* view, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    return Drop(view, &data);
}

// Answers the page's next modal alert with its one button; its text and detail go to the strings.
inline void AnswerNextAlert(QString* text, QString* detail = nullptr) {
    QTimer::singleShot(0, [text, detail] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        *text = box->text();
        if (detail)
            *detail = box->informativeText();
        UserClick(ButtonWithText(box, Tr("TitleViewController", "确定")));
    });
}

} // namespace qorvex::test
