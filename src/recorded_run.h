// A run recorded into a file as asciicast v2 (onp --record FILE EQUATION ...).
#pragma once

#include <optional>
#include <string>

#include "driver.h"

// "onp" and the equation, its bytes that are not printable ASCII as '?'; "onp" alone for an
// equation still to be typed.
std::string recordingTitle(const std::optional<std::string>& equation);

// The run of `options`, recorded into `path`: on a terminal what it shows when it
// shows it; otherwise rendered on the counting clock. The exit code: 2 when the file cannot be
// created (nothing is drawn then), 1 when the drawing or the recording could not be written.
// Without a terminal the recording is drawn in colour or, without `colour`, with attributes.
int runRecordedEquation(RunOptions options, const std::string& path, bool colour);
