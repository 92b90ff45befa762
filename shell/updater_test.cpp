// The updater against a loopback HTTPS server of the test's own, whose
// certificate comes from a test authority made here with openssl; updates are
// signed here with throw-away minisign key pairs. Every refusal must leave the
// program file byte for byte as it was.
#include "shell/updater.hpp"

#include <gio/gio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "app/ordinary_user_test_support.hpp"
#include "shell/semver.hpp"

namespace vibrel::shell {
namespace {

namespace fs = std::filesystem;

// The server below shakes hands through GLib's TLS backend, which runs GnuTLS
// on worker threads behind locks that ThreadSanitizer cannot see: under it,
// only races inside those libraries are reported, so the network tests are
// left out there. The updater's own threads still run under it in the
// permission tests, which run its commands.
#if !defined(__SANITIZE_THREAD__)

std::string read_file(const fs::path& path) {
  // Reads the whole file as bytes; if the file cannot be opened the stream fails at once, the two
  // iterators are equal from the start, and the result is an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
  // The unnamed stream truncates any existing file, and it is flushed and closed at the end of
  // this statement, so the bytes are on disk before the next line reads or runs them.
  std::ofstream(path, std::ios::binary) << bytes;
}

void run(const std::string& command) {
  // The command runs inside a group under `set -e`, so the first failing step makes the whole
  // shell exit nonzero; its output is discarded and the failing command text is printed with the
  // assertion.
  ASSERT_EQ(std::system(("{ set -e; " + command + "; } >/dev/null 2>&1").c_str()), 0) << command;
}

std::string base64(const std::string& bytes) {
  // g_base64_encode returns a newly allocated, NUL-terminated string; it is copied into `out` and
  // then released with g_free.
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out = text;
  g_free(text);
  return out;
}

// How the server answers one path.
struct Route {
  // Whole sends the body with its Content-Length; NoLength omits the header, so the client learns
  // the end only when the connection closes; Truncated announces the full length but sends half
  // the body; Stall sends nothing at all.
  enum class Kind { Whole, NoLength, Truncated, Stall };
  Kind kind = Kind::Whole;
  std::string body;
};

// An HTTPS server on 127.0.0.1 only, one connection at a time, answering
// from a table of routes; it stops with the test.
class LoopbackHttps {
 public:
  LoopbackHttps(const fs::path& cert, const fs::path& key) {
    GError* error = nullptr;
    cert_ = g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), &error);
    if (!cert_) throw std::runtime_error(error->message);
    listener_ = g_socket_listener_new();
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the kernel choose a free port, so the two servers and parallel runs never clash.
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    if (!g_socket_listener_add_address(listener_, address, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr,
                                       &bound, &error)) {
      throw std::runtime_error(error->message);
    }
    // The address actually bound carries the chosen port, which url() puts into every address it
    // builds.
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    g_object_unref(address);
    g_object_unref(loopback);
    cancel_ = g_cancellable_new();
    // The thread starts last, once every member that serve() reads has been set.
    thread_ = std::thread([this] { serve(); });
  }

  ~LoopbackHttps() {
    // Cancelling wakes the serving thread from a blocked accept, handshake, read or write, so that
    // serve() returns and the join can finish.
    g_cancellable_cancel(cancel_);
    thread_.join();
    // The listener is closed only after the join, because the serving thread may still be using it
    // until then.
    g_socket_listener_close(listener_);
    g_object_unref(listener_);
    g_object_unref(cancel_);
    g_object_unref(cert_);
  }

  std::string url(const std::string& path) const { return fmt::format("https://127.0.0.1:{}{}", port_, path); }

  void route(const std::string& path, Route answer) {
    // Routes are changed from the test's thread while the serving thread looks them up, so both
    // sides take `mutex_`.
    std::lock_guard lock(mutex_);
    // A later route for the same path replaces the earlier one; the refusal cases reuse
    // "/f/latest.json" and "/f/file" this way.
    routes_[path] = std::move(answer);
  }

