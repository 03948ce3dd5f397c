#include "windows_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/windows/file_io.h"
#include "platform/windows/utf16.h"

namespace fh::windows_test {

std::filesystem::path helper(std::string_view file_name) {
    auto self = platform::executable_path();
    return self->parent_path() / utf8_path(file_name);
}

ScratchFolder::ScratchFolder(std::string_view name) {
    static std::atomic<int> counter{0};
    path_ = platform::temp_folder() /
            utf8_path(std::string(name) + " " + std::to_string(::GetCurrentProcessId()) + "-" +
                      std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    ASSERT_TRUE(
        ::CopyFileW(platform::win32_path(from).c_str(), platform::win32_path(to).c_str(), FALSE))
        << from.string() << " -> " << to.string() << ": " << ::GetLastError();
}

SystemProgramStandIn::SystemProgramStandIn(std::filesystem::path program,
                                           const std::filesystem::path& stand_in)
    : program_(std::move(program)), aside_(program_.native() + L".fh-aside") {
    EXPECT_TRUE(::MoveFileW(program_.c_str(), aside_.c_str()))
        << program_.string() << ": " << ::GetLastError();
    windows_test::copy(stand_in, program_);
}

SystemProgramStandIn::~SystemProgramStandIn() {
    ::DeleteFileW(program_.c_str());
    ::MoveFileW(aside_.c_str(), program_.c_str());
}

TestProcess::TestProcess(const std::filesystem::path& program, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    platform::Handle child_in, child_out;
    ::CreatePipe(child_in.put(), input_.put(), &inheritable, 0);
    ::CreatePipe(output_.put(), child_out.put(), &inheritable, 0);
    ::SetHandleInformation(input_.get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(output_.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_in.get();
    startup.hStdOutput = child_out.get();
    startup.hStdError = child_out.get();
    std::wstring line = L"\"" + program.native() + L"\" " + arguments;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start " << program.string() << ": " << ::GetLastError();
        return;
    }
    process_.reset(info.hProcess);
    ::CloseHandle(info.hThread);
    pid_ = info.dwProcessId;
}

TestProcess::~TestProcess() {
    kill();
}

void TestProcess::kill() {
    if (!process_) return;
    ::TerminateProcess(process_.get(), 1);
    ::WaitForSingleObject(process_.get(), INFINITE);
}

std::string TestProcess::read_line() {
    std::string line;
    char c = 0;
    DWORD n = 0;
    while (::ReadFile(output_.get(), &c, 1, &n, nullptr) && n == 1 && c != '\n')
        line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace fh::windows_test
