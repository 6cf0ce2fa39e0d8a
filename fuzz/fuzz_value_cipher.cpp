// The value cipher's text form: Base64 of AES-128-CBC blocks, as every progress key and value is held.
#include "FuzzSupport.h"
#include "state/CryptoAes.h"
#include "state/GameSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzsupport::text(data, size);
    const std::string plain = CryptoAes::decodeAES(text, GameSettings::shared().getFileCipherKey());
    unsigned char decoded[64];
    CryptoAes::decodeBase64(text, decoded, sizeof decoded);
    // A deciphered text enciphers again without trouble.
    CryptoAes::encodeAES(plain, GameSettings::shared().getFileCipherKey());
    return 0;
}
