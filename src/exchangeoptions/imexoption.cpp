#include "exchangeoptions/imexoption.h"

ImExOptionMap blankImExOptions(bool flag)
{
    ImExOptionMap options;
    options.reserve(IMEX_OPTION_COUNT);
    for (std::int32_t id = 0; id < IMEX_OPTION_COUNT; ++id) {
        // Ascending ids go to the end of the sorted vector: no search, no shifting.
        options.emplace_hint(options.end(), static_cast<ImExOption>(id), flag);
    }
    return options;
}

bool isImExOptionSet(ImExOptionMap const& options, ImExOption option)
{
    auto found = options.find(option);
    return found != options.end() && found->second;
}
