#pragma once
// Where the production record lives. A PC keeps it by default in a SQLite
// file in the user's data folder; several stations share one record in a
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

#include <filesystem>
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

inline constexpr const char* kDefaultRecordFile = "km640-production.sqlite";

// The record a program uses, and what to tell the user about it.
struct RecordChoice {
    RecordLocation location;
    std::string error;  // empty when the record given was understood
    // Said when the record is one found at the earlier default place: where
    // it is, and how to move it to where the window and km640-cli share it.
    std::string note;
    // The default record in the user's data folder, whose folder is made
    // when a run is recorded (MakeRecordFolder).
    bool inDataFolder = false;
};

// The record a program uses: the one it was told (command line or the
// window's setting) when not empty, else KM640_RECORD from the environment
// when not empty, else the default record of this PC: km640-production.sqlite
// in the user's data folder (UserDataFolder), where the window and
// km640-cli both find it. A record at the earlier default place,
// km640-production.sqlite in the log folder (the window's start folder,
// km640-cli's --log-dir or current folder), is still used while it is there,
// with a note. Without a data folder (no home), the log folder's record.
RecordChoice ChooseRecord(const std::string& given, const char* environment, const std::string& logFolder,
                          const std::filesystem::path& dataFolder);

// This PC's default record in the user's data folder.
std::filesystem::path PcRecordFile(const std::filesystem::path& dataFolder);

// Makes the user's data folder for the default record; the problem, or "".
std::string MakeRecordFolder(const RecordChoice& choice);

}  // namespace km640
