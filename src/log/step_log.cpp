#include "log/step_log.h"

#include <algorithm>
#include <cstring>

#include "log/block_codec.h"

namespace {
// A block is closed and compressed once its steps changed this many cells: enough for the
// compressor to find a run's repetitions, few enough to unpack within a fraction of a frame.
constexpr std::size_t kBlockChanges = 8192;

// A block's encoding is millions of small numbers: each is put at `at` in room made
// beforehand, and the place after it given back, so that the place stays in a register.
char* putNumber(char* at, std::uint64_t value) {
  while (value >= 0x80) {
    *at++ = static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  *at++ = static_cast<char>(value);
  return at;
}
char* putSigned(char* at, long long value) {
  return putNumber(at, (static_cast<std::uint64_t>(value) << 1) ^
                           static_cast<std::uint64_t>(value < 0 ? -1 : 0));
}
char* putAttribute(char* at, std::uint16_t value, bool wide) {
  *at++ = static_cast<char>(value & 0xFF);
  if (wide) *at++ = static_cast<char>(value >> 8);
  return at;
}
// The two looks of a changed cell: a flag byte, then the look before, then of the look after
// only what differs from it.
char* putLooks(char* at, const Cell& before, const Cell& after) {
  const bool wide = before.attribute > 0xFF || after.attribute > 0xFF;
  const bool sameByte = after.ch == before.ch;
  const bool sameAttribute = after.attribute == before.attribute;
  *at++ = static_cast<char>((before.written ? 1 : 0) | (after.written ? 2 : 0) |
                            (sameByte ? 4 : 0) | (sameAttribute ? 8 : 0) | (wide ? 16 : 0));
  if (before.written) {
    *at++ = before.ch;
    at = putAttribute(at, before.attribute, wide);
  }
  if (after.written) {
    if (!sameByte) *at++ = after.ch;
    if (!sameAttribute) at = putAttribute(at, after.attribute, wide);
  }
  return at;
}

// The room a block is encoded in: the log's own, kept from one block to the next.
struct Room {
  std::string& bytes;
  std::size_t size = 0;

  // Where the next bytes go, with room for `count` of them.
  char* make(std::size_t count) {
    if (size + count > bytes.size()) bytes.resize(std::max(bytes.size() * 2, size + count));
    return bytes.data() + size;
  }
  // The bytes put end at `at`.
  void end(const char* at) { size = static_cast<std::size_t>(at - bytes.data()); }
};

// The most bytes a number, and a cell's change, take.
constexpr std::size_t kLongestNumber = 10;
constexpr std::size_t kLongestChange = 2 * kLongestNumber + 7;

struct Reader {
  std::string_view raw;
  std::size_t at = 0;

  std::uint64_t number() {
    std::uint64_t value = 0;
    for (int shift = 0; at < raw.size() && shift < 64; shift += 7) {
      const auto byte = static_cast<unsigned char>(raw[at++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) break;
    }
    return value;
  }
  long long signedNumber() {
    const std::uint64_t value = number();
    return static_cast<long long>(value >> 1) ^ -static_cast<long long>(value & 1);
  }
  char byte() { return at < raw.size() ? raw[at++] : '\0'; }
  std::uint16_t attribute(bool wide) {
    std::uint16_t value = static_cast<unsigned char>(byte());
    if (wide) value |= static_cast<std::uint16_t>(static_cast<unsigned char>(byte()) << 8);
    return value;
  }
  void looks(Cell& before, Cell& after) {
    const auto flags = static_cast<unsigned char>(byte());
    const bool wide = flags & 16;
    before = Cell{};
    after = Cell{};
    if (flags & 1) {
      before.written = true;
      before.ch = byte();
      before.attribute = attribute(wide);
    }
    if (flags & 2) {
      after.written = true;
      after.ch = (flags & 4) ? before.ch : byte();
      after.attribute = (flags & 8) ? before.attribute : attribute(wide);
    }
  }
};

// The explanations met in a block, each in a slot chosen by its bytes: a step whose explanation
// is the one in its slot names the slot instead of giving its bytes. The encoder and the
// decoder fill the slots alike, so they need not be written.
struct TextSlots {
  static constexpr std::size_t kCount = 256;
  struct Slot {
    std::uint32_t at = 0;  // in the block's texts
    std::uint32_t length = 0;
    bool used = false;
  };
  Slot slots[kCount];

  // A slot chosen by the text's length and its first and last bytes, which is where the
  // explanations of a run differ: a text that shares its slot with another is only written out.
  static std::size_t slotOf(std::string_view text) {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    const std::size_t n = std::min<std::size_t>(text.size(), sizeof first);
    if (n > 0) {
      std::memcpy(&first, text.data(), n);
      std::memcpy(&last, text.data() + text.size() - n, n);
    }
    std::uint64_t hash = (first * 0x9E3779B97F4A7C15u) ^ (last * 0xC2B2AE3D27D4EB4Fu) ^ text.size();
    hash ^= hash >> 29;
    return static_cast<std::size_t>((hash * 0xBF58476D1CE4E5B9u) >> 56) % kCount;
  }
};

// The block's texts from `at`, `length` bytes long.
std::string_view textOf(const StepLog::Steps& steps, std::uint32_t at, std::uint32_t length) {
  return std::string_view(steps.texts).substr(at, length);
}

// A step's explanation: the number of its slot plus one where the slot holds it, else 0, its
// length and its bytes (which then take the slot).
void writeText(Room& out, TextSlots& slots, const StepLog::Steps& steps,
               const StepLog::Head& head) {
  const std::string_view text = textOf(steps, head.textAt, head.textLength);
  const std::size_t at = TextSlots::slotOf(text);
  TextSlots::Slot& slot = slots.slots[at];
  if (slot.used && textOf(steps, slot.at, slot.length) == text) {
    out.end(putNumber(out.make(kLongestNumber), at + 1));
    return;
  }
  slot = {head.textAt, head.textLength, true};
  char* put = putNumber(putNumber(out.make(text.size() + 2 * kLongestNumber), 0), text.size());
  out.end(std::copy(text.begin(), text.end(), put));
}

void readText(Reader& in, TextSlots& slots, StepLog::Steps& steps, StepLog::Head& head) {
  const std::uint64_t named = in.number();
  if (named > 0) {
    const TextSlots::Slot slot =
        named <= TextSlots::kCount ? slots.slots[named - 1] : TextSlots::Slot{};
    head.textAt = slot.at;
    head.textLength = slot.length;
    return;
  }
  const std::size_t length = std::min<std::size_t>(in.number(), in.raw.size() - in.at);
  head.textAt = static_cast<std::uint32_t>(steps.texts.size());
  head.textLength = static_cast<std::uint32_t>(length);
  steps.texts.append(in.raw.substr(in.at, length));
  in.at += length;
  slots.slots[TextSlots::slotOf(textOf(steps, head.textAt, head.textLength))] = {
      head.textAt, head.textLength, true};
}

// A step's stack as a change of the step's before it (`previous`, in the same block): its
// depth, then the entries of its top that lie below those kept of the other, then how many
// entries after them are as the other had them, then the rest.
struct StackWindow {
  long long first;  // the depth of its lowest entry kept
  long long end;    // its depth
};
StackWindow windowOf(const StepLog::Head& head) {
  return {static_cast<long long>(head.depth) - head.stackCount, head.depth};
}
// How many of the entries kept of `now` lie below those kept of `before`.
long long entriesBelow(const StackWindow& now, const StackWindow& before) {
  return std::clamp(before.first - now.first, 0LL, now.end - now.first);
}

char* writeStack(char* at, const StepLog::Steps& steps, const StepLog::Head& head,
                 const StepLog::Head& previous) {
  const StackWindow now = windowOf(head);
  const StackWindow before = windowOf(previous);
  const int* entries = steps.stacks.data() + head.stackAt;
  const int* earlier = steps.stacks.data() + previous.stackAt;
  at = putSigned(at, now.end - before.end);
  *at++ = static_cast<char>(head.stackCount | (head.valueStack ? 0x80 : 0));
  const long long below = entriesBelow(now, before);
  long long i = 0;
  for (; i < below; ++i) at = putSigned(at, entries[i]);
  long long same = 0;
  while (i + same < head.stackCount && now.first + i + same < before.end &&
         entries[i + same] == earlier[now.first + i + same - before.first])
    ++same;
  at = putNumber(at, static_cast<std::uint64_t>(same));
  for (i += same; i < head.stackCount; ++i) at = putSigned(at, entries[i]);
  return at;
}

void readStack(Reader& in, StepLog::Steps& steps, StepLog::Head& head,
               const StepLog::Head& previous) {
  head.depth = static_cast<std::uint32_t>(previous.depth + in.signedNumber());
  const auto stackByte = static_cast<unsigned char>(in.byte());
  head.valueStack = (stackByte & 0x80) != 0;
  head.stackCount = static_cast<std::uint8_t>(
      std::min<std::size_t>({stackByte & 0x7Fu, StepLog::kStackTop, head.depth}));
  head.stackAt = static_cast<std::uint32_t>(steps.stacks.size());
  const StackWindow now = windowOf(head);
  const StackWindow before = windowOf(previous);
  const long long below = entriesBelow(now, before);
  for (long long i = 0; i < below; ++i) steps.stacks.push_back(static_cast<int>(in.signedNumber()));
  const long long same = std::min<long long>(
      static_cast<long long>(in.number()),
      std::min(head.stackCount - below, std::max(before.end - now.first - below, 0LL)));
  for (long long i = below; i < below + same; ++i) {
    const int entry = steps.stacks[previous.stackAt + (now.first + i - before.first)];
    steps.stacks.push_back(entry);
  }
  for (long long i = below + same; i < head.stackCount; ++i)
    steps.stacks.push_back(static_cast<int>(in.signedNumber()));
}
// The heads of the block's steps as bytes: the name, the delay, how many cells, the
// explanation, the stack, whether it ends the run and its focus where it is given. Every
// number is the difference from the one before it in the same place.
void writeHeads(Room& out, const StepLog::Steps& steps) {
  TextSlots slots;
  StepLog::Head previous{};
  for (const StepLog::Head& head : steps.heads) {
    char* at = out.make((10 + StepLog::kStackTop) * kLongestNumber + 3);
    at = putNumber(at, head.stage);
    at = putSigned(at, static_cast<long long>(head.position) - previous.position);
    *at++ = head.character;
    at = putSigned(at, static_cast<long long>(head.delay) - previous.delay);
    at = putNumber(at, head.end - previous.end);
    *at++ = static_cast<char>((head.endsRun ? 1 : 0) | (head.focusGiven ? 2 : 0));
    if (head.focusGiven) {
      at = putSigned(at, head.focus.x);
      at = putSigned(at, head.focus.y);
      at = putSigned(at, head.focus.stackRow);
    }
    out.end(writeStack(at, steps, head, previous));
    writeText(out, slots, steps, head);
    previous = head;
  }
}

// The block's steps as bytes: their heads first, then their cells. A cell's row is the
// difference from the last cell's, its column from the last cell's in that row; where the row
// changes, from the column that row last began at. Steps that repeat each other give the same
// bytes.
std::string_view encode(const StepLog::Steps& steps, std::string& bytes) {
  Room out{bytes};
  writeHeads(out, steps);
  std::vector<int> rowStart;  // the first column changed in each row, where it last began
  std::size_t begin = 0;
  for (const StepLog::Head& head : steps.heads) {
    int y = 0;
    int x = 0;
    bool rowBegun = false;
    char* at = out.make((head.end - begin) * kLongestChange);
    for (std::size_t i = begin; i < head.end; ++i) {
      const StepLog::CellChange& change = steps.changes[i];
      if (change.y != y || !rowBegun) {
        at = putSigned(at, static_cast<long long>(change.y) - y);
        y = change.y;
        if (rowStart.size() <= static_cast<std::size_t>(y)) rowStart.resize(y + 1, 0);
        x = rowStart[y];
        rowStart[y] = change.x;
        rowBegun = true;
      } else {
        *at++ = 0;  // the same row
      }
      at = putSigned(at, static_cast<long long>(change.x) - x);
      x = change.x;
      at = putLooks(at, change.before, change.after);
    }
    out.end(at);
    begin = head.end;
  }
  return std::string_view(bytes).substr(0, out.size);
}

// One step's head back from its bytes, its texts and stack entries into `steps`; `previous` is
// the head before it (the numbers are differences from its).
StepLog::Head readHead(Reader& in, TextSlots& slots, StepLog::Steps& steps,
                       const StepLog::Head& previous) {
  StepLog::Head head{};
  head.stage = static_cast<std::uint8_t>(in.number());
  head.position = previous.position + static_cast<int>(in.signedNumber());
  head.character = in.byte();
  head.delay = previous.delay + static_cast<int>(in.signedNumber());
  head.end = static_cast<std::uint32_t>(previous.end + in.number());
  const auto flags = static_cast<unsigned char>(in.byte());
  head.endsRun = (flags & 1) != 0;
  head.focusGiven = (flags & 2) != 0;
  if (head.focusGiven) {
    head.focus.x = static_cast<int>(in.signedNumber());
    head.focus.y = static_cast<int>(in.signedNumber());
    head.focus.stackRow = static_cast<int>(in.signedNumber());
  }
  readStack(in, steps, head, previous);
  readText(in, slots, steps, head);
  return head;
}

// The cells of the steps whose heads `steps` holds, back from the bytes after the heads.
void readCells(Reader& in, StepLog::Steps& steps) {
  steps.changes.reserve(steps.heads.empty() ? 0 : steps.heads.back().end);
  std::vector<int> rowStart;
  std::size_t begin = 0;
  for (const StepLog::Head& head : steps.heads) {
    int y = 0;
    int x = 0;
    bool rowBegun = false;
    for (std::size_t i = begin; i < head.end && in.at < in.raw.size(); ++i) {
      const long long dy = in.signedNumber();
      if (dy != 0 || !rowBegun) {
        y += static_cast<int>(dy);
        if (rowStart.size() <= static_cast<std::size_t>(y)) rowStart.resize(y + 1, 0);
        x = rowStart[y] + static_cast<int>(in.signedNumber());
        rowStart[y] = x;
        rowBegun = true;
      } else {
        x += static_cast<int>(in.signedNumber());
      }
      StepLog::CellChange change{x, y, {}, {}};
      in.looks(change.before, change.after);
      steps.changes.push_back(change);
    }
    begin = head.end;
  }
}

// The block's steps back from its bytes; their cells only `withCells`.
StepLog::Steps decode(std::string_view raw, int first, int count, bool withCells) {
  StepLog::Steps steps;
  steps.first = first;
  Reader in{raw};
  TextSlots slots;
  StepLog::Head previous{};
  for (int k = 0; k < count; ++k) {
    previous = readHead(in, slots, steps, previous);
    steps.heads.push_back(previous);
  }
  steps.withCells = withCells;
  if (withCells) readCells(in, steps);
  return steps;
}
}  // namespace

void StepLog::append(const StepLabel& label, int delay,
                     const std::vector<ScreenModel::Change>& changes, const ScreenModel& screen,
                     bool end, const std::optional<StepFocus>& focus) {
  // A block's cells take room for about as many as close it: it seldom grows once.
  if (open_.changes.empty()) open_.changes.reserve(kBlockChanges + kBlockChanges / 4);
  // Written back as they were, cells are no change at all; the others in the order the model
  // listed them, which a step of the same kind repeats (each cell comes once).
  for (const ScreenModel::Change& change : changes) {
    const Cell& after = screen.cell(change.x, change.y);
    if (!after.looksLike(change.before))
      open_.changes.push_back({change.x, change.y, change.before, after});
  }
  if (open_.heads.empty()) open_.first = count_ + 1;
  const std::uint8_t stackCount =
      static_cast<std::uint8_t>(std::min(label.stack.size(), kStackTop));
  open_.heads.push_back({stageIndex(label.stage ? label.stage : ""), label.character,
                         label.position, delay, static_cast<std::uint32_t>(open_.changes.size()),
                         static_cast<std::uint32_t>(open_.texts.size()),
                         static_cast<std::uint32_t>(label.explanation.size()),
                         static_cast<std::uint32_t>(label.stack.size()),
                         static_cast<std::uint32_t>(open_.stacks.size()), stackCount,
                         label.valueStack, end, focus.has_value(), focus.value_or(StepFocus{})});
  open_.texts += label.explanation;
  const std::span<const int> top = label.stack.last(stackCount);
  open_.stacks.insert(open_.stacks.end(), top.begin(), top.end());
  ++count_;
  if (open_.changes.size() >= kBlockChanges) closeBlock();
}

std::uint8_t StepLog::stageIndex(std::string_view stage) {
  // Steps come in long runs of one stage: the last one's name is tried first.
  if (lastStage_ < stages_.size() && stages_[lastStage_] == stage) return lastStage_;
  auto known = std::find(stages_.begin(), stages_.end(), stage);
  if (known == stages_.end()) known = stages_.insert(stages_.end(), std::string(stage));
  lastStage_ = static_cast<std::uint8_t>(known - stages_.begin());
  return lastStage_;
}

void StepLog::closeBlock() {
  const std::string_view raw = encode(open_, encoded_);
  Block block{
      open_.first, static_cast<int>(open_.heads.size()), open_.changes.size(), raw.size(), false,
      {}};
  if (std::optional<std::string> packed = packBlock(raw)) {
    block.packed = true;
    block.data = std::move(*packed);
  } else {
    block.data = std::string(raw);
  }
  blocks_.push_back(std::move(block));
  // The heads of the block just closed stay unpacked, the newer of the two: the viewer asks for
  // its last step, and where it looks, at once; that is worked out before its cells are let go
  // (a step back unpacks them).
  Head& last = open_.heads.back();
  if (!last.focusGiven) {
    last.focus = focusOf(open_, open_.heads.size() - 1);
    last.focusGiven = true;
  }
  unpacked_[1] = std::move(unpacked_[0]);
  unpackedBlock_[1] = unpackedBlock_[0];
  unpacked_[0] = std::move(open_);
  unpacked_[0].changes = std::vector<CellChange>();
  unpacked_[0].withCells = false;
  unpackedBlock_[0] = static_cast<int>(blocks_.size()) - 1;
  const std::size_t steps = unpacked_[0].heads.size();
  open_ = Steps{};
  open_.heads.reserve(steps + steps / 4);  // the next block's steps are much like these
}

const StepLog::Steps& StepLog::stepsOf(int k, bool withCells) {
  if (!open_.heads.empty() && k >= open_.first) return open_;
  const auto found =
      std::upper_bound(blocks_.begin(), blocks_.end(), k,
                       [](int step, const Block& block) { return step < block.first; });
  const int index = static_cast<int>(found - blocks_.begin()) - 1;
  for (int i : {0, 1}) {
    if (unpackedBlock_[i] != index || (withCells && !unpacked_[i].withCells)) continue;
    if (i == 1) {
      std::swap(unpacked_[0], unpacked_[1]);
      std::swap(unpackedBlock_[0], unpackedBlock_[1]);
    }
    return unpacked_[0];
  }
  const Block& block = blocks_[static_cast<std::size_t>(index)];
  if (unpackedBlock_[0] != index) {
    unpacked_[1] = std::move(unpacked_[0]);
    unpackedBlock_[1] = unpackedBlock_[0];
  }
  const std::string raw = block.packed ? unpackBlock(block.data, block.rawSize) : std::string();
  unpacked_[0] = decode(block.packed ? std::string_view(raw) : std::string_view(block.data),
                        block.first, block.count, withCells);
  unpackedBlock_[0] = index;
  return unpacked_[0];
}

LoggedStep StepLog::step(int k) {
  if (k < 1 || k > count_) return {};
  const Steps& steps = stepsOf(k, false);
  const Head& head = steps.heads[static_cast<std::size_t>(k - steps.first)];
  const auto top = steps.stacks.begin() + head.stackAt;
  return {stages_[head.stage],
          head.position,
          head.character,
          steps.texts.substr(head.textAt, head.textLength),
          head.delay,
          head.depth,
          std::vector<int>(top, top + head.stackCount),
          head.valueStack};
}

StepFocus StepLog::focus(int k) {
  if (k < 1 || k > count_) return {};
  const auto index = [&](const Steps& steps) { return static_cast<std::size_t>(k - steps.first); };
  if (const Steps& heads = stepsOf(k, false); heads.heads[index(heads)].focusGiven)
    return heads.heads[index(heads)].focus;
  const Steps& steps = stepsOf(k, true);
  return focusOf(steps, index(steps));
}

StepFocus StepLog::focusOf(const Steps& steps, std::size_t i) {
  const std::size_t begin = i == 0 ? 0 : steps.heads[i - 1].end;
  const Head& head = steps.heads[i];
  return stepFocus(std::span(steps.changes).subspan(begin, head.end - begin), head.endsRun,
                   head.depth);
}

int StepLog::delay(int k) {
  if (k < 1 || k > count_) return 0;
  const Steps& steps = stepsOf(k, false);
  return steps.heads[static_cast<std::size_t>(k - steps.first)].delay;
}

void StepLog::apply(int k, ScreenModel& screen, bool after) {
  if (k < 1 || k > count_) return;
  const Steps& steps = stepsOf(k, true);
  const auto index = static_cast<std::size_t>(k - steps.first);
  const std::size_t begin = index == 0 ? 0 : steps.heads[index - 1].end;
  for (std::size_t i = begin; i < steps.heads[index].end; ++i) {
    const CellChange& change = steps.changes[i];
    screen.restore(change.x, change.y, after ? change.after : change.before);
  }
}

void StepLog::undo(int k, ScreenModel& screen) {
  apply(k, screen, false);
}

void StepLog::redo(int k, ScreenModel& screen) {
  apply(k, screen, true);
}

std::size_t StepLog::changesBetween(int from, int to) const {
  if (to <= from) return 0;
  std::size_t changes = 0;
  for (const Block& block : blocks_) {
    if (block.first + block.count - 1 > from && block.first <= to) changes += block.changes;
  }
  if (!open_.heads.empty() && open_.first <= to) changes += open_.changes.size();
  return changes;
}

std::size_t StepLog::memoryBytes() const {
  const auto stepsBytes = [](const Steps& steps) {
    std::size_t bytes =
        steps.heads.capacity() * sizeof(Head) + steps.changes.capacity() * sizeof(CellChange);
    bytes += steps.texts.capacity() + steps.stacks.capacity() * sizeof(int);
    return bytes;
  };
  std::size_t bytes = blocks_.capacity() * sizeof(Block) + stepsBytes(open_) +
                      stepsBytes(unpacked_[0]) + stepsBytes(unpacked_[1]) + encoded_.capacity();
  for (const Block& block : blocks_) bytes += block.data.capacity();
  return bytes;
}
