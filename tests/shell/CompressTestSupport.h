// What the tests of the two compression places share: alerts answered as they come, the
// password prompt answered, drops, and the archive a compression wrote as 7zz reads it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "AlertBox.h"
#include "ExistingArchiveQuestion.h"
#include "OCUtil.h"
#include "PageTestSupport.h"
#include "PasswordDialog.h"
#include "PasswordView.h"
#include "ProgressDialog.h"
#include "QorView.h"
#include "QtPrinters.h"
#include "SandBoxHelper.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

namespace qorvex::test {

struct SeenAlert {
    QString text;
    QString detail;
};

// Closes every alert as soon as it is on screen, modal or not, and remembers what it said. The
// question about an archive already there is left to the test that answers it.
class AlertWatcher {
public:
    AlertWatcher() {
        m_timer.callOnTimeout([this] {
            for (AlertBox* box : VisibleWindows<AlertBox>()) {
                if (qobject_cast<ExistingArchiveQuestion*>(box))
                    continue;
                seen.append({box->text(), box->informativeText()});
                if (!screenshot.isEmpty()) {
                    Screenshot(box, screenshot);
                    screenshot.clear();
                }
                box->close();
            }
        });
        m_timer.start(5);
    }
    // The texts seen since the last call.
    QList<SeenAlert> take() {
        RunFor(30);
        return std::exchange(seen, {});
    }

