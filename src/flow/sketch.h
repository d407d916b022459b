// The labelled sketch of the gear drawn above the dialogue area.
#pragma once

void picture();
