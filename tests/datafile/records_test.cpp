// The stored form of a design: what one record looks like in the file, how text reads back into
// records, and what a rewrite carries over unread.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "flow/shared_values.h"
#include "locodata/records.h"
#include "record_text.h"

namespace {

locodata default_design()
{
    locodata record{};
    locodata* saved = x;
    x = &record;
    defaults();
    x = saved;
    return record;
}

TEST(Records, DefaultDesignIsWrittenOneFieldPerLineWithSixDecimalsAndItsTitleAsOneWord)
{
    EXPECT_EQ(format_record(default_design()), record("Lynton_&_Barnstaple"));
}

TEST(Records, WrittenRecordReadsBackRoundedToSixDecimals)
{
    locodata design = default_design();
    std::strcpy(design.name, "Dyak");
    design.slide = 1;
    design.ab = 12.3456789;
    design.cd = -0.0000004;
    std::size_t pos = 0;
    locodata back{};
    ASSERT_TRUE(scan_record(format_record(design), pos, back));
    EXPECT_STREQ(back.name, "Dyak");
    EXPECT_EQ(back.slide, 1);
    EXPECT_EQ(back.ab, 12.345679);
    EXPECT_EQ(back.cd, 0.0);
    EXPECT_EQ(back.rs, 40.0);
}

TEST(Records, TitleWithBlanksIsStoredWithUnderscoresAndLeavesTheNextRecordWhole)
{
    locodata first = default_design();   // "Lynton & Barnstaple"
    locodata second = default_design();
    std::strcpy(second.name, "Second");
    second.ab = 9.5;
    const RecordScan scan = scan_records(format_record(first) + format_record(second), 9);
    ASSERT_EQ(scan.records.size(), 2u);
    EXPECT_STREQ(scan.records[0].name, "Lynton_&_Barnstaple");
    EXPECT_STREQ(scan.records[1].name, "Second");
    EXPECT_EQ(scan.records[1].ab, 9.5);
}

TEST(Records, EmptyTitleIsWrittenAsOneUnderscoreSoTheFieldsStayInStep)
{
    locodata design = default_design();
    design.name[0] = '\0';
    const std::string text = format_record(design);
    EXPECT_EQ(text.substr(0, 5), "_\n-1\n");
    EXPECT_EQ(scan_records(text + text, 9).records.size(), 2u);
}

TEST(Records, OverlongTitleInAHandEditedFileIsCutTo19AndTheRecordsAfterItReadWhole)
{
    const std::string text = record("ABCDEFGHIJKLMNOPQRSTUVWXY") + record("After", 8, 1);
    const RecordScan scan = scan_records(text, 9);
    ASSERT_EQ(scan.records.size(), 2u);
    EXPECT_STREQ(scan.records[0].name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(scan.records[0].cd, 21.25);
    EXPECT_STREQ(scan.records[1].name, "After");
    EXPECT_EQ(scan.records[1].slide, 1);
    EXPECT_EQ(scan.records[1].cd, 21.25);
}

TEST(Records, AnyWhiteSpaceSeparatesFieldsAndNumbersEndWhereTheyCannotGoOn)
{
    // Blanks, tabs, blank lines and a CR LF line end all separate fields alike.
    const std::string text = "  One\t-1 1 2 3\n\n4 5 6 7 8 9 10 11 12 13 14 15\r\nTwo 1 ";
    const RecordScan scan = scan_records(text, 9);
    ASSERT_EQ(scan.records.size(), 1u);
    EXPECT_STREQ(scan.records[0].name, "One");
    EXPECT_EQ(scan.records[0].ab, 1.0);
    EXPECT_EQ(scan.records[0].cd, 15.0);
    EXPECT_EQ(unread_rest(text, scan.rest), "Two 1 ");
}

TEST(Records, RecordThatCannotBeReadWholeStopsTheScanAndIsLeftInTheRest)
{
    struct Case {
        const char* what;
        std::string broken;
    };
    const std::string full = record("Full");
    const Case cases[] = {
        {"empty file", ""},
        {"blanks only", " \n\n\t"},
        {"title alone", "Lone\n"},
        {"end of file after 16 fields", full.substr(0, full.rfind("21.250000"))},
        {"slide kind not a number", "Bad\nx\n" + full.substr(full.find("8.000000"))},
        {"dimension not a number", "Bad\n1\n8.0\n4x3.0\n"},
        {"sign alone", "Bad\n-\n"},
        // A design with a dimension that is no number would show nan in the table and give
        // diagrams without events.
        {"dimension nan", "Bad\n-1\n8\n43\nnan\n" + full.substr(full.find("5.500000"))},
        {"dimension inf", "Bad\n-1\n8\n43\n21.9375\n-INF\n" + full.substr(full.find("0.500000"))},
        {"dimension beyond any double", "Bad\n-1\n1e999\n" + full.substr(full.find("43.000000"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = full + c.broken + full;
        const RecordScan scan = scan_records(text, 9);
        if (c.broken.find_first_not_of(" \n\t") == std::string::npos) {
            EXPECT_EQ(scan.records.size(), 2u);
            continue;
        }
        ASSERT_EQ(scan.records.size(), 1u);
        const std::string rest = unread_rest(text, scan.rest);
        EXPECT_EQ(rest, text.substr(full.size()));
    }
}

TEST(Records, SlideKindBeyond16BitsIsHeldAtTheNearestValue)
{
    const struct {
        const char* typed;
        int slide;
    } cases[] = {{"40000", 32767}, {"-99999999999999999999", -32768}, {"+1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string text = record("K");
        text.replace(2, 2, c.typed);
        std::size_t pos = 0;
        locodata back{};
        ASSERT_TRUE(scan_record(text, pos, back));
        EXPECT_EQ(back.slide, c.slide);
    }
}

TEST(Records, ScanStopsAtTheLimitAndTheRestIsEveryLaterRecordUnchanged)
{
    std::string text;
    std::string after_ninth;
    for (int i = 1; i <= 12; ++i) {
        // Records 10 to 12 carry hand-made spacing and precision that a rewrite must keep.
        const std::string title = "Loco" + std::to_string(i);
        const std::string one = i <= 9 ? record(title) : hand_record(title, "8.12345678");
        text += one;
        if (i > 9)
            after_ninth += one;
    }
    const RecordScan scan = scan_records(text, 9);
    ASSERT_EQ(scan.records.size(), 9u);
    EXPECT_STREQ(scan.records[8].name, "Loco9");
    EXPECT_EQ(unread_rest(text, scan.rest), after_ninth);
    EXPECT_EQ(scan_records(text, 100).records.size(), 12u);
}

// A rewrite after deletions keeps every other record as the file holds it, with the spacing around
// it and the unread part after the last one.
TEST(Records, TextKeepingSomeRecordsCarriesThemByteForByte)
{
    const std::string one = "  " + hand_record("One", "1.1234567") + "\n";
    const std::string two = record("Two", 2);
    const std::string three = hand_record("Three", "3.00000001");
    const std::string broken = "Broken\n-1\nx\n";
    const std::string text = one + two + three + broken;
    const RecordScan scan = scan_records(text, 9);
    ASSERT_EQ(scan.records.size(), 3u);
    const struct {
        std::vector<std::size_t> kept;
        std::string expected;
    } cases[] = {
        {{0, 1, 2}, text},
        {{1, 2}, "  " + two + three + broken},
        {{0, 2}, one + three + broken},
        {{0, 1}, one + two + broken},
        {{}, "  " + broken},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_keeping(text, scan, c.kept), c.expected) << c.kept.size();
}

// Records of a hand-edited file may touch with no white space between them ("1e1e5" ends one
// record with 1e1 and begins the next with the title e5); when the record between two such is left
// out, a line end keeps them apart, so the one after is still read as it was and does not become
// the exponent of the number before it.
TEST(Records, TextKeepingPutsALineEndBetweenRecordsThatWouldTouch)
{
    std::string first = record("One", 1);
    std::string second = record("e5", 2);
    first.pop_back();
    const std::string gone = "Gone -1 8 43 21.9375 5.5 0.5 0.875 12 40 12.6875 3.75 16.4375 1.8125 0 40 1e1";
    const std::string text = first + gone + second;
    const RecordScan scan = scan_records(text, 9);
    ASSERT_EQ(scan.records.size(), 3u);
    ASSERT_EQ(scan.records[1].cd, 10);
    const std::string kept = text_keeping(text, scan, {0, 2});
    EXPECT_EQ(kept, first + "\n" + second);
    const RecordScan again = scan_records(kept, 9);
    ASSERT_EQ(again.records.size(), 2u);
    EXPECT_EQ(again.records[0].cd, 21.25);
    EXPECT_STREQ(again.records[1].name, "e5");
}

// A file written on Windows has CRLF line ends; the reading takes them as white space, and a save
// writes the new record, and the line end a file without one at its end lacks, with the file's own
// line ends, so the file keeps one kind throughout. A new file, or one with LF, gets LF.
TEST(Records, ASaveWritesTheRecordWithTheFilesOwnLineEnds)
{
    const auto crlf = [](const std::string& lf) { return with_line_ends(lf, "\r\n"); };
    const std::string saved = record("Saved", 9);
    const std::string one = crlf(record("One", 1)), two = crlf(record("Two", 2));
    std::string unended = one;
    unended.resize(unended.size() - 2);
    const std::string broken = "Broken\r\n-1\r\nx\r\n";
    const struct {
        const char* what;
        std::string text, expected;
        std::size_t number;
    } cases[] = {
        {"a new file", "", saved, 1},
        {"LF", record("One", 1), record("One", 1) + saved, 2},
        {"CRLF", one + two, one + two + crlf(saved), 3},
        {"CRLF without a line end at its end", unended, unended + "\r\n" + crlf(saved), 2},
        {"CRLF with an unreadable tail", one + broken, one + crlf(saved) + broken, 2},
    };
    for (const auto& c : cases) {
        const PlacedRecord placed = place_record(c.text, saved);
        EXPECT_EQ(placed.text, c.expected) << c.what;
        EXPECT_EQ(placed.number, c.number) << c.what;
        if (placed.at_end) {
            EXPECT_EQ(c.text + placed.added, placed.text) << c.what;
        }
        const RecordScan scan = scan_records(placed.text, 99);
        ASSERT_EQ(scan.records.size(), c.number) << c.what;
        EXPECT_STREQ(scan.records.back().name, "Saved") << c.what;
        EXPECT_EQ(scan.records.back().ab, 9) << c.what;
    }
    // One record in a CRLF file reads as in an LF one.
    const RecordScan scan = scan_records(two, 9);
    ASSERT_EQ(scan.records.size(), 1u);
    EXPECT_EQ(format_record(scan.records[0]), record("Two", 2));
    EXPECT_EQ(unread_rest(two, scan.rest), "");
}

// The data file's format is the list of dimensions: a record is its title, its slide kind and then
// these fifteen fields in this order, 17 lines in all, and every stored file depends on it. A line
// added to, moved in or taken out of the list would silently shift every record of every user's
// file, so this pins the format: a record with a distinct value in every field, as the file holds
// it, reads back into the members named here.
TEST(Records, TheDataFileFormatIsSeventeenLinesInThisOrder)
{
    const char* const stored =
        "Pinned\n1\n1.000000\n2.000000\n3.000000\n4.000000\n5.000000\n6.000000\n7.000000\n8.000000\n"
        "9.000000\n10.000000\n11.000000\n12.000000\n13.000000\n14.000000\n15.000000\n";
    const char* const order[] = {"ab", "cb", "fg", "af", "lap", "pw", "aq", "pn", "at", "dg", "gh", "mh",
                                 "mn", "rs", "cd"};
    ASSERT_EQ(std::size(dimension_fields), std::size(order))
        << "the list of dimensions is the data file's format: a new line shifts every stored record";
    std::size_t pos = 0;
    locodata back{};
    ASSERT_TRUE(scan_record(stored, pos, back));
    EXPECT_STREQ(back.name, "Pinned");
    EXPECT_EQ(back.slide, 1);
    for (std::size_t i = 0; i < std::size(order); ++i) {
        EXPECT_STREQ(dimension_fields[i].name, order[i]);
        EXPECT_EQ(back.*dimension_fields[i].member, static_cast<double>(i + 1)) << order[i];
    }
    EXPECT_EQ(back.ab, 1.0);
    EXPECT_EQ(back.cd, 15.0);
    EXPECT_EQ(format_record(back), stored);
}

}  // namespace

namespace {

// A title longer than the 19 bytes a record keeps is cut there, never inside a UTF-8 character: the
// cut goes back to the character's first byte. Bytes that are not UTF-8 are cut where they stand.
TEST(Records, ATitleCutAt19BytesKeepsWholeUtf8Characters)
{
    const std::string fields = " -1 8 43 21.9375 5.5 0.5 0.875 12 40 12.6875 3.75 16.4375 1.8125 0 40 21.25\n";
    const struct {
        std::string title, kept;
    } cases[] = {
        {"\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84",
         "\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84"},      // 2 bytes each
        {"abcdefghijklmnopqr\xe2\x82\xac", "abcdefghijklmnopqr"},                           // a 3-byte euro sign
        {"abcdefghijklmnop\xe2\x82\xac", "abcdefghijklmnop\xe2\x82\xac"},                   // ends at byte 19
        {"abcdefghijklmnopq\xf0\x9f\x9a\x82x", "abcdefghijklmnopq"},                        // a 4-byte locomotive
        {"abcdefghijklmnopqr\xe9\xe9", "abcdefghijklmnopqr\xe9"},                           // Latin-1, not UTF-8
        {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrs"},
    };
    for (const auto& c : cases) {
        const RecordScan scan = scan_records(c.title + fields, 10);
        ASSERT_EQ(scan.records.size(), 1u) << c.title;
        EXPECT_EQ(stored_title(scan.records[0]), c.kept) << c.title;
    }
}

}  // namespace
