// SPDX-License-Identifier: MIT
// See pattern_posix.h.
#include "platform/pattern_posix.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <optional>
#include <vector>

namespace kesto::platform::native {
namespace {

bool has_wildcard(const std::string& part) { return part.find_first_of("*?[") != std::string::npos; }

// A part taken as written: a backslash stands for the character after it.
std::string unescaped(const std::string& part) {
  std::string text;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '\\' && i + 1 < part.size()) ++i;
    text += part[i];
  }
  return text;
}

std::vector<std::string> parts_of(const std::string& pattern) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (std::string::size_type slash; (slash = pattern.find('/', start)) != std::string::npos; start = slash + 1)
    parts.push_back(pattern.substr(start, slash - start));
  parts.push_back(pattern.substr(start));
  return parts;
}

// The next keys of a directory, in one block of bytes: a directory of a
// hundred thousand short names then needs few readings.
struct Window {
  std::string bytes;                  ///< the keys, each ended by a NUL
  std::vector<uint32_t> starts;       ///< where each key begins, in order once sorted
  std::size_t taken = 0;              ///< of starts
  const char* key(std::size_t i) const { return bytes.data() + starts[i]; }
  std::size_t cost() const { return bytes.size() + starts.size() * sizeof(uint32_t); }
  bool empty() const { return taken == starts.size(); }
  bool before(uint32_t a, uint32_t b) const { return std::strcmp(bytes.data() + a, bytes.data() + b) < 0; }
  void sort() {
    std::sort(starts.begin(), starts.end(), [this](uint32_t a, uint32_t b) { return before(a, b); });
  }
  // Keeps the smallest three quarters of the keys (at least one goes, at
  // least one stays), moved down in place; the first one left out is the
  // limit from then on.
  std::string cut() {
    std::size_t kept = starts.size() - std::max<std::size_t>(1, starts.size() / 4);
    std::nth_element(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(kept), starts.end(),
                     [this](uint32_t a, uint32_t b) { return before(a, b); });
    std::string limit = key(kept);
    starts.resize(kept);
    // In the order they lie, each key moves down only over spent bytes.
    std::sort(starts.begin(), starts.end());
    std::size_t end = 0;
    for (uint32_t& start : starts) {
      std::size_t size = std::strlen(bytes.data() + start) + 1;
      std::memmove(bytes.data() + end, bytes.data() + start, size);
      start = static_cast<uint32_t>(end);
      end += size;
    }
    bytes.resize(end);
    return limit;
  }
};

// One directory whose entries a part of the pattern matches.
struct Level {
  std::string directory;  ///< as the pattern writes it, ending in '/', or empty for "."
  std::size_t part = 0;
  bool last = false;     ///< the part is the pattern's last
  Window window;
  std::optional<std::string> after;  ///< the last key taken
  bool complete = false;             ///< the window holds every key left
};

class PatternCursor final : public FileCursor {
 public:
  PatternCursor(const std::string& pattern, NotFound if_none, std::size_t window_bytes)
      : parts_(parts_of(pattern)), if_none_(std::move(if_none)), window_bytes_(window_bytes) {
    pending_ = descend("", 0);
  }
  std::optional<FoundFile> next() override;
  NotFound not_found() const override { return if_none_; }
  bool matching() const override { return true; }

 private:
  std::optional<FoundFile> descend(std::string prefix, std::size_t part);
  std::optional<std::string> take(Level& level);
  void read_window(Level& level);

  std::vector<std::string> parts_;
  NotFound if_none_;
  std::size_t window_bytes_;
  std::vector<Level> levels_;
  std::optional<FoundFile> pending_;  ///< a pattern whose wildcards are all escaped
};

// The parts without wildcards are taken as written, up to one with them,
// which gets a level of its own.
std::optional<FoundFile> PatternCursor::descend(std::string prefix, std::size_t part) {
  for (; !has_wildcard(parts_[part]); ++part) {
    prefix += unescaped(parts_[part]);
    if (part + 1 == parts_.size()) {
      std::optional<FileId> id = regular_file_id(prefix.c_str());
      if (!id) return std::nullopt;
      return found_file(std::move(prefix), *id, true);
    }
    prefix += '/';
  }
  levels_.push_back({std::move(prefix), part, part + 1 == parts_.size(), {}, std::nullopt, false});
  return std::nullopt;
}

std::optional<FoundFile> PatternCursor::next() {
  if (pending_) return std::exchange(pending_, std::nullopt);
  while (!levels_.empty()) {
    Level& level = levels_.back();
    std::optional<std::string> key = take(level);
    if (!key) {
      levels_.pop_back();
      continue;
    }
    std::string path = level.directory + *key;
    if (level.last) {
      if (std::optional<FileId> id = regular_file_id(path.c_str())) return found_file(std::move(path), *id, true);
      continue;
    }
    // The key ends in '/': what follows is matched inside it.
    if (std::optional<FoundFile> file = descend(std::move(path), level.part + 1)) return file;
  }
  return std::nullopt;
}

std::optional<std::string> PatternCursor::take(Level& level) {
  if (level.window.empty() && !level.complete) read_window(level);
  if (level.window.empty()) return std::nullopt;
  level.after = level.window.key(level.window.taken++);
  return level.after;
}

// The smallest keys after the last one taken, as many as the window holds.
// A key is compared before it is matched: most entries of a directory read
// again fall before the window or after its limit.
void PatternCursor::read_window(Level& level) {
  level.window = {};
  // Reserved whole, so that it never grows past the window in steps: what
  // a small directory leaves untouched of it takes no memory.
  level.window.bytes.reserve(window_bytes_);
  level.complete = true;
  DIR* directory = ::opendir(level.directory.empty() ? "." : level.directory.c_str());
  if (directory == nullptr) return;
  const std::string& part = parts_[level.part];
  std::optional<std::string> limit;
  std::string key;
  while (const dirent* entry = ::readdir(directory)) {
    key.assign(entry->d_name);
    if (!level.last) key += '/';
    if ((level.after && key <= *level.after) || (limit && key >= *limit)) continue;
    if (::fnmatch(part.c_str(), entry->d_name, FNM_PERIOD) != 0) continue;
    level.window.starts.push_back(static_cast<uint32_t>(level.window.bytes.size()));
    level.window.bytes.append(key).push_back('\0');
    if (level.window.cost() > window_bytes_ && level.window.starts.size() > 1) {
      limit = level.window.cut();
      level.complete = false;
    }
  }
  ::closedir(directory);
  level.window.sort();
}

}  // namespace

std::optional<FileId> regular_file_id(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

FoundFile found_file(std::string path, FileId id, bool matched) {
  std::string::size_type slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return {std::move(path), std::move(name), id, matched};
}

std::unique_ptr<FileCursor> match_pattern(const std::string& pattern, NotFound if_none, std::size_t window_bytes) {
  return std::make_unique<PatternCursor>(pattern, std::move(if_none), window_bytes);
}

}  // namespace kesto::platform::native
