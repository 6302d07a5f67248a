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
    // The scheme in any case; names that only start like it are files.
    {"PostgreSQL://db/km640", Kind::Postgres, "", "db", 0, "", "", "km640"},
    {"postgres-line.sqlite", Kind::Sqlite, "postgres-line.sqlite", "", 0, "", "", ""},
    {"./postgres/record.sqlite", Kind::Sqlite, "./postgres/record.sqlite", "", 0, "", "", ""},
    {"sqlite:postgres/record.sqlite", Kind::Sqlite, "postgres/record.sqlite", "", 0, "", "", ""},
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
        {"postgresql://[::1]:/km640", "no port number"},
        // Typos of the scheme: not a SQLite file of that name.
        {"postgresql:/line:pw@db/km640", "does not start with postgresql://"},
        {"postgresql:line:pw@db", "does not start with postgresql://"},
        {"postgres//line@db/km640", "does not start with postgresql://"},
        {"POSTGRES:/db/km640", "does not start with postgresql://"},
        {"sqlite3://record.db", "unknown kind of production record 'sqlite3'"},
        // A password holding '/' or '?' as it is: not a port, host or database.
        {"postgresql://line:12/ab@db/km640", "holds an '@' after its host"},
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

// A URL that is refused is reported without any part of its password, however
// the password cut the URL apart.
TEST(RecordUrl, RefusalsNeverRepeatThePassword) {
    const char* const texts[] = {
        "postgresql://line:Zq7/Xw9@db/km640",  // '/' in the password
        "postgresql://line:Zq7?Xw9@db/km640",  // '?' in the password
        "postgresql://line:Zq7@Xw9@db/x?a",    // '@' in the password
        "postgresql://line:Zq7Xw9/km640",      // the '@host' forgotten
        "postgresql://line:Zq7Xw9@db:Xw9/km640",
        "postgresql://line:Zq7%zzXw9@db/km640",
        "postgresql://db/km640?port=Zq7Xw9",
        "line:Zq7Xw9@db://km640",
        "postgresql:/line:Zq7Xw9@db/km640",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto parse = ParseRecordUrl(text);
        ASSERT_NE(parse.error, "");
        for (const char* part : {"Zq7", "Xw9"}) EXPECT_EQ(parse.error.find(part), std::string::npos) << parse.error;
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
