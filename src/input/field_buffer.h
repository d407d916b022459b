// The zero-filled text buffers that the entry fields and edit lines take for the length of one entry.
#pragma once

#include <cstddef>

// A zero-filled buffer of `size` characters, released with std::free. When the memory cannot be had
// the program says so on the text console, waits for a key and ends with exit status 1.
char* take_field_buffer(std::size_t size);
