#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <wx/string.h>

namespace qvlexch {

// The file an export writes. The text goes into a new file beside the target, which takes the target's place
// only once every byte is known to be on disk: an export that fails leaves no partial file behind and the
// file that was there before as it was. A new file gets the permissions the user's umask allows, a replaced
// one keeps its own.
class ExportFile {
public:
    explicit ExportFile(wxString const& fileName);
    ~ExportFile();
    ExportFile(ExportFile const&) = delete;
    ExportFile& operator=(ExportFile const&) = delete;

    // False, with the reason in error(), when the file cannot be made.
    bool open();
    // Makes the new file without opening it, for a writer that writes by name and closes the file itself
    // before commit.
    bool reserve();
    std::string const& temporaryPath() const { return m_temporary; }
    // Writers may flush after every line; the stream keeps its text in large blocks all the same, so that a
    // file of millions of lines is not written a line at a time. Everything reaches the disk at commit.
    std::ostream& stream() { return m_out; }
    // Writes everything out and puts the file in place; false, with the reason in error(), when any write
    // failed.
    bool commit();

    wxString const& error() const { return m_error; }
    wxString const& fileName() const { return m_fileName; }

private:
    // Collects what the writer writes and hands it to the file in blocks, ignoring the writer's flushes.
    class BlockBuffer : public std::streambuf {
    public:
        explicit BlockBuffer(std::ofstream& file);
        // Hands everything over to the file; false when the file refused some of it.
        bool drain();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(char const* text, std::streamsize count) override;
        int sync() override { return 0; }

    private:
        std::ofstream& m_file;
        std::vector<char> m_block;
    };

    void discard();
    bool fail(wxString const& what, int error);

    wxString m_fileName;
    std::string m_target;
    std::string m_temporary;
    std::ofstream m_stream;
    BlockBuffer m_buffer{m_stream};
    std::ostream m_out{&m_buffer};
    wxString m_error;
};

} // namespace qvlexch
