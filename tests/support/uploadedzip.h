#pragma once

// The zip a report upload carries (between the part's head and the closing boundary), by entry name: each
// entry's comment, which is the report's description of the file, and its contents.

#include <map>
#include <memory>
#include <string>

#include <wx/mstream.h>
#include <wx/zipstrm.h>

struct UploadedEntry {
    std::string description;
    std::string contents;
};

inline std::map<std::string, UploadedEntry> unzipEntries(std::string const& zip)
{
    std::map<std::string, UploadedEntry> entries;
    wxMemoryInputStream input(zip.data(), zip.size());
    wxZipInputStream stream(input);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(stream.GetNextEntry()), entry) {
        UploadedEntry& found = entries[entry->GetName().utf8_string()];
        found.description = entry->GetComment().utf8_string();
        char buffer[4096];
        while (stream.Read(buffer, sizeof buffer).LastRead() > 0)
            found.contents.append(buffer, stream.LastRead());
    }
    return entries;
}

inline std::map<std::string, UploadedEntry> uploadedZip(std::string const& request)
{
    std::size_t const start = request.find("PK\x03\x04");
    std::size_t const end = request.rfind("\r\n--");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return {};
    return unzipEntries(request.substr(start, end - start));
}
