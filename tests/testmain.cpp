// Test main of the programs that need no display: GoogleTest under the locale the environment names.
#include <gtest/gtest.h>

#include "tests/support/testlocale.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!useEnvironmentLocale())
        return 1;
    return RUN_ALL_TESTS();
}
