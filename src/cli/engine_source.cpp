// Reading the engine file a subcommand was given, with the data file's checks on the file itself.
#include "cli/engine_source.h"

#include <cmath>

#include "cli/command_error.h"
#include "locodata/filestore.h"

// Registers --engine and --valve-offset, reads the engine file and applies the valve offset to a
// design. CLI11 stores the parsed values through the references passed in, so those variables must
// still exist when the command line is parsed. After that load_engine turns the path into engine
// data, and design_as_built takes that data with the option's offset.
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

void add_valve_offset_option(CLI::App& command, std::optional<double>& offset)
{
    command
        .add_option("--valve-offset", offset,
                    "the valve's as-built offset S along its spindle from its design position, + towards the crank "
                    "(a valve rod S too long, or the valve set S off on its spindle; default: the engine file's "
                    "valve_offset, else 0)")
        ->type_name("S");
}

Design design_as_built(const locodata& record, const std::optional<double>& offset,
                       const std::optional<EngineData>& engine)
{
    if (offset && !std::isfinite(*offset)) throw CommandError("--valve-offset must be a finite number");
    const Design design(record);
    // Presence decides, not value: --valve-offset 0 overrides a valve_offset in the engine file,
    // while leaving the option out lets the file's value through.
    if (offset) return design.with_valve_offset(*offset);
    if (engine && engine->valve_offset) return design.with_valve_offset(*engine->valve_offset);
    return design;
}
