/*
 * Turns text into Base64 over AES-CBC and back, and computes MD5 and SHA-1 digests. Enciphering
 * pads the input into the output buffer and then runs the CBC loop there in place; encodeAES sends
 * the result on through encodeBase64, and decodeAES takes the same path backwards. Padding is the
 * one difference between the two families of calls: the CBCS pair uses zero bytes, the CBC pair
 * PKCS #7. The AES calls meet in runCbc, which keeps keyed contexts per thread, so callers need no
 * set-up call.
 */
#include "state/CryptoAes.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Log.h"

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

namespace {

constexpr std::size_t kBlockSize = 16;

using CipherPointer = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;
using ContextPointer = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// CBC is chained here over AES in ECB mode, so that a context is keyed once and never set up again:
// setting an OpenSSL context up costs more than enciphering a progress-file value. The ciphers are
// fetched once for the same reason.
const EVP_CIPHER* blockCipherForKeyLength(int keyLength) {
    // All three ciphers are fetched on the first call, whatever the key length, and stay owned by
    // these statics. Each length thus gives the same pointer every time, which KeyedContext::rekey
    // relies on when it compares pointers.
    static const CipherPointer aes128(EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr), EVP_CIPHER_free);
    static const CipherPointer aes192(EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr), EVP_CIPHER_free);
    static const CipherPointer aes256(EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr), EVP_CIPHER_free);
    switch (keyLength) {
        case 16:
            return aes128.get();
        case 24:
            return aes192.get();
        case 32:
            return aes256.get();
        default:
            engine::log("AES key of %d bytes refused: 16, 24 or 32 expected", keyLength);
            return nullptr;
    }
}

// A block-cipher context keyed with the key it was last given; one key serves every file, so it is
// nearly always keyed already.
struct KeyedContext {
    ContextPointer context{EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free};
    // Null means not keyed. runCbc never passes a null cipher to rekey, so a fresh context cannot
    // match by accident of its zero-filled key.
    const EVP_CIPHER* cipher = nullptr;
    // Only as many leading bytes count as the current cipher's key has; the rest may be left from
    // a longer key.
    std::array<unsigned char, 32> key{};

    // The direction is not compared with that of the last call, so one object must serve either
    // enciphering or deciphering, never both; runCbc keeps one for each.
    bool rekey(bool encrypt, const EVP_CIPHER* wanted, const unsigned char* wantedKey, int keyLength) {
        const auto size = static_cast<std::size_t>(keyLength);
        if (cipher == wanted && std::memcmp(key.data(), wantedKey, size) == 0) {
            return true;
        }
        // Forgotten before the set-up is tried: if that fails, the next call tries again and does
        // not take a half-keyed context for a ready one.
        cipher = nullptr;
        if (!context ||
            EVP_CipherInit_ex(context.get(), wanted, nullptr, wantedKey, nullptr, encrypt ? 1 : 0) != 1) {
            return false;
        }
        // With padding on, OpenSSL holds back the last block when deciphering, and block() would
        // get 0 bytes instead of 16.
        EVP_CIPHER_CTX_set_padding(context.get(), 0);
        cipher = wanted;
        std::memcpy(key.data(), wantedKey, size);
        return true;
    }

    // Runs one 16-byte block through the block cipher; `in` and `out` may be the same.
    bool block(const unsigned char* in, unsigned char* out) {
        int written = 0;
        return EVP_CipherUpdate(context.get(), out, &written, in, static_cast<int>(kBlockSize)) == 1 &&
               written == static_cast<int>(kBlockSize);
    }
};

