#pragma once
// SHA-1 digests everyone agrees on (the standard's vectors and a few of the
// game's own kinds of input), in Base64 as the saved data keeps them. One
// table for the desktop's digest (CryptoTest) and the browser's
// (web/NodeCheck.cpp, run under node), so both give the same signatures.

#include <string>
#include <vector>

struct Sha1KnownAnswer {
  std::string text;
  std::string base64;
};

inline std::vector<Sha1KnownAnswer> Sha1KnownAnswers() {
  std::string bytes;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) bytes += char(b);
  return {
      {"", "2jmj7l5rSw0yVb/vlWAYkK/YBwk="},
      {"abc", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "hJg+RBw70m66rkqh+VEp5eVGcPE="},
      {"12345678", "fCIvspJ9goryL1khNOiTJIBjfA0="},
      {std::string(1000000, 'a'), "NKqXPNTE2qT2Husr260nMWU0AW8="},  // many blocks
      {bytes, "rComTI7B9CMqQIVOgjm8Oml6sdI="},                      // every byte value, zeros included
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, ni\xC3\xB1o", "aNGArF/tuXNCcnRe9w/gQ1+Q8e0="},
  };
}
