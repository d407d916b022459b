// zovkcal designs: the readable records of the data file, numbered as the program lists them, and
// where reading stopped when the file has an unreadable part.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/output.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

// Reads the whole data file once and lists its records in file order, in one of three formats. The
// number shown is the position counted from 1, which is what load_design expects for --design. An
// unreadable part does not make the command fail: the records before it are listed, and the text
// and JSON answers tell where reading stopped.
struct DesignsOptions {
    std::string file;
    Format format = Format::text;
};

int run_designs(const DesignsOptions& options)
{
    // Here even the program's own file must exist, since there is no built-in design to fall back
    // on in a listing.
    const DesignList list = read_designs(options.file, true);
    std::string out;
    switch (options.format) {
    case Format::text: {
        TextTable table({{"", "design"}, {"", "title"}});
        for (std::size_t i = 0; i < list.records.size(); ++i)
            table.add_row({std::to_string(i + 1), shown_title(list.records[i].name)});
        // The plural covers zero as well: "0 readable designs", "1 readable design".
        out = shown_text(list.file) + ": " + std::to_string(list.records.size()) + " readable design" +
              (list.records.size() == 1 ? "" : "s") + "\n" + table.render();
        if (list.unreadable_line > 0)
            out += formatted("reading stopped at line %d: the record there cannot be read whole\n", list.unreadable_line);
        break;
    }
    case Format::csv:
        out = "design,title\n";
        for (std::size_t i = 0; i < list.records.size(); ++i)
            out += csv_line({std::to_string(i + 1), shown_title(list.records[i].name)});
        break;
    case Format::json: {
        nlohmann::json answer;
        answer["file"] = list.file;
        answer["designs"] = nlohmann::json::array();
        // JSON takes the title straight from the record, while the text and CSV forms use
        // shown_title.
        for (std::size_t i = 0; i < list.records.size(); ++i)
            answer["designs"].push_back({{"design", i + 1}, {"title", title_of(list.records[i])}});
        // Line numbers start at 1, so 0 is free to mean that nothing was left unread, and it
        // becomes null here.
        answer["unreadable_from_line"] = list.unreadable_line > 0 ? nlohmann::json(list.unreadable_line) : nullptr;
        out = json_text(answer);
        break;
    }
    }
    print_answer(out);
    return exit_code(ExitStatus::ok);
}

}  // namespace

Command add_designs_command(CLI::App& app)
{
    // The callback's share keeps the options alive until the command is run.
    auto options = std::make_shared<DesignsOptions>();
    CLI::App* command = app.add_subcommand("designs", "The readable designs of the data file, numbered as the program lists them");
    command->add_option("--file", options->file, "the data file (default: zovkdat in the working directory)")
        ->type_name("PATH");
    add_format_option(*command, options->format);
    return {command, [options] { return run_designs(*options); }};
}
