// A report's bytes written so that the target is either the whole new report or left as it was: a
// new file beside the target, written, flushed to disk and renamed over it, as the designs file is
// replaced.
#pragma once

#include <string>
#include <vector>

#include "report/canvas.h"

// Throws ReportError ("cannot write PATH: reason") when the file cannot be made or written, or when
// it is there and read-only; the new file is removed again then. A symbolic link at `path` stays,
// and the file it points to gets the report.
void write_file_replacing(const std::string& path, const std::string& bytes);

// cairo sets SVG text as glyph outlines; `svg` with the same texts as transparent text elements
// over them, so that a reader, a browser's search and a script find every word and figure.
std::string with_text_layer(std::string svg, const std::vector<PlacedText>& texts);
