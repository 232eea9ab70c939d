// The device that serves the run, chosen from what standard output is: a terminal, a Windows
// console, or anything else (a file, a pipe), which gets the text device.
#pragma once

#include <memory>

#include "console/device.h"

std::unique_ptr<ConsoleDevice> startupDevice();
