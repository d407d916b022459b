// A report's bytes written so that the target is either the whole new report or left as it was: a
// new file beside the target, written, flushed to disk and renamed over it.
#pragma once

#include <string>

// Throws ReportError ("cannot write PATH: reason") when the file cannot be made or written; the new
// file is removed again then.
void write_file_replacing(const std::string& path, const std::string& bytes);
