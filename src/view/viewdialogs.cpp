/*
 * Keeps one ViewDialogs, built on the first call with null groups.
 */
#include "view/viewdialogs.h"

ViewDialogs& viewDialogs()
{
    static ViewDialogs dialogs;
    return dialogs;
}
