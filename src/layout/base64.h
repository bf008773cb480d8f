#pragma once

// Base64 (the standard alphabet) for pictures carried as XML text: loose images and page-layout logos.

#include <cstdint>

namespace base64 {

constexpr char to_table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 64 for a character outside the alphabet.
struct FromTable {
    unsigned char values[256];
    constexpr FromTable() : values()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = 64;
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(to_table[i])] = static_cast<unsigned char>(i);
    }
};
constexpr FromTable from_table{};

// Appends the characters for the bytes in [first, last), with CR LF after every 76 characters.
template <typename In, typename Out> Out encode(In first, In last, Out out)
{
    int column = 0;
    while (first != last) {
        std::uint32_t group = 0;
        int count = 0;
        for (; count < 3 && first != last; ++count, ++first)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(*first)) << (16 - 8 * count);
        for (int i = 0; i < 4; ++i)
            *out++ = i <= count ? to_table[(group >> (18 - 6 * i)) & 0x3f] : '=';
        column += 4;
        if (column >= 76) {
            *out++ = '\r';
            *out++ = '\n';
            column = 0;
        }
    }
    return out;
}

// Appends the bytes of the text in [first, last); characters outside the alphabet are passed over, and
// decoding ends at the first "=" or at a group of fewer than four characters.
template <typename In, typename Out> Out decode(In first, In last, Out out)
{
    std::uint32_t group = 0;
    int count = 0;
    for (; first != last; ++first) {
        char const c = *first;
        if (c == '=')
            break;
        unsigned char const value = from_table.values[static_cast<unsigned char>(c)];
        if (value == 64)
            continue;
        group = (group << 6) | value;
        if (++count == 4) {
            *out++ = static_cast<char>((group >> 16) & 0xff);
            *out++ = static_cast<char>((group >> 8) & 0xff);
            *out++ = static_cast<char>(group & 0xff);
            group = 0;
            count = 0;
        }
    }
    if (count >= 2) {
        group <<= 6 * (4 - count);
        *out++ = static_cast<char>((group >> 16) & 0xff);
        if (count == 3)
            *out++ = static_cast<char>((group >> 8) & 0xff);
    }
    return out;
}

} // namespace base64