// Runs whole blocks through AES-CBC; `in` and `out` may be the same buffer.
bool runCbc(bool encrypt, const unsigned char* in, std::size_t length, unsigned char* out,
            const unsigned char* key, int keyLength, const unsigned char* iv) {
    const EVP_CIPHER* cipher = blockCipherForKeyLength(keyLength);
    if (!cipher) {
        return false;
    }
    // Index 0 deciphers and index 1 enciphers. Each thread has its own pair, so no lock is needed
    // and alternating directions does not force a new key set-up.
    thread_local KeyedContext contexts[2];
    KeyedContext& keyed = contexts[encrypt ? 1 : 0];
    if (!keyed.rekey(encrypt, cipher, key, keyLength)) {
        return false;
    }
    // A copy, because the chain value changes with every block while the caller's vector must stay
    // as it is.
    unsigned char chain[kBlockSize];
    std::memcpy(chain, iv, kBlockSize);
    // A partial block at the end is left out: a length of 40 handles offsets 0 and 16 and ignores
    // the last 8 bytes. A length of 0 succeeds and writes nothing.
    for (std::size_t offset = 0; offset + kBlockSize <= length; offset += kBlockSize) {
        unsigned char block[kBlockSize];
        // Deciphering in place overwrites the cipher block that the next one is chained to, so it
        // is kept here. When enciphering, the copy also lets the XOR leave a separate input buffer
        // unchanged.
        std::memcpy(block, in + offset, kBlockSize);
        if (encrypt) {
            for (std::size_t i = 0; i < kBlockSize; ++i) {
                block[i] ^= chain[i];
            }
            // On failure the blocks before this one have already been written to `out`.
            if (!keyed.block(block, out + offset)) {
                return false;
            }
            std::memcpy(chain, out + offset, kBlockSize);
        } else {
            if (!keyed.block(block, out + offset)) {
                return false;
            }
            for (std::size_t i = 0; i < kBlockSize; ++i) {
                out[offset + i] ^= chain[i];
            }
            std::memcpy(chain, block, kBlockSize);
        }
    }
    return true;
}

// Copies the input to `out` followed by padding up to the next whole block (always at least one
// padding byte) and enciphers it there, in place.
bool padAndEncipher(const unsigned char* in, std::size_t length, unsigned char* out, const unsigned char* key,
                    int keyLength, const unsigned char* iv, bool pkcs7) {
    // A length of 5 gives 16, and a length of 16 gives 32, because a full block still gets a whole
    // block of padding.
    const std::size_t paddedLength = (length / kBlockSize + 1) * kBlockSize;
    // An empty input may come with a null pointer, which memmove must not be given even for 0
    // bytes. It is memmove because `in` and `out` may overlap.
    if (length > 0) {
        std::memmove(out, in, length);
    }
    // For 5 input bytes, PKCS #7 writes eleven bytes of value 11; the other form writes eleven
    // zeros.
    std::memset(out + length, pkcs7 ? static_cast<int>(paddedLength - length) : 0, paddedLength - length);
    return runCbc(true, out, paddedLength, out, key, keyLength, iv);
}

// The 16 bytes a key text gives: its first 16 bytes, zero-filled when it is shorter.
std::array<unsigned char, kBlockSize> keyBytes(const std::string& key) {
    std::array<unsigned char, kBlockSize> bytes{};
    std::memcpy(bytes.data(), key.data(), std::min(key.size(), kBlockSize));
    return bytes;
}

}  // namespace

std::string CryptoAes::encodeAES(const std::string& plain, const std::string& key) {
    const auto keyData = keyBytes(key);
    // Must stay the same formula as in padAndEncipher, which writes this many bytes without
    // knowing the size of the vector.
    const std::size_t paddedLength = (plain.size() / kBlockSize + 1) * kBlockSize;
    std::vector<unsigned char> cipher(paddedLength);
    if (!encodeAESWithCBCS(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), cipher.data(),
                           keyData.data(), kBlockSize, keyData.data())) {
        // An empty text can only mean failure, since even an empty `plain` gives one enciphered
        // block.
        return std::string();
    }
    return encodeBase64(cipher.data(), cipher.size());
}

std::string CryptoAes::decodeAES(const std::string& cipherText, const std::string& key) {
    unsigned char decoded[kDecodeBufferSize];
    const std::size_t decodedLength = decodeBase64(cipherText, decoded, sizeof decoded);
    // decodeBase64 stores at most 1023 bytes here, and 1023 / 16 * 16 gives the limit of 1008.
    const std::size_t wholeLength = decodedLength / kBlockSize * kBlockSize;
    if (wholeLength == 0) {
        return std::string();
    }
    const auto keyData = keyBytes(key);
    unsigned char plain[kDecodeBufferSize];
    if (!decodeAESWithCBCS(decoded, wholeLength, plain, keyData.data(), kBlockSize, keyData.data())) {
        return std::string();
    }
    // The zero padding ends the text. When no zero is found, as in a text cut at the limit, `end`
    // is the end of the range and all bytes are returned.
    const auto* end = std::find(plain, plain + wholeLength, 0);
    return std::string(reinterpret_cast<const char*>(plain), static_cast<std::size_t>(end - plain));
}

bool CryptoAes::encodeAESWithCBCS(const unsigned char* in, std::size_t length, unsigned char* out,
                                  const unsigned char* key, int keyLength, const unsigned char* iv) {
    return padAndEncipher(in, length, out, key, keyLength, iv, false);
}

