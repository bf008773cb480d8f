// Feeds arbitrary texts to the settings file's reader. A text it refuses is refused as a whole; one it reads
// must write back to a text that reads as the same settings and writes the same text again, and every value
// read is trimmed, so that the program's writing of the file never changes what the user set.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/settingsfile.h"

namespace {

void mismatch(char const* what, std::string const& text)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
    __builtin_trap();
}

bool allTrimmed(boost::property_tree::ptree const& settings)
{
    std::vector<boost::property_tree::ptree const*> pending{&settings};
    while (!pending.empty()) {
        boost::property_tree::ptree const* const node = pending.back();
        pending.pop_back();
        if (trimSettingValue(node->data()) != node->data())
            return false;
        for (auto const& child : *node)
            pending.push_back(&child.second);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    boost::property_tree::ptree settings;
    try {
        settings = readSettingsText(text);
    } catch (std::exception const&) {
        return 0;
    }
    if (!allTrimmed(settings))
        mismatch("a value read with white space at its ends", text);
    std::string const written = writeSettingsText(settings);
    try {
        boost::property_tree::ptree const again = readSettingsText(written);
        if (!(again == settings))
            mismatch("what was written reads back as other settings", text);
        if (writeSettingsText(again) != written)
            mismatch("what was written writes back to another text", text);
    } catch (std::exception const& error) {
        std::fprintf(stderr, "%s\n", error.what());
        mismatch("what was written cannot be read", text);
    }
    return 0;
}
