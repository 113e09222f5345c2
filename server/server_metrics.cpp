/*
 * Turns the server's counters, latency histograms and gauges into one page of Prometheus text.
 * Observe and AccountAnswered add to relaxed atomics while RenderMetrics reads them without
 * stopping the writers, so figures on one page may come from slightly different moments. For a
 * metric, RenderMetrics writes a Head and then its Sample lines; the gauges are handed in by the
 * caller, and the process's own figures come from /proc and getrlimit. Enum values serve as array
 * indexes, for the counters and for the label names here.
 */
#include "server_metrics.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace server {

namespace {

// Indexed by Refusal, so the order must follow the enum. A new enumerator without a name here
// still compiles and leaves a null pointer at the end, which RenderMetrics would then add to a
// string.
constexpr std::array<const char*, static_cast<std::size_t>(Refusal::kCount)> kRefusalNames = {
    "server_full", "connections_per_client", "rooms_per_client", "room_limit",
    "sockets",     "unknown_room_type",      "draining"};
constexpr std::array<const char*, static_cast<std::size_t>(Violation::kCount)> kViolationNames = {
    "malformed", "frame_too_large", "text_frame",   "rate_limit",
    "no_hello",  "out_of_place",    "call_refused", "not_reading"};
constexpr std::array<const char*, static_cast<std::size_t>(AccountRoute::kCount)> kRouteNames = {
    "signup", "signin", "signin_idp", "me", "token", "signout", "other"};

// Whole counts exactly, fractions as short as they are exact to 15 digits ("0.1", not "0.10000000000000001").
std::string Number(double v) {
    char buf[64];
    // Below 9e15, which is under 2^53, a double holds every whole number exactly, so "%.0f" prints
    // a count digit for digit. NaN and infinity fail this test and go to "%.15g".
    if (v == std::floor(v) && std::fabs(v) < 9e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.15g", v);
    }
    return buf;
}

// Goes once before a metric's samples. The help text is written unescaped, so it must hold no line
// break or backslash.
void Head(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// `labels` comes ready made without its braces, as in kind="draining", and its values are not
// escaped here.
void Sample(std::string& out, const std::string& name, const std::string& labels, double value) {
    out += name;
    if (!labels.empty()) out += "{" + labels + "}";
    out += " " + Number(value) + "\n";
}

// The resident set from /proc/self/statm (pages); 0 when it cannot be read.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    // The first two fields are total and resident pages; the total is read just to get past it.
    // 1000 resident pages of 4096 bytes give 4096000.
    if (!(statm >> size >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double OpenFiles() {
    std::error_code ec;
    std::size_t n = 0;
    // The error_code forms keep a failure from throwing; one at the start leaves n at 0.
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n > 0 ? static_cast<double>(n - 1) : 0;  // less the one the listing itself holds open
}

}  // namespace

void LatencyHistogram::Observe(double seconds) {
    // Bounds are inclusive, as Prometheus's `le` requires: 0.001 s stops at the bound 0.001,
    // 0.0011 s goes on to 0.0025, and 12 s runs past the last bound into the extra bucket.
    std::size_t i = 0;
    while (i < kBounds.size() && seconds > kBounds[i]) ++i;
    buckets_[i].fetch_add(1, std::memory_order_relaxed);
    // A negative or NaN duration adds 0, since converting such a value to an unsigned integer is
    // undefined. Fractions of a microsecond are dropped: 0.0000017 s adds 1.
    const double micros = seconds > 0 ? seconds * 1e6 : 0;
    sumMicros_.fetch_add(static_cast<std::uint64_t>(micros), std::memory_order_relaxed);
}

void LatencyHistogram::Render(std::string& out, const std::string& name, const std::string& labels) const {
    const std::string sep = labels.empty() ? "" : labels + ",";
    // Buckets are stored apart and summed here, because an `le` bucket counts everything up to its
    // bound: stored 2, 3, 1 come out as 2, 5, 6.
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < kBounds.size(); ++i) {
        cumulative += buckets_[i].load(std::memory_order_relaxed);
        Sample(out, name + "_bucket", sep + "le=\"" + Number(kBounds[i]) + "\"",
               static_cast<double>(cumulative));
    }
    cumulative += buckets_[kBounds.size()].load(std::memory_order_relaxed);
    Sample(out, name + "_bucket", sep + "le=\"+Inf\"", static_cast<double>(cumulative));
    Sample(out, name + "_sum", labels, static_cast<double>(sumMicros_.load(std::memory_order_relaxed)) / 1e6);
    // The count is the bucket total, not a counter of its own, so it equals the +Inf bucket even
    // while other threads observe.
    Sample(out, name + "_count", labels, static_cast<double>(cumulative));
}

AccountRoute AccountRouteOf(const std::string& target) {
    // Without a '?', find gives npos and substr keeps the whole target. The matches below are
    // exact, so "/v1/me?x=1" is Me but "/v1/me/" is Other; unknown paths thus cannot add new label
    // values.
    const std::string path = target.substr(0, target.find('?'));
    if (path == "/v1/signup") return AccountRoute::SignUp;
    if (path == "/v1/signin") return AccountRoute::SignIn;
    if (path == "/v1/signin/idp") return AccountRoute::SignInIdp;
    if (path == "/v1/me") return AccountRoute::Me;
    if (path == "/v1/token") return AccountRoute::Token;
    if (path == "/v1/signout") return AccountRoute::SignOut;
    return AccountRoute::Other;
}

void ServerMetrics::AccountAnswered(AccountRoute route, int status, double seconds) {
    const auto r = static_cast<std::size_t>(route);
    // Status 404 lands at index 304. A status outside the range would index past the array, so it
    // is left uncounted, though its duration is still observed.
    if (status >= 100 && status <= 599) accountRequests[r][static_cast<std::size_t>(status - 100)].Add();
    accountLatency[r].Observe(seconds);
}

std::string RenderMetrics(const ServerMetrics& m, const MetricsGauges& g) {
    std::string out;
    out.reserve(8192);
    Head(out, "bubbles_connections", "gauge", "Open WebSocket connections.");
    Sample(out, "bubbles_connections", "", static_cast<double>(g.connections));
    Head(out, "bubbles_sockets", "gauge", "Open connections of any kind.");
    Sample(out, "bubbles_sockets", "", static_cast<double>(g.sockets));
    Head(out, "bubbles_rooms", "gauge", "Open rooms on this node.");
    Sample(out, "bubbles_rooms", "", static_cast<double>(g.rooms));
    Head(out, "bubbles_draining", "gauge", "1 while the node lets its matches finish before it stops.");
    Sample(out, "bubbles_draining", "", g.draining ? 1 : 0);
    Head(out, "bubbles_calls_relayed_total", "counter", "Remote calls relayed to the members of a room.");
    Sample(out, "bubbles_calls_relayed_total", "", static_cast<double>(m.callsRelayed.Value()));
    Head(out, "bubbles_refusals_total", "counter", "Connections, joins and rooms refused, by kind.");
    // Kinds still at zero are written too, so each series exists before its first refusal.
    for (std::size_t i = 0; i < kRefusalNames.size(); ++i)
        Sample(out, "bubbles_refusals_total", std::string("kind=\"") + kRefusalNames[i] + "\"",
               static_cast<double>(m.refusals[i].Value()));
    Head(out, "bubbles_violations_total", "counter",
         "Connections closed for breaking the protocol, by kind.");
    for (std::size_t i = 0; i < kViolationNames.size(); ++i)
        Sample(out, "bubbles_violations_total", std::string("kind=\"") + kViolationNames[i] + "\"",
               static_cast<double>(m.violations[i].Value()));
    Head(out, "bubbles_relay_latency_seconds", "histogram",
         "From a remote call's arrival to its copies queued for every receiver.");
    m.relayLatency.Render(out, "bubbles_relay_latency_seconds", "");
    Head(out, "bubbles_account_requests_total", "counter", "Account requests answered, by route and status.");
    for (std::size_t r = 0; r < kRouteNames.size(); ++r) {
        for (std::size_t s = 0; s < m.accountRequests[r].size(); ++s) {
            const auto n = m.accountRequests[r][s].Value();
            // Seven routes by 500 statuses would make 3500 lines, so pairs that never occurred are
            // left out.
            if (n == 0) continue;
            Sample(out, "bubbles_account_requests_total",
                   std::string("route=\"") + kRouteNames[r] + "\",status=\"" + std::to_string(s + 100) + "\"",
                   static_cast<double>(n));
        }
    }
    Head(out, "bubbles_account_request_duration_seconds", "histogram",
         "From an account request's arrival to its answer, by route.");
    for (std::size_t r = 0; r < kRouteNames.size(); ++r)
        m.accountLatency[r].Render(out, "bubbles_account_request_duration_seconds",
                                   std::string("route=\"") + kRouteNames[r] + "\"");
    Head(out, "bubbles_signin_failures_total", "counter",
         "Sign-ins with a wrong password or an unknown address.");
    Sample(out, "bubbles_signin_failures_total", "", static_cast<double>(m.signinFailures.Value()));
    Head(out, "bubbles_signin_lockouts_total", "counter", "Sign-ins refused because the address is locked.");
    Sample(out, "bubbles_signin_lockouts_total", "", static_cast<double>(m.lockouts.Value()));
    Head(out, "bubbles_redis_errors_total", "counter", "Redis commands that failed or timed out.");
    Sample(out, "bubbles_redis_errors_total", "", static_cast<double>(m.redisErrors.Value()));
    Head(out, "bubbles_database_errors_total", "counter", "Account store operations that failed.");
    Sample(out, "bubbles_database_errors_total", "", static_cast<double>(m.databaseErrors.Value()));
    Head(out, "process_resident_memory_bytes", "gauge", "Resident memory size in bytes.");
    Sample(out, "process_resident_memory_bytes", "", ResidentBytes());
    Head(out, "process_open_fds", "gauge", "Open file descriptors.");
    Sample(out, "process_open_fds", "", OpenFiles());
    rlimit files{};
    // When the limit cannot be read the metric is left out altogether, as a 0 would read as a real
    // limit. rlim_cur is the soft limit, the one in force.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        Head(out, "process_max_fds", "gauge", "The open-file limit.");
        Sample(out, "process_max_fds", "", static_cast<double>(files.rlim_cur));
    }
    return out;
}

}  // namespace server
