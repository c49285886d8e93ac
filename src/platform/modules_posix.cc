// SPDX-License-Identifier: MIT
// kesto's modules on POSIX: shared objects loaded with dlopen from beside
// the program (a build tree) or from lib/kesto under its prefix (an
// installation), never from the library search path, so that no other
// file of that name can stand in for one.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/native.h"
#include "platform/posix_io.h"

namespace kesto::platform::native {
namespace {

class SharedObject final : public Module {
 public:
  explicit SharedObject(void* handle) : handle_(handle) {}
  // A module stays loaded for the rest of the run: what it registered with
  // its own libraries (Qt, fontconfig) may still be torn down at exit.
  ~SharedObject() override = default;
  const void* symbol(const std::string& name) override { return ::dlsym(handle_, name.c_str()); }

 private:
  void* handle_;
};

}  // namespace

std::optional<std::string> program_directory() {
  char* resolved = ::realpath("/proc/self/exe", nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string path = resolved;
  std::free(resolved);
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return path.substr(0, slash);
}

namespace {

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Opened<Module> load_module(const std::string& name) {
  std::optional<std::string> dir = program_directory();
  if (!dir) return {nullptr, error_of(ENOENT)};
  const std::string file = "kesto-" + name + ".so";
  for (const std::string& candidate : {*dir + "/../lib/kesto/" + file, *dir + "/" + file}) {
    if (!is_regular_file(candidate)) continue;
    void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      return {nullptr, Error{ELIBBAD, why != nullptr ? why : candidate + ": cannot be loaded"}};
    }
    return {std::make_unique<SharedObject>(handle), {}};
  }
  return {nullptr, Error{ENOENT, file + ": not installed"}};
}

}  // namespace kesto::platform::native