 private:
  void serve() {
    for (;;) {
      // Blocks until a client connects; each connection is answered in full before the next
      // accept, so a second client waits in the listen queue.
      GSocketConnection* connection = g_socket_listener_accept(listener_, nullptr, cancel_, nullptr);
      if (!connection) return;  // cancelled
      answer(G_IO_STREAM(connection));
      g_object_unref(connection);
    }
  }

  void answer(GIOStream* plain) {
    // Wraps the accepted plain stream in a server-side TLS stream that presents `cert_`.
    GIOStream* tls = g_tls_server_connection_new(plain, cert_, nullptr);
    if (!tls) return;
    if (!g_tls_connection_handshake(G_TLS_CONNECTION(tls), cancel_, nullptr)) {
      g_object_unref(tls);
      return;  // the client refused the certificate
    }
    GInputStream* in = g_io_stream_get_input_stream(tls);
    GOutputStream* out = g_io_stream_get_output_stream(tls);
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers; any request body is ignored, and a read
    // that fails or reaches the end stops the loop with whatever has arrived.
    while (request.find("\r\n\r\n") == std::string::npos) {
      gssize n = g_input_stream_read(in, buffer, sizeof buffer, cancel_, nullptr);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // For the request line "GET /f/file HTTP/1.1", `start` points just past the first space and
    // the path runs to the next space, giving "/f/file".
    const auto start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    // A path with no route gets the 404 head, and because the default route is Whole with an empty
    // body, nothing follows that head.
    Route route{Route::Kind::Whole, ""};
    std::string head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    {
      std::lock_guard lock(mutex_);
      // The route is copied while the lock is held, so the body can be sent after the lock is
      // released.
      if (auto it = routes_.find(path); it != routes_.end()) {
        route = it->second;
        // Without Content-Length, only the close at the end of answer() tells the client that the
        // body is complete.
        head = route.kind == Route::Kind::NoLength
                   ? "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"
                   : fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\nConnection: close\r\n\r\n", route.body.size());
      }
    }
    std::string sent = head;
    if (route.kind == Route::Kind::Truncated) {
      // The updater announces 22 bytes, because new_program is 22 bytes long, but only the first
      // 11 are sent; this is where the expected "interrompu après 11 octets" comes from.
      sent += route.body.substr(0, route.body.size() / 2);
    } else if (route.kind != Route::Kind::Stall) {
      sent += route.body;
    }
    // Reads and throws away data until the client closes, a read fails or the server is cancelled,
    // so the client's own timeout is what ends the exchange.
    if (route.kind == Route::Kind::Stall) {
      // Silent until the client gives up and hangs up.
      while (g_input_stream_read(in, buffer, sizeof buffer, cancel_, nullptr) > 0) {
      }
    } else {
      // Passing `cancel_` lets the destructor cut short a write that is blocked on a client that
      // stopped reading.
      g_output_stream_write_all(out, sent.data(), sent.size(), nullptr, cancel_, nullptr);
    }
    // Closing ends the TLS session and the socket, which marks the end of a NoLength body.
    g_io_stream_close(tls, nullptr, nullptr);
    g_object_unref(tls);
  }

  // Owned references, released in the destructor after the serving thread has stopped.
  GTlsCertificate* cert_ = nullptr;
  GSocketListener* listener_ = nullptr;
  // Shared with the serving thread; cancelling it is the only way serve() returns once it is
  // running.
  GCancellable* cancel_ = nullptr;
  guint16 port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  // Keyed by the exact request path, query included; guarded by `mutex_`.
  std::map<std::string, Route> routes_;
};

// The update itself: 22 bytes that print 0.0.11, while program_copy() writes a program that prints
// 0.0.10.
const std::string new_program = "#!/bin/sh\necho 0.0.11\n";

// Keys, certificates and the two servers, made once for the whole suite.
class UpdaterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array rather than
    // a literal.
    char pattern[] = "/tmp/vibrel-updater-XXXXXX";
    dir_ = mkdtemp(pattern);
    const std::string d = dir_.string();
    // P-256 EC keys written without a passphrase (-nodes), so no command waits for input.
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    run(fmt::format("cd {0}; openssl req -x509 {1} -keyout ca.key -out ca.pem -days 2 -subj /CN=test-authority", d, ec));
    run(fmt::format("cd {0}; openssl req -new {1} -keyout server.key -out server.csr -subj /CN=127.0.0.1; "
                    "printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext; "
                    "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
                    "-extfile san.ext -out server.pem",
                    d, ec));
    // Self-signed, with the same name and address as the good certificate: only its issuer
    // differs, so "foreign certificate" fails on trust alone.
    run(fmt::format("cd {0}; openssl req -x509 {1} -keyout rogue.key -out rogue.pem -days 2 -subj /CN=127.0.0.1 "
                    "-addext subjectAltName=IP:127.0.0.1",
                    d, ec));
    // -W writes secret keys without a password, so signing later needs no prompt; "other" is a
    // second key the updater must refuse.
    run(fmt::format("cd {0}; minisign -G -W -p maker.pub -s maker.key; minisign -G -W -p other.pub -s other.key", d));
    // The servers live on the heap behind static pointers so that they outlive every test in the
    // suite.
    server_ = new LoopbackHttps(dir_ / "server.pem", dir_ / "server.key");
    rogue_ = new LoopbackHttps(dir_ / "rogue.pem", dir_ / "rogue.key");
  }

  static void TearDownTestSuite() {
    // Each destructor stops and joins its thread; both run before the directory that holds their
    // certificates is removed.
    delete server_;
    delete rogue_;
    fs::remove_all(dir_);
  }

  // The text of a minisign signature of `bytes`, made by the minisign tool.
  static std::string sign(const std::string& bytes, const std::string& key, const std::string& comment,
                          const std::string& extra = "") {
    // Every call overwrites "payload" and "payload.minisig" in the suite folder, and the signature
    // text is read back before the next call can replace it.
    write_file(dir_ / "payload", bytes);
    // -t sets the trusted comment, quoted so its spaces stay one argument; `extra` takes "-l",
    // which signs the file itself instead of its hash.
    run(fmt::format("cd {}; minisign -S {} -s {}.key -m payload -x payload.minisig -t '{}'", dir_.string(), extra, key,
                    comment));
    return read_file(dir_ / "payload.minisig");
  }

  static std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
    // The same shape the updater reads: version, notes, pub_date, and under `platforms` an entry
    // for update_platform with the file's address and its signature text in Base64.
    return nlohmann::json{{"version", version},
                          {"notes", "corrections"},
                          {"pub_date", "2026-12-01T10:00:00Z"},
                          {"platforms", {{update_platform, {{"url", url}, {"signature", base64(signature)}}}}}}
        .dump();
  }

  // A copy of a program that reports its version, as the running program.
  fs::path program_copy() {
    // The counter gives every copy its own name within a test, so the looping tests never see a
    // file changed by an earlier round.
    fs::path program = dir_ / fmt::format("program-{}", ++copies_);
    write_file(program, "#!/bin/sh\necho 0.0.10\n");
    // Sets exactly rwx for the owner and clears all other bits, so the copy can be run but only by
    // its owner.
    fs::permissions(program, fs::perms::owner_all);
    return program;
  }

  static Updater updater_for(const std::string& endpoint, const fs::path& program,
                             std::size_t max_download = std::size_t{1} << 26) {
    UpdaterSettings settings;
    settings.endpoints = {endpoint};
    settings.pubkey = base64(read_file(dir_ / "maker.pub"));
    settings.trust.test_authority = (dir_ / "ca.pem").string();
    // Both sets of limits are much tighter than the settings' defaults, so the stalled download
    // fails within seconds.
    settings.manifest_limits = {2, 1, 10, 1 << 20};
    settings.download_limits = {2, 1, 10, max_download};
    // The running version, "0.0.10", matches what program_copy() writes; the image's argument list
    // is the program path alone, which restart() runs.
    return Updater(settings, "0.0.10", ProgramImage{program, {program.string()}});
  }

  // Offers version 0.0.11, signed, under `tag` on the server; gives the manifest's address.
  static std::string offer_new_program(const std::string& tag) {
    // Everything is put under `tag`, so each test has its own paths on the shared server.
    server_->route(tag + "/file", {Route::Kind::Whole, new_program});
    server_->route(tag + "/latest.json",
                   {Route::Kind::Whole, manifest("0.0.11", server_->url(tag + "/file"),
                                                 sign(new_program, "maker", "vibrel-sim version:0.0.11"))});
    return server_->url(tag + "/latest.json");
  }

  static inline fs::path dir_;
  static inline LoopbackHttps* server_ = nullptr;
  static inline LoopbackHttps* rogue_ = nullptr;
  int copies_ = 0;
};

