#include "prjconv/prjconv/mpx_fields.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace mpp {

// Rows in ascending field number, so that a walk over a table goes in the order the writer lists columns.
const static_field_def staticTaskFields_[] = {
    {"Name", 1, true},
    {"WBS", 2, true},
    {"Outline Level", 3, true},
    {"Text1", 4, false},
    {"Text2", 5, false},
    {"Text3", 6, false},
    {"Text4", 7, false},
    {"Text5", 8, false},
    {"Text6", 9, false},
    {"Text7", 10, false},
    {"Text8", 11, false},
    {"Text9", 12, false},
    {"Text10", 13, false},
    {"Notes", 14, true},
    {"Contact", 15, true},
    {"Resource Group", 16, false},
    {"Work", 20, true},
    {"Baseline Work", 21, true},
    {"Actual Work", 22, true},
    {"Remaining Work", 23, true},
    {"Work Variance", 24, true},
    {"% Work Complete", 26, true},
    {"Cost", 30, true},
    {"Baseline Cost", 31, true},
    {"Actual Cost", 32, true},
    {"Remaining Cost", 33, true},
    {"Cost Variance", 34, true},
    {"Fixed Cost", 35, true},
    {"Cost1", 36, false},
    {"Cost2", 37, false},
    {"Cost3", 38, false},
    {"Duration", 40, true},
    {"Baseline Duration", 41, true},
    {"Actual Duration", 42, true},
    {"Remaining Duration", 43, true},
    {"% Complete", 44, true},
    {"Duration Variance", 45, true},
    {"Duration1", 46, false},
    {"Duration2", 47, false},
    {"Duration3", 48, false},
    {"Start", 50, true},
    {"Finish", 51, true},
    {"Early Start", 52, true},
    {"Early Finish", 53, true},
    {"Late Start", 54, true},
    {"Late Finish", 55, true},
    {"Baseline Start", 56, true},
    {"Baseline Finish", 57, true},
    {"Actual Start", 58, true},
    {"Actual Finish", 59, true},
    {"Start1", 60, false},
    {"Finish1", 61, false},
    {"Start2", 62, false},
    {"Finish2", 63, false},
    {"Start3", 64, false},
    {"Finish3", 65, false},
    {"Start Variance", 66, true},
    {"Finish Variance", 67, true},
    {"Constraint Date", 68, true},
    {"Predecessors", 70, true},
    {"Successors", 71, true},
    {"Resource Names", 72, false},
    {"Resource Initials", 73, false},
    {"Unique ID Predecessors", 74, true},
    {"Unique ID Successors", 75, true},
    {"Fixed", 80, true},
    {"Milestone", 81, true},
    {"Critical", 82, true},
    {"Marked", 83, true},
    {"Rollup", 84, true},
    {"BCWS", 85, false},
    {"BCWP", 86, false},
    {"SV", 87, false},
    {"CV", 88, false},
    {"ID", 90, true},
    {"Constraint Type", 91, true},
    {"Delay", 92, true},
    {"Free Slack", 93, true},
    {"Total Slack", 94, true},
    {"Priority", 95, true},
    {"Subproject File", 96, false},
    {"Project", 97, false},
    {"Unique ID", 98, true},
    {"Outline Number", 99, true},
    {"Flag1", 110, false},
    {"Flag2", 111, false},
    {"Flag3", 112, false},
    {"Flag4", 113, false},
    {"Flag5", 114, false},
    {"Flag6", 115, false},
    {"Flag7", 116, false},
    {"Flag8", 117, false},
    {"Flag9", 118, false},
    {"Flag10", 119, false},
    {"Summary", 120, false},
    {"Objects", 121, false},
    {"Linked Fields", 122, false},
    {"Hide Bar", 123, true},
    {"Created", 125, false},
    {"Start4", 126, false},
    {"Finish4", 127, false},
    {"Start5", 128, false},
    {"Finish5", 129, false},
    {"Confirmed", 135, true},
    {"Update Needed", 136, true},
    {"Number1", 140, false},
    {"Number2", 141, false},
    {"Number3", 142, false},
    {"Number4", 143, false},
    {"Number5", 144, false},
    {"Stop", 150, true},
    {"Resume", 151, true},
    {"Resume No Earlier Than", 152, false},
};
const static_field_def* const staticTaskFieldLast_ = staticTaskFields_ + 113;

