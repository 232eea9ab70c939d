/*
 * Joins the run's calls to the viewer and to the hooks each device fills in. Before a pause or key
 * wait the device's hook runs first, so it can show what was drawn before the viewer takes over.
 */
#include "console/viewer/viewed_device.h"

void ViewedDevice::beginRun(const RunReplay& replay) {
  viewer_.setReplay(replay);
  takeConsole();
  viewer_.restartPace();
}

void ViewedDevice::clearScreen() {
  ScreenDevice::clearScreen();
  presentClear();
  viewer_.restartPace();
}

void ViewedDevice::firstKeyWait() {
  keyWaitBegins(KeyWait::First);
  viewer_.firstKeyWait();
  keyWaitEnds(KeyWait::First);
}

void ViewedDevice::finalKeyWait() {
  keyWaitBegins(KeyWait::Final);
  viewer_.finalKeyWait();
  keyWaitEnds(KeyWait::Final);
}

void ViewedDevice::sleep(int milliseconds) {
  pauseBegins(milliseconds);
  viewer_.pause(milliseconds);
}

void ViewedDevice::nameStep(const StepLabel& label) {
  viewer_.nameStep(label);
}

std::string ViewedDevice::readEquation() {
  std::string word = readWord();
  viewer_.setEquation(word);
  viewer_.restartPace();  // the time the equation took to come is not counted
  return word;
}

void ViewedDevice::show(std::optional<ScreenModel> screen) {
  // Taken out before the member is replaced, because shown() reads the member; without an earlier
  // step, the live model stands in.
  const std::optional<ScreenModel> before = std::move(replayShown_);
  replayShown_ = std::move(screen);
  present(before ? *before : screen_, shown());
}
