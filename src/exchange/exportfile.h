#pragma once

#include <fstream>
#include <string>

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
    std::ostream& stream() { return m_stream; }
    // Writes everything out and puts the file in place; false, with the reason in error(), when any write
    // failed.
    bool commit();

    wxString const& error() const { return m_error; }
    wxString const& fileName() const { return m_fileName; }

private:
    void discard();
    bool fail(wxString const& what, int error);

    wxString m_fileName;
    std::string m_target;
    std::string m_temporary;
    std::ofstream m_stream;
    wxString m_error;
};

} // namespace qvlexch
