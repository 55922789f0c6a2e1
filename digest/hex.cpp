/*
 * Turns bytes into lowercase hexadecimal, high nibble first, two digits a byte: 0x3a gives "3a",
 * and no bytes give an empty string.
 */
#include "digest.h"

std::string HexText(const std::uint8_t* bytes, std::size_t length)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (std::size_t i = 0; i < length; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 15];
    }
    return text;
}

std::string FingerprintText(TFingerprint fingerprint)
{
    return HexText(fingerprint.data(), fingerprint.size());
}
