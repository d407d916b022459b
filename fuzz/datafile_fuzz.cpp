// Fuzz target for the designs file, from its bytes to the disk and back.
// The reader: any bytes at all must scan without a fault, every record taken must have a proper title
// and finite dimensions, and a file rewritten from what was read (the records in their written form,
// then the unread rest) must read back as the same records with the same rest; and the text kept for
// a rewrite after a deletion is the file itself when nothing is deleted, and reads back as exactly
// the records left and the same rest when one is.
// The file store, on the bytes as a data file in a scratch directory: it reads back as written; a
// deletion of the records the first byte picks rewrites it with every other record byte for byte;
// a saved design is then offered last by the next reading, with the unread rest unchanged after it;
// a deletion chosen before that save is refused or takes out only the records it names; and nothing
// (no new file, no lock file) is left beside the file.
// The design text, on the same bytes as one line: it is read or refused with a reason, never a
// fault; a design taken holds finite dimensions within the size the line allows, and its own design
// text reads back as the same record; a CRLF form of the file takes a saved record with CRLF.
#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "locodata/design_text.h"
#include "locodata/filestore.h"
#include "locodata/locodata.h"
#include "locodata/records.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void check_scan_and_written_form(const std::string& text)
{
    for (std::size_t most : {std::size_t{9}, std::size_t{1000}}) {
        const RecordScan scan = scan_records(text, most);
        check(scan.records.size() <= most);
        check(scan.rest <= text.size());
        check(scan.starts.size() == scan.records.size());

        std::string rewritten;
        for (const locodata& record : scan.records) {
            check(std::memchr(record.name, '\0', sizeof record.name) != nullptr);
            check(std::strlen(record.name) <= title_length);
            for (double dimension : {record.ab, record.cb, record.fg, record.af, record.lap, record.pw,
                                     record.aq, record.pn, record.at, record.dg, record.gh, record.mh,
                                     record.mn, record.rs, record.cd})
                check(std::isfinite(dimension));
            const std::string written = format_record(record);
            // The written form is a record of its own and reads back as exactly itself.
            std::size_t pos = 0;
            locodata again{};
            check(scan_record(written, pos, again));
            check(format_record(again) == written);
            check(unread_rest(written, pos).empty());
            rewritten += written;
        }
        const std::string rest = unread_rest(text, scan.rest);
        rewritten += rest;

        const RecordScan reread = scan_records(rewritten, scan.records.size());
        check(reread.records.size() == scan.records.size());
        for (std::size_t i = 0; i < scan.records.size(); ++i)
            check(format_record(reread.records[i]) == format_record(scan.records[i]));
        check(unread_rest(rewritten, reread.rest) == rest);

        std::vector<std::size_t> all(scan.records.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        check(text_keeping(text, scan, all) == text);
        if (all.empty())
            continue;
        for (std::size_t gone : {std::size_t{0}, all.size() / 2, all.size() - 1}) {
            std::vector<std::size_t> kept = all;
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(gone));
            const std::string left = text_keeping(text, scan, kept);
            const RecordScan again = scan_records(left, kept.size());
            check(again.records.size() == kept.size());
            for (std::size_t i = 0; i < kept.size(); ++i)
                check(format_record(again.records[i]) == format_record(scan.records[kept[i]]));
            check(unread_rest(left, again.rest) == rest);
        }
    }
}

// The scratch directory, made once; in memory where there is a file system for it, so that the
// flushes to disk of every rewrite cost nothing. It is removed with what it holds when the fuzzer
// ends (after a finding too, the data file is the input that libFuzzer keeps anyway).
struct ScratchDirectory {
    std::string dir;
    ScratchDirectory()
    {
        const char* base = std::getenv("ZOVK_FUZZ_DIR");
        if (base == nullptr)
            base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        dir = std::string(base) + "/zovk-fuzz-XXXXXX";
        check(mkdtemp(dir.data()) != nullptr);
    }
    ~ScratchDirectory()
    {
        if (DIR* d = opendir(dir.c_str())) {
            std::vector<std::string> names;
            while (const dirent* entry = readdir(d))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.push_back(dir + "/" + entry->d_name);
            closedir(d);
            for (const std::string& name : names)
                std::remove(name.c_str());
        }
        rmdir(dir.c_str());
    }
};

const std::string& scratch()
{
    static const ScratchDirectory place;
    return place.dir;
}

std::string read_back(const std::string& path)
{
    std::string text;
    FileTrouble trouble;
    check(read_data_file(path, text, trouble));
    return text;
}

std::size_t entries_in(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    check(d != nullptr);
    std::size_t count = 0;
    while (const dirent* entry = readdir(d))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ++count;
    closedir(d);
    return count;
}

bool same_records(const std::vector<locodata>& a, const std::vector<locodata>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (format_record(a[i]) != format_record(b[i]))
            return false;
    return true;
}

