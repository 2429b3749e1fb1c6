/*
 * Keeps notification channels and scheduled notifications in two maps and mirrors them in a JSON
 * file. The constructor loads the file once; from then on the maps are the truth, and each change
 * rewrites the whole file through Save. A channel has to be registered before anything can be
 * scheduled on it. Ids count upwards and the next one is stored in the file, so a cancelled id is
 * not handed out again after a restart. Nothing here locks, so calls from several threads need
 * outside ordering.
 */
#include "platform/services/LocalNotificationScheduler.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace vt {
namespace fs = std::filesystem;
using nlohmann::json;
using std::chrono::system_clock;

namespace {

constexpr int kFormatVersion = 1;

// Thrown by the field readers below. Load catches it together with the JSON library's own
// exceptions, so bad syntax and bad values end in the same move-aside path.
struct Corrupt : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Field(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) throw Corrupt(std::string("missing \"") + key + "\"");
    return *it;
}

std::string Text(const json& obj, const char* key) {
    const json& v = Field(obj, key);
    if (!v.is_string()) throw Corrupt(std::string("\"") + key + "\" is not a text");
    return v.get<std::string>();
}

// Rejects fractions, even 3.0. An unsigned value above the signed 64-bit range turns negative in
// the conversion, so callers must check a lower bound as well as an upper one.
std::int64_t Integer(const json& obj, const char* key) {
    const json& v = Field(obj, key);
    if (!v.is_number_integer()) throw Corrupt(std::string("\"") + key + "\" is not an integer");
    return v.get<std::int64_t>();
}

// Only a missing key gives the fallback; a key of the wrong type still makes the file corrupt.
bool Flag(const json& obj, const char* key, bool fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) throw Corrupt(std::string("\"") + key + "\" is not true or false");
    return it->get<bool>();
}

const json& Array(const json& obj, const char* key) {
    const json& v = Field(obj, key);
    if (!v.is_array()) throw Corrupt(std::string("\"") + key + "\" is not a list");
    return v;
}

std::int64_t ToMillis(system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The clock counts nanoseconds in 64 bits, about 292 years either side of 1970; a fire
// time is read only from 1970 up to well inside that, so no conversion can overflow.
constexpr std::int64_t kMaxFireTimeMs = 7'258'118'400'000; // 2200-01-01

system_clock::time_point FromMillis(std::int64_t ms) { return system_clock::time_point(std::chrono::milliseconds(ms)); }

// The parser stores non-negative integers as unsigned, so a huge value is compared unsigned first,
// before the signed conversion could wrap it. The limit itself is accepted: 7258118400000 passes
// and 7258118400001 throws.
std::int64_t FireTimeMs(const json& obj) {
    const json& v = Field(obj, "fireTimeMs");
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(kMaxFireTimeMs)))
        throw Corrupt("\"fireTimeMs\" is not a time from 1970 to 2200");
    const std::int64_t ms = v.get<std::int64_t>();
    if (ms < 0 || ms > kMaxFireTimeMs) throw Corrupt("\"fireTimeMs\" is not a time from 1970 to 2200");
    return ms;
}

// For people reading the file; the milliseconds are what is read back.
std::string UtcText(system_clock::time_point t) {
    const std::time_t secs = system_clock::to_time_t(t);
    std::tm tm{};
    if (!gmtime_r(&secs, &tm)) return "";
    char buf[32];
    return std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm) ? buf : "";
}

// The phone shows the fire time on its own clock: the machine's local time.
std::string LocalText(system_clock::time_point t) {
    const std::time_t secs = system_clock::to_time_t(t);
    std::tm tm{};
    if (!localtime_r(&secs, &tm)) return "";
    char buf[32];
    return std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm) ? buf : "";
}

fs::path FreeBadPath(const fs::path& file) {
    fs::path bad = file;
    bad += ".bad";
    std::error_code ec;
    for (int n = 2; fs::exists(bad, ec) && n < 10000; ++n) {
        bad = file;
        bad += ".bad." + std::to_string(n);
    }
    return bad;
}

} // namespace

LocalNotificationScheduler::LocalNotificationScheduler(fs::path dataDir, Clock clock)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / kFileName), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return WallNow(); };
    Load();
}

