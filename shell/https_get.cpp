/*
 * Performs one HTTPS GET with libcurl and returns the body of a 200 answer or a French failure
 * text. https_get checks the scheme itself, sets protocols, verification and time limits, then
 * passes a Transfer to on_body. on_body keeps bytes only under status 200 and refuses the chunk
 * that would pass max_bytes. Transfer::start runs once, at the first kept chunk or after an empty
 * transfer. failure_text turns curl's code into the text.
 */
#include "shell/https_get.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace vibrel::shell {

namespace {

struct Transfer {
  std::string body;
  std::size_t max_bytes;
  // Set only when on_body refuses a chunk for size, so failure_text can tell that from other write
  // errors.
  bool too_large = false;
  bool started = false;
  CURL* curl;
  const BodyProgress* progress;

  void start() {
    if (started) return;
    started = true;
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Capped at max_bytes so an announced length cannot reserve more than the limit; 0 or an
    // unknown length (-1) reserves nothing.
    if (length > 0) body.reserve(std::min<std::size_t>(static_cast<std::size_t>(length), max_bytes));
    if (progress && progress->start) {
      progress->start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
    }
  }
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  // Returning n accepts the chunk, so the transfer continues and the status is reported after it.
  if (status != 200) return n;  // an error page is not kept; the status says what went wrong
  // Checked before appending: with a 10-byte limit, 8 bytes held and a 3-byte chunk, 11 > 10
  // refuses it and the body stays at 8.
  if (t->body.size() + n > t->max_bytes) {
    t->too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t->start();
  t->body.append(data, n);
  if (t->progress && t->progress->chunk) t->progress->chunk(n);
  return n;
}

std::string failure_text(CURLcode code, const char* detail, const Transfer& t) {
  // The error buffer's text when curl wrote one, else the generic text for the code.
  const std::string why = *detail ? detail : curl_easy_strerror(code);
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "adresse refusée : seul HTTPS est permis";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
      return fmt::format("certificat du serveur refusé ({})", why);
    case CURLE_OPERATION_TIMEDOUT:
      return "le serveur ne répond plus (délai dépassé)";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return fmt::format("téléchargement interrompu après {} octets ({})", t.body.size(), why);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return fmt::format("serveur de mise à jour injoignable ({})", why);
    case CURLE_WRITE_ERROR:
      if (t.too_large) return fmt::format("réponse trop volumineuse (plus de {} octets)", t.max_bytes);
      [[fallthrough]];
    default:
      return fmt::format("échec de la connexion ({})", why);
  }
}

}  // namespace

Result<std::string> https_get(const std::string& url, const HttpsLimits& limits, const HttpsTrust& trust,
                              const BodyProgress* progress) {
  using R = Result<std::string>;
  // Said here, before curl, so that a plain address gets the same text
  // whatever curl's build supports.
  if (url.size() < 8 || !std::equal(url.begin(), url.begin() + 8, "https://", [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
      })) {
    return R::failure("adresse refusée : seul HTTPS est permis");
  }
  static std::once_flag global;
  // The once_flag makes curl_global_init run once per process, whichever thread calls first.
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return R::failure("échec de la connexion (libcurl ne démarre pas)");
  CURL* c = curl.get();
  Transfer transfer{{}, limits.max_bytes, false, false, c, progress};
  char detail[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!trust.test_authority.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, trust.test_authority.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connect_seconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.total_seconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "vibrel-sim");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) return R::failure(failure_text(code, detail, transfer));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) return R::failure(fmt::format("le serveur de mise à jour a répondu {}", status));
  // For an empty 200 body on_body never ran, so this still reports the announced length once.
  transfer.start();
  return std::move(transfer.body);
}

}  // namespace vibrel::shell
