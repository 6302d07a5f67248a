// Where the production record lives: connection URLs as stations are given
// them, and which record a program picks.

#include <gtest/gtest.h>

#include "record/RecordUrl.h"

using namespace km640;
using Kind = RecordLocation::Kind;

namespace {

struct UrlCase {
    const char* text;
    Kind kind;
    const char* sqliteFile;
    const char* host;
    int port;
    const char* user;
    const char* password;
    const char* database;
};

const UrlCase kUrls[] = {
    {"postgresql://line:s3cret@db.factory.lan:5433/km640", Kind::Postgres, "", "db.factory.lan", 5433, "line",
     "s3cret", "km640"},
    {"postgres://db/km640", Kind::Postgres, "", "db", 0, "", "", "km640"},
    {"postgresql://line@/km640?host=/run/postgresql", Kind::Postgres, "", "/run/postgresql", 0, "line", "", "km640"},
    {"postgresql://line@%2Frun%2Fpostgresql/km640", Kind::Postgres, "", "/run/postgresql", 0, "line", "", "km640"},
    {"postgresql://[::1]:5432/km640", Kind::Postgres, "", "::1", 5432, "", "", "km640"},
    {"postgresql://a%40b:p%3Aw@h/db%20one?port=6000&dbname=other", Kind::Postgres, "", "h", 6000, "a@b", "p:w",
     "other"},
    {"postgresql://", Kind::Postgres, "", "", 0, "", "", ""},
    {"/var/lib/km640/record.sqlite", Kind::Sqlite, "/var/lib/km640/record.sqlite", "", 0, "", "", ""},
    {"sqlite:///var/lib/km640/record.sqlite", Kind::Sqlite, "/var/lib/km640/record.sqlite", "", 0, "", "", ""},
    {"sqlite:record.sqlite", Kind::Sqlite, "record.sqlite", "", 0, "", "", ""},
};

}  // namespace

TEST(RecordUrl, PartsOfAcceptedUrls) {
    for (const auto& c : kUrls) {
        SCOPED_TRACE(c.text);
        const auto parse = ParseRecordUrl(c.text);
        ASSERT_EQ(parse.error, "");
        const RecordLocation& l = parse.location;
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_EQ(l.sqliteFile, c.sqliteFile);
        EXPECT_EQ(l.host, c.host);
        EXPECT_EQ(l.port, c.port);
        EXPECT_EQ(l.user, c.user);
        EXPECT_EQ(l.password, c.password);
        EXPECT_EQ(l.database, c.database);
    }
}

TEST(RecordUrl, OtherParametersArePassedOn) {
    const auto parse = ParseRecordUrl("postgresql://db/km640?sslmode=require&connect_timeout=3&application_name=line%202");
    ASSERT_EQ(parse.error, "");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"sslmode", "require"}, {"connect_timeout", "3"}, {"application_name", "line 2"}};
    EXPECT_EQ(parse.location.options, expected);
}

TEST(RecordUrl, RefusedTextsSayWhy) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "no production record"},
        {"mysql://db/km640", "unknown kind of production record 'mysql'"},
        {"postgresql://db:99999/km640", "not a port number"},
        {"postgresql://db:/km640", "no port number"},
        {"postgresql://db/km640?port=x", "not a port number"},
        {"postgresql://db/km%2", "broken %-escape"},
        {"postgresql://db/km640?sslmode", "has no value"},
        {"postgresql://db/km640?options=a%3Bb", "cannot be passed on"},
        {"postgresql://[::1/km640", "unclosed '['"},
        {"sqlite:", "needs a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(ParseRecordUrl(c.text).error.find(c.reason), std::string::npos) << ParseRecordUrl(c.text).error;
    }
}

TEST(RecordUrl, ShownWithoutItsPassword) {
    const auto shown = [](const char* url) { return RecordDisplayName(ParseRecordUrl(url).location); };
    EXPECT_EQ(shown("postgresql://line:s3cret@db:5433/km640"), "postgresql://line:***@db:5433/km640");
    EXPECT_EQ(shown("postgresql://line@/km640?host=/run/postgresql"), "postgresql://line@/km640?host=/run/postgresql");
    EXPECT_EQ(shown("/tmp/r.sqlite"), "/tmp/r.sqlite");
}

TEST(RecordUrl, GivenRecordBeforeEnvironmentBeforeLogFolder) {
    const auto chosen = [](const std::string& given, const char* env) {
        const auto parse = ChooseRecord(given, env, "/srv/logs");
        return parse.location.kind == Kind::Sqlite ? parse.location.sqliteFile : parse.location.host;
    };
    EXPECT_EQ(chosen("postgresql://given/db", "postgresql://env/db"), "given");
    EXPECT_EQ(chosen("", "postgresql://env/db"), "env");
    EXPECT_EQ(chosen("", ""), "/srv/logs/km640-production.sqlite");
    EXPECT_EQ(chosen("", nullptr), "/srv/logs/km640-production.sqlite");
    EXPECT_NE(ChooseRecord("", "mysql://x", ".").error, "");
}
