#include "exchange/xer/sqlite.h"

#include <sqlite3.h>

namespace xer {

namespace {

int authorize(void*, int action, char const*, char const*, char const*, char const*)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

} // namespace

sqlite3* openStagingDatabase()
{
    sqlite3* db = nullptr;
    // One thread uses the database from opening to closing: its calls need no lock.
    if (sqlite3_open_v2(":memory:", &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_set_authorizer(db, &authorize, nullptr);
    return db;
}

bool isSafeIdentifier(std::string const& name)
{
    if (name.empty() || name.size() > 64 || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    for (char c : name) {
        bool const word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) {
            return false;
        }
    }
    std::string prefix = name.substr(0, 7);
    for (char& c : prefix) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return prefix != "sqlite_";
}

std::string quoteIdentifier(std::string const& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    return out;
}

Statement::Statement(sqlite3* db, std::string const& sql)
{
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

int Statement::step()
{
    return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR;
}

void Statement::reset()
{
    // SQLite takes no null statement here: clearing its bindings would dereference it.
    if (!m_statement) {
        return;
    }
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void Statement::rewind()
{
    if (!m_statement) {
        return;
    }
    sqlite3_reset(m_statement);
}

void Statement::bindText(int index, std::string const& text)
{
    bindText(index, text.data(), text.size());
}

void Statement::bindText(int index, char const* text, std::size_t size)
{
    sqlite3_bind_text(m_statement, index, text, static_cast<int>(size), SQLITE_TRANSIENT);
}

void Statement::bindUnchangedText(int index, std::string_view text)
{
    sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void Statement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

int Statement::parameterCount() const
{
    return m_statement ? sqlite3_bind_parameter_count(m_statement) : 0;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::string Statement::text(int column) const
{
    return std::string(view(column));
}

std::string_view Statement::view(int column) const
{
    auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(m_statement, column));
    if (!text) {
        return std::string_view();
    }
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

int Statement::integer(int column) const
{
    return sqlite3_column_int(m_statement, column);
}

bool execute(sqlite3* db, std::string const& sql)
{
    Statement statement(db, sql);
    if (!statement.ok()) {
        return false;
    }
    int const rc = statement.step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

} // namespace xer
