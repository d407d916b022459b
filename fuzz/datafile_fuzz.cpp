// Fuzz target for reading the designs file: any bytes at all must scan without a fault, every record
// taken must have a proper title and finite dimensions, and a file rewritten from what was read (the
// records in their written form, then the unread rest) must read back as the same records with the
// same rest; and the text kept for a rewrite after a deletion is the file itself when nothing is
// deleted, and reads back as exactly the records left and the same rest when one is.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "locodata/records.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t most : {std::size_t{9}, std::size_t{1000}}) {
        const RecordScan scan = scan_records(text, most);
        check(scan.records.size() <= most);
        check(scan.rest <= text.size());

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
    return 0;
}
