// Texts between the file system, files and the windows: paths are bytes on
// POSIX systems and UTF-8 on Windows; the windows hold UTF-16.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// A path as std::filesystem takes it on this system.
std::filesystem::path NativePath(const std::string& path);

// UTF-8 to UTF-16; what is not UTF-8 shows as U+FFFD, one for each bad byte,
// so that the good text around it survives.
std::u16string FromUtf8(std::string_view bytes);

// UTF-16 to UTF-8; a lone surrogate shows as U+FFFD.
std::string ToUtf8(std::u16string_view text);

// A path's bytes, as NativePath takes them back.
std::string BytesOf(const std::filesystem::path& path);

// Where the caret stands once a field's text `before` has become `after`
// (blanks taken out of it while typing, most often): it stays by the text
// it followed, rather than jumping to the end.
std::size_t CaretAfter(std::u16string_view before, std::u16string_view after, std::size_t caret);

// A whole sentence with its placeholders ("{signer}") filled in, each by
// its value: the sentence is written once, whole, where it is said.
struct TPlaceholder {
    std::u16string_view Name;
    std::u16string_view Value;
};
std::u16string Filled(std::u16string_view sentence, std::initializer_list<TPlaceholder> values);
std::u16string Filled(std::u16string_view sentence, std::span<const TPlaceholder> values);

// A name as sentences quote it: « x.iso », with non-breaking spaces, so
// that a guillemet never ends or starts a line alone.
std::u16string Quoted(std::u16string_view text);
// A count in digits, as sentences write it.
std::u16string Number(std::uint64_t n);

// Whole texts equal, ASCII letter case aside.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b);
// ASCII letters in lower case; every other character as it is.
char16_t FoldCase(char16_t c);
// Digits in groups of four, a blank between them; a new line every
// `groupsPerLine` groups, if not 0.
std::u16string InGroupsOfFour(std::u16string_view digits, std::size_t groupsPerLine = 0);
