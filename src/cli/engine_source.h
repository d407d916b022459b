// --engine FILE: the engine file a subcommand reads beside the design (the wheels, rail, frame,
// crosshead, the parts' planes and the unit of the design's lengths). Without it nothing changes.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/engine_file.h"

// Adds --engine FILE to `command`, into `path`.
void add_engine_option(CLI::App& command, std::string& path);

// The engine file at `path`, read strictly; none for an empty path. Throws CommandError for a file
// that cannot be read and for the first line that cannot be used ("FILE, line N: ...").
std::optional<EngineData> load_engine(const std::string& path);
