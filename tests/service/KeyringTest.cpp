// The sign-in token in a real Secret Service: run by keyring-session.sh, each test in its own
// D-Bus session with a fresh gnome-keyring-daemon and temporary HOME and XDG folders.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDir>
#include <cstdlib>

#include "Account.h"
#include "Defaults.h"
#include "IsolatedHome.h"
#include "KeyringItem.h"

namespace {

QString TestRoot() {
    return QString::fromLocal8Bit(qgetenv("QORVEX_TEST_ROOT"));
}

// First, so that it also holds when all the tests run in one process.
TEST(Keyring, NoTokenIsNone) {
    EXPECT_FALSE(Account::GetToken());
    EXPECT_FALSE(KeyringItem());
}

// One test: the token's state is the process's, and the first use decides the migration.
TEST(Keyring, TokenMovesIntoTheSecretServiceOnceAndRoundTrips) {
    platform::Defaults& defaults = platform::Defaults::standard();
    const QString key = QString::fromLatin1(Account::kTokenKey);
    const QString older = QStringLiteral("older-token-0c4e2a");
    const QString newer = QStringLiteral("newer-token-令牌-77d1");

    ASSERT_TRUE(defaults.setValue(key, older));
    EXPECT_EQ(Account::GetToken(), older);
    EXPECT_FALSE(defaults.contains(key)) << "moved out of the defaults";
    EXPECT_EQ(KeyringItem(), older);

    // The move happens once: a value appearing in the defaults later is not taken.
    ASSERT_TRUE(defaults.setValue(key, QStringLiteral("planted")));
    EXPECT_EQ(Account::GetToken(), older);

    EXPECT_FALSE(Account::SaveUserToken(QVariant(3.5))) << "not a text";
    EXPECT_EQ(KeyringItem(), older);

    ASSERT_TRUE(Account::SaveUserToken(newer));
    EXPECT_EQ(KeyringItem(), newer) << "replaced, not added";
    EXPECT_EQ(Account::GetToken(), newer);
    EXPECT_FALSE(defaults.contains(key));

    // The keyring on disk is encrypted; nothing else holds the token.
    EXPECT_EQ(IsolatedHome::filesContaining(TestRoot(), newer.toUtf8()), QStringList());
    EXPECT_EQ(IsolatedHome::filesContaining(TestRoot(), older.toUtf8()), QStringList());
    EXPECT_TRUE(QDir(TestRoot()).exists(QStringLiteral("data/keyrings")));
}

} // namespace

int main(int argc, char** argv) {
    // Never the user's own keyring: only inside the session keyring-session.sh made.
    const QString root = TestRoot();
    if (root.isEmpty() || !QDir::homePath().startsWith(root)) {
        std::fprintf(stderr, "run this test through keyring-session.sh\n");
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