const std::string nothing_downloaded = "aucune mise à jour téléchargée et vérifiée : télécharger d'abord";

// The reason of a refusal, or "" when the step was done.
std::string refusal(const Result<void>& done) { return done ? "" : done.error(); }

// The downloads kept beside `program`, waiting to be installed.
std::vector<fs::path> kept_beside(const fs::path& program) {
  // Any name that starts with "<program file name>.update-" counts as a kept download, whatever
  // follows.
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(program.parent_path())) {
    if (entry.path().filename().string().starts_with(program.filename().string() + ".update-")) {
      kept.push_back(entry.path());
    }
  }
  return kept;
}

TEST_F(UpdaterTest, ANewerSignedUpdateInstallsAndTheRestartedProgramReportsItsVersion) {
  // Runs once with a sized response and once with a NoLength one; the NoLength round also uses a
  // legacy (-l) signature.
  for (Route::Kind kind : {Route::Kind::Whole, Route::Kind::NoLength}) {
    const std::string tag = kind == Route::Kind::Whole ? "/good" : "/unsized";
    server_->route(tag + "/file", {kind, new_program});
    server_->route(tag + "/latest.json",
                   {Route::Kind::Whole, manifest("0.0.11", server_->url(tag + "/file"),
                                                 // both forms: the file's hash, and the file itself
                                                 sign(new_program, "maker", "vibrel-sim version:0.0.11",
                                                      kind == Route::Kind::Whole ? "" : "-l"))});
    const fs::path program = program_copy();
    Updater updater = updater_for(server_->url(tag + "/latest.json"), program);
    auto offer = updater.check();
    ASSERT_TRUE(offer) << offer.error();
    ASSERT_TRUE(*offer);
    EXPECT_EQ((*offer)->version, "0.0.11");
    EXPECT_EQ((*offer)->current_version, "0.0.10");
    EXPECT_EQ((*offer)->notes, "corrections");

    std::vector<std::string> events;
    std::size_t received = 0;
    // `start` records the announced total if there is one, `chunk` sums the received lengths, and
    // `end` records the end.
    DownloadEvents progress{[&](std::optional<std::uint64_t> total) {
                              events.push_back(total ? fmt::format("start {}", *total) : "start");
                            },
                            [&](std::size_t n) { received += n; },
                            [&] { events.push_back("end"); }};
    const Result<void> installed = updater.download_and_install(progress);
    ASSERT_TRUE(installed) << installed.error();
    // A Whole response sends Content-Length 22, giving "start 22"; NoLength has no total, giving a
    // plain "start".
    const std::string announced = kind == Route::Kind::Whole ? fmt::format("start {}", new_program.size()) : "start";
    EXPECT_EQ(events, (std::vector<std::string>{announced, "end"}));
    EXPECT_EQ(received, new_program.size());
    EXPECT_EQ(read_file(program), new_program);
    // The installed file has to keep its owner execute bit, or the restart below could not run it.
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    // The restart replaces the process: run it in a child whose output we read.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    std::fflush(stdout);  // or the child would send our own buffered output first
    // The child replaces itself with the installed program; if restart() returns, the child exits
    // with 127 and writes nothing.
    pid_t child = fork();
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      updater.restart();
      // _exit skips the parent's exit handlers and test teardown, which would otherwise run a
      // second time in the child.
      _exit(127);
    }
    // The parent closes its write end, so the read below sees end of file if the child dies
    // without writing.
    close(out[1]);
    char reported[64] = {};
    ASSERT_GT(read(out[0], reported, sizeof reported - 1), 0);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(std::string(reported), "0.0.11\n");
  }
}

