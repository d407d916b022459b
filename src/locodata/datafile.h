// The data file of design records: listing, loading and deleting designs in text mode, and
// appending the current design.
#pragma once

void input(const char* filename);
void append(const char* filename);
