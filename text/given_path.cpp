#include "given_path.h"

#include "text.h"

#include <algorithm>
#include <cstdlib>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Unescape(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

template <typename Char>
bool IsBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == Char(0xa0);
}

// The home folder, as this system names it; empty when unknown.
std::string Home()
{
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    return home ? home : "";
}

template <typename String>
String CleanPath(std::basic_string_view<typename String::value_type> text,
                 String (*fromBytes)(const std::string&), std::string (*toBytes)(const String&))
{
    using Char = typename String::value_type;
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    String path(text);
    constexpr std::string_view Scheme = "file://";
    const bool address = path.size() > Scheme.size() &&
                         std::equal(Scheme.begin(), Scheme.end(), path.begin(),
                                    [](char a, Char b) { return Char(a) == b; });
    if (address) {
        const TFileAddress file = ReadFileAddress(toBytes(path));
        if (file.Place == TFileAddress::TPlace::Here) {
            path = fromBytes(file.Path);
#ifdef _WIN32
            // file:///C:/x names C:/x.
            if (path.size() > 2 && path[0] == '/' && path[2] == ':')
                path.erase(0, 1);
#endif
        }
    } else if (path.size() >= 2 && path[0] == '~' && (path[1] == '/' || path[1] == '\\')) {
        if (const std::string home = Home(); !home.empty())
            path = fromBytes(home) + path.substr(1);
    }
    return path;
}

std::string Same(const std::string& text)
{
    return text;
}

std::u16string Wide(const std::string& text)
{
    return FromUtf8(text);
}

std::string Narrow(const std::u16string& text)
{
    return ToUtf8(text);
}

} // namespace

TFileAddress ReadFileAddress(std::string_view uri)
{
    constexpr std::string_view Scheme = "file://";
    if (uri.substr(0, Scheme.size()) != Scheme)
        return {};
    uri.remove_prefix(Scheme.size());
    // file:///path, or file://localhost/path; another host is not here.
    const auto slash = uri.find('/');
    const std::string_view host = uri.substr(0, slash);
    if (slash == std::string_view::npos || (!host.empty() && host != "localhost"))
        return {TFileAddress::TPlace::OtherHost, {}};
    return {TFileAddress::TPlace::Here, Unescape(uri.substr(slash))};
}

std::u16string PathAsGiven(std::u16string_view text)
{
    return CleanPath<std::u16string>(text, Wide, Narrow);
}

std::string PathAsGiven(std::string_view text)
{
    return CleanPath<std::string>(text, Same, Same);
}
