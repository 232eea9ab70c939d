// A report file checked against doc/report.schema.json by a real validator (python3-jsonschema,
// tests/report_schema_check.py): what the validator says is wrong, empty when nothing is.
#pragma once

#include <string>

#include "program_output.h"

inline std::string reportFaults(const std::string& path) {
#ifdef ONP_REPORT_CHECK
  return runCommand(std::string(ONP_REPORT_CHECK) + " '" + path + "' 2>&1");
#else
  return "no validator for " + path + " (python3-jsonschema is missing)";
#endif
}
