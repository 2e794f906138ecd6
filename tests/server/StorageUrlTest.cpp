// What the server may print of a database URL: everything but the password, wherever the URL
// carries it.
#include <gtest/gtest.h>

#include <string>

#include "KStorage.h"

namespace {

struct UrlCase {
    const char* name;
    const char* url;
    const char* shown;
};

class StorageUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(StorageUrlTest, ShowsEverythingButThePassword) {
    EXPECT_EQ(KStorage::WithoutPassword(GetParam().url), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, StorageUrlTest,
    ::testing::Values(
        UrlCase{"UserAndPassword", "postgresql://qorvex:s3cret@db.example:5433/qorvex",
                "postgresql://qorvex:***@db.example:5433/qorvex"},
        UrlCase{"PasswordWithAtAndColon", "postgres://u:p@ss:w@rd@host/db",
                "postgres://u:***@host/db"},
        UrlCase{"NoPassword", "postgresql://qorvex@db.example/qorvex",
                "postgresql://qorvex@db.example/qorvex"},
        UrlCase{"NoUser", "postgresql://db.example:5432/qorvex",
                "postgresql://db.example:5432/qorvex"},
        UrlCase{"PasswordParameter", "postgresql:///qorvex?host=/run/pg&password=s3cret&port=5",
                "postgresql:///qorvex?host=/run/pg&password=***&port=5"},
        UrlCase{"PasswordParameterLast", "postgresql://u@h/d?sslmode=require&password=s3cret",
                "postgresql://u@h/d?sslmode=require&password=***"},
        UrlCase{"BothPlaces", "postgresql://u:one@h/d?password=two",
                "postgresql://u:***@h/d?password=***"}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

TEST(StorageUrl, OnlyPostgresqlUrlsNameADatabase) {
    EXPECT_TRUE(KStorage::IsDatabaseUrl("postgresql://h/d"));
    EXPECT_TRUE(KStorage::IsDatabaseUrl("postgres://h/d"));
    for (const char* other : {"", "mysql://h/d", "/var/lib/qorvex", "host=h dbname=d"})
        EXPECT_FALSE(KStorage::IsDatabaseUrl(other)) << other;
}

} // namespace