void check_file_store(const std::string& text, std::uint8_t deletions)
{
    const std::string path = scratch() + "/zovkdat";
    std::remove(path.c_str());
    FileTrouble trouble;
    std::string ignored;
    check(!read_data_file(path, ignored, trouble) && trouble.missing());

    // The bytes as the data file, written by the store itself.
    check(replace_file(path, text, trouble));
    check(read_back(path) == text);

    // A deletion of the listed records whose bit in `deletions` is set.
    const RecordScan listed = scan_records(text, 9);
    std::vector<std::size_t> kept;
    std::vector<locodata> kept_records;
    for (std::size_t i = 0; i < listed.records.size(); ++i)
        if (((deletions >> i) & 1U) == 0) {
            kept.push_back(i);
            kept_records.push_back(listed.records[i]);
        }
    const std::string after = text_keeping(text, listed, kept);
    check(replace_file(path, after, trouble));
    check(read_back(path) == after);
    // Every record kept is there as the file held it, in its order, and the unread rest after them.
    const std::string rest = unread_rest(text, listed.rest);
    const std::size_t count = listed.starts.size();
    std::size_t at = 0;
    for (std::size_t i : kept) {
        const std::size_t to = i + 1 < count ? listed.starts[i + 1] : text.size() - rest.size();
        const std::string piece = text.substr(listed.starts[i], to - listed.starts[i]);
        const std::size_t found = after.find(piece, at);
        check(found != std::string::npos && found >= at);
        at = found + piece.size();
    }
    check(after.size() >= at + rest.size() && after.compare(after.size() - rest.size(), rest.size(), rest) == 0);
    const RecordScan reread = scan_records(after, kept.size());
    check(same_records(reread.records, kept_records));
    check(unread_rest(after, reread.rest) == rest);

    // A saved design is offered last, before whatever cannot be read.
    const RecordScan before = scan_records(after, static_cast<std::size_t>(-1));
    locodata saved = before.records.empty() ? locodata{} : before.records.front();
    std::memcpy(saved.name, "Saved", 6);
    check(save_record(path, format_record(saved), trouble) == before.records.size() + 1);
    const std::string with_saved = read_back(path);
    const RecordScan now = scan_records(with_saved, static_cast<std::size_t>(-1));
    check(now.records.size() == before.records.size() + 1);
    check(format_record(now.records.back()) == format_record(saved));
    check(unread_rest(with_saved, now.rest) == unread_rest(after, before.rest));

    // A deletion chosen from the list as it was before the save, done once the save has changed the
    // file: refused, and the file as the save left it, or each deleted record gone where one record
    // had its text, the saved design still last and the unread rest unchanged.
    std::vector<std::size_t> deleted;
    for (std::size_t i = 0; i < before.records.size(); ++i)
        if (((deletions >> (i % 8)) & 1U) != 0)
            deleted.push_back(i);
    if (!deleted.empty()) {
        const Deletion outcome = delete_records(path, after, before, deleted, trouble);
        check(outcome != Deletion::failed);
        const std::string left = read_back(path);
        if (outcome == Deletion::changed_meanwhile) {
            check(left == with_saved);
        } else {
            const RecordScan remaining = scan_records(left, static_cast<std::size_t>(-1));
            check(remaining.records.size() + deleted.size() == now.records.size());
            check(format_record(remaining.records.back()) == format_record(saved));
            check(unread_rest(left, remaining.rest) == unread_rest(with_saved, now.rest));
        }
    }

    remove_stale_new_files(path, std::time(nullptr));
    check(entries_in(scratch()) == 1);
}

}  // namespace

void check_design_text(const std::string& text)
{
    const DesignTextRead read = read_design_text(text);
    check(read.ok != !read.refusal.empty());
    if (!read.ok)
        return;
    for (const DimensionField& field : dimension_fields)
        check(std::isfinite(read.record.*field.member) && std::fabs(read.record.*field.member) <= design_text_largest);
    check(std::fabs(read.slide_angle) < 90);
    const DesignTextRead again = read_design_text(design_text(read.record, read.slide_angle));
    check(again.ok);
    check(format_record(again.record) == format_record(read.record));
}

// A save into the text with CRLF line ends puts in no bare line feed of its own.
void check_line_ends(const std::string& text)
{
    std::string crlf;
    for (char c : text)
        if (c != '\r') crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const PlacedRecord placed = place_record(crlf, format_record(default_design()));
    check(placed.text.size() >= crlf.size());
    if (crlf.find('\n') != std::string::npos)
        for (std::size_t i = 0; i < placed.text.size(); ++i)
            if (placed.text[i] == '\n') check(i > 0 && placed.text[i - 1] == '\r');
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_scan_and_written_form(text);
    check_design_text(text);
    check_line_ends(text);
    check_file_store(text, size > 0 ? data[0] : 0);
    return 0;
}
