/*
 * Runs projectfile::writeWhole against real descriptors and compares what arrives with what was
 * sent. For pipes, the test thread writes while a second thread drains the other end, and in one
 * case a third thread sends signals to the writer. Closing the write end is what lets the reader
 * finish, and only after joining it may its result be looked at. The other descriptors must fail
 * and leave the reason in errno.
 */
#include "projectfile/wholewrite.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

// SIGUSR1 would end the process by default; with an empty handler in place, a blocked write
// returns early with EINTR instead.
void onWholeWriteInterrupt(int) {}

// Everything that comes out of a pipe until it is closed.
std::string drainWholeWritePipe(int fd, int pauseMs)
{
    // The pause leaves the pipe unread for a while, so the writer fills it and blocks.
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    std::string got;
    char chunk[4096];
    for (;;) {
        ssize_t const n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return got;
        got.append(chunk, static_cast<std::size_t>(n));
    }
}

// A whole buffer goes out whatever the descriptor takes at a time, and whatever signals break into the
// writing; a descriptor that takes nothing, or none at all, fails with the reason.
TEST(WholeWrite, EveryByteIsWrittenOrTheFailureIsSaid)
{
    // A signal handler without restart, so that a blocked write is broken off.
    struct sigaction action {};
    action.sa_handler = onWholeWriteInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    struct Case {
        char const* what;
        char const* target;
        std::size_t size;
        bool interrupted;
        bool written;
        int error;
    };
    Case const cases[] = {
        {"nothing", "pipe", 0, false, true, 0},
        {"one byte", "pipe", 1, false, true, 0},
        {"more than a pipe holds, taken in parts", "pipe", 3 * 1024 * 1024 + 7, false, true, 0},
        {"broken off by signals while the pipe is full", "pipe", 2 * 1024 * 1024, true, true, 0},
        {"a device that is full", "/dev/full", 100, false, false, ENOSPC},
        {"no descriptor", "none", 100, false, false, EBADF},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text(c.size, '\0');
        // 4096 is not a multiple of 26, so a lost or repeated page shifts the letters as well as
        // the length.
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        std::string const target = c.target;
        if (target != "pipe") {
            int const fd = target == "none" ? -1 : ::open(c.target, O_WRONLY | O_CLOEXEC);
            // A successful call need not reset errno, so it is cleared here and read straight
            // after the write.
            errno = 0;
            EXPECT_EQ(projectfile::writeWhole(fd, text), c.written);
            EXPECT_EQ(errno, c.error);
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::string received;
        std::thread reader([&] { received = drainWholeWritePipe(ends[0], c.interrupted ? 300 : 0); });
        // Taken outside the lambda, where pthread_self() would name the interrupting thread
        // instead of the writing one.
        pthread_t const writer = pthread_self();
        std::thread interrupter;
        if (c.interrupted) {
            interrupter = std::thread([writer] {
                // Five signals 40 ms apart take about 200 ms, which fits into the reader's pause
                // of 300 ms.
                for (int i = 0; i < 5; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                    pthread_kill(writer, SIGUSR1);
                }
            });
        }
        EXPECT_TRUE(projectfile::writeWhole(ends[1], text));
        if (interrupter.joinable())
            interrupter.join();
        ::close(ends[1]);
        reader.join();
        ::close(ends[0]);
        EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
    }
    sigaction(SIGUSR1, &previous, nullptr);
}

} // namespace