TEST_F(UpdaterTest, NoOfferUnlessTheVersionIsNewer) {
  // An equal version, an older one, a prerelease of 0.0.10 (which ranks below it) and 0.0.10 with
  // build metadata (which ranks equal): none of them is newer.
  for (const char* version : {"0.0.10", "0.0.9", "0.0.10-rc.1", "0.0.10+build.7"}) {
    server_->route("/same/latest.json",
                   {Route::Kind::Whole, manifest(version, server_->url("/same/file"),
                                                 sign(new_program, "maker", fmt::format("version:{}", version)))});
    Updater updater = updater_for(server_->url("/same/latest.json"), program_copy());
    auto offer = updater.check();
    ASSERT_TRUE(offer) << offer.error();
    EXPECT_FALSE(*offer) << version;
    // With no offer kept, download_and_install is refused before any network access.
    const Result<void> installed = updater.download_and_install({});
    ASSERT_FALSE(installed) << version;
    EXPECT_EQ(installed.error(), "aucune mise à jour proposée : vérifier d'abord");
  }
}

TEST_F(UpdaterTest, RefusalsSayWhyAndLeaveTheProgramUntouched) {
  // One valid signature, reused by several of the cases below.
  const std::string good_sig = sign(new_program, "maker", "vibrel-sim version:0.0.11");
  std::string forged_comment = good_sig;
  // Replaces the first "0.0.11", the one in the trusted comment, without signing again, so the
  // signature over that comment no longer matches.
  forged_comment.replace(forged_comment.find("0.0.11"), 6, "0.0.12");
  std::string tampered = new_program;
  // Flips the low bit of byte 12, the "h" of "echo", which becomes "i"; the length stays 22, so
  // only the signature check can catch the change.
  tampered[12] ^= 1;
  const std::string plain_url = fmt::format("http{}", server_->url("/f/file").substr(5));
  struct Case {
    const char* name;
    std::string manifest;
    Route file;
    bool rogue = false;         // served with a certificate the test authority did not sign
    bool plain_endpoint = false;
    const char* error;  // the start of the text
    std::size_t max_download = std::size_t{1} << 26;
  };
  const auto man = [&](const std::string& sig, const std::string& url = "") {
    return manifest("0.0.11", url.empty() ? server_->url("/f/file") : url, sig);
  };
  // The platform entry has no "signature" field.
  std::string unsigned_manifest = nlohmann::json{
      {"version", "0.0.11"}, {"platforms", {{update_platform, {{"url", server_->url("/f/file")}}}}}}.dump();
  // The only entry is for another platform, so the lookup for linux-x86_64 finds nothing.
  std::string other_platform = nlohmann::json{
      {"version", "0.0.11"}, {"platforms", {{"windows-x86_64", {{"url", "https://x/y"}, {"signature", "s"}}}}}}.dump();
  const Route whole{Route::Kind::Whole, new_program};
  // "version:0.0.111" checks that the version must match as a whole word rather than as a prefix;
  // the cap of 16 bytes sits below the 22 bytes served.
  const Case cases[] = {
      {"no signature", unsigned_manifest, whole, false, false, "mise à jour refusée : elle n'est pas signée"},
      {"tampered byte", man(good_sig), {Route::Kind::Whole, tampered}, false, false,
       "signature invalide : le fichier téléchargé n'est pas celui qui a été signé"},
      {"another key", man(sign(new_program, "other", "version:0.0.11")), whole, false, false,
       "mise à jour signée par une autre clé que celle du fabricant"},
      {"bad global signature", man(forged_comment), whole, false, false,
       "commentaire de confiance de la signature falsifié"},
      {"another version", man(sign(new_program, "maker", "vibrel-sim version:0.0.9")), whole, false, false,
       "mise à jour refusée : sa signature ne porte pas la version 0.0.11"},
      {"legacy signature of another version", man(sign(new_program, "maker", "version:0.0.111", "-l")), whole,
       false, false, "mise à jour refusée : sa signature ne porte pas la version 0.0.11"},
      {"plain HTTP manifest", man(good_sig), whole, false, true, "adresse refusée : seul HTTPS est permis"},
      {"plain HTTP download", man(good_sig, plain_url), whole, false, false, "adresse refusée : seul HTTPS est permis"},
      {"foreign certificate", man(good_sig), whole, true, false, "certificat du serveur refusé"},
      {"truncated download", man(good_sig), {Route::Kind::Truncated, new_program}, false, false,
       "téléchargement interrompu après 11 octets"},
      {"stalled download", man(good_sig), {Route::Kind::Stall, ""}, false, false,
       "le serveur ne répond plus (délai dépassé)"},
      {"oversized download", man(good_sig), whole, false, false, "réponse trop volumineuse (plus de 16 octets)", 16},
      {"malformed manifest", R"({"version": "0.0.11", "platforms": )", whole, false, false,
       "manifeste de mise à jour illisible : ce n'est pas un objet JSON"},
      {"unversioned manifest", R"({"version": "onze", "platforms": {}})", whole, false, false,
       "manifeste de mise à jour illisible : version « onze » invalide"},
      {"unknown platform", other_platform, whole, false, false,
       "aucune mise à jour pour cette plate-forme (linux-x86_64)"},
  };
  // In one step, and in two: the download refuses what the one step refuses,
  // and keeps nothing that the install could then put in place.
  for (const bool two_steps : {false, true}) {
    // Each case gets a fresh program copy and a fresh updater, so nothing carries over from one
    // case to the next.
    for (const auto& c : cases) {
      LoopbackHttps& host = c.rogue ? *rogue_ : *server_;
      host.route("/f/latest.json", {Route::Kind::Whole, c.manifest});
      host.route("/f/file", c.file);
      std::string endpoint = host.url("/f/latest.json");
      // Turns the manifest address into plain HTTP while keeping its host, port and path.
      if (c.plain_endpoint) endpoint = "http" + endpoint.substr(5);
      const fs::path program = program_copy();
      const std::string before = read_file(program);
      Updater updater = updater_for(endpoint, program, c.max_download);
      std::string error;
      auto offer = updater.check();
      // Errors in the manifest, its address or the certificate end at check(); the others come
      // from the download.
      if (!offer) {
        error = offer.error();
      } else if (*offer) {
        error = refusal(two_steps ? updater.download({}) : updater.download_and_install({}));
      }
      // Only the start of the text is compared, because some messages go on with details.
      EXPECT_TRUE(error.starts_with(c.error)) << c.name << ": " << error;
      if (two_steps) {
        // In two steps, a failed download must leave nothing that install() could use.
        EXPECT_EQ(refusal(updater.install()), nothing_downloaded) << c.name;
      }
      EXPECT_EQ(read_file(program), before) << c.name;
      // No file anywhere in the suite folder may carry a kept-download name after a refusal.
      for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find(".update-"), std::string::npos) << c.name;
      }
    }
  }
}