bool CryptoAes::decodeAESWithCBCS(const unsigned char* in, std::size_t length, unsigned char* out,
                                  const unsigned char* key, int keyLength, const unsigned char* iv) {
    return runCbc(false, in, length / kBlockSize * kBlockSize, out, key, keyLength, iv);
}

bool CryptoAes::encodeAESWithCBC(const unsigned char* in, std::size_t length, unsigned char* out,
                                 const unsigned char* key, int keyLength, const unsigned char* iv) {
    return padAndEncipher(in, length, out, key, keyLength, iv, true);
}

bool CryptoAes::decodeAESWithCBC(const unsigned char* in, std::size_t length, unsigned char* out,
                                 const unsigned char* key, int keyLength, const unsigned char* iv) {
    // The length is tested first, so that out[length - 1] below exists and runCbc has no partial
    // block to leave out.
    if (length == 0 || length % kBlockSize != 0 || !runCbc(false, in, length, out, key, keyLength, iv)) {
        return false;
    }
    // The last byte tells how many padding bytes there are: a 3 requires the last three bytes all
    // to be 3. If the check fails, `out` still holds the deciphered bytes.
    const unsigned char padLength = out[length - 1];
    if (padLength == 0 || padLength > kBlockSize) {
        return false;
    }
    for (std::size_t i = length - padLength; i < length; ++i) {
        if (out[i] != padLength) {
            return false;
        }
    }
    std::memset(out + length - padLength, 0, padLength);
    return true;
}

std::string CryptoAes::encodeBase64(const unsigned char* bytes, std::size_t count) {
    // Four characters per three bytes, a line feed per 54 bytes, plus the end group and its line feed.
    std::string text((count / 3 + 2) * 4 + count / 54 + 2, '\0');
    base64_encodestate state;
    base64_init_encodestate(&state);
    // The state carries one or two leftover bytes from this call to base64_encode_blockend, so the
    // order init, block, blockend is fixed.
    int length =
        base64_encode_block(reinterpret_cast<const char*>(bytes), static_cast<int>(count), &text[0], &state);
    length += base64_encode_blockend(&text[length], &state);
    // The first size is an upper bound: 16 bytes reserve 30 characters but use 24 and a line feed.
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::size_t CryptoAes::decodeBase64(const std::string& text, unsigned char* out, std::size_t bufferSize) {
    // Without this, bufferSize - 1 below would wrap around to a huge count.
    if (bufferSize == 0) {
        return 0;
    }
    std::memset(out, 0, bufferSize);
    // libb64 writes one byte past the count it returns, so decode into room of our own first: on the
    // stack for the short texts of the game's files, on the heap for anything longer.
    const std::size_t room = text.size() / 4 * 3 + 4;
    char small[2048];
    // Stays empty while `small` is enough, which holds for texts of up to 2727 characters; the
    // next line chooses by that.
    std::vector<char> large(room > sizeof small ? room : 0);
    char* decoded = large.empty() ? small : large.data();
    base64_decodestate state;
    base64_init_decodestate(&state);
    const int length = base64_decode_block(text.data(), static_cast<int>(text.size()), decoded, &state);
    // A negative count is raised to 0 before the cast, which would make it huge. The byte held
    // back keeps the zero from the memset as a terminator.
    const std::size_t stored = std::min(static_cast<std::size_t>(std::max(length, 0)), bufferSize - 1);
    std::memcpy(out, decoded, stored);
    return stored;
}

void CryptoAes::MD5(const unsigned char* bytes, std::size_t count, unsigned char* out) {
    EVP_Digest(bytes, count, out, nullptr, EVP_md5(), nullptr);
}

std::string CryptoAes::MD5String(const unsigned char* bytes, std::size_t count) {
    unsigned char digest[16];
    MD5(bytes, count, digest);
    char hex[33];
    for (int i = 0; i < 16; ++i) {
        // Each call writes two digits and a zero, and the next call overwrites that zero; the last
        // one lands in hex[32].
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    }
    return std::string(hex, 32);
}

void CryptoAes::sha1(const unsigned char* bytes1, std::size_t count1, const unsigned char* bytes2,
                     std::size_t count2, unsigned char* out, std::size_t outSize) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // The two updates hash as one joined range: "ab" then "c" gives the digest of "abc". If any
    // step fails, `out` is left unchanged.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes1, count1) != 1 ||
        EVP_DigestUpdate(context.get(), bytes2, count2) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &digestLength) != 1) {
        return;
    }
    // A smaller `out` gets the leading bytes of the digest, a larger one is not filled beyond it.
    std::memcpy(out, digest, std::min<std::size_t>(digestLength, outSize));
}
