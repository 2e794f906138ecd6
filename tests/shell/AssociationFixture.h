// What the settings and reminder tests share: the system's applications are one fixture archiver
// for the main types (indexed by update-desktop-database), so that a type given back has
// somewhere to go, and every test starts with no association and no stored table.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <cstdlib>

#include "DefaultAssociationData.h"
#include "Defaults.h"
#include "DesktopRegistry.h"
#include "MimeAppsList.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {

inline const QString kArchiver = QStringLiteral("fixture-archiver.desktop");

class AssociationTest : public ShellTest {
protected:
    static void SetUpTestSuite() {
        const fs::path system = TestHome() / "system";
        WriteFile(system / "applications" / kArchiver.toStdString(),
                  "[Desktop Entry]\nType=Application\nName=Fixture Archiver\nExec=/bin/true %f\n"
                  "MimeType=application/zip;application/x-7z-compressed;application/vnd.rar;\n");
        ASSERT_EQ(QProcess::execute(QStringLiteral("update-desktop-database"),
                                    {Q(system / "applications")}),
                  0);
        setenv("XDG_DATA_DIRS", (system.string() + ":/usr/share").c_str(), 1);
    }

    void SetUp() override {
        ShellTest::SetUp();
        QFile::remove(MimeAppsList::userFilePath());
        for (const QString& key :
             {DefaultAssociationData::kTableKey, DefaultAssociationData::kOptionKey,
              QStringLiteral("no_reminder_set_default_app"),
              QStringLiteral("last_open_for_one_day")})
            platform::Defaults::standard().remove(key);
        DefaultAssociationData::sharedInstance().loadRelatedFormatList();
    }

    static QString DefaultFor(const char* extension) {
        return DesktopRegistry::defaultHandler(
            DefaultAssociationData::typeWithFilenameExtension(QString::fromLatin1(extension))
                .name());
    }
    static bool Ours(const char* extension) {
        return DefaultFor(extension) == DesktopRegistry::kOwnId;
    }
};

} // namespace qorvex::test
