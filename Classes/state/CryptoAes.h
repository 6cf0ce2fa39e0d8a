#pragma once

#include <cstddef>
#include <string>

// The cipher of the game's own property-list files: every key and value is AES-128-CBC over the
// zero-padded text, then Base64 with a line feed after every 72 characters and one at the end.
// All operations are static and keep no state between calls.
class CryptoAes {
public:
    // Enciphers `plain` with the first 16 bytes of `key` as key and as initialisation vector;
    // returns the Base64 text, always ending in a line feed.
    static std::string encodeAES(const std::string& plain, const std::string& key);
    // Deciphers a text made by encodeAES; yields at most 1008 bytes, cut at the first zero byte.
    // Damaged input or a wrong key gives unreadable bytes, never a failure.
    static std::string decodeAES(const std::string& cipherText, const std::string& key);

    // Pads `length` input bytes with 1 to 16 zero bytes to (length / 16 + 1) * 16 bytes and enciphers
    // them in CBC mode into `out`, which must hold that many bytes. Key length in bytes: 16, 24 or 32.
    // Returns false (and logs) when the key length is not one of these.
    static bool encodeAESWithCBCS(const unsigned char* in, std::size_t length, unsigned char* out,
                                  const unsigned char* key, int keyLength, const unsigned char* iv);
    // Deciphers length / 16 whole blocks into `out`; removes no padding. False on a bad key length.
    static bool decodeAESWithCBCS(const unsigned char* in, std::size_t length, unsigned char* out,
                                  const unsigned char* key, int keyLength, const unsigned char* iv);
    // Like encodeAESWithCBCS, but every padding byte holds the padding length (PKCS #7).
    static bool encodeAESWithCBC(const unsigned char* in, std::size_t length, unsigned char* out,
                                 const unsigned char* key, int keyLength, const unsigned char* iv);
    // Deciphers length / 16 blocks made by encodeAESWithCBC into `out` and zeroes the PKCS #7 padding,
    // so the plain bytes end at the first zero byte. False when the length is not a positive multiple
    // of 16, the key length is bad or the padding is not valid.
    static bool decodeAESWithCBC(const unsigned char* in, std::size_t length, unsigned char* out,
                                 const unsigned char* key, int keyLength, const unsigned char* iv);

    // Base64 of `count` bytes: standard alphabet, "=" padding, a line feed after every 72 characters
    // and one at the end.
    static std::string encodeBase64(const unsigned char* bytes, std::size_t count);
    // Decodes `text` into `out` (zero-filled first), skipping characters outside the alphabet; stores at
    // most bufferSize - 1 bytes and returns how many it stored.
    static std::size_t decodeBase64(const std::string& text, unsigned char* out, std::size_t bufferSize);

    // MD5 digest (RFC 1321) of `count` bytes into the 16 bytes at `out`.
    static void MD5(const unsigned char* bytes, std::size_t count, unsigned char* out);
    // MD5 digest as 32 lower-case hexadecimal digits.
    static std::string MD5String(const unsigned char* bytes, std::size_t count);
    // SHA-1 digest (FIPS 180-4) of the first range followed by the second; writes min(20, outSize)
    // bytes of it to `out`.
    static void sha1(const unsigned char* bytes1, std::size_t count1, const unsigned char* bytes2,
                     std::size_t count2, unsigned char* out, std::size_t outSize);

    // Size of the buffer that decodeAES decodes into; its last byte is never stored.
    static constexpr std::size_t kDecodeBufferSize = 1024;
};
