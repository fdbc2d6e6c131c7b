// A host without units for the cipher's and digest's instructions: never
// chosen (its processor features say so), but linked all the same.
#include <cstdlib>

#include "updater/engine/crypto_cpu.h"

namespace updater::crypto_cpu {

void AesNiEncryptBlock(const uint32_t*, uint32_t, const uint8_t*, uint8_t*) { std::abort(); }
void AesNiDecryptBlock(const uint32_t*, uint32_t, const uint8_t*, uint8_t*) { std::abort(); }
void AesNiDecryptCbc(const uint32_t*, uint32_t, uint8_t*, uint8_t*, size_t) { std::abort(); }
void Sha256CompressShaNi(uint32_t*, const uint8_t*, size_t) { std::abort(); }

}  // namespace updater::crypto_cpu
