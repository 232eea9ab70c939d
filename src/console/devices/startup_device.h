// The device that serves the run, chosen from what standard output is: a terminal, a Windows
// console, or anything else (a file, a pipe), which gets the text device.
#pragma once

#include "console/device.h"

ConsoleDevice* startupDevice();
