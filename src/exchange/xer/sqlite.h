#pragma once

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace xer {

// An in-memory SQLite database for staging a file that cannot reach anything else: no attached databases,
// defensive mode, no extensions, and an authorizer that refuses ATTACH, DETACH and PRAGMA. Null when SQLite
// cannot open one.
sqlite3* openStagingDatabase();

// Letters, digits and underscores, not starting with a digit, at most 64 characters, and not one of SQLite's
// own "sqlite_" names: the only names a file may give a staged table or column.
bool isSafeIdentifier(std::string const& name);
// The name in double quotes, any double quote in it doubled.
std::string quoteIdentifier(std::string const& name);

// One prepared statement, finalized when it goes. A statement that could not be prepared is not ok() and
// steps as SQLITE_ERROR.
class Statement {
public:
    Statement(sqlite3* db, std::string const& sql);
    ~Statement();
    Statement(Statement const&) = delete;
    Statement& operator=(Statement const&) = delete;

    bool ok() const { return m_statement != nullptr; }
    int step();
    // Resets the statement and clears its bindings for the next row.
    void reset();
    // Resets the statement for the next row and keeps its bindings, for a caller that binds every parameter
    // of every row: clearing them costs as much again as binding.
    void rewind();
    void bindText(int index, std::string const& text);
    void bindText(int index, char const* text, std::size_t size);
    // Binds the text without a copy: it must stay unchanged until the statement has stepped.
    void bindUnchangedText(int index, std::string_view text);
    void bindNull(int index);
    int parameterCount() const;

    bool isNull(int column) const;
    // The column's text; the empty text for NULL.
    std::string text(int column) const;
    // The same text without a copy, valid until the statement steps or resets.
    std::string_view view(int column) const;
    int integer(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
};

// Runs a statement that returns no rows; false when it cannot be prepared or fails.
bool execute(sqlite3* db, std::string const& sql);

} // namespace xer