const static_field_def staticResourceFields_[] = {
    {"Name", 1, true},
    {"Initials", 2, true},
    {"Group", 3, true},
    {"Code", 4, true},
    {"Text1", 5, false},
    {"Text2", 6, false},
    {"Text3", 7, false},
    {"Text4", 8, false},
    {"Text5", 9, false},
    {"Notes", 10, true},
    {"Email Address", 11, true},
    {"Work", 20, true},
    {"Baseline Work", 21, true},
    {"Actual Work", 22, true},
    {"Remaining Work", 23, true},
    {"Overtime Work", 24, true},
    {"Work Variance", 25, true},
    {"% Work Complete", 26, true},
    {"Cost", 30, true},
    {"Baseline Cost", 31, true},
    {"Actual Cost", 32, true},
    {"Remaining Cost", 33, true},
    {"Cost Variance", 34, true},
    {"ID", 40, true},
    {"Max Units", 41, true},
    {"Standard Rate", 42, true},
    {"Overtime Rate", 43, true},
    {"Cost Per Use", 44, true},
    {"Accrue At", 45, true},
    {"Overallocated", 46, true},
    {"Peak", 47, true},
    {"Base Calendar", 48, true},
    {"Unique ID", 49, true},
    {"Objects", 50, false},
    {"Linked Fields", 51, false},
};
const static_field_def* const staticResourceFieldLast_ = staticResourceFields_ + 35;

int static_field_def::compare(const void* key, const void* row)
{
    return std::strcmp(static_cast<const char*>(key), static_cast<const static_field_def*>(row)->name);
}

const static_field_def* findFieldByNumber(const static_field_def* first, const static_field_def* last,
                                          int number)
{
    for (; first != last; ++first)
        if (first->number == number)
            return first;
    return nullptr;
}

const static_field_def* findFieldByName(const static_field_def* first, const static_field_def* last,
                                        const std::string& name)
{
    for (; first != last; ++first)
        if (static_field_def::compare(name.c_str(), first) == 0)
            return first;
    return nullptr;
}

namespace mpx {

// Howard Hinnant's days-from-civil algorithm.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& year, unsigned& month, unsigned& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);
}

namespace {
// Code points of bytes 0x80 to 0x9F; the five bytes the code page leaves unassigned keep their C1 control.
const char32_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char encodeCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

std::string utf8ToMpxText(const std::string& text, unsigned& changes)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\r' || b == '\n') {
            out += lineBreakByte;
            i += b == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if ((b < 0x20 && b != '\t') || b == 0x7F) {
            out += ' ';
            changes |= text_control;
            ++i;
            continue;
        }
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
        char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
        bool valid = extra > 0;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + k >= text.size()) {
                valid = false;
                break;
            }
            unsigned char cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        if (!valid) {
            // A byte that starts no UTF-8 sequence has no character to encode.
            out += '?';
            changes |= text_unencodable;
            ++i;
            continue;
        }
        i += extra + 1;
        if (c >= 0x80 && c <= 0x9F) {
            out += ' ';
            changes |= text_control;
            continue;
        }
        const char encoded = encodeCp1252(c);
        if (encoded == '?')
            changes |= text_unencodable;
        out += encoded;
    }
    return out;
}

std::string readMpxText(const std::string& field)
{
    std::string text;
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(field[i]);
        if (b == '\r' || b == '\n' || b == static_cast<unsigned char>(lineBreakByte)) {
            text += '\n';
            if (b == '\r' && i + 1 < field.size() && field[i + 1] == '\n')
                ++i;
        } else if ((b < 0x20 && b != '\t') || (b >= 0x80 && b < 0xA0 && cp1252High[b - 0x80] < 0xA0)) {
            text += ' ';
        } else {
            text += static_cast<char>(b);
        }
    }
    return text;
}

bool unlikelyCp1252Text(const std::string& bytes)
{
    auto letter = [](unsigned char b) { return b >= 0xC0 && b != 0xD7 && b != 0xF7; };
    auto symbol = [](unsigned char b) { return b >= 0xA1 && b <= 0xBF && b != 0xAB && b != 0xBB; };
    int letters = 0;
    unsigned char before = 0;
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && cp1252High[b - 0x80] < 0xA0)
            return true;
        if ((letter(b) && symbol(before)) || (symbol(b) && letter(before)))
            return true;
        letters = letter(b) ? letters + 1 : 0;
        if (letters == 3)
            return true;
        before = b;
    }
    return false;
}

std::string cp1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            appendUtf8(out, cp1252High[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::string formatNumber(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string formatLength(double value)
{
    char text[32];
    auto const written = std::to_chars(text, text + sizeof text, value);
    return written.ec == std::errc() ? std::string(text, written.ptr) : formatNumber(value);
}

size_t scanNumber(const std::string& text, size_t pos, double& value)
{
    size_t i = pos;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    size_t start = i;
    bool plus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        plus = text[i] == '+';
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    const char* first = text.data() + start + (plus ? 1 : 0);
    auto result = std::from_chars(first, text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range)
        value = std::copysign(HUGE_VAL, text[start] == '-' ? -1.0 : 1.0);
    return i - pos;
}

} // namespace mpx
} // namespace mpp
