// Where the production record lives: connection URLs as stations are given
// them, and which record a program picks.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/UserFolders.h"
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

TEST(RecordUrl, UserDataFolderAsTheBaseDirectoriesSay) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/data", "/home/anna", "/data/km640"},
        {"data", "/home/anna", "/home/anna/.local/share/km640"},  // a relative value is ignored
        {"", "/home/anna", "/home/anna/.local/share/km640"},
        {nullptr, "/home/anna", "/home/anna/.local/share/km640"},
        {nullptr, nullptr, ""},
        {nullptr, "anna", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(none)") + " " + (c.home ? c.home : "(none)"));
        EXPECT_EQ(UserDataFolder(c.xdg, c.home).string(), c.folder);
    }
    EXPECT_EQ(UserCacheFolder("/cache", "/home/anna").string(), "/cache/km640");
    EXPECT_EQ(UserCacheFolder(nullptr, "/home/anna").string(), "/home/anna/.cache/km640");
}

// Given before KM640_RECORD before the PC's default record; a record at the
// earlier default place (the log folder) is used while it is there, and the
// note says where it is and where to move it.
TEST(RecordUrl, ChosenRecordAndTheEarlierPlace) {
    namespace fs = std::filesystem;
    const fs::path top = fs::temp_directory_path() / ("km640-record-choice-" + std::to_string(getpid()));
    fs::remove_all(top);
    const fs::path logs = top / "logs", data = top / "data" / "km640", bare = top / "bare";
    fs::create_directories(logs);
    fs::create_directories(data);
    fs::create_directories(bare);
    std::ofstream(logs / kDefaultRecordFile) << "";
    const std::string inLogs = (logs / kDefaultRecordFile).string(), inData = (data / kDefaultRecordFile).string();
    struct Case {
        const char* what;
        std::string given;
        const char* env;
        fs::path logFolder;
        fs::path dataFolder;
        bool sharedThere;
        std::string chosen;
        std::string note;
        bool inDataFolder;
    };
    const std::string moveIt = "using the record at " + inLogs + " (the earlier place); to share it with the window and "
                               "km640-cli on this PC, move it to " + inData + " while no station uses it";
    const Case cases[] = {
        {"given", "postgresql://given/db", "postgresql://env/db", logs, data, false, "given", "", false},
        {"environment", "", "postgresql://env/db", logs, data, false, "env", "", false},
        {"the PC's default", "", "", bare, data, false, inData, "", true},
        {"no environment", "", nullptr, bare, data, false, inData, "", true},
        {"the earlier place", "", "", logs, data, false, inLogs, moveIt, false},
        {"both places", "", "", logs, data, true, inLogs,
         "using the record at " + inLogs + " (the earlier place); the record at " + inData +
             ", which the window and km640-cli share, is not used while this one is there",
         false},
        {"the log folder is the data folder", "", "", data, data, true, inData, "", true},
        {"no data folder", "", "", bare, {}, false, (bare / kDefaultRecordFile).string(), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(data / kDefaultRecordFile);
        if (c.sharedThere) std::ofstream(data / kDefaultRecordFile) << "";
        const RecordChoice choice = ChooseRecord(c.given, c.env, c.logFolder.string(), c.dataFolder);
        EXPECT_EQ(choice.error, "");
        EXPECT_EQ(choice.location.kind == Kind::Sqlite ? choice.location.sqliteFile : choice.location.host, c.chosen);
        EXPECT_EQ(choice.note, c.note);
        EXPECT_EQ(choice.inDataFolder, c.inDataFolder);
    }
    EXPECT_NE(ChooseRecord("", "mysql://x", ".", data).error, "");

    // The data folder is made for a run to be recorded, and only then.
    const RecordChoice fresh = ChooseRecord("", nullptr, bare.string(), top / "new" / "km640");
    EXPECT_FALSE(fs::exists(top / "new"));
    EXPECT_EQ(MakeRecordFolder(fresh), "");
    EXPECT_TRUE(fs::is_directory(top / "new" / "km640"));
    std::ofstream(top / "file") << "";
    EXPECT_NE(MakeRecordFolder(ChooseRecord("", nullptr, bare.string(), top / "file" / "km640")).find(
                  "the folder " + (top / "file" / "km640").string() + " for the production record cannot be made: "),
              std::string::npos);
    fs::remove_all(top);
}