TEST_F(UpdaterTest, InTwoStepsTheVerifiedDownloadIsKeptBesideTheProgramUntilInstalled) {
  const std::string endpoint = offer_new_program("/steps");
  const fs::path program = program_copy();
  const std::string before = read_file(program);
  Updater updater = updater_for(endpoint, program);
  // Before a check, install has nothing and download has no offer to fetch.
  EXPECT_EQ(refusal(updater.install()), nothing_downloaded);
  EXPECT_EQ(refusal(updater.download({})), "aucune mise à jour proposée : vérifier d'abord");
  auto offer = updater.check();
  ASSERT_TRUE(offer && *offer);
  EXPECT_EQ(refusal(updater.install()), nothing_downloaded);

  std::vector<std::string> events;
  DownloadEvents progress{[&](std::optional<std::uint64_t> total) {
                            events.push_back(total ? fmt::format("start {}", *total) : "start");
                          },
                          {},
                          [&] { events.push_back("end"); }};
  // Downloaded twice: the second replaces the first.
  for (int round = 0; round < 2; ++round) {
    // In each round exactly one kept file must remain, so the second download has to remove the
    // first one.
    ASSERT_EQ(refusal(updater.download(progress)), "");
    const auto kept = kept_beside(program);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read_file(kept[0]), new_program);
    EXPECT_EQ(read_file(program), before) << "a download alone installs nothing";
  }
  const std::string announced = fmt::format("start {}", new_program.size());
  // The server sends a Content-Length, so every start carries the total of 22.
  EXPECT_EQ(events, (std::vector<std::string>{announced, "end", announced, "end"}));

  // A download that fails drops the one kept before it.
  std::string tampered = new_program;
  tampered[12] ^= 1;
  // The next download gets tampered bytes, so its verification fails.
  server_->route("/steps/file", {Route::Kind::Whole, tampered});
  EXPECT_EQ(refusal(updater.download({})), "signature invalide : le fichier téléchargé n'est pas celui qui a été signé");
  // The failed download also removed the copy kept by the second round.
  EXPECT_TRUE(kept_beside(program).empty());
  EXPECT_EQ(refusal(updater.install()), nothing_downloaded);
  EXPECT_EQ(read_file(program), before);

  server_->route("/steps/file", {Route::Kind::Whole, new_program});
  ASSERT_EQ(refusal(updater.download({})), "");
  // Installing moves the kept file into the program's place, so none remains afterwards.
  ASSERT_EQ(refusal(updater.install()), "");
  EXPECT_EQ(read_file(program), new_program);
  EXPECT_EQ(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_TRUE(kept_beside(program).empty());
  EXPECT_EQ(refusal(updater.install()), nothing_downloaded) << "a download installs once";
}

