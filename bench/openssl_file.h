// OpenSSL's digest of a whole file, read as `openssl dgst` reads it: the
// yardstick the verdict's benchmarks measure against.
#pragma once

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The file read through in pieces, each digested: its digest in
// lowercase hexadecimal.
inline std::string OpenSslFile(const std::filesystem::path& path, const EVP_MD* md)
{
    std::vector<unsigned char> buffer(1 << 20);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, md, nullptr);
    std::ifstream file(path, std::ios::binary);
    while (file.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size())) || file.gcount() > 0)
        EVP_DigestUpdate(context, buffer.data(), std::size_t(file.gcount()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < size; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}
