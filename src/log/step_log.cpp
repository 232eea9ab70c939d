#include "log/step_log.h"

#include <algorithm>

#include "log/block_codec.h"

namespace {
// A block is closed and compressed once its steps changed this many cells: enough for the
// compressor to find a run's repetitions, few enough to unpack within a fraction of a frame.
constexpr std::size_t kBlockChanges = 8192;

// Bytes written into room made beforehand: a block's encoding is millions of small numbers.
struct Writer {
  std::string bytes;
  std::size_t size = 0;

  // Room for `count` more bytes.
  void makeRoom(std::size_t count) {
    if (size + count > bytes.size()) bytes.resize(std::max(bytes.size() * 2, size + count));
  }
  void byte(char c) { bytes[size++] = c; }
  void number(std::uint64_t value) {
    while (value >= 0x80) {
      byte(static_cast<char>((value & 0x7F) | 0x80));
      value >>= 7;
    }
    byte(static_cast<char>(value));
  }
  void signedNumber(long long value) {
    number((static_cast<std::uint64_t>(value) << 1) ^
           static_cast<std::uint64_t>(value < 0 ? -1 : 0));
  }
  void attribute(std::uint16_t value, bool wide) {
    byte(static_cast<char>(value & 0xFF));
    if (wide) byte(static_cast<char>(value >> 8));
  }
  // The two looks of a changed cell: a flag byte, then the look before, then of the look after
  // only what differs from it.
  void looks(const Cell& before, const Cell& after) {
    const bool wide = before.attribute > 0xFF || after.attribute > 0xFF;
    const bool sameByte = after.ch == before.ch;
    const bool sameAttribute = after.attribute == before.attribute;
    byte(static_cast<char>((before.written ? 1 : 0) | (after.written ? 2 : 0) | (sameByte ? 4 : 0) |
                           (sameAttribute ? 8 : 0) | (wide ? 16 : 0)));
    if (before.written) {
      byte(before.ch);
      attribute(before.attribute, wide);
    }
    if (after.written) {
      if (!sameByte) byte(after.ch);
      if (!sameAttribute) attribute(after.attribute, wide);
    }
  }
  std::string take() {
    bytes.resize(size);
    return std::move(bytes);
  }
};

// The most bytes a number, and a cell's change, take.
constexpr std::size_t kLongestNumber = 10;
constexpr std::size_t kLongestChange = 2 * kLongestNumber + 7;

struct Reader {
  const std::string& raw;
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

// The block's steps as bytes: their heads first (the name, the delay, how many cells), then
// their cells. Every number is the difference from the one before it in the same place: the
// step's position from the last step's, a cell's row from the last cell's, its column from the
// last cell's in that row, the first of a row from the first of that row in the step that last
// changed it. Steps that repeat each other give the same bytes.
std::string encode(const StepLog::Steps& steps) {
  Writer out;
  out.makeRoom(steps.texts.size() + steps.heads.size() * 8 + steps.changes.size() * 6);
  int position = 0;
  int delay = 0;
  std::size_t begin = 0;
  for (const StepLog::Head& head : steps.heads) {
    out.makeRoom((10 + StepLog::kStackTop) * kLongestNumber + 2 + head.textLength);
    out.number(head.stage);
    out.signedNumber(static_cast<long long>(head.position) - position);
    out.byte(head.character);
    out.signedNumber(static_cast<long long>(head.delay) - delay);
    out.number(head.end - begin);
    out.number(head.textLength);
    for (std::uint32_t i = 0; i < head.textLength; ++i) out.byte(steps.texts[head.textAt + i]);
    out.number(head.depth);
    out.byte(static_cast<char>(head.stackCount | (head.valueStack ? 0x80 : 0)));
    for (std::uint8_t i = 0; i < head.stackCount; ++i)
      out.signedNumber(steps.stacks[head.stackAt + i]);
    out.signedNumber(head.focus.x);
    out.signedNumber(head.focus.y);
    out.signedNumber(head.focus.stackRow);
    position = head.position;
    delay = head.delay;
    begin = head.end;
  }
  std::vector<int> rowStart;  // the first column changed in each row, by the last step to do so
  begin = 0;
  for (const StepLog::Head& head : steps.heads) {
    int y = 0;
    int x = 0;
    bool rowBegun = false;
    out.makeRoom((head.end - begin) * kLongestChange);
    for (std::size_t i = begin; i < head.end; ++i) {
      const StepLog::CellChange& change = steps.changes[i];
      if (change.y != y || !rowBegun) {
        out.signedNumber(static_cast<long long>(change.y) - y);
        y = change.y;
        if (rowStart.size() <= static_cast<std::size_t>(y)) rowStart.resize(y + 1, 0);
        x = rowStart[y];
        rowStart[y] = change.x;
        rowBegun = true;
      } else {
        out.signedNumber(0);
      }
      out.signedNumber(static_cast<long long>(change.x) - x);
      x = change.x;
      out.looks(change.before, change.after);
    }
    begin = head.end;
  }
  return out.take();
}

// One step's head back from its bytes, its texts and stack entries into `steps`; `previous` is
// the head before it (the numbers are differences from its).
StepLog::Head readHead(Reader& reader, StepLog::Steps& steps, const StepLog::Head& previous) {
  StepLog::Head head{};
  head.stage = static_cast<std::uint8_t>(reader.number());
  head.position = previous.position + static_cast<int>(reader.signedNumber());
  head.character = reader.byte();
  head.delay = previous.delay + static_cast<int>(reader.signedNumber());
  head.end = previous.end + reader.number();
  const std::size_t length = std::min<std::size_t>(reader.number(), reader.raw.size() - reader.at);
  head.textAt = static_cast<std::uint32_t>(steps.texts.size());
  head.textLength = static_cast<std::uint32_t>(length);
  steps.texts.append(reader.raw, reader.at, length);
  reader.at += length;
  head.depth = static_cast<std::uint32_t>(reader.number());
  const auto stackByte = static_cast<unsigned char>(reader.byte());
  head.valueStack = (stackByte & 0x80) != 0;
  head.stackCount = static_cast<std::uint8_t>(stackByte & 0x7F);
  head.stackAt = static_cast<std::uint32_t>(steps.stacks.size());
  for (std::uint8_t i = 0; i < head.stackCount; ++i)
    steps.stacks.push_back(static_cast<int>(reader.signedNumber()));
  head.focus.x = static_cast<int>(reader.signedNumber());
  head.focus.y = static_cast<int>(reader.signedNumber());
  head.focus.stackRow = static_cast<int>(reader.signedNumber());
  return head;
}

// The cells of the steps whose heads `steps` holds, back from the bytes after the heads.
void readCells(Reader& reader, StepLog::Steps& steps) {
  steps.changes.reserve(steps.heads.empty() ? 0 : steps.heads.back().end);
  std::vector<int> rowStart;
  std::size_t begin = 0;
  for (const StepLog::Head& head : steps.heads) {
    int y = 0;
    int x = 0;
    bool rowBegun = false;
    for (std::size_t i = begin; i < head.end && reader.at < reader.raw.size(); ++i) {
      const long long dy = reader.signedNumber();
      if (dy != 0 || !rowBegun) {
        y += static_cast<int>(dy);
        if (rowStart.size() <= static_cast<std::size_t>(y)) rowStart.resize(y + 1, 0);
        x = rowStart[y] + static_cast<int>(reader.signedNumber());
        rowStart[y] = x;
        rowBegun = true;
      } else {
        x += static_cast<int>(reader.signedNumber());
      }
      StepLog::CellChange change{x, y, {}, {}};
      reader.looks(change.before, change.after);
      steps.changes.push_back(change);
    }
    begin = head.end;
  }
}

// The block's steps back from its bytes; their cells only `withCells`.
StepLog::Steps decode(const std::string& raw, int first, int count, bool withCells) {
  StepLog::Steps steps;
  steps.first = first;
  Reader reader{raw};
  StepLog::Head previous{};
  for (int k = 0; k < count; ++k) {
    previous = readHead(reader, steps, previous);
    steps.heads.push_back(previous);
  }
  steps.withCells = withCells;
  if (withCells) readCells(reader, steps);
  return steps;
}
}  // namespace

void StepLog::append(const StepLabel& label, int delay,
                     const std::vector<ScreenModel::Change>& changes, const ScreenModel& screen,
                     const StepFocus& focus) {
  // Written back as they were, cells are no change at all; the others in the order of the
  // screen.
  const std::size_t first = open_.changes.size();
  for (const ScreenModel::Change& change : changes) {
    const Cell& after = screen.cell(change.x, change.y);
    if (!after.looksLike(change.before))
      open_.changes.push_back({change.x, change.y, change.before, after});
  }
  std::sort(open_.changes.begin() + static_cast<std::ptrdiff_t>(first), open_.changes.end(),
            [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  const std::string_view stage = label.stage ? label.stage : "";
  auto known = std::find(stages_.begin(), stages_.end(), stage);
  if (known == stages_.end()) known = stages_.insert(stages_.end(), std::string(stage));
  if (open_.heads.empty()) open_.first = count_ + 1;
  open_.heads.push_back({static_cast<std::uint8_t>(known - stages_.begin()), label.character,
                         label.position, delay, open_.changes.size(),
                         static_cast<std::uint32_t>(open_.texts.size()),
                         static_cast<std::uint32_t>(label.explanation.size()),
                         static_cast<std::uint32_t>(label.stack.size()),
                         static_cast<std::uint32_t>(open_.stacks.size()),
                         static_cast<std::uint8_t>(std::min(label.stack.size(), kStackTop)),
                         label.valueStack, focus});
  open_.texts += label.explanation;
  const std::span<const int> top = label.stack.last(open_.heads.back().stackCount);
  open_.stacks.insert(open_.stacks.end(), top.begin(), top.end());
  ++count_;
  if (open_.changes.size() >= kBlockChanges) closeBlock();
}

void StepLog::closeBlock() {
  std::string raw = encode(open_);
  Block block{
      open_.first, static_cast<int>(open_.heads.size()), open_.changes.size(), raw.size(), false,
      {}};
  if (std::optional<std::string> packed = packBlock(raw)) {
    block.packed = true;
    block.data = std::move(*packed);
  } else {
    raw.shrink_to_fit();
    block.data = std::move(raw);
  }
  blocks_.push_back(std::move(block));
  // The heads of the block just closed stay unpacked, the newer of the two: the viewer asks
  // for its last step at once. Its cells are let go; a step back unpacks them.
  unpacked_[1] = std::move(unpacked_[0]);
  unpackedBlock_[1] = unpackedBlock_[0];
  unpacked_[0] = std::move(open_);
  unpacked_[0].changes = {};
  unpacked_[0].withCells = false;
  unpackedBlock_[0] = static_cast<int>(blocks_.size()) - 1;
  open_ = Steps{};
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
  unpacked_[0] = decode(block.packed ? unpackBlock(block.data, block.rawSize) : block.data,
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
          head.valueStack,
          head.focus};
}

StepFocus StepLog::focus(int k) {
  if (k < 1 || k > count_) return {};
  const Steps& steps = stepsOf(k, false);
  return steps.heads[static_cast<std::size_t>(k - steps.first)].focus;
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
                      stepsBytes(unpacked_[0]) + stepsBytes(unpacked_[1]);
  for (const Block& block : blocks_) bytes += block.data.capacity();
  return bytes;
}