// The kept file is installed only if it still holds the bytes that were
// verified; and a download never installed does not outlive the updater.
TEST_F(UpdaterTest, AKeptDownloadChangedSinceItsVerificationIsRefusedAndRemoved) {
  const std::string endpoint = offer_new_program("/changed");
  const fs::path program = program_copy();
  const std::string before = read_file(program);
  {
    Updater updater = updater_for(endpoint, program);
    auto offer = updater.check();
    ASSERT_TRUE(offer && *offer);
    ASSERT_EQ(refusal(updater.download({})), "");
    const auto kept = kept_beside(program);
    ASSERT_EQ(kept.size(), 1u);
    // Halves the kept file after it was verified, so its digest no longer matches the one
    // recorded.
    fs::resize_file(kept[0], new_program.size() / 2);
    EXPECT_EQ(refusal(updater.install()), "mise à jour refusée : le fichier téléchargé a changé depuis sa vérification");
    EXPECT_EQ(read_file(program), before);
    EXPECT_TRUE(kept_beside(program).empty());
    EXPECT_EQ(refusal(updater.install()), nothing_downloaded);

    // Leaves one kept download in place for the destructor to remove when the block ends.
    ASSERT_EQ(refusal(updater.download({})), "");
    EXPECT_EQ(kept_beside(program).size(), 1u);
  }
  // The updater's destructor removed the download that was never installed.
  EXPECT_TRUE(kept_beside(program).empty());
  EXPECT_EQ(read_file(program), before);
}

