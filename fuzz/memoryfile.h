#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

// The import engines read a file by its path: each input becomes the content of one file in memory, reached
// through /proc, so that a run writes nothing to disk.
class MemoryFile {
public:
    explicit MemoryFile(char const* name) : m_fd(memfd_create(name, 0))
    {
        if (m_fd < 0) {
            std::perror("memfd_create");
            std::exit(1);
        }
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }

    // Replaces the content with the input's bytes and answers the path to open.
    std::string const& hold(std::uint8_t const* data, std::size_t size)
    {
        if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size)) {
            std::perror("memory file");
            std::exit(1);
        }
        return m_path;
    }

private:
    int m_fd;
    std::string m_path;
};