void LocalNotificationScheduler::Load() {
    std::error_code ec;
    // No file yet is the normal first start: the maps stay empty, ids begin at 1 and Save will
    // create the file.
    if (!fs::exists(file_, ec)) return;

    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // The regular-file test also catches a directory of that name, which may open without an
    // error. An empty file passes here, then fails in the parser and is treated as corrupt.
    if (!in || !fs::is_regular_file(file_, ec)) {
        Log::Error("notifications: cannot read " + file_.string() +
                   "; keeping it untouched and recording in memory only");
        persistent_ = false;
        return;
    }

    // Everything is read into locals first, so an error halfway through leaves the members empty
    // instead of half filled.
    std::map<std::string, NotificationChannel> channels;
    std::map<int, ScheduledNotification> notifications;
    int nextId = 1;
    try {
        const json doc = json::parse(text.str());
        if (!doc.is_object()) throw Corrupt("not a JSON object");
        for (const json& c : Array(doc, "channels")) {
            if (!c.is_object()) throw Corrupt("a channel is not an object");
            NotificationChannel ch;
            ch.id = Text(c, "id");
            ch.name = Text(c, "name");
            const auto importance = Integer(c, "importance");
            if (importance < 0 || importance > 5) throw Corrupt("channel importance out of range");
            ch.importance = static_cast<NotificationImportance>(importance);
            ch.description = Text(c, "description");
            ch.canBypassDnd = Flag(c, "canBypassDnd", false);
            ch.canShowBadge = Flag(c, "canShowBadge", false);
            ch.enableLights = Flag(c, "enableLights", false);
            ch.enableVibration = Flag(c, "enableVibration", false);
            // When the key is absent the channel keeps the default visibility of its struct.
            if (c.contains("lockScreenVisibility")) {
                const auto vis = Integer(c, "lockScreenVisibility");
                if (vis < 0 || vis > 2) throw Corrupt("lock-screen visibility out of range");
                ch.lockScreenVisibility = static_cast<LockScreenVisibility>(vis);
            }
            // A repeated channel id is not an error: the later entry wins. A repeated notification
            // id makes the file corrupt.
            channels[ch.id] = ch;
        }
        for (const json& n : Array(doc, "notifications")) {
            if (!n.is_object()) throw Corrupt("a notification is not an object");
            ScheduledNotification s;
            const auto id = Integer(n, "id");
            // The largest int is refused so that `s.id + 1` below cannot overflow; Schedule uses
            // that value to mean the ids have run out.
            if (id < 1 || id >= std::numeric_limits<int>::max()) throw Corrupt("notification id out of range");
            s.id = static_cast<int>(id);
            s.channelId = Text(n, "channel");
            s.notification.title = Text(n, "title");
            s.notification.text = Text(n, "text");
            s.notification.smallIcon = Text(n, "smallIcon");
            s.notification.largeIcon = Text(n, "largeIcon");
            s.notification.fireTime = FromMillis(FireTimeMs(n));
            if (!notifications.emplace(s.id, s).second)
                throw Corrupt("notification id " + std::to_string(s.id) + " twice");
            nextId = std::max(nextId, s.id + 1);
        }
        const auto storedNext = Integer(doc, "nextId");
        // The stored counter can only raise the result: with ids 3 and 7 the loop gives 8, a
        // stored 5 leaves it at 8 and a stored 12 makes it 12. A number out of range is ignored,
        // but a missing or non-integer one has already thrown.
        if (storedNext >= 1 && storedNext < std::numeric_limits<int>::max())
            nextId = std::max(nextId, static_cast<int>(storedNext));
    } catch (const std::exception& e) {
        const fs::path bad = FreeBadPath(file_);
        fs::rename(file_, bad, ec);
        if (ec) {
            Log::Error("notifications: " + file_.string() + " is corrupt (" + e.what() + ") and cannot be moved to " +
                       bad.string() + " (" + ec.message() + "); keeping it untouched and recording in memory only");
            persistent_ = false;
            return;
        }
        Log::Error("notifications: " + file_.string() + " is corrupt (" + e.what() + "); kept as " + bad.string() +
                   ", starting with no notifications");
        // The members are still at their defaults here, so this writes a valid empty list in place
        // of the file just moved away.
        Save();
        return;
    }
    channels_ = std::move(channels);
    notifications_ = std::move(notifications);
    nextId_ = nextId;
}

