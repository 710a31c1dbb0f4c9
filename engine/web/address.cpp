#include "engine/web/address.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool starts_with_nocase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

bool is_secret_key(std::string_view key)
{
    static constexpr std::array<std::string_view, 5> keys{"pword", "password", "passwd", "pass", "pwd"};
    return std::any_of(keys.begin(), keys.end(), [&](std::string_view k) { return iequals(k, key); });
}

// "http", "svn+ssh": a letter, then letters, digits, '+', '-' or '.'. A "://" later
// in an address (in a query value, say) does not start a user part.
bool is_scheme(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%70word" reads as "pword"; a '%' not followed by two hex digits stays as it is.
std::string percent_decoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Where a key ends: at a raw '=' or its encoded form "%3D" (then `sign` is its
// length), or at a separator '&', '#' or '?' (then `sign` is 0). npos: at the end.
size_t key_end(std::string_view s, size_t from, size_t& sign)
{
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] == '=') {
            sign = 1;
            return i;
        }
        if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '3' && (s[i + 2] == 'D' || s[i + 2] == 'd')) {
            sign = 3;
            return i;
        }
        if (s[i] == '&' || s[i] == '#' || s[i] == '?') {
            sign = 0;
            return i;
        }
    }
    sign = 0;
    return std::string_view::npos;
}

} // namespace

bool is_web_address(std::string_view address)
{
    if (!starts_with_nocase(address, "http://") && !starts_with_nocase(address, "https://"))
        return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

std::string redact_address(std::string_view address)
{
    std::string out;
    out.reserve(address.size());
    size_t pos = 0;

    // "scheme://user:password@host/...": the user information runs to the last '@'
    // before the query or fragment, so a password holding a raw '/' is hidden too.
    if (size_t scheme = address.find("://"); scheme != std::string_view::npos && is_scheme(address.substr(0, scheme))) {
        const size_t authority = scheme + 3;
        const size_t rest = std::min(address.find_first_of("?#", authority), address.size());
        const size_t at = address.substr(0, rest).rfind('@');
        if (at != std::string_view::npos && at >= authority) {
            std::string_view user_info = address.substr(authority, at - authority);
            size_t colon = user_info.find(':');
            for (size_t i = 0; i + 2 < user_info.size() && colon == std::string_view::npos; ++i)
                if (user_info[i] == '%' && user_info[i + 1] == '3' && (user_info[i + 2] == 'A' || user_info[i + 2] == 'a'))
                    colon = i + 2;
            if (colon != std::string_view::npos) {
                out.append(address.substr(0, authority + colon + 1));
                out.append("***");
                pos = at;
            }
        }
    }

    // Query and fragment alike: "key=value" pairs after '?', '&' or '#'. A secret's
    // value runs to the next '&' or '#' (a '?' may be part of a password); keys are
    // compared percent-decoded and in any letter case, every occurrence of them.
    size_t pairs = address.find_first_of("?#", pos);
    if (pairs == std::string_view::npos)
        return out.append(address.substr(pos));
    out.append(address.substr(pos, pairs + 1 - pos));
    size_t i = pairs + 1;
    while (i < address.size()) {
        size_t sign = 0;
        size_t end = key_end(address, i, sign);
        if (end == std::string_view::npos) {
            out.append(address.substr(i));
            break;
        }
        if (sign == 0) { // a key without a value
            out.append(address.substr(i, end + 1 - i));
            i = end + 1;
            continue;
        }
        const bool secret = is_secret_key(percent_decoded(address.substr(i, end - i)));
        const size_t value = end + sign;
        size_t value_end = address.find_first_of(secret ? "&#" : "&#?", value);
        if (value_end == std::string_view::npos)
            value_end = address.size();
        out.append(address.substr(i, value - i));
        out.append(secret ? std::string_view("***") : address.substr(value, value_end - value));
        if (value_end == address.size())
            break;
        out.push_back(address[value_end]);
        i = value_end + 1;
    }
    return out;
}

std::string url_encode(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

} // namespace engine
