// Reading the engine file a subcommand was given, with the data file's checks on the file itself.
#include "cli/engine_source.h"

#include "cli/command_error.h"
#include "locodata/filestore.h"

void add_engine_option(CLI::App& command, std::string& path)
{
    command
        .add_option("--engine", path,
                    "the engine file: unit, wheels, rail, frame, crosshead and the parts' planes (NAME = VALUE lines)")
        ->type_name("FILE");
}

std::optional<EngineData> load_engine(const std::string& path)
{
    if (path.empty()) return std::nullopt;
    std::string text;
    FileTrouble trouble;
    if (!read_data_file(path, text, trouble)) throw CommandError(path + ": " + trouble.reason());
    try {
        return read_engine_text(text, path);
    } catch (const EngineFileError& error) {
        throw CommandError(error.what());
    }
}
