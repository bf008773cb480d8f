// Replays the inputs that once crashed the project-file readers; each must now be read, refused or
// scheduled without a crash.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/storepointreader.h"

TEST(FuzzRegression, SavedCrashInputsReadCleanly)
{
    std::filesystem::path const folder = std::filesystem::path(QUORVAL_TEST_DATA_DIR) / "fuzz";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int replayed = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> const bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        storepointreader::readAndUse(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
