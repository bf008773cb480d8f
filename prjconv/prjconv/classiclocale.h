// Keeps a stream in the classic "C" locale while a file goes through it.
#pragma once

#include <ios>
#include <locale>

namespace mpp {

// The files' numbers never follow the user's locale (no grouped thousands, a decimal point); the stream gets
// its own locale back when the file is done, also when writing ends with an exception.
class classic_locale_scope {
public:
    explicit classic_locale_scope(std::ios& stream) : stream_(stream), saved_(stream.imbue(std::locale::classic()))
    {
    }
    ~classic_locale_scope() { stream_.imbue(saved_); }
    classic_locale_scope(const classic_locale_scope&) = delete;
    classic_locale_scope& operator=(const classic_locale_scope&) = delete;

private:
    std::ios& stream_;
    std::locale saved_;
};

} // namespace mpp
