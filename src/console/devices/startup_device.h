// The device that serves the run, chosen from what standard output is: a terminal that can
// place the cursor, a Windows console, or anything else (a file, a pipe, a dumb terminal),
// which gets the text device. The terminal draws without colour when `noColour` is set or
// NO_COLOR is not empty.
#pragma once

#include <memory>

#include "console/device.h"

std::unique_ptr<ConsoleDevice> startupDevice(bool noColour);

// Whether a terminal is drawn in colour: not with `noColour`, nor with NO_COLOR set and not
// empty.
bool colourWanted(bool noColour);
