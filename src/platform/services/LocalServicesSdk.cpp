/*
 * Remote configuration moves in stages: a fetch parses the file into fetched_, Activate() copies
 * that to active_, and the getters look in active_, then defaults_, then use a fixed fallback.
 * Asynchronous answers go through Later(), which waits on timers driven by Tick(), and are then
 * posted to the worker thread. With a positive latency they therefore depend on Tick() being
 * called. mutex_ guards the configuration, handlers and topics, while a separate mutex keeps
 * analytics file writes from holding those up.
 */
#include "platform/services/LocalServicesSdk.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace vt {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Remote values are texts on the wire; a local file may hold them as JSON numbers and
// bools too. Each reader accepts what reads unambiguously as its type.

std::optional<std::string> AsString(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // Numbers come back as their JSON text, so 5 gives "5" and 1.0 gives "1.0"; null, arrays and
    // objects have no text form here.
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

// The whole text must be the number: "12" gives 12, while "12x", " 12", "+12" and "" give nullopt.
// from_chars ignores the locale, so the decimal separator is a point on every machine.
template <class T> std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> AsLong(const json& v) {
    // Unsigned goes first because is_number_integer() is also true for unsigned values, and
    // 9223372036854775808 would wrap to a negative number there.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        // Whole values pass, so 3.0 reads as 3 and 3.5 is refused. Writing the test as !(a == b)
        // refuses NaN as well.
        const double d = v.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (!(std::trunc(d) == d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    // Texts are stricter than JSON numbers: "3.0" stops at the point and is refused.
    if (v.is_string()) return ParseWhole<std::int64_t>(v.get<std::string>());
    return std::nullopt;
}

std::optional<double> AsDouble(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        auto d = ParseWhole<double>(v.get<std::string>());
        // from_chars also accepts "inf" and "nan", which are filtered out here.
        if (d && std::isfinite(*d)) return d;
    }
    return std::nullopt;
}

std::optional<bool> AsBool(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() || v.is_number_unsigned()) {
        // A huge unsigned value may wrap to a negative one, but it cannot become 0 or 1, so the
        // test below still holds. Floats such as 1.0 are not read as bools.
        const auto i = v.get<std::int64_t>();
        if (i == 0 || i == 1) return i == 1;
        return std::nullopt;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // tolower needs a value in the unsigned char range; a negative char would be undefined
        // behaviour.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* t : {"1", "true", "t", "yes", "y", "on"})
            if (s == t) return true;
        // An empty text counts as false, whereas the numeric readers refuse it.
        for (const char* f : {"0", "false", "f", "no", "n", "off", ""})
            if (s == f) return false;
    }
    return std::nullopt;
}

json ToJson(const RemoteValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

json ToJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(WallNow().time_since_epoch()).count();
}

} // namespace

// The paths are built from options_, not from the moved-from parameter, so options_ must stay
// declared before them.
LocalServicesSdk::LocalServicesSdk(LocalServicesOptions options)
    : options_(std::move(options)),
      remoteFile_(options_.remoteConfigFile.empty() ? options_.dataDir / kRemoteConfigFileName
                                                    : options_.remoteConfigFile),
      analyticsFile_(options_.dataDir / kAnalyticsFileName), worker_("services callbacks") {}

LocalServicesSdk::~LocalServicesSdk() { worker_.Stop(); }

// With zero or negative seconds the step runs on the caller's thread before this returns. Callers
// must not hold mutex_, since steps lock it themselves and it is not recursive.
void LocalServicesSdk::Later(double seconds, std::function<void()> step) {
    if (seconds > 0.0)
        timers_.After(seconds, std::move(step));
    else
        step();
}

void LocalServicesSdk::Tick() { timers_.Tick(); }

// --- core ---

void LocalServicesSdk::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    Later(options_.latency, [this, done = std::move(done)] {
        if (done) worker_.Post([done, status = options_.dependencies] { done(status); });
    });
}

// --- remote configuration ---

void LocalServicesSdk::SetDefaults(const std::map<std::string, RemoteValue>& defaults) {
    std::lock_guard lock(mutex_);
    // Each call replaces the whole set of defaults; keys from an earlier call do not survive.
    defaults_.clear();
    for (const auto& [key, value] : defaults)
        defaults_[key] = ToJson(value);
}

void LocalServicesSdk::Fetch(std::chrono::seconds /*cacheExpiration*/, std::function<void(FetchOutcome)> done) {
    // No cache: the file is the server and always answers.
    StartFetch(false, std::move(done));
}

