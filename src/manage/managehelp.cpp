/*
 * Keeps one replaceable help callback and calls it when set.
 */
#include "manage/managehelp.h"

std::function<void(int)>& manage_help()
{
    static std::function<void(int)> help;
    return help;
}

void show_manage_help(int section)
{
    if (manage_help())
        manage_help()(section);
}