TEST_F(UpdaterTest, ADownloadIntoAFolderTheUserCannotWriteKeepsNothing) {
  const std::string endpoint = offer_new_program("/locked");
  // The ordinary user may reach the suite's folder and read the test
  // authority, but not write beside the program.
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  const fs::path program = locked / "program";
  write_file(program, "#!/bin/sh\necho 0.0.10\n");
  // The parent folder may be entered by anyone, and the locked folder may be read and entered but
  // written by no one.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string before = read_file(program);
  {
    // While `as_user` lives, the updater's steps run under testing::AsOrdinaryUser.
    testing::AsOrdinaryUser as_user;
    Updater updater = updater_for(endpoint, program);
    auto offer = updater.check();
    ASSERT_TRUE(offer) << offer.error();
    ASSERT_TRUE(*offer);
    EXPECT_EQ(refusal(updater.download({})),
              fmt::format("installation impossible (écriture dans {}) : Permission denied", locked.string()));
    EXPECT_EQ(refusal(updater.install()), nothing_downloaded);
  }
  EXPECT_EQ(read_file(program), before);
  EXPECT_TRUE(kept_beside(program).empty());
  // Gives the owner write access to the folder again before the suite removes it.
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(UpdaterTest, WhileADownloadRunsNoOtherStepStarts) {
  const std::string endpoint = offer_new_program("/busy");
  const fs::path program = program_copy();
  Updater updater = updater_for(endpoint, program);
  auto offer = updater.check();
  ASSERT_TRUE(offer && *offer);
  // The download holds at its first byte until the other steps have been tried.
  std::promise<void> started, release;
  std::future<void> released = release.get_future();
  DownloadEvents held{[&](std::optional<std::uint64_t>) {
                        // Blocks the downloading thread inside download(), with the download
                        // marked as running.
                        started.set_value();
                        released.wait();
                      },
                      {},
                      {}};
  Result<void> first;
  // `first` is written by the other thread and read only after the join.
  std::thread downloading([&] { first = updater.download(held); });
  started.get_future().wait();
  EXPECT_EQ(refusal(updater.download({})), "une mise à jour est déjà en cours");
  EXPECT_EQ(refusal(updater.install()), "une mise à jour est déjà en cours");
  EXPECT_EQ(refusal(updater.download_and_install({})), "une mise à jour est déjà en cours");
  release.set_value();
  downloading.join();
  ASSERT_TRUE(first) << first.error();
  // Once the held download finishes, its kept file installs normally.
  ASSERT_EQ(refusal(updater.install()), "");
  EXPECT_EQ(read_file(program), new_program);
}

#endif  // !defined(__SANITIZE_THREAD__)

TEST(SemVer, OrdersByPrecedence) {
  // Each version ranks strictly below the next.
  const char* ascending[] = {"0.0.9",       "0.0.10-alpha",      "0.0.10-alpha.1", "0.0.10-alpha.beta",
                             "0.0.10-beta", "0.0.10-beta.2",     "0.0.10-beta.11", "0.0.10-rc.1",
                             "0.0.10",      "0.1.0",             "1.0.0",          "10.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    // Each neighbouring pair is compared: numeric identifiers compare as numbers (beta.2 below
    // beta.11), numeric below alphanumeric (alpha.1 below alpha.beta), and a prerelease below its
    // release.
    auto a = parse_semver(ascending[i]), b = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(a && b) << ascending[i];
    EXPECT_TRUE(*a < *b) << ascending[i] << " < " << ascending[i + 1];
  }
  // Build metadata is ignored when versions are compared.
  EXPECT_TRUE(*parse_semver("1.2.3+build.5") == *parse_semver("1.2.3"));
  // Refused: missing or extra parts, leading zeros, an empty prerelease or build, a numeric
  // prerelease with a leading zero, a "v" prefix, an empty part, and a number too large to hold.
  for (const char* bad : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "v1.2.3", "1..3",
                          "1.2.3+", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semver(bad)) << bad;
  }
}

}  // namespace
}  // namespace vibrel::shell
