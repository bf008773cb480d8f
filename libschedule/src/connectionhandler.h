/*
 * Collects signal connections through += and disconnects them in clear() or on destruction, which
 * ties the subscriptions to the owner's lifetime.
 */
#pragma once

#include <map>
#include <string>

#include <boost/signals2/connection.hpp>

namespace schedule {

// Holds signal connections so that an owner can drop all its subscriptions at once.
class connection_handler {
public:
    connection_handler() = default;
    // Were copies allowed, destroying one would cut the subscriptions the other still holds.
    connection_handler(connection_handler const&) = delete;
    connection_handler& operator=(connection_handler const&) = delete;
    ~connection_handler() noexcept { clear(); }

    connection_handler& operator+=(boost::signals2::connection const& connection)
    {
        m_connections.emplace(std::string(), connection);
        return *this;
    }

    void clear() noexcept
    {
        for (auto& entry : m_connections)
            entry.second.disconnect();
        m_connections.clear();
    }

    // Counts what was added since the last clear(), including connections that have been
    // disconnected elsewhere.
    std::size_t size() const { return m_connections.size(); }

private:
    std::multimap<std::string, boost::signals2::connection> m_connections;
};

} // namespace schedule
