#pragma once
// Where the production record lives. A station keeps it by default in a
// SQLite file beside its day's logs; several stations share one record in a
// PostgreSQL database named by a connection URL:
//
//   postgresql://user:password@host:5432/dbname
//   postgresql://user@/dbname?host=/run/postgresql        (Unix socket folder)
//   postgresql://user@%2Frun%2Fpostgresql/dbname          (the same, host escaped)
//
// "postgres://" is accepted as well; "sqlite:PATH" or a plain path names a
// SQLite file. A text that starts like a PostgreSQL URL with a typo
// ("postgresql:/", "postgres//") is refused rather than taken as a file name,
// so a station never records into a file of its own by mistake; so is an
// '@' after the host (a password with '/', '?' or '@' not %-escaped).

#include <string>
#include <vector>

namespace km640 {

struct RecordLocation {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    std::string sqliteFile;  // Sqlite
    // Postgres: every part is optional; libpq's defaults fill the gaps.
    std::string host;        // a name, an address, or a socket folder starting with '/'
    int port = 0;            // 0: the default
    std::string user;
    std::string password;
    std::string database;
    // Further query parameters (sslmode=require, connect_timeout=5, ...),
    // passed on to the database client as "key=value" pairs.
    std::vector<std::pair<std::string, std::string>> options;
};

struct RecordUrlParse {
    RecordLocation location;
    std::string error;  // empty when the text was understood
};

// The error of a text that is refused never repeats any part of it that
// could be a password.
RecordUrlParse ParseRecordUrl(const std::string& text);

// The record's location as it may be shown in messages: the password is
// never printed.
std::string RecordDisplayName(const RecordLocation& location);

// The default record of a station: km640-production.sqlite in its log folder.
RecordLocation DefaultRecordLocation(const std::string& logFolder);
inline constexpr const char* kDefaultRecordFile = "km640-production.sqlite";

// The record a program uses: the one it was told (command line or the
// window's setting) when not empty, else KM640_RECORD from the environment
// when not empty, else the default SQLite file in the log folder.
RecordUrlParse ChooseRecord(const std::string& given, const char* environment, const std::string& logFolder);

}  // namespace km640