// The bool tells whether the fetch completed; the result of Activate() is not passed on.
void LocalServicesSdk::FetchAndActivate(std::function<void(bool ok)> done) {
    StartFetch(true, [done = std::move(done)](FetchOutcome outcome) {
        if (done) done(outcome == FetchOutcome::Completed);
    });
}

// The count goes up before Later(), because with zero latency the step runs at once and takes it
// down again. The lock has its own block for the same reason.
void LocalServicesSdk::StartFetch(bool activate, std::function<void(FetchOutcome)> done) {
    {
        std::lock_guard lock(mutex_);
        ++fetchesInFlight_;
        info_.status = LastFetchStatus::Pending;
    }
    Later(options_.latency, [this, activate, done = std::move(done)] {
        const FetchOutcome outcome = ReadRemoteFile();
        // Activation comes before the post, so the callback already sees the new values through
        // the getters.
        if (activate && outcome == FetchOutcome::Completed) Activate();
        if (done) worker_.Post([done, outcome] { done(outcome); });
    });
}

// The file is read and parsed without the lock, so getters are not held up by disk access. Every
// failure leaves `values` empty, which the single check further down turns into Faulted.
FetchOutcome LocalServicesSdk::ReadRemoteFile() {
    std::optional<Values> values;
    std::error_code ec;
    if (!fs::exists(remoteFile_, ec)) {
        Log::Debug("remote config: no " + remoteFile_.string() + "; keeping the values in use");
    } else {
        std::ifstream in(remoteFile_, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        // An empty file sets the fail bit on `text`, not on `in`, so it goes on to the parser and
        // is reported as invalid JSON.
        if (!in || !fs::is_regular_file(remoteFile_, ec)) {
            Log::Error("remote config: cannot read " + remoteFile_.string() + "; keeping the values in use");
        } else {
            json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
            if (doc.is_discarded())
                Log::Error("remote config: " + remoteFile_.string() + " is not valid JSON; keeping the values in use");
            else if (!doc.is_object())
                Log::Error("remote config: " + remoteFile_.string() +
                           " must hold a JSON object of key -> value; keeping the values in use");
            else
                values = doc.get<Values>();
        }
    }

    std::lock_guard lock(mutex_);
    --fetchesInFlight_;
    if (!values) {
        // The status stays Pending while other fetches run, and the last one to end decides it.
        // With two in flight, the first to end brings the count to 1 and leaves the status alone;
        // the second brings it to 0 and sets it.
        if (fetchesInFlight_ == 0) {
            info_.status = LastFetchStatus::Failure;
            info_.failureReason = FetchFailureReason::Error;
        }
        return FetchOutcome::Faulted;
    }
    fetched_ = std::move(*values);
    fetchedNotActive_ = true;
    // New values may be bad in new ways, so complaints already made are allowed again.
    reportedBadValues_.clear();
    if (fetchesInFlight_ == 0) {
        info_.status = LastFetchStatus::Success;
        info_.failureReason = FetchFailureReason::None;
    }
    info_.fetchTime = WallNow();
    return FetchOutcome::Completed;
}

bool LocalServicesSdk::Activate() {
    std::lock_guard lock(mutex_);
    // Returns true once per batch of fetched values; a second call without a completed fetch in
    // between changes nothing.
    if (!fetchedNotActive_) return false;
    // The active set is replaced, not merged, so a key that is gone from the file falls back to
    // its default.
    active_ = fetched_;
    fetchedNotActive_ = false;
    reportedBadValues_.clear();
    return true;
}

FetchInfo LocalServicesSdk::lastFetchInfo() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// A remote value that does not convert is passed over in favour of the default: remote "abc" with
// default 5, read as an integer, gives 5. Complaints are gathered under the lock and logged after
// it is released.
template <class T>
T LocalServicesSdk::Read(std::string_view key, std::optional<T> (*convert)(const json&), std::string_view typeName,
                         T fallback) const {
    std::string complaint;
    T result = fallback;
    {
        std::lock_guard lock(mutex_);
        auto report = [&](std::string_view source) {
            std::string id = std::string(key) + '\t' + std::string(typeName) + '\t' + std::string(source);
            // insert().second is true just the first time, so a getter called every frame does not
            // flood the log.
            if (reportedBadValues_.insert(id).second)
                complaint += "remote config: " + std::string(source) + " value of \"" + std::string(key) +
                             "\" does not read as " + std::string(typeName) + "; ";
        };
        bool found = false;
        if (auto it = active_.find(key); it != active_.end()) {
            if (auto v = convert(it->second)) {
                result = *v;
                found = true;
            } else {
                report("remote");
            }
        }
        if (!found) {
            if (auto it = defaults_.find(key); it != defaults_.end()) {
                if (auto v = convert(it->second))
                    result = *v;
                else
                    report("default");
            }
        }
    }
    if (!complaint.empty()) Log::Error(complaint + "using the fallback");
    return result;
}

std::string LocalServicesSdk::GetString(std::string_view key) const {
    return Read<std::string>(key, &AsString, "a text", std::string());
}

// A missing key and a stored 0 give the same answer; callers cannot tell them apart.
std::int64_t LocalServicesSdk::GetLong(std::string_view key) const {
    return Read<std::int64_t>(key, &AsLong, "a 64-bit integer", 0);
}

double LocalServicesSdk::GetDouble(std::string_view key) const { return Read<double>(key, &AsDouble, "a number", 0.0); }

bool LocalServicesSdk::GetBool(std::string_view key) const { return Read<bool>(key, &AsBool, "a bool", false); }

// --- messaging ---

void LocalServicesSdk::AddTokenReceivedHandler(std::function<void(const std::string& token)> handler) {
    // An empty std::function would throw when the worker called it.
    if (!handler) return;
    Later(options_.latency,
          [this, handler = std::move(handler)] { worker_.Post([handler] { handler(std::string(kToken)); }); });
}

void LocalServicesSdk::AddMessageReceivedHandler(std::function<void(const RemoteMessage&)> handler) {
    if (!handler) return;
    std::lock_guard lock(mutex_);
    messageHandlers_.push_back(std::move(handler));
}

void LocalServicesSdk::DeliverMessage(const RemoteMessage& message) {
    std::vector<std::function<void(const RemoteMessage&)>> handlers;
    {
        std::lock_guard lock(mutex_);
        // Working on a copy keeps mutex_ free during the posts; a handler added afterwards does
        // not get this message.
        handlers = messageHandlers_;
    }
    for (auto& h : handlers)
        worker_.Post([h, message] { h(message); });
}

void LocalServicesSdk::SubscribeTopic(const std::string& topic) {
    std::lock_guard lock(mutex_);
    // Topics are just recorded, and duplicates collapse; DeliverMessage() does not filter by them.
    topics_.insert(topic);
}

std::set<std::string> LocalServicesSdk::subscribedTopics() const {
    std::lock_guard lock(mutex_);
    return topics_;
}

// --- analytics ---

void LocalServicesSdk::LogEvent(std::string_view name) { LogEvent(name, {}); }

void LocalServicesSdk::LogEvent(std::string_view name, const AnalyticsParams& params) {
    if (name.empty()) {
        Log::Error("analytics: an event without a name was dropped");
        return;
    }
    // Starting from an object makes an event without parameters write {} instead of null.
    json p = json::object();
    for (const auto& [key, value] : params)
        p[key] = ToJson(value);
    AppendAnalyticsLine({{"event", std::string(name)}, {"params", std::move(p)}, {"t", UnixSeconds()}});
}

void LocalServicesSdk::SetUserProperty(std::string_view name, std::string_view value) {
    if (name.empty()) {
        Log::Error("analytics: a user property without a name was dropped");
        return;
    }
    AppendAnalyticsLine({{"user_property", std::string(name)}, {"value", std::string(value)}, {"t", UnixSeconds()}});
}

// Without indentation, and with line breaks inside texts escaped by the JSON writer, each record
// stays on exactly one line.
void LocalServicesSdk::AppendAnalyticsLine(const json& line) {
    // Texts that are not UTF-8 are written with replacement characters rather than lost.
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + '\n';
    std::lock_guard lock(analyticsMutex_);
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the write below fails.
    if (!options_.dataDir.empty()) fs::create_directories(options_.dataDir, ec);
    std::ofstream out(analyticsFile_, std::ios::binary | std::ios::app);
    out << text;
    // Flushing before the check brings out errors that would otherwise stay in the buffer until
    // the stream is destroyed.
    out.flush();
    if (!out) {
        // Only the first of a run of failures is logged; a successful write arms the message
        // again.
        if (!analyticsWriteFailed_) Log::Error("analytics: cannot write " + analyticsFile_.string());
        analyticsWriteFailed_ = true;
        return;
    }
    analyticsWriteFailed_ = false;
}

} // namespace vt