    QList<SeenAlert> seen;
    // The next alert is saved under this name.
    QString screenshot;

private:
    QTimer m_timer;
};

// The user sets this password in the prompt the button opens.
inline void SetPasswordWith(QAbstractButton* button, const QString& password) {
    QTimer::singleShot(0, [password] {
        PasswordDialog* prompt = WaitForWindow<PasswordDialog>();
        ASSERT_TRUE(prompt);
        prompt->view()->password1()->setText(password);
        prompt->view()->password2()->setText(password);
        QTest::mouseClick(prompt->view()->confirmButton(), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

// The user opens the prompt with the button and leaves it with Escape.
inline void ClosePasswordPromptOf(QAbstractButton* button) {
    QTimer::singleShot(0, [] {
        PasswordDialog* prompt = WaitForWindow<PasswordDialog>();
        ASSERT_TRUE(prompt);
        QTest::keyClick(prompt->view()->password1(), Qt::Key_Escape);
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

// The password button says whether a password is set, through setting one, a prompt closed
// without a word (which keeps it) and a prompt confirmed empty (which takes it away).
inline void ExpectPasswordButtonFollows(QAbstractButton* button,
                                        const std::function<bool()>& hasPassword) {
    const struct {
        const char* name;
        std::function<void()> act;
        bool set;
    } steps[] = {
        {"nothing set yet", [] {}, false},
        {"set", [button] { SetPasswordWith(button, QStringLiteral("pw")); }, true},
        {"prompt closed", [button] { ClosePasswordPromptOf(button); }, true},
        {"confirmed empty", [button] { SetPasswordWith(button, QString()); }, false},
        {"set again", [button] { SetPasswordWith(button, QStringLiteral("pw2")); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(hasPassword(), step.set);
        EXPECT_EQ(button->text(), Tr("CompressOptions", step.set ? "已设置密码" : "设置密码"));
    }
}

// Presses Return on the focused button: it answers itself, by opening its panel (answered as
// cancelled) or the password prompt (closed), and the place's default start stays unpressed.
struct ReturnOnButton {
    const char* name;
    std::function<QAbstractButton*()> button;
    bool opensPrompt;
};

inline void ExpectButtonsAnswerReturn(QWidget* window, const QList<ReturnOnButton>& cases,
                                      AlertWatcher& alerts) {
    for (const ReturnOnButton& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<int> panels = CountClosedPanels();
        bool prompted = false;
        if (c.opensPrompt) {
            QTimer::singleShot(0, [&prompted] {
                PasswordDialog* prompt = WaitForWindow<PasswordDialog>();
                prompted = prompt != nullptr;
                if (prompt)
                    QTest::keyClick(prompt->view()->password1(), Qt::Key_Escape);
            });
        }
        QApplication::setActiveWindow(window);
        QAbstractButton* button = c.button();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        if (c.opensPrompt) {
            EXPECT_TRUE(WaitFor([&prompted] { return prompted; }));
        }
        EXPECT_EQ(*panels, c.opensPrompt ? 0 : 1);
        EXPECT_TRUE(alerts.take().isEmpty()) << "the start was not pressed";
        EXPECT_TRUE(VisibleWindows<ProgressDialog>().isEmpty());
        EXPECT_TRUE(window->isVisible());
        SandBoxHelper::sharedInstance().setPanelAnswer({});
    }
}

// The archive path names an archive that is there: the question comes before anything starts,
// and each answer does what it says, the old archive never getting the new items. `prepare` types
// the path into its place and gives the start button; `settle` waits until what started ended.
inline void ExpectExistingArchiveAnswers(
    const fs::path& root,
    const std::function<QAbstractButton*(const fs::path& item, const fs::path& archive)>& prepare,
    const std::function<void()>& settle, const char* screenshot) {
    const std::string old = MakeZip({{"old.txt", "old"}});
    const struct {
        const char* name;
        const char* button;
        bool replaced;
        bool keptBeside;
    } cases[] = {
        {"replace", "替换", true, false},
        {"keep both", "保留两者", false, true},
        {"cancel", "取消", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        WriteFile(folder / "new.txt", "new");
        WriteFile(folder / "a.zip", old);
        const fs::path beside = OCUtil::autoRenameFilePath(Q(folder / "a.zip")).toStdString();
        QAbstractButton* startButton = prepare(folder / "new.txt", folder / "a.zip");
        QString asked;
        QTimer::singleShot(0, [&] {
            ExistingArchiveQuestion* question = WaitForWindow<ExistingArchiveQuestion>();
            ASSERT_TRUE(question);
            asked = question->text();
            if (screenshot) {
                Screenshot(question, QString::fromLatin1(screenshot));
                screenshot = nullptr;
            }
            ButtonWithText(question, Tr("ExistingArchiveQuestion", c.button))->click();
        });
        QTest::mouseClick(startButton, Qt::LeftButton);
        settle();
        EXPECT_EQ(asked, Tr("ExistingArchiveQuestion", "“%1”已存在").arg("a.zip"));
        std::vector<std::string> tree{"a.zip", "new.txt"};
        if (c.keptBeside)
            tree.push_back(beside.filename().string());
        std::sort(tree.begin(), tree.end());
        EXPECT_EQ(TreeOf(folder), tree) << "nothing else written or left behind";
        const fs::path written = c.replaced ? folder / "a.zip" : beside;
        if (!c.replaced) {
            EXPECT_EQ(ReadFile(folder / "a.zip"), old);
        }
        if (c.replaced || c.keptBeside) {
            ASSERT_EQ(Run7zz({"x", "-o" + (root / "check" / c.name).string(), written.string()}),
                      0);
            EXPECT_EQ(TreeOf(root / "check" / c.name), std::vector<std::string>{"new.txt"});
        }
    }
}

// Types into the field as a user does and ends the edit with Tab.
inline void TypePath(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    field->clearFocus();
    emit field->editingFinished();
}

// The technical listing of the archive ("Key = value" lines).
inline std::string Listing(const fs::path& archive, const std::string& password = "none") {
    return RunProgram("7zz", {"l", "-slt", "-p" + password, archive.string()}).out;
}

// The values of one key in the listing, the archive's own block first.
inline std::vector<std::string> ValuesOf(const std::string& listing, const std::string& key) {
    std::vector<std::string> values;
    const std::string prefix = key + " = ";
    size_t at = 0;
    while ((at = listing.find("\n" + prefix, at)) != std::string::npos) {
        at += 1 + prefix.size();
        values.push_back(listing.substr(at, listing.find('\n', at) - at));
    }
    return values;
}

// One key of the entry with that path; empty when there is none.
inline std::string EntryValue(const std::string& listing, const std::string& path,
                              const std::string& key) {
    const size_t entry = listing.find("\nPath = " + path + "\n");
    if (entry == std::string::npos)
        return {};
    const size_t end = listing.find("\n\n", entry + 1);
    const std::string block = listing.substr(entry, end == std::string::npos ? end : end - entry);
    const std::vector<std::string> values = ValuesOf(block + "\n", key);
    return values.empty() ? std::string() : values.front();
}

// Other words for the level and volume pop-ups, over whichever translation is installed, while
// it lives: the three fastest levels worded alike, as "快速" and "极速" might both become "Fast",
// and the smallest volume worded without its size in front.
class RewordedPopUps : public QTranslator {
public:
    RewordedPopUps() { QCoreApplication::installTranslator(this); }
    ~RewordedPopUps() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) != "OCUtil")
            return QString();
        const QString text = QString::fromUtf8(source);
        if (text == u"仅存储" || text == u"极速" || text == u"快速")
            return QStringLiteral("Quick");
        if (text == u"512KB-附件 小")
            return QStringLiteral("Half a megabyte, for attachments");
        return QString();
    }
};

// What 7zz reads of a compression into volumes: the method, how many volumes and the size of
// the first.
struct SplitArchive {
    std::string method;
    unsigned long long volumes = 0;
    unsigned long long firstVolumeSize = 0;
    bool operator==(const SplitArchive&) const = default;
};

inline SplitArchive SplitArchiveOf(const fs::path& firstVolume, const std::string& entry) {
    const std::string listing = Listing(firstVolume);
    const std::vector<std::string> types = ValuesOf(listing, "Type");
    const std::vector<std::string> sizes = ValuesOf(listing, "Physical Size");
    const std::vector<std::string> volumes = ValuesOf(listing, "Volumes");
    EXPECT_TRUE(!types.empty() && types.front() == "Split") << listing;
    if (sizes.empty() || volumes.empty())
        return {};
    return {EntryValue(listing, entry, "Method"), std::stoull(volumes.front()),
            std::stoull(sizes.front())};
}

inline void PickRow(QComboBox* popUp, int row) {
    popUp->setCurrentIndex(row);
    emit popUp->activated(row);
}

// The custom choice with 7z, the fastest level and volumes of 512 KB, the pop-ups' rows picked
// whatever their words.
inline void PickFastestInHalfMegabytes(QAbstractButton* custom, QComboBox* format, QComboBox* level,
                                       QComboBox* volume) {
    QTest::mouseClick(custom, Qt::LeftButton);
    PickRow(format, format->findText(QStringLiteral("7z")));
    PickRow(level, 1);
    PickRow(volume, 1);
}

// Runs a place's compression (compress picks with PickFastestInHalfMegabytes, starts, and gives
// the first volume) once with the shipped words and once reworded, and expects 7zz to read the
// fastest level in volumes of 512 KB, the same of both.
inline void ExpectTheWordsChangeNothing(const std::function<fs::path(bool reworded)>& compress,
                                        const std::string& entry) {
    std::vector<SplitArchive> written;
    for (const bool reworded : {false, true}) {
        SCOPED_TRACE(reworded ? "reworded" : "shipped words");
        std::optional<RewordedPopUps> words;
        if (reworded)
            words.emplace();
        const fs::path firstVolume = compress(reworded);
        ASSERT_TRUE(fs::exists(firstVolume)) << firstVolume;
        written.push_back(SplitArchiveOf(firstVolume, entry));
        EXPECT_NE(written.back().method.find("LZMA2:18"), std::string::npos);
        EXPECT_EQ(written.back().firstVolumeSize, 524288u);
        EXPECT_GE(written.back().volumes, 2u);
    }
    EXPECT_EQ(written.front(), written.back());
}

// Paths a user types into the archive path field, and what each gets.
struct TypedCase {
    const char* name;
    const char* typed; // below the test folder; "/" first for an absolute path
    const char* message;
    bool accepted;
};

inline const TypedCase kTyped[] = {
    {"unsupported format", "a.rar", "该压缩格式不支持", false},
    {"no extension", "archive", "请正确填写压缩包名", false},
    {"no such folder", "/qorvex-nonexistent-root/x/a.zip", "请选择正确路径", false},
    {"relative path", "", "请选择正确路径", false},
    {"case differs", "a.ZIP", "该压缩格式不支持", false},
    // Last: an accepted path moves the proposal there.
    {"another listed format", "new folder/b.7z", "", true},
};

inline QString TypedText(const TempDir& dir, const char* typed) {
    const QString text = QString::fromUtf8(typed);
    if (text.isEmpty())
        return QStringLiteral("relative.zip");
    return text.startsWith(u'/') ? text : Q(dir / typed);
}

} // namespace qorvex::test
