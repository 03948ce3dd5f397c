#include "platform/child_process.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/output_tail.h"
#include "platform/windows/child_start.h"
#include "platform/windows/error_text.h"
#include "platform/windows/file_io.h"
#include "platform/windows/handles.h"

namespace fh::platform {

namespace {

// What a process the child started may still write after the child's end, at most.
constexpr std::size_t late_output_limit = 1 << 20;

// A thread running one function; joined when dropped.
class Worker {
  public:
    explicit Worker(std::function<void()> body) : body_(std::move(body)) {
        thread_.reset(::CreateThread(nullptr, 0, &Worker::run, this, 0, nullptr));
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { join(); }

    bool started() const { return static_cast<bool>(thread_); }
    void join() {
        if (thread_) ::WaitForSingleObject(thread_.get(), INFINITE);
        thread_.reset();
    }
    // Ends the call the thread blocks in (a pipe read or write) until the thread is done; a
    // call it has not yet begun is caught on the next round.
    void interrupt_until_done() {
        while (thread_ && ::WaitForSingleObject(thread_.get(), 10) == WAIT_TIMEOUT)
            ::CancelSynchronousIo(thread_.get());
    }

  private:
    static DWORD WINAPI run(void* self) {
        static_cast<Worker*>(self)->body_();
        return 0;
    }
    std::function<void()> body_;
    Handle thread_;
};

struct Pipe {
    Handle read, write;
};

Result<void> make_pipe(Pipe& pipe, bool child_reads) {
    if (!::CreatePipe(pipe.read.put(), pipe.write.put(), nullptr, 0))
        return fail(last_error_text());
    // Only the child's end may be inherited.
    HANDLE child_end = child_reads ? pipe.read.get() : pipe.write.get();
    if (!::SetHandleInformation(child_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        return fail(last_error_text());
    return {};
}

Result<FileHandle> null_device() {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    FileHandle device(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device) return fail(last_error_text());
    return device;
}

}  // namespace

Result<ChildRun> run_child(const std::filesystem::path& program,
                           const std::vector<std::string>& args, std::string_view input) {
    Pipe in, out;
    if (auto made = make_pipe(in, true); !made) return fail(made.error());
    if (auto made = make_pipe(out, false); !made) return fail(made.error());
    auto discard = null_device();
    if (!discard) return fail(discard.error());

    // The threads start before the child, so no child is ever left without a reader; if the
    // child cannot be created, closing its ends of the pipes makes their calls fail.
    ChildRun run;
    OutputTail output(child_output_tail);
    std::atomic<bool> child_gone{false};
    Worker reader([&] {
        char buffer[65536];
        std::size_t late = 0;
        for (;;) {
            DWORD n = 0;
            if (!::ReadFile(out.read.get(), buffer, sizeof buffer, &n, nullptr) || n == 0) return;
            // Read to the end, so the child never stalls, but only the tail is kept.
            output.append({buffer, n});
            if (child_gone && (late += n) >= late_output_limit) return;
        }
    });
    Worker writer([&] {
        (void)write_all(in.write.get(), input);
        in.write.reset();
    });
    if (!reader.started() || !writer.started()) {
        auto error = last_error_text();
        in.read.reset();
        out.write.reset();
        reader.interrupt_until_done();
        writer.interrupt_until_done();
        return fail(error);
    }

    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read.get();
    startup.hStdOutput = out.write.get();
    startup.hStdError = discard->get();
    auto started = create_process(program.c_str(), command_line(program, args), CREATE_NO_WINDOW,
                                  startup, {in.read.get(), out.write.get(), discard->get()});
    // The child holds its own copies now; these would keep the pipes from ending.
    in.read.reset();
    out.write.reset();
    discard->reset();
    if (!started) {
        reader.interrupt_until_done();
        writer.interrupt_until_done();
        return fail(started.error());
    }

    DWORD waited = ::WaitForSingleObject(started->process.get(), INFINITE);
    auto wait_error = waited == WAIT_FAILED ? last_error_text() : std::string();
    // Whatever still reads the input or writes to the output now is not the child: once the
    // output left in the pipe is taken, the calls are ended rather than waited for.
    child_gone = true;
    writer.interrupt_until_done();
    reader.interrupt_until_done();
    if (waited == WAIT_FAILED) return fail(wait_error);
    run.output = std::move(output).take();

    DWORD code = 0;
    if (!::GetExitCodeProcess(started->process.get(), &code)) return fail(last_error_text());
    run.exit_code = static_cast<int>(code);
    return run;
}

}  // namespace fh::platform