// Writes the complete state each time, not a difference. If one write fails, the next successful
// one therefore still carries the earlier change. It does nothing once Load has cleared
// `persistent_`.
void LocalNotificationScheduler::Save() const {
    if (!persistent_) return;
    json channels = json::array();
    for (const auto& [id, c] : channels_)
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"importance", static_cast<int>(c.importance)},
                            {"description", c.description},
                            {"canBypassDnd", c.canBypassDnd},
                            {"canShowBadge", c.canShowBadge},
                            {"enableLights", c.enableLights},
                            {"enableVibration", c.enableVibration},
                            {"lockScreenVisibility", static_cast<int>(c.lockScreenVisibility)}});
    json notifications = json::array();
    for (const auto& [id, s] : notifications_)
        notifications.push_back({{"id", s.id},
                                 {"channel", s.channelId},
                                 {"title", s.notification.title},
                                 {"text", s.notification.text},
                                 {"smallIcon", s.notification.smallIcon},
                                 {"largeIcon", s.notification.largeIcon},
                                 {"fireTimeMs", ToMillis(s.notification.fireTime)},
                                 {"fireTimeUtc", UtcText(s.notification.fireTime)},
                                 {"fireTimeLocal", LocalText(s.notification.fireTime)}});
    const json doc = {
        {"version", kFormatVersion}, {"nextId", nextId_}, {"channels", channels}, {"notifications", notifications}};
    // Invalid UTF-8 in a title or text is written as the replacement character; the default
    // handler would throw out of Save.
    const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + '\n';

    std::error_code ec;
    // The error code is not checked here, because a directory that could not be made shows up as a
    // failed open just below.
    fs::create_directories(dataDir_, ec);
    // The temporary file sits beside the real one, which keeps the rename within one directory.
    fs::path tmp = file_;
    tmp += ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f != nullptr;
    if (f) {
        // The data is flushed and synced before the rename. Otherwise a power cut could leave the
        // final name pointing at contents that never reached the disk.
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
             ::fsync(fileno(f)) == 0;
        // fclose stands first in the condition so the file is closed even when writing failed; its
        // own failure counts as a failed write too.
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) {
        fs::rename(tmp, file_, ec);
        ok = !ec;
    }
    if (!ok) {
        // Removes the partial temporary file; the previous list is still in place under the real
        // name.
        fs::remove(tmp, ec);
        Log::Error("notifications: cannot write " + file_.string() + "; the change is kept in memory only");
    }
}

void LocalNotificationScheduler::RegisterChannel(const NotificationChannel& channel) {
    // Every start registers the same channel: rewriting the file for it would be an fsync for nothing.
    if (const auto it = channels_.find(channel.id); it != channels_.end() && it->second == channel) return;
    channels_[channel.id] = channel;
    Save();
}

// Returns the new id, or kNoId with nothing stored when the channel is unknown or the ids are used
// up. A failed write is only logged, and the id is still returned.
int LocalNotificationScheduler::Schedule(const std::string& channelId, const Notification& notification) {
    if (!channels_.count(channelId)) {
        Log::Error("notifications: channel \"" + channelId + "\" is not registered; notification dropped");
        return kNoId;
    }
    if (nextId_ == std::numeric_limits<int>::max()) {
        Log::Error("notifications: out of ids; notification dropped");
        return kNoId;
    }
    // Takes the current id and moves the counter on before Save, so the file already holds the
    // following id.
    ScheduledNotification s{nextId_++, channelId, notification};
    // Whole milliseconds, as in the file, so a reload gives back the same time.
    s.notification.fireTime = std::chrono::time_point_cast<std::chrono::milliseconds>(notification.fireTime);
    notifications_.emplace(s.id, s);
    Save();
    return s.id;
}

// Channels and the id counter stay: after ids 1 to 3 are cancelled, the next notification gets 4.
void LocalNotificationScheduler::CancelAll() {
    if (notifications_.empty()) return;
    notifications_.clear();
    Save();
}

// Nothing is really shown, so a notification counts as displayed once its fire time has come. At
// 12:00:00 an entry for exactly 12:00:00 is erased and one for 12:00:01 stays.
void LocalNotificationScheduler::CancelAllDisplayed() {
    const auto now = clock_();
    std::erase_if(notifications_, [&](const auto& entry) { return entry.second.notification.fireTime <= now; });
    Save();
}

// Returns copies in id order, which is the order of scheduling and not of fire time. Entries whose
// time has passed are included until a cancel removes them.
std::vector<ScheduledNotification> LocalNotificationScheduler::Scheduled() const {
    std::vector<ScheduledNotification> out;
    out.reserve(notifications_.size());
    for (const auto& [id, s] : notifications_)
        out.push_back(s);
    return out;
}

// Returns copies sorted by channel id, not in the order of registration.
std::vector<NotificationChannel> LocalNotificationScheduler::Channels() const {
    std::vector<NotificationChannel> out;
    for (const auto& [id, c] : channels_)
        out.push_back(c);
    return out;
}

} // namespace vt
