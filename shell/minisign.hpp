#pragma once
// Minisign signatures, checked with libsodium. Both the public key and a
// signature travel as the Base64 text of their minisign file: the key file
// holds an untrusted comment and the key (algorithm, key id, Ed25519 key); the
// signature file an untrusted comment, the signature (algorithm, key id,
// Ed25519 signature of the file, or of its BLAKE2b-512 hash in the prehashed
// form), a trusted comment and a global signature over the signature and that
// comment.

#include <array>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vibrel::shell {

struct MinisignKey {
  std::array<unsigned char, 8> id;
  std::array<unsigned char, 32> key;
};

Result<MinisignKey> read_minisign_key(std::string_view key_file_base64);

// Checks that `data` was signed with `key` and that the trusted comment is the
// signer's; gives that comment.
Result<std::string> verify_minisign(const MinisignKey& key, std::string_view signature_file_base64,
                                    std::string_view data);

}  // namespace vibrel::shell
