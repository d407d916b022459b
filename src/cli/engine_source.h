// --engine FILE: the engine file a subcommand reads beside the design (the wheels, rail, frame,
// crosshead, the parts' planes and the unit of the design's lengths). Without it nothing changes.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "analysis/design_value.h"
#include "engine/engine_file.h"
#include "locodata/locodata.h"

// Adds --engine FILE to `command`, into `path`.
void add_engine_option(CLI::App& command, std::string& path);

// The engine file at `path`, read strictly; none for an empty path. Throws CommandError for a file
// that cannot be read and for the first line that cannot be used ("FILE, line N: ...").
std::optional<EngineData> load_engine(const std::string& path);

// Adds --valve-offset S to `command`, into `offset`: the valve's as-built offset along its spindle.
void add_valve_offset_option(CLI::App& command, std::optional<double>& offset);

// The design of `record` as built: the valve offset --valve-offset gives, else the engine file's
// valve_offset, else 0. Throws CommandError for an offset that is not a finite number.
Design design_as_built(const locodata& record, const std::optional<double>& offset,
                       const std::optional<EngineData>& engine);
