/*
 * Keeps matches as one JSON file each in a folder and tells subscribers about them. Save() writes
 * a file and then prunes; Prune() works from what List() can read back, so the files themselves
 * are the only index. The listeners are shared by the whole process, not held by a store, and
 * Save() does not call Announce(): that is a separate step.
 */
#include "match/replay/replay_store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/log.h"

namespace bubbles {
namespace {

namespace fs = std::filesystem;

// Built on first use, so a subscription made during static initialisation of another source file
// finds the map ready.
std::map<int, ReplayStore::Listener>& Listeners() {
    static std::map<int, ReplayStore::Listener> listeners;
    return listeners;
}
int nextToken = 1;

bool ReadText(const fs::path& path, std::string& out) {
    std::error_code ec;
    if (fs::file_size(path, ec) > kMaxReplayBytes || ec) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in);
}

// Newest first: the finishing time, then the file name.
bool Newer(const StoredReplay& a, const StoredReplay& b) {
    // finishedAt is compared as text, so this is time order only while the stamps share one
    // sortable form.
    if (a.replay.finishedAt != b.replay.finishedAt) return a.replay.finishedAt > b.replay.finishedAt;
    return a.path > b.path;
}

}  // namespace

std::string ReplayStore::DefaultFolder(const std::string& dataFolder) {
    return (fs::path(dataFolder) / "replays").string();
}

std::string ReplayStore::Save(const Replay& replay) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The id is 32 hex digits (ParseReplay checks it), so the name stays inside the folder.
    const std::string stamp = replay.finishedAt.empty() ? "0" : replay.finishedAt;
    // Only letters and digits of the stamp go into the name, so 12:34:56 would give 123456,
    // without the colons that Windows refuses in file names.
    std::string name;
    for (char c : stamp)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    const fs::path path = fs::path(folder_) / (name + "-" + replay.matchId + ".json");
    const fs::path temp = fs::path(path.string() + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ReplayToText(replay) << '\n';
        // Flushed before the test so that an error in writing buffered text shows; the block's end
        // closes the file before the rename.
        out.flush();
        if (!out) {
            platform::LogError("ReplayStore: cannot write " + temp.string());
            fs::remove(temp, ec);
            return {};
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        platform::LogError("ReplayStore: cannot write " + path.string() + ": " + ec.message());
        return {};
    }
    Prune();
    return path.string();
}

std::vector<StoredReplay> ReplayStore::List() const {
    std::vector<StoredReplay> out;
    std::error_code ec;
    // A missing folder sets ec and gives an empty range, so the list is simply empty.
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string text;
        StoredReplay stored;
        if (!ReadText(entry.path(), text) || !ParseReplay(text, stored.replay).empty()) continue;
        stored.path = entry.path().string();
        out.push_back(std::move(stored));
    }
    std::sort(out.begin(), out.end(), Newer);
    return out;
}

void ReplayStore::Prune() const {
    const std::vector<StoredReplay> all = List();
    std::set<std::string> keep;
    for (std::size_t i = 0; i < all.size() && i < kKeepLast; ++i) keep.insert(all[i].path);
    // Each account's best of each mode: the highest score, the first to reach it on a tie. Practice
    // attempts hold no bests.
    std::map<std::pair<std::string, std::string>, const StoredReplay*> bests;
    // Walks from oldest to newest and replaces only on a higher score: 900, 1200, 1200 keeps the
    // first 1200. Replays without an account share the key with an empty id.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->replay.practice) continue;
        const auto key = std::make_pair(it->replay.accountId.value_or(""), it->replay.mode);
        auto found = bests.find(key);
        if (found == bests.end() || it->replay.score > found->second->replay.score) bests[key] = &*it;
    }
    for (const auto& [key, stored] : bests) keep.insert(stored->path);
    std::error_code ec;
    // Files that List() could not read are not in all, so this loop does not delete them.
    for (const StoredReplay& s : all)
        if (!keep.contains(s.path)) fs::remove(s.path, ec);
    // Temporary files a crash left behind.
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (entry.path().extension() == ".tmp") fs::remove(entry.path(), ec);
}

int ReplayStore::Subscribe(Listener listener) {
    const int token = nextToken++;
    Listeners()[token] = std::move(listener);
    return token;
}

void ReplayStore::Unsubscribe(int token) { Listeners().erase(token); }

void ReplayStore::Announce(const StoredReplay& stored) {
    if (stored.replay.practice) return;
    // A listener may unsubscribe while it hears.
    const auto listeners = Listeners();
    // Runs over the copy, so a listener removed during the loop still hears this match.
    for (const auto& [token, listener] : listeners) listener(stored);
}

}  // namespace bubbles
