#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/windows/handles.h"

namespace fh::windows_test {

// A program built beside the test executable (the stand-ins).
std::filesystem::path helper(std::string_view file_name);

// A fresh folder of the test's own under the temporary folder, its name holding non-ASCII
// letters and a space; removed when dropped.
class ScratchFolder {
  public:
    explicit ScratchFolder(std::string_view name = "Çağrı Öztürk");
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Copies a file; fails the calling test when it cannot.
void copy(const std::filesystem::path& from, const std::filesystem::path& to);

// A stand-in put in place of a program of Windows itself for as long as it lives (the prefix is
// the test run's own); the system's program is put back after.
class SystemProgramStandIn {
  public:
    SystemProgramStandIn(std::filesystem::path program, const std::filesystem::path& stand_in);
    SystemProgramStandIn(const SystemProgramStandIn&) = delete;
    SystemProgramStandIn& operator=(const SystemProgramStandIn&) = delete;
    ~SystemProgramStandIn();

  private:
    std::filesystem::path program_, aside_;
};

// A process the test started and ends when dropped: its standard input is a pipe the test
// holds, its standard output a pipe the test may read.
class TestProcess {
  public:
    TestProcess(const std::filesystem::path& program, const std::wstring& arguments);
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;
    ~TestProcess();

    std::uint32_t pid() const { return pid_; }
    HANDLE handle() const { return process_.get(); }
    // The next line of its standard output, without the line feed; empty at its end.
    std::string read_line();
    // Closes its standard input; the stand-ins end then.
    void close_input() { input_.reset(); }
    void kill();

  private:
    platform::Handle process_, input_, output_;
    std::uint32_t pid_ = 0;
};

// The whole file's bytes, or empty when it cannot be read.
std::string read_all(const std::filesystem::path& file);

// Waits (at most about 60 seconds, a bound and not a goal) until the condition holds.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 600; ++i) {
        if (condition()) return true;
        ::Sleep(100);
    }
    return condition();
}

}  // namespace fh::windows_test
