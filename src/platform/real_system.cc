// The System of the machine the program runs on.
#include "platform/native.h"

namespace kesto::platform {
namespace {

class RealSystem final : public System {
 public:
  std::vector<FoundFile> find_files(const std::string& argument) override { return native::find_files(argument); }
  Opened<InputFile> open_input(const std::string& path) override { return native::open_input(path); }
  Opened<OutputSink> open_output(const std::string& name) override { return native::open_output(name); }
  std::optional<int64_t> clock_now() override { return native::clock_now(); }
  std::optional<DateTime> local_time(int64_t seconds) override { return native::local_time(seconds); }
  std::optional<std::string> environment(const std::string& name) override { return native::environment(name); }
};

}  // namespace

System& real_system() {
  static RealSystem system;
  return system;
}

}  // namespace kesto::platform
