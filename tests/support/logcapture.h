#pragma once

// Collects the log lines written while it lives, so that tests can check the texts the program logs.

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <glog/logging.h>

class LogCapture : public google::LogSink {
public:
    LogCapture() { google::AddLogSink(this); }
    ~LogCapture() override { google::RemoveLogSink(this); }
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    void send(google::LogSeverity severity, char const*, char const*, int, google::LogMessageTime const&,
              char const* message, std::size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(severity, std::string(message, length));
    }

    // Whether a line of this severity holds exactly this text.
    bool contains(google::LogSeverity severity, std::string const& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto const& line : m_lines) {
            if (line.first == severity && line.second == text)
                return true;
        }
        return false;
    }

    // The texts of the lines of one severity, in the order they were written.
    std::vector<std::string> messages(google::LogSeverity severity) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        for (auto const& line : m_lines) {
            if (line.first == severity)
                out.push_back(line.second);
        }
        return out;
    }

    // How many lines hold this text somewhere.
    std::size_t count(std::string const& part) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t found = 0;
        for (auto const& line : m_lines)
            found += line.second.find(part) != std::string::npos;
        return found;
    }

    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines.size();
    }

private:
    using google::LogSink::send;

    mutable std::mutex m_mutex;
    std::vector<std::pair<google::LogSeverity, std::string>> m_lines;
};
