// What the tests of the two compression places share: alerts answered as they come, the
// password prompt answered, drops, and the archive a compression wrote as 7zz reads it.
#pragma once

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

#include "AlertBox.h"
#include "PageTestSupport.h"
#include "PasswordDialog.h"
#include "PasswordView.h"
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

// Closes every alert as soon as it is on screen, modal or not, and remembers what it said.
class AlertWatcher {
public:
    AlertWatcher() {
        m_timer.callOnTimeout([this] {
            for (AlertBox* box : VisibleWindows<AlertBox>()) {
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
