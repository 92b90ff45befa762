/*
 * Checks minisign keys and signatures with libsodium, taking each as the Base64 text of the whole
 * minisign file. Both entry points decode that text and split it with lines_of. They then check
 * the line count and comment prefixes, and decode the inner Base64 lines to exact sizes and
 * two-byte algorithm tags before any cryptography runs. verify_minisign checks the file's Ed25519
 * signature first, then the global signature over that signature and the trusted comment, and
 * gives the comment only when both hold.
 */
#include "shell/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace vibrel::shell {

namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";
constexpr std::string_view legacy_algorithm = "Ed";     // Ed25519 over the file itself
constexpr std::string_view prehashed_algorithm = "ED";  // Ed25519 over its BLAKE2b-512 hash

// Decodes standard padded Base64 and refuses the text unless every character is consumed;
// text.size() / 4 * 3 + 3 bytes bound the output (12 characters give at most 9 bytes), and the
// buffer is trimmed to the decoded length.
std::optional<std::string> from_base64(std::string_view text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// Splits on '\n' and drops one trailing '\r' per line; a final newline adds no empty line, so
// "a\nb\n" gives two lines while "a\n\nb" gives three.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

Result<MinisignKey> read_minisign_key(std::string_view key_file_base64) {
  if (sodium_init() < 0) return Result<MinisignKey>::failure("libsodium ne démarre pas");
  static const std::string unreadable = "clé publique de mise à jour illisible";
  auto file = from_base64(key_file_base64);
  if (!file) return Result<MinisignKey>::failure(unreadable);
  auto lines = lines_of(*file);
  if (lines.size() != 2 || !lines[0].starts_with(untrusted_prefix)) return Result<MinisignKey>::failure(unreadable);
  auto key = from_base64(lines[1]);
  MinisignKey out;
  // A key decodes to 42 bytes: the tag "Ed", the 8-byte key id, then the 32-byte Ed25519 public
  // key; the prehashed tag is not accepted here.
  if (!key || key->size() != 2 + out.id.size() + out.key.size() || !key->starts_with(legacy_algorithm)) {
    return Result<MinisignKey>::failure(unreadable);
  }
  std::copy_n(key->begin() + 2, out.id.size(), out.id.begin());
  std::copy_n(key->begin() + 2 + out.id.size(), out.key.size(), out.key.begin());
  return out;
}

Result<std::string> verify_minisign(const MinisignKey& key, std::string_view signature_file_base64,
                                    std::string_view data) {
  using R = Result<std::string>;
  if (sodium_init() < 0) return R::failure("libsodium ne démarre pas");
  static const std::string unreadable = "signature de la mise à jour illisible";
  auto file = from_base64(signature_file_base64);
  if (!file) return R::failure(unreadable);
  auto lines = lines_of(*file);
  // The second line holds the Base64 signature and the fourth the Base64 global signature.
  if (lines.size() != 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix)) {
    return R::failure(unreadable);
  }
  auto signature = from_base64(lines[1]);
  auto global = from_base64(lines[3]);
  constexpr std::size_t id_size = sizeof MinisignKey::id;
  // A signature decodes to 74 bytes (2 tag, 8 key id, 64 Ed25519) and the global signature to
  // exactly 64.
  if (!signature || signature->size() != 2 + id_size + crypto_sign_BYTES || !global ||
      global->size() != crypto_sign_BYTES) {
    return R::failure(unreadable);
  }
  const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  if (algorithm != legacy_algorithm && algorithm != prehashed_algorithm) return R::failure(unreadable);
  // The key id sits right after the tag, and a mismatch gets its own text, apart from a bad
  // signature.
  if (!std::equal(key.id.begin(), key.id.end(), bytes(*signature) + 2)) {
    return R::failure("mise à jour signée par une autre clé que celle du fabricant");
  }
  const unsigned char* ed25519 = bytes(*signature) + 2 + id_size;

  int checked;
  if (algorithm == prehashed_algorithm) {
    // The prehashed form signs the 64-byte unkeyed BLAKE2b digest of the whole data rather than
    // the data itself.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, bytes(data), data.size(), nullptr, 0);
    checked = crypto_sign_verify_detached(ed25519, hash, sizeof hash, key.key.data());
  } else {
    checked = crypto_sign_verify_detached(ed25519, bytes(data), data.size(), key.key.data());
  }
  if (checked != 0) return R::failure("signature invalide : le fichier téléchargé n'est pas celui qui a été signé");

  // The trusted comment is signed together with the file's signature.
  const std::string_view comment = lines[2].substr(trusted_prefix.size());
  // The global signature covers the 64 bytes of the file's signature followed by the comment text
  // without its prefix.
  std::string signed_comment(reinterpret_cast<const char*>(ed25519), crypto_sign_BYTES);
  signed_comment += comment;
  if (crypto_sign_verify_detached(bytes(*global), bytes(signed_comment), signed_comment.size(), key.key.data()) != 0) {
    return R::failure("commentaire de confiance de la signature falsifié");
  }
  return std::string(comment);
}

}  // namespace vibrel::shell
