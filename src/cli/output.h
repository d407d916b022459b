// The three forms of a subcommand's answer: aligned text with a heading for a person at a terminal,
// CSV (RFC 4180) and JSON for spreadsheets and scripts.
#pragma once

#include "cli/option_checks.h"

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "analysis/cutoff_solve.h"
#include "cli/design_source.h"
#include "cli/figures_text.h"
#include "locodata/locodata.h"

enum class Format { text, csv, json };

// Writes an answer, or a part of it, to standard output at once; a write that fails is kept with its
// reason for standard_output_checked, so a full disk or a reader that has gone is never silent.
void print_answer(const std::string& text);
// `status` when everything printed has reached standard output; otherwise says "zovkcal: standard
// output: REASON" on standard error and gives status 4, as for a transcript that cannot be written.
int standard_output_checked(int status);

// Adds --format text|csv|json (default text) to a subcommand; text|json for an answer that does not
// fit one table.
void add_format_option(CLI::App& command, Format& format, bool with_csv = true);

// A figure, or null for one not found.
nlohmann::json json_number(std::optional<double> value);
// A JSON answer as printed, indented by two, with a line end; -0.0 is written as 0.0. Bytes of a
// title that are not UTF-8 (a file edited in another encoding) come out as U+FFFD instead of
// stopping the program.
std::string json_text(const nlohmann::json& answer);

// The design's title and every field of its record, as the data file holds them.
nlohmann::json design_json(const locodata& design);
// The head of every JSON answer about a design: "design" (design_json), "source" (where it came
// from) and "changes" (the --set changes, by name).
nlohmann::json design_answer(const LoadedDesign& loaded);
