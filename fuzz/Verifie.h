#pragma once
// What every fuzz target shares: the libFuzzer entry point, and the check that makes a broken
// property a crash the fuzzer keeps (and the replay of the corpora a failing test).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille);

#define VERIFIE(condition)                                                                      \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: propriété violée : %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

namespace fuzz {

inline std::string texte(const std::uint8_t* donnees, std::size_t taille)
{
    return std::string(reinterpret_cast<const char*>(donnees), taille);
}

}  // namespace fuzz
