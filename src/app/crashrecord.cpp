#include "app/crashrecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "projectfile/wholewrite.h"

namespace crashrecord {

namespace {

// Opens a record: no link followed, no wait on a pipe, and only a regular file of the program's own (no
// second name of another file) is kept open.
int openRecord(std::string const& path, int flags)
{
    int const fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        static_cast<unsigned long long>(status.st_size) > kMaximumSize) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A value as `line` wrote it, its line ends and backslashes back as they were; a backslash before anything
// else stays, as records of older releases have it.
std::string unescaped(std::string const& text)
{
    std::string value;
    value.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        char const next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (text[at] == '\\' && (next == 'n' || next == 'r' || next == '\\')) {
            value += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++at;
        } else {
            value += text[at];
        }
    }
    return value;
}

// The value of a "<key>: <value>" line, when the line has that key.
bool valueOf(std::string const& text, char const* key, std::string& value)
{
    std::string const prefix = std::string(key) + ": ";
    if (text.compare(0, prefix.size(), prefix) != 0)
        return false;
    value = unescaped(text.substr(prefix.size()));
    return true;
}

// A count written in decimal digits; none for anything else.
std::optional<std::size_t> count(std::string const& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(text));
}

} // namespace

std::string line(char const* key, std::string const& value)
{
    std::string text = std::string(key) + ": ";
    for (char const c : value) {
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\\')
            text += "\\\\";
        else
            text += c;
    }
    return text + "\n";
}

std::string word(char const* word)
{
    return std::string(word) + "\n";
}

std::string copiesSummary(std::string const& words, std::size_t missed)
{
    return line(kCopies, words) + line(kMissed, std::to_string(missed));
}

std::string runningRecord(std::string const& version, std::string const& process,
                          std::vector<OpenProject> const& projects)
{
    std::string text = word(kTitle) + line(kVersion, version) + word(kRunning) + line(kProcess, process);
    for (OpenProject const& project : projects) {
        text += line(kProject, project.name);
        if (!project.modified)
            continue;
        text += line(kDocument, project.document);
        if (!project.copy.empty())
            text += line(kCopy, project.copy);
    }
    return text;
}

Record parse(std::string const& text)
{
    Record record;
    std::string document;
    // A project noted without a copy or a failure after it: the writer ended before its copy was made.
    auto const missed = [&record, &document] {
        if (!document.empty())
            record.copies.push_back({document, std::string()});
        document.clear();
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string const one = text.substr(start, end - start);
        start = end + 1;
        std::string value;
        if (one == kOffered || one == kEnd)
            missed();
        if (one == kOffered) {
            record.offered = true;
        } else if (one == kRunning) {
            record.running = true;
        } else if (one == kEnd) {
            record.ended = true;
        } else if (valueOf(one, kProcess, value)) {
            record.process = value;
        } else if (valueOf(one, kEnded, value)) {
            record.endedBy = value;
        } else if (valueOf(one, kNotEntered, value)) {
            record.notEntered.push_back(value);
        } else if (valueOf(one, kKept, value)) {
            missed();
            record.kept.push_back(value);
        } else if (valueOf(one, kProject, value)) {
            missed();
            record.projects.push_back(value);
        } else if (valueOf(one, kDocument, value)) {
            missed();
            document = value;
        } else if (valueOf(one, kCopy, value)) {
            record.copies.push_back({document, value});
            document.clear();
        } else if (valueOf(one, kFailed, value)) {
            record.copies.push_back({document.empty() ? value : document, std::string()});
            document.clear();
        } else if (valueOf(one, kCopies, value)) {
            missed();
            record.summaries.push_back(value);
        } else if (valueOf(one, kMissed, value)) {
            missed();
            record.copiesMissed = count(value);
        }
    }
    missed();
    return record;
}

bool read(std::string const& path, std::string& text)
{
    text.clear();
    int const fd = openRecord(path, O_RDONLY);
    if (fd < 0)
        return false;
    char chunk[16384];
    for (;;) {
        ssize_t const got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() + static_cast<std::size_t>(got) > kMaximumSize) {
            ::close(fd);
            return got == 0;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

bool append(std::string const& path, std::string const& text)
{
    int const fd = openRecord(path, O_RDWR | O_APPEND);
    if (fd < 0)
        return false;
    // A record cut inside its last line (its writer met a full disk) gets the new line on a line of its own.
    struct stat status {};
    char last = '\n';
    if (::fstat(fd, &status) != 0 || (status.st_size > 0 && ::pread(fd, &last, 1, status.st_size - 1) != 1)) {
        ::close(fd);
        return false;
    }
    bool const written = projectfile::writeWhole(fd, last == '\n' ? text : "\n" + text);
    return ::close(fd) == 0 && written;
}

} // namespace crashrecord
