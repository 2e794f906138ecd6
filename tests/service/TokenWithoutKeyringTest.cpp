// The sign-in token on a machine without a Secret Service (no session bus at all): it lives in
// the process only, and no file anywhere below the test's home holds it.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "Account.h"
#include "Defaults.h"
#include "IsolatedHome.h"
#include "LogCapture.h"

namespace {

// One test: the token's state is the process's, and the first use decides the migration.
TEST(TokenWithoutKeyring, IsKeptInMemoryAndNeverWrittenInTheClear) {
    LogCapture log;
    platform::Defaults& defaults = platform::Defaults::standard();
    const QString key = QString::fromLatin1(Account::kTokenKey);
    const QByteArray older = "older-token-5f1c0e";
    const QByteArray newer = "newer-token-9a7b3d";

    // A token an older release left in the defaults is used, and stays there for a later run
    // that has a Secret Service to move it into.
    ASSERT_TRUE(defaults.setValue(key, QString::fromLatin1(older)));
    EXPECT_EQ(Account::GetToken(), QString::fromLatin1(older));
    EXPECT_EQ(defaults.value(key), QVariant(QString::fromLatin1(older)));

    EXPECT_FALSE(Account::SaveUserToken(QVariant(12345))) << "not a text";
    EXPECT_EQ(Account::GetToken(), QString::fromLatin1(older));

    ASSERT_TRUE(Account::SaveUserToken(QString::fromLatin1(newer)));
    EXPECT_EQ(Account::GetToken(), QString::fromLatin1(newer));
    EXPECT_FALSE(defaults.contains(key)) << "the outdated token left the defaults";

    // Something else in the defaults forces a rewrite of the file.
    ASSERT_TRUE(defaults.setValue(QStringLiteral("qor_launch_before"), true));
    EXPECT_EQ(IsolatedHome::filesContaining(IsolatedHome::root(), newer), QStringList());
    EXPECT_EQ(IsolatedHome::filesContaining(IsolatedHome::root(), older), QStringList());

    EXPECT_EQ(log.containing(QStringLiteral("no Secret Service")).size(), 1) << "warned once";
    EXPECT_EQ(log.containing(QString::fromLatin1(newer)), QStringList());
    EXPECT_EQ(log.containing(QString::fromLatin1(older)), QStringList());
}

} // namespace
