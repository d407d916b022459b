// The main loop: oval diagrams or the moving picture for up to five slide angles.
#pragma once

void core();
