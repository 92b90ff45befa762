/*
 * Reads update manifests, then downloads, verifies and installs the offered program. `check`
 * fetches a manifest and stores the resulting offer in `offer_`. `download_then` requires that
 * offer, sets `busy_`, verifies the signature and the version through `download_verified`, and
 * then writes the file beside the program with its digest in `kept_`. `install_kept` re-checks
 * that digest before renaming the file over the program. `mutex_` guards `offer_`, `busy_` and
 * `kept_`, and the calls must run in the order check, download, install.
 */
#include "shell/updater.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "shell/minisign.hpp"
#include "shell/semver.hpp"

namespace vibrel::shell {

namespace {

using Offered = Result<std::optional<UpdateOffer>>;

constexpr const char* update_under_way = "une mise à jour est déjà en cours";

Offered unreadable(std::string_view why) {
  return Offered::failure(fmt::format("manifeste de mise à jour illisible : {}", why));
}

// Returns a pointer into `object`, or null when the key is absent or not a string. The pointer is
// valid only while `object` lives.
const std::string* text_member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

Offered read_manifest(std::string_view manifest, const std::string& current_version) {
  auto json = nlohmann::json::parse(manifest, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return unreadable("ce n'est pas un objet JSON");
  const std::string* version = text_member(json, "version");
  if (!version) return unreadable("version absente");
  auto offered = parse_semver(*version);
  if (!offered) return unreadable(fmt::format("version « {} » invalide", *version));
  auto running = parse_semver(current_version);
  // If the running version does not parse, no comparison is made and any valid offered version is
  // offered. Running "1.2.0" is given no offer for "1.2.0" or for "1.2.0-rc.1".
  if (running && *offered <= *running) return std::optional<UpdateOffer>();

  auto platforms = json.find("platforms");
  if (platforms == json.end() || !platforms->is_object()) return unreadable("liste des plates-formes absente");
  auto entry = platforms->find(update_platform);
  if (entry == platforms->end()) {
    return Offered::failure(fmt::format("aucune mise à jour pour cette plate-forme ({})", update_platform));
  }
  if (!entry->is_object()) return unreadable(fmt::format("entrée {} invalide", update_platform));
  const std::string* url = text_member(*entry, "url");
  if (!url) return unreadable("adresse de téléchargement absente");
  const std::string* signature = text_member(*entry, "signature");
  // An empty signature counts the same as a missing one.
  if (!signature || signature->empty()) return Offered::failure("mise à jour refusée : elle n'est pas signée");

  UpdateOffer offer{*version, current_version, "", "", *url, *signature};
  if (const std::string* notes = text_member(json, "notes")) offer.notes = *notes;
  if (const std::string* date = text_member(json, "pub_date")) offer.date = *date;
  return std::optional<UpdateOffer>(std::move(offer));
}

// The signed comment must contain "version:<version>" as a whole word delimited by space or tab.
// For 1.2.0, "file:x version:1.2.0" matches, but "version:1.2.0-rc" and "xversion:1.2.0" do not.
bool names_version(std::string_view trusted_comment, std::string_view version) {
  const std::string word = fmt::format("version:{}", version);
  std::size_t at = 0;
  while ((at = trusted_comment.find(word, at)) != std::string_view::npos) {
    const std::size_t end = at + word.size();
    const bool starts = at == 0 || trusted_comment[at - 1] == ' ' || trusted_comment[at - 1] == '\t';
    const bool ends = end == trusted_comment.size() || trusted_comment[end] == ' ' || trusted_comment[end] == '\t';
    if (starts && ends) return true;
    // The search resumes past this occurrence, so a later delimited one can still match.
    at = end;
  }
  return false;
}

Updater::Updater(UpdaterSettings settings, std::string current_version, ProgramImage program)
    : settings_(std::move(settings)), current_version_(std::move(current_version)), program_(std::move(program)) {}

// A download kept but never installed is removed along with the updater.
Updater::~Updater() { drop_download(); }

Offered Updater::check() {
  if (settings_.endpoints.empty()) return Offered::failure("aucun serveur de mise à jour n'est configuré");
  std::string error;
  // Endpoints are tried in order, and a failed fetch moves on with only the last error kept. The
  // first body fetched decides the result, even when it is unreadable.
  for (const auto& endpoint : settings_.endpoints) {
    auto body = https_get(endpoint, settings_.manifest_limits, settings_.trust);
    if (!body) {
      error = body.error();
      continue;
    }
    auto offer = read_manifest(*body, current_version_);
    // A successful result replaces `offer_`, so "no newer version" clears it and a following
    // download is refused.
    if (offer) {
      std::lock_guard lock(mutex_);
      offer_ = *offer;
    }
    return offer;
  }
  return Offered::failure(error);
}

Result<std::string> Updater::download_verified(const UpdateOffer& offer, const DownloadEvents& events) const {
  using R = Result<std::string>;
  // The key is read first, so a bad key fails before any bytes are fetched.
  auto key = read_minisign_key(settings_.pubkey);
  if (!key) return key.take_error();
  BodyProgress progress{events.start, events.chunk};
  auto bytes = https_get(offer.url, settings_.download_limits, settings_.trust, &progress);
  if (!bytes) return bytes.take_error();
  // `end` fires only after a complete body and before verification; a failed fetch sends no end
  // event.
  if (events.end) events.end();
  auto comment = verify_minisign(*key, offer.signature, *bytes);
  if (!comment) return comment.take_error();
  // This refuses a validly signed file whose signature names another version than the one offered.
  if (!names_version(*comment, offer.version)) {
    return R::failure(fmt::format("mise à jour refusée : sa signature ne porte pas la version {}", offer.version));
  }
  return bytes;
}

Result<void> Updater::download(const DownloadEvents& events) { return download_then(events, AfterDownload::Keep); }

Result<void> Updater::install() {
  std::lock_guard lock(mutex_);
  // Install is refused while a download is running.
  if (busy_) return Result<void>::failure(update_under_way);
  return install_kept();
}

Result<void> Updater::download_and_install(const DownloadEvents& events) {
  return download_then(events, AfterDownload::Install);
}

void Updater::drop_download() {
  std::lock_guard lock(mutex_);
  if (!kept_) return;
  std::error_code ignored;  // a file already gone is as good as removed
  std::filesystem::remove(kept_->file, ignored);
  kept_.reset();
}

Failure Updater::restart() {
  drop_download();
  // The kept file is removed before `exec_program` starts the program anew.
  return exec_program(program_);
}

Result<void> Updater::download_then(const DownloadEvents& events, AfterDownload after) {
  std::optional<UpdateOffer> offer;
  {
    std::lock_guard lock(mutex_);
    // `busy_` stops a second download or an install from starting; it is cleared under the lock
    // below on every return path.
    if (busy_) return Result<void>::failure(update_under_way);
    if (!offer_) return Result<void>::failure("aucune mise à jour proposée : vérifier d'abord");
    // The offer is copied so that the lock is released while the network is used.
    offer = offer_;
    busy_ = true;
  }
  // Any earlier kept download is deleted first. `drop_download` takes `mutex_` itself, which is
  // why it runs outside the locked block.
  drop_download();
  auto bytes = download_verified(*offer, events);
  // Written under the lock, so that a program ending meanwhile waits for the
  // file and drops it rather than leave it behind.
  std::lock_guard lock(mutex_);
  busy_ = false;
  if (!bytes) return bytes.take_error();
  auto file = write_beside_program(program_.file, *bytes);
  if (!file) return file.take_error();
  // The digest lets `install_kept` detect a file altered after verification.
  kept_ = Kept{std::move(*file), digest_of(*bytes)};
  // Under the same lock as the keeping: no other call takes or drops this
  // download before it is installed.
  return after == AfterDownload::Install ? install_kept() : Result<void>();
}

Result<void> Updater::install_kept() {
  if (!kept_) return Result<void>::failure("aucune mise à jour téléchargée et vérifiée : télécharger d'abord");
  // `kept_` is cleared before checking, so a failed install needs a fresh download.
  const Kept kept = std::move(*kept_);
  kept_.reset();
  const Result<FileDigest> found = digest_of_file(kept.file);
  if (!found || *found != kept.digest) {
    std::error_code ignored;  // a file already gone is as good as removed
    std::filesystem::remove(kept.file, ignored);
    return Result<void>::failure(
        found ? "mise à jour refusée : le fichier téléchargé a changé depuis sa vérification"
              : fmt::format("mise à jour refusée : le fichier téléchargé est illisible ({})", found.error()));
  }
  // The file was written beside the program, so the install ends with a rename of it over the
  // program file.
  return rename_over_program(kept.file, program_.file);
}

}  // namespace vibrel::shell
