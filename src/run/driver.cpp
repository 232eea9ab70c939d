/*
 * Plays one run in order: first key wait, frame, equation, validation, conversion, evaluation,
 * last key wait. The converter's returned string is what the evaluator computes. One syntax choice
 * selects all three stages, so the digits and full versions are not mixed.
 */
#include "run/driver.h"

#include "console/console.h"
#include "console/heap_panel.h"
#include "console/screen_layout.h"
#include "stages/converter.h"
#include "stages/evaluator.h"
#include "stages/full_converter.h"
#include "stages/full_evaluator.h"
#include "stages/full_validator.h"
#include "stages/validator.h"

namespace {
int finish() {
  waitForFinalKey();
  return endRun() ? 0 : 1;
}
}  // namespace

int runEquation(const RunOptions& options) {
  // The lambda copies the options, so it can start the same run again even after the caller's
  // reference is gone.
  beginRun([options] { runEquation(options); });
  clearScreen();
  waitForFirstKey();
  drawFrame();
  color(kWhite, kBlack);
  gotoxy(kLabelColumn, kEquationRow);
  print("EQUATION PROVIDED IN STANDARD FORM: ");
  std::string equation;
  if (options.equation) {
    equation = *options.equation;
    print(equation);
  } else {
    equation = readEquation();
  }
  vanishCursor();
  const int length = static_cast<int>(equation.size());
  gotoxy(statusColumn(length), kEquationRow);
  print("(checking...)");
  const bool full = options.syntax == Syntax::Full;
  // Direct calls, not through a pointer: the web edition instruments every target of one.
  const bool valid = full ? validateFull(equation, options.validationDelay)
                          : validate(equation, options.validationDelay);
  // A rejected equation skips conversion and evaluation but still waits for the final key; its
  // exit code is 0 unless endRun reports failure.
  if (!valid) return finish();
  nameStep(Stage::Validation, 0, 0);
  delay(1000);
  color(kWhite, kBlack);
  gotoxy(kLabelColumn, kMessageRow);
  print("EQUATION CONVERTED TO ONP: ");
  const std::string onp = full ? stringToFullOnp(equation, options.conversionDelay)
                               : stringToONP(equation, options.conversionDelay);
  if (full) {
    calculateFullOnp(onp, options.evaluationDelay);
  } else {
    calculateONP(onp, options.evaluationDelay);
  }
  return finish();
}
