// The runs the terminal tests check, one of each outcome and of each awkward size.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "screen_compare.h"

// Turns a JSON list of runs into structs once, while the program's globals are initialised, and
// shares them through one constant. The member defaults here also serve for the keys that an entry
// leaves out.
struct RunCase {
  std::string name;
  std::vector<std::string> arguments;
  int rows = 35;
  int columns = 100;
  std::vector<std::pair<std::string, std::optional<std::string>>> environment = {};
  Look look = Look::Colour;
  std::optional<std::string> standardInput = std::nullopt;
};

// The runs of tests/terminal/runs.json (runs.schema.json), which the page's tests read too.
inline std::vector<RunCase> loadRuns(const std::string& path) {
  std::ifstream file(path);
  const nlohmann::json document = nlohmann::json::parse(file);
  std::vector<RunCase> runs;
  for (const nlohmann::json& entry : document.at("runs")) {
    RunCase run{entry.at("name"), entry.at("arguments")};
    run.rows = entry.value("rows", run.rows);
    run.columns = entry.value("columns", run.columns);
    // Each variable is a pair: ["A", null] gives an empty optional, kept distinct from ["A", ""],
    // an empty string.
    for (const nlohmann::json& variable : entry.value("environment", nlohmann::json::array())) {
      const nlohmann::json& value = variable.at(1);
      run.environment.emplace_back(
          variable.at(0), value.is_null() ? std::nullopt : std::optional<std::string>(value));
    }
    if (entry.value("look", "colour") == "attributes") run.look = Look::Attributes;
    // The key is looked for first, since operator[] on a const json object must not be given a
    // missing key.
    if (entry.contains("standardInput") && !entry["standardInput"].is_null()) {
      run.standardInput = entry["standardInput"].get<std::string>();
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

// Inline, so that sources including this header share one list; a file that does not open or parse
// throws here.
inline const std::vector<RunCase> kRuns = loadRuns(ONP_RUNS_FILE);

inline void PrintTo(const RunCase& run, std::ostream* out) {
  *out << run.name;
}
