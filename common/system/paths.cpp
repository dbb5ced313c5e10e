/*
 * Resolves program file names against a working folder, matching each part to an existing entry
 * regardless of ASCII letter case. Folder listings are cached in a process-wide map keyed by the
 * folder's UTF-8 path, each stamped with the folder's last write time. A listing is reused while
 * its stamp is unchanged and rebuilt otherwise. NoteNewEntry adds a name the program made to a
 * cached listing and refreshes its stamp, so the program's own writes do not force a relisting.
 * SetWorkingFolder and ForgetFolderListings drop every cached listing.
 */
#include "system/paths.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "system/native_file.h"

namespace mola {

namespace fs = std::filesystem;

namespace {

fs::path& Folder() {
  // Taken from the current directory on first use; later changes of the process's directory are
  // not seen.
  static fs::path folder = fs::current_path();
  return folder;
}

// Only ASCII A to Z are lowered, so names that differ in the case of other letters, such as Ö and
// ö, count as different.
std::string Lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The entries of one folder by their lower-cased names, and the folder's modification time
// when they were listed: a folder changed since is listed again.
struct Listing {
  fs::file_time_type stamp;
  // Each lower-cased key holds every real name that lowers to it; more than one name means a case
  // clash.
  std::unordered_map<std::string, std::vector<std::string>> entries;
};

std::unordered_map<std::string, Listing>& Listings() {
  static std::unordered_map<std::string, Listing> listings;
  return listings;
}

// The listing of `folder`, current as of now; nullptr with `error` set when it cannot be read.
const Listing* ListingOf(const fs::path& folder, std::string& error) {
  std::error_code ec;
  // The stamp is read before listing, so a change made during the listing leaves an older stamp
  // and forces a relisting next time.
  const fs::file_time_type stamp = fs::last_write_time(folder, ec);
  if (ec) {
    error = ec.message();
    return nullptr;
  }
  auto& listings = Listings();
  const auto found = listings.find(PathText(folder));
  if (found != listings.end() && found->second.stamp == stamp) return &found->second;

  Listing listing;
  listing.stamp = stamp;
  // An error from creating or advancing the iterator ends the loop through ec, so a partial
  // listing is never kept.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = PathText(it->path().filename());
    listing.entries[Lowered(name)].push_back(std::move(name));
  }
  if (ec) {
    error = ec.message();
    return nullptr;
  }
  Listing& kept = listings[PathText(folder)];
  kept = std::move(listing);
  return &kept;
}

}  // namespace

void SetWorkingFolder(const fs::path& folder) {
  Folder() = folder;
  // The cached keys are paths built from the old working folder, so all of them are dropped.
  Listings().clear();
}

void ForgetFolderListings() { Listings().clear(); }

const fs::path& WorkingFolder() { return Folder(); }

ResolvedPath ResolvePath(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The loop runs to i == size so the last part is flushed, and empty parts are skipped: "a//b\"
  // gives a and b.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      if (i > start) parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  // An empty name, or one made only of separators.
  if (parts.empty()) return {{}, "no file name given"};

  fs::path cur = WorkingFolder();
  std::string shown;  // the part of the name resolved so far, as the program wrote it
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const bool last = p + 1 == parts.size();
    const std::string_view part = parts[p];
    if (!shown.empty()) shown += '\\';
    shown += part;
    fs::path next = cur / PathOf(part);
    // "." and ".." join the path as written, with no lookup.
    if (part != "." && part != "..") {
      std::string error;
      const Listing* listing = ListingOf(cur, error);
      if (!listing) return {{}, "cannot read the folder of " + shown + ": " + error};
      const auto found = listing->entries.find(Lowered(part));
      if (found != listing->entries.end()) {
        const std::vector<std::string>& twins = found->second;
        // For example, "Data" and "data" in one folder make every name through them ambiguous.
        if (twins.size() > 1)
          return {{},
                  "two entries differ only in letter case: " + PathText(cur / PathOf(twins[0])) + " and " +
                      PathText(cur / PathOf(twins[1])) + "; remove or rename one of them"};
        // The entry's real spelling replaces the spelling as written.
        next = cur / PathOf(twins.front());
      }
    }
    std::error_code ec;
    // Every part but the last must be an existing folder; a missing last part resolves to the name
    // as written.
    if (!last && !fs::is_directory(next, ec))
      return {{}, "the folder " + shown + " does not exist in " + PathText(WorkingFolder())};
    cur = std::move(next);
  }
  return {std::move(cur), {}};
}

void NoteNewEntry(const fs::path& file) {
  auto& listings = Listings();
  const fs::path folder = file.parent_path();
  const auto found = listings.find(PathText(folder));
  // Without a cached listing there is nothing to update; the folder is listed when it is next
  // needed.
  if (found == listings.end()) return;
  std::error_code ec;
  const fs::file_time_type stamp = fs::last_write_time(folder, ec);
  if (ec) {
    // If the stamp cannot be read, the listing is dropped instead of being kept with an old stamp.
    listings.erase(found);
    return;
  }
  Listing& listing = found->second;
  const std::string name = PathText(file.filename());
  std::vector<std::string>& same = listing.entries[Lowered(name)];
  bool known = false;
  // A replaced file already has its name listed, so nothing is added twice.
  for (const std::string& n : same) known = known || n == name;
  if (!known) same.push_back(name);
  // Taking the new stamp keeps this listing in use after the program's own change.
  listing.stamp = stamp;
}

}  // namespace mola
