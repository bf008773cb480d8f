// Opening a project window in the document frame logs no GTK warning: the window is laid out once the
// frame's tab strip has its size, not drawn before it.
#include <atomic>
#include <string>

#include <glib.h>
#include <gtest/gtest.h>

#include "chartfixture.h"

namespace {

std::atomic<int> g_gtkWarnings{0};
std::string g_lastWarning;

GLogWriterOutput countGtkWarnings(GLogLevelFlags level, GLogField const* fields, gsize count, gpointer data)
{
    if ((level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) != 0) {
        for (gsize i = 0; i < count; ++i)
            if (std::string(fields[i].key) == "MESSAGE" && fields[i].length < 0)
                g_lastWarning = static_cast<char const*>(fields[i].value);
        ++g_gtkWarnings;
    }
    return g_log_writer_default(level, fields, count, data);
}

class GtkWarnings : public ChartFixture {
protected:
    static void SetUpTestSuite()
    {
        // A process may set the writer only once.
        static bool const installed = [] {
            g_log_set_writer_func(countGtkWarnings, nullptr, nullptr);
            return true;
        }();
        (void)installed;
    }
};

TEST_F(GtkWarnings, OpeningAProjectWindowLogsNone)
{
    settle();
    g_gtkWarnings = 0;
    openChart({3, 4, 5});
    settle();
    EXPECT_EQ(0, g_gtkWarnings.load()) << g_lastWarning;
    EXPECT_GT(canvas().GetClientSize().GetHeight(), 0) << "the window is laid out all the same";
}

} // namespace
