/*
 * Gathers an export's text in a block of memory, passes it to a temporary file beside the target,
 * and renames that file over the target at commit. A caller runs open, writes to the stream and
 * then commits; a writer that opens the path itself starts with reserve instead. Failures go
 * through fail, which records the reason and removes the temporary file. While m_temporary is not
 * empty, a file waits to be committed or removed, which is how the destructor knows what to clean
 * up.
 */
#include "exchange/exportfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glog/logging.h>

namespace fs = std::filesystem;

namespace qvlexch {

namespace {

mode_t currentUmask()
{
    // The mask can be read only by setting another, so the old one is put back at once.
    mode_t const mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

namespace {

std::size_t const kBlock = 1 << 20;

} // namespace

ExportFile::BlockBuffer::BlockBuffer(std::ofstream& file) : m_file(file), m_block(kBlock)
{
    setp(m_block.data(), m_block.data() + m_block.size());
}

bool ExportFile::BlockBuffer::drain()
{
    // The block is emptied even if the write fails; the file stream stays failed, so later drains
    // answer false too.
    std::ptrdiff_t const pending = pptr() - pbase();
    if (pending > 0)
        m_file.write(pbase(), pending);
    setp(m_block.data(), m_block.data() + m_block.size());
    return static_cast<bool>(m_file);
}

ExportFile::BlockBuffer::int_type ExportFile::BlockBuffer::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize ExportFile::BlockBuffer::xsputn(char const* text, std::streamsize count)
{
    std::streamsize written = 0;
    while (written < count) {
        // Text longer than the room left is split: with 10 bytes free and 25 to write, 10 are
        // copied, the block is drained, and 15 follow.
        if (pptr() == epptr() && !drain())
            return written;
        std::streamsize const room = std::min<std::streamsize>(epptr() - pptr(), count - written);
        std::copy(text + written, text + written + room, pptr());
        pbump(static_cast<int>(room));
        written += room;
    }
    return written;
}

ExportFile::ExportFile(wxString const& fileName) : m_fileName(fileName) {}

ExportFile::~ExportFile()
{
    discard();
}

bool ExportFile::fail(wxString const& what, int error)
{
    m_error = what;
    if (error != 0)
        m_error += ": " + wxString::FromUTF8(std::strerror(error));
    LOG(ERROR) << "Export of '" << m_fileName.utf8_string() << "' failed: " << m_error.utf8_string();
    discard();
    return false;
}

void ExportFile::discard()
{
    if (m_stream.is_open())
        m_stream.close();
    if (!m_temporary.empty()) {
        std::error_code ignored;
        fs::remove(m_temporary, ignored);
        m_temporary.clear();
    }
}

bool ExportFile::open()
{
    if (!reserve())
        return false;
    m_stream.open(m_temporary, std::ios::binary | std::ios::trunc);
    if (!m_stream)
        return fail("cannot write '" + m_fileName + "'", errno);
    return true;
}

bool ExportFile::reserve()
{
    if (m_fileName.empty())
        return fail("no file name was given", 0);
    std::error_code error;
    fs::path target(std::string(m_fileName.fn_str()));
    // A link is followed, so that the file it names gets the new text and the link stays.
    fs::path const resolved = fs::weakly_canonical(target, error);
    if (!error)
        target = resolved;
    if (fs::is_directory(target, error))
        return fail("'" + m_fileName + "' is a folder", 0);
    m_target = target.string();
    // The temporary file shares the target's folder so that the rename stays within one file
    // system. mkstemp replaces the X's in place, hence the writable, null-terminated copy.
    std::string pattern = m_target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int const fd = ::mkstemp(name.data());
    if (fd < 0)
        return fail("cannot create a file in the folder of '" + m_fileName + "'", errno);
    ::close(fd);
    m_temporary = name.data();
    return true;
}

bool ExportFile::commit()
{
    if (m_temporary.empty())
        return fail("the file was not opened", 0);
    // After reserve alone the stream was never opened, and only the steps below apply.
    if (m_stream.is_open()) {
        if (!m_out || !m_buffer.drain())
            return fail("cannot write all of '" + m_fileName + "'", errno);
        m_stream.flush();
        if (!m_stream)
            return fail("cannot write all of '" + m_fileName + "'", errno);
        m_stream.close();
        if (m_stream.fail())
            return fail("cannot write all of '" + m_fileName + "'", errno);
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    int const fd = ::open(m_temporary.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        int const error = errno;
        if (fd >= 0)
            ::close(fd);
        return fail("cannot write all of '" + m_fileName + "'", error);
    }
    ::close(fd);
    struct stat existing;
    // mkstemp creates files with mode 0600, so the mode is set here: a new file under umask 022
    // gets 0644.
    mode_t const mode =
        ::stat(m_target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~currentUmask();
    ::chmod(m_temporary.c_str(), mode);
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return fail("cannot put '" + m_fileName + "' in place", errno);
    m_temporary.clear();
    return true;
}

} // namespace qvlexch
