// A stand-in for a running game in process tests: optionally renames itself (as Wine does for
// the Windows program it runs), maps the files it is given (as a game loads its modules), says
// "ready" and then waits until its standard input closes, so it never outlives its test.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--comm") == 0) {
            ::prctl(PR_SET_NAME, argv[i + 1], 0, 0, 0);
        } else if (std::strcmp(argv[i], "--map") == 0) {
            int fd = ::open(argv[i + 1], O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) return 3;
            if (::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0) ==
                MAP_FAILED)
                return 3;
            ::close(fd);
        } else {
            return 2;
        }
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
