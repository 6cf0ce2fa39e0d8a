/*
 * Checks CryptoAes first through whole texts, enciphered by encodeAES and read back by decodeAES,
 * then through its Base64, CBC and digest functions on their own. Round trips alone would pass if
 * both directions shared a mistake, so fixed cipher texts and digests pin the actual bytes as
 * well. Other tests feed in damaged, oversized and random input and hold the output to its limits.
 * The tests share only a constant key and two small helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "state/CryptoAes.h"

namespace {

// Sixteen bytes, the key size of AES-128. The PKCS #7 test passes the same bytes as the vector,
// which is one block long as well.
const std::string kKey = "R33fGl1mmerK3y16";

// A text of `length` printable bytes that differs from position to position.
std::string sampleText(std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        // Codes stay within 33 to 122, so the text holds no zero byte that could be mistaken for
        // zero padding. Adding the length makes texts of neighbouring lengths differ from their
        // first byte: length 5 starts with 33 + 5 = 38, length 6 with 39.
        text[i] = static_cast<char>(33 + (i * 7 + length) % 90);
    }
    return text;
}

std::vector<unsigned char> bytes(std::size_t count, unsigned char value = 0) {
    return std::vector<unsigned char>(count, value);
}

}  // namespace

// 1008 is 63 blocks of 16 bytes. Trying each length covers every remainder modulo 16, and so every
// amount of padding.
TEST(CryptoAesTest, RoundTripsEveryLengthUpTo1008Bytes) {
    for (std::size_t length = 0; length <= 1008; ++length) {
        const std::string plain = sampleText(length);
        ASSERT_EQ(CryptoAes::decodeAES(CryptoAes::encodeAES(plain, kKey), kKey), plain)
            << "length " << length;
    }
}

// Text beyond the limit is dropped without an error: of these 3000 bytes the last 1992 do not come
// back.
TEST(CryptoAesTest, LongerTextsComeBackCutTo1008Bytes) {
    const std::string plain = sampleText(3000);
    EXPECT_EQ(CryptoAes::decodeAES(CryptoAes::encodeAES(plain, kKey), kKey), plain.substr(0, 1008));
}

// Cipher texts worked out apart from this code, with the openssl command over the zero-padded text:
//   openssl enc -aes-128-cbc -nopad -K <hex of the key> -iv <hex of the key> | base64
// and then broken after 72 characters and ended with a line feed, as the files hold them. A wrong key
// length, vector, padding, chaining or line form gives other text.
TEST(CryptoAesTest, KnownTextsGiveTheirKnownCipherTexts) {
    struct Case {
        std::string plain;
        std::string cipher;
    };
    // The empty text still fills one block, 16 bytes or 24 characters. The longest has 51 bytes,
    // padded to 64, which gives 88 characters: a line of 72 and one of 16.
    const Case cases[] = {
        {"", "t7vDGLq/WGZMAV866VnJ1g==\n"},
        {"coins", "qxr7P6B0Vavn6aOhzt6h2g==\n"},
        {"level_score_12ab", "zSUjTDForVyJKDX0zjTpW94tm4BawMLU9JV+GwPqmoU=\n"},
        {"The quick brown fox jumps over the lazy dog, twice.",
         "sICMIPfQAjwNZYTqCVab1EHXRaF7N2bDR54uoXmK7uiaUTU37TY2lL8hFlh2C2UJ5kln/XzK\n"
         "VH4ijeKulPkjTQ==\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CryptoAes::encodeAES(c.plain, kKey), c.cipher) << c.plain;
        EXPECT_EQ(CryptoAes::decodeAES(c.cipher, kKey), c.plain) << c.plain;
    }
}

TEST(CryptoAesTest, CipherTextHasTheFileLineForm) {
    struct Case {
        std::size_t plainLength;
        std::size_t cipherBytes;
    };
    // 47 and 48 bytes straddle one block boundary; 64 bytes of cipher give the first line break.
    for (const Case& c :
         {Case{0, 16}, Case{15, 16}, Case{16, 32}, Case{47, 48}, Case{48, 64}, Case{64, 80}}) {
        const std::string cipher = CryptoAes::encodeAES(sampleText(c.plainLength), kKey);
        ASSERT_FALSE(cipher.empty());
        EXPECT_EQ(cipher.back(), '\n');
        std::size_t lineStart = 0;
        std::size_t characters = 0;
        for (std::size_t i = 0; i < cipher.size(); ++i) {
            if (cipher[i] == '\n') {
                EXPECT_LE(i - lineStart, 72u);
                lineStart = i + 1;
            } else {
                ++characters;
            }
        }
        // Base64 turns each started group of three bytes into four characters: 64 cipher bytes
        // make 22 groups, so 88 characters, line feeds not counted.
        EXPECT_EQ(characters, (c.cipherBytes + 2) / 3 * 4) << "plain length " << c.plainLength;
    }
}

TEST(CryptoAesTest, Base64LineBreaksFollowTheEncoder) {
    EXPECT_EQ(CryptoAes::encodeBase64(bytes(16).data(), 16), "AAAAAAAAAAAAAAAAAAAAAA==\n");
    // 54 bytes fill a line of 72 exactly, so the line's own break is followed by the closing line
    // feed. With 64 bytes, the ten left over make 16 characters, two of them padding.
    EXPECT_EQ(CryptoAes::encodeBase64(bytes(54).data(), 54), std::string(72, 'A') + "\n\n");
    EXPECT_EQ(CryptoAes::encodeBase64(bytes(64).data(), 64),
              std::string(72, 'A') + "\n" + std::string(14, 'A') + "==\n");
    EXPECT_EQ(CryptoAes::encodeBase64(bytes(0).data(), 0), "\n");
}

TEST(CryptoAesTest, LostLineFeedsAndRepeatsDecipherTheSame) {
    // 100 bytes are padded to 112, which gives 152 characters on three lines, so there are inner
    // line feeds to lose as well as the last one.
    const std::string plain = sampleText(100);
    const std::string cipher = CryptoAes::encodeAES(plain, kKey);
    EXPECT_EQ(CryptoAes::encodeAES(plain, kKey), cipher);
    std::string joined = cipher;
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_EQ(CryptoAes::decodeAES(joined, kKey), plain);
    EXPECT_EQ(CryptoAes::decodeAES(cipher.substr(0, cipher.size() - 1), kKey), plain);
}

TEST(CryptoAesTest, DamagedInputGivesNoTextOrOtherText) {
    EXPECT_EQ(CryptoAes::decodeAES("", kKey), "");
    EXPECT_EQ(CryptoAes::decodeAES("not base64 at all!", kKey), "");  // ten bytes once the rest is skipped
    EXPECT_EQ(CryptoAes::decodeAES("QUJD\n", kKey), "");              // three bytes: no whole block
    const std::string cipher = CryptoAes::encodeAES("level", kKey);
    // Only a difference can be asked for here: under another key the blocks decipher to arbitrary
    // bytes.
    EXPECT_NE(CryptoAes::decodeAES(cipher, "AnotherKey123456"), "level");
    // Megabytes of Base64 are decoded only as far as the bounded buffer reaches.
    const std::string huge(4 * 1024 * 1024, 'A');
    EXPECT_LE(CryptoAes::decodeAES(huge, kKey).size(), 1008u);
}

TEST(CryptoAesTest, RandomBytesNeverReadPastTheBuffers) {
    // The fixed seed gives the same 300 strings on each run, so a failure can be repeated.
    srand48(4242);
    for (int round = 0; round < 300; ++round) {
        std::string junk(static_cast<std::size_t>(lrand48() % 6000), '\0');
        for (char& c : junk) {
            c = static_cast<char>(lrand48() % 256);
        }
        ASSERT_LE(CryptoAes::decodeAES(junk, kKey).size(), 1008u);
    }
}

TEST(CryptoAesTest, DecodeBase64StopsBeforeTheBufferEnd) {
    // The 76 bytes past the stated size of 1024 keep the fill value 0x55 unless the decoder writes
    // too far. A run of 'B' decodes to 04 10 41 over and over, so the zero at index 1023 can only
    // be the terminator.
    std::vector<unsigned char> buffer(1100, 0x55);
    const std::size_t count = CryptoAes::decodeBase64(std::string(4000, 'B'), buffer.data(), 1024);
    EXPECT_EQ(count, 1023u);
    EXPECT_EQ(buffer[1023], 0);
    EXPECT_TRUE(std::all_of(buffer.begin() + 1024, buffer.end(), [](unsigned char b) { return b == 0x55; }));
    EXPECT_EQ(CryptoAes::decodeBase64("QUJD", buffer.data(), 1024), 3u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), std::string("ABC\0", 4));
}

TEST(CryptoAesTest, Pkcs7VariantRoundTripsAndRefusesBadPadding) {
    const auto* key = reinterpret_cast<const unsigned char*>(kKey.data());
    // Exactly one block, so PKCS #7 adds a whole block of padding and the cipher needs 32 bytes.
    const std::string plain = "sixteen bytes!!!";
    std::vector<unsigned char> cipher(32);
    ASSERT_TRUE(CryptoAes::encodeAESWithCBC(reinterpret_cast<const unsigned char*>(plain.data()),
                                            plain.size(), cipher.data(), key, 16, key));
    std::vector<unsigned char> out(32);
    ASSERT_TRUE(CryptoAes::decodeAESWithCBC(cipher.data(), cipher.size(), out.data(), key, 16, key));
    // The string is read up to the first zero byte, so padding left behind the text would show up
    // here.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data())), plain);

    // The zero-padded form does not end in valid PKCS #7 padding.
    ASSERT_TRUE(CryptoAes::encodeAESWithCBCS(reinterpret_cast<const unsigned char*>(plain.data()),
                                             plain.size(), cipher.data(), key, 16, key));
    EXPECT_FALSE(CryptoAes::decodeAESWithCBC(cipher.data(), cipher.size(), out.data(), key, 16, key));
    // Twenty bytes are not a whole number of blocks, and in the next call fifteen is not an AES
    // key length.
    EXPECT_FALSE(CryptoAes::decodeAESWithCBC(cipher.data(), 20, out.data(), key, 16, key));
    EXPECT_FALSE(CryptoAes::encodeAESWithCBCS(cipher.data(), 4, out.data(), key, 15, key));
}

TEST(CryptoAesTest, DigestsMatchPublishedVectors) {
    const auto* abc = reinterpret_cast<const unsigned char*>("abc");
    EXPECT_EQ(CryptoAes::MD5String(abc, 3), "900150983cd24fb0d6963f7d28e17f72");
    unsigned char digest[20] = {};
    // The two pieces, "a" and "bc", must hash as the joined text "abc".
    CryptoAes::sha1(abc, 1, abc + 1, 2, digest, sizeof digest);
    char hex[41];
    for (int i = 0; i < 20; ++i) {
        // Each call writes two digits and a terminator that the next call overwrites; the last
        // terminator takes the 41st place.
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    }
    EXPECT_EQ(std::string(hex), "a9993e364706816aba3e25717850c26c9cd0d89d");
}
