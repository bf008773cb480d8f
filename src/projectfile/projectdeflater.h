#pragma once

// The compressed form of a project file built as its text is written: the header line, then the text
// deflated piece by piece at zlib's default level, so that a save never holds the whole text and its
// compressed bytes at once. The bytes are those zlib's one-call compress gives for the whole text.

#include <cstddef>
#include <memory>
#include <string>

class ProjectDeflater {
public:
    // Appends the current version's header line to `out`, and then the stream.
    explicit ProjectDeflater(std::string& out);
    ~ProjectDeflater();
    ProjectDeflater(ProjectDeflater const&) = delete;
    ProjectDeflater& operator=(ProjectDeflater const&) = delete;

    // False, logged, once compression has failed.
    bool write(char const* data, std::size_t size);
    // The end of the stream.
    bool finish();

private:
    bool deflateSome(char const* data, std::size_t size, int flush);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::string& m_out;
    bool m_failed = false;
};
