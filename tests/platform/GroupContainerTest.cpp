// Where the lists shared with the file-manager extension live.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QTemporaryDir>

#include "GroupContainer.h"

using platform::GroupContainer;

namespace {

// Without an override the container is the data home followed by qorvex/group, and file names are
// joined onto it.
TEST(GroupContainer, DataHomeUnlessOverridden) {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qunsetenv("QORVEX_GROUP_DIR");
    EXPECT_EQ(GroupContainer::path(), data.filePath("qorvex/group"));
    EXPECT_EQ(GroupContainer::filePath("shared.plist"), data.filePath("qorvex/group/shared.plist"));

    // QORVEX_GROUP_DIR replaces the default path, and its trailing slash is dropped from both
    // path() and filePath().
    qputenv("QORVEX_GROUP_DIR", "/srv/qorvex-group/");
    EXPECT_EQ(GroupContainer::path(), QStringLiteral("/srv/qorvex-group"));
    EXPECT_EQ(GroupContainer::filePath("SharedData.plist"),
              QStringLiteral("/srv/qorvex-group/SharedData.plist"));
}

} // namespace
