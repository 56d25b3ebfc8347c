// The cipher's settings of the build (CMake cache variables QVR_CIPHER_M, QVR_CIPHER_A,
// QVR_CIPHER_N and QVR_DEFAULT_PASS_PHRASE). Archives are exchangeable only between builds that
// use the same four values.
#pragma once
#include <cstdint>

#if !defined(QVR_CIPHER_M) || !defined(QVR_CIPHER_A) || !defined(QVR_CIPHER_N) || \
    !defined(QVR_DEFAULT_PASS_PHRASE)
#error "the cipher settings come from the build (CMakeLists.txt)"
#endif

constexpr int32_t cipher_m = QVR_CIPHER_M;
constexpr int32_t cipher_a = QVR_CIPHER_A;
constexpr int32_t cipher_n = QVR_CIPHER_N;
constexpr const char* default_pass_phrase = QVR_DEFAULT_PASS_PHRASE;

static_assert(cipher_m >= 100000 && cipher_m <= 999999, "M has six digits");
static_assert(cipher_a >= 100000 && cipher_a <= 999999, "A has six digits");
static_assert(cipher_n >= 100000 && cipher_n <= 999999, "N has six digits");
