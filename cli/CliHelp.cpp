#include "cli/CliHelp.h"

#include <cstdio>

#include "cli/ExitCode.h"

namespace km640::cli {

namespace {

constexpr ExitCodeMeaning kMeanings[] = {
    {ExitCode::Success, "success; diff: no differences; check: nothing wrong"},
    {ExitCode::Differences, "diff: the code-plugs differ; check: something is wrong; roster check: a row is bad; "
                            "records --abandon: no unfinished run, or the answer was no; nothing was changed"},
    {ExitCode::Usage, "the command line was not understood"},
    {ExitCode::BadFile, "a code-plug file is missing, short, not a regular file, or cannot be read or written; "
                        "a code-plug text is no valid JSON (its line and column are named), not UTF-8 or of a "
                        "newer format"},
    {ExitCode::PortError, "the port is unknown, busy or not permitted, or failed during a transfer"},
    {ExitCode::NoBoard, "the board does not respond on the port"},
    {ExitCode::ReadFail, "a read failed: a memory block, the pager's identification or a checksum"},
    {ExitCode::WriteFail, "a block was not acknowledged; sync-time: the clock was not acknowledged (write and "
                          "production end with 0 when only the clock or the reset is not acknowledged)"},
    {ExitCode::VerifyFail, "the pager's memory differs from the code-plug"},
    {ExitCode::LogNotOpened, "production: the day's log or the production record cannot be opened or created; the "
                             "pager was not programmed; records: the production record cannot be read"},
    {ExitCode::LogLineLost, "production: the pager was programmed (\"Write Success !\"), but its log line could "
                            "not be written (a write that failed and lost its log line or record row ends with its "
                            "own code, 7 or 8)"},
    {ExitCode::RecordLost, "production: the pager was programmed (\"Write Success !\"), but the run could not be "
                           "written into the production record"},
    {ExitCode::RepeatRefused, "production: the serial number was programmed before (the record says when and "
                              "where); nothing was sent to the board"},
    {ExitCode::Refused, "set, import, write --set, or a code-plug text given to any command: a value the window "
                        "would refuse (each is listed with the window's message) or a problem of the text's form "
                        "(each with its line and column); production --roster: a row of the roster is bad; nothing "
                        "was saved or sent"},
    {ExitCode::NotInRoster, "production --roster: the scanned serial number is not in the roster (the refusal is "
                            "recorded); nothing was sent to the board"},
    {ExitCode::Interrupted, "stopped by a second Ctrl-C, kill or hang-up after the block being exchanged: the "
                            "pager was not written whole (its log line and record say \"Write Interrupted !\"), or "
                            "nothing was read or saved; or stopped before anything was sent to the board"},
};

constexpr const char* kUsage = R"(Usage: km640-cli [--quiet] COMMAND [OPTIONS]

Programs KM640 pagers through the programmer board with the same operations as
the KM640 window, shows what is inside code-plug files (*.tbl), and reads and
writes code-plugs as text (*.json).

Commands with the pager (PORT is a device name such as ttyUSB0, or a full path
such as /dev/pts/3; "km640-cli ports" lists them). A FILE they send or compare is
taken as the window opens it: normalised as the window shows it (the messages the
window would show go to standard error), so it reaches the pager with the bytes
the window's Write would send. Without --port they use the one programmer board
that answers on the ports the system reports; with none or several they say so:
  ports                        List the serial ports in the order the window offers them.
  info --port PORT             Firmware version, serial number and the version of the
                               program that last wrote the pager.
  read --port PORT -o FILE     Read the whole pager into FILE. FILE is written only after
                               a complete read with a correct image checksum. An existing
                               FILE is never overwritten: it is renamed to the first free
                               name of NAME.BAK, NAME.1.BAK, NAME.2.BAK, ... beside it (NAME:
                               FILE without folder and extension), and when it cannot be
                               kept nothing is written. A directory, named pipe or device
                               under the name FILE is refused and left alone.
  write --port PORT FILE [--no-clock] [--backup DIR] [--set NAME=VALUE ...]
                               Write FILE into the pager as the window's Write does: the
                               pager's board data and serial number, the program version,
                               the clock and the checksum are stored first, every block is
                               read back, then the clock is set and the pager reset.
                               --no-clock: do not set the pager's clock.
                               --backup DIR: first read the pager's whole memory into DIR as
                               km640-backup-YYYYMMDD-HHMMSS-SERIAL.tbl; no write when that
                               read fails.
                               --set NAME=VALUE (again for each value): write FILE with these
                               values changed by the rules of set; FILE itself is left as it
                               is. A refused value is listed and nothing is sent (exit 13).
  verify --port PORT FILE      Whether the pager holds what writing FILE put there: the
                               pager's memory compared with FILE as write sends it, with
                               the clock, version, board data and serial number that a
                               write takes from the pager or stamps as the pager holds
                               them. The fields that differ are listed as diff does.
  sync-time --port PORT        Set the pager's clock to this computer's clock and reset it.
  production --port PORT FILE --serial SN [--log-dir DIR] [--record URL]
             [--station NAME] [--allow-repeat]
                               One production write of FILE with serial number SN (at most
                               14 characters); the result line goes into DIR/YYYY-MM-DD.log
                               (default: the current directory) and the run into the
                               production record. A serial number that the record shows
                               programmed before is refused and nothing is sent to the board.
  production --port PORT FILE --serial-from-stdin [options as above]
                               Production line: one pager per line read from standard input
                               (a barcode scanner types a label and Enter; 11 to 14
                               characters), each printed with its time, outcome and duration;
                               the end of the input (Ctrl-D) prints how many were programmed,
                               failed and refused, and names the pagers whose log line or
                               record row was lost. Exit code: 10 or 11 of the first pager
                               programmed without its log line or row; else that of the first
                               pager that failed; else 12 when one was refused; else 0.
                               Several boards on one PC: each its own km640-cli, sharing DIR
                               and the record; or one km640-cli for all of them:
  production --port A --port B ... FILE --serial-from-stdin [options as above]
                               One scanner for all boards: each label goes to the next free
                               board; a line per board on the terminal (port, serial, block
                               progress, outcome); each pager's lines start with its port. A
                               board that cannot be opened or stops answering is reported and
                               left out while the others go on; summary and exit code over
                               all pagers of all boards.
                               --record URL: the production record, a SQLite file or a
                               PostgreSQL database shared by several stations, e.g.
                               postgresql://user:password@host/dbname or
                               postgresql://user@/dbname?host=/run/postgresql (Unix socket).
                               Without it: KM640_RECORD from the environment, else this PC's
                               record, ~/.local/share/km640/km640-production.sqlite
                               ($XDG_DATA_HOME/km640), which the window uses too; one left in
                               DIR (the earlier place) is used while it is there, and said.
                               The program creates and upgrades the record's tables itself.
                               --station NAME: the station the runs are recorded for (default:
                               this computer's host name).
                               --allow-repeat: program a serial number again; the run is
                               recorded as a repeat.
                               --roster ROSTER: a fleet's roster (see roster check). The whole
                               roster is checked against FILE first (any bad row: nothing is
                               programmed, exit 13); then every serial number gets FILE with
                               its own row applied on a fresh copy. A serial number not in the
                               roster is refused and recorded, nothing is sent (exit 14). The
                               record keeps the roster's name and SHA-256, the row's values
                               and the SHA-256 of the code-plug that pager got.
  records [--record URL] [--log-dir DIR] [--serial SN] [--station NAME]
          [--since DATE] [--until DATE] [--csv [--csv-separator SEP] [--bom]] [--summary]
                               The runs in the production record, oldest first: time, station,
                               port, serial number, firmware, outcome, duration. DATE is
                               YYYY-MM-DD, the station's local date, both ends included.
                               --csv: RFC 4180 CSV with every recorded field (times in UTC and
                               local, program version, the code-plug's SHA-256 and file); a
                               cell starting with =, +, -, @, tab or CR gets a ' in front so a
                               spreadsheet shows it as text.
                               --csv-separator ',', ';' or tab; --bom: a UTF-8 byte-order
                               mark first (a spreadsheet in a German locale: ';' and --bom).
                               --summary: the number of runs per day and outcome; runs that
                               have not finished and abandoned runs are counted apart.
  records --check [--record URL] [--log-dir DIR] [--station NAME]
                               Check the whole SQLite record now and keep the outcome in it
                               (0: no damage; 1: damaged, no station programs with it).
                               The record is only read (a SQLite file is opened read-only).
  records --abandon SN [--yes] [--record URL] [--log-dir DIR] [--station NAME]
                               Settle the unfinished run of SN whose station stopped in the
                               middle of the pager (power cut, crash): the run is shown, and
                               after a yes on the terminal it is marked abandoned, with who
                               (NAME, else user@host) and when, so SN can be programmed again.
                               --yes: without asking (a script; without a terminal --abandon
                               refuses to change anything unless --yes is given).
  roster status ROSTER [--record URL] [--log-dir DIR] [--csv [--csv-separator SEP] [--bom]]
                               A fleet job's progress: every row of the roster with the
                               record's latest run of its serial number (programmed, or still
                               to do after a failed, refused or unfinished run), then how many
                               of the rows are programmed.
  diff --port PORT FILE [--json] [--labels]
                               Read the pager and name the fields that differ from FILE,
                               to explain a failed verify.

Commands with files only:
  dump FILE [--json]           Every field with its name, offset, value as the window shows
                               it and raw bytes; reserved bytes summarised by region.
  diff A B [--json] [--labels] The fields that differ between two code-plugs, with both
                               values; differing reserved bytes by offset. --labels names
                               the fields as the window shows them ("Profiles > Profile 1 >
                               Name") instead of by their field names.
  check FILE                   What is wrong or suspicious in a code-plug: checksums, model
                               text, channels in different bands, tones outside the tone
                               system or too close together, values the window does not
                               accept or shows as another, and every field normalisation
                               changes (stale synthesizer or decoder words, menu counts,
                               switch settings...) with the value stored and the value
                               written.
  set FILE NAME=VALUE... [-o OUT]
                               Set fields as the window would: NAME as dump prints it
                               (Profile[1].PName, F1Tone1[8], InitialProfile), VALUE as dump
                               shows it ("Bench 7", 1520000, 1285.8, "12.5 K", "Profile 2",
                               {0,2}, on; for a field the window does not show too, with
                               hexadecimal for words and blocks; letters in UTF-8). The
                               values are applied in the order given, each checked by the
                               rule the window applies when that field is committed in a
                               window that has just opened FILE; a field the program works
                               out itself is refused. Then the code-plug is normalised as
                               the window shows it and
                               saved into FILE (kept as a .BAK like read -o does) or OUT
                               (OUT ending in .json: as code-plug text). When any value is
                               refused, every refusal is listed with the window's message
                               and nothing is saved.
  export FILE [-o TEXT] [--lossless]
                               The code-plug as code-plug text (JSON, one field per line in
                               memory-map order, each value as dump shows it); to standard
                               output, or into TEXT (an existing TEXT is kept as a .BAK). By
                               default only what a person sets: no clock, checksums,
                               version stamp, serial number, pager data or derived values
                               (import works those out or takes them from its base).
                               --lossless: every byte, the bytes no field covers in
                               "reserved"; import gives the 2048 bytes back.
  import TEXT -o FILE [--base BASE]
                               Build a code-plug from code-plug text: its fields are set
                               onto BASE (a .tbl or text; default the built-in code-plug)
                               through the window's rules, then it is normalised and saved
                               into FILE (FILE ending in .json: as text). Refused values are
                               listed and nothing is saved.

Every command that takes a code-plug FILE also takes code-plug text, recognised by
its content: a file that starts with "{" (and holds no image's model name) is text,
whatever its size. Text that is no valid JSON is refused with its line, column and
reason; text in UTF-16 is refused (save it as UTF-8); a member the format does not
have, a missing "fields", a name given twice, a value of the wrong type or an unknown
field is listed with its line and column, and nothing is done (exit 13).
  roster check LINE ROSTER     Check a fleet roster (CSV) against the line's code-plug LINE:
                               separated by commas, semicolons or tabs as the header is (a
                               spreadsheet's BOM and CRLF taken; not UTF-8: read as
                               Windows-1252; a decimal comma where commas do not separate);
                               the header row starts with "serial", the other columns are
                               field names as dump prints them (F1Tone1[0], LogoLine1,
                               Profile[0].PName, ...), one row per pager, an empty cell keeps
                               LINE's value. Every row is applied to LINE as the window takes
                               typed values; every problem is listed with its line, serial,
                               column, value and the window's message (unknown columns,
                               duplicate serials, refused values, two pagers with the same
                               individual address). Exit code 0 only when every row is good.

Options:
  -p, --port PORT              The port of the programmer board (without it: the one board
                               that answers); production --serial-from-stdin: once per board.
  -o, --output FILE            Where read stores the pager's code-plug; where set, export
                               and import save.
      --base BASE              import: the code-plug the text's fields are set onto.
      --lossless               export: every byte of the code-plug, stamps included.
  -q, --quiet                  No progress bar. The bar is drawn on standard error only
                               when that is a terminal.
  -h, --help                   This text.
      --version                The program's version.

Ports on Linux: the serial devices belong to the group "dialout"; a user outside it
gets "permission denied" (sudo usermod -aG dialout $USER, then log in again). A port
held by another program (often ModemManager or brltty) is busy; km640-cli names the
program when it can find it.

Ctrl-C, kill (SIGTERM) or a closed terminal (SIGHUP) during a command with the
pager does not leave a pager half-written: the pager being written is finished
(written, read back and reset; production: its log line and record row), then
the command ends with the outcome's exit code. production --serial-from-stdin
then reads no further label and prints how many were programmed; at the prompt,
the signal ends the run as Ctrl-D does. A second signal stops the transfer after
the block being exchanged (exit code 15); read then saves nothing.

Exit codes:
)";

}  // namespace

std::span<const ExitCodeMeaning> exitCodeMeanings() { return kMeanings; }

std::string cliHelpText() {
    // "  7   a block was not acknowledged; ...", wrapped under its first word.
    constexpr std::size_t kWidth = 84;
    const std::string indent(6, ' ');
    std::string text = kUsage;
    for (const auto& m : kMeanings) {
        char number[16];
        std::snprintf(number, sizeof number, "  %-3d ", toInt(m.code));
        std::string line = number;
        std::string_view rest = m.meaning;
        while (!rest.empty()) {
            const auto end = rest.find(' ');
            const std::string_view word = rest.substr(0, end);
            if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
                text += line + "\n";
                line = indent;
            }
            if (line.size() > indent.size()) line += ' ';
            line += word;
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace km640::cli
