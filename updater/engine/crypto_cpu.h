// The cipher's and the digest's paths on the processor's own instructions,
// each in a unit of its own (aes_aesni.cc, sha256_shani.cc) so that no
// header carries intrinsics. Callers choose them only for a processor that
// has the instructions (qel::UsableCpuFeatures()); the table-driven cipher
// and the portable compression stay the fallback. Internal to the engine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace updater::crypto_cpu {

// AES-NI for 128-bit blocks. `keys` holds the rounds + 1 round keys of four
// words each, as AesContext keeps them (the bytes of each round key in
// order): encrypt_keys for encryption, decrypt_keys (the equivalent inverse
// cipher's) for decryption.
void AesNiEncryptBlock(const uint32_t* keys, uint32_t rounds, const uint8_t* input,
                       uint8_t* output);
void AesNiDecryptBlock(const uint32_t* keys, uint32_t rounds, const uint8_t* input,
                       uint8_t* output);
// CBC decryption of `blocks` 16-byte blocks in place, eight in flight;
// `chain` holds the cipher block before the first and receives the last.
void AesNiDecryptCbc(const uint32_t* keys, uint32_t rounds, uint8_t* chain, uint8_t* data,
                     size_t blocks);

// SHA-256 compression of `count` 64-byte blocks on the SHA extensions.
void Sha256CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count);

}  // namespace updater::crypto_cpu
