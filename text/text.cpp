#include "text.h"

#include <algorithm>
#include <cstdint>

std::filesystem::path NativePath(const std::string& path)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
    return std::filesystem::path(path);
#endif
}

std::u16string FromUtf8(std::string_view bytes)
{
    constexpr char16_t Replacement = 0xfffd;
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = std::uint8_t(bytes[i]);
        if (lead < 0x80) {
            text += char16_t(lead);
            ++i;
            continue;
        }
        const int more = (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        if (more < 0 || i + std::size_t(more) >= bytes.size()) {
            text += Replacement;
            ++i;
            continue;
        }
        char32_t code = lead & (0x3f >> more);
        bool good = true;
        for (int k = 1; k <= more; ++k) {
            const auto next = std::uint8_t(bytes[i + std::size_t(k)]);
            good = good && (next >> 6) == 2;
            code = code << 6 | (next & 0x3f);
        }
        // Overlong forms, surrogates and what lies past Unicode are not UTF-8.
        static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        good = good && code >= Least[more] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        if (!good) {
            text += Replacement;
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            text += char16_t(0xd800 + (code >> 10));
            text += char16_t(0xdc00 + (code & 0x3ff));
        } else {
            text += char16_t(code);
        }
        i += std::size_t(more) + 1;
    }
    return text;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xd800 && code <= 0xdbff && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] <= 0xdfff)
            code = 0x10000 + ((code - 0xd800) << 10) + (text[++i] - 0xdc00);
        else if (code >= 0xd800 && code <= 0xdfff)
            code = 0xfffd;
        if (code < 0x80) {
            bytes += char(code);
        } else if (code < 0x800) {
            bytes += char(0xc0 | code >> 6);
            bytes += char(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            bytes += char(0xe0 | code >> 12);
            bytes += char(0x80 | (code >> 6 & 0x3f));
            bytes += char(0x80 | (code & 0x3f));
        } else {
            bytes += char(0xf0 | code >> 18);
            bytes += char(0x80 | (code >> 12 & 0x3f));
            bytes += char(0x80 | (code >> 6 & 0x3f));
            bytes += char(0x80 | (code & 0x3f));
        }
    }
    return bytes;
}

std::string BytesOf(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
#else
    return path.string();
#endif
}

std::size_t CaretAfter(std::u16string_view before, std::u16string_view after, std::size_t caret)
{
    std::size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    if (caret <= same)
        return caret;
    // Past the change: as far from the end as it was.
    const std::size_t fromEnd = before.size() - std::min(caret, before.size());
    return after.size() >= fromEnd ? std::max(same, after.size() - fromEnd) : after.size();
}

std::u16string Filled(std::u16string_view sentence, std::initializer_list<TPlaceholder> values)
{
    return Filled(sentence, std::span<const TPlaceholder>(values.begin(), values.size()));
}

std::u16string Filled(std::u16string_view sentence, std::span<const TPlaceholder> values)
{
    std::u16string filled;
    for (std::size_t at = 0; at < sentence.size();) {
        bool replaced = false;
        if (sentence[at] == u'{')
            for (const TPlaceholder& value : values)
                if (sentence.substr(at + 1, value.Name.size()) == value.Name &&
                    sentence.substr(at + 1 + value.Name.size(), 1) == u"}") {
                    filled += value.Value;
                    at += value.Name.size() + 2;
                    replaced = true;
                    break;
                }
        if (!replaced)
            filled += sentence[at++];
    }
    return filled;
}

char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

std::u16string InGroupsOfFour(std::u16string_view digits, std::size_t groupsPerLine)
{
    std::u16string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            grouped += groupsPerLine != 0 && i % (4 * groupsPerLine) == 0 ? u'\n' : u' ';
        grouped += digits[i];
    }
    return grouped;
}

std::u16string Quoted(std::u16string_view text)
{
    return u"«\u00a0" + std::u16string(text) + u"\u00a0»";
}

std::u16string Number(std::uint64_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}
