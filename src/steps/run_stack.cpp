/*
 * Replays the actions a stage reports on a mirror of its stack, one vector of ints for operators
 * and values alike. followStack returns the lowest depth reached, so a caller knows which entries
 * stayed as they were; entryText needs the `values` flag that followStack set.
 */
#include "steps/run_stack.h"

namespace {
void pop(RunStack& stack) {
  if (!stack.entries.empty()) stack.entries.pop_back();
}
}  // namespace

std::size_t followStack(RunStack& stack, const StepAction& action) {
  if (const auto* pushed = std::get_if<Pushed>(&action)) {
    stack.values = false;
    stack.entries.push_back(static_cast<unsigned char>(pushed->character));
  } else if (std::holds_alternative<Popped>(action) ||
             std::holds_alternative<BracketRemoved>(action) ||
             std::holds_alternative<Dropped>(action)) {
    pop(stack);
  } else if (const auto* value = std::get_if<ValuePushed>(&action)) {
    stack.values = true;
    stack.entries.push_back(value->value);
  } else if (const auto* applied = std::get_if<Applied>(&action)) {
    pop(stack);
    pop(stack);
    // The depth is taken between the pops and the push: on 5 3 4, an Applied with result 7 cuts
    // down to depth 1, returns 1 and leaves 5 7.
    const std::size_t lowest = stack.entries.size();
    stack.entries.push_back(applied->result);
    return lowest;
  } else if (const auto* raised = std::get_if<Raised>(&action)) {
    pop(stack);
    pop(stack);
    const std::size_t lowest = stack.entries.size();
    stack.entries.push_back(raised->result);
    return lowest;
  } else if (const auto* negated = std::get_if<Negated>(&action)) {
    pop(stack);
    const std::size_t lowest = stack.entries.size();
    stack.entries.push_back(negated->result);
    return lowest;
  }
  // A push leaves what was there untouched, so its lowest depth is the size before it; a pop's is
  // the size after.
  return std::holds_alternative<Pushed>(action) || std::holds_alternative<ValuePushed>(action)
             ? stack.entries.size() - 1
             : stack.entries.size();
}

std::string entryText(std::span<const int> entries, bool values, std::size_t i) {
  if (i >= entries.size()) return {};
  if (values) return std::to_string(entries[i]);
  return std::string(1, static_cast<char>(entries[i]));
}
