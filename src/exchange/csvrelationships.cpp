#include "exchange/csvrelationships.h"

#include "model/texttrim.h"

namespace qvlexch {

namespace {

// The longest lag looked for at the end of an entry (+2d, -1.5 days, +480 minutes): an entry of thousands of
// type codes must not be tried at every one of them.
std::size_t const kLongestLag = 40;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordCharacter(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A lag as the duration parser takes it: a sign, digits, a point and more digits, white space and a unit of
// word characters (+2d, -1.5 days, 30min).
bool isLag(std::string const& text, bool signRequired)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    else if (signRequired)
        return false;
    std::size_t const digits = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == digits)
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    while (i < text.size() && isAsciiSpace(text[i]))
        ++i;
    while (i < text.size() && isWordCharacter(text[i]))
        ++i;
    return i == text.size();
}

RelationshipTypeCode const* typeCodeAt(std::string const& text, std::size_t at)
{
    for (RelationshipTypeCode const& code : kRelationshipTypeCodes) {
        if (text.compare(at, 2, code.code) == 0)
            return &code;
    }
    return nullptr;
}

// What follows an ID: a type code, then a lag or nothing; or a signed lag alone (finish-to-start).
bool readTail(std::string const& tail, CsvRelationshipEntry& reading)
{
    std::string const rest = trimmed(tail);
    if (rest.empty())
        return true;
    if (RelationshipTypeCode const* code = typeCodeAt(rest, 0)) {
        std::string const lag = trimmed(rest.substr(2));
        if (!lag.empty() && !isLag(lag, false))
            return false;
        reading.type = code->type;
        reading.lag = lag;
        return true;
    }
    if (!isLag(rest, true))
        return false;
    reading.lag = rest;
    return true;
}

// The end of the quoted ID that opens at `at` (one past its closing quote), or npos when it never closes.
std::size_t quotedEnd(std::string const& text, std::size_t at, std::string* id)
{
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            if (id)
                *id += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '"') {
            if (id)
                *id += '"';
            ++i;
            continue;
        }
        return i + 1;
    }
    return std::string::npos;
}

bool needsQuotes(std::string const& id)
{
    return id.empty() || id.find_first_of(",\"") != std::string::npos || isAsciiSpace(id.front()) ||
           isAsciiSpace(id.back());
}

} // namespace

char const* csvRelationshipTypeCode(Relationship::Type type)
{
    char const* const code = Relationship::typeCode(type);
    return code != nullptr ? code : "FS";
}

std::string csvRelationshipEntry(std::string const& id, Relationship::Type type, std::string const& lag)
{
    std::string entry;
    if (needsQuotes(id)) {
        entry += '"';
        for (char c : id) {
            if (c == '"')
                entry += '"';
            entry += c;
        }
        entry += '"';
    } else {
        entry = id;
    }
    return entry + csvRelationshipTypeCode(type) + lag;
}

std::vector<std::string> csvRelationshipEntries(std::string const& list)
{
    std::vector<std::string> entries;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        std::size_t at = begin;
        while (at < list.size() && isAsciiSpace(list[at]))
            ++at;
        if (at < list.size() && list[at] == '"')
            at = quotedEnd(list, at, nullptr);
        std::size_t end = at == std::string::npos ? std::string::npos : list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        std::string const entry = trimmed(list.substr(begin, end - begin));
        if (!entry.empty())
            entries.push_back(entry);
        begin = end + 1;
    }
    return entries;
}

std::vector<CsvRelationshipEntry> csvRelationshipReadings(std::string const& text)
{
    std::vector<CsvRelationshipEntry> readings;
    std::string const entry = trimmed(text);
    if (entry.empty())
        return readings;
    if (entry.front() == '"') {
        CsvRelationshipEntry reading;
        std::size_t const end = quotedEnd(entry, 0, &reading.id);
        if (end != std::string::npos && !reading.id.empty() && readTail(entry.substr(end), reading))
            readings.push_back(reading);
        return readings;
    }
    // Lags hold no type code, so the last code that only a lag follows ends the ID the export wrote.
    for (std::size_t at = entry.size() >= 2 ? entry.size() - 2 : 0;
         at > 0 && entry.size() - at <= kLongestLag + 2; --at) {
        RelationshipTypeCode const* const code = typeCodeAt(entry, at);
        if (!code)
            continue;
        CsvRelationshipEntry reading;
        if (!readTail(entry.substr(at), reading))
            continue;
        reading.id = trimmed(entry.substr(0, at));
        if (!reading.id.empty())
            readings.push_back(reading);
    }
    CsvRelationshipEntry whole;
    whole.id = entry;
    readings.push_back(whole);
    for (std::size_t at = entry.size() - 1; at > 0 && entry.size() - at <= kLongestLag; --at) {
        if (entry[at] != '+' && entry[at] != '-')
            continue;
        std::string const lag = entry.substr(at);
        if (!isLag(lag, true))
            continue;
        CsvRelationshipEntry reading;
        reading.id = trimmed(entry.substr(0, at));
        reading.lag = lag;
        if (!reading.id.empty())
            readings.push_back(reading);
    }
    return readings;
}

} // namespace qvlexch
