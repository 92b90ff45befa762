// Verifying a downloaded update of 50 MB against the built-in key: the key id,
// the Ed25519 signature of the file's BLAKE2b-512 hash (minisign's prehashed
// form) and the global signature over the trusted comment. Target: under 0.5 s.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <string>

#include "shell/minisign.hpp"

namespace vibrel::shell {
namespace {

// Encodes raw bytes as standard padded Base64, the form both minisign files and their wrappers
// take here.
std::string base64(const std::string& bytes) {
  // The length libsodium reports includes a trailing NUL, so the string starts one byte longer
  // than the text.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating zero
  return out;
}

void BM_VerifyDownload50MB(benchmark::State& state) {
  if (sodium_init() < 0) return state.SkipWithError("libsodium");
  // Random content of 50,000,000 bytes, all of which each verification must hash.
  std::string download(50'000'000, '\0');
  randombytes_buf(download.data(), download.size());
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  // Eight bytes, minisign's key id length; the key and the signature carry the same id, so the id
  // check passes.
  const std::string id = "12345678";
  const std::string key_file =
      "untrusted comment: bench key\n" + base64("Ed" + id + std::string(reinterpret_cast<char*>(pk), sizeof pk)) + "\n";

  unsigned char hash[crypto_generichash_BYTES_MAX];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(download.data()), download.size(),
                     nullptr, 0);
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, hash, sizeof hash, sk);
  const std::string comment = "vibrel-sim version:0.0.11";
  // The global signature covers the file signature followed by the trusted comment text.
  const std::string signed_comment = signature + comment;
  std::string global(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(global.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(), sk);
  const std::string signature_file = "untrusted comment: bench\n" + base64("ED" + id + signature) +
                                     "\ntrusted comment: " + comment + "\n" + base64(global) + "\n";

  // The key goes in as Base64 of the whole key file, the form the built-in configuration stores;
  // the signature file is wrapped the same way.
  auto key = read_minisign_key(base64(key_file));
  if (!key) return state.SkipWithError(key.error().c_str());
  const std::string signature_base64 = base64(signature_file);
  for (auto _ : state) {
    auto verified = verify_minisign(*key, signature_base64, download);
    if (!verified) return state.SkipWithError(verified.error().c_str());
    benchmark::DoNotOptimize(verified);
  }
  // For example, 10 iterations count 500,000,000 bytes, so the report shows throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * download.size()));
}
BENCHMARK(BM_VerifyDownload50MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vibrel::shell
