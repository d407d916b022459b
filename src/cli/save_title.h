// The rules for the title a saved design gets, as the design dialogue takes one: one word of at most
// 19 of the characters from 0 to z, and none that --design would take for something else (all
// digits, a record number; "default", the built-in design). `tune --save` and the live view's save
// both keep them.
#pragma once

#include <string>

// Why `title` cannot be a saved design's title, or an empty text when it can. An empty title is
// the caller's to refuse in its own words.
std::string title_refusal(const std::string& title);
